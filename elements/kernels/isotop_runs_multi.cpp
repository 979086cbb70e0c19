// Run operations of the multi-precision element types: negation, inversion and conjugation in
// place, the complex square roots of the current element, the index searches, and the copies and
// exchanges between two runs. Every value written is rounded into its target's layout (equal
// layouts copy exactly); complex elements take their imaginary part first.
#include <algorithm>
#include <cassert>

#include "elements/element_parts.h"
#include "elements/isotop_status.h"
#include "elements/kernels/multi_loops.h"
#include "runtime/exceptions.h"

namespace velmora {

using multi::SElement;

namespace {

template <class C, class F>
void EachElement(C& io_r, ulong in_unCount, F in_f) {
  WalkRuns(in_unCount, [&](ulong* p) { in_f(multi::sElement(io_r, p)); }, io_r.sRun());
}

// in_f(a[i], dst[i]) over the receiver's run and the destination's (of class D).
template <class D, class C, class F>
void EachPair(C& in_r, ulong in_unCount, AIsotop& io_rDest, F in_f) {
  assert(io_rDest.unElementType() == D::kElementType);
  D& dest = static_cast<D&>(io_rDest);
  WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) { in_f(multi::sElement(in_r, pa), multi::sElement(dest, pd)); },
           in_r.sRun(), dest.sRun());
}

void Invert(const SElement& io_a) {
  SQuark re = io_a.re;
  if (io_a.bComplex)
    re.roComplexDivRevUpdate(theQuarkOne);
  else
    re.roDivRevUpdate(theQuarkOne);  // 1 at the element's own layout, divided, assigned back
}

void Conjugate(const SElement& io_a) {
  SQuark im = io_a.im;
  im.roNegateUpdate();
}

// a[i], dst[i] := dst[i], a[i] through one temporary of the receiver's layout.
template <class C>
void Swap(C& io_r, ulong in_unCount, AIsotop& io_rOther, bool in_bConj) {
  const SElement t = multi::sElement(io_r, theIsotopScratch.puGetWords(io_r.unWordsPerElement));
  EachPair<C>(io_r, in_unCount, io_rOther, [&](const SElement& a, const SElement& d) {
    multi::AssignElement(t, a);
    multi::AssignElement(a, d);
    multi::AssignElement(d, t);
    if (in_bConj) {
      Conjugate(a);
      Conjugate(d);
    }
  });
}

// The searches of a real run: the best a view of the run's element (no copy), from a start built
// in scratch; strict comparisons keep the first of equal candidates.
template <bool bAbs, bool bGreatest>
ulong uiSearchReal(const CIsotopRealX& in_r, ulong in_unCount) {
  const UQuarkHead& h = in_r.head;
  ulong* pu = theIsotopScratch.puGetWords(h.unGetWords());
  std::fill_n(pu, h.unGetWords(), 0xFFFFFFFFu);
  if (bGreatest) pu[h.unExponentWords] = bAbs ? 0 : 0x7FFFFFFFu;
  SQuark best(h, pu);
  ulong unResult = 0, unCounter = 0;
  WalkRuns(in_unCount, [&](ulong* p) {
    const SQuark e(h, p);
    const SQuark& l = bGreatest ? e : best;
    const SQuark& r = bGreatest ? best : e;
    if (bAbs ? l.bIsAbsGreater(r) : l.bIsGreater(r)) {
      best = e;
      unResult = unCounter;
    }
    ++unCounter;
  }, in_r.sRun());
  return unResult;
}

// The searches of a complex run by |re| + |im| or re² + im², formed one exponent word wider than
// the elements so that they stay in range.
template <bool bModulus, bool bGreatest>
ulong uiSearchComplex(const CIsotopComplX& in_r, ulong in_unCount) {
  CFpStatusTransparency transparency;
  const UQuarkHead h(in_r.head.unExponentWords + 1, in_r.head.unMantissaWords);
  const ulong w = h.unGetWords();
  ulong* pu = theIsotopScratch.puGetWords((bModulus ? 3 : 2) * w);
  SQuark s(h, pu), best(h, pu + w), t(h, pu + 2 * w);
  std::fill_n(best.puWords, w, 0xFFFFFFFFu);
  if (bGreatest) best.SetZero();
  ulong unResult = 0, unCounter = 0;
  EachElement(in_r, in_unCount, [&](const SElement& e) {
    s.roAssign(e.re);
    if constexpr (bModulus) {
      s.roMultUpdate(e.re);
      t.roAssign(e.im).roMultUpdate(e.im);
      s.roAddUpdate(t);
    } else {
      if (!s.bIsZero()) s.puMantissa()[0] |= kQuarkSignBit;
      if (e.im.bIsZero() || e.im.bIsPositive())
        s.roAddUpdate(e.im);
      else
        s.roSubtrUpdate(e.im);
    }
    if (bGreatest ? s.bIsGreater(best) : best.bIsGreater(s)) {
      best.roAssign(s);
      unResult = unCounter;
    }
    ++unCounter;
  });
  return unResult;
}

// dst[i] := a[i] rounded into dst's layout, then in_finish(dst[i]): the copies of one class.
template <class C, class F>
void CopyThen(C& in_r, ulong in_unCount, AIsotop& io_rDest, F in_finish) {
  EachPair<C>(in_r, in_unCount, io_rDest, [&](const SElement& a, const SElement& d) {
    multi::AssignElement(d, a);
    in_finish(d);
  });
}
inline constexpr auto kKeep = [](const SElement&) {};

}  // namespace

// CIsotopRealX.
void CIsotopRealX::NegateUpdateA(ulong in_n) { EachElement(*this, in_n, multi::NegateElement); }
void CIsotopRealX::InverseUpdateA(ulong in_n) { EachElement(*this, in_n, Invert); }
ulong CIsotopRealX::uiGetTripOfMinA(ulong in_n) { return uiSearchReal<false, false>(*this, in_n); }
ulong CIsotopRealX::uiGetTripOfMaxA(ulong in_n) { return uiSearchReal<false, true>(*this, in_n); }
ulong CIsotopRealX::uiGetTripOfMinAbsA(ulong in_n) { return uiSearchReal<true, false>(*this, in_n); }
ulong CIsotopRealX::uiGetTripOfMaxAbsA(ulong in_n) { return uiSearchReal<true, true>(*this, in_n); }
void CIsotopRealX::AssignAA(ulong in_n, AIsotop& io_rDest) { CopyThen(*this, in_n, io_rDest, kKeep); }
void CIsotopRealX::NegateAssignAA(ulong in_n, AIsotop& io_rDest) {
  CopyThen(*this, in_n, io_rDest, multi::NegateElement);
}
// The copy rounded into the destination's layout is inverted.
void CIsotopRealX::InverseAssignAA(ulong in_n, AIsotop& io_rDest) { CopyThen(*this, in_n, io_rDest, Invert); }
void CIsotopRealX::ConjAssignAA(ulong in_n, AIsotop& io_rDest) { AssignAA(in_n, io_rDest); }
void CIsotopRealX::RePartAssignAA(ulong in_n, AIsotop& io_rDest) { AssignAA(in_n, io_rDest); }
void CIsotopRealX::ImPartAssignAA(ulong in_n, AIsotop& io_rDest) {
  EachPair<CIsotopRealX>(*this, in_n, io_rDest, [](const SElement&, const SElement& d) {
    SQuark re = d.re;
    re.SetZero();
  });
}
void CIsotopRealX::SwapAA(ulong in_n, AIsotop& io_rOther) { Swap(*this, in_n, io_rOther, false); }

// CIsotopComplX.
void CIsotopComplX::NegateUpdateA(ulong in_n) { EachElement(*this, in_n, multi::NegateElement); }
void CIsotopComplX::InverseUpdateA(ulong in_n) { EachElement(*this, in_n, Invert); }
void CIsotopComplX::ConjUpdateA(ulong in_n) { EachElement(*this, in_n, Conjugate); }
void CIsotopComplX::SqrtUpdateN() { PartOf(*this, 0).roComplexSqrtUpdate(); }
void CIsotopComplX::InverseSqrtUpdateN() {
  SQuark z = PartOf(*this, 0);
  z.roComplexSqrtUpdate();
  z.roComplexDivRevUpdate(theQuarkOne);
}
ulong CIsotopComplX::uiGetTripOfMinA(ulong) {
  zb::Throw<zb::CComplexCompare>("CIsotopComplX::uiGetTripOfMinA");
}
ulong CIsotopComplX::uiGetTripOfMaxA(ulong) {
  zb::Throw<zb::CComplexCompare>("CIsotopComplX::uiGetTripOfMaxA");
}
ulong CIsotopComplX::uiGetTripOfMinAbsA(ulong in_n) { return uiSearchComplex<false, false>(*this, in_n); }
ulong CIsotopComplX::uiGetTripOfMaxAbsA(ulong in_n) { return uiSearchComplex<false, true>(*this, in_n); }
ulong CIsotopComplX::uiGetTripOfMinModA(ulong in_n) { return uiSearchComplex<true, false>(*this, in_n); }
ulong CIsotopComplX::uiGetTripOfMaxModA(ulong in_n) { return uiSearchComplex<true, true>(*this, in_n); }
void CIsotopComplX::AssignAA(ulong in_n, AIsotop& io_rDest) { CopyThen(*this, in_n, io_rDest, kKeep); }
void CIsotopComplX::NegateAssignAA(ulong in_n, AIsotop& io_rDest) {
  CopyThen(*this, in_n, io_rDest, multi::NegateElement);
}
void CIsotopComplX::InverseAssignAA(ulong in_n, AIsotop& io_rDest) { CopyThen(*this, in_n, io_rDest, Invert); }
void CIsotopComplX::ConjAssignAA(ulong in_n, AIsotop& io_rDest) { CopyThen(*this, in_n, io_rDest, Conjugate); }
void CIsotopComplX::RePartAssignAA(ulong in_n, AIsotop& io_rDest) {
  EachPair<CIsotopRealX>(*this, in_n, io_rDest, [](const SElement& a, const SElement& d) {
    SQuark re = d.re;
    re.roAssign(a.re);
  });
}
void CIsotopComplX::ImPartAssignAA(ulong in_n, AIsotop& io_rDest) {
  EachPair<CIsotopRealX>(*this, in_n, io_rDest, [](const SElement& a, const SElement& d) {
    SQuark re = d.re;
    re.roAssign(a.im);
  });
}
void CIsotopComplX::SwapAA(ulong in_n, AIsotop& io_rOther) { Swap(*this, in_n, io_rOther, false); }
void CIsotopComplX::ConjSwapAA(ulong in_n, AIsotop& io_rOther) { Swap(*this, in_n, io_rOther, true); }

}  // namespace velmora
