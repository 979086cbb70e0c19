// Sums, differences, products and short quotients of two multi-word integers against GMP, on
// random values of 1 to 8 limbs and edge values (all-ones limbs, powers of 2^32, values that
// cancel to 32 bits or to zero).
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "numbers/exact/cfintegerx.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Checks CFIntegerX arithmetic, scaling and text against GMP. A value is described by its 32-bit
// limbs, least significant first, and a sign; Make brings it to canonical form, stores it in an
// mpz and builds the pool object from the same limbs, so both sides start equal. The tests then
// compare the text of a result with that of the GMP result or a literal. The fixture's value list
// feeds the pairwise and scaling tests, while the others build their own limbs.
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
    // The entry replaced is the negative copy of {0xFFFFFFFF, 0}; the positive copy stays, and
    // Make trims it to one limb.
    values.back().aLimbs = {0x80000000u};  // only the positive 2^31 is a CFIntegerX
    values.back().bNonNegative = true;
    for (int i = 0; i < 16; ++i) {
      std::vector<ulong> limbs(1 + gen() % 8);
      for (ulong& limb : limbs) limb = static_cast<ulong>(gen());
      // The top limb must be nonzero, and a single limb must reach 2^31, since a smaller value
      // would fit CFInteger4.
      if (limbs.back() == 0) limbs.back() = 1;
      if (limbs.size() == 1) limbs[0] |= 0x80000000u;
      values.push_back({limbs, (gen() & 1) != 0});
    }
    values[values.size() - 2].aLimbs.push_back(0);  // one with a zero top limb: trimmed below
  }
  void TearDown() override { mpz_clears(x, y, r, nullptr); }

  // v is changed in place, so a later Make on it starts from canonical limbs. The adjustments can
  // change the number itself (a lone 5 becomes 0x80000005), so out has to be filled after them.
  CFIntegerX& Make(SValue& v, mpz_t out) {
    while (v.aLimbs.size() > 1 && v.aLimbs.back() == 0) v.aLimbs.pop_back();
    if (v.aLimbs.size() == 1 && v.aLimbs[0] < 0x80000000u) v.aLimbs[0] |= 0x80000000u;
    if (v.aLimbs.size() == 1 && v.aLimbs[0] == 0x80000000u) v.bNonNegative = true;
    // Order -1 means least significant word first, in 4-byte words of native byte order. The
    // import carries no sign, hence the negation after it.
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
      // Make runs again for each pair, so a value paired with itself is passed as two separate
      // objects, and == has to compare their values.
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
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return a / b; }), sExpectedQuotient(x, y))
          << "/ " << sCase;
    }
}

TEST_F(IntegerXArithmetic, CancellationShrinksTheClass) {
  // The first two are 2^64 + 5 and 2^64 + 1: the top limbs cancel, and the difference 4 has to
  // come back as a CFInteger4.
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

// Long quotients on limbs chosen to hit the corrections of the quotient estimate: all ones,
// lone top bits and zero limbs, with common factors built in so that fractions reduce.
TEST_F(IntegerXArithmetic, LongQuotientsReduceToLowestTerms) {
  std::mt19937 gen(101);
  const ulong aPatterns[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
  // About two limbs in three come from the patterns; the rest are random.
  auto limb = [&] { return gen() % 3 == 0 ? static_cast<ulong>(gen()) : aPatterns[gen() % 6]; };
  auto value = [&](std::size_t unLimbs) {
    SValue v{std::vector<ulong>(unLimbs), (gen() & 1) != 0};
    for (ulong& l : v.aLimbs) l = limb();
    if (v.aLimbs.back() == 0) v.aLimbs.back() = 0x80000000u;
    return v;
  };
  for (int i = 0; i < 600; ++i) {
    SValue vf = value(1 + gen() % 3), vx = value(1 + gen() % 6), vy = value(1 + gen() % 6);
    CFIntegerX& f = Make(vf, r);
    CFIntegerX& px = Make(vx, x);
    CFIntegerX& py = Make(vy, y);
    // Multiply both by a common factor so that the quotient has something to cancel.
    ANumber& a = i % 2 == 0 ? px * f : static_cast<ANumber&>(px);
    ANumber& b = i % 2 == 0 ? py * f : static_cast<ANumber&>(py);
    mpz_t xa, yb;
    mpz_inits(xa, yb, nullptr);
    if (i % 2 == 0) {
      mpz_mul(xa, x, r);
      mpz_mul(yb, y, r);
    } else {
      mpz_set(xa, x);
      mpz_set(yb, y);
    }
    // For even i both operands carry f, so (x * f) / (y * f) must come out as x / y in lowest
    // terms, with the sign of f cancelled too.
    EXPECT_EQ(sOutcome([&]() -> ANumber& { return a / b; }), sExpectedQuotient(xa, yb))
        << sText(xa) << " / " << sText(yb);
    mpz_clears(xa, yb, nullptr);
  }
  // The cases of the class's own list.
  SValue v96{{0, 0, 0, 1}, true}, v64{{0, 0, 1}, true}, six64{{0, 0, 6}, true},
      four64{{0, 0, 4}, true}, v70{{0, 0, 64}, true}, m3v66{{0, 0, 12}, false};
  CFIntegerX& a96 = Make(v96, x);
  CFIntegerX& a64 = Make(v64, y);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a96 / a64; }), "4294967296");
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a96 / a96; }), "1");
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a96 / -a96; }), "-1");
  CFIntegerX& a6 = Make(six64, x);
  CFIntegerX& a4 = Make(four64, y);
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a6 / a4; }), "3/2");
  CFIntegerX& a70 = Make(v70, x);
  CFIntegerX& am3 = Make(m3v66, y);
  // 64 * 2^64 over -12 * 2^64: both 2^64 and the factor 4 cancel, and the sign ends up in the
  // numerator.
  EXPECT_EQ(sOutcome([&]() -> ANumber& { return a70 / am3; }), "-16/3");
}

TEST_F(IntegerXArithmetic, ScalingByPowersOfTwoAndText) {
  for (SValue& v : values) {
    CFIntegerX& a = Make(v, x);
    // Multiples of 32 move whole limbs, while counts next to them also carry bits across limb
    // boundaries.
    for (slong k : {0, 1, 5, 31, 32, 33, 64, 100, -1, -2, -3, -31, -32, -33, -40, -63, -64, -65,
                    -200}) {
      CMpq expected;
      mpq_set_z(expected.q, x);
      if (k >= 0)
        mpq_mul_2exp(expected.q, expected.q, static_cast<mp_bitcnt_t>(k));
      else
        mpq_div_2exp(expected.q, expected.q, static_cast<mp_bitcnt_t>(-k));
      char* z = mpq_get_str(nullptr, 10, expected.q);
      EXPECT_EQ(sOutcome([&]() -> ANumber& { return a.roMultByPwr2(k); }), z)
          << sText(x) << " * 2^" << k;
      free(z);
    }
    std::ostringstream text;
    a.Write(text);
    EXPECT_EQ(text.str(), sText(x));
  }
}

TEST_F(IntegerXArithmetic, TextEdges) {
  mpz_t z;
  mpz_init(z);
  // The 20 digits of 2^64 fit a field of 20 exactly; at 19 the field is filled with stars, and a
  // width of 0 writes nothing.
  const struct {
    const char* zValue;
    slong sWidth;
    const char* zField;
  } cases[] = {{"-1000000000000000000", 0, ""},
               {"18446744073709551616", 25, "     18446744073709551616"},
               {"18446744073709551616", 20, "18446744073709551616"},
               {"18446744073709551616", 19, "*******************"},
               {"1000000000000000005", 21, "  1000000000000000005"},
               {"-4294967296", 12, " -4294967296"}};
  for (const auto& c : cases) {
    mpz_set_str(z, c.zValue, 10);
    // mpz_size counts GMP's own limbs, two 32-bit words each where those have 64 bits. For 2^64
    // this then makes 5 slots, of which mpz_export fills 3 and reports that in unCount.
    std::vector<ulong> limbs(mpz_size(z) * 2 + 1);
    std::size_t unCount = 0;
    mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, z);
    // mpz_export writes the magnitude alone, so the sign is passed separately.
    CFIntegerX& a = CFIntegerX::roAllocate(static_cast<ulong>(unCount), limbs.data(),
                                           mpz_sgn(z) >= 0, *CPoolRef::pCurrent);
    std::ostringstream plain, field;
    a.Write(plain);
    EXPECT_EQ(plain.str(), c.zValue);
    a.WriteFormatted(field, c.sWidth, 0, 0, 0);
    EXPECT_EQ(field.str(), c.zField) << c.zValue << " in " << c.sWidth;
  }
  mpz_clear(z);
  // The stream's fill and flags are restored.
  std::ostringstream s;
  // With hex in force 2^32 would print as 100000000, so the decimal text shows that Write uses its
  // own base, and the flag check that hex is back afterwards.
  s << std::hex;
  s.fill('#');
  SValue v{{0, 1}, true};
  Make(v, x).Write(s);
  EXPECT_EQ(s.str(), "4294967296");
  EXPECT_EQ(s.fill(), '#');
  EXPECT_TRUE((s.flags() & std::ios_base::hex) != 0);
}

}  // namespace
}  // namespace velmora
