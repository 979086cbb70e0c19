#pragma once
// Three-operand groups of the X·4 and X·8 blocks where a complex value takes part: a real B with a
// complex machine A, a complex B with a real or complex machine A, into a complex destination D.
// Written once over A's part type. The operand copied first is rounded into D's layout (a float
// or double part exactly, for D's mantissa at least the entry's), the core's operation then rounds
// again: two roundings by design, as the real forms. The assignments are the real forms' walk
// (multi_machine_three.h) with the X·X block's complex steps; here live the quotient by a complex
// single B and the accumulated products.
#include "elements/kernels/machine_multi_products.h"
#include "elements/kernels/multi_machine_three.h"

namespace velmora::multi_machine {

// A multi-precision B with a machine A of parts Part, one of them complex.
template <class B, class A, class Part>
concept CComplexThreePair = kIsMultiPrecision<B> && !kIsMultiPrecision<A> && std::is_same_v<TPart<A>, Part> &&
                            (multi::kComplex<B> || machine_multi::kComplexMachine<A>);

// D[k] := a[k] / B. A real B divides each element; a complex B is inverted once into one scratch
// element of D's layout before the walk (also for n = 0, so that a zero raises its flags once),
// and D[k] := 1/B, then ·= a[k]. B is read only then, so D may hold it.
struct TDivAssignAAN : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    if constexpr (!multi::kComplex<B>) {
      TAssignThree<multi::AssignQuotient, true, false>::Run(in_rB, in_unCount, in_rA, io_rD);
    } else {
      const SElement w = multi::sElement(io_rD, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
      multi::AssignElement(w, multi::sElement(in_rB, multi::puCurrent(in_rB)));
      SQuark re = w.re;
      re.roComplexDivRevUpdate(theQuarkOne);
      machine_multi::TEnteredOf<A> x;
      const SElement a = x.sElement();
      WalkRuns(in_unCount, [&](const TPart<A>* pa, ulong* pd) {
        x.Set(pa);
        machine_multi::AssignByReciprocal(a, w, multi::sElement(io_rD, pd));
      }, in_rA.sRun(), io_rD.sRun());
    }
  }
};

// D[k] ±= a[k]·B: T := the complex factor in D's layout, T ·= the other (one scratch element, taken
// once per call, also for n = 0), then D[k] ± T, imaginary part first. B is read in place at every
// step, so a B inside D's run is seen updated after its own step.
template <bool bSubtr>
struct TComplexMultAccumulateThree : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    static_assert(multi::kComplex<D>);
    const SElement t = multi::sElement(io_rD, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
    const SElement b = multi::sElement(in_rB, multi::puCurrent(in_rB));
    machine_multi::TEnteredOf<A> x;
    const SElement a = x.sElement();
    WalkRuns(in_unCount, [&](const TPart<A>* pa, ulong* pd) {
      x.Set(pa);
      multi::FormComplexProduct<false>(t, a, b);
      multi::Accumulate<bSubtr>(multi::sElement(io_rD, pd), t);
    }, in_rA.sRun(), io_rD.sRun());
  }
};

}  // namespace velmora::multi_machine

// The computing three-operand groups of a pair with a complex member, as K(group, kernel) for a
// block's macro K. The complex assemblies of these pairs are the table's refusals.
// clang-format off
#define VELMORA_MULTI_MACHINE_COMPLEX_THREE(K)                                                  \
  K(AddAssignANA,         TAssignThree<multi::AssignSum, true, false>)                          \
  K(SubtrAssignAAN,       TAssignThree<multi::AssignDifference, true, false>)                   \
  K(SubtrAssignANA,       TAssignThree<multi::AssignDifference, false, true>)                   \
  K(SubtrAssignAAA,       TAssignThree<multi::AssignDifference, true, true>)                    \
  K(MultAssignANA,        TAssignThree<multi::AssignProduct, true, false>)                      \
  K(DivAssignAAN,         TDivAssignAAN)                                                        \
  K(DivAssignANA,         TAssignThree<multi::AssignQuotient, false, true>)                     \
  K(DivAssignAAA,         TAssignThree<multi::AssignQuotient, true, true>)                      \
  K(MultAddUpdateAAN,     TComplexMultAccumulateThree<false>)                                   \
  K(MultSubtrUpdateAAN,   TComplexMultAccumulateThree<true>)
// clang-format on
