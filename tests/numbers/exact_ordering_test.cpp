// Order, remainder and integer quotient of exact numbers of every class against GMP: quotients
// truncate toward zero, remainders take the dividend's sign, results are in canonical form.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/exceptions.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Gives the same form as sOutcome, without "/1" for integers, so values can be compared as
// strings. The buffer comes from GMP and is freed after the copy.
std::string sText(const mpq_t in_q) {
  char* z = mpq_get_str(nullptr, 10, in_q);
  std::string s(z);
  free(z);
  return s;
}

// [a / b] truncated and a - [a / b]·b for rationals.
void TruncatedDivision(const mpq_t a, const mpq_t b, mpq_t out_q, mpq_t out_r) {
  // Holds first the exact quotient and later the product of the truncated quotient and b. For a =
  // -7/2 and b = 1 it is -7/2, the quotient becomes -3 and the remainder -7/2 + 3 = -1/2. b must
  // be nonzero, and out_q must be neither a nor b, since both are read after it is written.
  mpq_t t;
  mpq_init(t);
  mpq_div(t, a, b);
  mpz_tdiv_q(mpq_numref(out_q), mpq_numref(t), mpq_denref(t));
  mpz_set_ui(mpq_denref(out_q), 1);
  mpq_mul(t, out_q, b);
  mpq_sub(out_r, a, t);
  mpq_clear(t);
}

// Both tests draw their operands from Values(): one pairs them with each other, the other divides
// them by machine integers.
class ExactOrdering : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  }
  // Integers of both classes and fractions, small and multi-word, both signs.
  std::vector<ANumber*> Values() {
    std::mt19937 gen(77);
    CPoolRef& ref = *CPoolRef::pCurrent;
    std::vector<ANumber*> values;
    // The list straddles the class limit: 2^31 needs the multi-limb class when positive but fits
    // 32 bits when negative. Zero is built with either sign flag.
    for (uint64 m : {uint64{0}, uint64{1}, uint64{7}, uint64{0x7FFFFFFF}, uint64{0x80000000u},
                     uint64{0xFFFFFFFFu}, uint64{1} << 32, ~uint64{0}})
      for (bool s : {true, false}) values.push_back(&AFInteger::roMake(m, s, ref));
    for (int i = 0; i < 10; ++i) {
      std::vector<ulong> limbs(2 + gen() % 4);
      for (ulong& l : limbs) l = static_cast<ulong>(gen());
      values.push_back(&AFInteger::roMake(limbs.data(), limbs.size(), (gen() & 1) != 0, ref));
    }
    // Fixed before any quotient is appended, so the indices below pick integers even as the vector
    // grows.
    const std::size_t unIntegers = values.size();
    for (int i = 0; i < 12; ++i) {
      ANumber& n = *values[gen() % unIntegers];
      ANumber& d = *values[gen() % unIntegers];
      // The list holds zeros, so a draw may hit one as divisor; it is dropped, and fewer than 12
      // quotients may result.
      if (d.bIsZero()) continue;
      values.push_back(&(n / d));
    }
    for (auto [n, d] : {std::pair{1u, 3u}, {7u, 2u}, {2u, 3u}, {0xFFFFFFFFu, 2u}})
      for (bool s : {true, false}) values.push_back(&AFRealExact::roMake(n, d, s, ref));
    return values;
  }
};

TEST_F(ExactOrdering, ComparisonsRemaindersAndQuotientsAgreeWithGmp) {
  std::vector<ANumber*> values = Values();
  CMpq a, b, q, r;
  for (ANumber* px : values)
    for (ANumber* py : values) {
      auto& x = static_cast<AReal&>(*px);
      auto& y = static_cast<AReal&>(*py);
      // Fills a.q as well as checking the form, so everything GMP computes below depends on these
      // two lines.
      ASSERT_EQ(sCheckExact(x, a.q), "");
      ASSERT_EQ(sCheckExact(y, b.q), "");
      const std::string sCase = sText(a.q) + " and " + sText(b.q);
      EXPECT_EQ(x > y, mpq_cmp(a.q, b.q) > 0) << "> " << sCase;
      EXPECT_EQ(x < y, mpq_cmp(a.q, b.q) < 0) << "< " << sCase;
      if (mpq_sgn(b.q) == 0) {
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return static_cast<AFReal&>(x).roRem(y); }),
                  "throw 606")
            << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return static_cast<AFReal&>(x).roIntQuot(y); }),
                  "throw 607")
            << sCase;
        // GMP cannot divide by zero, so the pair ends here once both error codes have been
        // checked.
        continue;
      }
      TruncatedDivision(a.q, b.q, q.q, r.q);
      auto& fx = static_cast<AFReal&>(x);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return fx.roRem(y); }), sText(r.q)) << "rem " << sCase;
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return fx.roIntQuot(y); }), sText(q.q))
          << "quot " << sCase;
      // The combined division must give the same two numbers as the separate calls above. It is
      // called outside sOutcome because it returns a pair and not one number.
      const SIntDivPair pair = fx.sIntDiv(y);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pQuotient; }), sText(q.q)) << sCase;
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pRemainder; }), sText(r.q)) << sCase;
    }
}

TEST_F(ExactOrdering, DivisionByMachineIntegers) {
  std::vector<ANumber*> values = Values();
  CMpq a, b, q, r;
  // The last entry is -2^31, written as a subtraction because 0x80000000 is an unsigned literal
  // and its negation would stay unsigned.
  const slong longs[] = {1, -1, 2, -3, 7, 0x7FFFFFFF, -0x7FFFFFFF - 1};
  const ulong ulongs[] = {1, 3, 0x80000000u, 0xFFFFFFFFu};
  for (ANumber* px : values) {
    auto& x = static_cast<AFReal&>(*px);
    ASSERT_EQ(sCheckExact(x, a.q), "");
    for (slong n : longs) {
      mpq_set_si(b.q, n, 1);
      TruncatedDivision(a.q, b.q, q.q, r.q);
      const std::string sCase = sText(a.q) + " by " + std::to_string(n);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roRemLong(n); }), sText(r.q)) << sCase;
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roIntQuotLong(n); }), sText(q.q)) << sCase;
      const SIntDivPair pair = x.sIntDivLong(n);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pQuotient; }), sText(q.q)) << sCase;
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pRemainder; }), sText(r.q)) << sCase;
    }
    // The unsigned overloads take the divisor as a magnitude with a separate sign, which reaches
    // divisors such as -(2^32 - 1) that a signed word cannot hold.
    for (ulong n : ulongs)
      for (bool bPositive : {true, false}) {
        mpq_set_ui(b.q, n, 1);
        if (!bPositive) mpq_neg(b.q, b.q);
        TruncatedDivision(a.q, b.q, q.q, r.q);
        const std::string sCase = sText(a.q) + " by " + sText(b.q);
        // No sign is passed, as it cannot change a remainder of truncated division: -7 by 3 is -2
        // remainder -1, and -7 by -3 is 2 remainder -1.
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roRemLong(n); }), sText(r.q)) << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roIntQuotLong(n, bPositive); }),
                  sText(q.q))
            << sCase;
        const SIntDivPair pair = x.sIntDivLong(n, bPositive);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pQuotient; }), sText(q.q)) << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pRemainder; }), sText(r.q)) << sCase;
      }
    // The typed zeros choose between the signed and the unsigned overload.
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roRemLong(slong{0}); }), "throw 606");
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roIntQuotLong(ulong{0}, true); }),
              "throw 607");
    // sOutcome needs a callable that returns a number, so the pair version is checked by its
    // exception type instead.
    EXPECT_THROW(x.sIntDivLong(slong{0}), zb::CIntQuotDivByZero);
  }
}

}  // namespace
}  // namespace velmora
