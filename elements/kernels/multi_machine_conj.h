#pragma once
// Conjugated products of a single- or double-precision complex operand A with a multi-precision
// operand B into a multi-precision complex destination D (the X·4 and X·8 blocks), written once
// over A's part type: D[k] ±= conj(A[k])·b (AAN) or D ±= Σ conj(A[k])·B[k] (NAA). The mirror of
// the 4·X and 8·X blocks' accumulated products (elements/kernels/machine_multi_sums.h), with the
// machine operand the conjugated one.
#include "elements/kernels/machine_multi_loops.h"
#include "elements/kernels/multi_loops.h"

namespace velmora::multi_machine {

// Per term: A[k]'s pair entered exactly (wild parts and zeros as zero), copied into the term T of
// D's layout (imaginary first; a double rounds only into one mantissa word), T := conj(T)·b by the
// core (a real b: negate, then scale imaginary and real; a complex b: its conjugating product),
// then D ±= T, imaginary first, each part rounded into D's layout. T is one scratch element taken
// once per call, also for n = 0. NAA: D holds the running sum itself, terms in order, so D is
// rounded after every term. A single b is read afresh at every step.
template <bool bSubtr, bool bDot>
struct TConjMultAccumulate : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    using Part = machine_multi::TPart<A>;
    const multi::SElement t = multi::sElement(io_rD, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
    machine_multi::TEntered<Part, true> x;
    const multi::SElement a = x.sElement();
    const auto Step = [&](const Part* pa, ulong* pb, ulong* pd) {
      x.Set(pa);
      multi::FormComplexProduct<true>(t, a, multi::sElement(in_rB, pb));
      multi::Accumulate<bSubtr>(multi::sElement(io_rD, pd), t);
    };
    if constexpr (bDot) {
      ulong* pd = multi::puCurrent(io_rD);
      WalkRuns(in_unCount, [&](const Part* pa, ulong* pb) { Step(pa, pb, pd); }, in_rA.sRun(), in_rB.sRun());
    } else {
      ulong* pb = multi::puCurrent(in_rB);
      WalkRuns(in_unCount, [&](const Part* pa, ulong* pd) { Step(pa, pb, pd); }, in_rA.sRun(), io_rD.sRun());
    }
  }
};

}  // namespace velmora::multi_machine

// The conjugated products of a multi-precision B with a complex machine A, as K(group, kernel) for
// a block's macro K. A real A forwards to the plain groups before a kernel
// (elements/isotop_dispatch.h).
// clang-format off
#define VELMORA_MULTI_MACHINE_CONJ(K)                                                          \
  K(ConjMultAddUpdateAAN,   TConjMultAccumulate<false, false>)                                 \
  K(ConjMultSubtrUpdateAAN, TConjMultAccumulate<true, false>)                                  \
  K(ConjMultAddUpdateNAA,   TConjMultAccumulate<false, true>)                                  \
  K(ConjMultSubtrUpdateNAA, TConjMultAccumulate<true, true>)
// clang-format on
