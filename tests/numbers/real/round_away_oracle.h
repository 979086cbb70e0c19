#pragma once
// The library's rounding rule in MPFR terms: keep n bits and add one unit in the last place when
// the first dropped bit is 1 (to nearest, ties away from zero). MPFR's own ties-away mode is not
// supported by most of its functions, so the rule is built from truncation.
#include <gmp.h>
#include <mpfr.h>

namespace velmora::test {

// v (already holding the value truncated to at least n + 1 bits, or exactly) rounded to n bits.
inline void RoundAwayInPlace(mpfr_t io_v, mpfr_prec_t in_n) {
  if (mpfr_zero_p(io_v)) {
    mpfr_set_prec(io_v, in_n);
    return;
  }
  mpfr_t t;
  mpfr_init2(t, in_n + 1);
  mpfr_set(t, io_v, MPFR_RNDZ);
  mpfr_set_prec(io_v, in_n);
  mpfr_set(io_v, t, MPFR_RNDZ);
  if (mpfr_cmp(io_v, t) != 0) {
    if (mpfr_sgn(io_v) > 0) mpfr_nextabove(io_v);
    else mpfr_nextbelow(io_v);
  }
  mpfr_clear(t);
}

inline void SetRoundAway(mpfr_t out_v, const mpz_t in_z, mpfr_prec_t in_n) {
  mpfr_set_prec(out_v, in_n + 1);
  mpfr_set_z(out_v, in_z, MPFR_RNDZ);
  RoundAwayInPlace(out_v, in_n);
}

inline void SetRoundAway(mpfr_t out_v, const mpq_t in_q, mpfr_prec_t in_n) {
  mpfr_set_prec(out_v, in_n + 1);
  mpfr_set_q(out_v, in_q, MPFR_RNDZ);
  RoundAwayInPlace(out_v, in_n);
}

}  // namespace velmora::test
