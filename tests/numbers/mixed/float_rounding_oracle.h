#pragma once
// GMP as the reference of the multi-precision rounding rule: a rational rounded to n significant
// bits by its first dropped bit (ties away from zero), narrowed to a float or double with the
// range rules of the narrowing, and encoded in the words of a layout {E, M}.
#include <gmp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/types.h"

namespace velmora::test {

// q := q rounded to in_unBits significant bits, ties away from zero; returns the exponent e with
// 2^(e-1) <= |q| < 2^e after rounding (q must not be zero).
inline long lRoundToBits(mpq_t io_q, unsigned long in_unBits) {
  mpz_t num, den, m;
  mpz_inits(num, den, m, nullptr);
  mpz_abs(num, mpq_numref(io_q));
  mpz_set(den, mpq_denref(io_q));
  long e = long(mpz_sizeinbase(num, 2)) - long(mpz_sizeinbase(den, 2)) + 1;
  // Fix e so that 2^(e-1) <= |q| < 2^e.
  for (;;) {
    mpz_t a, b;
    mpz_inits(a, b, nullptr);
    mpz_set(a, num);
    mpz_set(b, den);
    if (e - 1 >= 0) mpz_mul_2exp(b, b, static_cast<unsigned long>(e - 1));
    else mpz_mul_2exp(a, a, static_cast<unsigned long>(1 - e));
    const bool bLow = mpz_cmp(a, b) < 0;
    mpz_mul_2exp(b, b, 1);
    const bool bHigh = mpz_cmp(a, b) >= 0;
    mpz_clears(a, b, nullptr);
    if (bLow) --e;
    else if (bHigh) ++e;
    else break;
  }
  // m = floor(|q| 2^(bits + 1 - e)): the kept bits and the first dropped one.
  const long s = long(in_unBits) + 1 - e;
  if (s >= 0) mpz_mul_2exp(num, num, static_cast<unsigned long>(s));
  else mpz_mul_2exp(den, den, static_cast<unsigned long>(-s));
  mpz_fdiv_q(m, num, den);
  const bool bUp = mpz_odd_p(m);
  mpz_fdiv_q_2exp(m, m, 1);
  if (bUp) mpz_add_ui(m, m, 1);
  if (mpz_sizeinbase(m, 2) > in_unBits) ++e;
  const bool bNegative = mpq_sgn(io_q) < 0;
  mpq_set_z(io_q, m);
  const long t = e - long(in_unBits) - (mpz_sizeinbase(m, 2) > in_unBits ? 1 : 0);
  if (t >= 0) mpq_mul_2exp(io_q, io_q, static_cast<unsigned long>(t));
  else mpq_div_2exp(io_q, io_q, static_cast<unsigned long>(-t));
  if (bNegative) mpq_neg(io_q, io_q);
  mpz_clears(num, den, m, nullptr);
  return e;
}

// The narrowing of a value (already rounded to the working bits) to 24 or 53 bits: the bits of
// the float or double, or "overflow" / "underflow".
inline std::string sNarrow(const mpq_t in_q, bool in_bSingle) {
  if (mpq_sgn(in_q) == 0) return in_bSingle ? "00000000" : "0000000000000000";
  mpq_t r;
  mpq_init(r);
  mpq_set(r, in_q);
  const long e = lRoundToBits(r, in_bSingle ? 24 : 53);
  const long lMax = in_bSingle ? 128 : 1024;
  const long lMin = in_bSingle ? -125 : -1021;
  std::string s;
  if (e > lMax) {
    s = "overflow";
  } else if (e < lMin) {
    s = "underflow";
  } else {
    const double d = mpq_get_d(r);  // exact: 53 bits at most, in range
    char buf[32];
    if (in_bSingle) {
      const float f = static_cast<float>(d);
      std::uint32_t u;
      __builtin_memcpy(&u, &f, 4);
      snprintf(buf, sizeof buf, "%08X", u);
    } else {
      std::uint64_t u;
      __builtin_memcpy(&u, &d, 8);
      snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(u));
    }
    s = buf;
  }
  mpq_clear(r);
  return s;
}

// The words of a layout {E, M} holding a value already rounded to 32M - 1 bits.
inline std::vector<ulong> auEncode(const mpq_t in_q, ulong in_unE, ulong in_unM) {
  std::vector<ulong> au(uint64{in_unE} + in_unM, 0);
  if (mpq_sgn(in_q) == 0) return au;
  mpq_t r;
  mpq_init(r);
  mpq_set(r, in_q);
  const unsigned long unBits = 32ul * in_unM - 1;
  const long e = lRoundToBits(r, unBits);
  // The mantissa as an integer of 32M - 1 bits.
  mpq_abs(r, r);
  if (long(unBits) - e >= 0) mpq_mul_2exp(r, r, static_cast<unsigned long>(long(unBits) - e));
  else mpq_div_2exp(r, r, static_cast<unsigned long>(e - long(unBits)));
  std::vector<ulong> auMant(in_unM, 0);
  size_t unCount = 0;
  mpz_export(auMant.data(), &unCount, -1, 4, 0, 0, mpq_numref(r));
  for (ulong i = 0; i < in_unM; ++i) au[in_unE + i] = auMant[in_unM - 1 - i];
  if (mpq_sgn(in_q) > 0) au[in_unE] |= 0x80000000u;
  const uint64 unExp = static_cast<uint64>(static_cast<sint64>(e));
  for (ulong i = 0; i < in_unE; ++i)
    au[i] = i < 2 ? ulong(unExp >> (32 * i)) : (e < 0 ? 0xFFFFFFFFu : 0u);
  au[in_unE - 1] ^= 0x80000000u;
  mpq_clear(r);
  return au;
}

}  // namespace velmora::test
