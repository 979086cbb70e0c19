// The inverse square root and the writer against their earlier implementations (tests/mpcore/
// quark_reference_*.cpp), word for word and character for character.
#include "tests/mpcore/quark_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "mpcore/quark_head.h"
#include "mpcore/quark_limb_product.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/case_counts.h"

namespace velmora::test {

namespace {

constexpr int kScale = nCasesOf(1, 10);

constexpr ulong kMantissaLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 20};
// The inverse square root's: each length with a kernel of its own, the length-generic limb kernel
// up to its end, and the steps on views beyond it.
constexpr ulong kRootLengths[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 41, 64, 126, 127, 128};

// Random mantissas biased to runs of ones and zeros, and the edges of Newton's iteration: exact
// squares and powers of two, all ones, the smallest and largest mantissas, near-ties of the guard
// word.
void FillOperand(std::mt19937_64& io_rng, SQuark& io_r, int in_iKind) {
  const ulong unM = io_r.unMantissaWords();
  ulong* pm = io_r.puMantissa();
  switch (in_iKind % 6) {
    case 0:
    case 1:
      Randomise(io_rng, io_r, -2000, 2000);
      break;
    case 2:  // a power of two
      Randomise(io_rng, io_r, -40, 40);
      pm[0] = 0x40000000u;
      for (ulong k = 1; k < unM; ++k) pm[k] = 0;
      break;
    case 3:  // all ones, or all ones but the last bit
      Randomise(io_rng, io_r, -40, 40);
      for (ulong k = 0; k < unM; ++k) pm[k] = 0xFFFFFFFFu;
      pm[0] = 0x7FFFFFFFu;
      if (io_rng() & 1) pm[unM - 1] ^= 1u;
      break;
    case 4: {  // a small integer squared (exact root), or that square ± one unit in the last place
      const uint64 r = 1 + io_rng() % 0xFFFFFu;
      const uint64 sq = r * r;
      const int iLead = 63 - __builtin_clzll(sq);
      for (ulong k = 0; k < unM; ++k) pm[k] = 0;
      const unsigned __int128 top = (unsigned __int128)(sq)
                                    << (94 - iLead);  // leading one at bit 94
      pm[0] = ulong(top >> 64);
      if (unM > 1) pm[1] = ulong(top >> 32);
      if (unM > 2) pm[2] = ulong(top);
      SetExponent(io_r.puWords, io_r.unExponentWords(), iLead + 1 - 2 * sint64(io_rng() % 20));
      const int iNudge = int(io_rng() % 3);
      if (iNudge == 1 && pm[unM - 1] != 0xFFFFFFFFu) ++pm[unM - 1];
      if (iNudge == 2 && pm[unM - 1] != 0) --pm[unM - 1];
      break;
    }
    default: {  // the extremes of the exponent range
      Randomise(io_rng, io_r, -40, 40);
      const s128 x = (io_rng() & 1) ? sMaxExponent(io_r.unExponentWords())
                                    : sMinExponent(io_r.unExponentWords()) + 1;
      SetExponent(io_r.puWords, io_r.unExponentWords(), x);
      break;
    }
  }
  pm[0] |= 0x80000000u;
}

TEST(QuarkInverseSqrtReference, WordForWord) {
  std::mt19937_64 rng(20261214);
  for (ulong unE = 1; unE <= 2; ++unE)
    for (ulong unM : kRootLengths) {
      CValue v(unE, unM), w(unE, unM);
      const int nCases = (unM <= 4 ? 40000 : unM <= 30 ? 8000 : 1000) / kScale;
      for (int i = 0; i < nCases; ++i) {
        SQuark view = v.View();
        FillOperand(rng, view, i);
        w.vWords = v.vWords;
        ClearFpStatusStub();
        view.roInverseSqrtUpdate();
        const ulong unFlags = uiClearFpStatus();
        SQuark ref = w.View();
        ReferenceInverseSqrt(ref);
        ASSERT_EQ(v.vWords, w.vWords) << "E=" << unE << " M=" << unM << " i=" << i;
        ASSERT_EQ(unFlags, uiClearFpStatus()) << "E=" << unE << " M=" << unM << " i=" << i;
      }
    }
}

// An iterate at W words (limbs, the low half of the last one empty for odd W) as an integer in
// units of its last word, scaled up by in_iShift bits.
mpz_class zIterate(const uint64* Y, ulong in_unW, int in_iShift) {
  mpz_class z = 0;
  for (ulong j = 0; j < (in_unW + 1) / 2; ++j)
    z = (z << 64) + mpz_class(static_cast<unsigned long>(Y[j]));
  if (in_unW % 2) z >>= 32;
  return z << in_iShift;
}

// The iterate of the steps at rising lengths may take the specified steps' place only where the
// two lie within a few units of the last word of each other (the chosen rounding trusts them to
// 2^14 units, and takes the specified steps when the rising iterate lies nearer the rounding
// edge).
TEST(QuarkInverseSqrtReference, RisingStepsEndWithinAFewUnitsOfTheSpecifiedOnes) {
  std::mt19937_64 rng(20261215);
  mpz_class zWorst = 0;
  for (ulong unM = 2; unM < quark::kLimbProductWords; unM += unM < 26 ? 1 : 9) {
    CValue v(1, unM);
    const ulong unW = unM + 1;
    const int nCases = (unM <= 26 ? 4000 : 500) / kScale;
    for (int i = 0; i < nCases; ++i) {
      SQuark view = v.View();
      FillOperand(rng, view, i);
      uint64 S[quark::kLimbProductLimbs], R[quark::kLimbProductLimbs];
      int iS = 0, iR = 0;
      ASSERT_TRUE(quark::bInverseSqrtOnLimbs(view, quark::EInverseSqrtSteps::kSpecified, S, iS));
      ASSERT_TRUE(quark::bInverseSqrtOnLimbs(view, quark::EInverseSqrtSteps::kRising, R, iR));
      ASSERT_LE(std::abs(iS - iR), 1) << "M=" << unM << " i=" << i;
      const int iLow = std::min(iS, iR);
      const mpz_class zDistance = abs(zIterate(S, unW, iS - iLow) - zIterate(R, unW, iR - iLow));
      if (zDistance > zWorst) zWorst = zDistance;
      ASSERT_LE(zDistance, 64) << "M=" << unM << " i=" << i;
    }
  }
  RecordProperty("WorstDistance", zWorst.get_str());
}

// Arguments whose rising iterate lies next to the rounding edge of its guard word, found by
// search: the chosen steps still give the specified words there.
TEST(QuarkInverseSqrtReference, NextToTheRoundingEdgeTheSpecifiedStepsDecide) {
  std::mt19937_64 rng(151226);
  for (ulong unM : {4ul, 9ul}) {
    CValue v(1, unM), w(1, unM);
    const ulong unW = unM + 1, n = (unW + 1) / 2;
    int nFound = 0;
    for (long i = 0; nFound < 2 && i < (1l << 23); ++i) {
      SQuark view = v.View();
      Randomise(rng, view, -40, 40);
      view.puMantissa()[0] |= 0x80000000u;
      uint64 R[quark::kLimbProductLimbs];
      int iR = 0;
      ASSERT_TRUE(quark::bInverseSqrtOnLimbs(view, quark::EInverseSqrtSteps::kRising, R, iR));
      const uint64 unGuard = unW % 2 ? R[n - 1] >> 32 : R[n - 1] & 0xFFFFFFFFu;
      if (unGuard + (1u << 12) < (1u << 31) || unGuard > (1u << 31) + (1u << 12)) continue;
      ++nFound;
      w.vWords = v.vWords;
      ClearFpStatusStub();
      view.roInverseSqrtUpdate();
      SQuark ref = w.View();
      ReferenceInverseSqrt(ref);
      EXPECT_EQ(v.vWords, w.vWords) << "M=" << unM << " i=" << i;
      EXPECT_EQ(uiClearFpStatus(), 0u);
    }
    EXPECT_EQ(nFound, 2) << "M=" << unM;
  }
}

TEST(QuarkInverseSqrtReference, ZeroAndNegativeRaiseAsBefore) {
  for (ulong unM : kMantissaLengths) {
    CValue v(1, unM);
    ClearFpStatusStub();
    v.View().roInverseSqrtUpdate();
    EXPECT_TRUE(v.View().bIsZero());
    EXPECT_EQ(uiClearFpStatus(), kFpZeroDivide);
    SetExponent(v.vWords.data(), 1, 3);
    v.View().puMantissa()[0] = 0x40000000u;  // −4
    v.View().roInverseSqrtUpdate();
    EXPECT_TRUE(v.View().bIsZero());
    EXPECT_EQ(uiClearFpStatus(), kFpInvalid);
  }
}

std::string sWriteNew(const SQuark& in_r, int w, int p, int d, int e) {
  std::ostringstream os;
  in_r.Write(os, w, p, d, e);
  return os.str();
}

std::string sWriteReference(const SQuark& in_r, int w, int p, int d, int e) {
  std::ostringstream os;
  ReferenceWrite(in_r, os, w, p, d, e);
  return os.str();
}

// Values for the writer: moderate and far exponents (the exact digits and the scaled ones, and
// the edge between them), values next to powers of ten and decimal ties, and zero.
void FillWritten(std::mt19937_64& io_rng, SQuark& io_r, int in_iKind) {
  const ulong unE = io_r.unExponentWords(), unM = io_r.unMantissaWords();
  switch (in_iKind % 8) {
    case 0:
    case 1:
      Randomise(io_rng, io_r, -300, 300);
      break;
    case 2:
      Randomise(io_rng, io_r, -4600, 4600);
      break;
    case 3: {
      const sint64 lim = unE == 1 ? 2000000000 : 6000000000LL;
      Randomise(io_rng, io_r, -lim, lim);
      break;
    }
    case 4:
    case 5: {  // 10^j (1 ± 2^−t), or a decimal tie (2i + 1) · 10^j / 2, rounded into the layout
      mpfr_t v, u;
      mpfr_inits2(32 * unM + 64, v, u, nullptr);
      mpfr_set_ui(u, 10, MPFR_RNDN);
      mpfr_pow_si(u, u, long(io_rng() % 81) - 40, MPFR_RNDN);
      if (in_iKind % 8 == 4) {
        mpfr_set_ui(v, 1, MPFR_RNDN);
        mpfr_div_2si(v, v, long(1 + io_rng() % (32 * unM + 8)), MPFR_RNDN);
        if (io_rng() & 1) mpfr_neg(v, v, MPFR_RNDN);
        mpfr_add_ui(v, v, 1, MPFR_RNDN);
      } else {
        mpfr_set_ui(v, ulong(2 * (io_rng() % 100000) + 1), MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
      }
      mpfr_mul(v, v, u, MPFR_RNDN);
      mpfr_set_prec(u, 32 * unM - 1);
      mpfr_set(u, v, MPFR_RNDN);
      FromMpfr(u, io_r);
      mpfr_clears(v, u, nullptr);
      break;
    }
    case 6:
      Randomise(io_rng, io_r, -40, 40);
      break;
    default:
      io_r.SetZero();
      break;
  }
  if (!io_r.bIsZero() && (io_rng() & 1)) io_r.roNegateUpdate();
}

TEST(QuarkWriteReference, CharacterForCharacter) {
  EnsurePool();
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(mpfr_get_emin_min());
  std::mt19937_64 rng(161616);
  for (ulong unE = 1; unE <= 2; ++unE)
    for (ulong unM : kMantissaLengths) {
      CValue v(unE, unM);
      SQuark view = v.View();
      const int nCases = 5000 / kScale;
      for (int i = 0; i < nCases; ++i) {
        FillWritten(rng, view, i);
        // Digit counts around 30, short and long ones, all placements of the point.
        const int d = i % 5 == 0   ? int(1 + rng() % 4)
                      : i % 5 == 1 ? int(1 + rng() % 120)
                                   : int(20 + rng() % 20);
        const int p = int(rng() % 3) == 0
                          ? 1
                          : int(rng() % uint64(d + 1)) - (d > 2 ? int(rng() % uint64(d - 1)) : 0);
        const int e = int(1 + rng() % 12);
        const int w = i % 97 == 0 ? int(rng() % 40) : d + e + 4 + int(rng() % 3);
        ClearFpStatusStub();
        const std::string sNew = sWriteNew(view, w, p, d, e);
        ASSERT_EQ(uiClearFpStatus(), 0u);
        ASSERT_EQ(sNew, sWriteReference(view, w, p, d, e))
            << "E=" << unE << " M=" << unM << " i=" << i << " (" << w << ", " << p << ", " << d
            << ", " << e << ")";
        if (i % 50 == 0) {
          ASSERT_EQ(sWriteNew(view, 0, 1, 0, 0), sWriteReference(view, 0, 1, 0, 0));
        }
      }
    }
}

TEST(QuarkWriteReference, FailedStreamsAsBefore) {
  // A stream that takes five characters: the field stops there, badbit set, as put did.
  class CShortBuf : public std::streambuf {
   public:
    std::string s;

   protected:
    int overflow(int c) override {
      if (s.size() >= 5) return traits_type::eof();
      s.push_back(char(c));
      return c;
    }
  };
  EnsurePool();
  CValue v(1, 2);
  SQuark view = v.View();
  view.roAssign(theQuarkOne);
  CShortBuf buf;
  std::ostream os(&buf);
  view.Write(os, 14, 1, 8, 2);
  EXPECT_EQ(buf.s, "+1.00");
  EXPECT_TRUE(os.bad());
  view.Write(os, 14, 1, 8, 2);  // a bad stream takes nothing more
  EXPECT_EQ(buf.s, "+1.00");
}

}  // namespace

}  // namespace velmora::test
