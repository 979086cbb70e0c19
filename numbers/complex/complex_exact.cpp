// A complex number (this) with an exact operand x: x / this, this / x, x · this, x + this and
// x − this. Single and double receivers climb fixed working layouts narrowed back to their
// precision; a multi-precision receiver works in its own layout with x as a temporary real in the
// other allocation class, retried once with one more exponent word.
#include "numbers/complex/complex_ladder.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"

namespace velmora {

namespace {

// How an exact operand meets this: as the real dividend, the divisor of both parts, a factor of
// both parts, or the real left operand of a sum or a difference.
enum class EExactRole { kDividend, kDivisor, kFactor, kAddend, kMinuend };

bool bIsSum(EExactRole in_eRole) {
  return in_eRole == EExactRole::kAddend || in_eRole == EExactRole::kMinuend;
}

template <class Exact>
void ExactUpdate(SQuark& io_rComplex, const Exact& in_x, const UQuarkHead& in_rExactHead,
                 EExactRole in_eRole) {
  SRealWork x(in_rExactHead);
  x.roAssign(in_x);
  if (in_eRole == EExactRole::kDividend)
    io_rComplex.roComplexDivRevUpdate(x);
  else if (in_eRole == EExactRole::kDivisor)
    io_rComplex.roComplexDivRealUpdate(x);
  else
    io_rComplex.roComplexMultRealUpdate(x);
}

// Quotients and products. Single: {1, 1} narrowed to float, then {1, 2} narrowed to double, else
// {1, 1} from the second attempt. Double: {1, 2} narrowed to double, then the operand in {1, 3}
// into {1, 2}, unread.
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
    ExactUpdate(q, in_x, *q.pHead, in_eRole);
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
    ExactUpdate(q, in_x, theQuarkHeadM2, in_eRole);
    const double re = SMachinePart<double>::Narrow(q.sPart(true));
    const double im = SMachinePart<double>::Narrow(q.sPart(false));
    if (!bRungTrouble()) return roNewComplex8(re, im, true);
    return CFComplexX::roAllocate(theQuarkHeadM1, q.sPart(true), q.sPart(false), rCurrentPoolRef());
  } else {
    ExactUpdate(q, in_x, theQuarkHeadM3, in_eRole);
    return CFComplexX::roAllocate(theQuarkHeadM2, q.sPart(true), q.sPart(false), rCurrentPoolRef());
  }
}

// A real working value of {1, 4}.
class SWideWork : public SQuark {
 public:
  SWideWork() : SQuark(theQuarkHeadM4, aunWords) {}
  SWideWork(const SWideWork&) = delete;

 private:
  ulong aunWords[5] = {0, 0, 0, 0, 0};
};

// x ± this: the real part through a work value w (x rounded into it, then w ± c), narrowed;
// the imaginary part ±d copied. Single: w of {1, 2} narrowed to float, then w of {1, 4} narrowed
// to double, else {1, 1} from it. Double: w of {1, 4} narrowed to double, else {1, 2} from it.
template <class Complex, class Exact>
ANumber& rMachineSumWithExact(const Complex& in_rThis, const Exact& in_x, EExactRole in_eRole) {
  using M = SComplexMachine<Complex>;
  const bool bSubtr = in_eRole == EExactRole::kMinuend;
  // d, used only after the read, is widened before it (see rMachineWithReal).
  const double c = M::fRe(in_rThis), d = pFormed<double>(M::fIm(in_rThis));
  const double im = bSubtr ? -d : d;
  const SQuarkM2 sC(c);
  auto combine = [&](SQuark& w) {
    w.roAssign(in_x);
    if (bSubtr) w.roSubtrUpdate(sC);
    else w.roAddUpdate(sC);
  };
  if constexpr (bIsSingleComplex<Complex>()) {
    SRealWork w(theQuarkHeadM2);
    combine(w);
    const float re = SMachinePart<float>::Narrow(w);
    if (!bRungTrouble()) return roNewComplex4(re, static_cast<float>(im), false);
  }
  SWideWork w;
  combine(w);
  const double re = SMachinePart<double>::Narrow(w);
  constexpr bool bSingle = bIsSingleComplex<Complex>();
  if (!bRungTrouble()) return roNewComplex8(re, im, false);
  return CFComplexX::roAllocate(bSingle ? theQuarkHeadM1 : theQuarkHeadM2, w, SQuarkM2(im),
                                rCurrentPoolRef());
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
  return rMultiLadder(
      LayoutOf(in_rThis),
      [&](const UQuarkHead& h, CPoolRef& r) -> CFComplexX& {
        return roCopyInto(h, in_rThis, r);
      },
      [&](CFComplexX& r, bool) {
        SQuark re = r.sRe();
        switch (in_eRole) {
          case EExactRole::kDividend: sWhole(r).roComplexDivRevUpdate(x); break;
          case EExactRole::kDivisor: sWhole(r).roComplexDivRealUpdate(x); break;
          case EExactRole::kFactor: sWhole(r).roComplexMultRealUpdate(x); break;
          case EExactRole::kAddend: re.roAddUpdate(x); break;
          case EExactRole::kMinuend:
            r.sIm().roNegateUpdate();
            re.roSubtrUpdate(x);
            re.roNegateUpdate();
            break;
        }
      });
}

// The temporary's mantissa words: one more than this for products and quotients, twice as many
// for sums; an integer never needs more than its own words plus one.
ulong unOperandWords(const CFComplexX& in_rThis, const CFIntegerX& in_x, EExactRole in_eRole) {
  const ulong unM = in_rThis.oHead.unMantissaWords;
  return unIntegerWordsBounded(in_x, bIsSum(in_eRole) ? 2 * unM : unM + 1);
}
ulong unOperandWords(const CFComplexX& in_rThis, const CFFractional&, EExactRole in_eRole) {
  const ulong unM = in_rThis.oHead.unMantissaWords;
  return bIsSum(in_eRole) ? 2 * unM : unM + 1;
}

template <class Complex, class Exact>
ANumber& rWithExact(const Complex& in_rThis, const Exact& in_x, EExactRole in_eRole) {
  if constexpr (std::is_same_v<Complex, CFComplexX>)
    return rMultiWithExact(in_rThis, in_x, unOperandWords(in_rThis, in_x, in_eRole), in_eRole);
  else if (bIsSum(in_eRole))
    return rMachineSumWithExact(in_rThis, in_x, in_eRole);
  else
    return rMachineWithExact(in_rThis, in_x, in_eRole);
}

}  // namespace

#define VELMORA_EXACT_OPERAND(Class, Exact)                                                    \
  ANumber& Class::roHelpDivAssign(Exact& in_x) { return rWithExact(*this, in_x, EExactRole::kDividend); } \
  ANumber& Class::roHelpDivRevAssign(Exact& in_x) {                                            \
    return rWithExact(*this, in_x, EExactRole::kDivisor);                                      \
  }                                                                                            \
  ANumber& Class::roHelpMultAssign(Exact& in_x) { return rWithExact(*this, in_x, EExactRole::kFactor); } \
  ANumber& Class::roHelpAddAssign(Exact& in_x) { return rWithExact(*this, in_x, EExactRole::kAddend); } \
  ANumber& Class::roHelpSubtrAssign(Exact& in_x) {                                             \
    return rWithExact(*this, in_x, EExactRole::kMinuend);                                      \
  }                                                                                            \
  /* Turned back through the operand's product with this class. */                            \
  ANumber& Class::roHelpMultRevAssign(Exact& in_x) { return in_x.roHelpMultAssign(*this); }
VELMORA_EXACT_OPERAND(CFComplex4, CFIntegerX)
VELMORA_EXACT_OPERAND(CFComplex4, CFFractional)
VELMORA_EXACT_OPERAND(CFComplex8, CFIntegerX)
VELMORA_EXACT_OPERAND(CFComplex8, CFFractional)
VELMORA_EXACT_OPERAND(CFComplexX, CFIntegerX)
VELMORA_EXACT_OPERAND(CFComplexX, CFFractional)
#undef VELMORA_EXACT_OPERAND

}  // namespace velmora
