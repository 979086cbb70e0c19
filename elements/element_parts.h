#pragma once
// The parts of one element of each element-type class, as handles that the conversion
// primitives take: a pointer to a float or double for the single and double classes, a view of
// the multi-precision format (with the object's own layout) for the multi-precision classes.
#include <cstdint>
#include <cstring>

#include "elements/isotop.h"

namespace velmora {

template <class C>
struct SElementParts;

template <class P, int N>
struct SMachineParts {
  using Unit = P;    // the storage unit in which strides count
  using Handle = P*;
  static constexpr int kParts = N;
  static constexpr bool kReal = N == 1;

  template <class C>
  static P* puFirst(const C& in_r) {
    return static_cast<P*>(in_r.pvCurrent);
  }
  template <class C>
  static P* pPart(const C&, P* in_pElement, int in_iPart) {
    return in_pElement + in_iPart;
  }
  template <class C>
  static uint64 unUnitsPerElement(const C&) {
    return N;
  }
};

template <int N>
struct SMultiParts {
  using Unit = ulong;
  using Handle = SQuark;
  static constexpr int kParts = N;
  static constexpr bool kReal = N == 1;

  template <class C>
  static ulong* puFirst(const C& in_r) {
    return static_cast<ulong*>(in_r.pvCurrent);
  }
  template <class C>
  static SQuark pPart(const C& in_r, ulong* in_puElement, int in_iPart) {
    return SQuark(in_r.head, in_puElement + uint64(in_iPart) * in_r.head.unGetWords());
  }
  template <class C>
  static uint64 unUnitsPerElement(const C& in_r) {
    return in_r.unWordsPerElement;
  }
};

template <> struct SElementParts<CIsotopReal4> : SMachineParts<float, 1> {};
template <> struct SElementParts<CIsotopReal8> : SMachineParts<double, 1> {};
template <> struct SElementParts<CIsotopRealX> : SMultiParts<1> {};
template <> struct SElementParts<CIsotopCompl4> : SMachineParts<float, 2> {};
template <> struct SElementParts<CIsotopCompl8> : SMachineParts<double, 2> {};
template <> struct SElementParts<CIsotopComplX> : SMultiParts<2> {};

// Part i (0 real, 1 imaginary) of the current element.
template <class C>
auto PartOf(const C& in_r, int in_iPart) {
  using T = SElementParts<C>;
  return T::pPart(in_r, T::puFirst(in_r), in_iPart);
}

// Bit patterns of parts, read without floating-point arithmetic (no flag is raised).
inline std::uint32_t unBitsOf(const float* in_p) {
  std::uint32_t u;
  std::memcpy(&u, in_p, sizeof u);
  return u;
}
inline std::uint64_t unBitsOf(const double* in_p) {
  std::uint64_t u;
  std::memcpy(&u, in_p, sizeof u);
  return u;
}
// Whether a part is greater than zero (the sign of an overflowing export's infinity).
inline bool bIsPositivePart(const float* in_p) { return *in_p > 0.0f; }
inline bool bIsPositivePart(const double* in_p) { return *in_p > 0.0; }
inline bool bIsPositivePart(const SQuark& in_r) { return in_r.bIsPositive(); }

// The zero of a part: +0, or a first mantissa word of 0.
inline void ZeroPart(float* out_p) { *out_p = 0.0f; }
inline void ZeroPart(double* out_p) { *out_p = 0.0; }
inline void ZeroPart(SQuark out_r) { out_r.SetZero(); }

// A multi-precision part's sign changes when it is not zero.
inline void NegatePart(SQuark io_r) {
  if (!io_r.bIsZero()) io_r.puMantissa()[0] ^= kQuarkSignBit;
}

// Calls in_f(element) for the n elements of the run at the current element.
template <class C, class F>
void ForEachElement(const C& in_r, ulong in_n, F&& in_f) {
  WalkRuns(in_n, in_f, in_r.sRun());
}

}  // namespace velmora
