#pragma once
// Sums, differences, complex assemblies and accumulated products of a machine operand B (single
// or double, elements/kernels/machine_multi_loops.h) with a multi-precision operand A into a
// multi-precision destination D of the caller's layout: the 4·X and 8·X blocks alike. Every
// rounding is the core's, into D's layout; nothing reads or clears the status (only the core's
// complex products save and raise the pending flags again).
#include "elements/kernels/machine_multi_loops.h"

namespace velmora::machine_multi {

// D[k] := Assign(a, b, D[k]) by the X·X block's three-operand assignments, A's value first: a
// real pair copies first the operand of D's mantissa length, a complex one starts from the
// complex operand (A if both are) and adds or takes away the other part by part, imaginary part
// first; a real A less a complex B is -(B - A). A and B are each a run or their single element:
// a single B is entered once before the walk (also for n = 0), a single A read in place at
// every step (a later step sees it rewritten when it lies in D's run). A D that is A itself is
// copied onto itself first, so it gets the separate-run result. Sums and differences take B
// widened into D's layout where it fits (the same words, the core's one-layout kernels).
template <auto Assign, bool bRunA, bool bRunB, bool bSum>
struct TAssign3 : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    const auto Walk = [&](auto&& x) {
      const SElement b = x.sElement();
      const auto Step = [&](ulong* pa, ulong* pd) {
        Assign(multi::sElement(in_rA, pa), b, multi::sElement(io_rD, pd));
      };
      if constexpr (bRunA && bRunB) {
        WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pa, ulong* pd) {
          x.Set(pb);
          Step(pa, pd);
        }, in_rB.sRun(), in_rA.sRun(), io_rD.sRun());
      } else if constexpr (bRunA) {
        x.Set(pCurrent(in_rB));
        WalkRuns(in_unCount, Step, in_rA.sRun(), io_rD.sRun());
      } else {
        ulong* pa = multi::puCurrent(in_rA);
        WalkRuns(in_unCount, [&](const TPart<B>* pb, ulong* pd) {
          x.Set(pb);
          Step(pa, pd);
        }, in_rB.sRun(), io_rD.sRun());
      }
    };
    if constexpr (bSum) WithSummand<B>(io_rD, Walk);
    else Walk(TEnteredOf<B>());
  }
};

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
      if (bWidenedTerm<Part>(in_rA.head, h)) {
        TWidened<Part, false, true> w(h);
        w.Set(pCurrent(in_rB));
        const SQuark b = w.sElement().re;
        ulong aunProduct[kWidenedPartWords];
        SQuark p(h, aunProduct);
        const quark::FMultAccumulateTerm fTerm = quark::pfMultAccumulateTerm(h, bSubtr);
        WalkRuns(in_unCount, [&](ulong* pa, ulong* pd) {
          SQuark t(h, pd);
          fTerm(t, SQuark(h, pa), b, p);
        }, in_rA.sRun(), io_rD.sRun());
        return;
      }
      TEnteredOf<B> x;
      x.Set(pCurrent(in_rB));
      const SQuark b = x.sElement().re;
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
#define VELMORA_MACHINE_MULTI_SUMS(K)                                                                  \
  K(ComplexAssignAAA,       TAssign3<&multi::AssignParts, true, true, false>)                          \
  K(AddAssignANA,           TAssign3<&multi::AssignSum, true, false, true>)                            \
  K(AddAssignAAA,           TAssign3<&multi::AssignSum, true, true, true>)                             \
  K(SubtrAssignAAN,         TAssign3<&multi::AssignDifference, true, false, true>)                     \
  K(SubtrAssignANA,         TAssign3<&multi::AssignDifference, false, true, true>)                     \
  K(SubtrAssignAAA,         TAssign3<&multi::AssignDifference, true, true, true>)                      \
  K(MultAddUpdateAAN,       TMultAccumulateAAN<false, false>)                                          \
  K(MultSubtrUpdateAAN,     TMultAccumulateAAN<true, false>)                                           \
  K(ConjMultAddUpdateAAN,   TMultAccumulateAAN<false, true>)                                           \
  K(ConjMultSubtrUpdateAAN, TMultAccumulateAAN<true, true>)                                            \
  K(MultAddUpdateNAA,       TDotNAA<false, false>)                                                     \
  K(MultSubtrUpdateNAA,     TDotNAA<true, false>)                                                      \
  K(ConjMultAddUpdateNAA,   TDotNAA<false, true>)                                                      \
  K(ConjMultSubtrUpdateNAA, TDotNAA<true, true>)
// clang-format on
