#pragma once
// Single- and double-precision operands meeting multi-precision runs (the 4·X and 8·X blocks),
// written once over the machine operand's part type. A float enters the core as an exact {1, 1}
// value on the stack, a double as an exact {1, 2} value, each made from its bit pattern by the
// core's conversion: a NaN, an infinity, a denormal and either zero become zero (first mantissa
// word only), and nothing is raised. The parts of a complex element enter each by itself. All
// further arithmetic is the core's, rounded into the layout of the element written; no kernel
// reads or clears the status.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "elements/isotop_walk.h"
#include "elements/kernels/machine_values.h"
#include "elements/kernels/multi_loops.h"
#include "mpcore/quark_complex.h"
#include "mpcore/quark_convert.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_short_kernels.h"

namespace velmora::machine_multi {

using multi::SElement;

// The core's own-storage values of one machine part and of a pair, and their layout {1, kM}.
template <class Part>
struct TEntry;

template <>
struct TEntry<float> {
  using Real = SQuarkM1;
  using Pair = SQuarkM1Complex;
  static constexpr ulong kMantissaWords = 1;
  static const UQuarkHead& rHead() { return theQuarkHeadM1; }
  // As roSetFloat and roSetFloatPair, inline.
  VELMORA_FORCE_INLINE static void Set(Real& out_r, const float* in_p) {
    quark::SetFloatWords(out_r.puWords, in_p);
  }
  static void Set(Pair& out_r, const float* in_p) {
    quark::SetFloatWords(out_r.aunPairWords, in_p);
    quark::SetFloatWords(out_r.aunPairWords + 2, in_p + 1);
  }
};

template <>
struct TEntry<double> {
  using Real = SQuarkM2;
  using Pair = SQuarkM2Complex;
  static constexpr ulong kMantissaWords = 2;
  static const UQuarkHead& rHead() { return theQuarkHeadM2; }
  // As roSetDouble and roSetDoublePair, inline.
  VELMORA_FORCE_INLINE static void Set(Real& out_r, const double* in_p) {
    quark::SetDoubleWords(out_r.puWords, in_p);
  }
  static void Set(Pair& out_r, const double* in_p) {
    quark::SetDoubleWords(out_r.aunPairWords, in_p);
    quark::SetDoubleWords(out_r.aunPairWords + 3, in_p + 1);
  }
};

template <class Cls>
using TPart = typename TMachineTraits<Cls>::Part;
template <class Cls>
inline constexpr bool kComplexMachine = TMachineTraits<Cls>::kComplex;

// A machine operand B (single or double, real or complex) with a multi-precision run A.
template <class B, class A, class Part>
concept CPair = !kIsMultiPrecision<B> && kIsMultiPrecision<A> && std::is_same_v<TPart<B>, Part>;

// One machine element entered into the core: real, or a complex pair.
template <class Part, bool bComplex>
class TEntered;

template <class Part>
class TEntered<Part, false> {
 public:
  void Set(const Part* in_p) { TEntry<Part>::Set(q, in_p); }
  SElement sElement() const { return {q, SQuark(), false}; }

 private:
  typename TEntry<Part>::Real q;
};

template <class Part>
class TEntered<Part, true> {
 public:
  void Set(const Part* in_p) { TEntry<Part>::Set(q, in_p); }
  SElement sElement() const {
    ulong* pu = const_cast<ulong*>(q.aunPairWords);
    const UQuarkHead& h = TEntry<Part>::rHead();
    return {SQuark(h, pu), SQuark(h, pu + h.unGetWords()), true};
  }

 private:
  typename TEntry<Part>::Pair q;
};

template <class Cls>
using TEnteredOf = TEntered<TPart<Cls>, kComplexMachine<Cls>>;

// A machine value widened into the destination's layout {E, M} (M at least the entry's) on the
// stack, so that its sums and differences take the core's kernels of one layout: the same words
// as the entered value gives, since a sum is formed from the operands' values and the
// destination's guard word. The mantissa tails are zeroed once; a step writes the exponent and
// the entry's mantissa words.
inline constexpr ulong kWidenedPartWords = 64;

template <class Part, bool bComplex, bool bOneExponentWord>
class TWidened {
 public:
  explicit TWidened(const UQuarkHead& in_rHead) : head(in_rHead) {
    std::fill_n(aunWords, kParts * head.unGetWords(), ulong(0));
  }
  void Set(const Part* in_p) {
    if constexpr (bOneExponentWord && std::is_same_v<Part, float>) {
      // A float's words written in place: those that entering and copying give (a zero keeps the
      // exponent word, in both), without reading back words just stored.
      SetFloat(aunWords, in_p);
      if constexpr (bComplex) SetFloat(aunWords + head.unGetWords(), in_p + 1);
    } else {
      entered.Set(in_p);
      const SElement e = entered.sElement(), w = sElement();
      Widen(e.re, w.re);
      if constexpr (bComplex) Widen(e.im, w.im);
    }
  }
  SElement sElement() const {
    ulong* pu = const_cast<ulong*>(aunWords);
    return {SQuark(head, pu), bComplex ? SQuark(head, pu + head.unGetWords()) : SQuark(), bComplex};
  }

 private:
  static constexpr ulong kParts = bComplex ? 2 : 1;
  // The mantissa word with the zero word after it in one store where the layout has it: the
  // kernels load mantissa words in pairs, and a pair load that meets one narrower store just
  // made waits for it to leave the store buffer.
  VELMORA_FORCE_INLINE void SetFloat(ulong* out_pu, const float* in_p) const {
    const quark::SFloatWords w = quark::sFloatWords(std::bit_cast<std::uint32_t>(*in_p));
    if (w.unMantissa != 0) out_pu[0] = w.unExponent;
    if (head.unMantissaWords >= 2) {
      const ulong aunPair[2] = {w.unMantissa, 0};
      std::memcpy(out_pu + 1, aunPair, sizeof aunPair);
    } else {
      out_pu[1] = w.unMantissa;
    }
  }
  static void Widen(const SQuark& in_r, SQuark out_r) {
    if constexpr (bOneExponentWord) {
      std::copy_n(in_r.puWords, 1 + TEntry<Part>::kMantissaWords, out_r.puWords);
    } else {
      out_r.roAssign(in_r);
    }
  }

  UQuarkHead head;
  TEntered<Part, bComplex> entered;
  ulong aunWords[kParts * kWidenedPartWords];
};

// Whether an assignment of the X·X block is its sum or its difference (known from the function
// itself, without comparing addresses).
template <auto Assign>
inline constexpr bool kIsSum = false;
template <>
inline constexpr bool kIsSum<&multi::AssignSum> = true;
template <auto Assign>
inline constexpr bool kIsDifference = false;
template <>
inline constexpr bool kIsDifference<&multi::AssignDifference> = true;

// Calls in_f(value) with B's elements' holder for sums and differences into A's run: widened into
// A's layout when that holds the entry exactly and a part fits the stack, else the entered value
// (the core's mixed layouts).
template <class B, class A, class F>
void WithSummand(const A& in_rA, F&& in_f) {
  using Part = TPart<B>;
  constexpr bool c = kComplexMachine<B>;
  if (in_rA.head.unGetWords() > kWidenedPartWords || in_rA.head.unMantissaWords < TEntry<Part>::kMantissaWords)
    return in_f(TEntered<Part, c>());
  if (in_rA.head.unExponentWords == 1) return in_f(TWidened<Part, c, true>(in_rA.head));
  in_f(TWidened<Part, c, false>(in_rA.head));
}

template <class Cls>
const TPart<Cls>* pCurrent(const Cls& in_r) {
  return static_cast<const TPart<Cls>*>(in_r.pvCurrent);
}

// step(x, a[k]) for k = 0 .. n - 1, x the single element of B entered into io_x once before the
// walk and passed through in_hold (the conjugating groups negate its imaginary part there).
template <class B, class A, class X, class Step, class Hold>
void WalkElement(B& in_rB, ulong in_unCount, A& io_rA, X& io_x, Step in_step, Hold in_hold) {
  io_x.Set(pCurrent(in_rB));
  const SElement b = io_x.sElement();
  in_hold(b);
  WalkRuns(in_unCount, [&](ulong* pa) { in_step(b, multi::sElement(io_rA, pa)); }, io_rA.sRun());
}

// step(x[k], a[k]) for k = 0 .. n - 1, x[k] = b[k] entered into io_x just before its step. A body
// that answers bool ends the walk at its first false.
template <class B, class A, class X, class Step>
bool WalkRun(B& in_rB, ulong in_unCount, A& io_rA, X& io_x, Step in_step) {
  const SElement b = io_x.sElement();
  return WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
    io_x.Set(pb);
    return in_step(b, multi::sElement(io_rA, pa));
  }, in_rB.sRun(), io_rA.sRun());
}

// conj(x) of an entered value, in place: the imaginary part's sign flips unless it is zero.
inline void Conjugate(const SElement& io_x) {
  SQuark im = io_x.im;
  if (io_x.bComplex) im.roNegateUpdate();
}

// ---------------------------------------------------------------------------------------------
// Equality, exact: the entered element against the run's by the core's equality, real parts
// first. A complex machine element against a real run first needs its imaginary part to equal
// 0.0 by the ordered comparison, so that a NaN there raises invalid and a denormal the denormal
// flag; only its real part is entered then.

template <class B, class A>
inline constexpr bool kImaginaryTest = kComplexMachine<B> && !multi::kComplex<A>;

template <class B, class A>
using TCompared = TEntered<TPart<B>, kComplexMachine<B> && multi::kComplex<A>>;

template <class Part>
bool bImaginaryIsZero(const Part* in_p) {
  return machine::bOrderedEqual(in_p[1], Part(0));
}

template <class B, class A, bool bConj>
struct TEqualAN : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    const auto* p = pCurrent(in_rB);
    if constexpr (kImaginaryTest<B, A>)
      if (!bImaginaryIsZero(p)) return false;
    TCompared<B, A> x;
    x.Set(p);
    const SElement b = x.sElement();
    if constexpr (bConj) Conjugate(b);
    return WalkRuns(in_unCount, [&](ulong* pa) { return multi::bEqual(multi::sElement(in_rA, pa), b); },
                    in_rA.sRun());
  }
};

template <class B, class A, bool bConj>
struct TEqualAA : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    TCompared<B, A> x;
    const SElement b = x.sElement();
    return WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
      if constexpr (kImaginaryTest<B, A>)
        if (!bImaginaryIsZero(pb)) return false;
      x.Set(pb);
      if constexpr (bConj) Conjugate(b);
      return multi::bEqual(multi::sElement(in_rA, pa), b);
    }, in_rB.sRun(), in_rA.sRun());
  }
};

// ---------------------------------------------------------------------------------------------
// Updates a[k] op= x: the entered value's parts into a[k]'s by the core's operations, imaginary
// part first; a real x into a complex a[k] touches its real part only, except that an assignment
// zeroes the imaginary part's first mantissa word and a product or quotient scales both parts.

inline constexpr auto kAsEntered = [](const SElement&) {};
inline constexpr auto kAssign = [](const SElement& x, const SElement& a) { multi::AssignElement(a, x); };
inline constexpr auto kConjAssign = [](const SElement& x, const SElement& a) {
  multi::AssignElement(a, x);
  Conjugate(a);
};
inline constexpr auto kAdd = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roAddUpdate, &SQuark::roAddUpdate>(a, x);
};
inline constexpr auto kSubtr = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roSubtrUpdate, &SQuark::roSubtrUpdate>(a, x);
};
// a + conj(x) and a - conj(x): the imaginary part by the opposite rule, which gives the words of
// negating x's imaginary part first.
inline constexpr auto kConjAdd = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roAddUpdate, &SQuark::roSubtrUpdate>(a, x);
};
inline constexpr auto kConjSubtr = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roSubtrUpdate, &SQuark::roAddUpdate>(a, x);
};
// x - a as -(a - x): a zero x negates a, a zero a becomes x exactly.
inline constexpr auto kSubtrRev = [](const SElement& x, const SElement& a) {
  kSubtr(x, a);
  multi::NegateElement(a);
};
// Element by element, no reciprocal: a complex x takes the core's complex kernel (with its
// pending-flag protocol), a real x scales each part.
inline constexpr auto kMult = [](const SElement& x, const SElement& a) {
  multi::ScaleElement<&SQuark::roMultUpdate, &SQuark::roComplexMultUpdate>(a, x);
};
inline constexpr auto kDiv = [](const SElement& x, const SElement& a) {
  multi::ScaleElement<&SQuark::roDivUpdate, &SQuark::roComplexDivUpdate>(a, x);
};

// Assignments, products and quotients take the entered value; sums and differences the widened
// one where it fits.
template <auto Step, bool bSum, auto Hold = kAsEntered>
struct TUpdateAN : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(Step)>, std::remove_cv_t<decltype(kMult)>> &&
                  !kComplexMachine<B> &&
                  !multi::kComplex<A>) {
      // A real run of a long kernel's layout times one real machine value: the core's product by
      // that short factor, chosen once (roMultUpdate's words: a zero factor gives zero).
      if (const quark::FMultiply f =
              quark::pfMultiplyByShort(io_rA.head, TEntry<TPart<B>>::kMantissaWords)) {
        TEnteredOf<B> x;
        x.Set(pCurrent(in_rB));
        const SQuark b = x.sElement().re;
        const bool bZero = b.bIsZero();
        WalkRuns(in_unCount, [&](ulong* pa) {
          SQuark a(io_rA.head, pa);
          if (bZero || a.bIsZero()) return a.SetZero();
          f(a, a, b);
        }, io_rA.sRun());
        return;
      }
    }
    const auto Walk = [&](auto&& x) { WalkElement(in_rB, in_unCount, io_rA, x, Step, Hold); };
    if constexpr (bSum) WithSummand<B>(io_rA, Walk);
    else Walk(TEnteredOf<B>());
  }
};

template <auto Step, bool bSum>
struct TUpdateAA : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    const auto Walk = [&](auto&& x) { WalkRun(in_rB, in_unCount, io_rA, x, Step); };
    if constexpr (bSum) WithSummand<B>(io_rA, Walk);
    else Walk(TEnteredOf<B>());
  }
};

// a[k] := x / a[k]. A real x: the core's reversed quotients, at the common layout of a[k] and the
// entry. A complex x: the element is saved as the divisor T at that layout in the layer's scratch
// (taken once per call; the core's complex division works in its own), then a[k] := x, a[k] /= T.
struct TDivRevAN : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    TEnteredOf<B> x;
    x.Set(pCurrent(in_rB));
    const SElement s = x.sElement();
    if constexpr (!kComplexMachine<B>) {
      WalkRuns(in_unCount, [&](ulong* pa) {
        SQuark d(io_rA.head, pa);
        if constexpr (multi::kComplex<A>)
          d.roComplexDivRevUpdate(s.re);
        else
          d.roDivRevUpdate(s.re);
      }, io_rA.sRun());
    } else {
      const UQuarkHead h(io_rA.head, TEntry<TPart<B>>::rHead());
      ulong* pu = TMultiTraits<A>::puScratch(2 * h.unGetWords());
      const SElement t{SQuark(h, pu), SQuark(h, pu + h.unGetWords()), true};
      WalkRuns(in_unCount, [&](ulong* pa) {
        const SElement d = multi::sElement(io_rA, pa);
        multi::AssignElement(t, d);
        multi::AssignElement(d, s);
        SQuark re = d.re;
        re.roComplexDivUpdate(t.re);
      }, io_rA.sRun());
    }
  }
};

// ---------------------------------------------------------------------------------------------
// The symmetric three-run groups, B the machine run (entered per step), A and D multi-precision.

// Whether a real term of an A of layout in_rA into a D of layout in_rD may take the machine value
// widened into D's layout {1, M} and the core's term of that one layout (the same words).
template <class Part>
bool bWidenedTerm(const UQuarkHead& in_rA, const UQuarkHead& in_rD) {
  return multi::bSameLayout(in_rA, in_rD) && in_rD.unExponentWords == 1 &&
         in_rD.unMantissaWords >= TEntry<Part>::kMantissaWords && in_rD.unGetWords() <= kWidenedPartWords;
}

// Whether a machine part takes the core's float terms.
template <class Part>
inline constexpr bool kFloatTerm = std::is_same_v<Part, float>;

// Calls in_f.template operator()<M>() and answers true where a real term of a float with an
// operand of layout in_rA into a D of layout in_rD takes the core's fused float term of {1, M}
// (M <= 4): the float's words in registers, the product passed to the sum unstored; the same
// words as the short-factor term. Callers ask for float parts only (kFloatTerm).
template <class F>
bool bWithFloatTerm(const UQuarkHead& in_rA, const UQuarkHead& in_rD, F&& in_f) {
  const SQuark probe(in_rD, nullptr);
  return multi::bSameLayout(in_rA, in_rD) && quark::bDispatchFixed(probe, probe, probe, in_f);
}

// The core's term for a short factor of this part type, chosen once (a float's single word by
// itself).
template <class Part>
quark::FMultAccumulateTerm pfShortTerm(const UQuarkHead& in_rHead, bool in_bSubtract) {
  return kFloatTerm<Part> ? quark::pfMultAccumulateFloatTerm(in_rHead, in_bSubtract)
                          : quark::pfMultAccumulateShortTerm(in_rHead, in_bSubtract);
}

VELMORA_FORCE_INLINE inline quark::SFloatWords sFloatWords(const float* in_p) {
  return quark::sFloatWords(std::bit_cast<std::uint32_t>(*in_p));
}

// D ±= Σ A[k]·t[k] (conj(A[k])·t[k] in the conjugating groups) in D's own words, one term at a
// time: each product rounded into D's layout, then the sum (no wider accumulator). A real term is
// the core's multiply-add entry; a complex product is formed in one scratch element of D's layout
// (taken once per call), then added part by part, imaginary first.
template <bool bSubtr, bool bConj = false>
struct TDotNAA : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    TEnteredOf<B> x;
    const SElement t = x.sElement();
    const SElement d = multi::sElement(io_rD, multi::puCurrent(io_rD));
    // Requested also for a real term (kept on the stack), so that a refused request leaves
    // before any element.
    [[maybe_unused]] ulong* puScratch = TMultiTraits<D>::puScratch(io_rD.unWordsPerElement);
    if constexpr (!multi::kComplex<D>) {
      SQuark s = d.re;
      const UQuarkHead& h = io_rD.head;
      if constexpr (kFloatTerm<TPart<B>>) {
        if (bWithFloatTerm(in_rA.head, h, [&]<unsigned M>() {
              const SRun<float> rb = in_rB.sRun();
              const SRun<ulong> ra = in_rA.sRun();
              if (multi::bOutsideRun(s.puWords, 1 + M, ra, in_unCount, in_rA.unWordsPerElement)) {
                // The sum in registers for the whole walk, its walks chosen once.
                WithRunWalks([&](auto b, auto a) { quark::FloatFixedDot<M, bSubtr>(s.puWords, in_unCount, b, a); },
                             rb, ra);
                return;
              }
              WalkRuns(in_unCount, [&](const float* pb, ulong* pa) {
                quark::MultAccumulateFloatTerm<M, bSubtr>(s, SQuark(h, pa), sFloatWords(pb));
              }, rb, ra);
            }))
          return;
      }
      if (bWidenedTerm<TPart<B>>(in_rA.head, h)) {
        if constexpr (kFloatTerm<TPart<B>>) {
          // A long layout of the core's own float term: its dot product, one call.
          if (const quark::FMultAccumulateFloatDot fDot = quark::pfMultAccumulateFloatDot(h, bSubtr)) {
            fDot(s, in_unCount, multi::sCoreRun<const float>(in_rB.sRun()), multi::sCoreRun(in_rA.sRun()));
            return;
          }
        }
        // {1, M} throughout: the product on the stack, the core's term of that layout for a
        // short factor, chosen once; the same words as the mixed-layout term.
        ulong aunProduct[kWidenedPartWords];
        SQuark p(h, aunProduct);
        const quark::FMultAccumulateTerm fTerm = pfShortTerm<TPart<B>>(h, bSubtr);
        WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
          x.Set(pb);
          fTerm(s, SQuark(h, pa), t.re, p);
        }, in_rB.sRun(), in_rA.sRun());
        return;
      }
      WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
        x.Set(pb);
        multi::RealTerm<bSubtr>(s, SQuark(in_rA.head, pa), t.re);
      }, in_rB.sRun(), in_rA.sRun());
    } else {
      const SElement p = multi::sElement(io_rD, puScratch);
      const auto Term = [&](ulong* pa) {
        multi::FormComplexProduct<bConj>(p, multi::sElement(in_rA, pa), t);
        multi::Accumulate<bSubtr>(d, p);
      };
      if constexpr (kComplexMachine<B> && multi::kComplex<A>) {
        // A and D of one layout {1, M}: the core's run of complex terms, where it serves; a term
        // it does not take goes through the steps above. For M <= 4 the pair is widened into that
        // layout, for the run's fixed kernels (its products are exact before they round, as the
        // short factor's are); a longer layout takes the entered pair, a short factor.
        const UQuarkHead& h = io_rD.head;
        if (bWidenedTerm<TPart<B>>(in_rA.head, h)) {
          if (h.unMantissaWords <= 4) {
            quark::SComplexTermRun run(h, bConj, bSubtr);
            TWidened<TPart<B>, true, true> y(h);
            const ulong* pw = y.sElement().re.puWords;
            WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
              y.Set(pb);
              if (run.bTerm(d.re.puWords, pa, pw)) return;
              x.Set(pb);
              Term(pa);
            }, in_rB.sRun(), in_rA.sRun());
            return;
          }
          quark::SComplexTermRun run(h, bConj, bSubtr, &TEntry<TPart<B>>::rHead());
          if (run.bServes()) {
            WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
              x.Set(pb);
              if (!run.bTerm(d.re.puWords, pa, t.re.puWords)) Term(pa);
            }, in_rB.sRun(), in_rA.sRun());
            return;
          }
        }
      }
      WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa) {
        x.Set(pb);
        Term(pa);
      }, in_rB.sRun(), in_rA.sRun());
    }
  }
};

}  // namespace velmora::machine_multi

// The groups that the 4·X and 8·X blocks build alike, as K(group, kernel) for a block's macro K.
// clang-format off
#define VELMORA_MACHINE_MULTI_COMMON(K)                                                           \
  K(bIsEqualAN,        TEqualAN<B, A, false>)                                                     \
  K(bIsEqualAA,        TEqualAA<B, A, false>)                                                     \
  K(bConjIsEqualAN,    TEqualAN<B, A, true>)                                                      \
  K(bConjIsEqualAA,    TEqualAA<B, A, true>)                                                      \
  K(UpdateAN,          TUpdateAN<machine_multi::kAssign, false>)                                  \
  K(UpdateAA,          TUpdateAA<machine_multi::kAssign, false>)                                  \
  K(ConjUpdateAN,      TUpdateAN<machine_multi::kAssign, false, machine_multi::Conjugate>)        \
  K(ConjUpdateAA,      TUpdateAA<machine_multi::kConjAssign, false>)                              \
  K(AddUpdateAN,       TUpdateAN<machine_multi::kAdd, true>)                                      \
  K(AddUpdateAA,       TUpdateAA<machine_multi::kAdd, true>)                                      \
  K(ConjAddUpdateAA,   TUpdateAA<machine_multi::kConjAdd, true>)                                  \
  K(SubtrUpdateAN,     TUpdateAN<machine_multi::kSubtr, true>)                                    \
  K(SubtrRevUpdateAN,  TUpdateAN<machine_multi::kSubtrRev, true>)                                 \
  K(SubtrUpdateAA,     TUpdateAA<machine_multi::kSubtr, true>)                                    \
  K(ConjSubtrUpdateAA, TUpdateAA<machine_multi::kConjSubtr, true>)
// clang-format on
