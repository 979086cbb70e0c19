#pragma once
// Loop shapes of the multi-precision block (B and A both CIsotopRealX or CIsotopComplX): element
// views on the objects' layouts, the walk, and the core's operations on each part. Every value is
// rounded into the layout of the element written; kernels neither read nor clear the status.
//
// Sources are never written, not even for a moment: the conjugated groups take conj(b) by the
// opposite operation on the imaginary part, or from a conjugated copy in scratch.
#include <algorithm>
#include <type_traits>

#include "elements/isotop_walk.h"
#include "elements/kernels/element_traits.h"
#include "elements/kernels/isotop_kernel.h"
#include "mpcore/quark_fixed_dot.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_words.h"
#include "runtime/fp_status.h"

namespace velmora::multi {

template <class Cls>
inline constexpr bool kComplex = std::is_same_v<Cls, CIsotopComplX>;

// One element: its real part and, of a complex class, its imaginary part (E + M words on). The
// real view of a complex element is also the view the core's complex operations take.
struct SElement {
  SQuark re, im;
  bool bComplex;
};

template <class Cls>
SElement sElement(const Cls& in_r, ulong* in_pu) {
  if constexpr (kComplex<Cls>)
    return {SQuark(in_r.head, in_pu), SQuark(in_r.head, in_pu + in_r.head.unGetWords()), true};
  else
    return {SQuark(in_r.head, in_pu), SQuark(), false};
}

template <class Cls>
ulong* puCurrent(const Cls& in_r) {
  return static_cast<ulong*>(in_r.pvCurrent);
}

// The words of one element at in_pu, copied exactly into out_pu (the same layout).
inline void CopyWords(const ulong* in_pu, ulong in_unWords, ulong* out_pu) {
  std::copy(in_pu, in_pu + in_unWords, out_pu);
}

// Whether the words [p, p + w) and [q, q + v) overlap.
inline bool bOverlap(const ulong* p, ulong w, const ulong* q, ulong v) {
  return p < q + v && q < p + w;
}

// Whether the words [p, p + w) lie outside every element (of in_unWords words) of the run's n
// steps. Positions are a quadratic in k; its extremes lie at the ends and next to its vertex.
inline bool bOutsideRunGeneral(const ulong* p, ulong w, const SRun<ulong>& in_rRun, uint64 n,
                               ulong in_unWords) {
  if (n == 0) return true;
  using quark::s128;
  const s128 s = in_rRun.sStride, d = in_rRun.sIncrement;
  const auto at = [&](s128 k) { return k * s + d * (k * (k - 1) / 2); };
  s128 lo = 0, hi = 0;
  const auto see = [&](s128 k) {
    if (k < 0 || k >= s128(n)) return;
    const s128 x = at(k);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  };
  see(s128(n) - 1);
  if (d != 0) {
    // at(k) - at(k - 1) = s + d (k - 1): the step turns sign near k = 1 - s / d.
    const s128 v = 1 - s / d;
    for (s128 k = v - 1; k <= v + 1; ++k) see(k);
  }
  const s128 first = s128(reinterpret_cast<std::intptr_t>(in_rRun.pFirst)) / s128(sizeof(ulong));
  const s128 q = s128(reinterpret_cast<std::intptr_t>(p)) / s128(sizeof(ulong));
  return q + w <= first + lo || q >= first + hi + in_unWords;
}

// bOutsideRunGeneral, with the common walks (steps that never go back, a span of positions below
// 2^40) in 64-bit arithmetic: the general form's 128-bit steps and division cost a few percent of
// a short dot product.
inline bool bOutsideRun(const ulong* p, ulong w, const SRun<ulong>& in_rRun, uint64 n,
                        ulong in_unWords) {
  constexpr sint64 kSpan = sint64(1) << 40;
  const sint64 s = in_rRun.sStride, d = in_rRun.sIncrement;
  // n up to 2^20 keeps m (m - 1) / 2 in 64 bits; longer runs take the general form.
  if (n == 0 || n > (uint64(1) << 20) || s < 0 || d < 0)
    return bOutsideRunGeneral(p, w, in_rRun, n, in_unWords);
  // The last position, n - 1 steps on, is the largest (exact in 128 bits for any s and d); its
  // bound alone keeps the sums below in 64 bits.
  const sint64 m = sint64(n) - 1;
  const quark::s128 last = quark::s128(m) * s + quark::s128(d) * (m * (m - 1) / 2);
  if (last > kSpan) return bOutsideRunGeneral(p, w, in_rRun, n, in_unWords);
  const sint64 first = sint64(reinterpret_cast<std::uintptr_t>(in_rRun.pFirst) / sizeof(ulong));
  const sint64 q = sint64(reinterpret_cast<std::uintptr_t>(p) / sizeof(ulong));
  return q + sint64(w) <= first || q >= first + sint64(last) + sint64(in_unWords);
}

// ---------------------------------------------------------------------------------------------
// Two-operand groups: step(b, a) for k = 0 .. n - 1, b the single element (read afresh at every
// step, so a later step sees it updated when it lies in the run) or b[k].

template <class B, class A, bool bRunB, class Step>
bool Walk2(B& in_rB, ulong in_unCount, A& in_rA, Step in_step) {
  if constexpr (bRunB) {
    return WalkRuns(
        in_unCount, [&](ulong* pb, ulong* pa) { return in_step(sElement(in_rB, pb), sElement(in_rA, pa)); },
        in_rB.sRun(), in_rA.sRun());
  } else {
    const SElement b = sElement(in_rB, puCurrent(in_rB));
    return WalkRuns(in_unCount, [&](ulong* pa) { return in_step(b, sElement(in_rA, pa)); }, in_rA.sRun());
  }
}

// a = b by value: real parts first; a real element equals a complex one with a zero imaginary part.
inline bool bEqual(const SElement& a, const SElement& b) {
  if (!a.re.bIsEqual(b.re)) return false;
  if (a.bComplex && b.bComplex) return a.im.bIsEqual(b.im);
  if (a.bComplex) return a.im.bIsZero();
  if (b.bComplex) return b.im.bIsZero();
  return true;
}

// A conjugated copy of the single complex element of in_rB in scratch words of its layout.
template <class B>
SElement sConjugatedCopy(const B& in_rB) {
  static_assert(kComplex<B>);
  ulong* pu = TMultiTraits<B>::puScratch(in_rB.unWordsPerElement);
  CopyWords(puCurrent(in_rB), in_rB.unWordsPerElement, pu);
  SElement c = sElement(in_rB, pu);
  c.im.roNegateUpdate();
  return c;
}

// a op= b part by part, imaginary part first; a real b updates a's real part only. bConj takes
// conj(b) by the opposite operation on the imaginary part.
template <SQuark& (SQuark::*Op)(const SQuark&), SQuark& (SQuark::*ImOp)(const SQuark&)>
void EachPart(const SElement& a, const SElement& b) {
  SQuark re = a.re, im = a.im;
  if (a.bComplex && b.bComplex) (im.*ImOp)(b.im);
  (re.*Op)(b.re);
}

// a := b in a's layout, imaginary part first; a real b gives a complex a a zero imaginary part
// (its first mantissa word only).
inline void AssignElement(const SElement& a, const SElement& b) {
  SQuark re = a.re, im = a.im;
  if (a.bComplex) {
    if (b.bComplex)
      im.roAssign(b.im);
    else
      im.SetZero();
  }
  re.roAssign(b.re);
}

inline void NegateElement(const SElement& a) {
  SQuark re = a.re;
  if (a.bComplex)
    re.roComplexNegateUpdate();
  else
    re.roNegateUpdate();
}

// a := a · b or a / b: a real b scales each part (imaginary first), a complex b takes the core's
// complex operation on the whole element.
// Inline into the walk: out of line, the element's words are stored and read back at once as one
// wider load, which stalls.
template <SQuark& (SQuark::*RealOp)(const SQuark&), SQuark& (SQuark::*ComplexOp)(const SQuark&)>
VELMORA_FORCE_INLINE inline void ScaleElement(const SElement& a, const SElement& b) {
  SQuark re = a.re, im = a.im;
  if (b.bComplex) {
    (re.*ComplexOp)(b.re);
    return;
  }
  if (a.bComplex) (im.*RealOp)(b.re);
  (re.*RealOp)(b.re);
}

// ---------------------------------------------------------------------------------------------
// Multiply-accumulate (AAN: D[k] ±= A[k]·B; NAA: D ±= Σ A[k]·B[k]), conjugating A in the Conj
// groups. Real terms go to the core's multiply-add entry (the operand of D's mantissa length
// copied first, a zero factor skipped, the product then added or subtracted); complex products
// are formed in one scratch element of D's layout, then added part by part, imaginary first.

// p := the product of step k into D's layout, for a complex D.
template <bool bConj>
void FormComplexProduct(const SElement& p, const SElement& a, const SElement& b) {
  SQuark re = p.re, im = p.im;
  if (a.bComplex && b.bComplex) {
    im.roAssign(a.im);
    re.roAssign(a.re);
    if constexpr (bConj)
      re.roComplexConjMultUpdate(b.re);
    else
      re.roComplexMultUpdate(b.re);
    return;
  }
  const SElement& c = a.bComplex ? a : b;  // the complex factor
  const SQuark& r = a.bComplex ? b.re : a.re;
  im.roAssign(c.im);
  re.roAssign(c.re);
  if (bConj && a.bComplex) {
    re.roComplexConjMultRealUpdate(r);
    return;
  }
  im.roMultUpdate(r);
  re.roMultUpdate(r);
}

template <bool bSubtr>
void Accumulate(const SElement& t, const SElement& p) {
  if constexpr (bSubtr)
    EachPart<&SQuark::roSubtrUpdate, &SQuark::roSubtrUpdate>(t, p);
  else
    EachPart<&SQuark::roAddUpdate, &SQuark::roAddUpdate>(t, p);
}

template <bool bSubtr>
VELMORA_FORCE_INLINE inline void RealTerm(SQuark& t, const SQuark& a, const SQuark& b) {
  if constexpr (bSubtr)
    t.roMultSubtrUpdate(a, b);
  else
    t.roMultAddUpdate(a, b);
}

// t ±= Σ a[k]·b[k] on two runs of one layout {1, M}, M <= 4, t outside both: the core's dot
// kernel, its walks chosen once; false for any other layout.
template <bool bSubtr>
bool bFixedDot(const UQuarkHead& in_rHead, ulong* io_puT, uint64 n, const SRun<ulong>& in_rA,
               const SRun<ulong>& in_rB) {
  if (in_rHead.unExponentWords != 1) return false;
  const auto Walks = [&]<unsigned M>() {
    WithRunWalks([&](auto a, auto b) { quark::FixedDot<M, bSubtr>(io_puT, n, a, b); }, in_rA, in_rB);
  };
  switch (in_rHead.unMantissaWords) {
    case 1: Walks.template operator()<1>(); break;
    case 2: Walks.template operator()<2>(); break;
    case 3: Walks.template operator()<3>(); break;
    case 4: Walks.template operator()<4>(); break;
    default: return false;
  }
  return true;
}

// A run as the core's loops over runs take it (Out: const Unit for a run they only read).
template <class Out = void, class Unit>
auto sCoreRun(const SRun<Unit>& in_r) {
  return quark::TUnitRun<std::conditional_t<std::is_void_v<Out>, Unit, Out>>{in_r.pFirst, in_r.sStride,
                                                                            in_r.sIncrement};
}

using velmora::bSameLayout;

// Words of a running sum that a dot product holds on the stack.
inline constexpr ulong kStackSumWords = 64;

template <class B, class A, bool bSubtr, bool bConj>
struct TMultAccumulate : SIsotopBuilt {
  using D = typename TIsotopOfCode<unIsotopResultCode(A::kElementType, B::kElementType, false)>::Type;
  static constexpr bool kReal = !kComplex<D>;

  // AAN: A a run, B one element (read at every step), D a run; D may be A itself.
  static void RunAAN(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    const SElement b = sElement(in_rB, puCurrent(in_rB));
    if constexpr (kReal) {
      const UQuarkHead &ha = in_rA.head, &hd = io_rD.head;
      if (bSameLayout(ha, hd) && bSameLayout(in_rB.head, hd) && hd.unGetWords() <= kStackSumWords) {
        ulong aunProduct[kStackSumWords];
        SQuark p(hd, aunProduct);
        const quark::FMultAccumulateTerm fTerm = quark::pfMultAccumulateTerm(hd, bSubtr);
        WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
          SQuark t(hd, pd);
          fTerm(t, SQuark(hd, pa), b.re, p);
        }, in_rA.sRun(), io_rD.sRun());
        return;
      }
      WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
        SQuark t(hd, pd);
        RealTerm<bSubtr>(t, SQuark(ha, pa), b.re);
      }, in_rA.sRun(), io_rD.sRun());
    } else {
      const SElement p = sElement(io_rD, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
      WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
        FormComplexProduct<bConj>(p, sElement(in_rA, pa), b);
        Accumulate<bSubtr>(sElement(io_rD, pd), p);
      }, in_rA.sRun(), io_rD.sRun());
    }
  }

  // NAA: A and B runs, D one element. A real sum lies on the stack while the walk runs, unless D
  // lies in one of the runs (a later term then reads the sum so far).
  static void RunNAA(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    ulong* puD = puCurrent(io_rD);
    if constexpr (kReal) {
      const UQuarkHead &ha = in_rA.head, &hb = in_rB.head;
      const ulong unWords = io_rD.unWordsPerElement;
      const bool bSame = bSameLayout(ha, io_rD.head) && bSameLayout(hb, io_rD.head) && unWords <= kStackSumWords;
      const auto Walk = [&](SQuark t, bool bApart) {
        if (bSame) {
          const UQuarkHead& h = io_rD.head;
          // {1, M} of a length with kernels of its own: the core's dot product, one call.
          if (const quark::FMultAccumulateDot fDot = quark::pfMultAccumulateLongDot(h, bSubtr, bApart)) {
            fDot(t, in_unCount, sCoreRun(in_rA.sRun()), sCoreRun(in_rB.sRun()));
            return;
          }
          // Any other: the core's term of that layout, chosen once, the product on the stack.
          ulong aunProduct[kStackSumWords];
          SQuark p(h, aunProduct);
          const quark::FMultAccumulateTerm fTerm = quark::pfMultAccumulateTerm(h, bSubtr);
          WalkRuns(in_unCount, [&](ulong* pa, ulong* pb) { fTerm(t, SQuark(h, pa), SQuark(h, pb), p); },
                   in_rA.sRun(), in_rB.sRun());
          return;
        }
        WalkRuns(in_unCount, [&](ulong* pa, ulong* pb) { RealTerm<bSubtr>(t, SQuark(ha, pa), SQuark(hb, pb)); },
                 in_rA.sRun(), in_rB.sRun());
      };
      if (unWords <= kStackSumWords && bOutsideRun(puD, unWords, in_rA.sRun(), in_unCount, in_rA.unWordsPerElement) &&
          bOutsideRun(puD, unWords, in_rB.sRun(), in_unCount, in_rB.unWordsPerElement)) {
        // {1, M <= 4}: the sum in registers for the whole walk.
        if (bSame && bFixedDot<bSubtr>(io_rD.head, puD, in_unCount, in_rA.sRun(), in_rB.sRun())) return;
        ulong aunSum[kStackSumWords];
        CopyWords(puD, unWords, aunSum);
        Walk(SQuark(io_rD.head, aunSum), true);
        CopyWords(aunSum, unWords, puD);
      } else {
        Walk(SQuark(io_rD.head, puD), false);
      }
    } else {
      const SElement p = sElement(io_rD, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
      const SElement t = sElement(io_rD, puD);
      WalkRuns(in_unCount, [&](ulong* pa, ulong* pb) {
        FormComplexProduct<bConj>(p, sElement(in_rA, pa), sElement(in_rB, pb));
        Accumulate<bSubtr>(t, p);
      }, in_rA.sRun(), in_rB.sRun());
    }
  }
};

template <class B, class A, bool bSubtr, bool bConj>
struct TMultAccumulateAAN : TMultAccumulate<B, A, bSubtr, bConj> {
  using Base = TMultAccumulate<B, A, bSubtr, bConj>;
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, typename Base::D& io_rD) {
    Base::RunAAN(in_rB, in_unCount, in_rA, io_rD);
  }
};

template <class B, class A, bool bSubtr, bool bConj>
struct TMultAccumulateNAA : TMultAccumulate<B, A, bSubtr, bConj> {
  using Base = TMultAccumulate<B, A, bSubtr, bConj>;
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, typename Base::D& io_rD) {
    Base::RunNAA(in_rB, in_unCount, in_rA, io_rD);
  }
};

// ---------------------------------------------------------------------------------------------
// Three-operand assignments: D[k] := L op R, L from A and R from B (a run or the single element).
// Every operand of a step is read before D[k] is written: an operand that shares words with D[k]
// is first copied, word for word, into scratch, so separate runs keep their bits.

template <class Cls>
struct TOperand {
  const Cls& r;
  ulong* pu;  // the element, or scratch for its copy

  SElement sRead(ulong* in_pu, const ulong* in_puD, ulong in_unWordsD) const {
    if (!bOverlap(in_pu, r.unWordsPerElement, in_puD, in_unWordsD)) return sElement(r, in_pu);
    CopyWords(in_pu, r.unWordsPerElement, pu);
    return sElement(r, pu);
  }
};

// Walks D with A and B, each a run or its single element. in_unExtra scratch words lead the
// operands' copy words; in_prepare(words) runs on them before the walk.
template <bool bRunA, bool bRunB, class B, class A, class D, class Step, class Prepare = void (*)(ulong*)>
void Walk3(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD, Step in_step, ulong in_unExtra = 0,
           Prepare in_prepare = [](ulong*) {}) {
  ulong* pu = TMultiTraits<D>::puScratch(in_unExtra + in_rA.unWordsPerElement + in_rB.unWordsPerElement);
  in_prepare(pu);
  const TOperand<A> a{in_rA, pu + in_unExtra};
  const TOperand<B> b{in_rB, pu + in_unExtra + in_rA.unWordsPerElement};
  const ulong w = io_rD.unWordsPerElement;
  const auto Body = [&](ulong* pa, ulong* pb, ulong* pd) {
    const SElement l = a.sRead(pa, pd, w), r = b.sRead(pb, pd, w);
    in_step(l, r, sElement(io_rD, pd));
  };
  ulong* pa0 = puCurrent(in_rA);
  ulong* pb0 = puCurrent(in_rB);
  if constexpr (bRunA && bRunB)
    WalkRuns(in_unCount, [&](ulong* pa, ulong* pb, ulong* pd) { Body(pa, pb, pd); }, in_rA.sRun(), in_rB.sRun(), io_rD.sRun());
  else if constexpr (bRunA)
    WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) { Body(pa, pb0, pd); }, in_rA.sRun(), io_rD.sRun());
  else
    WalkRuns(in_unCount, [&](ulong* pb, ulong* pd) { Body(pa0, pb, pd); }, in_rB.sRun(), io_rD.sRun());
}

// d := the complex one of l and r, or l when both are.
inline const SElement& rComplexOperand(const SElement& l, const SElement& r) { return l.bComplex ? l : r; }

inline void AssignSum(const SElement& l, const SElement& r, const SElement& d) {
  SQuark re = d.re, im = d.im;
  if (!d.bComplex) {
    re.roAssignSum(l.re, r.re);
    return;
  }
  AssignElement(d, rComplexOperand(l, r));
  if (l.bComplex && r.bComplex) {
    im.roAddUpdate(r.im);
    re.roAddUpdate(r.re);
  } else {
    re.roAddUpdate(l.bComplex ? r.re : l.re);
  }
}

inline void AssignDifference(const SElement& l, const SElement& r, const SElement& d) {
  SQuark re = d.re, im = d.im;
  if (!d.bComplex) {
    re.roAssignDifference(l.re, r.re);
    return;
  }
  if (l.bComplex) {
    AssignElement(d, l);
    if (r.bComplex) im.roSubtrUpdate(r.im);
    re.roSubtrUpdate(r.re);
    return;
  }
  // A real L less a complex R: -(R - L).
  AssignElement(d, r);
  re.roSubtrUpdate(l.re);
  NegateElement(d);
}

inline void AssignProduct(const SElement& l, const SElement& r, const SElement& d) {
  SQuark re = d.re, im = d.im;
  if (!d.bComplex) {
    re.roAssignProduct(l.re, r.re);
    return;
  }
  AssignElement(d, rComplexOperand(l, r));
  if (l.bComplex && r.bComplex) {
    re.roComplexMultUpdate(r.re);
  } else {
    const SQuark& f = l.bComplex ? r.re : l.re;
    im.roMultUpdate(f);
    re.roMultUpdate(f);
  }
}

inline void AssignQuotient(const SElement& l, const SElement& r, const SElement& d) {
  SQuark re = d.re, im = d.im;
  if (!d.bComplex) {
    // A zero operand stores zero without arithmetic, after its flag.
    if (l.re.bIsZero() || r.re.bIsZero()) {
      if (r.re.bIsZero()) RaiseFpException(l.re.bIsZero() ? 3 : 2);
      re.SetZero();
      return;
    }
    re.roAssign(l.re).roDivUpdate(r.re);
    return;
  }
  if (!r.bComplex) {
    AssignElement(d, l);
    im.roDivUpdate(r.re);
    re.roDivUpdate(r.re);
  } else if (!l.bComplex) {
    AssignElement(d, r);
    re.roComplexDivRevUpdate(l.re);
  } else {
    AssignElement(d, l);
    re.roComplexDivUpdate(r.re);
  }
}

inline void AssignParts(const SElement& l, const SElement& r, const SElement& d) {
  SQuark re = d.re, im = d.im;
  re.roAssign(l.re);
  im.roAssign(r.re);
}

}  // namespace velmora::multi
