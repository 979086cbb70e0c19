// Multi-precision values compared with multi-word integers and fractions: signs, then the binary
// exponent against the exact number's bit lengths decide; only a value of the same binary order is
// made an exact number, compared exactly and released at once.
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/exact_division.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

int iSignOf(AFRealExact& in_rN) { return in_rN.bIsPositive() ? 1 : in_rN.bIsNegative() ? -1 : 0; }

// The sign of x - n; the magnitudes are known to differ when x's exponent lies outside
// [in_sLow, in_sHigh] (an exponent beyond 32 bits always does).
int iCompare(const SQuark& in_rX, AFRealExact& in_rN, sint64 in_sLow, sint64 in_sHigh) {
  const int iSignN = iSignOf(in_rN);
  if (in_rX.bIsZero()) return -iSignN;
  const int iSignX = in_rX.bIsPositive() ? 1 : -1;
  if (iSignX != iSignN) return iSignX;
  bool bNonNegative = true;
  const ulong unMagnitude = in_rX.lGetExponent(&bNonNegative);
  if (unMagnitude == 0xFFFFFFFFu) return bNonNegative ? iSignX : -iSignX;
  const sint64 sExponent = bNonNegative ? sint64{unMagnitude} : -sint64{unMagnitude};
  if (sExponent < in_sLow) return -iSignX;
  if (sExponent > in_sHigh) return iSignX;
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMarkGuard guard(rRef);
  const int iOrder =
      iCompareExactNumbers(static_cast<AFRealExact&>(AFRealExact::roMake(in_rX)), in_rN);
  rRef.Release(guard.GetMark(), 1);
  return iOrder;
}

// |n| lies in [2^(b-1), 2^b) for b bits, |x| in [2^(e-1), 2^e): only e = b needs the exact test.
int iCompare(const SQuark& in_rX, CFIntegerX& in_rN) {
  const auto sBits = static_cast<sint64>(in_rN.unBitLength());
  return iCompare(in_rX, in_rN, sBits, sBits);
}

// |p/q| lies in [2^(c-1), 2^(c+1)) for c = bits(p) - bits(q).
int iCompare(const SQuark& in_rX, CFFractional& in_rF) {
  const sint64 sC = static_cast<sint64>(in_rF.roNumerator().unBitLength()) -
                    static_cast<sint64>(in_rF.roDenominator().unBitLength());
  return iCompare(in_rX, in_rF, sC, sC + 1);
}

}  // namespace

bool SQuark::bIsEqual(CFIntegerX& in_rInteger) const { return iCompare(*this, in_rInteger) == 0; }
bool SQuark::bIsGreater(CFIntegerX& in_rInteger) const { return iCompare(*this, in_rInteger) > 0; }
bool SQuark::bIsLess(CFIntegerX& in_rInteger) const { return iCompare(*this, in_rInteger) < 0; }
bool SQuark::bIsEqual(CFFractional& in_rFraction) const {
  return iCompare(*this, in_rFraction) == 0;
}
bool SQuark::bIsGreater(CFFractional& in_rFraction) const {
  return iCompare(*this, in_rFraction) > 0;
}
bool SQuark::bIsLess(CFFractional& in_rFraction) const { return iCompare(*this, in_rFraction) < 0; }

}  // namespace velmora
