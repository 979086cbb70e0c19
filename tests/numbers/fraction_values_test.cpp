// Fractions as machine values: the direct double-precision quotient for operands within the
// machine range, the multi-precision path beyond it, and the flags either leaves.
#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numbers/cffractional.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

class FractionValues : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    uiClearFpStatus();
  }
  // n / d for GMP integers already in lowest terms.
  CFFractional& Make(mpz_srcptr in_n, mpz_srcptr in_d) {
    const auto Integer = [&](mpz_srcptr z) -> AFInteger& {
      std::vector<ulong> limbs(mpz_sizeinbase(z, 2) / 32 + 1);
      std::size_t unCount = 0;
      mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, z);
      return AFInteger::roMake(limbs.data(), unCount, mpz_sgn(z) >= 0, *ref);
    };
    return CFFractional::roMake(Integer(in_n), Integer(in_d), *ref);
  }
  CPoolRef* ref = nullptr;
};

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
