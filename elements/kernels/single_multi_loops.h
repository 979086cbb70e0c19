#pragma once
// Single-precision operands meeting multi-precision runs (the 4·X block and its later groups).
// A single enters the core as an exact {1, 1} value on the stack, made from its bit pattern by the
// core's conversion: a NaN, an infinity, a denormal and either zero become zero (mantissa word 0
// only), and nothing is raised. The parts of a complex single enter each by itself. All further
// arithmetic is the core's, rounded into the layout of the element written.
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

template <class Cls>
using TEnteredOf = TEntered<std::is_same_v<Cls, CIsotopCompl4>>;

template <class Cls>
const float* pfCurrent(const Cls& in_r) {
  return static_cast<const float*>(in_r.pvCurrent);
}

// step(x, a[k]) for k = 0 .. n - 1, x the single element of B entered once before the walk and
// passed through in_hold (the conjugating groups negate its imaginary part there).
template <class B, class A, class Step, class Hold>
void WalkElement(B& in_rB, ulong in_unCount, A& io_rA, Step in_step, Hold in_hold) {
  TEnteredOf<B> x;
  x.Set(pfCurrent(in_rB));
  const SElement b = x.sElement();
  in_hold(b);
  WalkRuns(in_unCount, [&](ulong* pa) { in_step(b, multi::sElement(io_rA, pa)); }, io_rA.sRun());
}

// step(x[k], a[k]) for k = 0 .. n - 1, x[k] = b[k] entered just before its step. A body that
// answers bool ends the walk at its first false.
template <class B, class A, class Step>
bool WalkRun(B& in_rB, ulong in_unCount, A& io_rA, Step in_step) {
  TEnteredOf<B> x;
  const SElement b = x.sElement();
  return WalkRuns(in_unCount, [&](const float* pb, ulong* pa) {
    x.Set(pb);
    return in_step(b, multi::sElement(io_rA, pa));
  }, in_rB.sRun(), io_rA.sRun());
}

// conj(x) of an entered value, in place: the imaginary part's sign flips unless it is zero.
inline void Conjugate(const SElement& io_x) {
  SQuark im = io_x.im;
  if (io_x.bComplex) im.roNegateUpdate();
}

}  // namespace velmora::single_multi
