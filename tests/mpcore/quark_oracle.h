#pragma once
// Values of any layout for the tests of the complex kernels, the conversions and the writer, and
// their exact transfer to and from GNU MPFR (test-only oracle).
#include <gmp.h>
#include <mpfr.h>

#include <random>
#include <vector>

#include "mpcore/quark_head.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {

// The same value under the shorter name of the conversion, complex and writer tests.
using CValue = CQuarkValue;

// The exact value of a view of one or two exponent words (precision 32·M bits; the exponent must
// lie within MPFR's range).
inline void ToMpfr(const SQuark& in_r, mpfr_t out_v) {
  const ulong unE = in_r.unExponentWords(), unM = in_r.unMantissaWords();
  mpfr_set_prec(out_v, 32 * unM);
  if (in_r.bIsZero()) {
    mpfr_set_zero(out_v, 1);
    return;
  }
  mpz_t z;
  mpz_init(z);
  for (ulong k = 0; k < unM; ++k) {
    mpz_mul_2exp(z, z, 32);
    mpz_add_ui(z, z, k == 0 ? (in_r.puMantissa()[0] & 0x7FFFFFFFu) : in_r.puMantissa()[k]);
  }
  const sint64 x = sint64(sGetExponent(in_r.puWords, unE));
  mpfr_set_z_2exp(out_v, z, long(x) - long(32 * unM - 1), MPFR_RNDN);
  if (!in_r.bIsPositive()) mpfr_neg(out_v, out_v, MPFR_RNDN);
  mpz_clear(z);
}

// Writes an MPFR value (at most 32·M − 1 bits, exponent in range) into a view of one or two
// exponent words.
inline void FromMpfr(mpfr_srcptr in_v, SQuark& out_r) {
  const ulong unE = out_r.unExponentWords(), unM = out_r.unMantissaWords();
  if (mpfr_zero_p(in_v)) {
    out_r.SetZero();
    return;
  }
  mpz_t z;
  mpz_init(z);
  const long lExp = mpfr_get_z_2exp(z, in_v);
  const bool bNegative = mpz_sgn(z) < 0;
  mpz_abs(z, z);
  // Normalise to exactly 32·M − 1 bits.
  const long lBits = long(mpz_sizeinbase(z, 2));
  const long lShift = long(32 * unM - 1) - lBits;
  if (lShift >= 0) mpz_mul_2exp(z, z, lShift); else mpz_tdiv_q_2exp(z, z, -lShift);
  const sint64 x = lExp + lBits;
  for (ulong k = unM; k-- > 0;) {
    out_r.puMantissa()[k] = ulong(mpz_get_ui(z) & 0xFFFFFFFFu);
    mpz_tdiv_q_2exp(z, z, 32);
  }
  if (!bNegative) out_r.puMantissa()[0] |= 0x80000000u;
  SetExponent(out_r.puWords, unE, x);
  mpz_clear(z);
}

// A random normalised value (one or two exponent words) with exponent in [lo, hi]; mantissas biased to runs of ones and zeros.
inline void Randomise(std::mt19937_64& io_rng, SQuark& io_r, sint64 in_lo, sint64 in_hi) {
  const ulong unE = io_r.unExponentWords(), unM = io_r.unMantissaWords();
  for (ulong k = 0; k < unM; ++k) {
    const int iKind = int(io_rng() % 8);
    io_r.puMantissa()[k] = iKind == 0 ? 0xFFFFFFFFu : iKind == 1 ? 0u : ulong(io_rng());
  }
  io_r.puMantissa()[0] = (io_r.puMantissa()[0] & 0xBFFFFFFFu) | 0x40000000u;
  const sint64 x = in_lo + sint64(io_rng() % uint64(in_hi - in_lo + 1));
  SetExponent(io_r.puWords, unE, x);
}

// The library needs a pool for the writer's blocks; tests share one per process.
void EnsurePool();

// An exact integer or quotient rounded into M mantissa words by its first dropped bit (ties away
// from zero), as the core rounds exact numbers; from MPFR.
inline void ExpectedExactRounding(mpq_srcptr in_q, ulong in_unM, mpfr_t out_v) {
  mpfr_t t;
  mpfr_init2(t, static_cast<mpfr_prec_t>(32 * in_unM));
  mpfr_set_q(t, in_q, MPFR_RNDZ);
  mpz_t m;
  mpz_init(m);
  mpfr_get_z_2exp(m, t);
  const bool bDroppedOne = mpz_tstbit(m, 0) != 0 && mpz_sizeinbase(m, 2) == 32 * in_unM;
  mpfr_set_prec(out_v, static_cast<mpfr_prec_t>(32 * in_unM - 1));
  mpfr_set(out_v, t, bDroppedOne ? MPFR_RNDA : MPFR_RNDZ);
  mpz_clear(m);
  mpfr_clear(t);
}

}  // namespace velmora::test
