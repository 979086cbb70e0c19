#pragma once
// Single-precision operands meeting multi-precision runs (the 4·X block and its later groups).
// A single enters the core as an exact {1, 1} value on the stack, made from its bit pattern by the
// core's conversion: a NaN, an infinity, a denormal and either zero become zero (mantissa word 0
// only), and nothing is raised. The parts of a complex single enter each by itself. All further
// arithmetic is the core's, rounded into the layout of the element written.
#include <algorithm>
#include <type_traits>

#include "elements/isotop_walk.h"
#include "elements/kernels/multi_loops.h"
#include "mpcore/quark_convert.h"

namespace velmora::single_multi {

using multi::SElement;

// One single-precision element entered into the core: real, or a complex pair.
template <bool bComplex>
class TEntered;

template <>
class TEntered<false> {
 public:
  void Set(const float* in_pf) { q.roSetFloat(in_pf); }
  SElement sElement() const { return {q, SQuark(), false}; }

 private:
  SQuarkM1 q;
};

template <>
class TEntered<true> {
 public:
  void Set(const float* in_pf) { q.roSetFloatPair(in_pf); }
  SElement sElement() const {
    ulong* pu = const_cast<ulong*>(q.aunPairWords);
    return {SQuark(theQuarkHeadM1, pu), SQuark(theQuarkHeadM1, pu + 2), true};
  }

 private:
  SQuarkM1Complex q;
};

// A single widened into the destination's layout {E, M} on the stack, so that its sums and
// differences take the core's kernels of one layout: the same words as the {1, 1} value gives,
// since a sum is formed from the operands' values and the destination's guard word. The mantissa
// tails are zeroed once; a step writes the exponent and the first mantissa word.
inline constexpr ulong kWidenedPartWords = 64;

template <bool bComplex, bool bOneExponentWord>
class TWidened {
 public:
  explicit TWidened(const UQuarkHead& in_rHead) : head(in_rHead) {
    std::fill_n(aunWords, kParts * head.unGetWords(), ulong(0));
  }
  void Set(const float* in_pf) {
    entered.Set(in_pf);
    const SElement e = entered.sElement(), w = sElement();
    Widen(e.re, w.re);
    if constexpr (bComplex) Widen(e.im, w.im);
  }
  SElement sElement() const {
    ulong* pu = const_cast<ulong*>(aunWords);
    return {SQuark(head, pu), bComplex ? SQuark(head, pu + head.unGetWords()) : SQuark(), bComplex};
  }

 private:
  static constexpr ulong kParts = bComplex ? 2 : 1;
  static void Widen(const SQuark& in_r, SQuark out_r) {
    if constexpr (bOneExponentWord) {
      out_r.puWords[0] = in_r.puWords[0];
      out_r.puWords[1] = in_r.puWords[1];
    } else {
      out_r.roAssign(in_r);
    }
  }

  UQuarkHead head;
  TEntered<bComplex> entered;
  ulong aunWords[kParts * kWidenedPartWords];
};

template <class Cls>
inline constexpr bool kComplexSingle = std::is_same_v<Cls, CIsotopCompl4>;

// Calls in_f(value) with B's elements' holder for sums and differences into A's run: widened into
// A's layout when a part fits the stack, else the {1, 1} value (the core's mixed layouts).
template <class B, class A, class F>
void WithSummand(const A& in_rA, F&& in_f) {
  constexpr bool c = kComplexSingle<B>;
  if (in_rA.head.unGetWords() > kWidenedPartWords) return in_f(TEntered<c>());
  if (in_rA.head.unExponentWords == 1) return in_f(TWidened<c, true>(in_rA.head));
  in_f(TWidened<c, false>(in_rA.head));
}

template <class Cls>
const float* pfCurrent(const Cls& in_r) {
  return static_cast<const float*>(in_r.pvCurrent);
}

// step(x, a[k]) for k = 0 .. n - 1, x the single element of B entered into io_x once before the
// walk and passed through in_hold (the conjugating groups negate its imaginary part there).
template <class B, class A, class X, class Step, class Hold>
void WalkElement(B& in_rB, ulong in_unCount, A& io_rA, X& io_x, Step in_step, Hold in_hold) {
  io_x.Set(pfCurrent(in_rB));
  const SElement b = io_x.sElement();
  in_hold(b);
  WalkRuns(in_unCount, [&](ulong* pa) { in_step(b, multi::sElement(io_rA, pa)); }, io_rA.sRun());
}

// step(x[k], a[k]) for k = 0 .. n - 1, x[k] = b[k] entered into io_x just before its step. A body
// that answers bool ends the walk at its first false.
template <class B, class A, class X, class Step>
bool WalkRun(B& in_rB, ulong in_unCount, A& io_rA, X& io_x, Step in_step) {
  const SElement b = io_x.sElement();
  return WalkRuns(in_unCount, [&](const float* pb, ulong* pa) {
    io_x.Set(pb);
    return in_step(b, multi::sElement(io_rA, pa));
  }, in_rB.sRun(), io_rA.sRun());
}

// conj(x) of an entered value, in place: the imaginary part's sign flips unless it is zero.
inline void Conjugate(const SElement& io_x) {
  SQuark im = io_x.im;
  if (io_x.bComplex) im.roNegateUpdate();
}

}  // namespace velmora::single_multi
