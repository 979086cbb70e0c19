// A fraction as a float or double: the direct path of machine-size operands and the
// multi-precision path of longer ones, against MPFR, with the range flags they leave.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

AFInteger& rIntegerOf(mpz_srcptr in_z, CPoolRef& in_rRef) {
  std::vector<ulong> limbs(mpz_sizeinbase(in_z, 2) / 32 + 1);
  std::size_t unCount = 0;
  mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, in_z);
  return AFInteger::roMake(limbs.data(), unCount, mpz_sgn(in_z) >= 0, in_rRef);
}

// The fraction of a reduced rational that is not an integer.
CFFractional& rFractionOf(mpq_srcptr in_q, CPoolRef& in_rRef) {
  return CFFractional::roMake(rIntegerOf(mpq_numref(in_q), in_rRef),
                              rIntegerOf(mpq_denref(in_q), in_rRef), in_rRef);
}

class FractionValues : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    uiClearFpStatus();
  }
  // n / d for GMP integers already in lowest terms.
  CFFractional& Make(mpz_srcptr in_n, mpz_srcptr in_d) {
    mpq_t q;
    mpq_init(q);
    mpq_set_num(q, in_n);
    mpq_set_den(q, in_d);
    CFFractional& f = rFractionOf(q, *ref);
    mpq_clear(q);
    return f;
  }
  CPoolRef* ref = nullptr;
};

constexpr ulong kRangeFlags = kFpOverflow | kFpUnderflow;

TEST_F(FractionValues, EdgeValuesAndTheirFlags) {
  struct Row {
    const char* zFraction;  // GMP's text of a reduced rational
    bool bDouble;
    uint64 unBits;  // the result's bits
    ulong unFlags;  // the range flags left
  };
  const std::string s2p127 = "1/170141183460469231731687303715884105728";
  const Row rows[] = {
      {"1/685", false, 0x3ABF5892u, 0},
      {"1/2731", true, 0x3F37FF4005FFD001u, 0},
      {"-1/3", false, 0xBEAAAAABu, 0},
      {"-1/3", true, 0xBFD5555555555555u, 0},
      // 1/2^127: a denormal quotient on the direct path is lost, and says so.
      {s2p127.c_str(), false, 0, kFpUnderflow},
      {s2p127.c_str(), true, 0x3800000000000000u, 0},
      // 1/2^128: the multi-precision path.
      {"1/340282366920938463463374607431768211456", false, 0, kFpUnderflow},
      // (2^129 + 1)/2 overflows a float but not a double.
      {"680564733841876926926749214863536422913/2", false, 0, kFpOverflow},
      {"680564733841876926926749214863536422913/2", true, 0x47F0000000000000u, 0},
      // (2^128 - 1)/2 lies in the float range, but its numerator alone rounds to infinity.
      {"340282366920938463463374607431768211455/2", false, 0, kFpOverflow},
      {"340282366920938463463374607431768211455/2", true, 0x47E0000000000000u, 0},
      // 7/2^40 as a double: exact.
      {"7/1099511627776", true, 0x3D9C000000000000u, 0},
  };
  mpq_t q;
  mpq_init(q);
  for (const Row& row : rows) {
    ASSERT_EQ(mpq_set_str(q, row.zFraction, 10), 0);
    const CPoolMark mark(*ref);
    CFFractional& f = rFractionOf(q, *ref);
    uiClearFpStatus();
    const uint64 unGot =
        row.bDouble ? std::bit_cast<uint64>(f.dGetDouble()) : std::bit_cast<ulong>(f.fGetFloat());
    const ulong unFlags = uiClearFpStatus() & kRangeFlags;
    ref->Release(mark, 1);
    EXPECT_EQ(unGot, row.unBits) << row.zFraction << (row.bDouble ? " double" : " float");
    EXPECT_EQ(unFlags, row.unFlags) << row.zFraction << (row.bDouble ? " double" : " float");
  }
  // 1/2^1023 as a double on the direct path, and 1/2^1024 on the other: both lost, both flagged.
  for (unsigned unPower : {1023u, 1024u}) {
    mpq_set_ui(q, 1, 1);
    mpz_mul_2exp(mpq_denref(q), mpq_denref(q), unPower);
    const CPoolMark mark(*ref);
    CFFractional& f = rFractionOf(q, *ref);
    uiClearFpStatus();
    EXPECT_EQ(std::bit_cast<uint64>(f.dGetDouble()), 0u) << unPower;
    EXPECT_EQ(uiClearFpStatus() & kRangeFlags, kFpUnderflow) << unPower;
    ref->Release(mark, 1);
  }
  mpq_clear(q);
}

// Operands exact in the format give the correctly rounded quotient; longer ones stay within a few
// units of the last place (the integers' conversions read only their top limbs), whichever path
// they take; values far outside the range give 0 with the matching flag.
TEST_F(FractionValues, AgreeWithMpfr) {
  std::mt19937_64 rng(105);
  mpq_t q;
  mpz_t z;
  mpfr_t want, got;
  mpq_init(q);
  mpz_init(z);
  mpfr_inits2(200, want, got, nullptr);
  const auto Draw = [&](mpz_t out, unsigned in_unBits) {
    mpz_set_ui(out, 0);
    for (unsigned k = 0; k < in_unBits; k += 32) {
      mpz_mul_2exp(out, out, 32);
      const int iKind = static_cast<int>(rng() % 4);
      mpz_add_ui(out, out, iKind == 0 ? 0xFFFFFFFEu : iKind == 1 ? 0u : static_cast<ulong>(rng()));
    }
    mpz_tdiv_q_2exp(out, out, static_cast<mp_bitcnt_t>((32 - in_unBits % 32) % 32));
    mpz_setbit(out, in_unBits - 1);
    mpz_clrbit(out, in_unBits - 2);  // never rounds up to the next power of two
  };
  for (int iCase = 0; iCase < 4000; ++iCase) {
    const bool bDouble = iCase % 2 != 0;
    const bool bSmall = iCase % 4 < 2;
    const unsigned unFit = bDouble ? 53 : 24;
    const unsigned unMax = bSmall ? unFit : 40 * 32;
    Draw(mpq_numref(q), 2 + static_cast<unsigned>(rng() % (unMax - 1)));
    Draw(mpq_denref(q), 2 + static_cast<unsigned>(rng() % (unMax - 1)));
    if (rng() % 2) mpz_neg(mpq_numref(q), mpq_numref(q));
    mpq_canonicalize(q);
    if (mpz_cmp_ui(mpq_denref(q), 1) == 0) continue;
    mpfr_set_prec(want, 200);
    mpfr_set_q(want, q, MPFR_RNDN);
    const long lExp = mpfr_get_exp(want);
    const long lLimit = bDouble ? 1024 : 128;
    const CPoolMark mark(*ref);
    CFFractional& f = rFractionOf(q, *ref);
    uiClearFpStatus();
    const double dGot = bDouble ? f.dGetDouble() : static_cast<double>(f.fGetFloat());
    const ulong unFlags = uiClearFpStatus() & kRangeFlags;
    ref->Release(mark, 1);
    const std::string sCase = test::sText(mpq_numref(q)) + "/" + test::sText(mpq_denref(q)) +
                              (bDouble ? " double" : " float");
    if (lExp > lLimit + 2 || lExp < -lLimit - 2 - static_cast<long>(unFit)) {
      EXPECT_EQ(dGot, 0.0) << sCase;
      EXPECT_EQ(unFlags, lExp > 0 ? kFpOverflow : kFpUnderflow) << sCase;
    } else if (lExp < lLimit - 2 && lExp > -lLimit + 4) {
      ASSERT_EQ(unFlags, 0u) << sCase;
      if (bSmall) {
        mpfr_prec_round(want, static_cast<mpfr_prec_t>(unFit), MPFR_RNDN);
        EXPECT_EQ(dGot, mpfr_get_d(want, MPFR_RNDN)) << sCase;
      } else {
        mpfr_set_d(got, dGot, MPFR_RNDN);
        mpfr_sub(got, got, want, MPFR_RNDN);
        mpfr_div(got, got, want, MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(got, MPFR_RNDN)),
                  std::ldexp(1.0, 3 - static_cast<int>(unFit)))
            << sCase;
      }
    }
  }
  mpfr_clears(want, got, nullptr);
  mpz_clear(z);
  mpq_clear(q);
}

TEST_F(FractionValues, DirectAndMultiPrecisionPaths) {
  mpz_t n, d;
  mpz_init_set_ui(n, 1);
  mpz_init_set_ui(d, 685);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(Make(n, d).fGetFloat()), 0x3ABF5892u);
  mpz_set_ui(d, 2731);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(Make(n, d).dGetDouble()), 0x3F37FF4005FFD001ull);
  EXPECT_EQ(uiClearFpStatus() & ~kFpInexact, 0u);

  mpz_ui_pow_ui(d, 2, 127);  // direct path: a denormal quotient gives 0 and shows its flag
  EXPECT_EQ(Make(n, d).fGetFloat(), 0.0f);
  EXPECT_NE(uiClearFpStatus() & (kFpUnderflow | kFpDenormal), 0u);
  mpz_ui_pow_ui(d, 2, 128);  // multi-precision path
  EXPECT_EQ(Make(n, d).fGetFloat(), 0.0f);
  EXPECT_NE(uiClearFpStatus() & kFpUnderflow, 0u);

  mpz_ui_pow_ui(n, 2, 129);
  mpz_add_ui(n, n, 1);
  mpz_set_ui(d, 2);
  CFFractional& big = Make(n, d);
  EXPECT_EQ(big.fGetFloat(), 0.0f);
  EXPECT_NE(uiClearFpStatus() & kFpOverflow, 0u);
  EXPECT_EQ(big.dGetDouble(), 0x1p128);
  EXPECT_EQ(uiClearFpStatus() & ~kFpInexact, 0u);

  mpz_ui_pow_ui(n, 3, 1000);  // 1585 bits over 2^1600: the multi-precision path of a double
  mpz_ui_pow_ui(d, 2, 1600);
  const double dGot = Make(n, d).dGetDouble();
  const double dWant = std::exp(1000 * std::log(3.0) - 1600 * std::log(2.0));
  EXPECT_NEAR(dGot / dWant, 1.0, 1e-12);
  mpz_clears(n, d, nullptr);
}

}  // namespace
}  // namespace velmora
