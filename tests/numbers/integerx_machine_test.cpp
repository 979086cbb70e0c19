// Multi-word integers with machine operands given as magnitude and sign, against GMP: values of
// 1 to 6 limbs, edge limbs (0, 1, all ones) and random ones, both signs.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <type_traits>
#include <vector>

#include "numbers/exact/cfintegerx.h"
#include "runtime/exceptions.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Builds each multi-word integer twice from the same limbs, once as a pool object and once as a
// GMP integer, and runs the same arithmetic on both. Results are compared as decimal text, so a
// wrong sign, limb or kind of result shows up as a different string. In the fixture m is the
// multi-word value, a the machine operand and r the GMP result; the tests overwrite a and r for
// each operation, so a comparison has to come before the next GMP call.
class IntegerXMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pool left by an earlier test is kept; a new one is made just when none is current, because
    // Make dereferences the pointer without a check.
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    mpz_inits(m, a, r, nullptr);
  }
  void TearDown() override { mpz_clears(m, a, r, nullptr); }

  // A canonical multi-word integer: its top limb is not zero and it does not fit 32 bits.
  CFIntegerX& Make(const std::vector<ulong>& in_aLimbs, bool in_bNonNegative) {
    // Limbs go in least significant first, so {0, 1} is 2^32 and {5, 0, 1} is 2^64 + 5. Nothing
    // here enforces the canonical form, so the callers have to pass suitable limbs.
    return CFIntegerX::roAllocate(static_cast<ulong>(in_aLimbs.size()), in_aLimbs.data(),
                                  in_bNonNegative, *CPoolRef::pCurrent);
  }

  mpz_t m, a, r;
};

TEST_F(IntegerXMachine, FiveOperationsAgreeWithGmp) {
  // The fixed seed gives the same magnitudes and operands in each run, so a failing case can be
  // repeated.
  std::mt19937 gen(7);
  std::vector<std::vector<ulong>> magnitudes = {
      {0x80000000u}, {0x80000001u}, {0xFFFFFFFFu}, {0, 1}, {1, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu},
      {0, 0, 1}, {5, 0, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0, 0, 0, 0, 1},
      {6, 0, 0, 0, 0, 0x80000000u}};
  for (int i = 0; i < 12; ++i) {
    std::vector<ulong> limbs(1 + gen() % 6);
    for (ulong& limb : limbs) limb = static_cast<ulong>(gen());
    // A zero top limb would break the canonical form, so it becomes 1 and the chosen length stays.
    if (limbs.back() == 0) limbs.back() = 1;
    // A single limb needs its top bit set: 5 becomes 0x80000005, which no longer fits a signed
    // 32-bit integer.
    if (limbs.size() == 1) limbs[0] |= 0x80000000u;
    magnitudes.push_back(limbs);
  }
  // The sign is passed apart from the magnitude, so 0xFFFFFFFF with a negative sign means
  // -4294967295, below the range of a signed 32-bit integer.
  const ulong operands[] = {0, 1, 2, 3, 6, 7, 0x10000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu,
                            static_cast<ulong>(gen()), static_cast<ulong>(gen())};
  for (const auto& limbs : magnitudes)
    for (bool bNonNegative : {true, false}) {
      CFIntegerX& x = Make(limbs, bNonNegative);
      // -2^31 fits 32 bits: that one is a CFInteger4, never a CFIntegerX.
      if (limbs.size() == 1 && limbs[0] == 0x80000000u && !bNonNegative) continue;
      // The order argument -1 tells GMP that the least significant word comes first, the same
      // order that Make uses.
      mpz_import(m, limbs.size(), -1, 4, 0, 0, limbs.data());
      if (!bNonNegative) mpz_neg(m, m);
      for (ulong n : operands)
        for (bool bPositive : {true, false}) {
          mpz_set_ui(a, n);
          // Negating zero in GMP leaves zero, so the operand 0 with a negative sign has to give
          // the same results as a positive 0.
          if (!bPositive) mpz_neg(a, a);
          const std::string sCase = sText(m) + " with " + sText(a);
          mpz_add(r, m, a);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roAddSigned(n, bPositive); }), sText(r))
              << "x + a, " << sCase;
          // In the Rev methods the machine operand stands on the left, so the GMP operands are
          // swapped here and in the a / x quotient below.
          mpz_sub(r, a, m);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roSubtrRevSigned(n, bPositive); }),
                    sText(r))
              << "a - x, " << sCase;
          mpz_mul(r, m, a);
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roMultSigned(n, bPositive); }), sText(r))
              << "a * x, " << sCase;
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roDivRevSigned(n, bPositive); }),
                    sExpectedQuotient(a, m))
              << "a / x, " << sCase;
          EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roDivSigned(n, bPositive); }),
                    sExpectedQuotient(m, a))
              << "x / a, " << sCase;
        }
      // GMP scans a negative number as two's complement, where the lowest set bit sits at the same
      // place as in the magnitude. Both signs of {0, 0, 1} therefore give 64.
      EXPECT_EQ(x.unTrailingZeros(), mpz_scan1(m, 0)) << sText(m);
    }
}

// The operators with machine operands forward to the five operations; the comparisons are exact.
TEST_F(IntegerXMachine, OperatorsWithMachineIntegers) {
  const std::vector<std::vector<ulong>> magnitudes = {
      {0x80000000u}, {0xFFFFFFFFu}, {0, 1}, {7, 0, 3}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
  // -2^31 is written as a subtraction because 0x80000000 is an unsigned literal, and negating it
  // would give a positive value.
  const slong longs[] = {0, 1, -1, 7, -7, 0x7FFFFFFF, -0x7FFFFFFF - 1};
  const ulong ulongs[] = {0, 1, 7, 0x80000000u, 0xFFFFFFFFu};
  for (const auto& limbs : magnitudes)
    for (bool bNonNegative : {true, false}) {
      if (limbs.size() == 1 && limbs[0] == 0x80000000u && !bNonNegative) continue;  // a CFInteger4
      CFIntegerX& x = Make(limbs, bNonNegative);
      mpz_import(m, limbs.size(), -1, 4, 0, 0, limbs.data());
      if (!bNonNegative) mpz_neg(m, m);
      // The type of n selects both the operator overload and the GMP setter. Through mpz_set_ui a
      // slong of -1 would turn into a huge positive number.
      auto check = [&](auto n) {
        if constexpr (std::is_same_v<decltype(n), slong>)
          mpz_set_si(a, n);
        else
          mpz_set_ui(a, n);
        const std::string sCase = sText(m) + " with " + sText(a);
        mpz_add(r, m, a);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x + n; }), sText(r)) << "+ " << sCase;
        mpz_sub(r, m, a);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x - n; }), sText(r)) << "- " << sCase;
        mpz_mul(r, m, a);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x * n; }), sText(r)) << "* " << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x / n; }), sExpectedQuotient(m, a))
            << "/ " << sCase;
        mpz_sub(r, a, m);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roHelpSubtrAssign(n); }), sText(r))
            << "n - x " << sCase;
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roHelpDivAssign(n); }),
                  sExpectedQuotient(a, m))
            << "n / x " << sCase;
        // Naming the member operator keeps the integer on the left, so no free function or
        // reversed comparison can answer instead.
        EXPECT_EQ(x.operator==(n), mpz_cmp(m, a) == 0) << "== " << sCase;
        EXPECT_EQ(x.operator>(n), mpz_cmp(m, a) > 0) << "> " << sCase;
        EXPECT_EQ(x.operator<(n), mpz_cmp(m, a) < 0) << "< " << sCase;
      };
      for (slong n : longs) check(n);
      for (ulong u : ulongs) check(u);
      // A 32-bit integer on the left reaches the same operations through its routes.
      CFInteger4 three(3);
      // The lambda has left its last operand in a, so a must be set to 3 before the expected
      // values are formed. For x = 2^32 the difference is 3 - 4294967296 = -4294967293.
      mpz_set_si(a, 3);
      mpz_sub(r, a, m);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return three - x; }), sText(r));
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return three / x; }), sExpectedQuotient(a, m));
      EXPECT_EQ(three < x, mpz_cmp(a, m) < 0);
    }
}

TEST_F(IntegerXMachine, EdgeCasesAndRefusedLengths) {
  // These operands are used again after the table, so the operations must return new results and
  // leave their operand unchanged.
  CFIntegerX& two32 = Make({0, 1}, true);
  CFIntegerX& ones = Make({0xFFFFFFFFu, 0xFFFFFFFFu}, true);
  CFIntegerX& two64 = Make({0, 0, 1}, true);
  // Entries hold callables, so the operation runs inside sOutcome. The expected quotients are in
  // lowest terms: 6 / 2^64 loses a factor 2 and becomes 3 / 2^63.
  const struct {
    const char* zCase;
    std::function<ANumber&()> call;
    const char* zExpected;
  } cases[] = {
      {"2^32 - 1", [&]() -> ANumber& { return two32.roAddSigned(1, false); }, "4294967295"},
      {"(2^64 - 1) + 1", [&]() -> ANumber& { return ones.roAddSigned(1, true); },
       "18446744073709551616"},
      {"2^64 - 1", [&]() -> ANumber& { return two64.roAddSigned(1, false); },
       "18446744073709551615"},
      {"6 / 2^64", [&]() -> ANumber& { return two64.roDivRevSigned(6, true); },
       "3/9223372036854775808"},
      {"2^64 / 2", [&]() -> ANumber& { return two64.roDivSigned(2, true); },
       "9223372036854775808"},
      {"2^64 / 0", [&]() -> ANumber& { return two64.roDivSigned(0, true); }, "CInfUnsigned"},
      {"0 / 2^64", [&]() -> ANumber& { return two64.roDivRevSigned(0, false); }, "0"},
      {"-(2^31)", [&]() -> ANumber& { return -Make({0x80000000u}, true); }, "-2147483648"},
      {"-(-2^32)", [&]() -> ANumber& { return -Make({0, 1}, false); }, "4294967296"},
  };
  for (const auto& c : cases) EXPECT_EQ(sOutcome(c.call), c.zExpected) << c.zCase;
  // Here the limb count is checked besides the value: the carry out of 2^64 - 1 needs a third
  // limb. The cast holds because the result is still multi-word.
  EXPECT_EQ(CFIntegerX::unLimbs(static_cast<CFIntegerX&>(ones.roAddSigned(1, true)).sLimbCount),
            3u);
  // The borrow empties the top limb of 2^64, and the result must drop it to stay canonical.
  EXPECT_EQ(CFIntegerX::unLimbs(static_cast<CFIntegerX&>(two64.roAddSigned(1, false)).sLimbCount),
            2u);
  // The limb pointer is null in these calls, so a bad length has to be refused before a limb is
  // read.
  EXPECT_THROW(CFIntegerX::roAllocate(0, nullptr, true, *CPoolRef::pCurrent), zb::CInvalidArg);
  EXPECT_THROW(CFIntegerX::roAllocate(CFIntegerX::kMaxLimbs + 1, nullptr, true, *CPoolRef::pCurrent),
               zb::CInvalidArg);
  // The number in the text is kMaxLimbs + 1, that is 0x40000000 + 1 = 1073741825.
  EXPECT_STREQ(zMessageText(), "CFIntegerX::operator new(ulong): in_unLength == 1073741825 > 0x40000000");
  // The largest allowed count goes to the memory manager, whose limit refuses it.
  EXPECT_THROW(CFIntegerX::roAllocate(CFIntegerX::kMaxLimbs, nullptr, true, *CPoolRef::pCurrent),
               zb::CHeapOverflow);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return two64.roIm(); }), "0");
}

}  // namespace
}  // namespace velmora
