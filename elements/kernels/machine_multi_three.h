#pragma once
// The three-run assignments of a machine operand B (single or double, real or complex) with a
// multi-precision operand A into a multi-precision run D, shared by the sums and the products of
// the 4·X and 8·X blocks. The step is the X·X block's assignment with A the left operand, so a
// real pair copies first the operand of D's mantissa length and a complex pair starts from its
// complex operand.
#include <cstdint>

#include "elements/kernels/machine_multi_loops.h"
#include "elements/kernels/multi_loops.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_register_sum.h"

namespace velmora::machine_multi {

// The words of a call's temporaries, counted in 64 bits and taken once, before any element is
// touched: a request beyond the memory limit throws there.
inline ulong* puIsotopScratch(uint64 in_unWords) {
  if (in_unWords <= theIsotopScratch.unGetCapacity()) return theIsotopScratch.puGetData();
  return theIsotopScratch.puGrow(uint64{4} * in_unWords);
}

// The core's loop of d[k] := a[k] ± b[k] over runs of one layout {1, M} with floats or doubles
// b[k] (AssignEnteredSums) for a mantissa length with a kernel of its own, nullptr for the others:
// chosen once per call.
template <class Part>
using FEnteredSums = void (*)(const UQuarkHead&, uint64, const quark::TUnitRun<const Part>&,
                              const quark::SQuarkRun&, const quark::SQuarkRun&, ulong*);
template <class Part, bool bDifference>
FEnteredSums<Part> pfEnteredSums(ulong in_unM) {
  FEnteredSums<Part> f = nullptr;
  quark::SLongKernelSizes::bDispatch(in_unM, [&]<ulong kM>() { f = &quark::AssignEnteredSums<kM, Part, bDifference>; });
  return f;
}

// How B's value reaches the step: entered exactly, widened into D's layout where that holds it
// (the same words; sums and differences then take the core's one-layout kernels), or, for a
// complex B's single element, as its reciprocal in D's layout.
enum class EThreeOperand { kEntered, kWidened, kReciprocal };

// D[k] := Assign(x, f, D[k]) for k = 0 .. n - 1: x is A[k] or A's single element, re-read at
// every step (a single element inside D's run is seen with its new value after its own step) and
// copied into scratch first when it shares words with D[k], so that every operand of a step is
// read before D[k] is written; f is B[k] entered in its step, or B's element entered once before
// the walk (also for n = 0). The reciprocal 1 / z is formed before the walk also for n = 0, so
// that a zero z raises its flags once.
template <auto Assign, bool bRunA, bool bRunB, EThreeOperand eB = EThreeOperand::kEntered>
struct TAssign3 : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    constexpr bool bReciprocal = eB == EThreeOperand::kReciprocal;
    static_assert(!(bRunB && bReciprocal));
    const ulong unD = io_rD.unWordsPerElement;
    const uint64 unHold = bReciprocal ? unD : 0;
    ulong* pu = puIsotopScratch(unHold + in_rA.unWordsPerElement);
    const multi::TOperand<A> a{in_rA, pu + unHold};
    // The step's own type, so that the walk calls it directly, not through a pointer.
    constexpr auto fStep = [](const SElement& x, const SElement& f, const SElement& d)
                               VELMORA_FORCE_INLINE { Assign(x, f, d); };
    const auto Walk = [&](auto&& x, auto in_assign) {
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
      const auto Body = [&](ulong* pa, ulong* pd) {
        in_assign(a.sRead(pa, pd, unD), f, multi::sElement(io_rD, pd));
      };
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
    };
    if constexpr (eB == EThreeOperand::kWidened) {
      static constexpr bool bSum = kIsSum<Assign>, bDifference = kIsDifference<Assign>;
      if constexpr ((bSum || bDifference) && !multi::kComplex<D>) {
        // Real runs A and D of one layout {1, M} of a long sum kernel: the core's loop over runs
        // of that length, chosen once, one call; a single element is a run that does not move (the
        // loop reads A's afresh at every step and copies it first where it shares D[k]'s words, as
        // the walk does). A real B's element enters as it is, and the kernel takes it so; a complex
        // B makes D complex.
        static_assert(!kComplexMachine<B>);
        const UQuarkHead& h = io_rD.head;
        if (multi::bSameLayout(in_rA.head, h) && h.unExponentWords == 1) {
          if (const auto fSums = pfEnteredSums<TPart<B>, bDifference>(h.unMantissaWords)) {
            const auto rb = bRunB ? multi::sCoreRun<const TPart<B>>(in_rB.sRun())
                                  : quark::TUnitRun<const TPart<B>>{pCurrent(in_rB), 0, 0};
            const auto ra = bRunA ? multi::sCoreRun(in_rA.sRun()) : quark::SQuarkRun{multi::puCurrent(in_rA), 0, 0};
            fSums(h, in_unCount, rb, ra, multi::sCoreRun(io_rD.sRun()), pu + unHold);
            return;
          }
        }
      }
      WithSummand<B>(io_rD, [&](auto&& x) { Walk(x, fStep); });
    } else {
      Walk(TEnteredOf<B>(), fStep);
    }
  }
};

}  // namespace velmora::machine_multi
