// Division with a complex divisor (this) and a floating or machine-integer dividend: new numbers
// at the wider precision of both, widened further when the status shows trouble. Machine-precision members return the narrower class when a wider
// attempt fits it; multi-precision members retry once with one more exponent word.
#include <cmath>

#include "numbers/complex/complex_division.h"
#include "numbers/complex/complex_ladder.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

// Each call is an attempt of its own: the operands are formed anew (pFormed), so the ratio or a
// product an earlier attempt on the same operands computed is not reused and its flags are
// raised again.
template <class P>
SPartPair sComplexQuotient(double in_a, double in_b, double in_c, double in_d) {
  in_a = pFormed(in_a);
  in_b = pFormed(in_b);
  in_c = pFormed(in_c);
  in_d = pFormed(in_d);
  if (std::fabs(in_d) < std::fabs(in_c)) {
    const double r = dRoundTo<P>(in_d / in_c);
    const double den = dRoundTo<P>(in_c + in_d * r);
    const double re = dRoundTo<P>((in_a + in_b * r) / den);
    return {re, dRoundTo<P>((in_b - in_a * r) / den)};
  }
  const double r = dRoundTo<P>(in_c / in_d);
  const double den = dRoundTo<P>(in_d + in_c * r);
  const double re = dRoundTo<P>((in_a * r + in_b) / den);
  return {re, dRoundTo<P>((in_b * r - in_a) / den)};
}

template <class P>
SPartPair sRealQuotient(double in_a, double in_c, double in_d) {
  in_a = pFormed(in_a);
  in_c = pFormed(in_c);
  in_d = pFormed(in_d);
  if (std::fabs(in_d) < std::fabs(in_c)) {
    const double r = dRoundTo<P>(in_d / in_c);
    const double re = dRoundTo<P>(in_a / (in_c + in_d * r));
    return {re, dRoundTo<P>(-re * r)};
  }
  const double r = dRoundTo<P>(in_c / in_d);
  const double im = dRoundTo<P>(-in_a / (in_d + in_c * r));
  return {dRoundTo<P>(-im * r), im};
}

template SPartPair sComplexQuotient<float>(double, double, double, double);
template SPartPair sComplexQuotient<double>(double, double, double, double);
template SPartPair sRealQuotient<float>(double, double, double);
template SPartPair sRealQuotient<double>(double, double, double);

namespace {

// A floating or machine-integer dividend as exact doubles; b is 0 for a real one. Integers and
// single parts count as single precision.
struct SMachineDividend {
  double a;
  double b;
  bool bComplex;
  bool bSingle;
};

SMachineDividend sDividend(slong in_n) { return {double(in_n), 0.0, false, true}; }
SMachineDividend sDividend(ulong in_n) { return {double(in_n), 0.0, false, true}; }
SMachineDividend sDividend(const CFReal4& in_x) { return {in_x.fValue, 0.0, false, true}; }
SMachineDividend sDividend(const CFReal8& in_x) { return {in_x.dValue, 0.0, false, false}; }
SMachineDividend sDividend(const CFComplex4& in_x) { return {in_x.fRe, in_x.fIm, true, true}; }
SMachineDividend sDividend(const CFComplex8& in_x) { return {in_x.dRe, in_x.dIm, true, false}; }

template <class P>
SPartPair sQuotient(const SMachineDividend& in_x, double in_c, double in_d) {
  return in_x.bComplex ? sComplexQuotient<P>(in_x.a, in_x.b, in_c, in_d)
                       : sRealQuotient<P>(in_x.a, in_c, in_d);
}

// A machine divisor c + di and a machine dividend: single attempts (both single), or double then
// {1, 2} by the core's kernels narrowed back.
ANumber& rMachineQuotient(double in_c, double in_d, bool in_bSingleDivisor,
                          const SMachineDividend& in_x) {
  if (in_bSingleDivisor && in_x.bSingle) {
    const SPartPair q = sQuotient<float>(in_x, in_c, in_d);
    if (!bRungTrouble()) return roNewComplex4(float(q.re), float(q.im), true);
    const SPartPair w = sQuotient<double>(in_x, in_c, in_d);
    const float fRe = fNarrowed(w.re);
    const float fIm = fNarrowed(w.im);
    if (!bRungTrouble()) return roNewComplex4(fRe, fIm, true);
    return roNewComplex8(w.re, w.im, true);
  }
  const SPartPair w = sQuotient<double>(in_x, in_c, in_d);
  if (!bRungTrouble()) return roNewComplex8(w.re, w.im, true);
  SComplexWork q(theQuarkHeadM2);
  q.roSet(in_c, in_d);
  SComplexWork n(theQuarkHeadM2);
  SComplexWork* pResult = &q;
  if (in_x.bComplex) {
    n.roSet(in_x.a, in_x.b);
    n.roComplexDivUpdate(q);
    pResult = &n;
  } else {
    q.roComplexDivRevUpdate(SQuarkM2(in_x.a));
  }
  const SQuark re = pResult->sPart(true);
  const SQuark im = pResult->sPart(false);
  const double dRe = SMachinePart<double>::Narrow(re);
  const double dIm = SMachinePart<double>::Narrow(im);
  if (!bRungTrouble()) return roNewComplex8(dRe, dIm, true);
  return CFComplexX::roAllocate(theQuarkHeadM2, re, im, rCurrentPoolRef());
}

// A single or double divisor (this) with a machine dividend, zeros tested first.
template <class Complex>
ANumber& rMachineDivision(const Complex& in_rThis, const SMachineDividend& in_x,
                          const char* in_zOperand) {
  using M = SComplexMachine<Complex>;
  const double c = M::fRe(in_rThis), d = M::fIm(in_rThis);
  if (ANumber* p = pZeroDivisor(c == 0.0 && d == 0.0, in_x.a == 0.0 && in_x.b == 0.0, M::kzName,
                                "::roHelpDivAssign", in_zOperand))
    return *p;
  return rMachineQuotient(c, d, bIsSingleComplex<Complex>(), in_x);
}

// A machine divisor (this) with a multi-precision dividend x: a real dividend divides the result
// made from this, a complex one is the result and is divided by this in {1, 1} or {1, 2}.
template <class Complex, class Multi>
ANumber& rMachineIntoMulti(const Complex& in_rThis, const Multi& in_x) {
  using M = SComplexMachine<Complex>;
  constexpr bool bRealDividend = std::is_same_v<Multi, CFRealX>;
  const double c = M::fRe(in_rThis), d = M::fIm(in_rThis);
  if (ANumber* p = pZeroDivisor(c == 0.0 && d == 0.0, in_x.bIsZero(), M::kzName, "::roHelpDivAssign(",
                                bRealDividend ? "CFRealX" : "CFComplexX", "&)"))
    return *p;
  const bool bSingle = bIsSingleComplex<Complex>();
  const UQuarkHead layout = bSingle ? LayoutOf(in_x) : sAtLeastDouble(LayoutOf(in_x));
  SComplexWork divisor(bSingle ? theQuarkHeadM1 : theQuarkHeadM2);
  divisor.roSet(c, d);
  return rMultiLadder(
      layout,
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        if constexpr (bRealDividend)
          return CFComplexX::roMake(h, M::fRe(in_rThis), M::fIm(in_rThis), ref);
        else
          return roCopyInto(h, in_x, ref);
      },
      [&](CFComplexX& r, bool) {
        if constexpr (bRealDividend)
          sWhole(r).roComplexDivRevUpdate(SQuarkOfX(in_x));
        else
          sWhole(r).roComplexDivUpdate(divisor);
      });
}

// A multi-precision divisor (this): the result starts as a copy of this and receives the real
// dividend y, at this layout widened to hold y's.
ANumber& rRealIntoX(const CFComplexX& in_rThis, const UQuarkHead& in_rLayout, const SQuark& in_y,
                    const SQuark* in_pRetryY) {
  return rMultiLadder(
      in_rLayout,
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        return roCopyInto(h, in_rThis, ref);
      },
      [&](CFComplexX& r, bool bRetry) {
        sWhole(r).roComplexDivRevUpdate(bRetry && in_pRetryY ? *in_pRetryY : in_y);
      });
}

template <class Integer>
ANumber& rIntegerIntoX(const CFComplexX& in_rThis, Integer in_n, const char* in_zName) {
  if (ANumber* p = pZeroDivisor(in_rThis.bIsZero(), in_n == 0, "CFComplexX::roHelpDivAssign(",
                                in_zName, ")"))
    return *p;
  const SQuarkOfInteger n(in_n);
  // An unsigned dividend enters the retry with two mantissa words.
  SRealWork wide(theQuarkHeadM2);
  wide.roAssign(n);
  return rRealIntoX(in_rThis, LayoutOf(in_rThis), n,
                    std::is_same_v<Integer, ulong> ? &wide : nullptr);
}

// A complex dividend whose parts the result is made from, divided by this.
template <class Make>
ANumber& rComplexIntoX(const CFComplexX& in_rThis, const UQuarkHead& in_rLayout, Make in_make) {
  const SQuark y = sWhole(in_rThis);
  return rMultiLadder(in_rLayout, in_make,
                        [&](CFComplexX& r, bool) { sWhole(r).roComplexDivUpdate(y); });
}

}  // namespace

// ---- machine divisors ----

#define VELMORA_MACHINE_DIVISOR(Class)                                                          \
  ANumber& Class::roHelpDivAssign(CFComplexX& in_x) { return rMachineIntoMulti(*this, in_x); }  \
  ANumber& Class::roHelpDivAssign(CFRealX& in_x) { return rMachineIntoMulti(*this, in_x); }     \
  ANumber& Class::roHelpDivAssign(CFComplex8& in_x) {                                           \
    return rMachineDivision(*this, sDividend(in_x), "(CFComplex8&)");                           \
  }                                                                                             \
  ANumber& Class::roHelpDivAssign(CFComplex4& in_x) {                                           \
    return rMachineDivision(*this, sDividend(in_x), "(CFComplex4&)");                           \
  }                                                                                             \
  ANumber& Class::roHelpDivAssign(CFReal8& in_x) {                                              \
    return rMachineDivision(*this, sDividend(in_x), "(CFReal8&)");                              \
  }                                                                                             \
  ANumber& Class::roHelpDivAssign(CFReal4& in_x) {                                              \
    return rMachineDivision(*this, sDividend(in_x), "(CFReal4&)");                              \
  }                                                                                             \
  ANumber& Class::roHelpDivAssign(ulong in_n) {                                                 \
    return rMachineDivision(*this, sDividend(in_n), "(ulong)");                                 \
  }                                                                                             \
  ANumber& Class::roHelpDivAssign(slong in_n) {                                                 \
    return rMachineDivision(*this, sDividend(in_n), "(long)");                                  \
  }
VELMORA_MACHINE_DIVISOR(CFComplex4)
VELMORA_MACHINE_DIVISOR(CFComplex8)
#undef VELMORA_MACHINE_DIVISOR

// ---- the multi-precision divisor ----

ANumber& CFComplexX::roHelpDivAssign(slong in_n) { return rIntegerIntoX(*this, in_n, "long"); }
ANumber& CFComplexX::roHelpDivAssign(ulong in_n) { return rIntegerIntoX(*this, in_n, "ulong"); }

ANumber& CFComplexX::roHelpDivAssign(CFReal4& in_x) {
  if (ANumber* p = pZeroDivisor(bIsZero(), in_x.fValue == 0.0f,
                                "CFComplexX::roHelpDivAssign(CFReal4&)"))
    return *p;
  const SQuarkM1 y(in_x.fValue);
  return rRealIntoX(*this, LayoutOf(*this), y, nullptr);
}

ANumber& CFComplexX::roHelpDivAssign(CFReal8& in_x) {
  if (ANumber* p = pZeroDivisor(bIsZero(), in_x.dValue == 0.0,
                                "CFComplexX::roHelpDivAssign(CFReal8&)"))
    return *p;
  const SQuarkM2 y(in_x.dValue);
  return rRealIntoX(*this, sAtLeastDouble(LayoutOf(*this)), y, nullptr);
}

ANumber& CFComplexX::roHelpDivAssign(CFRealX& in_x) {
  if (ANumber* p = pZeroDivisor(bIsZero(), in_x.bIsZero(),
                                "CFComplexX::roHelpDivAssign(CFRealX&)"))
    return *p;
  const SQuarkOfX y(in_x);
  return rRealIntoX(*this, UQuarkHead(LayoutOf(*this), LayoutOf(in_x)), y, nullptr);
}

ANumber& CFComplexX::roHelpDivAssign(CFComplex4& in_x) {
  if (ANumber* p = pZeroDivisor(bIsZero(), in_x.fRe == 0.0f && in_x.fIm == 0.0f,
                                "CFComplexX::roHelpDivAssign(CFComplex4&)"))
    return *p;
  return rComplexIntoX(*this, LayoutOf(*this),
                       [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
                         return CFComplexX::roMake(h, in_x.fRe, in_x.fIm, ref);
                       });
}

ANumber& CFComplexX::roHelpDivAssign(CFComplex8& in_x) {
  if (ANumber* p = pZeroDivisor(bIsZero(), in_x.dRe == 0.0 && in_x.dIm == 0.0,
                                "CFComplexX::roHelpDivAssign(CFComplex8&)"))
    return *p;
  return rComplexIntoX(*this, sAtLeastDouble(LayoutOf(*this)),
                       [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
                         return CFComplexX::roMake(h, in_x.dRe, in_x.dIm, ref);
                       });
}

ANumber& CFComplexX::roHelpDivAssign(CFComplexX& in_x) {
  if (ANumber* p = pZeroDivisor(bIsZero(), in_x.bIsZero(),
                                "CFComplexX::roHelpDivAssign(CFComplexX&)"))
    return *p;
  return rComplexIntoX(*this, UQuarkHead(LayoutOf(*this), LayoutOf(in_x)),
                       [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
                         return roCopyInto(h, in_x, ref);
                       });
}

}  // namespace velmora
