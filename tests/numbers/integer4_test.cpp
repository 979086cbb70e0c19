// 32-bit integers against GMP: every operation with machine operands on random and edge values,
// checking the value and that the result is in its canonical class (CFInteger4 exactly when the
// value fits 32 bits, a CFIntegerX without a zero top limb otherwise, a fraction in lowest terms
// with the sign in the numerator and a denominator of at least 2).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/exact/machine_division.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "runtime/exceptions.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Checks CFInteger4 and the related exact-number helpers against GMP by comparing texts: sOutcome
// runs a call and renders its result or exception, while the expected text comes from a GMP
// computation or a literal table. The fixture supplies signed and unsigned operands, three scratch
// integers and a pool mark. The pairwise tests compute the GMP value, run the call, read its text
// and then release the pool to the mark, so a result must not be used after Sweep. Further tests
// pin edge cases, bit counts, formatted text and the rejection of invalid floats.
constexpr slong kMin = std::numeric_limits<slong>::min();
constexpr slong kMax = std::numeric_limits<slong>::max();

class Integer4 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    mpz_inits(a, b, r, nullptr);
    std::mt19937 gen(20261214);
    // The picks sit where 32-bit results stop fitting: 46341 squared is 2147488281, just above
    // kMax, 65536 squared is 2^32, 0x40000000 doubled is 2^31, and kMin has no 32-bit negation
    // while kMin + 1 negates to kMax.
    for (slong v : {0, 1, -1, 2, -2, 3, -7, 7, 12, 46341, -46341, 65536, -65536, kMax, kMin,
                    kMin + 1, kMax - 1, 0x40000000, -0x40000000})
      asValues.push_back(v);
    for (int i = 0; i < 24; ++i) asValues.push_back(static_cast<slong>(gen()));
    // Operands from -1000 to 1000 make exact divisions and common factors likelier than full-range
    // ones do. The cast comes before the subtraction, so the difference is signed.
    for (int i = 0; i < 8; ++i) asValues.push_back(static_cast<slong>(gen() % 2001) - 1000);
    // 0x80000000 is the limit for a magnitude with a separate sign: negated it is kMin and still
    // fits 32 bits, while 0x80000001 fits with neither sign.
    for (ulong u : {0u, 1u, 2u, 7u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu})
      aunValues.push_back(u);
    for (int i = 0; i < 12; ++i) aunValues.push_back(static_cast<ulong>(gen()));
  }
  void TearDown() override { mpz_clears(a, b, r, nullptr); }

  // Frees the results of one case.
  void Sweep() { CPoolRef::pCurrent->Release(mark, 1); }

  std::vector<slong> asValues;
  std::vector<ulong> aunValues;
  mpz_t a, b, r;
  // The initializer runs while the fixture is constructed, before SetUp, so it has to create the
  // pool itself if there is none; the comma expression then yields the fresh pCurrent.
  CPoolMark mark{*(CPoolRef::pCurrent ? CPoolRef::pCurrent : (CreateDefaultPool(), CPoolRef::pCurrent))};
};

TEST_F(Integer4, SumsDifferencesProductsAndQuotientsWithMachineIntegers) {
  for (slong v : asValues) {
    CFInteger4 x(v);
    mpz_set_si(a, v);
    // The lambda is generic so that slong and ulong operands both print as what they are. The
    // result becomes text before Sweep frees it, and the expected text arrives as its own string,
    // so r can be reused at once.
    auto check = [&](const char* zOp, auto n, auto call, auto expected) {
      EXPECT_EQ(sOutcome(call), expected) << v << " " << zOp << " " << n;
      Sweep();
    };
    for (slong n : asValues) {
      mpz_set_si(b, n);
      mpz_add(r, a, b);
      // The explicit return type matters: without it the lambda would deduce ANumber by value and
      // lose the reference to the derived result.
      check("+", n, [&]() -> ANumber& { return x + n; }, sText(r));
      mpz_sub(r, a, b);
      check("-", n, [&]() -> ANumber& { return x - n; }, sText(r));
      mpz_mul(r, a, b);
      check("*", n, [&]() -> ANumber& { return x * n; }, sText(r));
      // n = 0 is among the operands, so the expected text must also cover a zero divisor:
      // CInfUnsigned for a nonzero dividend, throw 601 for 0 / 0.
      check("/", n, [&]() -> ANumber& { return x / n; }, sExpectedQuotient(a, b));
      // From here the operands are reversed: the object is the subtrahend, and in the next check
      // the divisor.
      mpz_sub(r, b, a);
      check("n - x", n, [&]() -> ANumber& { return x.roHelpSubtrAssign(n); }, sText(r));
      check("n / x", n, [&]() -> ANumber& { return x.roHelpDivAssign(n); },
            sExpectedQuotient(b, a));
      EXPECT_EQ(x.operator==(n), v == n);
      EXPECT_EQ(x.operator>(n), v > n);
      EXPECT_EQ(x.operator<(n), v < n);
    }
    for (ulong u : aunValues) {
      mpz_set_ui(b, u);
      mpz_add(r, a, b);
      check("+u", u, [&]() -> ANumber& { return x + u; }, sText(r));
      mpz_sub(r, a, b);
      check("-u", u, [&]() -> ANumber& { return x - u; }, sText(r));
      mpz_mul(r, a, b);
      check("*u", u, [&]() -> ANumber& { return x * u; }, sText(r));
      check("/u", u, [&]() -> ANumber& { return x / u; }, sExpectedQuotient(a, b));
      mpz_sub(r, b, a);
      check("u - x", u, [&]() -> ANumber& { return x.roHelpSubtrAssign(u); }, sText(r));
      check("u / x", u, [&]() -> ANumber& { return x.roHelpDivAssign(u); },
            sExpectedQuotient(b, a));
      // The expected answer goes through GMP because C++ would convert v to unsigned: -1 ==
      // 0xFFFFFFFFu is true for machine integers, although the numbers differ.
      EXPECT_EQ(x.operator==(u), mpz_cmp(a, b) == 0) << v << " == " << u;
      EXPECT_EQ(x.operator>(u), mpz_cmp(a, b) > 0) << v << " > " << u;
      EXPECT_EQ(x.operator<(u), mpz_cmp(a, b) < 0) << v << " < " << u;
      // The machine operand as magnitude and sign.
      for (bool bPositive : {true, false}) {
        // b is set again for each sign because the negation below changes it in place. With u =
        // 2147483648 and bPositive false, b is -2147483648; with u = 0 both signs give 0.
        mpz_set_ui(b, u);
        if (!bPositive) mpz_neg(b, b);
        mpz_add(r, a, b);
        check("addSigned", u, [&]() -> ANumber& { return x.roAddSigned(u, bPositive); },
              sText(r));
        mpz_sub(r, b, a);
        check("subtrRevSigned", u,
              [&]() -> ANumber& { return x.roSubtrRevSigned(u, bPositive); }, sText(r));
        mpz_mul(r, a, b);
        check("multSigned", u, [&]() -> ANumber& { return x.roMultSigned(u, bPositive); },
              sText(r));
        check("divRevSigned", u,
              [&]() -> ANumber& { return x.roDivRevSigned(u, bPositive); },
              sExpectedQuotient(b, a));
        check("divSigned", u, [&]() -> ANumber& { return x.roDivSigned(u, bPositive); },
              sExpectedQuotient(a, b));
      }
    }
  }
}

// Remainders take the dividend's sign and quotients truncate toward zero (GMP's tdiv).
TEST_F(Integer4, RemaindersAndQuotientsTruncate) {
  for (slong v : asValues) {
    CFInteger4 y(v);  // the divisor
    mpz_set_si(b, v);
    auto expect = [&](const std::string& sWhat, auto call, const std::string& sExpected) {
      EXPECT_EQ(sOutcome(call), sExpected) << sWhat << " by " << v;
      Sweep();
    };
    for (slong n : asValues) {
      mpz_set_si(a, n);
      const std::string sN = std::to_string(n);
      // A zero divisor throws for each dividend, 0 included, with different numbers for remainder
      // and quotient. The continue is needed because GMP's own division by zero would abort the
      // test program.
      if (v == 0) {
        expect("mod " + sN, [&]() -> ANumber& { return y.roHelpRem(n); }, "throw 606");
        expect("quot " + sN, [&]() -> ANumber& { return y.roHelpIntQuot(n); }, "throw 607");
        continue;
      }
      // For n = -7 and v = 2 the remainder is -1 and the quotient below is -3, where floor
      // division would give 1 and -4.
      mpz_tdiv_r(r, a, b);
      expect("mod " + sN, [&]() -> ANumber& { return y.roHelpRem(n); }, sText(r));
      // kMin by -1 is among the pairs: its quotient 2147483648 doesn't fit slong, and the same
      // division on machine integers would overflow.
      mpz_tdiv_q(r, a, b);
      expect("quot " + sN, [&]() -> ANumber& { return y.roHelpIntQuot(n); }, sText(r));
      // Both halves are read before the Sweep below. r is recomputed for each half because one
      // scratch integer serves both.
      const SIntDivPair pair = y.sHelpIntDiv(n);
      mpz_tdiv_q(r, a, b);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pQuotient; }), sText(r)) << sN;
      mpz_tdiv_r(r, a, b);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pRemainder; }), sText(r)) << sN;
      Sweep();
    }
    for (ulong u : aunValues)
      for (bool s : {true, false}) {
        mpz_set_ui(a, u);
        if (!s) mpz_neg(a, a);
        const std::string sN = sText(a);
        if (v == 0) {
          expect("mod " + sN, [&]() -> ANumber& { return y.roHelpRem(u, s); }, "throw 606");
          expect("quot " + sN, [&]() -> ANumber& { return y.roHelpIntQuot(u, s); }, "throw 607");
          EXPECT_THROW(y.sHelpIntDiv(u, s), zb::CIntQuotDivByZero);
          continue;
        }
        mpz_tdiv_r(r, a, b);
        expect("mod " + sN, [&]() -> ANumber& { return y.roHelpRem(u, s); }, sText(r));
        mpz_tdiv_q(r, a, b);
        expect("quot " + sN, [&]() -> ANumber& { return y.roHelpIntQuot(u, s); }, sText(r));
        const SIntDivPair pair = y.sHelpIntDiv(u, s);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pQuotient; }), sText(r)) << sN;
        mpz_tdiv_r(r, a, b);
        EXPECT_EQ(sOutcome([&]() -> ANumber& { return *pair.pRemainder; }), sText(r)) << sN;
        Sweep();
      }
  }
}

TEST_F(Integer4, NegationAbsoluteValueAndScalingByPowersOfTwo) {
  for (slong v : asValues) {
    CFInteger4 x(v);
    mpz_set_si(a, v);
    mpz_neg(r, a);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return -x; }), sText(r)) << "-" << v;
    mpz_abs(r, a);
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roAbs(); }), sText(r)) << "|" << v << "|";
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roIm(); }), "0");
    // The shift counts cluster around 32 and 64, where bits cross from one 32-bit limb to the next
    // and where a machine shift by the full word width would be undefined.
    for (slong k : {0, 1, 2, 5, 30, 31, 32, 33, 40, 63, 64, 65, 100, -1, -2, -5, -30, -31, -32,
                    -33, -40, -64, -100}) {
      CMpq expected;
      mpq_set_z(expected.q, a);
      if (k >= 0)
        mpq_mul_2exp(expected.q, expected.q, static_cast<mp_bitcnt_t>(k));
      else
        mpq_div_2exp(expected.q, expected.q, static_cast<mp_bitcnt_t>(-k));
      // With a null buffer GMP allocates the string, by malloc unless other allocation functions
      // are set, hence the free below. A denominator of 1 isn't printed, which matches the text of
      // an integer result.
      char* z = mpq_get_str(nullptr, 10, expected.q);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return x.roMultByPwr2(k); }), z)
          << v << " * 2^" << k;
      free(z);
    }
    Sweep();
  }
}

TEST_F(Integer4, EdgeCases) {
  struct {
    const char* zCase;
    // The lambdas run in the loop after the table, not while it is built. Their CFInteger4
    // operands are temporaries that end with the return statement, so a result that referred back
    // to its operand would dangle when its text is read.
    std::function<ANumber&()> call;
    const char* zExpected;
  } cases[] = {
      {"2147483647 + 1", []() -> ANumber& { return CFInteger4(kMax) + slong{1}; }, "2147483648"},
      {"-2147483648 - 1", []() -> ANumber& { return CFInteger4(kMin) - slong{1}; }, "-2147483649"},
      {"65536 * 65536", []() -> ANumber& { return CFInteger4(65536) * slong{65536}; }, "4294967296"},
      {"-1 - 2147483648u", []() -> ANumber& { return CFInteger4(-1) - ulong{0x80000000u}; }, "-2147483649"},
      {"-(-2147483648)", []() -> ANumber& { return -CFInteger4(kMin); }, "2147483648"},
      {"-(-5)", []() -> ANumber& { return -CFInteger4(-5); }, "5"},
      {"6 / -4", []() -> ANumber& { return CFInteger4(6) / slong{-4}; }, "-3/2"},
      {"8 / 4", []() -> ANumber& { return CFInteger4(8) / slong{4}; }, "2"},
      {"5 / 0", []() -> ANumber& { return CFInteger4(5) / slong{0}; }, "CInfUnsigned"},
      {"0 / 0", []() -> ANumber& { return CFInteger4(0) / slong{0}; }, "throw 601"},
      {"1 * 2^31", []() -> ANumber& { return CFInteger4(1).roMultByPwr2(31); }, "2147483648"},
      {"-1 * 2^31", []() -> ANumber& { return CFInteger4(-1).roMultByPwr2(31); }, "-2147483648"},
      {"12 * 2^-5", []() -> ANumber& { return CFInteger4(12).roMultByPwr2(-5); }, "3/8"},
      {"mod(-7, 2)", []() -> ANumber& { return CFInteger4(2).roHelpRem(ulong{7}, false); }, "-1"},
      {"[7 / -2]", []() -> ANumber& { return CFInteger4(-2).roHelpIntQuot(ulong{7}, true); }, "-3"},
      {"roRemainder(-2^31, -1)", []() -> ANumber& { return roRemainder(kMin, slong{-1}); }, "0"},
      {"roRemainder(-2^31, 3u)", []() -> ANumber& { return roRemainder(kMin, ulong{3}); }, "-2"},
      {"roRemainder(-2^31, 2^31+1u)", []() -> ANumber& { return roRemainder(kMin, ulong{0x80000001u}); },
       "-2147483648"},
      {"roRemainder(7, 2^32-1u)", []() -> ANumber& { return roRemainder(7, ulong{0xFFFFFFFFu}); }, "7"},
      {"roRemainder(5, 0)", []() -> ANumber& { return roRemainder(5, slong{0}); }, "throw 606"},
      {"roIntQuotient(-2^31, -1)", []() -> ANumber& { return roIntQuotient(kMin, -1); }, "2147483648"},
      {"roIntQuotient(1, 0)", []() -> ANumber& { return roIntQuotient(1, 0); }, "throw 607"},
      {"AFRealExact 1/3", []() -> ANumber& { return AFRealExact::roMake(1u, 3u, true, *CPoolRef::pCurrent); },
       "1/3"},
      {"AFRealExact -1/2", []() -> ANumber& { return AFRealExact::roMake(1u, 2u, false, *CPoolRef::pCurrent); },
       "-1/2"},
      {"AFRealExact 2^31/1",
       []() -> ANumber& { return AFRealExact::roMake(0x80000000u, 1u, false, *CPoolRef::pCurrent); },
       "-2147483648"},
      {"AFRealExact (2^32-1)/(2^32-2)",
       []() -> ANumber& { return AFRealExact::roMake(0xFFFFFFFFu, 0xFFFFFFFEu, true, *CPoolRef::pCurrent); },
       "4294967295/4294967294"},
      {"AFRealExact 2^64-1/3 (64-bit)",
       []() -> ANumber& {
         // ~uint64{0} is 18446744073709551615, exactly 3 times 6148914691236517205, so the
         // denominator reduces to 1 and an integer is expected.
         return AFRealExact::roMake(~uint64{0}, ulong{3}, true, *CPoolRef::pCurrent);
       },
       "6148914691236517205"},
      {"AFRealExact 1/2^40",
       []() -> ANumber& { return AFRealExact::roMake(ulong{1}, uint64{1} << 40, false, *CPoolRef::pCurrent); },
       "-1/1099511627776"},
      {"AFRealExact 1/2", []() -> ANumber& { return AFRealExact::roMake(1u, 2u, true, *CPoolRef::pCurrent); },
       "1/2"},
      {"AFRealExact 5/0", []() -> ANumber& { return AFRealExact::roMake(5u, 0u, false, *CPoolRef::pCurrent); },
       "CInfUnsigned"},
      // Scalings by the extreme powers take their counts in 64 bits: the exact result would
      // need 2^26 limbs, which the memory limit refuses.
      {"3 * 2^-2^31", []() -> ANumber& { return CFInteger4(3).roMultByPwr2(kMin); }, "throw 2"},
      {"-1 * 2^(2^31-1)", []() -> ANumber& { return CFInteger4(-1).roMultByPwr2(kMax); }, "throw 2"},
      {"-2^31 * 2^-31", []() -> ANumber& { return CFInteger4(kMin).roMultByPwr2(-31); }, "-1"},
      {"AFRealExact 0/0", []() -> ANumber& { return AFRealExact::roMake(0u, 0u, true, *CPoolRef::pCurrent); },
       "throw 601"},
      {"AFInteger low 2^31, high 0, keep",
       []() -> ANumber& { return AFInteger::roMake(kMin, 0, true, *CPoolRef::pCurrent); },
       "2147483648"},
      {"AFInteger low 2^31, high 0, negate",
       []() -> ANumber& { return AFInteger::roMake(kMin, 0, false, *CPoolRef::pCurrent); },
       "-2147483648"},
      {"AFInteger -2^63 negated",
       []() -> ANumber& { return AFInteger::roMake(0, kMin, false, *CPoolRef::pCurrent); },
       "9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(sOutcome(c.call), c.zExpected) << c.zCase;

  // Comparisons with a float are exact: the float nearest 2^24 + 1 is 2^24.
  CFInteger4 big((1 << 24) + 1);
  CFReal4 f(16777217.0f);
  EXPECT_FALSE(f.operator==(big));
  EXPECT_FALSE(big.bHelpEqual(f));
  // The help form has its operands reversed: bHelpLess(f) asks whether f < big, here 16777216 <
  // 16777217.
  EXPECT_TRUE(big.bHelpLess(f));
  CFReal8 d(16777217.0);
  EXPECT_TRUE(big.bHelpEqual(d));
  // Both operands have the same 32 bits, and as an unsigned number -1 wouldn't be below 0 either,
  // so these two lines catch a conversion to unsigned.
  EXPECT_EQ(CFInteger4(-1).operator==(ulong{0xFFFFFFFFu}), false);
  EXPECT_EQ(CFInteger4(-1).operator<(ulong{0}), true);
  CFInteger4 one(1);
  EXPECT_THROW(d.roRem(one), zb::CDummyCall);
}

TEST_F(Integer4, BitQueriesAndText) {
  // The counts belong to the magnitude, not to the two's complement pattern: -1 has 31 leading
  // zeros and one bit, and kMin, with magnitude 2^31, has 31 trailing zeros and 32 bits. Zero is
  // the special row, with 32 leading and 32 trailing zeros but length 0.
  const struct {
    slong v;
    ulong lz, tz;
    uint64 bits;
    bool even;
  } rows[] = {{0, 32, 32, 0, true},  {1, 31, 0, 1, false},     {-1, 31, 0, 1, false},
              {12, 28, 2, 4, true},   {kMin, 0, 31, 32, true}, {kMax, 1, 0, 31, false}};
  for (const auto& row : rows) {
    CFInteger4 x(row.v);
    EXPECT_EQ(x.unLeadingZeros(), row.lz) << row.v;
    EXPECT_EQ(x.unTrailingZeros(), row.tz) << row.v;
    EXPECT_EQ(x.unBitLength(), row.bits) << row.v;
    EXPECT_EQ(x.bIsEven(), row.even) << row.v;
  }
  // The width right-aligns the text: -123 in 6 gets two spaces. A positive width that is too small
  // gives that many stars, and a width of 0 or below writes nothing.
  const struct {
    slong v, w;
    const char* z;
  } fields[] = {{-123, 6, "  -123"}, {-123, 3, "***"}, {-123, 4, "-123"}, {-123, 0, ""},
                {kMin, 11, "-2147483648"}, {0, 1, "0"}, {5, -3, ""}};
  const ulong unBlocks = CMemory::unBlockCount;
  for (const auto& f : fields) {
    std::ostringstream s;
    CFInteger4(f.v).WriteFormatted(s, f.w, 1, 2, 3);
    EXPECT_EQ(s.str(), f.z) << f.v << " in " << f.w;
  }
  EXPECT_EQ(CMemory::unBlockCount, unBlocks);  // the field buffer is released
  std::ostringstream s;
  CFInteger4(kMin).Write(s);
  EXPECT_EQ(s.str(), "-2147483648");
}

// A machine floating operand is validated before anything is computed.
TEST_F(Integer4, MachineFloatOperandsAreValidated) {
  CFInteger4 x(3);
  // The count is compared again after the throws, so a block allocated ahead of the validation and
  // left behind would show.
  const ulong unBlocks = CMemory::unBlockCount;
  EXPECT_THROW(x + std::numeric_limits<double>::quiet_NaN(), zb::CInvalidData);
  EXPECT_THROW(x.operator==(std::numeric_limits<float>::infinity()), zb::CInvalidData);
  EXPECT_THROW(static_cast<void>(x < std::numeric_limits<float>::denorm_min()), zb::CInvalidData);
  EXPECT_THROW(static_cast<void>(x > 4.9e-324), zb::CInvalidData);
  EXPECT_EQ(CMemory::unBlockCount, unBlocks);
  // A valid operand is wrapped and the form with a number operand answers.
  CInfSigned plus(true);
  EXPECT_FALSE(plus < 3.5);
  EXPECT_TRUE(plus > 2.5f);
  EXPECT_FALSE(plus.operator==(-0.0));
  EXPECT_STREQ((plus + 1.0).zClassName(), "CInfSigned");
  // Zero passes the validation; it is the product with an infinity that has no value, hence a
  // different exception.
  EXPECT_THROW(plus * 0.0f, zb::CMultInfByZero);
}

}  // namespace
}  // namespace velmora
