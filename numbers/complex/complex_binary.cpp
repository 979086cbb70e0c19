// Sums, differences and products of a complex number (this, the right operand) with a complex or
// multi-precision real left operand, and the multi-precision receiver's hand-over to lower
// operands: new numbers at the wider precision of both, widened further when the status shows
// trouble. Products of single and double numbers are narrowed back when a wider attempt fits.
#include <utility>

#include "numbers/complex/complex_ladder.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"

namespace velmora {

namespace {

double dCombine(double in_a, double in_b, bool in_bSubtr) { return in_bSubtr ? in_a - in_b : in_a + in_b; }

void Combine(SQuark&& io_rPart, const SQuark& in_rOther, bool in_bSubtr) {
  if (in_bSubtr)
    io_rPart.roSubtrUpdate(in_rOther);
  else
    io_rPart.roAddUpdate(in_rOther);
}

// A single (double) attempt's parts stored in their format and read back once; a clear status
// takes them as the result.
ANumber* pTakeSingle(double in_re, double in_im) {
  const float fRe = fNarrowed(in_re);
  const float fIm = fNarrowed(in_im);
  return bRungTrouble() ? nullptr : &roNewComplex4(fRe, fIm, true);
}
ANumber* pTakeDouble(double in_re, double in_im) {
  const double dRe = dPassDouble(in_re);
  const double dIm = dPassDouble(in_im);
  return bRungTrouble() ? nullptr : &roNewComplex8(dRe, dIm, true);
}

// x ± y: single then double when both are single, else double then {1, 2} made from x.
ANumber& rMachineSum(const SMachineComplex& in_x, const SMachineComplex& in_y, bool in_bSubtr) {
  const SMachineComplex x = sFormed(in_x), y = sFormed(in_y);
  const double re = dCombine(x.re, y.re, in_bSubtr);
  const double im = dCombine(x.im, y.im, in_bSubtr);
  if (in_x.bSingle && in_y.bSingle) {
    if (ANumber* p = pTakeSingle(re, im)) return *p;
    return roNewComplex8(re, im, true);
  }
  if (ANumber* p = pTakeDouble(re, im)) return *p;
  CFComplexX& r = CFComplexX::roMake(theQuarkHeadM2, in_x.re, in_x.im, rCurrentPoolRef());
  Combine(r.sIm(), SQuarkM2(in_y.im), in_bSubtr);
  Combine(r.sRe(), SQuarkM2(in_y.re), in_bSubtr);
  return r;
}

// x · y: four products and two sums in double. Two singles: rounded to single, then the double
// parts rounded back to single or kept. Otherwise double, then the {1, 2} product narrowed back
// or kept; the double side (x when both are) holds the product.
ANumber& rMachineProduct(const SMachineComplex& in_x, const SMachineComplex& in_y) {
  const SMachineComplex x = sFormed(in_x), y = sFormed(in_y);
  const double re = x.re * y.re - x.im * y.im;
  const double im = x.re * y.im + x.im * y.re;
  if (in_x.bSingle && in_y.bSingle) {
    if (ANumber* p = pTakeSingle(re, im)) return *p;
    // The double parts (the status read covers their store too) rounded back to single.
    const double dRe = dPassDouble(re);
    const double dIm = dPassDouble(im);
    if (ANumber* p = pTakeSingle(dRe, dIm)) return *p;
    return roNewComplex8(dRe, dIm, true);
  }
  if (ANumber* p = pTakeDouble(re, im)) return *p;
  const bool bXWide = !in_x.bSingle;
  const SMachineComplex& wide = bXWide ? in_x : in_y;
  const SMachineComplex& other = bXWide ? in_y : in_x;
  SComplexWork w(theQuarkHeadM2);
  w.roSet(wide.re, wide.im);
  SComplexWork o(other.bSingle ? theQuarkHeadM1 : theQuarkHeadM2);
  o.roSet(other.re, other.im);
  w.roComplexMultUpdate(o);
  const SQuark pRe = w.sPart(true), pIm = w.sPart(false);
  const double dRe = SMachinePart<double>::Narrow(pRe);
  const double dIm = SMachinePart<double>::Narrow(pIm);
  if (!bRungTrouble()) return roNewComplex8(dRe, dIm, true);
  return CFComplexX::roAllocate(theQuarkHeadM2, pRe, pIm, rCurrentPoolRef());
}

// The exact parts of this number for the multi-precision kernels (views of a multi-precision
// number's words, {1, 2} values of a single or double one).
struct SPartsOf {
  explicit SPartsOf(const CFComplex4& in_r) : SPartsOf(in_r.fRe, in_r.fIm) {}
  explicit SPartsOf(const CFComplex8& in_r) : SPartsOf(in_r.dRe, in_r.dIm) {}
  explicit SPartsOf(const CFComplexX& in_r) : re(sPartOf(in_r, true)), im(sPartOf(in_r, false)) {}
  SPartsOf(double in_dRe, double in_dIm) : exactRe(in_dRe), exactIm(in_dIm), re(exactRe), im(exactIm) {}
  SPartsOf(const SPartsOf&) = delete;

  SQuarkM2 exactRe;
  SQuarkM2 exactIm;
  SQuark re;
  SQuark im;
};

// The working layout with a multi-precision operand x: x's own for a single receiver, at least
// {1, 2} for a double one, the larger counts of both for a multi-precision one.
template <class Multi>
UQuarkHead sLayoutWith(const CFComplex4&, const Multi& in_x) { return LayoutOf(in_x); }
template <class Multi>
UQuarkHead sLayoutWith(const CFComplex8&, const Multi& in_x) {
  return sAtLeastDouble(LayoutOf(in_x));
}
template <class Multi>
UQuarkHead sLayoutWith(const CFComplexX& in_rThis, const Multi& in_x) {
  return UQuarkHead(LayoutOf(in_x), LayoutOf(in_rThis));
}

// x ± this with x multi-precision: x copied into the layout, this number's imaginary and then
// real part combined into it.
template <class Complex>
ANumber& rSumWithX(const Complex& in_rThis, const CFComplexX& in_x, bool in_bSubtr) {
  const SPartsOf y(in_rThis);
  return rMultiLadder(
      sLayoutWith(in_rThis, in_x),
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        return roCopyInto(h, in_x, ref);
      },
      [&](CFComplexX& r, bool) {
        Combine(r.sIm(), y.im, in_bSubtr);
        Combine(r.sRe(), y.re, in_bSubtr);
      });
}

// x · this with x multi-precision: a single receiver is the result and takes x; otherwise x is
// the result and takes this number.
template <class Complex>
ANumber& rProductWithX(const Complex& in_rThis, const CFComplexX& in_x) {
  const UQuarkHead layout = sLayoutWith(in_rThis, in_x);
  if constexpr (std::is_same_v<Complex, CFComplex4>) {
    const SQuark x = sWhole(in_x);
    return rMultiLadder(
        layout,
        [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
          return CFComplexX::roMake(h, in_rThis.fRe, in_rThis.fIm, ref);
        },
        [&](CFComplexX& r, bool) { sWhole(r).roComplexMultUpdate(x); });
  } else {
    const auto Ladder = [&](const SQuark& y) -> ANumber& {
      return rMultiLadder(
          layout,
          [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
            return roCopyInto(h, in_x, ref);
          },
          [&](CFComplexX& r, bool) { sWhole(r).roComplexMultUpdate(y); });
    };
    // A double receiver as its {1, 2} pair; a multi-precision one is read in place.
    if constexpr (std::is_same_v<Complex, CFComplex8>) {
      SComplexWork pair(theQuarkHeadM2);
      return Ladder(pair.roSet(in_rThis.dRe, in_rThis.dIm));
    } else {
      return Ladder(sWhole(in_rThis));
    }
  }
}

// x op this with x a multi-precision real. Sums: a lower receiver makes the result from x and its
// own imaginary part (negated for a difference) and combines its real part into it; a
// multi-precision one is copied, takes x into its real part, and for a difference has both parts
// negated around it. Products: the receiver's value in the layout, imaginary then real part
// multiplied by x.
template <class Complex>
ANumber& rWithRealX(const Complex& in_rThis, const CFRealX& in_x, EBinaryOp in_eOp) {
  constexpr bool bMulti = std::is_same_v<Complex, CFComplexX>;
  const SQuarkOfX x(in_x);
  const SPartsOf y(in_rThis);
  const bool bSubtr = in_eOp == EBinaryOp::kSubtr;
  SRealWork negatedIm(theQuarkHeadM2);
  if constexpr (!bMulti) {
    negatedIm.roAssign(y.im);
    if (bSubtr) negatedIm.roNegateUpdate();
  }
  return rMultiLadder(
      sLayoutWith(in_rThis, in_x),
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        if constexpr (bMulti)
          return roCopyInto(h, in_rThis, ref);
        else if (in_eOp == EBinaryOp::kMult)
          return CFComplexX::roAllocate(h, y.re, y.im, ref);
        else
          return CFComplexX::roAllocate(h, x, negatedIm, ref);
      },
      [&](CFComplexX& r, bool) {
        SQuark re = r.sRe(), im = r.sIm();
        if (in_eOp == EBinaryOp::kMult) {
          im.roMultUpdate(x);
          re.roMultUpdate(x);
        } else if (!bMulti) {
          Combine(std::move(re), y.re, bSubtr);
        } else if (!bSubtr) {
          re.roAddUpdate(x);
        } else {
          im.roNegateUpdate();
          re.roSubtrUpdate(x);
          re.roNegateUpdate();
        }
      });
}

}  // namespace

// ---- single and double receivers ----

#define VELMORA_COMPLEX_PAIR(Class, Operand)                                          \
  ANumber& Class::roHelpAddAssign(Operand& in_x) {                                    \
    return rMachineSum(sMachine(in_x), sMachine(*this), false);                       \
  }                                                                                   \
  ANumber& Class::roHelpSubtrAssign(Operand& in_x) {                                  \
    return rMachineSum(sMachine(in_x), sMachine(*this), true);                        \
  }                                                                                   \
  ANumber& Class::roHelpMultAssign(Operand& in_x) {                                   \
    return rMachineProduct(sMachine(in_x), sMachine(*this));                          \
  }
VELMORA_COMPLEX_PAIR(CFComplex4, CFComplex4)
VELMORA_COMPLEX_PAIR(CFComplex4, CFComplex8)
VELMORA_COMPLEX_PAIR(CFComplex8, CFComplex4)
VELMORA_COMPLEX_PAIR(CFComplex8, CFComplex8)
#undef VELMORA_COMPLEX_PAIR

#define VELMORA_COMPLEX_WITH_X(Class)                                                       \
  ANumber& Class::roHelpAddAssign(CFComplexX& in_x) { return rSumWithX(*this, in_x, false); } \
  ANumber& Class::roHelpSubtrAssign(CFComplexX& in_x) { return rSumWithX(*this, in_x, true); } \
  ANumber& Class::roHelpMultAssign(CFComplexX& in_x) { return rProductWithX(*this, in_x); }
#define VELMORA_COMPLEX_WITH_REAL_X(Class)                                                      \
  ANumber& Class::roHelpAddAssign(CFRealX& in_x) { return rWithRealX(*this, in_x, EBinaryOp::kAdd); } \
  ANumber& Class::roHelpSubtrAssign(CFRealX& in_x) {                                            \
    return rWithRealX(*this, in_x, EBinaryOp::kSubtr);                                          \
  }                                                                                             \
  ANumber& Class::roHelpMultAssign(CFRealX& in_x) { return rWithRealX(*this, in_x, EBinaryOp::kMult); }
VELMORA_COMPLEX_WITH_REAL_X(CFComplex4)
VELMORA_COMPLEX_WITH_REAL_X(CFComplex8)
VELMORA_COMPLEX_WITH_REAL_X(CFComplexX)
#undef VELMORA_COMPLEX_WITH_REAL_X

VELMORA_COMPLEX_WITH_X(CFComplex4)
VELMORA_COMPLEX_WITH_X(CFComplex8)
VELMORA_COMPLEX_WITH_X(CFComplexX)
#undef VELMORA_COMPLEX_WITH_X

// ---- the multi-precision receiver with a lower operand: the operand's class computes this op x
// (a difference is then negated) ----

#define VELMORA_COMPLEX_X_HANDS_OVER(Operand)                                          \
  ANumber& CFComplexX::roHelpAddAssign(Operand& in_x) { return in_x.roHelpAddAssign(*this); } \
  ANumber& CFComplexX::roHelpSubtrAssign(Operand& in_x) {                              \
    return rNegatedParts(in_x.roHelpSubtrAssign(*this));                                    \
  }                                                                                    \
  ANumber& CFComplexX::roHelpMultAssign(Operand& in_x) { return in_x.roHelpMultAssign(*this); }
VELMORA_COMPLEX_X_HANDS_OVER(CFComplex8)
VELMORA_COMPLEX_X_HANDS_OVER(CFComplex4)
VELMORA_COMPLEX_X_HANDS_OVER(CFReal8)
VELMORA_COMPLEX_X_HANDS_OVER(CFReal4)
#undef VELMORA_COMPLEX_X_HANDS_OVER

}  // namespace velmora
