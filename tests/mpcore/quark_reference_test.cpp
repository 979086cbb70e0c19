// The inverse square root and the writer against their earlier implementations (tests/mpcore/
// quark_reference_*.cpp), word for word and character for character.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/mpcore/quark_reference.h"

namespace velmora::test {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

constexpr ulong kMantissaLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 20};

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
      const unsigned __int128 top = (unsigned __int128)(sq) << (94 - iLead);  // leading one at bit 94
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
    for (ulong unM : kMantissaLengths) {
      CValue v(unE, unM), w(unE, unM);
      const int nCases = (unM <= 4 ? 40000 : 8000) / kScale;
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

}  // namespace

}  // namespace velmora::test
