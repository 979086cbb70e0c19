#pragma once
// Multi-precision sources updating single- and double-precision runs (the two-operand groups of
// the X·4 and X·8 blocks), written once over the machine run's part type. Each machine element
// enters a holder on the stack exactly, as the 4·X and 8·X blocks enter their operands ({1, 1}
// for a float, {1, 2} for a double: TEntry of machine_multi_loops.h), the core combines it with
// the source with the holder as the object, so the source enters at its own layout and only the
// result is rounded into the holder's, and the holder goes back by the part's store rule. The
// source is never written; no kernel reads or clears the status.
#include "elements/kernels/machine_multi_loops.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_mixed_sum.h"

namespace velmora::multi_machine {

using machine_multi::kComplexMachine;
using machine_multi::TEntered;
using machine_multi::TPart;
using multi::SElement;

// A multi-precision source B with a machine run A of parts Part.
template <class B, class A, class Part>
concept CStorePair = kIsMultiPrecision<B> && !kIsMultiPrecision<A> && std::is_same_v<TPart<A>, Part>;

// What the loops do to a machine part besides entering it: the store rule of a holder value,
// and the one operation on a part itself, the negation of the imaginary part that a real source
// leaves in a complex element.
template <class Part>
struct TStoredPart;

template <>
struct TStoredPart<float> {
  // 24 bits by the first dropped bit (bit 6), ties away; out of the normal range +0.0 and the
  // flag; never an infinity, a NaN, a denormal or -0.0.
  static float Stored(const SQuark& in_q) { return in_q.fGetFloat(); }
  // The sign bit flips whatever the part holds. The part is read as a double on the way, as a
  // load of the float would read it: a denormal raises the denormal flag, a signalling NaN invalid.
  static float Negated(float in_f) {
    machine::pFormed(static_cast<double>(in_f));
    return machine::pNegated(in_f);
  }
};

template <>
struct TStoredPart<double> {
  // 53 bits by the first dropped bit (bit 9 of the second mantissa word), ties away; out of the
  // normal range +0.0 and the flag.
  static double Stored(const SQuark& in_q) { return in_q.dGetDouble(); }
  // The part passed through an operation before its sign flips, as a load of the double would
  // pass it: a denormal raises the denormal flag, a signalling NaN invalid and is stored quiet.
  static double Negated(double in_d) {
    double dOne = 1.0;
    asm("" : "+x"(dOne));  // an operation, not a copy the compiler may drop
    return machine::pNegated(machine::pFormed(in_d * dOne));
  }
};

// The holder into the machine element at p: the real part, then the imaginary part.
template <class Part>
void Store(const SElement& in_h, Part* out_p) {
  out_p[0] = TStoredPart<Part>::Stored(in_h.re);
  if (in_h.bComplex) out_p[1] = TStoredPart<Part>::Stored(in_h.im);
}

// ---------------------------------------------------------------------------------------------
// Updates a[k] := a[k] op s, s the single element (read at every step) or s[k]. A complex source
// works on both parts of a[k] in a pair holder. A real source into a complex element works on its
// real part alone, the imaginary part as eImaginary says, except products and quotients, which
// scale both parts in a pair holder.

enum class EImaginary { Pair, Kept, Zeroed, Negated };

// The sum steps of machine_multi_loops.h as part operations: whether the real and the imaginary
// part subtract the source's, and whether the element is negated afterwards.
template <auto Step>
struct TSumStep {
  static constexpr bool kSum = false;
};
template <bool bSubtrRe, bool bSubtrIm, bool bNegate>
struct TSumParts {
  static constexpr bool kSum = true;
  // a ± x with the part sums of the mixed-layout kernel {1, kM} ± {1, Mb} (quark_mixed_sum.h):
  // the words of the step's roAddUpdate and roSubtrUpdate, imaginary part first.
  template <ulong kM, ulong kMy>
  VELMORA_FORCE_INLINE static void Mixed(const SElement& x, const SElement& a) {
    SQuark re = a.re, im = a.im;
    if (a.bComplex && x.bComplex) quark::SumMixed<kM, kMy, bSubtrIm>(im, x.im);
    quark::SumMixed<kM, kMy, bSubtrRe>(re, x.re);
    if constexpr (bNegate) multi::NegateElement(a);
  }
};
template <>
struct TSumStep<machine_multi::kAdd> : TSumParts<false, false, false> {};
template <>
struct TSumStep<machine_multi::kSubtr> : TSumParts<true, true, false> {};
template <>
struct TSumStep<machine_multi::kConjAdd> : TSumParts<false, true, false> {};
template <>
struct TSumStep<machine_multi::kConjSubtr> : TSumParts<true, false, false> {};
template <>
struct TSumStep<machine_multi::kSubtrRev> : TSumParts<true, true, true> {};

template <auto Step, bool bRunB, bool bLoad = true, EImaginary eImaginary = EImaginary::Pair>
struct TStoreUpdate : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    using Part = TPart<A>;
    constexpr bool bPair = kComplexMachine<A> && (multi::kComplex<B> || eImaginary == EImaginary::Pair);
    TEntered<Part, bPair> h;  // zero before the walk; an assignment never loads it
    const SElement w = h.sElement();
    const auto Walk = [&](auto in_step) {
      // Flattened, so that the step's small pieces (the limb loops of a mixed sum) are inlined.
      const auto Body = [&](const SElement& s, Part* pa) VELMORA_FLATTEN {
        if constexpr (bLoad) h.Set(pa);
        in_step(s, w);
        Store(w, pa);
        if constexpr (kComplexMachine<A> && !bPair) {
          if constexpr (eImaginary == EImaginary::Zeroed) pa[1] = Part(0);
          if constexpr (eImaginary == EImaginary::Negated)
            pa[1] = TStoredPart<Part>::Negated(pa[1]);
        }
      };
      if constexpr (bRunB) {
        WalkRuns(in_unCount, [&](ulong* pb, Part* pa) { Body(multi::sElement(in_rB, pb), pa); }, in_rB.sRun(),
                 io_rA.sRun());
      } else {
        const SElement s = multi::sElement(in_rB, multi::puCurrent(in_rB));
        WalkRuns(in_unCount, [&](Part* pa) { Body(s, pa); }, io_rA.sRun());
      }
    };
    // A sum of a source of another layout {1, Mb} into the holder takes the mixed-layout kernel,
    // chosen once.
    if constexpr (TSumStep<Step>::kSum) {
      if (quark::bDispatchMixedSum(
              machine_multi::TEntry<Part>::rHead(), in_rB.head, [&]<ulong kM, ulong kMy>() {
                Walk([](const SElement& x, const SElement& a)
                         VELMORA_FORCE_INLINE { TSumStep<Step>::template Mixed<kM, kMy>(x, a); });
              }))
        return;
    }
    Walk(Step);
  }
};

// a[k] := s / a[k]. A real source: the core's reversed quotients on the holder, at the common
// layout of the two. A complex source: the old element saved as the divisor t at that layout in
// the layer's scratch (taken once per call: the core's complex division works in its own), then
// the holder := s rounded into it, holder /= t.
struct TStoreDivRevAN : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    using Part = TPart<A>;
    const SElement s = multi::sElement(in_rB, multi::puCurrent(in_rB));
    TEntered<Part, kComplexMachine<A>> h;
    const SElement w = h.sElement();
    SQuark re = w.re;
    if constexpr (!multi::kComplex<B>) {
      WalkRuns(in_unCount, [&](Part* pa) {
        h.Set(pa);
        if constexpr (kComplexMachine<A>)
          re.roComplexDivRevUpdate(s.re);
        else
          re.roDivRevUpdate(s.re);
        Store(w, pa);
      }, io_rA.sRun());
    } else {
      const UQuarkHead ht(in_rB.head, machine_multi::TEntry<Part>::rHead());
      ulong* pu = TMultiTraits<B>::puScratch(2 * ht.unGetWords());
      const SElement t{SQuark(ht, pu), SQuark(ht, pu + ht.unGetWords()), true};
      WalkRuns(in_unCount, [&](Part* pa) {
        h.Set(pa);
        multi::AssignElement(t, w);
        multi::AssignElement(w, s);
        re.roComplexDivUpdate(t.re);
        Store(w, pa);
      }, io_rA.sRun());
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Equality, exact: each machine element entered and compared with the source by the core's
// equality, real parts first, stopping at the first difference. A complex source against a real
// run is unequal before the walk when its imaginary part is not zero (also for n = 0); a real
// source against a complex run needs each imaginary part to equal 0.0 by the ordered comparison
// (a NaN unequal, raising invalid). The conjugated test negates the holder's imaginary part.

template <bool bConj>
struct TStoreEqualAN : SIsotopBuilt {
  template <class B, class A>
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    using Part = TPart<A>;
    const SElement s = multi::sElement(in_rB, multi::puCurrent(in_rB));
    if constexpr (multi::kComplex<B> && !kComplexMachine<A>)
      if (!s.im.bIsZero()) return false;
    constexpr bool bPair = multi::kComplex<B> && kComplexMachine<A>;
    constexpr bool bImaginaryTest = !multi::kComplex<B> && kComplexMachine<A>;
    TEntered<Part, bPair> h;
    const SElement w = h.sElement();
    return WalkRuns(in_unCount, [&](const Part* pa) {
      h.Set(pa);
      if constexpr (bImaginaryTest)
        return w.re.bIsEqual(s.re) && machine_multi::bImaginaryIsZero(pa);
      if constexpr (bConj) machine_multi::Conjugate(w);
      return multi::bEqual(w, bPair ? s : SElement{s.re, SQuark(), false});
    }, in_rA.sRun());
  }
};

}  // namespace velmora::multi_machine

// The two-operand groups that the X·4 and X·8 blocks build alike, as K(group, kernel).
// clang-format off
#define VELMORA_MULTI_MACHINE_UPDATES(K)                                                                         \
  K(bIsEqualAN,        TStoreEqualAN<false>)                                                                     \
  K(bConjIsEqualAN,    TStoreEqualAN<true>)                                                                      \
  K(UpdateAN,          TStoreUpdate<machine_multi::kAssign, false, false, multi_machine::EImaginary::Zeroed>)    \
  K(UpdateAA,          TStoreUpdate<machine_multi::kAssign, true, false, multi_machine::EImaginary::Zeroed>)     \
  K(ConjUpdateAN,      TStoreUpdate<machine_multi::kConjAssign, false, false>)                                   \
  K(ConjUpdateAA,      TStoreUpdate<machine_multi::kConjAssign, true, false>)                                    \
  K(AddUpdateAN,       TStoreUpdate<machine_multi::kAdd, false, true, multi_machine::EImaginary::Kept>)          \
  K(AddUpdateAA,       TStoreUpdate<machine_multi::kAdd, true, true, multi_machine::EImaginary::Kept>)           \
  K(ConjAddUpdateAA,   TStoreUpdate<machine_multi::kConjAdd, true>)                                              \
  K(SubtrUpdateAN,     TStoreUpdate<machine_multi::kSubtr, false, true, multi_machine::EImaginary::Kept>)        \
  K(SubtrRevUpdateAN,  TStoreUpdate<machine_multi::kSubtrRev, false, true, multi_machine::EImaginary::Negated>)  \
  K(SubtrUpdateAA,     TStoreUpdate<machine_multi::kSubtr, true, true, multi_machine::EImaginary::Kept>)         \
  K(ConjSubtrUpdateAA, TStoreUpdate<machine_multi::kConjSubtr, true>)                                            \
  K(MultUpdateAN,      TStoreUpdate<machine_multi::kMult, false>)                                                \
  K(MultUpdateAA,      TStoreUpdate<machine_multi::kMult, true>)                                                 \
  K(DivUpdateAN,       TStoreUpdate<machine_multi::kDiv, false>)                                                 \
  K(DivRevUpdateAN,    TStoreDivRevAN)                                                                           \
  K(DivUpdateAA,       TStoreUpdate<machine_multi::kDiv, true>)
// clang-format on
