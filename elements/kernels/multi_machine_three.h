#pragma once
// Three-operand groups of a real multi-precision operand B with a real single- or double-precision
// operand A into a multi-precision destination D (the X·4 and X·8 blocks), written once over A's
// part type. A's element enters the core exactly (a float as {1, 1}, a double as {1, 2}; wild
// values and zeros as zero, silently) and is the left operand wherever the order matters: the
// minuend, the dividend, the real part. Every result is the core's, rounded into D's layout; no
// kernel reads or clears the status.
//
// D may share words with B (D the B run itself, or a single B inside D's run): every operand of
// step k is read before D[k] is written, B through a copy in the layer's scratch when it shares
// D[k]'s words, so separate runs keep their bits. A single B is read afresh at every step.
#include "elements/kernels/machine_multi_loops.h"
#include "elements/kernels/multi_loops.h"
#include "mpcore/quark_kernels.h"

namespace velmora::multi_machine {

using multi::SElement;
using machine_multi::TEntered;
using machine_multi::TPart;

// B's element at in_pu as step k reads it: in place, or copied when D[k]'s words overlap it. The
// scratch is taken at the first overlap only, so calls on separate runs request none.
template <class B>
class TSharedRead {
 public:
  explicit TSharedRead(const B& in_rB) : rB(in_rB) {}
  SElement sRead(ulong* in_pu, const ulong* in_puD, ulong in_unWordsD) {
    if (!multi::bOverlap(in_pu, rB.unWordsPerElement, in_puD, in_unWordsD)) return multi::sElement(rB, in_pu);
    if (puCopy == nullptr) puCopy = TMultiTraits<B>::puScratch(rB.unWordsPerElement);
    multi::CopyWords(in_pu, rB.unWordsPerElement, puCopy);
    return multi::sElement(rB, puCopy);
  }

 private:
  const B& rB;
  ulong* puCopy = nullptr;
};

// D[k] := Assign(a, b, D[k]) with the X·X block's assignments, a the entered machine element (a
// single A entered once before the walk; a complex pair part by part), b B's element; bRunA /
// bRunB: which operands are runs.
template <auto Assign, bool bRunA, bool bRunB>
struct TAssignThree : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    TSharedRead<B> b(in_rB);
    const ulong w = io_rD.unWordsPerElement;
    const auto Walk = [&](auto&& x) {
      const SElement a = x.sElement();
      const auto Step = [&](ulong* pb, ulong* pd) { Assign(a, b.sRead(pb, pd, w), multi::sElement(io_rD, pd)); };
      if constexpr (bRunA && bRunB) {
        WalkRuns(in_unCount, [&](const TPart<A>* pa, ulong* pb, ulong* pd) {
          x.Set(pa);
          Step(pb, pd);
        }, in_rA.sRun(), in_rB.sRun(), io_rD.sRun());
      } else if constexpr (bRunA) {
        ulong* pb = multi::puCurrent(in_rB);
        WalkRuns(in_unCount, [&](const TPart<A>* pa, ulong* pd) {
          x.Set(pa);
          Step(pb, pd);
        }, in_rA.sRun(), io_rD.sRun());
      } else {
        x.Set(machine_multi::pCurrent(in_rA));
        WalkRuns(in_unCount, Step, in_rB.sRun(), io_rD.sRun());
      }
    };
    // A sum or difference with B of D's layout, longer than the entry: A's element widened into
    // that layout, so that the core's kernels of one layout serve (the same words: B then leads
    // the mixed sum, and a sum of one layout is the same with either operand leading).
    if constexpr (machine_multi::kIsSum<Assign> || machine_multi::kIsDifference<Assign>) {
      if (multi::bSameLayout(in_rB.head, io_rD.head) &&
          io_rD.head.unMantissaWords != machine_multi::TEntry<TPart<A>>::kMantissaWords)
        return machine_multi::WithSummand<A>(io_rD, Walk);
    }
    Walk(machine_multi::TEnteredOf<A>());
  }
};

// D[k] ±= a[k]·b, b the single element of B: the product rounded into D's layout in one scratch
// element T (taken once per call, also for n = 0), then added to or subtracted from D[k], by the
// core's mixed-layout entries, which keep the entry's short mantissa short. Where B and D share a
// layout {1, M} that holds the entry exactly, each term is the core's term of that layout for a
// short factor, chosen once, with the product on the stack: the same words, since the copy-first
// operand is then exact either way and the product alone rounds.
template <bool bSubtr>
struct TMultAccumulateThree : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    using Part = TPart<A>;
    const UQuarkHead& h = io_rD.head;
    SQuark t(h, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
    const SQuark b(in_rB.head, multi::puCurrent(in_rB));
    if constexpr (machine_multi::kFloatTerm<Part>) {
      if (machine_multi::bWithFloatTerm(in_rB.head, h, [&]<unsigned M>() {
            WalkRuns(in_unCount, [&](const float* pa, ulong* pd) {
              SQuark d(h, pd);
              quark::MultAccumulateFloatTerm<M, bSubtr>(d, b, machine_multi::sFloatWords(pa));
            }, in_rA.sRun(), io_rD.sRun());
          }))
        return;
    }
    if (machine_multi::bWidenedTerm<Part>(in_rB.head, h)) {
      TEntered<Part, false> x;
      const SQuark a = x.sElement().re;
      ulong aunProduct[machine_multi::kWidenedPartWords];
      SQuark p(h, aunProduct);
      const quark::FMultAccumulateTerm fTerm = machine_multi::pfShortTerm<Part>(h, bSubtr);
      WalkRuns(in_unCount, [&](const Part* pa, ulong* pd) {
        x.Set(pa);
        SQuark d(h, pd);
        fTerm(d, b, a, p);
      }, in_rA.sRun(), io_rD.sRun());
      return;
    }
    TEntered<Part, false> x;
    const SQuark a = x.sElement().re;
    WalkRuns(in_unCount, [&](const Part* pa, ulong* pd) {
      x.Set(pa);
      t.roAssignProduct(a, b);
      SQuark d(h, pd);
      if constexpr (bSubtr)
        d.roSubtrUpdate(t);
      else
        d.roAddUpdate(t);
    }, in_rA.sRun(), io_rD.sRun());
  }
};

}  // namespace velmora::multi_machine

// The three-operand groups of a real multi-precision B with a real machine A, as K(group, kernel)
// for a block's macro K. ComplexAssignNNN is the layer's single-element conversion.
// clang-format off
#define VELMORA_MULTI_MACHINE_THREE(K)                                                          \
  K(ComplexAssignAAA,     TAssignThree<multi::AssignParts, true, true>)                         \
  K(AddAssignANA,         TAssignThree<multi::AssignSum, true, false>)                          \
  K(SubtrAssignAAN,       TAssignThree<multi::AssignDifference, true, false>)                   \
  K(SubtrAssignANA,       TAssignThree<multi::AssignDifference, false, true>)                   \
  K(SubtrAssignAAA,       TAssignThree<multi::AssignDifference, true, true>)                    \
  K(MultAssignANA,        TAssignThree<multi::AssignProduct, true, false>)                      \
  K(DivAssignAAN,         TAssignThree<multi::AssignQuotient, true, false>)                     \
  K(DivAssignANA,         TAssignThree<multi::AssignQuotient, false, true>)                     \
  K(DivAssignAAA,         TAssignThree<multi::AssignQuotient, true, true>)                      \
  K(MultAddUpdateAAN,     TMultAccumulateThree<false>)                                          \
  K(MultSubtrUpdateAAN,   TMultAccumulateThree<true>)
// clang-format on
