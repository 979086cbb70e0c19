// Integers as machine floating values. A multi-word integer reads only its top limbs, rounded to
// double (and then to float) as the processor rounds; a value beyond the format's range raises
// the overflow flag and gives 0, and one that rounds up to the limit gives an infinity with the
// processor's own overflow flag.
#include <cmath>

#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

constexpr int kFloatOverflow = 1;

// L[k] · 2^(32 k) as a double; exact unless the power leaves the range.
double dScaledLimb(ulong in_unLimb, uint64 in_unIndex) {
  return std::ldexp(static_cast<double>(in_unLimb), static_cast<int>(32 * in_unIndex));
}

// The top two limbs summed and rounded to double.
double dTopTwoLimbs(const ulong* in_puLimbs, uint64 in_unCount) {
  const uint64 unTop = (uint64{in_puLimbs[in_unCount - 1]} << 32) | in_puLimbs[in_unCount - 2];
  return std::ldexp(dPassDouble(static_cast<double>(unTop)), static_cast<int>(32 * (in_unCount - 2)));
}

}  // namespace

float CFInteger4::fGetFloat() { return static_cast<float>(sValue); }
double CFInteger4::dGetDouble() { return static_cast<double>(sValue); }

float CFIntegerX::fGetFloat() {
  const uint64 unCount = unLimbs(sLimbCount);
  if (unBitLength() > 128) {
    RaiseFpException(kFloatOverflow);
    return 0.0f;
  }
  const ulong* puL = puLimbs();
  const double dValue = unCount == 1 ? static_cast<double>(puL[0]) : dTopTwoLimbs(puL, unCount);
  const float fValue = fNarrowed(dPassDouble(dValue));
  return sLimbCount < 0 ? -fValue : fValue;
}

double CFIntegerX::dGetDouble() {
  const uint64 unCount = unLimbs(sLimbCount);
  if (unBitLength() > 1024) {
    RaiseFpException(kFloatOverflow);
    return 0.0;
  }
  const ulong* puL = puLimbs();
  double dValue;
  if (unCount == 1) {
    dValue = puL[0];
  } else {
    dValue = dTopTwoLimbs(puL, unCount);
    if (unCount >= 3) dValue = dPassDouble(dPassDouble(dValue) + dScaledLimb(puL[unCount - 3], unCount - 3));
  }
  return sLimbCount < 0 ? -dValue : dValue;
}

}  // namespace velmora
