// Division with a complex divisor (this) and a floating or machine-integer dividend, and the
// divisions of and by exact numbers: new numbers at the wider precision of both, widened further
// when the status shows trouble. Machine-precision members return the narrower class when a wider
// attempt fits it; multi-precision members retry once with one more exponent word.
#include <cmath>

#include "numbers/complex/complex_division.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

template <class P>
SPartPair sComplexQuotient(double in_a, double in_b, double in_c, double in_d) {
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

// The zero divisor, tested before anything else: 0 / 0 throws with the member's text, any other
// dividend gives the unsigned infinity.
template <class... Parts>
ANumber* pZeroDivisor(bool in_bDivisorZero, bool in_bDividendZero, const Parts&... in_location) {
  if (!in_bDivisorZero) return nullptr;
  if (in_bDividendZero) zb::Throw<zb::CDivZeroByZero>(in_location..., ": 0 / 0");
  return &roNewInfUnsigned();
}

// A machine divisor c + di and a machine dividend: single attempts (both single), or double then
// {1, 2} by the core's kernels narrowed back.
ANumber& rMachineQuotient(double in_c, double in_d, bool in_bSingleDivisor,
                          const SMachineDividend& in_x) {
  if (in_bSingleDivisor && in_x.bSingle) {
    const SPartPair q = sQuotient<float>(in_x, in_c, in_d);
    if (!bRungTrouble()) return roNewComplex4(float(q.re), float(q.im), true);
    const SPartPair w = sQuotient<double>(in_x, in_c, in_d);
    const float fRe = fPassFloat(static_cast<float>(w.re));
    const float fIm = fPassFloat(static_cast<float>(w.im));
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

// The multi-precision protocol: the result made at the layout from its source, computed, and on
// trouble made and computed once more with one more exponent word, the first result freed. An
// exception (a scratch buffer refused by the memory limit) frees what was made since the mark.
template <class Make, class Compute>
ANumber& rMultiQuotient(UQuarkHead in_layout, Make in_make, Compute in_compute) {
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMarkGuard guard(ref);
  const CPoolMark& mark = guard.GetMark();
  CFComplexX* pResult = &in_make(in_layout, ref);
  in_compute(*pResult, false);
  if (!bRungTrouble()) return *pResult;
  ref.Release(mark, 1);
  ++in_layout.unExponentWords;
  pResult = &in_make(in_layout, ref);
  in_compute(*pResult, true);
  return *pResult;
}

// At least {1, 2}: what a double operand needs.
UQuarkHead sAtLeastDouble(const UQuarkHead& in_rHead) { return UQuarkHead(in_rHead, theQuarkHeadM2); }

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
  return rMultiQuotient(
      layout,
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        if constexpr (bRealDividend)
          return CFComplexX::roMake(h, M::fRe(in_rThis), M::fIm(in_rThis), ref);
        else
          return CFComplexX::roAllocate(h, in_x, ref);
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
  return rMultiQuotient(
      in_rLayout,
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        return CFComplexX::roAllocate(h, in_rThis, ref);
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
  return rMultiQuotient(in_rLayout, in_make,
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
                         return CFComplexX::roAllocate(h, in_x, ref);
                       });
}

// ---- exact operands: exact / this (dividend) and this / exact (divisor) ----

namespace {

// How an exact operand meets this: as the real dividend, or as the divisor of both parts.
enum class EExactRole { kDividend, kDivisor };

template <class Exact>
void ExactQuotient(SQuark& io_rComplex, const Exact& in_x, const UQuarkHead& in_rExactHead,
                   EExactRole in_eRole) {
  SRealWork x(in_rExactHead);
  x.roAssign(in_x);
  if (in_eRole == EExactRole::kDividend)
    io_rComplex.roComplexDivRevUpdate(x);
  else
    io_rComplex.roComplexDivRealUpdate(x);
}

// Single: {1, 1} narrowed to float, then {1, 2} narrowed to double, else {1, 1} from the second
// attempt. Double: {1, 2} narrowed to double, then the operand in {1, 3} into {1, 2}, unread.
template <class Complex, class Exact>
ANumber& rMachineWithExact(const Complex& in_rThis, const Exact& in_x, EExactRole in_eRole) {
  using M = SComplexMachine<Complex>;
  using P = typename M::Part;
  const double c = M::fRe(in_rThis), d = M::fIm(in_rThis);
  if (in_eRole == EExactRole::kDividend && c == 0.0 && d == 0.0) return roNewInfUnsigned();
  constexpr bool bSingle = bIsSingleComplex<Complex>();
  {
    SComplexWork q(bSingle ? theQuarkHeadM1 : theQuarkHeadM2);
    q.roSet(c, d);
    ExactQuotient(q, in_x, *q.pHead, in_eRole);
    const P re = SMachinePart<P>::Narrow(q.sPart(true));
    const P im = SMachinePart<P>::Narrow(q.sPart(false));
    if (!bRungTrouble()) {
      if constexpr (bSingle) return roNewComplex4(re, im, true);
      else return roNewComplex8(re, im, true);
    }
  }
  SComplexWork q(theQuarkHeadM2);
  q.roSet(c, d);
  if constexpr (bSingle) {
    ExactQuotient(q, in_x, theQuarkHeadM2, in_eRole);
    const double re = SMachinePart<double>::Narrow(q.sPart(true));
    const double im = SMachinePart<double>::Narrow(q.sPart(false));
    if (!bRungTrouble()) return roNewComplex8(re, im, true);
    return CFComplexX::roAllocate(theQuarkHeadM1, q.sPart(true), q.sPart(false), rCurrentPoolRef());
  } else {
    ExactQuotient(q, in_x, theQuarkHeadM3, in_eRole);
    return CFComplexX::roAllocate(theQuarkHeadM2, q.sPart(true), q.sPart(false), rCurrentPoolRef());
  }
}

// The exact operand as a CFRealX {E, M'} in the other allocation class, freed on every exit; the
// result a copy of this, retried with one more exponent word.
template <class Exact>
ANumber& rMultiWithExact(const CFComplexX& in_rThis, const Exact& in_x, ulong in_unOperandWords,
                         EExactRole in_eRole) {
  if (in_eRole == EExactRole::kDividend && in_rThis.bIsZero()) return roNewInfUnsigned();
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  struct SFreeOperand {
    CPoolRef& ref;
    const CPoolMark& mark;
    ~SFreeOperand() { ref.Release(mark, 0); }
  } freeOperand{ref, mark};
  CFRealX* pOperand = nullptr;
  {
    CToggleClassGuard toggled(ref);
    pOperand = &CFRealX::roMake(UQuarkHead(in_rThis.oHead.unExponentWords, in_unOperandWords), in_x, ref);
  }
  const SQuarkOfX x(*pOperand);
  return rMultiQuotient(
      LayoutOf(in_rThis),
      [&](const UQuarkHead& h, CPoolRef& r) -> CFComplexX& {
        return CFComplexX::roAllocate(h, in_rThis, r);
      },
      [&](CFComplexX& r, bool) {
        if (in_eRole == EExactRole::kDividend) {
          sWhole(r).roComplexDivRevUpdate(x);
        } else {
          SQuarkOfX(r, false).roDivUpdate(x);
          SQuarkOfX(r, true).roDivUpdate(x);
        }
      });
}

ulong unOperandWords(const CFComplexX& in_rThis, const CFIntegerX& in_x) {
  return unIntegerWordsBounded(in_x, in_rThis.oHead.unMantissaWords + 1);
}
ulong unOperandWords(const CFComplexX& in_rThis, const CFFractional&) {
  return in_rThis.oHead.unMantissaWords + 1;
}

}  // namespace

#define VELMORA_EXACT_DIVISION(Class, Exact)                                               \
  ANumber& Class::roHelpDivAssign(Exact& in_x) {                                           \
    return rMachineWithExact(*this, in_x, EExactRole::kDividend);                          \
  }                                                                                        \
  ANumber& Class::roHelpDivRevAssign(Exact& in_x) {                                        \
    return rMachineWithExact(*this, in_x, EExactRole::kDivisor);                           \
  }
VELMORA_EXACT_DIVISION(CFComplex4, CFIntegerX)
VELMORA_EXACT_DIVISION(CFComplex4, CFFractional)
VELMORA_EXACT_DIVISION(CFComplex8, CFIntegerX)
VELMORA_EXACT_DIVISION(CFComplex8, CFFractional)
#undef VELMORA_EXACT_DIVISION

#define VELMORA_EXACT_DIVISION_X(Exact)                                                    \
  ANumber& CFComplexX::roHelpDivAssign(Exact& in_x) {                                      \
    return rMultiWithExact(*this, in_x, unOperandWords(*this, in_x), EExactRole::kDividend); \
  }                                                                                        \
  ANumber& CFComplexX::roHelpDivRevAssign(Exact& in_x) {                                   \
    return rMultiWithExact(*this, in_x, unOperandWords(*this, in_x), EExactRole::kDivisor); \
  }
VELMORA_EXACT_DIVISION_X(CFIntegerX)
VELMORA_EXACT_DIVISION_X(CFFractional)
#undef VELMORA_EXACT_DIVISION_X

}  // namespace velmora
