#pragma once
// A GNU MPFR replay of the element formulas where single and double parts meet, with the status
// flags the processor raises: every operation exact, then rounded to nearest at 53 bits with the
// double range and subnormals; every part stored into a single, and every single intermediate,
// rounded again at 24 bits with the single range. Written from the formulas' definitions, apart
// from the kernels' templates.
//
// Flags: overflow; underflow when the result is tiny (below the smallest normal after rounding
// with an unbounded exponent) and inexact; invalid for a signalling NaN operand, an invalid
// operation and an ordered comparison with a NaN; zero-divide; denormal for an operand that is
// subnormal at its own width (a single when it is widened, a double when an operation reads it).
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/fp_status.h"

namespace velmora::test {

// The flags the replay predicts, collected until the caller resets them.
inline ulong unMixedFlags = 0;

// A part as it is stored: its value widened without quieting (a signalling single stays a
// signalling double with the same payload), and its width. Converts back to either width by
// pattern, so runs of either width hold it.
class CPart {
 public:
  CPart() = default;
  CPart(float in_f) : d(dRawWidened(in_f)), bSingle(true) {}  // NOLINT: the parts of a single run
  CPart(double in_d) : d(in_d) {}                              // NOLINT: the parts of a double run
  static CPart pOfWidth(double in_d, bool in_bSingle) {
    CPart p(in_d);
    p.bSingle = in_bSingle;
    return p;
  }
  operator float() const {  // NOLINT
    const std::uint64_t u = std::bit_cast<std::uint64_t>(d);
    if (!std::isnan(d)) return static_cast<float>(d);
    return std::bit_cast<float>(static_cast<std::uint32_t>((u >> 32) & 0x80000000u) | 0x7F800000u |
                                static_cast<std::uint32_t>((u >> 29) & 0x7FFFFFu));
  }
  operator double() const { return d; }  // NOLINT

  double d = 0;
  bool bSingle = false;

 private:
  static double dRawWidened(float in_f) {
    if (!std::isnan(in_f)) return static_cast<double>(in_f);
    const std::uint32_t u = std::bit_cast<std::uint32_t>(in_f);
    return std::bit_cast<double>(static_cast<std::uint64_t>(u & 0x80000000u) << 32 | 0x7FF0000000000000ull |
                                 static_cast<std::uint64_t>(u & 0x7FFFFFu) << 29);
  }
};

// An element value: a real one has no imaginary part.
struct SX {
  SX() = default;
  SX(CPart in_re, CPart in_im, bool in_bCx) : re(in_re), im(in_im), bCx(in_bCx) {}
  CPart re, im;
  bool bCx = false;
  bool bSingle() const { return re.bSingle; }
};

inline bool bSignalling(double in_d) {
  return std::isnan(in_d) && (std::bit_cast<std::uint64_t>(in_d) & 0x0008000000000000ull) == 0;
}
inline bool bSubnormalAt(double in_d, bool in_bSingle) {
  return in_d != 0 && std::fabs(in_d) < (in_bSingle ? 0x1p-126 : 0x1p-1022);
}

inline double dQuieted(double in_d) {
  return std::isnan(in_d) ? std::bit_cast<double>(std::bit_cast<std::uint64_t>(in_d) | 0x0008000000000000ull) : in_d;
}

// A part widened, or read by a double operation of one operand: its flags, its value quieted.
inline double dIn(const CPart& in_p) {
  if (bSignalling(in_p.d)) unMixedFlags |= kFpInvalid;
  if (bSubnormalAt(in_p.d, in_p.bSingle)) unMixedFlags |= kFpDenormal;
  return dQuieted(in_p.d);
}

// The operands of one double operation: singles widened first (their flags raised there); a
// NaN operand takes precedence over the other's denormal.
struct SOperands {
  double a, b;
};
inline SOperands sOperands(const CPart& in_x, const CPart& in_y, bool in_bDivision = false) {
  const auto dWidened = [](const CPart& p) { return p.bSingle ? dIn(p) : p.d; };
  const double x = dWidened(in_x), y = dWidened(in_y);
  // So does a division by zero.
  const bool bNaN = std::isnan(x) || std::isnan(y) || (in_bDivision && y == 0);
  for (const double d : {x, y}) {
    if (bSignalling(d)) unMixedFlags |= kFpInvalid;
    if (!bNaN && bSubnormalAt(d, false)) unMixedFlags |= kFpDenormal;
  }
  return {dQuieted(x), dQuieted(y)};
}

// x rounded at a width's precision and range (subnormals included), with overflow and
// underflow; in_iInexact is x's own rounding, or 0 when x is exact.
inline double dRoundTo(mpfr_t io_x, int in_iInexact, bool in_bSingle) {
  const int iPrec = in_bSingle ? 24 : 53;
  const mpfr_exp_t eMin = mpfr_get_emin(), eMax = mpfr_get_emax();
  mpfr_t r;
  mpfr_init2(r, iPrec);
  // Tininess after rounding with an unbounded exponent.
  mpfr_set(r, io_x, MPFR_RNDN);
  const bool bTiny = !mpfr_zero_p(io_x) && mpfr_cmp_d(r, in_bSingle ? 0x1p-126 : 0x1p-1022) < 0 &&
                     mpfr_cmp_d(r, in_bSingle ? -0x1p-126 : -0x1p-1022) > 0;
  mpfr_set_emin(in_bSingle ? -148 : -1073);
  mpfr_set_emax(in_bSingle ? 128 : 1024);
  int iInexact = mpfr_set(r, io_x, MPFR_RNDN);
  if (iInexact == 0) iInexact = in_iInexact;
  iInexact = mpfr_check_range(r, iInexact, MPFR_RNDN);
  iInexact = mpfr_subnormalize(r, iInexact, MPFR_RNDN);
  mpfr_set_emin(eMin);
  mpfr_set_emax(eMax);
  const double dResult = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  if (std::isinf(dResult) && !mpfr_inf_p(io_x)) unMixedFlags |= kFpOverflow;
  if (bTiny && iInexact != 0) unMixedFlags |= kFpUnderflow;
  return dResult;
}

// One IEEE double operation on two parts.
inline CPart pOperation(char in_cOp, const CPart& in_x, const CPart& in_y) {
  const auto [a, b] = sOperands(in_x, in_y, in_cOp == '/');
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? a : b;
  mpfr_t x, y, r;
  mpfr_inits2(53, x, y, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(r, 2200);  // exact for sums, differences and products of doubles
  mpfr_set_d(x, a, MPFR_RNDN);
  mpfr_set_d(y, b, MPFR_RNDN);
  mpfr_clear_flags();
  int iInexact = 0;
  switch (in_cOp) {
    case '+': iInexact = mpfr_add(r, x, y, MPFR_RNDN); break;
    case '-': iInexact = mpfr_sub(r, x, y, MPFR_RNDN); break;
    case '*': iInexact = mpfr_mul(r, x, y, MPFR_RNDN); break;
    default: {
      // A quotient correctly rounded at 53 bits keeps its ternary for the range rounding below.
      mpfr_set_prec(r, 53);
      iInexact = mpfr_div(r, x, y, MPFR_RNDN);
      if (mpfr_divby0_p()) unMixedFlags |= kFpZeroDivide;
      break;
    }
  }
  double dResult;
  if (mpfr_nan_p(r)) {
    unMixedFlags |= kFpInvalid;
    dResult = std::bit_cast<double>(0xFFF8000000000000ull);  // the processor's default NaN
  } else if (mpfr_inf_p(r)) {
    dResult = mpfr_get_d(r, MPFR_RNDN);
  } else {
    dResult = dRoundTo(r, iInexact, false);
  }
  mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
  return dResult;
}

inline CPart operator+(const CPart& x, const CPart& y) { return pOperation('+', x, y); }
inline CPart operator-(const CPart& x, const CPart& y) { return pOperation('-', x, y); }
inline CPart operator*(const CPart& x, const CPart& y) { return pOperation('*', x, y); }
inline CPart operator/(const CPart& x, const CPart& y) { return pOperation('/', x, y); }

// -x by its sign bit: no flag, the width kept.
inline CPart pFlip(const CPart& in_x) {
  return CPart::pOfWidth(std::bit_cast<double>(std::bit_cast<std::uint64_t>(in_x.d) ^ 0x8000000000000000ull),
                         in_x.bSingle);
}

// A part stored at a width: a part of that width by its pattern; a single widened (exact); a
// double rounded to nearest single.
inline CPart pStored(const CPart& in_x, bool in_bSingle) {
  if (in_x.bSingle == in_bSingle) return in_x;
  const double v = dIn(in_x);
  if (!in_bSingle) return v;
  if (std::isnan(v)) return CPart::pOfWidth(v, true);
  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_set_d(x, v, MPFR_RNDN);
  const double dResult = dRoundTo(x, 0, true);
  mpfr_clear(x);
  return CPart::pOfWidth(dResult, true);
}

// |x| < |y|, an ordered comparison.
inline bool bLessInMagnitude(const CPart& in_x, const CPart& in_y) {
  const auto [a, b] = sOperands(in_x, in_y);
  if (std::isnan(a) || std::isnan(b)) unMixedFlags |= kFpInvalid;
  return std::fabs(a) < std::fabs(b);
}

// x = y, an ordered comparison.
inline bool bEqualParts(const CPart& in_x, const CPart& in_y) {
  const auto [a, b] = sOperands(in_x, in_y);
  if (std::isnan(a) || std::isnan(b)) unMixedFlags |= kFpInvalid;
  return a == b;
}

// The complex conjugate, by the sign bit.
inline SX xConj(SX in_v) {
  if (in_v.bCx) in_v.im = pFlip(in_v.im);
  return in_v;
}

// Element formulas; bS: the destination's parts are single.
inline SX xCopy(const SX& in_v, bool in_bDestCx, bool bS) {
  return {pStored(in_v.re, bS), in_v.bCx ? pStored(in_v.im, bS) : CPart::pOfWidth(0.0, bS), in_bDestCx};
}

inline SX xAdd(const SX& l, const SX& r, bool bS) {
  SX d{pStored(l.re + r.re, bS), CPart::pOfWidth(0.0, bS), l.bCx || r.bCx};
  if (l.bCx && r.bCx) d.im = pStored(l.im + r.im, bS);
  else if (l.bCx) d.im = pStored(l.im, bS);
  else if (r.bCx) d.im = pStored(r.im, bS);
  return d;
}

inline SX xSubtr(const SX& l, const SX& r, bool bS) {
  SX d{pStored(l.re - r.re, bS), CPart::pOfWidth(0.0, bS), l.bCx || r.bCx};
  if (l.bCx && r.bCx) d.im = pStored(l.im - r.im, bS);
  else if (l.bCx) d.im = pStored(l.im, bS);
  else if (r.bCx) d.im = pStored(pFlip(r.im), bS);
  return d;
}

// The parts of v·f in double (Rule P: re = c·a − d·b, im = c·b + d·a).
struct SXProduct {
  CPart re, im;
};
inline SXProduct xProduct(const SX& v, const SX& f) {
  if (v.bCx && f.bCx) return {v.re * f.re - v.im * f.im, v.re * f.im + v.im * f.re};
  if (v.bCx) return {v.re * f.re, v.im * f.re};
  if (f.bCx) return {v.re * f.re, v.re * f.im};
  return {v.re * f.re, 0.0};
}

inline SX xMult(const SX& v, const SX& f, bool bS) {
  const SXProduct p = xProduct(v, f);
  const bool bCx = v.bCx || f.bCx;
  return {pStored(p.re, bS), bCx ? pStored(p.im, bS) : CPart(), bCx};
}

// 1/q rounded to width W (single when bW); Rule Q of a complex q at width W.
inline SX xInverse(const SX& q, bool bW) {
  const CPart one = 1.0;
  if (!q.bCx) return {pStored(one / q.re, bW), CPart(), false};
  if (bLessInMagnitude(q.im, q.re)) {
    const CPart r = pStored(pStored(q.im / q.re, bW), false);
    const CPart w = one / (q.re + q.im * r);
    return {pStored(w, bW), pStored(pFlip(w) * r, bW), true};
  }
  const CPart r = pStored(pStored(q.re / q.im, bW), false);
  const CPart w = pFlip(one / (q.re * r + q.im));
  return {pStored(pFlip(w) * r, bW), pStored(w, bW), true};
}

// Rule R: x / q into an element of width bS, the ratio at that width; the first part stored,
// the other formed from the stored one.
inline SX xQuotient(const CPart& x, const SX& q, bool bS) {
  if (bLessInMagnitude(q.im, q.re)) {
    const CPart r = pStored(pStored(q.im / q.re, bS), false);
    const CPart re = pStored(x / (q.re + q.im * r), bS);
    return {re, pStored(pFlip(re) * r, bS), true};
  }
  const CPart r = pStored(pStored(q.re / q.im, bS), false);
  const CPart im = pStored(pFlip(x) / (q.re * r + q.im), bS);
  return {pStored(pFlip(im) * r, bS), im, true};
}

// l / r into width bS: one division between reals; by the reciprocal or Rule Q of r at width bW;
// Rule R for a real l over a complex r.
inline SX xDiv(const SX& l, const SX& r, bool bS, bool bW) {
  if (!l.bCx && !r.bCx) return {pStored(l.re / r.re, bS), CPart(), false};
  if (!l.bCx) return xQuotient(l.re, r, bS);
  return xMult(l, xInverse(r, bW), bS);
}

// d + v·f or d − v·f, d double.
inline SX xMultAdd(const SX& d, const SX& v, const SX& f, bool in_bSubtr) {
  const SXProduct p = xProduct(v, f);
  SX r = d;
  r.re = in_bSubtr ? d.re - p.re : d.re + p.re;
  if (d.bCx) r.im = in_bSubtr ? d.im - p.im : d.im + p.im;
  return r;
}

}  // namespace velmora::test
