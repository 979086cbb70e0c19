// The value of a fraction as a float or a double. Numerator and denominator within the machine
// range are divided in double precision (the nearest machine value of that quotient); longer ones
// go through a multi-precision working value and its narrowing. Range trouble is left in the
// status for the caller, which decides from it (the conversion for element types widens).
#include "mpcore/quark_head.h"
#include "numbers/cffractional.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

bool bIsInteger4(const AFInteger& in_rInteger) {
  return in_rInteger.unTypeCode() == rClassInfo(EClass::CFInteger4).unTypeCode;
}

}  // namespace

float CFFractional::fGetFloat() {
  AFInteger& rNumerator = roNumerator();
  AFInteger& rDenominator = roDenominator();
  if (rNumerator.unBitLength() <= 128 && rDenominator.unBitLength() <= 128) {
    const double dDenominator = bIsInteger4(rDenominator)
                                    ? rDenominator.dGetDouble()
                                    : static_cast<double>(rDenominator.fGetFloat());
    const double dQuotient =
        dPassDouble(static_cast<double>(rNumerator.fGetFloat()) / dPassDouble(dDenominator));
    // The stored single is tested: a denormal one raises its flag here, as a reload would.
    float fQuotient = fPassFloat(static_cast<float>(dQuotient));
    if (bIsWildFloat(&fQuotient)) return 0.0f;
    return fQuotient;
  }
  SQuarkM1 work;
  work.roAssign(*this);
  return work.fGetFloat();
}

double CFFractional::dGetDouble() {
  AFInteger& rNumerator = roNumerator();
  AFInteger& rDenominator = roDenominator();
  if (rNumerator.unBitLength() <= 1024 && rDenominator.unBitLength() <= 1024) {
    double dQuotient =
        dPassDouble(dPassDouble(rNumerator.dGetDouble()) / dPassDouble(rDenominator.dGetDouble()));
    if (bIsWildDouble(&dQuotient)) return 0.0;
    return dQuotient;
  }
  SQuarkM2 work;
  work.roAssign(*this);
  return work.dGetDouble();
}

}  // namespace velmora
