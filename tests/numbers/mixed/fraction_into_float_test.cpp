// Fractions into floating targets against GMP: the fraction rounded to the working bits by its
// first dropped bit, then narrowed; every Hilbert element 1/k at single, double and
// multi-precision; the range edges; and the status protocol of the in-place updates.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/mixed/float_rounding_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Sends exact fractions into single, double and multi-precision targets and compares the stored
// bits with a replay on GMP rationals. The fixture builds the fraction; its roHelp methods then
// write into the target they are given. The expected value is rounded first to the working bits
// and then to the target's width, because the two steps can differ from one direct rounding. Where
// a call may throw, sOutcome turns the error code into text, so one string comparison covers
// values and failures. Pending floating-point status is shared state: it is cleared before each
// test and read back after the calls.
std::string sBits(float f) {
  char buf[16];
  snprintf(buf, sizeof buf, "%08X", std::bit_cast<std::uint32_t>(f));
  return buf;
}
// Sixteen hex digits show the whole double, including the sign of a zero, which a comparison with
// == would miss.
std::string sBits(double d) {
  char buf[24];
  snprintf(buf, sizeof buf, "%016llX",
           static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)));
  return buf;
}

class FractionIntoFloat : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    // A flag left over from another test would make the first update that reads the status throw
    // 203.
    ClearFpStatusStub();
  }

  // The cast is unchecked, so the quotient must not reduce to an integer; 4/2 would not give a
  // fraction object.
  static CFFractional& Fraction(uint64 in_unNum, uint64 in_unDen, bool in_bNonNegative = true) {
    return static_cast<CFFractional&>(
        AFRealExact::roMake(in_unNum, in_unDen, in_bNonNegative, *CPoolRef::pCurrent));
  }
  // A fraction of two magnitudes given as mpz values.
  static CFFractional& Fraction(const mpz_t in_num, const mpz_t in_den) {
    // The pairs passed in this document have no common factor, for example 2^129 + 1 over 2.
    return CFFractional::roMake(Integer(in_num), Integer(in_den), *CPoolRef::pCurrent);
  }
  // The value must not be zero: mpz_export then reports no words, and roAllocate would be asked
  // for length 0.
  static AFInteger& Integer(const mpz_t in_z) {
    // bits / 32 + 1 words are enough for the export. For 64 bits that is 3 words, of which
    // mpz_export fills 2 and reports that count.
    std::vector<ulong> au(mpz_sizeinbase(in_z, 2) / 32 + 1, 0);
    size_t unCount = 0;
    mpz_export(au.data(), &unCount, -1, 4, 0, 0, in_z);
    // A positive value up to 0x7FFFFFFF fits a 32-bit integer object; from 0x80000000 on it needs
    // the multi-word class.
    if (unCount == 1 && au[0] < 0x80000000u)
      return static_cast<AFInteger&>(
          AFRealExact::roMake(uint64{au[0]}, uint64{1}, mpz_sgn(in_z) >= 0, *CPoolRef::pCurrent));
    return CFIntegerX::roAllocate(static_cast<ulong>(unCount), au.data(), mpz_sgn(in_z) >= 0,
                                  *CPoolRef::pCurrent);
  }
  static CFRealX& RealX(ulong in_unE, ulong in_unM) {
    CFRealX& x = roMakeInBlock<CFRealX>(*CPoolRef::pCurrent, CFRealX::unBlockBytes(in_unE, in_unM),
                                        in_unE, in_unM);
    // Words of zero are the layout's encoding of 0, the same that auEncode gives for a zero
    // rational, so the target starts with a known value.
    for (ulong i = 0; i < in_unE + in_unM; ++i) x.puWords()[i] = 0;
    return x;
  }
  // The expected narrowing of num/den after a first rounding to the working bits.
  static std::string sExpected(const mpq_t in_q, unsigned long in_unWorkBits, bool in_bSingle) {
    mpq_t r;
    mpq_init(r);
    // lRoundToBits changes its argument, so it works on a copy and the caller's rational stays
    // exact for further comparisons.
    mpq_set(r, in_q);
    lRoundToBits(r, in_unWorkBits);
    std::string s = sNarrow(r, in_bSingle);
    mpq_clear(r);
    return s;
  }
  template <class F>
  static std::string sOutcome(F in_call) {
    try {
      // The callable returns the bits after the operation, so they are read just when nothing was
      // thrown.
      return in_call();
    } catch (const zb::AException& e) {
      return "throw " + std::to_string(e.iCode());
    }
  }
};

TEST_F(FractionIntoFloat, KnownValuesRoundTwice) {
  // 1/685 shows the double rounding. Its 24-bit mantissa ends in a dropped part of about 0.49927,
  // which direct rounding would cut to 3ABF5892. Rounding to 31 bits first keeps 7 more bits:
  // 0.49927 * 128 = 63.9 becomes 64, exactly one half, and the second step then rounds up to
  // 3ABF5893. 1/2731 does the same for double, from 63 to 53 bits.
  struct {
    uint64 unNum, unDen;
    bool bNonNegative, bSingle;
    const char* zBits;
  } cases[] = {
      {1, 685, true, true, "3ABF5893"},   {1, 2731, true, false, "3F37FF4005FFD002"},
      {1, 10, true, false, "3FB999999999999A"}, {1, 3, true, true, "3EAAAAAB"},
      {1, 3, false, true, "BEAAAAAB"},
  };
  for (const auto& c : cases) {
    CFFractional& f = Fraction(c.unNum, c.unDen, c.bNonNegative);
    std::string s;
    if (c.bSingle) {
      CFReal4 t(5.0f);
      t.roAssign(f);  // the element road: the target's first stage hands over to the fraction
      s = sBits(t.fValue);
    } else {
      CFReal8 t(5.0);
      t.roAssign(f);
      s = sBits(t.dValue);
    }
    EXPECT_EQ(s, c.zBits) << c.unNum << "/" << c.unDen;
  }
}

// Every Hilbert element 1/k: against the rule replayed on GMP rationals at single, double and
// three multi-precision layouts, and against MPFR's nearest value where the rule says it is.
TEST_F(FractionIntoFloat, HilbertElementsAtEveryPrecision) {
  // One mantissa bit is taken by the sign, so these layouts keep 63, 127 and 255 bits.
  struct {
    ulong unE, unM;
  } layouts[] = {{1, 2}, {1, 4}, {2, 8}};
  mpq_t q;
  mpq_init(q);
  mpfr_t m;
  mpfr_init2(m, 53);
  for (uint64 k = 1; k <= 2000; ++k) {
    mpq_set_ui(q, 1, static_cast<unsigned long>(k));
    if (k == 1) continue;  // 1/1 is an integer, not a fraction
    CFFractional& f = Fraction(1, k);
    CFReal4 t4(0.0f);
    f.roHelpAssign(t4);
    // The working width is 31 bits for single and 63 for double, one mantissa word or two less the
    // sign bit.
    ASSERT_EQ(sBits(t4.fValue), sExpected(q, 31, true)) << "1/" << k;
    CFReal8 t8(0.0);
    f.roHelpAssign(t8);
    ASSERT_EQ(sBits(t8.dValue), sExpected(q, 63, false)) << "1/" << k;
    // At k = 685 the single result first leaves the nearest value, as the known values above show,
    // so the MPFR comparison stops just before it.
    if (k <= 684) {
      mpfr_set_q(m, q, MPFR_RNDN);
      EXPECT_EQ(t8.dValue, mpfr_get_d(m, MPFR_RNDN)) << "1/" << k;
      EXPECT_EQ(t4.fValue, mpfr_get_flt(m, MPFR_RNDN)) << "1/" << k;  // 1/k is no tie
    }
    for (const auto& l : layouts) {
      CFRealX& x = RealX(l.unE, l.unM);
      f.roHelpAssign(x);
      const std::vector<ulong> got(x.puWords(), x.puWords() + l.unE + l.unM);
      // q is passed unrounded, since auEncode does the rounding to 32M - 1 bits on its own copy.
      ASSERT_EQ(got, auEncode(q, l.unE, l.unM)) << "1/" << k << " {" << l.unE << "," << l.unM << "}";
    }
  }
  EXPECT_EQ(uiClearFpStatus(), 0u);
  mpfr_clear(m);
  mpq_clear(q);
}

TEST_F(FractionIntoFloat, RangeEdgesAndUnchangedTarget) {
  // The fractions lie just inside or outside the range. 1 / (2^126 + 1) is slightly below the
  // smallest normal single but rounds up to it, while 1 / (3 * 2^125) is two thirds of it and
  // throws 201. (2^129 + 1) / 2 passes 2^128 and throws 202, and (3 * 2^127 - 1) / 3 rounds up to
  // 2^127.
  struct {
    int iNumShift;    // numerator 2^a * n0 + n1
    uint64 unNum0, unNum1;
    int iDenShift;    // denominator 2^b * d0 + d1
    uint64 unDen0, unDen1;
    bool bSingle;
    const char* zExpected;
  } cases[] = {
      {0, 0, 1, 126, 1, 1, true, "00800000"},
      {0, 0, 1, 125, 3, 0, true, "throw 201"},
      {129, 1, 1, 0, 0, 2, true, "throw 202"},
      {127, 3, static_cast<uint64>(-1), 0, 0, 3, true, "7F000000"},
      {0, 0, 1, 1022, 1, 1, false, "0010000000000000"},
      {0, 0, 1, 1021, 3, 0, false, "throw 201"},
  };
  for (const auto& c : cases) {
    mpz_t num, den;
    mpz_inits(num, den, nullptr);
    mpz_set_ui(num, static_cast<unsigned long>(c.unNum0));
    mpz_mul_2exp(num, num, static_cast<unsigned long>(c.iNumShift));
    // The largest uint64 serves as a marker for minus one; adding it as a number would add 2^64 -
    // 1.
    if (c.unNum1 == static_cast<uint64>(-1)) mpz_sub_ui(num, num, 1);
    else mpz_add_ui(num, num, static_cast<unsigned long>(c.unNum1));
    mpz_set_ui(den, static_cast<unsigned long>(c.unDen0));
    mpz_mul_2exp(den, den, static_cast<unsigned long>(c.iDenShift));
    mpz_add_ui(den, den, static_cast<unsigned long>(c.unDen1));
    CFFractional& f = Fraction(num, den);
    std::string s;
    if (c.bSingle) {
      // The start value 7 differs from the expected results, so a write before the throw would be
      // noticed.
      CFReal4 t(7.0f);
      s = sOutcome([&] { f.roHelpAssign(t); return sBits(t.fValue); });
      if (s.rfind("throw", 0) == 0) {
        EXPECT_EQ(t.fValue, 7.0f);
      }
    } else {
      CFReal8 t(7.0);
      s = sOutcome([&] { f.roHelpAssign(t); return sBits(t.dValue); });
      if (s.rfind("throw", 0) == 0) {
        EXPECT_EQ(t.dValue, 7.0);
      }
    }
    EXPECT_EQ(s, c.zExpected);
    // The status must be empty after a throw as well, or the next case would start with a pending
    // flag.
    EXPECT_EQ(uiClearFpStatus(), 0u);
    mpz_clears(num, den, nullptr);
  }
}

// The updates replayed on rationals: sums take the fraction at twice the target's working bits,
// products at the working bits; the target's value is exact in its working layout.
TEST_F(FractionIntoFloat, UpdatesOfSingleAndDoubleTargets) {
  const double targets[] = {0.0, 1.0, -0.75, 3.0, 1e-3, 123456.0};
  const uint64 dens[] = {3, 7, 10, 685, 2731};
  mpq_t q, t, r;
  mpq_inits(q, t, r, nullptr);
  for (double dTarget : targets)
    for (uint64 d : dens)
      for (int iOp = 0; iOp < 4; ++iOp)
        for (bool bSingle : {true, false}) {
          const unsigned long unWork = bSingle ? 31 : 63;
          // Odd denominators give positive fractions and even ones negative, so 1/10 enters as
          // -1/10; the rational q gets the same sign below.
          CFFractional& f = Fraction(1, d, (d & 1) != 0);
          mpq_set_ui(q, 1, static_cast<unsigned long>(d));
          if ((d & 1) == 0) mpq_neg(q, q);
          const float fTarget = static_cast<float>(dTarget);
          // 0.001 has no exact single, so the replay starts from the float that the target really
          // holds.
          mpq_set_d(t, bSingle ? double(fTarget) : dTarget);
          mpq_set(r, q);
          // For sums the fraction keeps 63 bits with a single target and 127 with a double one;
          // for products and quotients it keeps 31 and 63.
          lRoundToBits(r, iOp < 2 ? 2 * unWork + 1 : unWork);
          switch (iOp) {
            case 0: mpq_add(r, t, r); break;
            case 1: mpq_sub(r, t, r); break;
            case 2: mpq_mul(r, t, r); break;
            default: mpq_div(r, t, r); break;
          }
          // lRoundToBits does not accept zero, so the text for a zero result is set beforehand. It
          // is the pattern of +0: a target of 0 times -1/10 must not become -0.
          std::string sWant = "00000000";
          if (mpq_sgn(r) != 0) {
            lRoundToBits(r, unWork);
            sWant = sNarrow(r, bSingle);
          } else if (!bSingle) {
            sWant = "0000000000000000";
          }
          std::string sGot;
          if (bSingle) {
            CFReal4 x(fTarget);
            switch (iOp) {
              case 0: f.roHelpAddUpdate(x); break;
              case 1: f.roHelpSubtrUpdate(x); break;
              case 2: f.roHelpMultUpdate(x); break;
              default: f.roHelpDivUpdate(x); break;
            }
            sGot = sBits(x.fValue);
          } else {
            CFReal8 x(dTarget);
            switch (iOp) {
              case 0: f.roHelpAddUpdate(x); break;
              case 1: f.roHelpSubtrUpdate(x); break;
              case 2: f.roHelpMultUpdate(x); break;
              default: f.roHelpDivUpdate(x); break;
            }
            sGot = sBits(x.dValue);
          }
          EXPECT_EQ(sGot, sWant) << dTarget << " op" << iOp << " 1/" << d << " single " << bSingle;
        }
  mpq_clears(q, t, r, nullptr);
}

TEST_F(FractionIntoFloat, PendingFlagsAndComplexParts) {
  CFFractional& f = Fraction(1, 4);
  // A pending flag: machine targets keep both parts, a multi-precision one is already updated;
  // the straight assignment into a multi-precision target reads nothing.
  CFComplex8 c8(3.0, -2.0);
  RaiseFpException(2);
  EXPECT_EQ(sOutcome([&] { f.roHelpMultUpdate(c8); return std::string("ok"); }), "throw 203");
  EXPECT_EQ(c8.dRe, 3.0);
  EXPECT_EQ(c8.dIm, -2.0);
  CFRealX& x = RealX(1, 2);
  // The first throw has used up its flag, so a new one is raised. The assignment leaves it
  // pending, and the update after it is the call that reports it.
  RaiseFpException(2);
  f.roHelpAssign(x);
  EXPECT_EQ(sOutcome([&] { f.roHelpAddUpdate(x); return std::string("ok"); }), "throw 203");
  EXPECT_EQ(x.puWords()[1], 0xC0000000u);  // 0.5 = 1/4 + 1/4, written before the throw
  EXPECT_EQ(uiClearFpStatus(), 0u);

  CFComplex4 c4(1.0f, 2.0f);
  f.roHelpAddUpdate(c4);
  EXPECT_EQ(c4.fRe, 1.25f);
  EXPECT_EQ(c4.fIm, 2.0f);
  f.roHelpAssignToIm(c4);
  EXPECT_EQ(c4.fRe, 1.25f);
  EXPECT_EQ(c4.fIm, 0.25f);
  f.roHelpMultUpdate(c4);
  EXPECT_EQ(c4.fRe, 0.3125f);
  EXPECT_EQ(c4.fIm, 0.0625f);
  f.roHelpAssign(c4);
  // The bits are compared because -0 would also equal 0.0f.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(c4.fIm), 0u);
  EXPECT_EQ(c4.fRe, 0.25f);

  CFComplexX& cx = roMakeInBlock<CFComplexX>(*CPoolRef::pCurrent, CFComplexX::unBlockBytes(1, 1), 1u, 1u);
  // Four words starting at the real part cover both parts, one exponent and one mantissa word for
  // each; this relies on the imaginary words following the real ones.
  for (int i = 0; i < 4; ++i) cx.puRe()[i] = 0;
  f.roHelpAssignToRe(cx);
  f.roHelpAssignToIm(cx);
  f.roHelpDivUpdate(cx);  // both parts 1
  // Word 1 holds the sign and mantissa: the top bit marks a positive value and the next bit stands
  // for one half. 1 is stored as 0.5 * 2^1 and gives 0xC0000000, while 3/4 below sets one more bit
  // and gives 0xE0000000.
  EXPECT_EQ(cx.puRe()[1], 0xC0000000u);
  EXPECT_EQ(cx.puIm()[1], 0xC0000000u);
  f.roHelpSubtrUpdate(cx);  // real part 3/4, imaginary part kept
  EXPECT_EQ(cx.puRe()[1], 0xE0000000u);
  EXPECT_EQ(cx.puIm()[1], 0xC0000000u);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

}  // namespace
}  // namespace velmora
