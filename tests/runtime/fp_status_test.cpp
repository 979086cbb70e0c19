/*
 * Checks how floating-point flags are raised, read, decoded and masked, and which values count as
 * wild. Pending flags outlive a test, so the tests that read them first call ClearFpStatusStub,
 * then raise something by a helper call or real arithmetic, and then read. The read with
 * uiClearFpStatus also clears, so a status has to be used from the first read.
 */
#include "runtime/fp_status.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(FpStatus, RaiseSetsExactlyTheChosenFlag) {
  // Kind 7 stands for a number without a flag: raising it must leave the status at 0.
  const struct {
    int iKind;
    ulong unExpected;
  } rows[] = {{0, kFpUnderflow}, {1, kFpOverflow}, {2, kFpZeroDivide}, {3, kFpInvalid}, {7, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.iKind);
    ClearFpStatusStub();
    RaiseFpException(row.iKind);
    EXPECT_EQ(uiClearFpStatus(), row.unExpected);
    EXPECT_EQ(uiClearFpStatus(), 0u) << "the read clears";
  }
}

TEST(FpStatus, ReadFpStatusMovesThePendingStatusIntoTheLastStatusWord) {
  ClearFpStatusStub();
  RaiseFpException(1);
  ReadFpStatus();
  EXPECT_EQ(unLastFpStatus, kFpOverflow);
  ReadFpStatus();
  EXPECT_EQ(unLastFpStatus, 0u);
}

TEST(FpStatus, InexactAloneReadsAsZero) {
  // Volatile keeps the division at run time; folded by the compiler, it would raise no inexact
  // flag and the test would prove nothing.
  volatile double one = 1.0, three = 3.0;
  ClearFpStatusStub();
  volatile double third = one / three;
  (void)third;
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST(FpStatus, DecodingOrder) {
  // Overflow wins over everything, then underflow or denormal, then invalid or zero divide:
  // underflow with zero divide gives 201, not 203.
  const struct {
    ulong unStatus;
    int iCode;
  } rows[] = {{0, 0},
              {kFpInexact, 0},
              {kFpOverflow | kFpUnderflow, 202},
              {kFpUnderflow | kFpZeroDivide, 201},
              {kFpDenormal, 201},
              {kFpInvalid, 203},
              {kFpZeroDivide, 203},
              {kFpOverflow | kFpInvalid | kFpDenormal, 202}};
  for (const auto& row : rows) EXPECT_EQ(iDecodeFpStatus(row.unStatus), row.iCode) << row.unStatus;
}

TEST(FpStatus, WildValues) {
  const float fDenormal = std::numeric_limits<float>::denorm_min();
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const float fSignalling = std::numeric_limits<float>::signaling_NaN();
  const float tame[] = {0.0f, -0.0f, FLT_MIN, FLT_MAX, -FLT_MAX, 1.0f};
  const float wild[] = {fDenormal, -fDenormal, fPlusInfinity, fMinusInfinity, fNaN, -fNaN,
                        fSignalling};
  for (float f : tame) EXPECT_FALSE(bIsWildFloat(&f)) << f;
  for (float f : wild) EXPECT_TRUE(bIsWildFloat(&f)) << f;

  const double dtame[] = {0.0, -0.0, DBL_MIN, DBL_MAX, -1.5};
  const double dwild[] = {std::numeric_limits<double>::denorm_min(), dPlusInfinity, dMinusInfinity,
                          std::numeric_limits<double>::quiet_NaN()};
  for (double d : dtame) EXPECT_FALSE(bIsWildDouble(&d)) << d;
  for (double d : dwild) EXPECT_TRUE(bIsWildDouble(&d)) << d;

  EXPECT_FALSE(bHasWildFloat(tame, std::size(tame)));
  // The only wild value sits at index 2, so a count of 3 finds it and a count of 2 must stop
  // before it.
  const float mixed[] = {1.0f, 2.0f, fDenormal};
  EXPECT_TRUE(bHasWildFloat(mixed, 3));
  EXPECT_FALSE(bHasWildFloat(mixed, 2));
  EXPECT_TRUE(bHasWildDouble(dwild, 1));
  EXPECT_FALSE(bHasWildDouble(dtame, std::size(dtame)));
  EXPECT_TRUE(bIsWildFloat(&fPlusInfinity) && std::isinf(dMinusInfinity) && dMinusInfinity < 0);
}

TEST(FpStatus, PassingADenormalRaisesTheDenormalFlagOnly) {
  ClearFpStatusStub();
  EXPECT_EQ(dPassDouble(std::numeric_limits<double>::denorm_min()),
            std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(uiClearFpStatus(), kFpDenormal);
  EXPECT_EQ(fPassFloat(-std::numeric_limits<float>::denorm_min()),
            -std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(uiClearFpStatus(), kFpDenormal);
  // Flags accumulate over these calls, so the single read at the end covers them all.
  const float passed[] = {0.0f, -0.0f, 1.0f, fPlusInfinity, std::numeric_limits<float>::quiet_NaN()};
  for (float f : passed) fPassFloat(f);
  dPassDouble(dMinusInfinity);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST(FpStatus, NarrowingAStoredDoubleShowsItsRangeTrouble) {
  // 1e300 is beyond FLT_MAX, so narrowing overflows (202); 1e-300 is below the smallest float
  // denormal and underflows (201). The first read must clear the overflow, which would otherwise
  // win the second decoding.
  volatile double big = 1e300, tiny = 1e-300;
  ClearFpStatusStub();
  fPassFloat(static_cast<float>(big));
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 202);
  fPassFloat(static_cast<float>(tiny));
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 201);
}

TEST(FpStatus, MaskAndRestoreTouchOnlyTheMaskField) {
  const ulong unSaved = unSavedFpControl;
  MaskFpExceptions(0x8001E);
  EXPECT_EQ(unWorkingFpControl & 0x8001E, 0x8001Eu);
  RestoreFpControlWord();
  EXPECT_EQ(unWorkingFpControl, unSaved);
  // Rounding stays to nearest and flush-to-zero stays off.
  volatile double tiny = DBL_MIN, two = 2.0;
  // Half of DBL_MIN is a denormal, which flush-to-zero would turn into 0.
  EXPECT_GT(tiny / two, 0.0);
  uiClearFpStatus();
}

}  // namespace
}  // namespace velmora
