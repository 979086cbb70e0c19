// Multi-word integers and fractions compared with floating numbers: the floating value is viewed
// exactly as a multi-precision value; signs, then exponents against bit lengths decide, and only
// values of the same binary order are turned into exact numbers and compared exactly.
#include <cmath>

#include "mpcore/quark_head.h"
#include "numbers/cffractional.h"
#include "numbers/cfinteger4.h"
#include "numbers/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/exact_division.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

// The binary exponent of a non-zero value (value = f · 2^x, 1/2 <= |f| < 1), or the direction in
// which it leaves the 32-bit range.
struct SExponent {
  sint64 sValue;
  bool bFits;
};

SExponent sExponentOf(const SQuark& in_rX) {
  const ulong unE = in_rX.unExponentWords();
  const ulong unTop = in_rX.puWords[unE - 1] ^ 0x80000000u;
  const ulong unLow = unE == 1 ? unTop : in_rX.puWords[0];
  const ulong unExtension = (unLow & 0x80000000u) != 0 ? 0xFFFFFFFFu : 0u;
  bool bFits = unE == 1 || unTop == unExtension;
  for (ulong i = 1; bFits && i + 1 < unE; ++i) bFits = in_rX.puWords[i] == unExtension;
  if (!bFits) return {(unTop & 0x80000000u) != 0 ? -1 : 1, false};
  return {static_cast<slong>(unLow), true};
}

int iSignOf(AFRealExact& in_rN) { return in_rN.bIsPositive() ? 1 : in_rN.bIsNegative() ? -1 : 0; }

// The sign of x - n for a multi-precision x and an exact n that is a multi-word integer or a
// fraction; magnitudes are known to differ when x's exponent lies outside [in_sLow, in_sHigh].
int iCompare(const SQuark& in_rX, AFRealExact& in_rN, sint64 in_sLow, sint64 in_sHigh) {
  const int iSignN = iSignOf(in_rN);
  if (in_rX.bIsZero()) return -iSignN;
  const int iSignX = in_rX.bIsPositive() ? 1 : -1;
  if (iSignX != iSignN) return iSignX;
  const SExponent exponent = sExponentOf(in_rX);
  if (!exponent.bFits) return iSignX * static_cast<int>(exponent.sValue);
  if (exponent.sValue < in_sLow) return -iSignX;
  if (exponent.sValue > in_sHigh) return iSignX;
  // The same binary order: compare exactly, the temporaries released at once.
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  const int iOrder = iCompareExactNumbers(static_cast<AFRealExact&>(AFRealExact::roMake(in_rX)), in_rN);
  rRef.Release(mark, 1);
  return iOrder;
}

// |n| lies in [2^(b-1), 2^b) for b bits, and |x| in [2^(e-1), 2^e): only e = b needs the exact test.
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

// Exact views of the floating classes.
SQuarkM1 sViewOf(const CFReal4& in_rX) {
  SQuarkM1 q;
  q.roSetFloat(&in_rX.fValue);
  return q;
}
SQuarkM2 sViewOf(const CFReal8& in_rX) { return SQuarkM2(in_rX.dValue); }

}  // namespace

#define VELMORA_EXACT_FLOAT_COMPARISONS(Exact)                                             \
  bool Exact::bHelpEqual(CFReal4& in_rX) { return iCompare(sViewOf(in_rX), *this) == 0; }  \
  bool Exact::bHelpEqual(CFReal8& in_rX) { return iCompare(sViewOf(in_rX), *this) == 0; }  \
  bool Exact::bHelpEqual(CFRealX& in_rX) { return iCompare(in_rX.sView(), *this) == 0; }   \
  bool Exact::bHelpEqual(CFComplex4& in_rX) {                                               \
    CFReal4 re(in_rX.fRe);                                                                  \
    return iCompare(sViewOf(re), *this) == 0 && in_rX.fIm == 0.0f;                          \
  }                                                                                         \
  bool Exact::bHelpEqual(CFComplex8& in_rX) {                                               \
    CFReal8 re(in_rX.dRe);                                                                  \
    return iCompare(sViewOf(re), *this) == 0 && in_rX.dIm == 0.0;                           \
  }                                                                                         \
  bool Exact::bHelpEqual(CFComplexX& in_rX) {                                               \
    return iCompare(in_rX.sRe(), *this) == 0 && in_rX.sIm().bIsZero();                      \
  }                                                                                         \
  bool Exact::bHelpGreater(CFReal4& in_rX) { return iCompare(sViewOf(in_rX), *this) > 0; } \
  bool Exact::bHelpGreater(CFReal8& in_rX) { return iCompare(sViewOf(in_rX), *this) > 0; } \
  bool Exact::bHelpGreater(CFRealX& in_rX) { return iCompare(in_rX.sView(), *this) > 0; }  \
  bool Exact::bHelpLess(CFReal4& in_rX) { return iCompare(sViewOf(in_rX), *this) < 0; }    \
  bool Exact::bHelpLess(CFReal8& in_rX) { return iCompare(sViewOf(in_rX), *this) < 0; }    \
  bool Exact::bHelpLess(CFRealX& in_rX) { return iCompare(in_rX.sView(), *this) < 0; }
VELMORA_EXACT_FLOAT_COMPARISONS(CFIntegerX)
VELMORA_EXACT_FLOAT_COMPARISONS(CFFractional)
#undef VELMORA_EXACT_FLOAT_COMPARISONS

}  // namespace velmora
