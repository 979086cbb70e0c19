// Fractions with machine operands given as magnitude and sign, against GMP; the temporaries are
// released and the result is made in the allocation class current at the call.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Runs a fraction's operations with a machine operand next to the same calculation in GMP and
// compares the two results as decimal text. In the sweep, q receives the fraction's value from
// sCheckExact, a holds the operand and r the expected result, so q must be filled before any
// expectation is computed. A second test fixes hand-worked results, then counts memory blocks in
// both allocation classes. The tests work on the current pool, whose class setting outlives a
// single test.
class FractionMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    mpq_inits(q, a, r, nullptr);
  }
  void TearDown() override { mpq_clears(q, a, r, nullptr); }

  ANumber& Make(uint64 in_unNum, uint64 in_unDen, bool in_bNonNegative) {
    return AFRealExact::roMake(in_unNum, in_unDen, in_bNonNegative, *CPoolRef::pCurrent);
  }
  // Passing nullptr makes GMP allocate the text, so it is copied and then freed here. A
  // denominator of 1 is not printed: 3/1 gives "3".
  static std::string sRational(const mpq_t in_q) {
    char* z = mpq_get_str(nullptr, 10, in_q);
    std::string s(z);
    free(z);
    return s;
  }

  mpq_t q, a, r;
};

TEST_F(FractionMachine, FiveOperationsAgreeWithGmp) {
  std::mt19937_64 gen(5);
  struct {
    uint64 unNum, unDen;
  } parts[] = {{1, 3}, {2, 3}, {1, 6}, {7, 2}, {0x80000000u, 3}, {1, 0x80000001u},
               {0xFFFFFFFFu, 0xFFFFFFFEu}, {~uint64{0}, 2}, {3, uint64{1} << 40},
               {gen(), gen()}, {gen() >> 20, gen()}, {gen(), gen() >> 33}, {gen() >> 40, 12}};
  // The fixed values sit on both sides of the signed 32-bit limit. Zero is included because it
  // needs its own expectation for x / a.
  const ulong operands[] = {0, 1, 2, 3, 6, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu,
                            static_cast<ulong>(gen()), static_cast<ulong>(gen())};
  for (const auto& p : parts)
    for (bool bNonNegative : {true, false}) {
      ANumber& xN = Make(p.unNum, p.unDen, bNonNegative);
      // A random pair may reduce to an integer, such as 24/12 to 2, and then the object is of
      // another class and the cast below would be invalid.
      if (std::string(xN.zClassName()) != "CFFractional") continue;
      auto& x = static_cast<CFFractional&>(xN);
      ASSERT_EQ(sCheckExact(x, q), "");
      for (ulong n : operands)
        for (bool bPositive : {true, false}) {
          // Negating zero in GMP leaves zero, so magnitude 0 with bPositive false must act exactly
          // like plain 0.
          mpq_set_ui(a, n, 1);
          if (!bPositive) mpq_neg(a, a);
          const std::string sCase = sRational(q) + " with " + sRational(a);
          mpq_add(r, q, a);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roAddSigned(n, bPositive); }),
                    sRational(r))
              << "x + a, " << sCase;
          mpq_sub(r, a, q);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roSubtrRevSigned(n, bPositive); }),
                    sRational(r))
              << "a - x, " << sCase;
          mpq_mul(r, q, a);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roMultSigned(n, bPositive); }),
                    sRational(r))
              << "a * x, " << sCase;
          // The divisor q cannot be zero here, since zero would be an integer and was skipped
          // above.
          mpq_div(r, a, q);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roDivRevSigned(n, bPositive); }),
                    sRational(r))
              << "a / x, " << sCase;
          // GMP cannot divide by zero, so this case is split off. The result is the unsigned
          // infinity for either value of bPositive.
          if (n == 0) {
            EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roDivSigned(n, bPositive); }),
                      "CInfUnsigned");
          } else {
            mpq_div(r, q, a);
            EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roDivSigned(n, bPositive); }),
                      sRational(r))
                << "x / a, " << sCase;
          }
          // The operators with machine operands forward to the same operations.
          mpq_set_si(a, static_cast<slong>(n) >> 1, 1);
          // The operand is now the signed half of n: 0xFFFFFFFF becomes -1 and 0x80000000 becomes
          // -2^30. Overwriting a is harmless because each round sets it afresh.
          mpq_sub(r, q, a);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x - (static_cast<slong>(n) >> 1); }),
                    sRational(r))
              << "x - long, " << sCase;
        }
      mpq_neg(r, q);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return -x; }), sRational(r));
    }
}

TEST_F(FractionMachine, EdgeCasesAndPoolDiscipline) {
  auto& third = static_cast<CFFractional&>(Make(1, 3, true));
  auto& minusThird = static_cast<CFFractional&>(Make(1, 3, false));
  auto& twoThirds = static_cast<CFFractional&>(Make(2, 3, true));
  auto& sixth = static_cast<CFFractional&>(Make(1, 6, true));
  const struct {
    const char* zCase;
    // The lambdas state ANumber& as their return type; a deduced type would drop the reference and
    // ask for a copy.
    std::function<ANumber&()> call;
    const char* zExpected;
  } cases[] = {
      {"1 / (1/3)", [&]() -> ANumber& { return third.roDivRevSigned(1, true); }, "3"},
      {"1 / (-1/3)", [&]() -> ANumber& { return minusThird.roDivRevSigned(1, true); }, "-3"},
      {"-1 / (2/3)", [&]() -> ANumber& { return twoThirds.roDivRevSigned(1, false); }, "-3/2"},
      {"3 * 1/6", [&]() -> ANumber& { return sixth.roMultSigned(3, true); }, "1/2"},
      {"-6 * 1/6", [&]() -> ANumber& { return sixth.roMultSigned(6, false); }, "-1"},
      {"(2/3) / 2", [&]() -> ANumber& { return twoThirds.roDivSigned(2, true); }, "1/3"},
      {"2/3 - 1", [&]() -> ANumber& { return twoThirds.roAddSigned(1, false); }, "-1/3"},
  };
  for (const auto& c : cases) EXPECT_EQ(sOutcome(c.call), c.zExpected) << c.zCase;

  // One new block per result, in the class current at the call, whichever that is.
  for (int iClass : {1, 0}) {
    // ToggleClass only flips the setting, so the current class is compared first.
    if (CPoolRef::pCurrent->bGetClass() != (iClass != 0)) CPoolRef::pCurrent->ToggleClass();
    const ulong unBlocks = CMemory::unBlockCount;
    ANumber& rResult = twoThirds.roMultSigned(5, false);
    // The count may rise by one only, for the result -10/3; a temporary left behind would raise it
    // further.
    EXPECT_EQ(CMemory::unBlockCount, unBlocks + 1);
    EXPECT_EQ(CMemory::pGetHeader(&rResult)->pSlot->unTag & CMemory::kTagClass1,
              iClass != 0 ? CMemory::kTagClass1 : 0u);
  }
  // The loop ends in class 0, so this puts the shared pool back into class 1 for whatever runs
  // next.
  if (!CPoolRef::pCurrent->bGetClass()) CPoolRef::pCurrent->ToggleClass();
}

}  // namespace
}  // namespace velmora
