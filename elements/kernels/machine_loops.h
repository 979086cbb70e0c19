#pragma once
// Loop shapes of the single and double precision blocks, written once over the element traits of
// the classes involved (real or complex, float or double parts, double working arithmetic), and
// the map from each operation group to its shape (TMachineKernel): a block's kernels are these
// for its pairs.
#include <type_traits>

#include "elements/isotop_walk.h"
#include "elements/kernels/element_traits.h"
#include "elements/kernels/isotop_kernel.h"
#include "elements/kernels/machine_values.h"

namespace velmora {

namespace machine {

template <class Cls>
using TPart = typename TMachineTraits<Cls>::Part;
template <class Cls, bool bConj = false>
auto vLoadOf(const TPart<Cls>* in_p) {
  return vLoad<TPart<Cls>, TMachineTraits<Cls>::kComplex, bConj>(in_p);
}
template <class Cls>
auto vElementOf(const Cls& in_r) {
  return vLoadOf<Cls>(TMachineTraits<Cls>::pElement(in_r));
}

// The first object when bFirst, else the second.
template <bool bFirst, class X, class Y>
auto& rPick(X& io_rFirst, Y& io_rSecond) {
  if constexpr (bFirst) return io_rFirst;
  else return io_rSecond;
}

// The class of a result of A and B (complex when either is, or when asked).
template <class B, class A, bool bComplex = false>
using TResult = typename TIsotopOfCode<unIsotopResultCode(A::kElementType, B::kElementType, bComplex)>::Type;

// The pair's working width: the part of its result type, double unless both are single. An
// element held through a loop is widened to it once, and the reciprocals that every pair of
// double width forms are rounded to it.
template <class B, class A>
using TWork = TPart<TResult<B, A>>;

// The element at a class's current position, widened to width W.
template <class W, class Cls>
auto vHeldOf(const Cls& in_r) {
  return vWidened<W>(vElementOf(in_r));
}

// A Run2 sum or difference of a real source into a complex run keeps the imaginary parts: the
// destination is walked as the real run of its real parts (on its own component steps), so
// they are neither read nor written.
template <class Op, class B>
inline constexpr bool kRealPartsOnly = [] {
  if constexpr (requires { Op::kKeepsLeftImaginary; }) return !TMachineTraits<B>::kComplex;
  else return false;
}();
template <class Cls, bool bRealParts>
auto vDestOf(const TPart<Cls>* in_p) {
  return vLoad<TPart<Cls>, TMachineTraits<Cls>::kComplex && !bRealParts>(in_p);
}

// One element with a run. The element is read once, before the loop, and passed through Hold;
// step k computes op(x, r[k]) (bHeldLeft) or op(r[k], x).
//   Run2 groups: the element is B's, the run is A's and receives the result.
//   Run3 groups: the element is A's (bHeldIsA) or B's, the run the other's; D receives.
template <class B, class A, class Op, bool bHeldLeft, bool bHeldIsA = false, class Hold = SAsHeld>
struct TElementWithRun : SIsotopBuilt {
  static_assert(TBlockTraits<B, A>::kHoist);

  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    constexpr bool bRealParts = !bHeldLeft && kRealPartsOnly<Op, B>;
    const auto x = Hold::vHeld(vHeldOf<TWork<B, A>>(in_rB));
    WalkRuns(in_unCount, [x](TPart<A>* p) { Step(x, vDestOf<A, bRealParts>(p), p); }, io_rA.sRun());
  }

  template <class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    auto& rHeld = rPick<bHeldIsA>(in_rA, in_rB);
    auto& rRun = rPick<!bHeldIsA>(in_rA, in_rB);
    using R = std::remove_reference_t<decltype(rRun)>;
    const auto x = Hold::vHeld(vHeldOf<TWork<B, A>>(rHeld));
    WalkRuns(in_unCount, [x](const TPart<R>* pr, TPart<D>* pd) { Step(x, vLoadOf<R>(pr), pd); },
             rRun.sRun(), io_rD.sRun());
  }

 private:
  template <class X, class V, class P>
  static void Step(const X& in_x, const V& in_v, P* out_p) {
    if constexpr (bHeldLeft) Op::template Apply<P>(in_x, in_v, out_p);
    else Op::template Apply<P>(in_v, in_x, out_p);
  }
};

// Two runs, element by element: step k computes op(a[k], b[k]) (B's element conjugated when
// bConjB) into a[k] (Run2 groups) or into d[k] (Run3 groups). All parts of step k are read
// before d[k] is written, so the runs may coincide.
template <class B, class A, class Op, bool bConjB = false>
struct TRunWithRun : SIsotopBuilt {
  static void Run(B& in_rB, ulong in_unCount, A& io_rA) {
    WalkRuns(in_unCount, [](const TPart<B>* pb, TPart<A>* pa) {
      Op::template Apply<TPart<A>>(vDestOf<A, kRealPartsOnly<Op, B>>(pa), vLoadOf<B, bConjB>(pb), pa);
    }, in_rB.sRun(), io_rA.sRun());
  }

  template <class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    WalkRuns(in_unCount, [](const TPart<B>* pb, const TPart<A>* pa, TPart<D>* pd) {
      Op::template Apply<TPart<D>>(vLoadOf<A>(pa), vLoadOf<B, bConjB>(pb), pd);
    }, in_rB.sRun(), in_rA.sRun(), io_rD.sRun());
  }
};

// d[k] := d[k] + p or d[k] - p, p = b * a[k] (a[k] conjugated in the Conj groups): A a run, B one
// element read (and widened) once before the loop, D a run of the result type. Each destination
// part is one working-precision expression (the product, or the difference or sum of a complex
// product's two exact products, combined with the old part) rounded once when stored; the
// imaginary part does not use the new real part.
template <class B, class A, bool bSubtr, bool bConj>
struct TMultAddAAN : SIsotopBuilt {
  using D = TResult<B, A>;
  static_assert(TBlockTraits<B, A>::kHoist);

  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    const auto beta = vHeldOf<TWork<B, A>>(in_rB);
    WalkRuns(in_unCount, [beta](const TPart<A>* pa, TPart<D>* pd) {
      const SWork p = wProduct(beta, vLoadOf<A, bConj>(pa));
      Combine(pd, 0, p.re);
      if constexpr (TMachineTraits<D>::kComplex) Combine(pd, 1, p.im);
    }, in_rA.sRun(), io_rD.sRun());
  }

 private:
  static void Combine(TPart<D>* io_pd, int in_iPart, double in_dTerm) {
    const double d = io_pd[in_iPart];
    io_pd[in_iPart] = static_cast<TPart<D>>(bSubtr ? d - in_dTerm : d + in_dTerm);
  }
};

// delta := delta + p[k] or delta - p[k] for k = 0 ... n - 1, p[k] = a[k] * b[k] (a[k] conjugated
// in the Conj groups): one accumulator per part in the part type, loaded from D, rounded after
// every step, strictly in k order, and stored once after the loop.
template <class B, class A, bool bSubtr, bool bConj>
struct TDotNAA : SIsotopBuilt {
  using D = TResult<B, A>;
  using P = TPart<D>;
  static constexpr bool kComplex = TMachineTraits<D>::kComplex;
  static_assert(TBlockTraits<B, A>::kHoist);

  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    P* pd = static_cast<P*>(io_rD.pvCurrent);
    P re = pd[0], im = kComplex ? pd[1] : P(0);
    WalkRuns(in_unCount, [&](const TPart<B>* pb, const TPart<A>* pa) {
      const SWork p = wProduct(vLoadOf<A, bConj>(pa), vLoadOf<B>(pb));
      re = static_cast<P>(bSubtr ? re - p.re : re + p.re);
      if constexpr (kComplex) im = static_cast<P>(bSubtr ? im - p.im : im + p.im);
    }, in_rB.sRun(), in_rA.sRun());
    pd[0] = re;
    if constexpr (kComplex) pd[1] = im;
  }
};

// Equality of B's element x (its imaginary part negated when bConj; widened once) with every
// element of A's run, ordered, real parts first, stopping at the first difference. A complex x
// with y != 0 against a real run is false at once, also for n = 0; otherwise its real part is
// compared at every step.
template <class B, class A, bool bConj>
struct TEqualAN : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    using W = TWork<B, A>;
    const auto x = vWidened<W>(vLoadOf<B, bConj>(TMachineTraits<B>::pElement(in_rB)));
    if constexpr (TMachineTraits<B>::kComplex && !TMachineTraits<A>::kComplex) {
      if (!bOrderedEqual(x.im, W(0))) return false;
      return bAll(in_unCount, in_rA, TValue<W, false>{x.re, W(0)});
    } else {
      return bAll(in_unCount, in_rA, x);
    }
  }

  // v = w: real parts first; an imaginary part without a partner against 0.
  template <class V, class X>
  static bool bEqual(const V& in_v, const X& in_w) {
    if (!bOrderedEqual(in_v.re, in_w.re)) return false;
    if constexpr (V::kComplex) return bOrderedEqual(in_v.im, in_w.im);
    else if constexpr (X::kComplex) return bOrderedEqual(in_w.im, decltype(in_w.im)(0));
    else return true;
  }

 private:
  template <class X>
  static bool bAll(ulong in_unCount, A& in_rA, const X& in_x) {
    return WalkRuns(in_unCount, [in_x](const TPart<A>* pa) { return bEqual(vLoadOf<A>(pa), in_x); }, in_rA.sRun());
  }
};

// Equality of the runs a[k] and b[k] (b[k] conjugated when bConj), as TEqualAN.
template <class B, class A, bool bConj>
struct TEqualAA : SIsotopBuilt {
  static bool Run(B& in_rB, ulong in_unCount, A& in_rA) {
    return WalkRuns(in_unCount, [](const TPart<B>* pb, const TPart<A>* pa) {
      return TEqualAN<B, A, bConj>::bEqual(vLoadOf<A>(pa), vLoadOf<B, bConj>(pb));
    }, in_rB.sRun(), in_rA.sRun());
  }
};

}  // namespace machine

// The machine kernel of each group whose pairs of single or double classes do their own work
// (refused, forwarded and swapped pairs never reach it). A block takes these for its pairs.
template <EIsotopGroup G, class B, class A>
struct TMachineKernel {
  static constexpr bool bBuilt = false;
};

#define VELMORA_MACHINE_KERNEL(group, ...)                  \
  template <class B, class A>                               \
  struct TMachineKernel<EIsotopGroup::group, B, A> : __VA_ARGS__ {};

// Divisions form their reciprocals and inverses at the pair's working width, except the reversed
// division, whose ratios and inverses have the destination's width.
// clang-format off
//                     group                   shape
VELMORA_MACHINE_KERNEL(bIsEqualAN,             machine::TEqualAN<B, A, false>)
VELMORA_MACHINE_KERNEL(bIsEqualAA,             machine::TEqualAA<B, A, false>)
VELMORA_MACHINE_KERNEL(bConjIsEqualAN,         machine::TEqualAN<B, A, true>)
VELMORA_MACHINE_KERNEL(bConjIsEqualAA,         machine::TEqualAA<B, A, true>)
VELMORA_MACHINE_KERNEL(UpdateAN,               machine::TElementWithRun<B, A, machine::SCopy, false>)
VELMORA_MACHINE_KERNEL(UpdateAA,               machine::TRunWithRun<B, A, machine::SCopy>)
VELMORA_MACHINE_KERNEL(ConjUpdateAN,           machine::TElementWithRun<B, A, machine::SCopy, false, false, machine::SConjHeld>)
VELMORA_MACHINE_KERNEL(ConjUpdateAA,           machine::TRunWithRun<B, A, machine::SCopy, true>)
VELMORA_MACHINE_KERNEL(AddUpdateAN,            machine::TElementWithRun<B, A, machine::SAdd, false>)
VELMORA_MACHINE_KERNEL(AddUpdateAA,            machine::TRunWithRun<B, A, machine::SAdd>)
VELMORA_MACHINE_KERNEL(ConjAddUpdateAA,        machine::TRunWithRun<B, A, machine::SAdd, true>)
VELMORA_MACHINE_KERNEL(SubtrUpdateAN,          machine::TElementWithRun<B, A, machine::SSubtr, false>)
VELMORA_MACHINE_KERNEL(SubtrRevUpdateAN,       machine::TElementWithRun<B, A, machine::SSubtr, true>)
VELMORA_MACHINE_KERNEL(SubtrUpdateAA,          machine::TRunWithRun<B, A, machine::SSubtr>)
VELMORA_MACHINE_KERNEL(ConjSubtrUpdateAA,      machine::TRunWithRun<B, A, machine::SSubtr, true>)
VELMORA_MACHINE_KERNEL(MultUpdateAN,           machine::TElementWithRun<B, A, machine::SMult, false>)
VELMORA_MACHINE_KERNEL(MultUpdateAA,           machine::TRunWithRun<B, A, machine::SMult>)
VELMORA_MACHINE_KERNEL(DivUpdateAN,            machine::TElementWithRun<B, A, machine::SMult, false, false, machine::SInverseHeld>)
VELMORA_MACHINE_KERNEL(DivRevUpdateAN,         machine::TElementWithRun<B, A, machine::SDiv<machine::TPart<A>>, true>)
VELMORA_MACHINE_KERNEL(DivUpdateAA,            machine::TRunWithRun<B, A, machine::SDiv<machine::TWork<B, A>>>)
VELMORA_MACHINE_KERNEL(ComplexAssignAAA,       machine::TRunWithRun<B, A, machine::SAssemble>)
VELMORA_MACHINE_KERNEL(AddAssignANA,           machine::TElementWithRun<B, A, machine::SAdd, true>)
VELMORA_MACHINE_KERNEL(AddAssignAAA,           machine::TRunWithRun<B, A, machine::SAdd>)
VELMORA_MACHINE_KERNEL(SubtrAssignAAN,         machine::TElementWithRun<B, A, machine::SSubtr, false>)
VELMORA_MACHINE_KERNEL(SubtrAssignANA,         machine::TElementWithRun<B, A, machine::SSubtr, true, true>)
VELMORA_MACHINE_KERNEL(SubtrAssignAAA,         machine::TRunWithRun<B, A, machine::SSubtr>)
VELMORA_MACHINE_KERNEL(MultAssignANA,          machine::TElementWithRun<B, A, machine::SMult, true>)
VELMORA_MACHINE_KERNEL(MultAssignAAA,          machine::TRunWithRun<B, A, machine::SMult>)
VELMORA_MACHINE_KERNEL(DivAssignAAN,           machine::TElementWithRun<B, A, machine::SMult, false, false, machine::SInverseHeld>)
VELMORA_MACHINE_KERNEL(DivAssignANA,           machine::TElementWithRun<B, A, machine::SDiv<machine::TWork<B, A>>, true, true>)
VELMORA_MACHINE_KERNEL(DivAssignAAA,           machine::TRunWithRun<B, A, machine::SDiv<machine::TWork<B, A>>>)
VELMORA_MACHINE_KERNEL(MultAddUpdateAAN,       machine::TMultAddAAN<B, A, false, false>)
VELMORA_MACHINE_KERNEL(MultAddUpdateNAA,       machine::TDotNAA<B, A, false, false>)
VELMORA_MACHINE_KERNEL(MultSubtrUpdateAAN,     machine::TMultAddAAN<B, A, true, false>)
VELMORA_MACHINE_KERNEL(MultSubtrUpdateNAA,     machine::TDotNAA<B, A, true, false>)
VELMORA_MACHINE_KERNEL(ConjMultAddUpdateAAN,   machine::TMultAddAAN<B, A, false, true>)
VELMORA_MACHINE_KERNEL(ConjMultAddUpdateNAA,   machine::TDotNAA<B, A, false, true>)
VELMORA_MACHINE_KERNEL(ConjMultSubtrUpdateAAN, machine::TMultAddAAN<B, A, true, true>)
VELMORA_MACHINE_KERNEL(ConjMultSubtrUpdateNAA, machine::TDotNAA<B, A, true, true>)
// clang-format on

#undef VELMORA_MACHINE_KERNEL

}  // namespace velmora
