#pragma once
// An MPFR replay of the single-precision element formulas: intermediates to nearest at 53 bits
// with MPFR's wide exponent range, every stored part to nearest single (subnormals included).
// Written from the formulas' definitions, apart from the kernels' templates.
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace velmora::test {

class CW {
 public:
  CW() { mpfr_init2(v, 53); mpfr_set_zero(v, 1); }
  explicit CW(float in_f) { mpfr_init2(v, 53); mpfr_set_flt(v, in_f, MPFR_RNDN); }
  CW(const CW& in_r) { mpfr_init2(v, 53); mpfr_set(v, in_r.v, MPFR_RNDN); }
  CW& operator=(const CW& in_r) {
    mpfr_set(v, in_r.v, MPFR_RNDN);
    return *this;
  }
  ~CW() { mpfr_clear(v); }
#define VELMORA_REPLAY_OP(op, fn)                           \
  friend CW operator op(const CW& in_a, const CW& in_b) {   \
    CW r;                                                   \
    fn(r.v, in_a.v, in_b.v, MPFR_RNDN);                     \
    return r;                                               \
  }
  VELMORA_REPLAY_OP(+, mpfr_add)
  VELMORA_REPLAY_OP(-, mpfr_sub)
  VELMORA_REPLAY_OP(*, mpfr_mul)
  VELMORA_REPLAY_OP(/, mpfr_div)
#undef VELMORA_REPLAY_OP
  friend CW operator-(const CW& in_a) {
    CW r;
    mpfr_neg(r.v, in_a.v, MPFR_RNDN);
    return r;
  }
  // Rounded to nearest single.
  float f() const { return mpfr_nan_p(v) ? std::numeric_limits<float>::quiet_NaN() : mpfr_get_flt(v, MPFR_RNDN); }

 private:
  mpfr_t v;
};

inline CW W(float in_f) { return CW(in_f); }
inline float fFlip(float in_f) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(in_f) ^ 0x80000000u); }

// An element value: a real one has no imaginary part.
struct SV {
  float re = 0, im = 0;
  bool bCx = false;
};

inline SV vConj(SV in_v) {
  if (in_v.bCx) in_v.im = fFlip(in_v.im);
  return in_v;
}

inline SV vAdd(const SV& l, const SV& r) {
  SV d{(W(l.re) + W(r.re)).f(), 0, l.bCx || r.bCx};
  if (l.bCx && r.bCx) d.im = (W(l.im) + W(r.im)).f();
  else if (l.bCx) d.im = l.im;
  else if (r.bCx) d.im = r.im;
  return d;
}

inline SV vSubtr(const SV& l, const SV& r) {
  SV d{(W(l.re) - W(r.re)).f(), 0, l.bCx || r.bCx};
  if (l.bCx && r.bCx) d.im = (W(l.im) - W(r.im)).f();
  else if (l.bCx) d.im = l.im;
  else if (r.bCx) d.im = fFlip(r.im);
  return d;
}

struct SProduct {
  CW re, im;
};
inline SProduct pProduct(const SV& l, const SV& r) {
  if (l.bCx && r.bCx) return {W(l.re) * W(r.re) - W(l.im) * W(r.im), W(l.re) * W(r.im) + W(l.im) * W(r.re)};
  if (l.bCx) return {W(l.re) * W(r.re), W(l.im) * W(r.re)};
  if (r.bCx) return {W(l.re) * W(r.re), W(l.re) * W(r.im)};
  return {W(l.re) * W(r.re), CW()};
}

inline SV vMult(const SV& l, const SV& r) {
  const SProduct p = pProduct(l, r);
  const bool bCx = l.bCx || r.bCx;
  return {p.re.f(), bCx ? p.im.f() : 0.0f, bCx};
}

// 1/q rounded (real), or the rounded complex inverse: the ratio rounded, the scaled reciprocal e
// kept at 53 bits, each part rounded.
inline SV vInverse(const SV& q) {
  if (!q.bCx) return {(W(1.0f) / W(q.re)).f(), 0, false};
  if (std::fabs(q.im) < std::fabs(q.re)) {
    const float r = (W(q.im) / W(q.re)).f();
    const CW e = W(1.0f) / (W(q.re) + W(r) * W(q.im));
    return {e.f(), (-(e * W(r))).f(), true};
  }
  const float r = (W(q.re) / W(q.im)).f();
  const CW e = -(W(1.0f) / (W(q.im) + W(r) * W(q.re)));
  return {(-(e * W(r))).f(), e.f(), true};
}

// x / q: the first part stored rounded, the other from the stored one.
inline SV vQuotient(float x, const SV& q) {
  if (std::fabs(q.im) < std::fabs(q.re)) {
    const float r = (W(q.im) / W(q.re)).f();
    const float re = (W(x) / (W(q.re) + W(r) * W(q.im))).f();
    return {re, (-(W(re) * W(r))).f(), true};
  }
  const float r = (W(q.re) / W(q.im)).f();
  const float im = (-(W(x) / (W(q.im) + W(r) * W(q.re)))).f();
  return {(-(W(im) * W(r))).f(), im, true};
}

// Division by an element of a run.
inline SV vDiv(const SV& l, const SV& r) {
  if (!l.bCx && !r.bCx) return {(W(l.re) / W(r.re)).f(), 0, false};
  if (!r.bCx) return vMult(l, vInverse(r));
  if (!l.bCx) return vQuotient(l.re, r);
  return vMult(l, vInverse(r));
}

// d + p or d - p, one rounding per part from the 53-bit product parts.
inline SV vMultAdd(const SV& d, const SV& a, const SV& b, bool in_bSubtr) {
  const SProduct p = pProduct(a, b);
  SV r = d;
  r.re = (in_bSubtr ? W(d.re) - p.re : W(d.re) + p.re).f();
  if (d.bCx) r.im = (in_bSubtr ? W(d.im) - p.im : W(d.im) + p.im).f();
  return r;
}

inline bool bSameFloat(float in_f, float in_g) {
  return std::isnan(in_f) ? std::isnan(in_g) : std::bit_cast<std::uint32_t>(in_f) == std::bit_cast<std::uint32_t>(in_g);
}

// Random singles biased to the edges: signed zeros, subnormals, the ends of the normal range,
// near 2^128 and one eighth of it, infinities, NaN, and values whose sums tie at 24 bits.
template <class Random = std::mt19937>
float fDrawSingle(Random& io_rRandom) {
  static const float aEdges[] = {0.0f, -0.0f, 1.0f, -1.0f, 3.4028235e38f, -3.4028235e38f, 3.4028233e38f,
                                 4.2535293e37f, -4.2535296e37f, 1e-45f, -1e-45f, 1.1754942e-38f,
                                 1.17549435e-38f, -1.1754944e-38f, std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                 16777217.0f, 0.5f, 3.0f};
  const auto u = static_cast<std::uint32_t>(io_rRandom());
  if (u % 4 == 0) return aEdges[(u >> 8) % std::size(aEdges)];
  if (u % 4 == 1) return static_cast<float>(static_cast<int>(u >> 8) % 4097 - 2048);
  const auto r = static_cast<std::uint32_t>(io_rRandom());
  if (u % 4 == 2) return std::bit_cast<float>(r);
  return std::bit_cast<float>((r & 0x807FFFFFu) | static_cast<std::uint32_t>(117 + (u >> 8) % 20) << 23);
}

}  // namespace velmora::test
