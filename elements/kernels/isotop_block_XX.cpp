// Multi-precision operand B with a multi-precision receiver A: the X·X block. Refused, forwarded
// and swapped pairs never reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/multi_loops.h"

namespace velmora {

// Carries out the element operations whose operands are both multi-precision, through
// specialisations of TIsotopKernel picked by operation group. A Run turns its operands into
// SElement views and hands a small step to a walk: Walk2 to compare or update A, Walk3 when a
// third object D receives the result, WalkRuns directly where B is prepared beforehand. The steps
// write through the views into the operands' own words, so a value that must outlive such a write
// is first copied to scratch. The dispatch block at the end relies on the specialisations above
// it.
template <class B, class A>
concept CMultiPair = kIsMultiPrecision<B> && kIsMultiPrecision<A>;

using multi::SElement;

// ---------------------------------------------------------------------------------------------
// Equality.

template <class B, class A>
  requires CMultiPair<B, A>
struct TIsotopKernel<EIsotopGroup::bIsEqualAN, B, A> : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    // A complex element with an imaginary part equals no real one, whatever the count.
    if constexpr (multi::kComplex<B> && !multi::kComplex<A>)
      if (!multi::sElement(in_rB, multi::puCurrent(in_rB)).im.bIsZero()) return false;
    // The flag false holds B at its one element while A's run is walked; true, as in the AA form,
    // walks both.
    return multi::Walk2<B, A, false>(in_rB, in_unCount, in_rA,
                                     [](const SElement& b, const SElement& a) { return multi::bEqual(a, b); });
  }
};

template <class B, class A>
  requires CMultiPair<B, A>
struct TIsotopKernel<EIsotopGroup::bIsEqualAA, B, A> : SIsotopBuilt {
  // No test of B's imaginary part stands before this walk, because each b[k] has its own and is
  // compared together with its element.
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    return multi::Walk2<B, A, true>(in_rB, in_unCount, in_rA,
                                    [](const SElement& b, const SElement& a) { return multi::bEqual(a, b); });
  }
};

// a[k] = conj(b): against a conjugated copy of b, taken once.
template <>
struct TIsotopKernel<EIsotopGroup::bConjIsEqualAN, CIsotopComplX, CIsotopComplX> : SIsotopBuilt {
  static bool Run(CIsotopComplX& in_rB, ulong in_unCount, CIsotopComplX& in_rA) {
    const SElement c = multi::sConjugatedCopy(in_rB);
    // An empty run answers true, and the first a[k] that differs ends the walk, since the body
    // answers bool.
    return WalkRuns(in_unCount, [&](ulong* pa) { return multi::bEqual(multi::sElement(in_rA, pa), c); },
                           in_rA.sRun());
  }
};

// a[k] = conj(b[k]): the imaginary parts against a negated copy, so that a run compared with
// itself tests for real elements.
template <>
struct TIsotopKernel<EIsotopGroup::bConjIsEqualAA, CIsotopComplX, CIsotopComplX> : SIsotopBuilt {
  static bool Run(CIsotopComplX& in_rB, ulong in_unCount, CIsotopComplX& in_rA) {
    const ulong unPart = in_rB.head.unGetWords();
    // One part is enough: real parts are compared where they lie, and only the imaginary part of
    // b[k] needs a negated copy. B itself must stay unchanged, as it is an operand and may be the
    // same run as A.
    ulong* pu = TMultiTraits<CIsotopComplX>::puScratch(unPart);
    // A view of the scratch words, not a value. It uses B's head, so the raw words of b.im can be
    // copied under it and negated in place for each element.
    SQuark negated(in_rB.head, pu);
    // The real parts go first, so a mismatch there saves the copy and the negation. With a[k] = 3
    // - 4i and b[k] = 3 + 4i the scratch becomes -4 and the pair counts as equal.
    return multi::Walk2<CIsotopComplX, CIsotopComplX, true>(
        in_rB, in_unCount, in_rA, [&](const SElement& b, const SElement& a) {
          if (!a.re.bIsEqual(b.re)) return false;
          multi::CopyWords(b.im.puWords, unPart, pu);
          negated.roNegateUpdate();
          return a.im.bIsEqual(negated);
        });
  }
};

// ---------------------------------------------------------------------------------------------
// Assignments, sums and differences, products and quotients of a run by an element or a run.

namespace multi {
// These steps take (b, a) in that order and change a. The const reference does not prevent this,
// because an SElement only refers to the words.
inline constexpr auto kAssign = [](const SElement& b, const SElement& a) { AssignElement(a, b); };
// The first routine given to EachPart works on the real part, the second on the imaginary part;
// the conjugating steps below differ from the plain ones only in the second.
inline constexpr auto kAdd = [](const SElement& b, const SElement& a) {
  EachPart<&SQuark::roAddUpdate, &SQuark::roAddUpdate>(a, b);
};
inline constexpr auto kSubtr = [](const SElement& b, const SElement& a) {
  EachPart<&SQuark::roSubtrUpdate, &SQuark::roSubtrUpdate>(a, b);
};
// a + conj(b) and a - conj(b): the imaginary parts by the opposite rule.
inline constexpr auto kConjAdd = [](const SElement& b, const SElement& a) {
  EachPart<&SQuark::roAddUpdate, &SQuark::roSubtrUpdate>(a, b);
};
// With a = 1 + 2i and b = 3 + 4i the parts become 1 - 3 and 2 + 4, so a ends as -2 + 6i.
inline constexpr auto kConjSubtr = [](const SElement& b, const SElement& a) {
  EachPart<&SQuark::roSubtrUpdate, &SQuark::roAddUpdate>(a, b);
};
// Forms b - a as the negative of a - b, which needs no scratch: a = 2 and b = 5 give -3, then 3.
inline constexpr auto kSubtrRev = [](const SElement& b, const SElement& a) {
  EachPart<&SQuark::roSubtrUpdate, &SQuark::roSubtrUpdate>(a, b);
  NegateElement(a);
};
// Both a real and a complex routine are passed, so that one step serves real and complex operands
// alike.
inline constexpr auto kMult = [](const SElement& b, const SElement& a) {
  ScaleElement<&SQuark::roMultUpdate, &SQuark::roComplexMultUpdate>(a, b);
};
inline constexpr auto kDiv = [](const SElement& b, const SElement& a) {
  ScaleElement<&SQuark::roDivUpdate, &SQuark::roComplexDivUpdate>(a, b);
};
// The sign is changed in a after the assignment, so b is not negated. The local im is a second
// view of a's words, needed because a is const here.
inline constexpr auto kConjAssign = [](const SElement& b, const SElement& a) {
  AssignElement(a, b);
  SQuark im = a.im;
  im.roNegateUpdate();
};
}  // namespace multi

#define VELMORA_XX_UPDATE(group, bRunB, step)                                           \
  template <class B, class A>                                                            \
    requires CMultiPair<B, A>                                                            \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : SIsotopBuilt {                       \
    static void Run(B& in_rB, ulong in_unCount, A& in_rA) {                              \
      multi::Walk2<B, A, bRunB>(in_rB, in_unCount, in_rA, step);                         \
    }                                                                                    \
  };
// AN rows pass false and combine each a[k] with the single element of B; AA rows pass true and
// move B along with A. A new row must keep name and flag in agreement, as nothing here checks it.
VELMORA_XX_UPDATE(UpdateAN, false, multi::kAssign)
VELMORA_XX_UPDATE(UpdateAA, true, multi::kAssign)
VELMORA_XX_UPDATE(ConjUpdateAA, true, multi::kConjAssign)
VELMORA_XX_UPDATE(AddUpdateAN, false, multi::kAdd)
VELMORA_XX_UPDATE(AddUpdateAA, true, multi::kAdd)
VELMORA_XX_UPDATE(ConjAddUpdateAA, true, multi::kConjAdd)
VELMORA_XX_UPDATE(SubtrUpdateAN, false, multi::kSubtr)
VELMORA_XX_UPDATE(SubtrRevUpdateAN, false, multi::kSubtrRev)
VELMORA_XX_UPDATE(SubtrUpdateAA, true, multi::kSubtr)
VELMORA_XX_UPDATE(ConjSubtrUpdateAA, true, multi::kConjSubtr)
VELMORA_XX_UPDATE(MultUpdateAN, false, multi::kMult)
VELMORA_XX_UPDATE(MultUpdateAA, true, multi::kMult)
VELMORA_XX_UPDATE(DivUpdateAN, false, multi::kDiv)
VELMORA_XX_UPDATE(DivUpdateAA, true, multi::kDiv)
#undef VELMORA_XX_UPDATE

// a[k] := conj(b): every element from one conjugated copy of b, taken before the walk.
template <>
struct TIsotopKernel<EIsotopGroup::ConjUpdateAN, CIsotopComplX, CIsotopComplX> : SIsotopBuilt {
  static void Run(CIsotopComplX& in_rB, ulong in_unCount, CIsotopComplX& in_rA) {
    // The copy also matters when b lies inside A's run: writing b's own position would otherwise
    // flip the sign of its imaginary part, and the elements after it would receive b unconjugated.
    const SElement c = multi::sConjugatedCopy(in_rB);
    WalkRuns(in_unCount, [&](ulong* pa) { multi::AssignElement(multi::sElement(in_rA, pa), c); },
                    in_rA.sRun());
  }
};

// a[k] := b / a[k]. A real pair forms the quotient at the common layout and rounds it once into
// a[k] (the core's reversed division); a real b into a complex a[k] is the core's reversed
// complex division; a complex pair divides b, rounded into a[k], by the old a[k] held in scratch.
template <class B, class A>
  requires CMultiPair<B, A>
struct TIsotopKernel<EIsotopGroup::DivRevUpdateAN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, ulong in_unCount, A& in_rA) {
    // This is a view, so each step reads B's words as they stand at that moment. If B lies inside
    // A's run, the steps after its position divide the quotient already stored there.
    const SElement b = multi::sElement(in_rB, multi::puCurrent(in_rB));
    if constexpr (!multi::kComplex<B>) {
      WalkRuns(in_unCount, [&](ulong* pa) {
        SQuark a(in_rA.head, pa);
        if constexpr (multi::kComplex<A>)
          a.roComplexDivRevUpdate(b.re);
        else
          a.roDivRevUpdate(b.re);
      }, in_rA.sRun());
    } else {
      const UQuarkHead head(in_rA.head, in_rB.head);
      // Room for two parts, real then imaginary, one directly behind the other. The complex core
      // routines are handed only the view of the real part, so this adjacency has to hold.
      ulong* pu = TMultiTraits<A>::puScratch(2 * head.unGetWords());
      const SElement old{SQuark(head, pu), SQuark(head, pu + head.unGetWords()), true};
      // The order matters: a[k] is saved before b overwrites it, and only then divided by the
      // saved value. For b = 6 and a[k] = 2, old becomes 2, a[k] becomes 6 and then 3.
      WalkRuns(in_unCount, [&](ulong* pa) {
        const SElement a = multi::sElement(in_rA, pa);
        multi::AssignElement(old, a);
        multi::AssignElement(a, b);
        SQuark re = a.re;
        re.roComplexDivUpdate(old.re);
      }, in_rA.sRun());
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Three-operand assignments.

#define VELMORA_XX_ASSIGN(group, bRunA, bRunB, step)                                   \
  template <class B, class A>                                                           \
    requires CMultiPair<B, A>                                                           \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : SIsotopBuilt {                      \
    static void Run(B& in_rB, ulong in_unCount, A& in_rA, TIsotopDest<EIsotopGroup::group, B, A>& io_rD) { \
      multi::Walk3<bRunA, bRunB>(in_rB, in_unCount, in_rA, io_rD, step);    \
    }                                                                                   \
  };
// The flags say whether A and B are walked, A first, although Walk3 takes B before A. The name
// alone does not settle it: AddAssignANA and MultAssignANA walk A and hold B, while SubtrAssignANA
// and DivAssignANA hold A and walk B. So SubtrAssignANA with A = 10 and B = 1, 2 stores 9, 8.
VELMORA_XX_ASSIGN(ComplexAssignAAA, true, true, multi::AssignParts)
VELMORA_XX_ASSIGN(AddAssignANA, true, false, multi::AssignSum)
VELMORA_XX_ASSIGN(AddAssignAAA, true, true, multi::AssignSum)
VELMORA_XX_ASSIGN(SubtrAssignANA, false, true, multi::AssignDifference)
VELMORA_XX_ASSIGN(SubtrAssignAAA, true, true, multi::AssignDifference)
VELMORA_XX_ASSIGN(MultAssignANA, true, false, multi::AssignProduct)
VELMORA_XX_ASSIGN(MultAssignAAA, true, true, multi::AssignProduct)
VELMORA_XX_ASSIGN(DivAssignANA, false, true, multi::AssignQuotient)
VELMORA_XX_ASSIGN(DivAssignAAA, true, true, multi::AssignQuotient)
#undef VELMORA_XX_ASSIGN

// D[k] := A[k] - B: an AAN form whose element is B.
template <class B, class A>
  requires CMultiPair<B, A>
struct TIsotopKernel<EIsotopGroup::SubtrAssignAAN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, TIsotopDest<EIsotopGroup::SubtrAssignAAN, B, A>& io_rD) {
    // The step receives (a, b, d), so the difference keeps its direction whichever operand is
    // held: A = 10, 20 and B = 3 store 7, 17.
    multi::Walk3<true, false>(in_rB, in_unCount, in_rA, io_rD, multi::AssignDifference);
  }
};

// D[k] := A[k] / B. A complex B is inverted once, into D's layout, also for n = 0; each D[k] is
// then that reciprocal times A[k].
template <class B, class A>
  requires CMultiPair<B, A>
struct TIsotopKernel<EIsotopGroup::DivAssignAAN, B, A> : SIsotopBuilt {
  using D = TIsotopDest<EIsotopGroup::DivAssignAAN, B, A>;
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    if constexpr (!multi::kComplex<B>) {
      multi::Walk3<true, false>(in_rB, in_unCount, in_rA, io_rD, multi::AssignQuotient);
    } else {
      // The size of a whole element of D, both parts included. It serves as the scratch request
      // and as the length of the copy in Step.
      const ulong w = io_rD.unWordsPerElement;
      ulong* puS = nullptr;
      // Walk3 supplies the scratch words, so their address is known only when this is called; puS
      // keeps it for Step. B is copied there first and inverted in place, leaving B itself
      // unchanged: B = 2i gives -0.5i, and A[k] = 4 then yields -2i.
      const auto Reciprocal = [&](ulong* pu) {
        puS = pu;
        const SElement s = multi::sElement(io_rD, pu);
        multi::AssignElement(s, multi::sElement(in_rB, multi::puCurrent(in_rB)));
        SQuark re = s.re;
        re.roComplexDivRevUpdate(theQuarkOne);
      };
      // The copy puts both parts of the reciprocal into d before a is read, so the a given to this
      // step must not share d's words. The second argument, B, is unused because the reciprocal
      // already stands for it.
      const auto Step = [&](const SElement& a, const SElement&, const SElement& d) {
        multi::CopyWords(puS, w, d.re.puWords);
        multi::ScaleElement<&SQuark::roMultUpdate, &SQuark::roComplexMultUpdate>(d, a);
      };
      // Reciprocal has to run before the first Step, as puS is null until then.
      multi::Walk3<true, false>(in_rB, in_unCount, in_rA, io_rD, Step, w, Reciprocal);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Multiply-accumulate and dot products.

#define VELMORA_XX_ACCUMULATE(group, shape, bSubtr, bConj) \
  template <class B, class A>                              \
    requires CMultiPair<B, A>                              \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : multi::TMultAccumulate##shape<B, A, bSubtr, bConj> {};
// The first flag selects subtraction, the second conjugation, and the shape names the loop
// template that provides Run. Each row must therefore match its group name in all three.
VELMORA_XX_ACCUMULATE(MultAddUpdateAAN, AAN, false, false)
VELMORA_XX_ACCUMULATE(MultSubtrUpdateAAN, AAN, true, false)
VELMORA_XX_ACCUMULATE(ConjMultAddUpdateAAN, AAN, false, true)
VELMORA_XX_ACCUMULATE(ConjMultSubtrUpdateAAN, AAN, true, true)
VELMORA_XX_ACCUMULATE(MultAddUpdateNAA, NAA, false, false)
VELMORA_XX_ACCUMULATE(MultSubtrUpdateNAA, NAA, true, false)
VELMORA_XX_ACCUMULATE(ConjMultAddUpdateNAA, NAA, false, true)
VELMORA_XX_ACCUMULATE(ConjMultSubtrUpdateNAA, NAA, true, true)
#undef VELMORA_XX_ACCUMULATE

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

// The classes of B come first, then those of A. The kernels must be declared above this point,
// since C++ requires a specialisation to be declared before a use that would instantiate the
// general template instead.
VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopRealX, CIsotopComplX)

}  // namespace velmora
