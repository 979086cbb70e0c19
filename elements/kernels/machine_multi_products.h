#pragma once
// Products and quotients of a machine operand B (single or double, real or complex) with a
// multi-precision operand A into a third multi-precision run D: the three-operand multiplicative
// groups of the 4·X and 8·X blocks, written once over the machine part type. B enters the core
// exactly (elements/kernels/machine_multi_loops.h), a single element once before the walk, a run
// element in its step; the step itself is the X·X block's assignment (A the left operand), so a
// real pair copies first the operand of D's mantissa length and tests zeros, and a complex pair
// starts from its complex operand. The in-place groups of both blocks are the updates of
// machine_multi_loops.h.
#include <cstdint>

#include "elements/kernels/machine_multi_loops.h"
#include "elements/kernels/multi_loops.h"

namespace velmora::machine_multi {

// The words of a call's temporaries, counted in 64 bits and taken once, before any element is
// touched: a request beyond the memory limit throws there.
inline ulong* puIsotopScratch(uint64 in_unWords) {
  if (in_unWords <= theIsotopScratch.unGetCapacity()) return theIsotopScratch.puGetData();
  return theIsotopScratch.puGrow(uint64{4} * in_unWords);
}

// d := w, then d ·= x with w the left factor: the quotient x / z of a complex divisor z taken as
// x times its reciprocal w, formed once per call.
inline void AssignByReciprocal(const SElement& x, const SElement& w, const SElement& d) {
  multi::AssignElement(d, w);
  multi::ScaleElement<&SQuark::roMultUpdate, &SQuark::roComplexMultUpdate>(d, x);
}

// D[k] := Assign(x, f, D[k]) for k = 0 .. n - 1: x is A[k] or A's single element, re-read at
// every step (a single element inside D's run is seen with its new value after its own step) and
// copied into scratch first when it shares words with D[k], so that every operand of a step is
// read before D[k] is written; f is B[k] entered in its step, or B's element entered once. With
// bReciprocal (a complex B's element only) f is B's reciprocal 1 / z in D's layout, formed before
// the walk also for n = 0, so that a zero z raises its flags once.
template <bool bRunA, bool bRunB, auto Assign, bool bReciprocal = false>
struct TAssign3 : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    static_assert(!(bRunB && bReciprocal));
    const ulong unD = io_rD.unWordsPerElement;
    const uint64 unHold = bReciprocal ? unD : 0;
    ulong* pu = puIsotopScratch(unHold + in_rA.unWordsPerElement);
    const multi::TOperand<A> a{in_rA, pu + unHold};
    TEnteredOf<B> x;
    SElement f = x.sElement();
    if constexpr (!bRunB) x.Set(pCurrent(in_rB));
    if constexpr (bReciprocal) {
      static_assert(kComplexMachine<B> && multi::kComplex<D>);
      const SElement w = multi::sElement(io_rD, pu);
      multi::AssignElement(w, f);
      SQuark re = w.re;
      re.roComplexDivRevUpdate(theQuarkOne);
      f = w;
    }
    const auto Body = [&](ulong* pa, ulong* pd) { Assign(a.sRead(pa, pd, unD), f, multi::sElement(io_rD, pd)); };
    ulong* pa0 = multi::puCurrent(in_rA);
    if constexpr (bRunA && bRunB) {
      WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa, ulong* pd) {
        x.Set(pb);
        Body(pa, pd);
      }, in_rB.sRun(), in_rA.sRun(), io_rD.sRun());
    } else if constexpr (bRunB) {
      WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pd) {
        x.Set(pb);
        Body(pa0, pd);
      }, in_rB.sRun(), io_rD.sRun());
    } else {
      static_assert(bRunA);
      WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) { Body(pa, pd); }, in_rA.sRun(), io_rD.sRun());
    }
  }
};

// D[k] := A[k] / B: a real divisor divides each element (no reciprocal, zero tests first), a
// complex one is taken as its reciprocal times A[k].
struct TDivAssignAAN : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    if constexpr (kComplexMachine<B>)
      TAssign3<true, false, &AssignByReciprocal, true>::Run(in_rB, in_unCount, in_rA, io_rD);
    else
      TAssign3<true, false, &multi::AssignQuotient>::Run(in_rB, in_unCount, in_rA, io_rD);
  }
};

}  // namespace velmora::machine_multi

// The multiplicative groups that the 4·X and 8·X blocks build alike, as K(group, kernel) for a
// block's macro K. The in-place reversed quotient of a complex B saves the element as the divisor
// at {max(E, 1), max(M, entry)}: D's own layout for a single.
// clang-format off
#define VELMORA_MACHINE_MULTI_PRODUCTS(K)                                                                \
  K(MultUpdateAN,   TUpdateAN<machine_multi::kMult, false>)                                              \
  K(MultUpdateAA,   TUpdateAA<machine_multi::kMult, false>)                                              \
  K(DivUpdateAN,    TUpdateAN<machine_multi::kDiv, false>)                                               \
  K(DivUpdateAA,    TUpdateAA<machine_multi::kDiv, false>)                                               \
  K(DivRevUpdateAN, TDivRevAN)                                                                           \
  K(MultAssignANA,  TAssign3<true, false, &multi::AssignProduct>)                                        \
  K(MultAssignAAA,  TAssign3<true, true, &multi::AssignProduct>)                                         \
  K(DivAssignAAN,   TDivAssignAAN)                                                                       \
  K(DivAssignANA,   TAssign3<false, true, &multi::AssignQuotient>)                                       \
  K(DivAssignAAA,   TAssign3<true, true, &multi::AssignQuotient>)
// clang-format on
