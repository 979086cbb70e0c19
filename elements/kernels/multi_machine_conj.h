#pragma once
// Conjugated products of a single- or double-precision complex operand A with a multi-precision
// operand B into a multi-precision complex destination D (the X·4 and X·8 blocks), written once
// over A's part type: D[k] ±= conj(A[k])·b (AAN) or D ±= Σ conj(A[k])·B[k] (NAA). The mirror of
// the 4·X and 8·X blocks' accumulated products (elements/kernels/machine_multi_sums.h), with the
// machine operand the conjugated one.
#include "elements/kernels/machine_multi_loops.h"
#include "elements/kernels/multi_loops.h"
#include "mpcore/quark_complex.h"

namespace velmora::multi_machine {

// Per term: A[k]'s pair entered exactly (wild parts and zeros as zero), copied into the term T of
// D's layout (imaginary first; a double rounds only into one mantissa word), T := conj(T)·b by the
// core (a real b: negate, then scale imaginary and real; a complex b: its conjugating product),
// then D ±= T, imaginary first, each part rounded into D's layout. T is one scratch element taken
// once per call, also for n = 0. NAA: D holds the running sum itself, terms in order, so D is
// rounded after every term. A single b is read afresh at every step.
//
// Where D's layout {1, M} holds the entry exactly and fits the stack, the pair is widened into it
// once per term, so that T := pair is a copy of words; a real b of D's layout then takes the core's
// multiply-add term of that layout for each part (the imaginary one with the opposite sign, which
// gives the words of negating it first: every rounding is symmetric), T left unused, where B and
// D share no words. The same words as the steps above, since the product alone rounds in both. A float pair with
// {1, M <= 4} keeps its parts' words in registers (the core's fused float term).
template <bool bSubtr, bool bDot>
struct TConjMultAccumulate : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    using Part = machine_multi::TPart<A>;
    using machine_multi::TEntry;
    const UQuarkHead& h = io_rD.head;
    const multi::SElement t = multi::sElement(io_rD, TMultiTraits<D>::puScratch(io_rD.unWordsPerElement));
    const auto Walk = [&](auto&& in_step) {
      if constexpr (bDot) {
        ulong* pd = multi::puCurrent(io_rD);
        WalkRuns(in_unCount, [&](const Part* pa, ulong* pb) { in_step(pa, pb, pd); }, in_rA.sRun(), in_rB.sRun());
      } else {
        ulong* pb = multi::puCurrent(in_rB);
        WalkRuns(in_unCount, [&](const Part* pa, ulong* pd) { in_step(pa, pb, pd); }, in_rA.sRun(), io_rD.sRun());
      }
    };
    if (h.unExponentWords == 1 && h.unMantissaWords >= TEntry<Part>::kMantissaWords &&
        h.unGetWords() <= machine_multi::kWidenedPartWords) {
      machine_multi::TWidened<Part, true, true> x(h);
      const multi::SElement a = x.sElement();
      if constexpr (!multi::kComplex<B>) {
        // b is read again after D's imaginary part is written, so B and D must not share words.
        const bool bApart = bDot ? multi::bOutsideRun(multi::puCurrent(io_rD), io_rD.unWordsPerElement, in_rB.sRun(),
                                                       in_unCount, in_rB.unWordsPerElement)
                                 : multi::bOutsideRun(multi::puCurrent(in_rB), in_rB.unWordsPerElement, io_rD.sRun(),
                                                       in_unCount, io_rD.unWordsPerElement);
        // Each part of D takes its term with b, the imaginary one with the opposite sign.
        const auto PartTerms = [&](auto&& in_term) {
          Walk([&](const Part* pa, ulong* pb, ulong* pd) {
            const multi::SElement c = multi::sElement(io_rD, pd);
            SQuark im = c.im, re = c.re;
            in_term(pa, im, re, SQuark(h, pb));
          });
        };
        if constexpr (machine_multi::kFloatTerm<Part>) {
          // A float's part times b is exact before it rounds either way round, so the fused float
          // term of {1, M <= 4} gives the words of the widened part's term.
          if (bApart && machine_multi::bWithFloatTerm(in_rB.head, h, [&]<unsigned M>() {
                PartTerms([](const Part* pa, SQuark& im, SQuark& re, const SQuark& b) {
                  const quark::SFloatWords wRe = machine_multi::sFloatWords(pa);
                  const quark::SFloatWords wIm = machine_multi::sFloatWords(pa + 1);
                  quark::MultAccumulateFloatTerm<M, !bSubtr>(im, b, wIm);
                  quark::MultAccumulateFloatTerm<M, bSubtr>(re, b, wRe);
                });
              }))
            return;
        }
        if (bApart && multi::bSameLayout(in_rB.head, h)) {
          ulong aunProduct[machine_multi::kWidenedPartWords];
          SQuark p(h, aunProduct);
          const quark::FMultAccumulateTerm fIm = quark::pfMultAccumulateTerm(h, !bSubtr);
          const quark::FMultAccumulateTerm fRe = quark::pfMultAccumulateTerm(h, bSubtr);
          PartTerms([&](const Part* pa, SQuark& im, SQuark& re, const SQuark& b) {
            x.Set(pa);
            fIm(im, a.im, b, p);
            fRe(re, a.re, b, p);
          });
          return;
        }
      }
      const auto Term = [&](ulong* pb, ulong* pd) {
        multi::CopyWords(a.re.puWords, io_rD.unWordsPerElement, t.re.puWords);
        ConjMultiply(t, multi::sElement(in_rB, pb));
        multi::Accumulate<bSubtr>(multi::sElement(io_rD, pd), t);
      };
      if constexpr (multi::kComplex<B>) {
        // A complex b of D's layout: the core's run of complex terms of one layout, where it
        // serves; a term it does not take goes through the steps above.
        quark::SComplexTermRun run(h, true, bSubtr);
        if (run.bServes() && multi::bSameLayout(in_rB.head, h)) {
          Walk([&](const Part* pa, ulong* pb, ulong* pd) {
            x.Set(pa);
            if (!run.bTerm(pd, a.re.puWords, pb)) Term(pb, pd);
          });
          return;
        }
      }
      Walk([&](const Part* pa, ulong* pb, ulong* pd) {
        x.Set(pa);
        Term(pb, pd);
      });
      return;
    }
    machine_multi::TEntered<Part, true> x;
    const multi::SElement a = x.sElement();
    Walk([&](const Part* pa, ulong* pb, ulong* pd) {
      x.Set(pa);
      multi::FormComplexProduct<true>(t, a, multi::sElement(in_rB, pb));
      multi::Accumulate<bSubtr>(multi::sElement(io_rD, pd), t);
    });
  }

 private:
  // t := conj(t)·b, t already holding the pair in D's layout.
  static void ConjMultiply(const multi::SElement& t, const multi::SElement& b) {
    SQuark re = t.re;
    if (b.bComplex)
      re.roComplexConjMultUpdate(b.re);
    else
      re.roComplexConjMultRealUpdate(b.re);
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
