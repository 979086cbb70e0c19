#pragma once
// Single- and double-precision runs in their own parts, and the exact entry of their parts into
// the multi-precision format from MPFR, shared by the tests of the 4·X and 8·X blocks.
#include <cmath>
#include <type_traits>
#include <vector>

#include "elements/isotop.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {

// A float or double run: its parts along the walk (a complex element two parts).
template <class Part>
struct TMachineRun {
  using Real = std::conditional_t<std::is_same_v<Part, float>, CIsotopReal4, CIsotopReal8>;
  using Compl = std::conditional_t<std::is_same_v<Part, float>, CIsotopCompl4, CIsotopCompl8>;
  TMachineRun(bool in_bComplex, std::vector<Part> in_v, slong in_sStride = 1, slong in_sIncrement = 0)
      : bComplex(in_bComplex), sStride(in_sStride), sIncrement(in_sIncrement), v(std::move(in_v)) {}
  AIsotop& Object() {
    AIsotop& r = bComplex ? static_cast<AIsotop&>(complx) : real;
    return r.roSetAtom(v.data(), sStride, sIncrement);
  }
  // The parts of step k.
  const Part* pd(uint64 k) const {
    return v.data() + (sint64(k) * sStride + sIncrement * sint64(k * (k ? k - 1 : 0) / 2)) * (bComplex ? 2 : 1);
  }
  bool bComplex;
  slong sStride, sIncrement;
  std::vector<Part> v;
  Real real;
  Compl complx;
};

// A run of n elements (at least room for one) of stride 1 or 3, or along a packed row, its parts
// drawn by in_draw(src).
template <class Part, class Draw>
TMachineRun<Part> DrawMachineRun(CQuarkSource& src, bool in_bComplex, uint64 n, Draw in_draw) {
  const slong s = src.Below(2) ? 1 : 3, d = src.Below(3) == 0 ? 1 : 0;
  const uint64 m = n > 1 ? n : 1;
  std::vector<Part> v(std::size_t(2 * (m * s + d * m * m)) + 2);
  for (Part& x : v) x = in_draw(src);
  return TMachineRun<Part>(in_bComplex, v, s, d);
}

template <class Part>
inline constexpr ulong kEntryM = std::is_same_v<Part, float> ? 1 : 2;

// The exact {1, 1} or {1, 2} value of a machine part from MPFR; a NaN, an infinity, a denormal
// and both zeros give zero.
template <class Part>
CQuarkValue Entered(Part x) {
  constexpr ulong M = kEntryM<Part>;
  if (!std::isnormal(x)) return CQuarkValue(1, M);
  CMp v(53);
  mpfr_set_d(v.v, double(x), MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, 1, M), 1, M);
}
template <class Part>
CQuarkValue Entered(const Part* p, bool bComplex) {
  if (!bComplex) return Entered(*p);
  CQuarkValue c(1, kEntryM<Part>, 2);
  SetPart(c, true, Entered(p[0]));
  SetPart(c, false, Entered(p[1]));
  return c;
}

}  // namespace velmora::test
