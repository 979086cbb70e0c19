// One differential tester of the exact numbers against GMP: every pair of a set of integers and
// fractions of 1 to 40 limbs (limbs biased to all ones, zero and lone top bits) and of the edge
// values (2^31, -2^31, 2^32 - 1, 2^32, powers of two, quotients that reduce to integers) goes
// through the four operations, the order, remainder, integer quotient and their pair; every
// result is checked for its value, its class and lowest terms, no temporary may survive, and
// every value is written as text.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/sintdiv_pair.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// GMP allocates the string when the first argument is nullptr, so it is copied and then freed
// here. A denominator of 1 is left out, so 4/1 gives "4", the form that sOutcome and Write are
// compared with.
std::string sRational(const mpq_t in_q) {
  char* z = mpq_get_str(nullptr, 10, in_q);
  std::string s(z);
  free(z);
  return s;
}

class ExactDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
  }

  // The limbs run from least to most significant and hold the magnitude; the sign travels
  // separately in in_bNonNegative.
  ANumber& Integer(const std::vector<ulong>& in_limbs, bool in_bNonNegative) {
    return AFInteger::roMake(in_limbs.data(), in_limbs.size(), in_bNonNegative, *ref);
  }
  // Sets one bit in an otherwise zero magnitude, with that bit in the last limb. Bit 70 takes 70 /
  // 32 + 1 = 3 limbs and a top limb of 1 << 6; bit 95 also takes 3 limbs, but fills the highest
  // bit of the last one.
  ANumber& PowerOfTwo(unsigned in_unBit, bool in_bNonNegative) {
    std::vector<ulong> limbs(in_unBit / 32 + 1, 0);
    limbs.back() = 1u << (in_unBit % 32);
    return Integer(limbs, in_bNonNegative);
  }
  std::vector<ulong> RandomLimbs(std::mt19937_64& io_gen, std::size_t in_unCount) {
    std::vector<ulong> limbs(in_unCount);
    for (ulong& l : limbs) {
      // One limb in five is all ones and one in five is zero, which gives long carry and borrow
      // chains that uniform random limbs would hardly produce.
      const int iKind = static_cast<int>(io_gen() % 5);
      l = iKind == 0 ? 0xFFFFFFFFu : iKind == 1 ? 0u : static_cast<ulong>(io_gen());
    }
    if (io_gen() % 4 == 0) limbs.back() = 0x80000000u;
    // Must come after the line above and the loop, either of which has set the top limb. A zero
    // there would make the number shorter than in_unCount, or zero altogether, and Values()
    // divides by such numbers.
    if (limbs.back() == 0) limbs.back() = 1;
    return limbs;
  }

  std::vector<ANumber*> Values() {
    std::mt19937_64 gen(40);
    std::vector<ANumber*> v;
    for (uint64 m : {uint64{0}, uint64{1}, uint64{0x7FFFFFFF}, uint64{0x80000000u},
                     uint64{0xFFFFFFFFu}, uint64{1} << 32, ~uint64{0}})
      for (bool s : {true, false}) v.push_back(&AFInteger::roMake(m, s, *ref));
    // 2^1279 has its bit at the top of limb 40, the longest length used here. Of the three powers,
    // 2^95 is the negative one.
    for (unsigned b : {64u, 95u, 1279u}) v.push_back(&PowerOfTwo(b, b != 95));
    v.push_back(&Integer(std::vector<ulong>(40, 0xFFFFFFFFu), false));
    // Quotients that reduce to integers of either class.
    v.push_back(
        &(PowerOfTwo(70, true) * Integer({6}, true) / (PowerOfTwo(34, true) * Integer({3}, true))));
    // The value is -1, so this quotient must come back in the small class, while the one above is
    // 2^36 * 2 = 2^37 and needs the multi-limb class.
    v.push_back(&(Integer({5, 7}, false) / Integer({5, 7}, true)));
    for (int i = 0; i < 14; ++i)
      v.push_back(&Integer(RandomLimbs(gen, 1 + gen() % 40), gen() % 2 != 0));
    for (int i = 0; i < 16; ++i) {
      // The sign is drawn for the numerator alone; the denominator is positive and nonzero.
      ANumber& n = Integer(RandomLimbs(gen, 1 + gen() % 40), gen() % 2 != 0);
      ANumber& d = Integer(RandomLimbs(gen, 1 + gen() % 40), true);
      v.push_back(&(n / d));
    }
    for (auto [n, d] : {std::pair{1u, 2u}, {1u, 3u}, {0x80000000u, 3u}, {0xFFFFFFFFu, 0x80000000u}})
      for (bool s : {true, false}) v.push_back(&AFRealExact::roMake(n, d, s, *ref));
    return v;
  }

  CPoolRef* ref = nullptr;
};

// [a / b] truncated and a - [a / b]·b.
void TruncatedDivision(const mpq_t a, const mpq_t b, mpq_t out_q, mpq_t out_r) {
  CMpq t;
  mpq_div(t.q, a, b);
  mpz_tdiv_q(mpq_numref(out_q), mpq_numref(t.q), mpq_denref(t.q));
  // mpz_tdiv_q wrote the numerator alone. Without this line the denominator of an earlier value,
  // such as the exact quotient the test keeps in the same variable, would stay. out_q must be
  // neither a nor b, as both are read again below: -7/2 by 1 gives -3, then -7/2 + 3 = -1/2.
  mpz_set_ui(mpq_denref(out_q), 1);
  mpq_mul(t.q, out_q, b);
  mpq_sub(out_r, a, t.q);
}

TEST_F(ExactDifferential, EveryPairAgreesWithGmp) {
  const std::vector<ANumber*> values = Values();
  CMpq a, b, r, q;
  for (ANumber* px : values) {
    // Stops the test at an operand in the wrong form. The pair loop relies on this and ignores
    // what sCheckExact returns, calling it there just to load a.q and b.q.
    ASSERT_EQ(sCheckExact(*px, a.q), "");
    std::ostringstream text;
    px->Write(text);
    EXPECT_EQ(text.str(), sRational(a.q));
  }
  for (ANumber* px : values)
    for (ANumber* py : values) {
      ANumber& x = *px;
      ANumber& y = *py;
      sCheckExact(x, a.q);
      sCheckExact(y, b.q);
      const std::string sCase = sRational(a.q) + " and " + sRational(b.q);
      const CPoolMark mark(*ref);
      // Taken before the first operation, as the check at the end of the pair counts one block
      // each for +, -, *, /, roRem and roIntQuot and two for the pair.
      const ulong unBlocks = CMemory::unBlockCount;
      mpq_add(r.q, a.q, b.q);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x + y; }), sRational(r.q)) << "+ " << sCase;
      mpq_sub(r.q, a.q, b.q);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x - y; }), sRational(r.q)) << "- " << sCase;
      mpq_mul(r.q, a.q, b.q);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x * y; }), sRational(r.q)) << "* " << sCase;
      // Holds the expected text for a zero divisor: 0/0 throws, while any other dividend gives the
      // unsigned infinity. GMP itself must not be asked to divide by zero, hence the guard below.
      std::string sQuotient = mpq_sgn(a.q) == 0 ? "throw 601" : "CInfUnsigned";
      if (mpq_sgn(b.q) != 0) {
        mpq_div(q.q, a.q, b.q);
        sQuotient = sRational(q.q);
      }
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x / y; }), sQuotient) << "/ " << sCase;
      auto& rx = static_cast<AFReal&>(x);
      auto& ry = static_cast<AReal&>(y);
      const int iOrder = mpq_cmp(a.q, b.q);
      EXPECT_EQ(x.operator==(y), iOrder == 0) << "== " << sCase;
      EXPECT_EQ(rx > ry, iOrder > 0) << "> " << sCase;
      EXPECT_EQ(rx < ry, iOrder < 0) << "< " << sCase;
      if (mpq_sgn(b.q) == 0) {
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return rx.roRem(ry); }), "throw 606") << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return rx.roIntQuot(ry); }), "throw 607") << sCase;
      } else {
        TruncatedDivision(a.q, b.q, q.q, r.q);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return rx.roRem(ry); }), sRational(r.q))
            << "rem " << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return rx.roIntQuot(ry); }), sRational(q.q))
            << "quot " << sCase;
        // This call runs outside sOutcome, so an exception from it would not be turned into text;
        // the zero divisors were dealt with in the other branch.
        const SIntDivPair pair = rx.sIntDiv(ry);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pQuotient; }), sRational(q.q)) << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pRemainder; }), sRational(r.q))
            << sCase;
        // Eight results and no temporary left behind.
        EXPECT_EQ(CMemory::unBlockCount, unBlocks + 8) << sCase;
      }
      // Gives back the pair's results. The mark was taken after all operands were made, so these
      // stay usable for the next pair.
      ref->Release(mark, 1);
    }
}

}  // namespace
}  // namespace velmora
