/*
 * Checks the conversions between machine floats or doubles and the word format in both directions,
 * first on fixed bit patterns and then on random values compared with exact GMP and MPFR results.
 * A value is one or more exponent words biased by 2^31, followed by mantissa words whose top bit
 * is set for positive numbers; a first mantissa word of 0 means zero whatever the other words
 * hold. The floating-point status is shared and sticky, and uiClearFpStatus returns it and resets
 * it, so a check covers what ran since the previous clear and the order of the checks matters.
 */
#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "mpcore/quark_convert.h"
#include "mpcore/quark_head.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/runtime/exception_code.h"

namespace velmora::test {
namespace {

// The smallest normal float is 0.5 · 2^-125, hence 0x80000000 − 125 = 0x7FFFFF83. The largest
// double has 53 one bits: 31 fill the first mantissa word below the sign and the other 22 top the
// second, giving 0xFFFFFC00.
TEST(QuarkConvert, FloatAndDoubleWords) {
  const float f1 = 1.0f, f2 = -2.5f, f3 = std::numeric_limits<float>::min();
  const SQuarkM1 a(&f1), b(&f2), c(&f3);
  EXPECT_EQ(a.aunWords[0], 0x80000001u);
  EXPECT_EQ(a.aunWords[1], 0xC0000000u);
  EXPECT_EQ(b.aunWords[0], 0x80000002u);
  EXPECT_EQ(b.aunWords[1], 0x50000000u);
  EXPECT_EQ(c.aunWords[0], 0x7FFFFF83u);
  EXPECT_EQ(c.aunWords[1], 0xC0000000u);
  const double d = std::numeric_limits<double>::max();
  const SQuarkM2 m(&d);
  EXPECT_EQ(m.aunWords[0], 0x80000400u);
  EXPECT_EQ(m.aunWords[1], 0xFFFFFFFFu);
  EXPECT_EQ(m.aunWords[2], 0xFFFFFC00u);
  const float fz = -0.0f;
  const double dz = -0.0;
  EXPECT_EQ(SQuarkM1(&fz).aunWords[1], 0u);
  EXPECT_EQ(SQuarkM2(&dz).aunWords[1], 0u);
}

// Wild covers NaN, infinities and denormals: 1e-40f lies below 2^-126 and is refused like the
// others. Each construction has its own lambda because the exception ends it.
TEST(QuarkConvert, CheckingConstructorsRefuseWildValues) {
  EXPECT_EQ(iCodeOf([] { const float f = std::nanf(""); SQuarkM1 q(&f); }), 105);
  EXPECT_EQ(iCodeOf([] { const float f = -INFINITY; SQuarkM1 q(&f); }), 105);
  EXPECT_EQ(iCodeOf([] { const float f = 1e-40f; SQuarkM1 q(&f); }), 105);
  EXPECT_EQ(iCodeOf([] { const double d = std::nan(""); SQuarkM2 q(&d); }), 105);
  EXPECT_EQ(iCodeOf([] { const double d = HUGE_VAL; SQuarkM2 q(&d); }), 105);
  EXPECT_EQ(iCodeOf([] { const double d = 1e-310; SQuarkM2 q(&d); }), 105);
  // Without the check a wild float, and zero, give zero.
  SQuarkM1 q;
  const float fOne = 1.0f, fWild = 1e-40f;
  // A nonzero value goes in first, so the zero found after the wild float must have been written
  // by that call.
  q.roSetFloat(&fOne);
  EXPECT_EQ(q.aunWords[1], 0xC0000000u);
  q.roSetFloat(&fWild);
  EXPECT_TRUE(q.bIsZero());
  SQuarkM1Complex pair;
  // Words 0 and 1 hold the first part, 2 and 3 the second. The infinity zeroes its own part and
  // leaves -2.5 intact.
  const float af[2] = {-2.5f, INFINITY};
  pair.roSetFloatPair(af);
  EXPECT_EQ(pair.aunPairWords[0], 0x80000002u);
  EXPECT_EQ(pair.aunPairWords[1], 0x50000000u);
  EXPECT_EQ(pair.aunPairWords[3], 0u);
  const float ag[2] = {0.0f, 1.0f};
  pair.roSetFloatPair(ag);
  EXPECT_EQ(pair.aunPairWords[1], 0u);
  EXPECT_EQ(pair.aunPairWords[2], 0x80000001u);
  EXPECT_EQ(pair.aunPairWords[3], 0xC0000000u);
}

// Doubles without the check, against their exact value by GMP: every normal double its value in
// {1, 2}; zeros, NaN, infinities and denormals zero (first mantissa word only), with no flag.
TEST(QuarkConvert, DoublesAndPairsUncheckedAgainstGmp) {
  const auto exact = [](double d, const ulong* pu) {
    // value = mantissa words as a fraction (sign bit aside) times 2^(exponent word - 2^31).
    mpz_t m;
    mpq_t got, want;
    mpz_init(m);
    mpq_init(got);
    mpq_init(want);
    mpz_set_ui(m, pu[1] & 0x7FFFFFFFu);
    mpz_mul_2exp(m, m, 32);
    mpz_add_ui(m, m, pu[2]);
    mpq_set_z(got, m);
    // The two mantissa words without the sign form a 63-bit integer, so 63 comes off the exponent.
    // For 1.0 the integer is 2^62 and x = 1 − 63 = −62, which gives 1 again.
    const long x = long(pu[0]) - 0x80000000L - 63;
    // GMP takes an unsigned shift count, so a negative x has to become a division.
    if (x >= 0) mpq_mul_2exp(got, got, x); else mpq_div_2exp(got, got, -x);
    if ((pu[1] & 0x80000000u) == 0) mpq_neg(got, got);
    mpq_set_d(want, d);
    const bool b = mpq_equal(got, want);
    mpz_clear(m);
    mpq_clear(got);
    mpq_clear(want);
    return b;
  };
  const struct {
    double d;
    ulong aunWords[3];
  } aRows[] = {{1.0, {0x80000001u, 0xC0000000u, 0}},
               {-1.0, {0x80000001u, 0x40000000u, 0}},
               {0.75, {0x80000000u, 0xE0000000u, 0}},
               {std::ldexp(1.0, -1022), {0x7FFFFC03u, 0xC0000000u, 0}},
               {std::numeric_limits<double>::max(), {0x80000400u, 0xFFFFFFFFu, 0xFFFFFC00u}}};
  for (const auto& row : aRows) {
    SQuarkM2 q;
    uiClearFpStatus();
    q.roSetDouble(&row.d);
    EXPECT_EQ(uiClearFpStatus(), 0u);
    EXPECT_EQ(std::vector<ulong>(q.aunWords, q.aunWords + 3), std::vector<ulong>(row.aunWords, row.aunWords + 3)) << row.d;
    EXPECT_TRUE(exact(row.d, q.aunWords)) << row.d;
  }
  for (const double d : {0.0, -0.0, std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL, 1e-310, -4.9e-324}) {
    SQuarkM2 q;
    // Stale words are planted so that the checks below can tell a word left alone from one that
    // was written.
    q.aunWords[0] = 0x12345678u;
    q.aunWords[1] = 0xC0000000u;
    q.aunWords[2] = 0x9ABCDEF0u;
    uiClearFpStatus();
    q.roSetDouble(&d);
    EXPECT_EQ(uiClearFpStatus(), 0u) << d;
    EXPECT_EQ(q.aunWords[0], 0x12345678u) << d;  // the other words untouched
    EXPECT_EQ(q.aunWords[1], 0u) << d;
    EXPECT_EQ(q.aunWords[2], 0x9ABCDEF0u) << d;
  }
  // Pairs: each part by itself.
  SQuarkM2Complex pair;
  // The wild part comes second in one pair and first in the other; reusing the object also shows
  // that a normal part replaces an earlier zero. The second part starts at word 3.
  const double a1[2] = {1.0, std::nan("")}, a2[2] = {1e-310, -1.0};
  uiClearFpStatus();
  pair.roSetDoublePair(a1);
  EXPECT_EQ(std::vector<ulong>(pair.aunPairWords, pair.aunPairWords + 2), (std::vector<ulong>{0x80000001u, 0xC0000000u}));
  EXPECT_EQ(pair.aunPairWords[4], 0u);
  pair.roSetDoublePair(a2);
  EXPECT_EQ(pair.aunPairWords[1], 0u);
  EXPECT_EQ(std::vector<ulong>(pair.aunPairWords + 3, pair.aunPairWords + 6), (std::vector<ulong>{0x80000001u, 0x40000000u, 0}));
  EXPECT_EQ(uiClearFpStatus(), 0u);
  // The pair is viewed as a complex {1, 2} value: its words are the view's.
  EXPECT_EQ(pair.puWords, pair.aunPairWords);
  const SQuarkM2Complex copy(pair);
  // A copy has to point at its own words; a pointer copied from the source would still refer to
  // pair.
  EXPECT_EQ(copy.puWords, copy.aunPairWords);
  EXPECT_EQ(std::vector<ulong>(copy.aunPairWords, copy.aunPairWords + 6), std::vector<ulong>(pair.aunPairWords, pair.aunPairWords + 6));
}

TEST(QuarkConvert, RoundTripsAreExact) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    float f = std::bit_cast<float>(std::uint32_t(rng()));
    double d = std::bit_cast<double>(rng());
    // Random bits also produce NaN, infinities and denormals, on which the constructors below
    // would throw, so these become zero.
    if (bIsWildFloat(&f)) f = 0.0f;
    if (bIsWildDouble(&d)) d = 0.0;
    const SQuarkM1 q1(&f);
    const SQuarkM2 q2(&d);
    // The format has no negative zero, so -0 is expected back as +0; comparing bits rather than
    // values makes that visible.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(q1.fGetFloat()), std::bit_cast<std::uint32_t>(f == 0 ? 0.0f : f));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(q2.dGetDouble()), std::bit_cast<std::uint64_t>(d == 0 ? 0.0 : d));
    // The short form drops the exponent and leaves a magnitude in [0.5, 1). For d = 6, ilogb is 2
    // and 6 · 2^-3 = 0.75.
    ASSERT_EQ(q2.dGetDoubleShort(), d == 0 ? 0.0 : std::ldexp(d, -std::ilogb(d) - 1));
  }
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

// A {E,M} value with exponent word(s) and mantissa words given.
CValue vWords(ulong in_unE, std::initializer_list<ulong> in_Words) {
  // Words left over after the exponent words count as mantissa: three words with in_unE = 2 make a
  // {2,1} value.
  CValue v(in_unE, ulong(in_Words.size()) - in_unE);
  std::copy(in_Words.begin(), in_Words.end(), v.vWords.begin());
  return v;
}

TEST(QuarkConvert, RangeEdges) {
  ClearFpStatusStub();
  // A float keeps 24 of the 31 mantissa bits, so 0x40 is the first dropped bit. Here it is set and
  // the carry reaches 2^128: the result is 0 with the overflow flag. In the next case 0xFFFFFF80
  // fits exactly.
  EXPECT_EQ(vWords(1, {0x80000080u, 0xFFFFFFC0u}).View().fGetFloat(), 0.0f);
  EXPECT_EQ(uiClearFpStatus(), kFpOverflow);
  EXPECT_EQ(vWords(1, {0x80000080u, 0xFFFFFF80u}).View().fGetFloat(), std::numeric_limits<float>::max());
  EXPECT_EQ(vWords(1, {0x80000080u, 0x7FFFFF80u}).View().fGetFloat(), -std::numeric_limits<float>::max());
  EXPECT_EQ(uiClearFpStatus(), 0u);
  // 2^-127 underflows; 2^-126 · (1 − 2^-30) rounds up to the smallest normal float.
  EXPECT_EQ(vWords(1, {0x7FFFFF82u, 0xC0000000u}).View().fGetFloat(), 0.0f);
  EXPECT_EQ(uiClearFpStatus(), kFpUnderflow);
  // The range is judged after rounding: the exponent is the one that underflowed above, but the
  // carry lifts the value to 2^-126.
  EXPECT_EQ(vWords(1, {0x7FFFFF82u, 0xFFFFFFFFu}).View().fGetFloat(), std::numeric_limits<float>::min());
  EXPECT_EQ(uiClearFpStatus(), 0u);
  // {2,1} with exponent 2^40 and -2^40.
  EXPECT_EQ(vWords(2, {0u, 0x80000100u, 0xC0000000u}).View().dGetDouble(), 0.0);
  EXPECT_EQ(uiClearFpStatus(), kFpOverflow);
  // The low exponent word comes first and the high one carries the bias: (0x7FFFFF00 − 0x80000000)
  // · 2^32 = −2^40.
  EXPECT_EQ(vWords(2, {0u, 0x7FFFFF00u, 0xC0000000u}).View().dGetDouble(), 0.0);
  EXPECT_EQ(uiClearFpStatus(), kFpUnderflow);
  // The mantissa of a double: ties away from zero on the first dropped bit, then ±1 after a carry.
  EXPECT_EQ(vWords(1, {0x80000000u, 0xFFFFFFFFu, 0xFFFFFE00u}).View().dGetDoubleShort(), 1.0);
  EXPECT_EQ(vWords(1, {0x80000000u, 0x7FFFFFFFu, 0xFFFFFE00u}).View().dGetDoubleShort(), -1.0);
  // The same mantissa overflowed in fGetFloat at exponent 128; the short form ignores the
  // exponent, so the carry just gives 1 and no flag.
  EXPECT_EQ(vWords(1, {0x80000000u, 0xFFFFFFC0u}).View().fGetFloatShort(), 1.0f);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST(QuarkConvert, FloatAndDoubleAgainstMpfr) {
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(mpfr_get_emin_min());
  std::mt19937_64 rng(1234);
  mpfr_t v;
  // 256 bits hold three mantissa words exactly, so the reference is rounded only when it is
  // narrowed.
  mpfr_init2(v, 256);
  for (ulong unE = 1; unE <= 2; ++unE)
    for (ulong unM = 1; unM <= 3; ++unM) {
      CValue q(unE, unM);
      SQuark view = q.View();
      for (int i = 0; i < 20000; ++i) {
        const bool bDouble = i & 1;
        // Bit 0 of i picks the type and bit 1 the end of its range. Exponents within 3 of the edge
        // fall on both sides of it, so results in range, overflows and underflows all get drawn.
        const sint64 edge = bDouble ? (i & 2 ? 1024 : -1021) : (i & 2 ? 128 : -125);
        Randomise(rng, view, edge - 3, edge + 3);
        if (rng() & 1) view.roNegateUpdate();
        ToMpfr(view, v);
        const SExpectedMachine want = NarrowFirstBit(v, 0, bDouble ? 53 : 24);
        const ulong unWant = want.unFlags;
        const double dWant = want.dValue;
        ClearFpStatusStub();
        // Widening a float to double is exact, so one comparison serves both types.
        const double dGot = bDouble ? view.dGetDouble() : double(view.fGetFloat());
        ASSERT_EQ(uiClearFpStatus(), unWant) << "E=" << unE << " M=" << unM << " i=" << i;
        ASSERT_EQ(dGot, dWant) << "E=" << unE << " M=" << unM << " i=" << i;
      }
    }
  mpfr_clear(v);
}

}  // namespace
}  // namespace velmora::test
