// Integers as float and double, against MPFR replaying the rule: the top limbs, rounded to
// nearest (ties to even) into double, then float; beyond the range the overflow flag and 0.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// Checks the float and double values of integers against MPFR, which repeats the rounding steps on
// the top limbs of the magnitude. The working sum is kept in t: AddLimb first sets it, then adds
// lower limbs. The status flags are cleared before a conversion and read right after it, ahead of
// the expected value, since computing that can raise overflow as well. A second test compares
// 32-bit integers with the language's own casts.
class IntegerMachineValues : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    // 4096 bits hold the sum of up to three neighbouring limbs exactly, so rounding happens in
    // mpfr_get_d and not on the way there.
    mpfr_init2(t, 4096);
  }
  void TearDown() override { mpfr_clear(t); }

  // t := L[k] · 2^(32 k), added to t when in_bAdd.
  void AddLimb(ulong in_unLimb, uint64 in_unIndex, bool in_bAdd) {
    mpfr_t limb;
    mpfr_init2(limb, 64);
    mpfr_set_ui(limb, in_unLimb, MPFR_RNDN);
    mpfr_mul_2ui(limb, limb, static_cast<unsigned long>(32 * in_unIndex), MPFR_RNDN);
    if (in_bAdd)
      mpfr_add(t, t, limb, MPFR_RNDN);
    else
      mpfr_set(t, limb, MPFR_RNDN);
    mpfr_clear(limb);
  }

  mpfr_t t;
};

TEST_F(IntegerMachineValues, AgreeWithTheTopLimbRule) {
  std::mt19937 gen(11);
  // {1, 0x00200000} is 2^53 + 1, a tie that goes to 2^53. Thirty-two full limbs have 1024 bits and
  // round up to infinity, while 33 limbs holding 1 have 1025 bits and take the out-of-range
  // branch.
  std::vector<std::vector<ulong>> magnitudes = {
      {0x80000000u}, {0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x00000001u, 0x00200000u},
      {0, 0, 0, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
      std::vector<ulong>(32, 0xFFFFFFFFu), std::vector<ulong>(33, 1)};
  for (int i = 0; i < 200; ++i) {
    std::vector<ulong> limbs(1 + gen() % 34);
    for (ulong& l : limbs) l = gen() % 5 == 0 ? 0xFFFFFFFFu : static_cast<ulong>(gen());
    if (limbs.back() == 0) limbs.back() = 1;
    if (limbs.size() == 1) limbs[0] |= 0x80000000u;
    magnitudes.push_back(limbs);
  }
  for (const auto& limbs : magnitudes)
    for (bool bNonNegative : {true, false}) {
      // -2^31 fits 32 bits, so it isn't a CFIntegerX value.
      if (limbs.size() == 1 && limbs[0] == 0x80000000u && !bNonNegative) continue;
      CFIntegerX& x = CFIntegerX::roAllocate(static_cast<ulong>(limbs.size()), limbs.data(),
                                             bNonNegative, *CPoolRef::pCurrent);
      const uint64 n = limbs.size();
      const uint64 bits = x.unBitLength();
      // float: the top two limbs to double, then to float.
      uiClearFpStatus();
      const float f = x.fGetFloat();
      const ulong unFloatStatus = uiClearFpStatus();
      if (bits > 128) {
        EXPECT_EQ(f, 0.0f);
        EXPECT_NE(unFloatStatus & kFpOverflow, 0u);
      } else {
        AddLimb(limbs[n - 1], n - 1, false);
        if (n > 1) AddLimb(limbs[n - 2], n - 2, true);
        // Going through double can differ from rounding once: 2^63 + 2^39 + 1 becomes 2^63 + 2^39
        // as a double, and that tie then goes to 2^63 as a float.
        const float fExpected = static_cast<float>(mpfr_get_d(t, MPFR_RNDN));
        EXPECT_EQ(f, bNonNegative ? fExpected : -fExpected) << n << " limbs";
        EXPECT_EQ(std::isinf(f), (unFloatStatus & kFpOverflow) != 0) << n << " limbs";
      }
      // double: the top two limbs rounded, plus the third, rounded again.
      uiClearFpStatus();
      const double d = x.dGetDouble();
      const ulong unDoubleStatus = uiClearFpStatus();
      if (bits > 1024) {
        EXPECT_EQ(d, 0.0);
        EXPECT_NE(unDoubleStatus & kFpOverflow, 0u);
      } else {
        AddLimb(limbs[n - 1], n - 1, false);
        if (n > 1) AddLimb(limbs[n - 2], n - 2, true);
        double dExpected = mpfr_get_d(t, MPFR_RNDN);
        if (n > 2) {
          // The rounded double replaces the exact sum, so the bits lost in the first rounding no
          // longer count when the third limb is added.
          mpfr_set_d(t, dExpected, MPFR_RNDN);
          AddLimb(limbs[n - 3], n - 3, true);
          dExpected = mpfr_get_d(t, MPFR_RNDN);
        }
        EXPECT_EQ(d, bNonNegative ? dExpected : -dExpected) << n << " limbs";
        EXPECT_EQ(std::isinf(d), (unDoubleStatus & kFpOverflow) != 0) << n << " limbs";
      }
    }
}

TEST_F(IntegerMachineValues, ThirtyTwoBitIntegers) {
  for (slong v : {0, 1, -1, 16777217, -16777217, std::numeric_limits<slong>::max(),
                  std::numeric_limits<slong>::min()}) {
    CFInteger4 x(v);
    EXPECT_EQ(x.fGetFloat(), static_cast<float>(v));
    EXPECT_EQ(x.dGetDouble(), static_cast<double>(v));
  }
  EXPECT_EQ(CFInteger4(16777217).fGetFloat(), 16777216.0f);
}

}  // namespace
}  // namespace velmora
