#pragma once
// Element values of the single and double blocks and the arithmetic on them, written once over
// the part type P (float or double). An operand is held as the patterns of its parts; every
// formula widens them to double, and each stored part is rounded once. Parts that pass unchanged
// are copied as patterns and negations flip the sign bit, so neither raises a flag.
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "runtime/fp_status.h"

namespace velmora::machine {

template <class P>
using TBits = std::conditional_t<sizeof(P) == 4, std::uint32_t, std::uint64_t>;

// -x by its sign bit.
template <class P>
P pNegated(P in_x) {
  return std::bit_cast<P>(std::bit_cast<TBits<P>>(in_x) ^ (TBits<P>{1} << (8 * sizeof(P) - 1)));
}

// The ordered IEEE equality (COMISS/COMISD): a NaN equals nothing and raises invalid. Written
// out, as the compiler's intrinsics read only the zero flag, which an unordered result sets too.
inline bool bOrderedEqual(float in_x, float in_y) {
  bool bZero, bUnordered;
  asm volatile("comiss %[y], %[x]" : "=@ccz"(bZero), "=@ccp"(bUnordered) : [x] "x"(in_x), [y] "xm"(in_y));
  return bZero && !bUnordered;
}
inline bool bOrderedEqual(double in_x, double in_y) {
  bool bZero, bUnordered;
  asm volatile("comisd %[y], %[x]" : "=@ccz"(bZero), "=@ccp"(bUnordered) : [x] "x"(in_x), [y] "xm"(in_y));
  return bZero && !bUnordered;
}
// A single with a double: the single widened, which is exact.
inline bool bOrderedEqual(double in_x, float in_y) { return bOrderedEqual(in_x, static_cast<double>(in_y)); }
inline bool bOrderedEqual(float in_x, double in_y) { return bOrderedEqual(static_cast<double>(in_x), in_y); }

// An operand element: its parts as stored (a real element has no imaginary part).
template <class P, bool bComplex>
struct TValue {
  static constexpr bool kComplex = bComplex;
  P re, im;
};

// The element at p; bConj negates the imaginary part (a sign flip).
template <class P, bool bComplex, bool bConj = false>
TValue<P, bComplex> vLoad(const P* in_p) {
  if constexpr (!bComplex) return {in_p[0], P(0)};
  else if constexpr (bConj) return {in_p[0], pNegated(in_p[1])};
  else return {in_p[0], in_p[1]};
}

// The parts of a product (or a complex product's two sums of exact products) in working precision.
struct SWork {
  double re, im;
};

template <class L, class R>
SWork wProduct(const L& in_l, const R& in_r) {
  const double lre = in_l.re, lim = in_l.im, rre = in_r.re, rim = in_r.im;
  if constexpr (L::kComplex && R::kComplex) return {lre * rre - lim * rim, lre * rim + lim * rre};
  else if constexpr (L::kComplex) return {lre * rre, lim * rre};
  else if constexpr (R::kComplex) return {lre * rre, lre * rim};
  else return {lre * rre, 0.0};
}

// The rounded complex inverse of (c, d) at width W: the ratio of the smaller part to the larger
// rounded to W, the scaled reciprocal e kept in working precision, each part rounded once to W.
// |d| = |c|, NaN and (0, 0) take the second branch ((0, 0) gives NaN parts and invalid).
template <class W>
TValue<W, true> vInverse(double c, double d) {
  if (std::fabs(d) < std::fabs(c)) {
    const double r = static_cast<W>(d / c);
    const double e = 1.0 / (c + r * d);
    return {static_cast<W>(e), static_cast<W>(-e * r)};
  }
  const double r = static_cast<W>(c / d);
  const double e = -1.0 / (d + r * c);
  return {static_cast<W>(-e * r), static_cast<W>(e)};
}

// x / (c, d) into out, whose part width P is also the width of the ratio: the part formed first
// (real when |d| < |c|) is stored, and the other is formed from the stored value. Both parts of
// the divisor are read before the first store.
template <class P>
void Quotient(double in_x, double c, double d, P* out_p) {
  if (std::fabs(d) < std::fabs(c)) {
    const double r = static_cast<P>(d / c);
    const P re = static_cast<P>(in_x / (c + r * d));
    out_p[0] = re;
    out_p[1] = static_cast<P>(-static_cast<double>(re) * r);
  } else {
    const double r = static_cast<P>(c / d);
    const P im = static_cast<P>(-in_x / (d + r * c));
    out_p[1] = im;
    out_p[0] = static_cast<P>(-static_cast<double>(im) * r);
  }
}

// The operations d := l op r. d has an imaginary part when l or r has one; every operand part is
// read (the values are loaded) before d is written, so d may be either operand's element. A part
// of another width is converted where it is stored: widened exactly, or rounded to nearest.
struct SCopy {  // d := r; a real r gives the imaginary part +0
  template <class P, class L, class R>
  static void Apply(const L&, const R& in_r, P* out_p) {
    out_p[0] = static_cast<P>(in_r.re);
    if constexpr (L::kComplex || R::kComplex) out_p[1] = R::kComplex ? static_cast<P>(in_r.im) : P(0);
  }
};

struct SAssemble {  // d := (l, r) of two real operands
  template <class P, class L, class R>
  static void Apply(const L& in_l, const R& in_r, P* out_p) {
    out_p[0] = static_cast<P>(in_l.re);
    out_p[1] = static_cast<P>(in_r.re);
  }
};

// Sums and differences of a complex l and a real r keep l's imaginary part: when d is l's own
// element, a loop touches its real parts only (kKeepsLeftImaginary).
struct SAdd {
  static constexpr bool kKeepsLeftImaginary = true;
  template <class P, class L, class R>
  static void Apply(const L& in_l, const R& in_r, P* out_p) {
    out_p[0] = static_cast<P>(static_cast<double>(in_l.re) + static_cast<double>(in_r.re));
    if constexpr (L::kComplex && R::kComplex)
      out_p[1] = static_cast<P>(static_cast<double>(in_l.im) + static_cast<double>(in_r.im));
    else if constexpr (L::kComplex) out_p[1] = static_cast<P>(in_l.im);
    else if constexpr (R::kComplex) out_p[1] = static_cast<P>(in_r.im);
  }
};

struct SSubtr {  // a real l minus a complex r negates r's imaginary part by its sign bit
  static constexpr bool kKeepsLeftImaginary = true;
  template <class P, class L, class R>
  static void Apply(const L& in_l, const R& in_r, P* out_p) {
    out_p[0] = static_cast<P>(static_cast<double>(in_l.re) - static_cast<double>(in_r.re));
    if constexpr (L::kComplex && R::kComplex)
      out_p[1] = static_cast<P>(static_cast<double>(in_l.im) - static_cast<double>(in_r.im));
    else if constexpr (L::kComplex) out_p[1] = static_cast<P>(in_l.im);
    else if constexpr (R::kComplex) out_p[1] = static_cast<P>(pNegated(in_r.im));
  }
};

struct SMult {
  template <class P, class L, class R>
  static void Apply(const L& in_l, const R& in_r, P* out_p) {
    const SWork p = wProduct(in_l, in_r);
    out_p[0] = static_cast<P>(p.re);
    if constexpr (L::kComplex || R::kComplex) out_p[1] = static_cast<P>(p.im);
  }
};

// Division by an element of a run: one IEEE division between reals; a complex dividend times
// the reciprocal of a real divisor rounded to W; a real dividend over a complex divisor by
// Quotient (its ratio at the destination's width); a complex dividend times the inverse of a
// complex divisor rounded to W.
template <class W>
struct SDiv {
  template <class P, class L, class R>
  static void Apply(const L& in_l, const R& in_r, P* out_p) {
    if constexpr (!L::kComplex && !R::kComplex) {
      out_p[0] = static_cast<P>(static_cast<double>(in_l.re) / static_cast<double>(in_r.re));
    } else if constexpr (!R::kComplex) {
      SMult::Apply(in_l, TValue<W, false>{static_cast<W>(1.0 / static_cast<double>(in_r.re)), W(0)}, out_p);
    } else if constexpr (!L::kComplex) {
      Quotient(static_cast<double>(in_l.re), in_r.re, in_r.im, out_p);
    } else {
      SMult::Apply(in_l, vInverse<W>(in_r.re, in_r.im), out_p);
    }
  }
};

// The status barrier (runtime/fp_status.h), as the element code names it.
using velmora::pFormed;

// An element at width W: a narrower part widened exactly, and at once (a subnormal or signalling
// single raises its flag also when the loop never runs or stops before the part is used).
template <class W, class P, bool bComplex>
TValue<W, bComplex> vWidened(const TValue<P, bComplex>& in_v) {
  if constexpr (std::is_same_v<W, P>) return in_v;
  else if constexpr (bComplex) return {pFormed(static_cast<W>(in_v.re)), pFormed(static_cast<W>(in_v.im))};
  else return {pFormed(static_cast<W>(in_v.re)), W(0)};
}

// What a kernel does to an element it reads once, before its loop, after widening it to the
// pair's working width.
struct SAsHeld {
  template <class V>
  static V vHeld(const V& in_v) { return in_v; }
};
struct SConjHeld {
  template <class V>
  static V vHeld(const V& in_v) {
    return V::kComplex ? V{in_v.re, pNegated(in_v.im)} : in_v;
  }
};
// A divisor used by every step: its reciprocal (real) or its inverse (complex), rounded to the
// held width, formed even when no element is written.
struct SInverseHeld {
  template <class P, bool bComplex>
  static TValue<P, bComplex> vHeld(const TValue<P, bComplex>& in_v) {
    if constexpr (bComplex) return vInverse<P>(in_v.re, in_v.im);
    else return {static_cast<P>(1.0 / static_cast<double>(in_v.re)), P(0)};
  }
};

}  // namespace velmora::machine
