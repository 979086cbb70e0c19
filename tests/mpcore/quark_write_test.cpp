/*
 * Checks how SQuark::Write lays out a number as a fixed-width decimal field, and that its digits
 * are correctly rounded. Values come from doubles, from quotients, from hand-set words or from
 * MPFR, and sWrite turns each into text that is compared with a literal or with a field derived
 * from MPFR. Where MPFR is the reference, the layout's value is read back first, so the expected
 * digits describe what is really stored and not the number aimed at. The tests share the current
 * pool and MPFR's exponent range, which several of them widen. The last two check block counts,
 * status flags and the field's length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>
#include <sstream>
#include <string>

#include "mpcore/quark_convert.h"
#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/case_counts.h"

namespace velmora::test {

void EnsurePool() {
  // A pool that is already current is kept, so the tests can run alone or in any order within one
  // process.
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
}

namespace {

std::string sWrite(const SQuark& in_r, int w, int p, int d, int e) {
  std::ostringstream os;
  in_r.Write(os, w, p, d, e);
  return os.str();
}

// A double's exact value in {1,2} (or a wider layout, by rounding-free widening).
CValue vFromDouble(double in_d, ulong in_unE = 1, ulong in_unM = 2) {
  // The layout needs at least two mantissa words for the exactness promised above: one word
  // carries 31 bits of precision, fewer than the 53 of a double.
  CValue v(in_unE, in_unM);
  SQuarkM2 m2(in_d);
  v.View().roAssign(m2);
  return v;
}

// The value a/b correctly rounded into {E, M}.
CValue vQuotient(long a, long b, ulong in_unE, ulong in_unM) {
  CValue v(in_unE, in_unM);
  mpfr_t q;
  // A layout of M mantissa words holds 32M − 1 bits, so the division rounds straight to the final
  // precision and FromMpfr has nothing left to round. The numerator must itself fit that
  // precision, 31 bits at M = 1, or it would be rounded before the division.
  mpfr_init2(q, 32 * in_unM - 1);
  mpfr_set_si(q, a, MPFR_RNDN);
  mpfr_div_si(q, q, b, MPFR_RNDN);
  // The view refers to v's own words, so what FromMpfr stores through it is what v returns.
  SQuark view = v.View();
  FromMpfr(q, view);
  mpfr_clear(q);
  return v;
}

class QuarkWrite : public ::testing::Test {
 protected:
  void SetUp() override { EnsurePool(); }
};

TEST_F(QuarkWrite, FieldsOfTheEdgeCases) {
  // w is the field width, p the digits before the point, d the digit places and e the exponent
  // digits. A full field takes d + e + 4 characters, for sign, point, E and exponent sign.
  // Accepted p runs from 2 − d to d: with d = 8, −6 still prints one significant digit while −7
  // fills the field with asterisks.
  struct Case {
    double dValue;
    int w, p, d, e;
    const char* pcText;
  };
  const Case aCases[] = {
      {1.0, 30, 1, 10, 0, "******************************"},
      {1.0, 4, 1, 10, 2, "********"},
      {1.0, 20, 3, 2, 2, "********************"},
      {123.456, 20, -7, 8, 2, "********************"},
      {123.456, 20, -6, 8, 2, "      +0.0000001E+09"},
      {1.0, 14, 1, 8, 2, "+1.0000000E+00"},
      {-0.5, 14, 0, 8, 2, "-0.5000000E+00"},
      {0.012345, 16, -1, 8, 2, "  +0.0123450E+00"},
      {0.012345, 16, -2, 8, 2, "  +0.0012345E+01"},
      {1234.5678, 16, 3, 8, 2, "  +123.45678E+01"},
      {9.99999999, 14, 1, 8, 2, "+1.0000000E+01"},
      {999.0, 14, 1, 2, 2, "      +1.0E+03"},
      {0.625, 8, 1, 1, 2, " +6.E-01"},
      {-999.0, 14, 3, 3, 2, "     -999.E+00"},
      {0.0, 14, 1, 8, 2, " 0.0000000E+00"},
      {0.0, 14, 0, 8, 2, " 0.0000000E+00"},
      {0.0, 16, 3, 8, 2, "   000.00000E+00"},
      {1e100, 14, 1, 8, 2, "+1.0000000E+**"},
      {1e100, 15, 1, 8, 3, "+1.0000000E+100"},
      {1e-100, 15, 1, 8, 3, "+1.0000000E-100"},
      {2.5, 6, 1, 1, 1, "+3.E+0"},
      {-0.125, 8, 1, 2, 1, " -1.3E-1"},
      {9.996, 14, 2, 3, 2, "     +10.0E+00"},
      // Negative counts are a rejected format; a non-positive width still gives 8 asterisks.
      {1.0, 20, 1, -3, 2, "********************"},
      {1.0, 20, 1, 8, -2, "********************"},
      {1.0, -5, 1, 8, 2, "********"},
      {1.0, 0, 1, 8, 2, "********"},
  };
  // A carry out of the digits moves the exponent: 999.0 at two digits becomes 1.0E+03. Zero leaves
  // its sign place blank, and an exponent that is too long loses only its digits to asterisks,
  // keeping its sign.
  for (const Case& c : aCases) {
    CValue v = vFromDouble(c.dValue);
    EXPECT_EQ(sWrite(v.View(), c.w, c.p, c.d, c.e), c.pcText)
        << c.dValue << " (" << c.w << ", " << c.p << ", " << c.d << ", " << c.e << ")";
  }
}

TEST_F(QuarkWrite, ExactFractionsAndDefaultFormats) {
  EXPECT_EQ(sWrite(vQuotient(-2, 3, 1, 2).View(), 14, 2, 8, 2), "-66.666667E-02");
  // 0.995 rounded into {1,1} lies above 0.995 (the double 0.995 lies below it).
  EXPECT_EQ(sWrite(vQuotient(995, 1000, 1, 1).View(), 10, 1, 2, 2), "  +1.0E+00");
  EXPECT_EQ(sWrite(vFromDouble(0.995).View(), 10, 1, 2, 2), "  +9.9E-01");
  // Zero for w, d and e asks for the layout's defaults. {1, 1} gives e = ceil(32 log10 2) = 10 and
  // d = 10, hence 24 characters without padding.
  EXPECT_EQ(sWrite(vQuotient(1, 3, 1, 1).View(), 0, 1, 0, 0), "+3.333333333E-0000000001");
  EXPECT_EQ(sWrite(vQuotient(3, 2, 1, 2).View(), 0, 1, 0, 0), "+1.5000000000000000000E+0000000000");
  // The default of a {2,3} layout: e = ceil(64 log10 2) = 20, d = ceil(96 log10 2) = 29.
  EXPECT_EQ(sWrite(vQuotient(0, 1, 2, 3).View(), 0, 1, 0, 0).size(), 53u);
}

TEST_F(QuarkWrite, FarExponents) {
  // 2^(2^33) in {2,1}.
  CValue v(2, 1);
  // Exponent words are stored least significant first, with the top bit of the highest one
  // flipped. Here 2^33 + 1 becomes the words 1 and 0x80000002, and the mantissa word after them
  // stands for 0.5.
  const uint64 x = (uint64(1) << 33) + 1;  // 0.5 · 2^(2^33 + 1)
  v.vWords[0] = ulong(x);
  v.vWords[1] = ulong(x >> 32) ^ 0x80000000u;
  v.vWords[2] = 0xC0000000u;
  EXPECT_EQ(sWrite(v.View(), 40, 1, 10, 12), "              +9.630350134E+002585827972");
  // Its inverse, 2^-(2^33).
  const uint64 y = uint64(-sint64((uint64(1) << 33) - 1));
  // y is −(2^33 − 1) in two's complement, so the stored words are 1 and 0x7FFFFFFE: the flipped
  // top bit makes negative exponents sort below positive ones.
  v.vWords[0] = ulong(y);
  v.vWords[1] = ulong(y >> 32) ^ 0x80000000u;
  EXPECT_EQ(sWrite(v.View(), 30, 1, 10, 12), "    +1.038383845E-002585827973");
}

TEST_F(QuarkWrite, ExponentsBeyond128Bits) {
  // 2^X as 0.5 · 2^(X + 1) in layouts of five to seven exponent words (references from a
  // 120-digit computation of X · log10 2).
  struct Case {
    ulong unE;
    std::vector<ulong> vExponent;  // stored words, least significant first
    const char* pcText;
  };
  const Case aCases[] = {
      {5, {1, 0, 0, 0, 0x80000004u}, "+2.005212276926E+409740797754957455000048437000412930800"},
      {5, {1, 0, 0, 0, 0x7FFFFFFCu}, "+4.987003179199E-409740797754957455000048437000412930801"},
      {7, {1, 0, 0, 0, 0, 0, 0x80000100u},
       "+1.529120697192E+483736552495570264612957885066036017814076813494583656293573"},
      {6, {1, 0, 0, 0, 0x80000000u, 0x80000001u},
       "+8.885702189649E+659933747322934684161224893249758703606053332115"},
  };
  for (const Case& c : aCases) {
    CValue v(c.unE, 2);
    std::copy(c.vExponent.begin(), c.vExponent.end(), v.vWords.begin());
    // The leading mantissa word directly follows the exponent words, so its index is the exponent
    // word count.
    v.vWords[c.unE] = 0xC0000000u;
    const std::string sWant = c.pcText;
    // Sign, 13 digits, point, E and exponent sign make 17 characters, and the rest of the text is
    // exponent digits: 39 in the first case.
    const int e = int(sWant.size()) - 17;
    EXPECT_EQ(sWrite(v.View(), 17 + e, 1, 13, e), sWant);
    // One exponent digit short: the digits stay, the exponent is asterisks.
    EXPECT_EQ(sWrite(v.View(), 17 + e, 1, 13, e - 1), ' ' + sWant.substr(0, 17) + std::string(size_t(e - 1), '*'));
  }
}

TEST_F(QuarkWrite, ValuesJustBelowAPowerOfTen) {
  // 10^j (1 − 2^−t): a first estimate of the decimal exponent one too high must not turn the
  // digits into those of 10^j (1 − 2^−98 printed with 30 digits is 9.99…97E−01, not 1.00…0E+00).
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t v, u;
  mpfr_inits2(700, v, u, nullptr);
  for (ulong unM : {2u, 4u, 5u, 8u, 12u}) {
    CValue q(1, unM);
    SQuark view = q.View();
    for (int j = -30; j <= 30; j += 5)
      for (long t = 40; t < long(32 * unM); t += 7) {
        mpfr_set_ui(u, 10, MPFR_RNDN);
        mpfr_pow_si(u, u, j, MPFR_RNDN);
        mpfr_set_ui(v, 1, MPFR_RNDN);
        mpfr_div_2si(v, v, t, MPFR_RNDN);
        mpfr_ui_sub(v, 1, v, MPFR_RNDN);
        mpfr_mul(v, v, u, MPFR_RNDN);
        FromMpfr(v, view);
        // Reads back the rounded value as the reference. This overwrites the power of ten in u,
        // which is why u is computed anew for each t.
        ToMpfr(view, u);
        constexpr int kStep = nCasesOf(1, 5);
        // The width n + 7 is exactly d + e + 4 for e = 3, so a field with any padding or extra
        // character fails.
        for (int n = 10; n <= 45; n += kStep)
          ASSERT_EQ(sWrite(view, n + 7, 1, n, 3), sExpected(u, n, 3))
              << "M=" << unM << " j=" << j << " t=" << t << " n=" << n;
      }
  }
  mpfr_clears(v, u, nullptr);
}

TEST_F(QuarkWrite, LayoutsOfRandomFormats) {
  // Any accepted format against a field built from MPFR's digits by the layout rules.
  mpfr_set_emax(mpfr_get_emax_max());
  std::mt19937_64 rng(31337);
  mpfr_t v;
  mpfr_init(v);
  CValue q(1, 3);
  SQuark view = q.View();
  for (int i = 0; i < 3000; ++i) {
    Randomise(rng, view, -400, 400);
    if (rng() & 1) view.roNegateUpdate();
    ToMpfr(view, v);
    const int d = 1 + int(rng() % 30);
    const int p = d - int(rng() % size_t(2 * d - 1));  // p in [2 - d, d]
    const int e = 1 + int(rng() % 4);
    const int w = d + e + 4 + int(rng() % 5);
    // For p below 1 the leading 0 and the −p zeros after the point use up digit places. With d = 8
    // and p = −1, "0.0123450" has only 8 − 1 − 1 = 6 significant digits.
    const int n = p >= 1 ? d : d + p - 1;
    std::string sDigits;
    long k = 0;
    ExpectedDigits(v, n, sDigits, k);
    std::string sWant(size_t(w - d - e - 4), ' ');
    // Only nonzero values fit this replay: zero would get a minus here, while Write leaves its
    // sign blank.
    sWant += mpfr_sgn(v) > 0 ? '+' : '-';
    if (p >= 1) {
      sWant += sDigits.substr(0, size_t(p)) + "." + sDigits.substr(size_t(p));
    } else {
      sWant += "0." + std::string(size_t(-p), '0') + sDigits;
    }
    // k is the decimal exponent of the first digit, and each further digit before the point lowers
    // the printed exponent by one: 1234.5678 has k = 3, so p = 3 prints 123.45678E+01.
    const long lQ = k - p + 1;
    const std::string sQ = std::to_string(lQ < 0 ? -lQ : lQ);
    sWant += std::string("E") + (lQ < 0 ? "-" : "+");
    sWant += int(sQ.size()) > e ? std::string(size_t(e), '*') : std::string(size_t(e) - sQ.size(), '0') + sQ;
    ASSERT_EQ(sWrite(view, w, p, d, e), sWant) << "(" << w << ", " << p << ", " << d << ", " << e << ")";
  }
  mpfr_clear(v);
}

TEST_F(QuarkWrite, DigitsAgainstMpfr) {
  // The binary exponents below reach 3·10^9, beyond MPFR's default range of about 2^30, so both
  // ends are widened.
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(mpfr_get_emin_min());
  std::mt19937_64 rng(20261214);
  mpfr_t v;
  mpfr_init(v);
  const int aDigits[] = {1, 2, 3, 5, 9, 10, 17, 20, 30, 40, 60};
  for (ulong unM = 1; unM <= 6; ++unM) {
    for (ulong unE = 1; unE <= 2; ++unE) {
      CValue q(unE, unM);
      SQuark view = q.View();
      for (int i = 0; i < 150; ++i) {
        // 2·10^9 comes close to the 2^31 limit of a one-word exponent, while 3·10^9 needs the
        // second word.
        const sint64 lim = unE == 1 ? (i % 3 == 0 ? 2000000000 : 400) : 3000000000LL;
        Randomise(rng, view, -lim, lim);
        if (rng() & 1) view.roNegateUpdate();
        ToMpfr(view, v);
        for (int n : aDigits) {
          const std::string sWant = sExpected(v, n, 12);
          ASSERT_EQ(sWrite(view, n + 16, 1, n, 12), sWant)
              << "M=" << unM << " E=" << unE << " n=" << n << " case " << i;
        }
      }
    }
  }
  mpfr_clear(v);
}

TEST_F(QuarkWrite, DigitsAtRoundingBoundaries) {
  // Values next to a decimal half-way point: k + 1/2 units of the n-th digit, and one unit of
  // the layout below and above it, for every digit count up to the layout's own.
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t t, u;
  mpfr_inits2(400, t, u, nullptr);
  std::mt19937_64 rng(77);
  for (ulong unM = 1; unM <= 6; ++unM) {
    CValue q(1, unM);
    SQuark view = q.View();
    // Goes two digits past what the mantissa can resolve: 12 for one word, 60 for six.
    const int nMax = int(std::ceil(32.0 * unM * 0.30103)) + 2;
    for (int n = 1; n <= nMax; ++n) {
      for (int rep = 0; rep < 8; ++rep) {
        // t = (digits + 0.5) · 10^(scale), digits with n digits.
        mpfr_set_ui(t, 1, MPFR_RNDN);
        for (int i = 1; i < n; ++i) mpfr_mul_ui(t, t, 10, MPFR_RNDN);
        // t is 10^(n−1) here. Adding a random part of 9·10^(n−1), always below the whole, keeps
        // the sum under 10^n, so its integer part has n digits exactly.
        mpfr_mul_ui(u, t, 9, MPFR_RNDN);
        mpfr_mul_d(u, u, double(rng() % 1000000) / 1e6, MPFR_RNDN);
        mpfr_add(t, t, u, MPFR_RNDN);
        mpfr_floor(t, t);
        mpfr_add_d(t, t, 0.5, MPFR_RNDN);
        const long lScale = long(rng() % 60) - 30;
        mpfr_set_ui(u, 10, MPFR_RNDN);
        mpfr_pow_si(u, u, lScale, MPFR_RNDN);
        mpfr_mul(t, t, u, MPFR_RNDN);
        mpfr_t r;
        // The precision equals the layout's, so mpfr_nextbelow and mpfr_nextabove move by one unit
        // of the layout's last place.
        mpfr_init2(r, 32 * unM - 1);
        mpfr_set(r, t, MPFR_RNDN);
        for (int step = -1; step <= 1; ++step) {
          mpfr_t s;
          mpfr_init2(s, 32 * unM - 1);
          mpfr_set(s, r, MPFR_RNDN);
          if (step < 0) mpfr_nextbelow(s);
          if (step > 0) mpfr_nextabove(s);
          FromMpfr(s, view);
          ToMpfr(view, u);
          ASSERT_EQ(sWrite(view, n + 8, 1, n, 4), sExpected(u, n, 4)) << "M=" << unM << " n=" << n;
          mpfr_clear(s);
        }
        mpfr_clear(r);
      }
    }
  }
  mpfr_clears(t, u, nullptr);
}

// A tie goes away from zero for either sign: 125 at two digits gives 1.3E+002, where rounding to
// even would give 1.2. The 2.56 and the 14-digit entry are no ties and guard the ordinary path.
TEST_F(QuarkWrite, ExactTiesRoundUpOnTheMagnitude) {
  struct Case {
    double dValue;
    int d;
    const char* pcText;
  };
  const Case aCases[] = {
      {125.0, 2, "+1.3E+002"},   {-125.0, 2, "-1.3E+002"}, {0.375, 2, "+3.8E-001"},
      {1.5, 1, "+2.E+000"},      {2.5e-3 * 1024, 2, "+2.6E+000"},
      {1099511627776.5, 13, "+1.099511627777E+012"},  // 2^40 + 1/2
      {1099511627776.5, 14, "+1.0995116277765E+012"},
  };
  for (const Case& c : aCases) {
    CValue v = vFromDouble(c.dValue);
    EXPECT_EQ(sWrite(v.View(), c.d + 7, 1, c.d, 3), c.pcText) << c.dValue;
  }
}

TEST_F(QuarkWrite, ReleasesItsBlocksAndRaisesNothing) {
  CValue v = vQuotient(-1, 7, 2, 5);
  sWrite(v.View(), 40, 1, 30, 4);  // the core's scratch buffers take their blocks once
  // Clears whatever building the value and the first write raised, so the final check sees only
  // the two writes below.
  ClearFpStatusStub();
  const ulong unBlocks = CMemory::unBlockCount;
  EXPECT_EQ(sWrite(v.View(), 40, 1, 30, 4), "  -1.42857142857142857142857142857E-0001");
  EXPECT_EQ(sWrite(v.View(), 0, 1, 0, 0).size(), 73u);  // e = 20, d = 49
  EXPECT_EQ(CMemory::unBlockCount, unBlocks);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(QuarkWrite, NeverWritesOutsideItsField) {
  CValue v = vFromDouble(-1234.5);
  for (int w : {1, 7, 8, 12, 20})
    for (int p : {-3, 0, 1, 3})
      for (int d : {1, 2, 5})
        for (int e : {1, 2, 4}) {
          const std::string s = sWrite(v.View(), w, p, d, e);
          // A field that cannot fit is all asterisks and at least 8 long, so w = 1 gives 8. A real
          // field has exactly w characters, even at w = 7, where d = 1 and e = 1 need only 6.
          EXPECT_EQ(s.size(), size_t(w > 8 || s.find_first_not_of('*') != std::string::npos ? w : 8))
              << w << " " << p << " " << d << " " << e << ": " << s;
        }
}

}  // namespace
}  // namespace velmora::test
