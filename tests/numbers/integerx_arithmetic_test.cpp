// Sums, differences, products and short quotients of two multi-word integers against GMP, on
// random values of 1 to 8 limbs and edge values (all-ones limbs, powers of 2^32, values that
// cancel to 32 bits or to zero).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "numbers/cfintegerx.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

struct SValue {
  std::vector<ulong> aLimbs;
  bool bNonNegative;
};

class IntegerXArithmetic : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    mpz_inits(x, y, r, nullptr);
    std::mt19937 gen(31);
    const std::vector<std::vector<ulong>> edges = {
        {0x80000001u}, {0xFFFFFFFFu}, {0, 1}, {1, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0, 1},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, {7, 0, 0, 1}, {0xFFFFFFFFu, 0}};
    for (const auto& limbs : edges)
      for (bool s : {true, false}) values.push_back({limbs, s});
    values.back().aLimbs = {0x80000000u};  // only the positive 2^31 is a CFIntegerX
    values.back().bNonNegative = true;
    for (int i = 0; i < 16; ++i) {
      std::vector<ulong> limbs(1 + gen() % 8);
      for (ulong& limb : limbs) limb = static_cast<ulong>(gen());
      if (limbs.back() == 0) limbs.back() = 1;
      if (limbs.size() == 1) limbs[0] |= 0x80000000u;
      values.push_back({limbs, (gen() & 1) != 0});
    }
    values[values.size() - 2].aLimbs.pop_back();  // one with a zero top limb: trimmed below
  }
  void TearDown() override { mpz_clears(x, y, r, nullptr); }

  CFIntegerX& Make(SValue& v, mpz_t out) {
    while (v.aLimbs.size() > 1 && v.aLimbs.back() == 0) v.aLimbs.pop_back();
    if (v.aLimbs.size() == 1 && v.aLimbs[0] < 0x80000000u) v.aLimbs[0] |= 0x80000000u;
    if (v.aLimbs.size() == 1 && v.aLimbs[0] == 0x80000000u) v.bNonNegative = true;
    mpz_import(out, v.aLimbs.size(), -1, 4, 0, 0, v.aLimbs.data());
    if (!v.bNonNegative) mpz_neg(out, out);
    return CFIntegerX::roAllocate(static_cast<ulong>(v.aLimbs.size()), v.aLimbs.data(),
                                  v.bNonNegative, *CPoolRef::pCurrent);
  }

  std::vector<SValue> values;
  mpz_t x, y, r;
};

TEST_F(IntegerXArithmetic, AgreesWithGmp) {
  for (SValue& vx : values)
    for (SValue& vy : values) {
      CFIntegerX& a = Make(vx, x);
      CFIntegerX& b = Make(vy, y);
      const std::string sCase = sText(x) + " and " + sText(y);
      mpz_add(r, x, y);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return a + b; }), sText(r)) << "+ " << sCase;
      mpz_sub(r, x, y);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return a - b; }), sText(r)) << "- " << sCase;
      mpz_mul(r, x, y);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return a * b; }), sText(r)) << "* " << sCase;
      EXPECT_EQ(a.operator==(b), mpz_cmp(x, y) == 0) << "== " << sCase;
      // Quotients with a one-limb operand or of two two-limb operands.
      const auto unX = vx.aLimbs.size(), unY = vy.aLimbs.size();
      if (unX == 1 || unY == 1 || (unX == 2 && unY == 2)) {
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return a / b; }), sExpectedQuotient(x, y))
            << "/ " << sCase;
      }
    }
}

TEST_F(IntegerXArithmetic, CancellationShrinksTheClass) {
  SValue big{{5, 0, 1}, true}, bigMinus4{{1, 0, 1}, true}, two32{{0, 1}, true};
  CFIntegerX& a = Make(big, x);
  CFIntegerX& b = Make(bigMinus4, y);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a - b; }), "4");
  EXPECT_STREQ((a - b).zClassName(), "CFInteger4");
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a - a; }), "0");
  CFIntegerX& c = Make(two32, r);
  SValue almost{{0xFFFFFFFFu}, true};
  CFIntegerX& d = Make(almost, y);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return c - d; }), "1");
}

}  // namespace
}  // namespace velmora
