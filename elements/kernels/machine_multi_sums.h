#pragma once
// Sums, differences, complex assemblies and accumulated products of a machine operand B (single
// or double, elements/kernels/machine_multi_loops.h) with a multi-precision operand A into a
// multi-precision destination D of the caller's layout: the 4·X and 8·X blocks alike. Every
// rounding is the core's, into D's layout; nothing reads or clears the status (only the core's
// complex products save and raise the pending flags again).
#include "elements/kernels/machine_multi_three.h"

namespace velmora::machine_multi {

// Sums and differences take B widened into D's layout where that holds it.
template <auto Assign, bool bRunA, bool bRunB>
using TSum3 = TAssign3<Assign, bRunA, bRunB, EThreeOperand::kWidened>;

// D[k] ±= A[k]·b (conj(A[k])·b in the conjugating groups), b the single element entered once
// before the walk: the product rounded into D's layout, then added or subtracted (a zero product
// leaves D[k]'s words). A real term is the core's multiply-add term; a complex product is formed
// in one scratch element of D's layout (taken once per call, before the walk): A[k]'s parts copied
// into it, imaginary first, then scaled by a real b, or multiplied by a complex b by the core's
// complex kernel; a real B times a real A copies b and scales it by A[k]. A[k] is read whole
// before D[k] is written, so D may be A itself.
template <bool bSubtr, bool bConj>
struct TMultAccumulateAAN : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    using Part = TPart<B>;
    // The product's element is requested also where the term keeps it on the stack, so that a
    // refused request leaves before any element, as it does for a complex D.
    [[maybe_unused]] ulong* puScratch = TMultiTraits<D>::puScratch(io_rD.unWordsPerElement);
    if constexpr (!multi::kComplex<D>) {
      const UQuarkHead& h = io_rD.head;
      TEnteredOf<B> x;
      x.Set(pCurrent(in_rB));
      const SQuark b = x.sElement().re;
      if constexpr (kFloatTerm<Part>) {
        if (bWithFloatTerm(in_rA.head, h, [&]<unsigned M>() {
              const quark::SFloatWords w = sFloatWords(pCurrent(in_rB));
              WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
                SQuark t(h, pd);
                quark::MultAccumulateFloatTerm<M, bSubtr>(t, SQuark(h, pa), w);
              }, in_rA.sRun(), io_rD.sRun());
            }))
          return;
      }
      if (bWidenedTerm<Part>(in_rA.head, h)) {
        // {1, M} throughout: the product on the stack, the core's term of that layout for a
        // short factor, chosen once; the same words as the mixed-layout term.
        ulong aunProduct[kWidenedPartWords];
        SQuark p(h, aunProduct);
        const quark::FMultAccumulateTerm fTerm = pfShortTerm<Part>(h, bSubtr);
        WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
          SQuark t(h, pd);
          fTerm(t, SQuark(h, pa), b, p);
        }, in_rA.sRun(), io_rD.sRun());
        return;
      }
      WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
        SQuark t(h, pd);
        multi::RealTerm<bSubtr>(t, SQuark(in_rA.head, pa), b);
      }, in_rA.sRun(), io_rD.sRun());
    } else {
      const SElement p = multi::sElement(io_rD, puScratch);
      TEnteredOf<B> x;
      x.Set(pCurrent(in_rB));
      const SElement b = x.sElement();
      WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
        multi::FormComplexProduct<bConj>(p, multi::sElement(in_rA, pa), b);
        multi::Accumulate<bSubtr>(multi::sElement(io_rD, pd), p);
      }, in_rA.sRun(), io_rD.sRun());
    }
  }
};

}  // namespace velmora::machine_multi

// The groups of this header that the 4·X and 8·X blocks build alike, as K(group, kernel) for a
// block's macro K. The complex assemblies of a complex operand are refused before a kernel, and
// the conjugating groups of a real A forward to their plain twins (elements/isotop_dispatch.h).
// clang-format off
#define VELMORA_MACHINE_MULTI_SUMS(K)                                                              \
  K(ComplexAssignAAA,       TAssign3<&multi::AssignParts, true, true>)                             \
  K(AddAssignANA,           TSum3<&multi::AssignSum, true, false>)                                 \
  K(AddAssignAAA,           TSum3<&multi::AssignSum, true, true>)                                  \
  K(SubtrAssignAAN,         TSum3<&multi::AssignDifference, true, false>)                          \
  K(SubtrAssignANA,         TSum3<&multi::AssignDifference, false, true>)                          \
  K(SubtrAssignAAA,         TSum3<&multi::AssignDifference, true, true>)                           \
  K(MultAddUpdateAAN,       TMultAccumulateAAN<false, false>)                                      \
  K(MultSubtrUpdateAAN,     TMultAccumulateAAN<true, false>)                                       \
  K(ConjMultAddUpdateAAN,   TMultAccumulateAAN<false, true>)                                       \
  K(ConjMultSubtrUpdateAAN, TMultAccumulateAAN<true, true>)                                        \
  K(MultAddUpdateNAA,       TDotNAA<false, false>)                                                 \
  K(MultSubtrUpdateNAA,     TDotNAA<true, false>)                                                  \
  K(ConjMultAddUpdateNAA,   TDotNAA<false, true>)                                                  \
  K(ConjMultSubtrUpdateNAA, TDotNAA<true, true>)
// clang-format on
