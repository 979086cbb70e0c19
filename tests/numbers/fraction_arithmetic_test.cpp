// Fractions with fractions and multi-word integers against GMP: sums, differences, products,
// quotients in both orders, equality, scaling by powers of two, and the text forms.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Random() supplies the operands for the comparison with GMP; the other two tests use fixed
// fractions with results written out by hand.
class FractionArithmetic : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  }

  // A random exact value of about in_unLimbs limbs over as many: a fraction in lowest terms or,
  // rarely, an integer.
  ANumber& Random(std::mt19937& gen, int in_iLimbs) {
    // Builds an integer of exactly iLimbs limbs with a random sign. About one limb in eight is all
    // ones and one in eight zero, the rest random.
    auto integer = [&](int iLimbs) -> ANumber& {
      std::vector<ulong> limbs(static_cast<std::size_t>(iLimbs));
      for (ulong& l : limbs) l = gen() % 4 == 0 ? (gen() % 2 ? 0xFFFFFFFFu : 0u) : static_cast<ulong>(gen());
      // Keeps the top limb nonzero, so the length is as asked and the value is not zero. This is
      // what makes n / d below valid, and a / b in the test too.
      limbs.back() |= 1;
      return AFInteger::roMake(limbs.data(), limbs.size(), (gen() & 1) != 0, *CPoolRef::pCurrent);
    };
    ANumber& n = integer(1 + static_cast<int>(gen() % static_cast<ulong>(in_iLimbs)));
    ANumber& d = integer(1 + static_cast<int>(gen() % static_cast<ulong>(in_iLimbs)));
    return n / d;
  }
};

TEST_F(FractionArithmetic, AgreesWithGmp) {
  std::mt19937 gen(2718);
  CMpq qa, qb, r;
  for (int i = 0; i < 400; ++i) {
    // The two limits run through 1 to 4 independently, so every 16 cases cover all combinations of
    // operand sizes.
    ANumber& a = Random(gen, 1 + i % 4);
    ANumber& b = Random(gen, 1 + (i / 4) % 4);
    ASSERT_EQ(sCheckExact(a, qa.q), "");
    ASSERT_EQ(sCheckExact(b, qb.q), "");
    auto text = [](const mpq_t q) {
      char* z = mpq_get_str(nullptr, 10, q);
      std::string s(z);
      free(z);
      return s;
    };
    const std::string sCase = text(qa.q) + " and " + text(qb.q);
    mpq_add(r.q, qa.q, qb.q);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return a + b; }), text(r.q)) << "+ " << sCase;
    mpq_sub(r.q, qa.q, qb.q);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return a - b; }), text(r.q)) << "- " << sCase;
    mpq_mul(r.q, qa.q, qb.q);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return a * b; }), text(r.q)) << "* " << sCase;
    mpq_div(r.q, qa.q, qb.q);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return a / b; }), text(r.q)) << "/ " << sCase;
    EXPECT_EQ(a.operator==(b), mpq_equal(qa.q, qb.q) != 0) << "== " << sCase;
    // Both operands are the same object here, unlike in the comparison above.
    EXPECT_TRUE(a.operator==(a)) << sCase;
    // Shifts of 40 and -70 exceed one and two limbs. GMP takes an unsigned count, so negative
    // powers go through a division by 2^-k.
    for (slong k : {1, 3, 40, -1, -5, -70}) {
      if (k >= 0)
        mpq_mul_2exp(r.q, qa.q, static_cast<mp_bitcnt_t>(k));
      else
        mpq_div_2exp(r.q, qa.q, static_cast<mp_bitcnt_t>(-k));
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return a.roMultByPwr2(k); }), text(r.q))
          << text(qa.q) << " * 2^" << k;
    }
    // The text written by the number itself is checked against GMP's, independently of sOutcome,
    // which reads the limbs.
    std::ostringstream written;
    a.Write(written);
    EXPECT_EQ(written.str(), text(qa.q));
  }
}

TEST_F(FractionArithmetic, EdgeCases) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  auto q = [&](uint64 n, uint64 d, bool s) -> ANumber& { return AFRealExact::roMake(n, d, s, ref); };
  ANumber& half = q(1, 2, true);
  ANumber& third = q(1, 3, true);
  ANumber& sixth = q(1, 6, true);
  ANumber& twoThirds = q(2, 3, true);
  ANumber& threeQuarters = q(3, 4, true);
  ANumber& minusThreeQuarters = q(3, 4, false);
  ANumber& quarter = q(1, 4, true);
  ANumber& threeHalves = q(3, 2, true);
  // The smallest power of two with two limbs, so the mixed cases below combine fractions with a
  // multi-word integer.
  ANumber& two32 = AFInteger::roMake(uint64{1} << 32, true, ref);
  // The calls are stored and run later inside sOutcome, so a case that throws gives its code as
  // text. Scaling cancels twos in the denominator first: 3/8 * 2^5 uses three of them and leaves 3
  // * 2^2 = 12, while 3/10 * 2^2 uses one and gives 6/5. The last power, -2^31, has no positive
  // counterpart in a signed word and must be refused.
  const struct {
    const char* zCase;
    std::function<ANumber&()> call;
    const char* zExpected;
  } cases[] = {
      {"1/2 + 1/3", [&]() -> ANumber& { return half + third; }, "5/6"},
      {"1/6 + 1/3", [&]() -> ANumber& { return sixth + third; }, "1/2"},
      {"1/2 + 1/2", [&]() -> ANumber& { return half + half; }, "1"},
      {"1/3 - 1/3", [&]() -> ANumber& { return third - third; }, "0"},
      {"2/3 * 3/4", [&]() -> ANumber& { return twoThirds * threeQuarters; }, "1/2"},
      {"2/3 * 3/2", [&]() -> ANumber& { return twoThirds * threeHalves; }, "1"},
      {"(1/2) / (1/4)", [&]() -> ANumber& { return half / quarter; }, "2"},
      {"(1/2) / (-3/4)", [&]() -> ANumber& { return half / minusThreeQuarters; }, "-2/3"},
      {"2^32 * 3/4", [&]() -> ANumber& { return two32 * threeQuarters; }, "3221225472"},
      {"2^32 * 1/3", [&]() -> ANumber& { return two32 * third; }, "4294967296/3"},
      {"2^32 / (3/4)", [&]() -> ANumber& { return two32 / threeQuarters; }, "17179869184/3"},
      {"2^32 + 1/2", [&]() -> ANumber& { return two32 + half; }, "8589934593/2"},
      {"2^32 - 1/2", [&]() -> ANumber& { return two32 - half; }, "8589934591/2"},
      {"1/2 - 2^32", [&]() -> ANumber& { return half - two32; }, "-8589934591/2"},
      {"(3/4) / 2^33", [&]() -> ANumber& { return threeQuarters / (two32 * slong{2}); },
       "3/34359738368"},
      {"-(-2^31/3)", [&]() -> ANumber& { return -q(0x80000000u, 3, false); }, "2147483648/3"},
      {"3/8 * 2^3", [&]() -> ANumber& { return q(3, 8, true).roMultByPwr2(3); }, "3"},
      {"3/8 * 2^5", [&]() -> ANumber& { return q(3, 8, true).roMultByPwr2(5); }, "12"},
      {"3/8 * 2^1", [&]() -> ANumber& { return q(3, 8, true).roMultByPwr2(1); }, "3/4"},
      {"3/10 * 2^2", [&]() -> ANumber& { return q(3, 10, true).roMultByPwr2(2); }, "6/5"},
      {"3/10 * 2^1", [&]() -> ANumber& { return q(3, 10, true).roMultByPwr2(1); }, "3/5"},
      {"6/5 * 2^-1", [&]() -> ANumber& { return q(6, 5, true).roMultByPwr2(-1); }, "3/5"},
      {"6/5 * 2^-3", [&]() -> ANumber& { return q(6, 5, true).roMultByPwr2(-3); }, "3/20"},
      {"1/3 * 2^-2", [&]() -> ANumber& { return third.roMultByPwr2(-2); }, "1/12"},
      {"1/3 * 2^-2^31",
       [&]() -> ANumber& { return third.roMultByPwr2(std::numeric_limits<slong>::min()); },
       "throw 401"},
  };
  for (const auto& c : cases) EXPECT_EQ(sOutcome(c.call), c.zExpected) << c.zCase;
  // A fraction in lowest terms with a denominator of at least 2 equals no integer. The typed
  // literals select the signed and unsigned overloads, and the multi-word integer is tried on both
  // sides.
  EXPECT_FALSE(half.operator==(slong{0}));
  EXPECT_FALSE(half.operator==(ulong{1}));
  EXPECT_FALSE(half.operator==(two32));
  EXPECT_FALSE(two32.operator==(half));
}

TEST_F(FractionArithmetic, TextInAField) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  ANumber& m34 = AFRealExact::roMake(3u, 4u, false, ref);
  ANumber& m340 = AFRealExact::roMake(3u, 40u, false, ref);
  // w is the field width and a the column of the slash counted from 1, with 0 meaning flush right.
  // With a = 5 the text -3/4 starts in column 3. With a = 2 one column is left for "-3", so that
  // part becomes a star and "/4" still appears. A slash column outside the field, or a text too
  // long for it, fills the field with stars.
  const struct {
    ANumber* p;
    slong w, a;
    const char* z;
  } fields[] = {{&m34, 10, 0, "      -3/4"}, {&m34, 10, 5, "  -3/4    "},
                {&m34, 10, 2, "*/4       "}, {&m34, 3, 0, "***"},
                {&m34, 5, 6, "*****"},       {&m340, 7, 6, "   -3/*"},
                {&m34, 0, 0, ""},            {&m34, 4, 3, "-3/4"},
                {&m34, 6, -1, "******"}};
  // Taken after both fractions exist, so the check after the loop shows whether formatting left a
  // block behind, including in the cases that end in stars.
  const ulong unBlocks = CMemory::unBlockCount;
  for (const auto& f : fields) {
    std::ostringstream s;
    f.p->WriteFormatted(s, f.w, f.a, 0, 0);
    EXPECT_EQ(s.str(), f.z) << "width " << f.w << ", slash column " << f.a;
  }
  EXPECT_EQ(CMemory::unBlockCount, unBlocks);
}

}  // namespace
}  // namespace velmora
