// The exact number equal to a multi-precision value, against GMP's exact rationals of doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "mpcore/quark_head.h"
#include "numbers/afreal_exact.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

class ExactFromQuark : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  }
  static std::string sExact(double in_d) {
    CMpq q;
    mpq_set_d(q.q, in_d);
    char* z = mpq_get_str(nullptr, 10, q.q);
    std::string s(z);
    free(z);
    return s;
  }
};

TEST_F(ExactFromQuark, DoublesAgreeWithGmp) {
  std::mt19937_64 gen(3);
  std::vector<double> values = {6.0, -0.75, std::ldexp(1.0, 40), std::ldexp(1.0, -40),
                                2147483648.0, -2147483648.0, 2147483647.0, 0.0, 1.0, -1.0,
                                std::ldexp(1.0, 31) + 0.5, std::ldexp(3.0, 100),
                                std::ldexp(5.0, -1000), 1e300, -1e-300, 1.0 / 3, -0.3, 0.25};
  for (int i = 0; i < 300; ++i) {
    const double d = std::ldexp(static_cast<double>(gen() >> 11), static_cast<int>(gen() % 300) - 200);
    values.push_back(i % 2 == 0 ? d : -d);
  }
  for (double d : values) {
    SQuarkM2 x(d);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return AFRealExact::roMake(x); }), sExact(d)) << d;
  }
}

TEST_F(ExactFromQuark, LongMantissasAndExponentRange) {
  // 1 + 2^-100 in {1, 4}: the last mantissa word carries the low bit.
  const UQuarkHead head(1, 4);
  ulong aWords[5] = {0x80000001u, 0xC0000000u, 0, 0, 0};
  aWords[4] = 1u << (127 - 101);  // 2^-101 of the mantissa, 2^-100 of the value
  SQuark x(head, aWords);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return AFRealExact::roMake(x); }),
            "1267650600228229401496703205377/1267650600228229401496703205376");
  // An exponent beyond 32 bits is refused.
  const UQuarkHead wide(2, 2);
  ulong aWide[4] = {0, 0x80000001u, 0xC0000000u, 0};
  SQuark huge(wide, aWide);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return AFRealExact::roMake(huge); }), "throw 402");
  // Within 32 bits with a two-word exponent: -2^-5 exactly.
  ulong aSmall[4] = {static_cast<ulong>(-4), 0x7FFFFFFFu, 0x40000000u, 0};
  SQuark small(wide, aSmall);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return AFRealExact::roMake(small); }), "-1/32");
}

}  // namespace
}  // namespace velmora
