// Multi-word integers and fractions compared with floating numbers: the floating value is viewed
// exactly as a multi-precision value and compared by the core.
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"

namespace velmora {

namespace {

// Exact views of the floating classes.
SQuarkM1 sViewOf(const CFReal4& in_rX) {
  // The view is returned by value and lives as a temporary until the comparison that uses it is
  // finished.
  SQuarkM1 q;
  q.roSetFloat(&in_rX.fValue);
  return q;
}
// A double has 53 significant bits against 24 in a float, so it needs its own view; narrowing it
// first could make unequal values compare equal.
SQuarkM2 sViewOf(const CFReal8& in_rX) { return SQuarkM2(in_rX.dValue); }

}  // namespace

// The floating number is the left operand: bHelpGreater answers in_rX > *this, so the two sides
// must not be swapped. Because the stored binary value is compared without rounding the exact
// number, 0.5 equals the fraction 1/2, but 0.1f does not equal 1/10. A complex number is equal
// only if its real part is equal and its imaginary part is zero; the order comparisons exist for
// real classes alone.
#define VELMORA_EXACT_FLOAT_COMPARISONS(Exact)                                          \
  bool Exact::bHelpEqual(CFReal4& in_rX) { return sViewOf(in_rX).bIsEqual(*this); }     \
  bool Exact::bHelpEqual(CFReal8& in_rX) { return sViewOf(in_rX).bIsEqual(*this); }     \
  bool Exact::bHelpEqual(CFRealX& in_rX) { return in_rX.sView().bIsEqual(*this); }      \
  bool Exact::bHelpEqual(CFComplex4& in_rX) {                                           \
    CFReal4 re(in_rX.fRe);                                                              \
    return sViewOf(re).bIsEqual(*this) && in_rX.fIm == 0.0f;                            \
  }                                                                                     \
  bool Exact::bHelpEqual(CFComplex8& in_rX) {                                           \
    CFReal8 re(in_rX.dRe);                                                              \
    return sViewOf(re).bIsEqual(*this) && in_rX.dIm == 0.0;                             \
  }                                                                                     \
  bool Exact::bHelpEqual(CFComplexX& in_rX) {                                           \
    return in_rX.sRe().bIsEqual(*this) && in_rX.sIm().bIsZero();                        \
  }                                                                                     \
  bool Exact::bHelpGreater(CFReal4& in_rX) { return sViewOf(in_rX).bIsGreater(*this); } \
  bool Exact::bHelpGreater(CFReal8& in_rX) { return sViewOf(in_rX).bIsGreater(*this); } \
  bool Exact::bHelpGreater(CFRealX& in_rX) { return in_rX.sView().bIsGreater(*this); }  \
  bool Exact::bHelpLess(CFReal4& in_rX) { return sViewOf(in_rX).bIsLess(*this); }       \
  bool Exact::bHelpLess(CFReal8& in_rX) { return sViewOf(in_rX).bIsLess(*this); }       \
  bool Exact::bHelpLess(CFRealX& in_rX) { return in_rX.sView().bIsLess(*this); }
// Both classes take the same text, since the view's comparisons accept either one as *this. A
// change to the macro therefore affects integers and fractions together.
VELMORA_EXACT_FLOAT_COMPARISONS(CFIntegerX)
VELMORA_EXACT_FLOAT_COMPARISONS(CFFractional)
#undef VELMORA_EXACT_FLOAT_COMPARISONS

}  // namespace velmora
