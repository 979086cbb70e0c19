#include "tests/mpcore/quark_testkit.h"

#include <cstdio>

#include "runtime/fp_status.h"

namespace velmora::test {

s128 sGetExponent(const ulong* in_pu, ulong in_unE) {
  const bool bNegative = (in_pu[in_unE - 1] & 0x80000000u) == 0;
  s128 x = bNegative ? -1 : 0;
  for (ulong i = in_unE < 4 ? in_unE : 4; i-- > 0;) {
    const ulong w = i + 1 == in_unE ? in_pu[i] ^ 0x80000000u : in_pu[i];
    x = static_cast<s128>((static_cast<unsigned __int128>(x) << 32) | w);
  }
  return x;
}

void SetExponent(ulong* out_pu, ulong in_unE, s128 in_sX) {
  for (ulong i = 0; i < in_unE; ++i) {
    out_pu[i] = i < 4 ? static_cast<ulong>(static_cast<unsigned __int128>(in_sX) >> (32 * i))
                      : (in_sX < 0 ? 0xFFFFFFFFu : 0u);
  }
  out_pu[in_unE - 1] ^= 0x80000000u;
}

void GetMantissa(const CQuarkValue& in_r, mpfr_t out_f) {
  const ulong unE = in_r.E(), unM = in_r.M();
  mpz_t n;
  mpz_init(n);
  for (ulong k = 0; k < unM; ++k) {
    mpz_mul_2exp(n, n, 32);
    mpz_add_ui(n, n, k == 0 ? (in_r.vWords[unE] & 0x7FFFFFFFu) : in_r.vWords[unE + k]);
  }
  mpfr_set_prec(out_f, static_cast<mpfr_prec_t>(32 * unM + 8));
  mpfr_set_z_2exp(out_f, n, -static_cast<long>(32 * unM - 1), MPFR_RNDN);
  if ((in_r.vWords[unE] & 0x80000000u) == 0) mpfr_neg(out_f, out_f, MPFR_RNDN);
  mpz_clear(n);
}

namespace {

SExpected Words(mpfr_srcptr in_r, s128 in_sBase, ulong in_unE, ulong in_unM) {
  SExpected out;
  if (mpfr_zero_p(in_r)) return out;
  const s128 x = static_cast<s128>(mpfr_get_exp(in_r)) + in_sBase;
  if (x > sMaxExponent(in_unE)) {
    out.unFlags = kFpOverflow;
    return out;
  }
  if (x < sMinExponent(in_unE)) {
    out.unFlags = kFpUnderflow;
    return out;
  }
  CQuarkValue v(in_unE, in_unM);
  SetExponent(v, x);
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(in_r));
  mpfr_abs(t, in_r, MPFR_RNDN);
  mpfr_mul_2si(t, t, static_cast<long>(32 * in_unM - 1) - mpfr_get_exp(in_r), MPFR_RNDN);
  mpz_t n;
  mpz_init(n);
  mpfr_get_z(n, t, MPFR_RNDN);
  for (ulong k = in_unM; k-- > 0;) {
    v.vWords[in_unE + k] = static_cast<ulong>(mpz_get_ui(n) & 0xFFFFFFFFu);
    mpz_fdiv_q_2exp(n, n, 32);
  }
  if (mpfr_sgn(in_r) > 0) v.vWords[in_unE] |= 0x80000000u;
  mpz_clear(n);
  mpfr_clear(t);
  out.bZero = false;
  out.vWords = v.vWords;
  return out;
}

}  // namespace

SExpected RoundFirstBit(mpfr_srcptr in_v, s128 in_sBase, ulong in_unE, ulong in_unM) {
  const mpfr_prec_t p = static_cast<mpfr_prec_t>(32 * in_unM - 1);
  mpfr_t t, r;
  mpfr_inits2(p + 1, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(r, p);
  mpfr_set(t, in_v, MPFR_RNDZ);
  mpfr_set(r, t, MPFR_RNDA);  // t has one bit more than r: inexact means a tie, rounded away
  SExpected out = Words(r, in_sBase, in_unE, in_unM);
  mpfr_clears(t, r, static_cast<mpfr_ptr>(nullptr));
  return out;
}

SExpected Exact(mpfr_srcptr in_v, s128 in_sBase, ulong in_unE, ulong in_unM) {
  mpfr_t r;
  mpfr_init2(r, static_cast<mpfr_prec_t>(32 * in_unM - 1));
  const int iInexact = mpfr_set(r, in_v, MPFR_RNDN);
  SExpected out = Words(r, in_sBase, in_unE, in_unM);
  if (iInexact != 0) ADD_FAILURE() << "reference value is not exact in the layout";
  mpfr_clear(r);
  return out;
}

SExpectedMachine NarrowFirstBit(mpfr_srcptr in_v, s128 in_sBase, int in_iBits) {
  SExpectedMachine out;
  if (mpfr_zero_p(in_v)) return out;
  mpfr_t r, t, ulp;
  mpfr_init2(r, in_iBits);
  mpfr_init2(t, mpfr_get_prec(in_v) + 2);
  mpfr_init2(ulp, 2);
  mpfr_set(r, in_v, MPFR_RNDZ);
  mpfr_sub(t, in_v, r, MPFR_RNDN);  // exact
  mpfr_abs(t, t, MPFR_RNDN);
  mpfr_mul_2si(t, t, 1, MPFR_RNDN);
  mpfr_set_ui_2exp(ulp, 1, mpfr_get_exp(r) - in_iBits, MPFR_RNDN);
  if (mpfr_cmp(t, ulp) >= 0) {
    if (mpfr_sgn(in_v) > 0) mpfr_nextabove(r); else mpfr_nextbelow(r);
  }
  // MPFR's exponent e means a magnitude in [2^(e-1), 2^e).
  const s128 x = static_cast<s128>(mpfr_get_exp(r)) + in_sBase;
  const s128 sMax = in_iBits == 24 ? 128 : 1024;
  if (x > sMax) {
    out.unFlags = kFpOverflow;
  } else if (x < 3 - sMax) {
    out.unFlags = kFpUnderflow;
  } else {
    mpfr_mul_2si(r, r, static_cast<long>(in_sBase), MPFR_RNDN);
    out.dValue = mpfr_get_d(r, MPFR_RNDN);
  }
  mpfr_clears(r, t, ulp, static_cast<mpfr_ptr>(nullptr));
  return out;
}

std::string Describe(const std::vector<ulong>& in_v) {
  std::string s;
  char buf[16];
  for (ulong w : in_v) {
    std::snprintf(buf, sizeof buf, "%08X ", w);
    s += buf;
  }
  return s;
}

std::string Describe(const CQuarkValue& in_r) {
  return "{" + std::to_string(in_r.E()) + "," + std::to_string(in_r.M()) + "} " +
         Describe(in_r.vWords);
}

void CQuarkSource::FillMantissa(CQuarkValue& io_r) {
  const ulong unE = io_r.E(), unM = io_r.M();
  ulong* pu = io_r.vWords.data() + unE;
  const ulong unCut = static_cast<ulong>(Below(unM + 1));  // where a pattern's tail starts
  switch (Below(8)) {
    case 0:
      for (ulong k = 0; k < unM; ++k) pu[k] = k == 0 ? 0x7FFFFFFFu : 0xFFFFFFFFu;
      break;
    case 1:
      for (ulong k = 0; k < unM; ++k) pu[k] = k == 0 ? 0x40000000u : 0u;
      break;
    case 2:  // a tie for a shorter layout: one bit after a random prefix, then zeros
      for (ulong k = 0; k < unM; ++k) pu[k] = k < unCut ? Word() : 0u;
      if (unCut < unM) pu[unCut] = 0x80000000u;
      break;
    case 3:  // a run of ones to the end
      for (ulong k = 0; k < unM; ++k) pu[k] = k < unCut ? Word() : 0xFFFFFFFFu;
      break;
    case 4:  // just below a tie
      for (ulong k = 0; k < unM; ++k) pu[k] = k < unCut ? Word() : 0xFFFFFFFFu;
      if (unCut < unM) pu[unCut] = 0x7FFFFFFFu;
      break;
    case 5:  // the leading bit and one more
      for (ulong k = 0; k < unM; ++k) pu[k] = 0;
      pu[Below(unM)] |= 1u << Below(32);
      break;
    default:
      for (ulong k = 0; k < unM; ++k) pu[k] = Word();
      break;
  }
  pu[0] = (pu[0] & 0x3FFFFFFFu) | 0x40000000u | (Below(2) ? 0x80000000u : 0u);
}

CQuarkValue CQuarkSource::Draw(ulong in_unE, ulong in_unM) {
  CQuarkValue v(in_unE, in_unM);
  const s128 sMax = sDrawLimit(in_unE), sMin = -sDrawLimit(in_unE) - 1;
  s128 x;
  switch (Below(8)) {
    case 0:
      x = sMax - static_cast<s128>(Below(4));
      break;
    case 1:
      x = sMin + static_cast<s128>(Below(4));
      break;
    case 2: {
      const unsigned bits = in_unE >= 4 ? 100 : 32 * in_unE - 1;
      x = static_cast<s128>((static_cast<unsigned __int128>(rng()) << 64 | rng()) >> (128 - bits));
      if (Below(2)) x = -x - 1;
      break;
    }
    default:
      x = static_cast<s128>(Below(201)) - 100;
      break;
  }
  SetExponent(v, x);
  FillMantissa(v);
  return v;
}

CQuarkValue CQuarkSource::DrawNear(ulong in_unE, ulong in_unM, s128 in_sX) {
  CQuarkValue v(in_unE, in_unM);
  const s128 sSpan = 32 * static_cast<s128>(in_unM + 2);
  s128 sOffset;
  switch (Below(4)) {
    case 0:
      sOffset = 0;
      break;
    case 1:  // word-aligned distances and their neighbours
      sOffset = 32 * static_cast<s128>(Below(in_unM + 2)) + static_cast<s128>(Below(3)) - 1;
      if (Below(2)) sOffset = -sOffset;
      break;
    default:
      sOffset = static_cast<s128>(Below(static_cast<std::uint64_t>(2 * sSpan + 1))) - sSpan;
      break;
  }
  s128 x = in_sX + sOffset;
  if (x > sDrawLimit(in_unE)) x = sDrawLimit(in_unE);
  if (x < -sDrawLimit(in_unE) - 1) x = -sDrawLimit(in_unE) - 1;
  SetExponent(v, x);
  FillMantissa(v);
  return v;
}

}  // namespace velmora::test
