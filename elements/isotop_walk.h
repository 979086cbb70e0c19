#pragma once
// The walk of element runs. A run of n elements visits k = 0, 1, ..., n - 1 with
//   p(0) = first,  p(k + 1) = p(k) + stride + k * increment      (storage units)
// so a non-zero increment walks a packed triangle. Every run of one operation is walked by its
// own stride and increment, by count: exactly n elements, each step and position in 64 bits, so
// a long packed run never wraps in 32-bit arithmetic. For every run whose positions do not come
// back to an earlier one within n steps (the only runs callers pass) this visits the same
// elements as stopping where the driving run reaches p(0) + n * stride + d * n * (n - 1) / 2.
#include <tuple>
#include <type_traits>

#include "runtime/types.h"

namespace velmora {

// A run as a kernel sees it: its first element and its steps, in storage units of Unit (a
// single or double component, or a 32-bit word of the multi-precision format).
template <class Unit>
struct SRun {
  Unit* pFirst;
  sint64 sStride;
  sint64 sIncrement;
};

// One run's walk; a plain run (increment 0) keeps its step constant.
template <class Unit, bool bPacked>
class TRunWalk {
 public:
  explicit TRunWalk(const SRun<Unit>& in_rRun)
      : p(in_rRun.pFirst), sStep(in_rRun.sStride), sIncrement(in_rRun.sIncrement) {}

  Unit* pCurrent() const { return p; }
  void Next() {
    p += sStep;
    if constexpr (bPacked) sStep += sIncrement;
  }

 private:
  Unit* p;
  sint64 sStep;
  sint64 sIncrement;
};

namespace walk_detail {

// A body that answers a truth value stops the walk at its first false.
template <class Body, class... Walks>
bool Loop(uint64 in_unCount, Body& io_rBody, Walks... in_walks) {
  for (uint64 k = in_unCount; k != 0; --k) {
    if constexpr (std::is_same_v<decltype(io_rBody(in_walks.pCurrent()...)), bool>) {
      if (!io_rBody(in_walks.pCurrent()...)) return false;
    } else {
      io_rBody(in_walks.pCurrent()...);
    }
    (in_walks.Next(), ...);
  }
  return true;
}

// Calls in_f with each run's walk, its type picked by whether the run is packed, one run after the
// other.
template <bool... bPacked>
struct SChoose {
  template <class F, class... Units>
  static decltype(auto) With(F& in_f, const SRun<Units>&... in_runs) {
    constexpr std::size_t i = sizeof...(bPacked);
    if constexpr (i == sizeof...(Units)) {
      return in_f(TRunWalk<Units, bPacked>(in_runs)...);
    } else {
      if (std::get<i>(std::tie(in_runs...)).sIncrement == 0)
        return SChoose<bPacked..., false>::With(in_f, in_runs...);
      else
        return SChoose<bPacked..., true>::With(in_f, in_runs...);
    }
  }
};

}  // namespace walk_detail

// Calls io_rBody(p1, p2, ...) for k = 0 ... n - 1 with each run's k-th element. The loop is
// chosen once per call by which runs are packed; nothing is decided per element. A body that
// answers bool ends the walk at its first false, and the walk answers whether it went through.
template <class Body, class... Units>
bool WalkRuns(uint64 in_unCount, Body&& io_rBody, const SRun<Units>&... in_runs) {
  auto loop = [&](auto... in_walks) { return walk_detail::Loop(in_unCount, io_rBody, in_walks...); };
  return walk_detail::SChoose<>::With(loop, in_runs...);
}

// in_f(walk1, walk2, ...): the runs' walks for a loop of the caller's own (a kernel that keeps
// state across the walk), chosen once as WalkRuns chooses them.
template <class F, class... Units>
decltype(auto) WithRunWalks(F&& in_f, const SRun<Units>&... in_runs) {
  return walk_detail::SChoose<>::With(in_f, in_runs...);
}

}  // namespace velmora
