#pragma once
// A plain double replay of the double-precision element formulas, written from each sub-item's
// definition apart from the kernels' templates: one rounding per operation, sign flips and copies
// by patterns, Rules P, Q and R in their stated order.
#include <bit>
#include <cmath>
#include <cstdint>

namespace velmora::test {

inline std::uint64_t Bits(double in_d) { return std::bit_cast<std::uint64_t>(in_d); }
inline double dFlip(double in_d) { return std::bit_cast<double>(Bits(in_d) ^ 0x8000000000000000ull); }

// An element value: a real one has no imaginary part.
struct SD {
  double re = 0, im = 0;
  bool bCx = false;
};

inline SD dConj(SD in_v) {
  if (in_v.bCx) in_v.im = dFlip(in_v.im);
  return in_v;
}

// l + r; a part that meets no partner is copied.
inline SD dAdd(const SD& l, const SD& r) {
  SD d{l.re + r.re, 0, l.bCx || r.bCx};
  if (l.bCx && r.bCx) d.im = l.im + r.im;
  else if (l.bCx) d.im = l.im;
  else if (r.bCx) d.im = r.im;
  return d;
}

// l - r; a real l minus a complex r flips r's imaginary sign bit.
inline SD dSubtr(const SD& l, const SD& r) {
  SD d{l.re - r.re, 0, l.bCx || r.bCx};
  if (l.bCx && r.bCx) d.im = l.im - r.im;
  else if (l.bCx) d.im = l.im;
  else if (r.bCx) d.im = dFlip(r.im);
  return d;
}

// Value v times factor f (Rule P for two complex values: re = c·a − d·b, im = c·b + d·a).
inline SD dMult(const SD& v, const SD& f) {
  if (v.bCx && f.bCx) return {v.re * f.re - v.im * f.im, v.re * f.im + v.im * f.re, true};
  if (v.bCx) return {v.re * f.re, v.im * f.re, true};
  if (f.bCx) return {v.re * f.re, v.re * f.im, true};
  return {v.re * f.re, 0, false};
}

// 1/x of a real value; Rule Q of a complex one.
inline SD dInverse(const SD& q) {
  if (!q.bCx) return {1.0 / q.re, 0, false};
  const double a = q.re, b = q.im;
  if (std::fabs(b) < std::fabs(a)) {
    const double r = b / a;
    const double w = 1.0 / (a + b * r);
    return {w, -w * r, true};
  }
  const double r = a / b;
  const double w = -1.0 / (a * r + b);
  return {-w * r, w, true};
}

// Rule R: x / (c, d), the first part stored, the other formed from it.
inline SD dQuotient(double x, const SD& q) {
  const double c = q.re, d = q.im;
  SD e{0, 0, true};
  if (std::fabs(d) < std::fabs(c)) {
    const double r = d / c;
    e.re = x / (c + d * r);
    e.im = -e.re * r;
  } else {
    const double r = c / d;
    e.im = -x / (c * r + d);
    e.re = -e.im * r;
  }
  return e;
}

// l / r: one division between reals; by the reciprocal of a real divisor; Rule R for a real
// dividend over a complex divisor; Rule Q then Rule P between complex values.
inline SD dDiv(const SD& l, const SD& r) {
  if (!l.bCx && !r.bCx) return {l.re / r.re, 0, false};
  if (!r.bCx) return dMult(l, dInverse(r));
  if (!l.bCx) return dQuotient(l.re, r);
  return dMult(l, dInverse(r));
}

// d + a·b or d − a·b, the product's parts (or their combinations) rounded before they meet d.
inline SD dMultAdd(const SD& d, const SD& a, const SD& b, bool in_bSubtr) {
  const SD p = dMult(a, b);
  SD r = d;
  r.re = in_bSubtr ? d.re - p.re : d.re + p.re;
  if (d.bCx) r.im = in_bSubtr ? d.im - p.im : d.im + p.im;
  return r;
}

// Equal values: equal patterns, or both NaN (the payload of a NaN made of two NaN operands
// depends on their order, which no formula fixes).
inline bool bSameDouble(double in_d, double in_e) {
  return std::isnan(in_d) ? std::isnan(in_e) : Bits(in_d) == Bits(in_e);
}

}  // namespace velmora::test
