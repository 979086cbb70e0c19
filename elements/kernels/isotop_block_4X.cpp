// Single-precision operand B with a multi-precision receiver A: the 4·X block. B's elements enter
// the core exactly as {1, 1} values (elements/kernels/single_multi_loops.h); the element N once
// before the walk, run elements just before their step. Refused, forwarded and swapped pairs never
// reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_values.h"
#include "elements/kernels/single_multi_loops.h"

namespace velmora {

template <class B, class A>
concept CSingleMultiPair =
    (std::is_same_v<B, CIsotopReal4> || std::is_same_v<B, CIsotopCompl4>) && kIsMultiPrecision<A>;

namespace single_multi {

// ---------------------------------------------------------------------------------------------
// Equality, exact: the entered single against the element by the core's equality, real parts
// first. A complex single against a real run first needs its imaginary part to equal 0.0 by the
// ordered comparison, so that a NaN there raises invalid and a denormal the denormal flag; only
// its real part is entered then.

template <class B, class A>
inline constexpr bool kImaginaryTest = std::is_same_v<B, CIsotopCompl4> && !multi::kComplex<A>;

template <class B, class A>
using TCompared = TEntered<std::is_same_v<B, CIsotopCompl4> && multi::kComplex<A>>;

inline bool bImaginaryIsZero(const float* in_pf) { return machine::bOrderedEqual(in_pf[1], 0.0f); }

template <class B, class A, bool bConj>
struct TEqualAN : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    const float* pf = pfCurrent(in_rB);
    if constexpr (kImaginaryTest<B, A>)
      if (!bImaginaryIsZero(pf)) return false;
    TCompared<B, A> x;
    x.Set(pf);
    const SElement b = x.sElement();
    if constexpr (bConj) Conjugate(b);
    return WalkRuns(in_unCount, [&](ulong* pa) { return multi::bEqual(multi::sElement(in_rA, pa), b); },
                    in_rA.sRun());
  }
};

template <class B, class A, bool bConj>
struct TEqualAA : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    TCompared<B, A> x;
    const SElement b = x.sElement();
    return WalkRuns(in_unCount, [&](const float* pb, ulong* pa) {
      if constexpr (kImaginaryTest<B, A>)
        if (!bImaginaryIsZero(pb)) return false;
      x.Set(pb);
      if constexpr (bConj) Conjugate(b);
      return multi::bEqual(multi::sElement(in_rA, pa), b);
    }, in_rB.sRun(), in_rA.sRun());
  }
};

// ---------------------------------------------------------------------------------------------
// Updates a[k] op= x: the entered value's parts into a[k]'s by the core's assignment, sums and
// differences, imaginary part first; a real x into a complex a[k] touches its real part only,
// except that an assignment zeroes the imaginary part's first mantissa word.

inline constexpr auto kAsEntered = [](const SElement&) {};
inline constexpr auto kAssign = [](const SElement& x, const SElement& a) { multi::AssignElement(a, x); };
inline constexpr auto kConjAssign = [](const SElement& x, const SElement& a) {
  multi::AssignElement(a, x);
  Conjugate(a);
};
inline constexpr auto kAdd = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roAddUpdate, &SQuark::roAddUpdate>(a, x);
};
inline constexpr auto kSubtr = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roSubtrUpdate, &SQuark::roSubtrUpdate>(a, x);
};
// a + conj(x) and a - conj(x): the imaginary part by the opposite rule, which gives the words of
// negating x's imaginary part first.
inline constexpr auto kConjAdd = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roAddUpdate, &SQuark::roSubtrUpdate>(a, x);
};
inline constexpr auto kConjSubtr = [](const SElement& x, const SElement& a) {
  multi::EachPart<&SQuark::roSubtrUpdate, &SQuark::roAddUpdate>(a, x);
};
// x - a as -(a - x): a zero x negates a, a zero a becomes x exactly.
inline constexpr auto kSubtrRev = [](const SElement& x, const SElement& a) {
  kSubtr(x, a);
  multi::NegateElement(a);
};

// Assignments take the {1, 1} value; sums and differences the widened one where it fits.
template <auto Step, bool bSum, auto Hold = kAsEntered>
struct TUpdateAN : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    const auto Walk = [&](auto&& x) { WalkElement(in_rB, in_unCount, io_rA, x, Step, Hold); };
    if constexpr (bSum) WithSummand<B>(io_rA, Walk);
    else Walk(TEntered<kComplexSingle<B>>());
  }
};

template <auto Step, bool bSum>
struct TUpdateAA : SIsotopBuilt {
  template <class B, class A>
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    const auto Walk = [&](auto&& x) { WalkRun(in_rB, in_unCount, io_rA, x, Step); };
    if constexpr (bSum) WithSummand<B>(io_rA, Walk);
    else Walk(TEntered<kComplexSingle<B>>());
  }
};

}  // namespace single_multi

#define VELMORA_4X_KERNEL(group, ...)                                                  \
  template <class B, class A>                                                          \
    requires CSingleMultiPair<B, A>                                                    \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : single_multi::__VA_ARGS__ {};

// clang-format off
VELMORA_4X_KERNEL(bIsEqualAN,        TEqualAN<B, A, false>)
VELMORA_4X_KERNEL(bIsEqualAA,        TEqualAA<B, A, false>)
VELMORA_4X_KERNEL(bConjIsEqualAN,    TEqualAN<B, A, true>)
VELMORA_4X_KERNEL(bConjIsEqualAA,    TEqualAA<B, A, true>)
VELMORA_4X_KERNEL(UpdateAN,          TUpdateAN<single_multi::kAssign, false>)
VELMORA_4X_KERNEL(UpdateAA,          TUpdateAA<single_multi::kAssign, false>)
VELMORA_4X_KERNEL(ConjUpdateAN,      TUpdateAN<single_multi::kAssign, false, single_multi::Conjugate>)
VELMORA_4X_KERNEL(ConjUpdateAA,      TUpdateAA<single_multi::kConjAssign, false>)
VELMORA_4X_KERNEL(AddUpdateAN,       TUpdateAN<single_multi::kAdd, true>)
VELMORA_4X_KERNEL(AddUpdateAA,       TUpdateAA<single_multi::kAdd, true>)
VELMORA_4X_KERNEL(ConjAddUpdateAA,   TUpdateAA<single_multi::kConjAdd, true>)
VELMORA_4X_KERNEL(SubtrUpdateAN,     TUpdateAN<single_multi::kSubtr, true>)
VELMORA_4X_KERNEL(SubtrRevUpdateAN,  TUpdateAN<single_multi::kSubtrRev, true>)
VELMORA_4X_KERNEL(SubtrUpdateAA,     TUpdateAA<single_multi::kSubtr, true>)
VELMORA_4X_KERNEL(ConjSubtrUpdateAA, TUpdateAA<single_multi::kConjSubtr, true>)
// clang-format on

#undef VELMORA_4X_KERNEL

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopRealX, CIsotopComplX)

}  // namespace velmora
