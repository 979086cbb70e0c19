// Floating-point status at the end of container operations: the decision, the per-operation check
// flag, result types, widening and its bound, the in-place rules and the widening driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "containers/container_layout.h"
#include "containers/cuvector.h"
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::ContainerTest;
using test::iCodeOf;
using test::sIsotopOf;
using test::sPoolState;

std::string sTypeOf(const AIsotop& in_r) {
  std::string s = in_r.zClassName();
  if (bIsMultiElement(in_r.unElementType())) {
    const UQuarkHead h = sLayoutOf(in_r);
    s += '{' + std::to_string(h.unExponentWords) + ',' + std::to_string(h.unMantissaWords) + '}';
  }
  return s;
}

TEST(FpChecks, DecisionOnAStatusWord) {
  struct Row {
    ulong unStatus;
    int iCode;
  };
  const Row rows[] = {
      {0, 0},
      {kFpInexact, 0},
      {kFpOverflow | kFpUnderflow, 202},
      {kFpOverflow | kFpInvalid | kFpDenormal, 202},
      {kFpUnderflow | kFpInvalid, 201},
      {kFpDenormal, 201},
      {kFpDenormal | kFpZeroDivide, 201},
      {kFpZeroDivide, 203},
      {kFpInvalid, 203},
  };
  for (const Row& row : rows) {
    RewindMessageStream();
    EXPECT_EQ(iCodeOf([&] { EXPECT_EQ(uiThrowFpStatus(row.unStatus, "AUVector::roSubtrUpdate"), 0u); }),
              row.iCode)
        << row.unStatus;
    EXPECT_STREQ(zMessageText(), row.iCode != 0 ? "AUVector::roSubtrUpdate" : "") << row.unStatus;
  }
  // The check reads and clears the processor's flags; inexact alone is clear.
  uiClearFpStatus();
  volatile double d = 1.0;
  d = d / 3.0;
  EXPECT_EQ(uiCheckFpStatus("x"), 0u);
  RaiseFpException(0);
  RaiseFpException(3);
  EXPECT_EQ(iCodeOf([] { uiCheckFpStatus("AUMatrixSqHerm::SetElement"); }), 201);
  EXPECT_STREQ(zMessageText(), "AUMatrixSqHerm::SetElement");
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST(FpChecks, PerOperationCheckFlag) {
  uiClearFpStatus();
  EXPECT_FALSE(bCheckEveryOperation);
  CheckAfterElementOperation("AddUpdate(SAtom&,SAtom&)");  // unset: no read
  int iSecondRan = 0;
  const int iCode = iCodeOf([&] {
    CCheckEveryOperationGuard guard;
    EXPECT_TRUE(bCheckEveryOperation);
    RaiseFpException(1);  // the first element operation overflows
    CheckAfterElementOperation("MultAddUpdate(SNuclon&,SAtom&,SAtom&)");
    ++iSecondRan;
  });
  EXPECT_EQ(iCode, 202);
  EXPECT_STREQ(zMessageText(), "MultAddUpdate(SNuclon&,SAtom&,SAtom&)");
  EXPECT_EQ(iSecondRan, 0);
  EXPECT_FALSE(bCheckEveryOperation);  // restored by the exception's exit too
  EXPECT_EQ(uiClearFpStatus(), 0u);
  {
    CCheckEveryOperationGuard guard;
  }
  EXPECT_FALSE(bCheckEveryOperation);
}

TEST(ResultTypes, OfTwoOperandsAndWidening) {
  struct Row {
    ulong unA, unEA, unMA, unB, unEB, unMB;
    const char* zWant;
  };
  const Row rows[] = {
      {kElementReal4, 0, 0, kElementCompl4, 0, 0, "CIsotopCompl4"},
      {kElementCompl4, 0, 0, kElementReal8, 0, 0, "CIsotopCompl8"},
      {kElementReal4, 0, 0, kElementCompl8, 0, 0, "CIsotopCompl8"},
      {kElementRealX, 2, 1, kElementCompl8, 0, 0, "CIsotopComplX{2,2}"},
      {kElementRealX, 1, 3, kElementRealX, 2, 1, "CIsotopRealX{2,3}"},
      {kElementReal8, 0, 0, kElementRealX, 1, 1, "CIsotopRealX{1,2}"},
      {kElementComplX, 3, 1, kElementReal4, 0, 0, "CIsotopComplX{3,1}"},
  };
  for (const Row& row : rows) {
    CIsotopCopy a = sIsotopOf(row.unA, row.unEA, row.unMA);
    CIsotopCopy b = sIsotopOf(row.unB, row.unEB, row.unMB);
    EXPECT_EQ(sTypeOf(*sGetResultIsotop(*a, *b)), row.zWant);
    EXPECT_EQ(sTypeOf(*sGetResultIsotop(*b, *a)), row.zWant);
  }

  // Single and double count one exponent word; the bound is two more than the operands' widest.
  struct Ladder {
    ulong unStart, unE, unM;
    const char* zSteps;
  };
  const Ladder ladders[] = {
      {kElementReal4, 0, 0, "CIsotopReal4 CIsotopReal8 CIsotopRealX{1,2} CIsotopRealX{2,2} CIsotopRealX{3,2}"},
      {kElementCompl8, 0, 0, "CIsotopCompl8 CIsotopComplX{1,2} CIsotopComplX{2,2} CIsotopComplX{3,2}"},
      {kElementRealX, 1, 4, "CIsotopRealX{1,4} CIsotopRealX{2,4} CIsotopRealX{3,4}"},
  };
  for (const Ladder& ladder : ladders) {
    CIsotopCopy type = sIsotopOf(ladder.unStart, ladder.unE, ladder.unM);
    const ulong unLast = unExponentWordsOf(*type) + 2;
    std::string s = sTypeOf(*type);
    while (bWidenWithin(type, unLast)) s += ' ' + sTypeOf(*type);
    EXPECT_EQ(s, ladder.zSteps);
  }
}

// The in-place rule zeroes exactly the written run on trouble, else flushes it.
TEST_F(ContainerTest, InPlaceRules) {
  const float fDenormal = std::numeric_limits<float>::denorm_min();
  const float afSource[4] = {1, 2, 3, 4};
  CIsotopCopy real4 = sIsotopOf(kElementReal4);
  auto& v = AUVector::roMake(*real4, 4, afSource, *ref);
  float* pf = static_cast<float*>(v.pvElements());
  CIsotopCopy run(v.roAtom(1, 0));
  run->roSetPosition(1);
  RaiseFpException(1);
  EXPECT_EQ(iCodeOf([&] { ApplyInPlaceRule(*run, 2, "AUVector::SetElement"); }), 202);
  EXPECT_STREQ(zMessageText(), "AUVector::SetElement");
  EXPECT_EQ(pf[0], 1.0f);
  EXPECT_EQ(pf[1], 0.0f);
  EXPECT_EQ(pf[2], 0.0f);
  EXPECT_EQ(pf[3], 4.0f);
  pf[1] = fDenormal;
  pf[2] = -0.0f;
  ApplyInPlaceRule(*run, 2, "AUVector::SetElement");
  EXPECT_FALSE(std::signbit(pf[2]));
  EXPECT_EQ(pf[1], 0.0f);

  // In-place sums: a single target's wild value without a flag flushes its denormals, keeps the
  // rest, and throws 201; a double target keeps its denormal and throws nothing.
  pf[0] = fDenormal;
  pf[1] = std::numeric_limits<float>::infinity();
  EXPECT_EQ(iCodeOf([&] { ApplyInPlaceSumRule(v, "AUVector::roAddUpdate"); }), 201);
  EXPECT_STREQ(zMessageText(), "AUVector::roAddUpdate");
  EXPECT_EQ(pf[0], 0.0f);
  EXPECT_EQ(pf[1], std::numeric_limits<float>::infinity());
  EXPECT_EQ(pf[3], 4.0f);
  const double adSource[2] = {1.0, 2.0};
  CIsotopCopy real8 = sIsotopOf(kElementReal8);
  auto& w = AUVector::roMake(*real8, 2, adSource, *ref);
  static_cast<double*>(w.pvElements())[0] = std::numeric_limits<double>::denorm_min();
  ApplyInPlaceSumRule(w, "AUVector::roAddUpdate");
  EXPECT_EQ(static_cast<double*>(w.pvElements())[0], std::numeric_limits<double>::denorm_min());
  uiClearFpStatus();  // the comparison above read a denormal
  RaiseFpException(2);
  EXPECT_EQ(iCodeOf([&] { ApplyInPlaceSumRule(w, "AUVector::roSubtrUpdate"); }), 203);
  EXPECT_EQ(static_cast<double*>(w.pvElements())[1], 0.0);
}

// A pass that makes a result of the given type and raises a flag while the type has fewer than
// in_unNeededE exponent words (single and double count 1).
struct STroublePass {
  CPoolRef& rRef;
  ulong unNeededE;
  int iFlag;
  int iPasses = 0;
  AUVector& operator()(AIsotop& io_rType) {
    ++iPasses;
    AUVector& v = AUVector::roMake(io_rType, 3, nullptr, rRef);
    if (unExponentWordsOf(io_rType) < unNeededE) RaiseFpException(iFlag);
    return v;
  }
};

TEST_F(ContainerTest, WideningDriverClimbsWithinItsBound) {
  const auto before = sPoolState();
  STroublePass pass{*ref, 2, 1};
  AUVector& v = roComputeWidening(sIsotopOf(kElementReal4), 1, "AUVector::roAddAssign",
                                  EWiden::kOnStatus, pass);
  EXPECT_STREQ(v.zClassName(), "CUVectorRealX");
  EXPECT_EQ(pass.iPasses, 4);  // single, double, {1,2}, {2,2}
  // Exactly the answered block is left.
  EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);
  EXPECT_EQ(sPoolState().aunBytes[1], before.aunBytes[1] + v.unSizeOf());

  // Past {3,2}: the last attempt is released and the decision throws with the operation's text.
  STroublePass never{*ref, 9, 0};
  EXPECT_EQ(iCodeOf([&] {
              roComputeWidening(sIsotopOf(kElementReal4), 1, "AUVector::roMultAssign",
                                EWiden::kOnStatus, never);
            }),
            201);
  EXPECT_STREQ(zMessageText(), "AUVector::roMultAssign");
  EXPECT_EQ(never.iPasses, 5);
  EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);

  // Operands of {1,4}: {1,4}, {2,4}, {3,4}.
  STroublePass wide{*ref, 9, 2};
  EXPECT_EQ(iCodeOf([&] {
              roComputeWidening(sIsotopOf(kElementComplX, 1, 4), 1, "x", EWiden::kOnStatus, wide);
            }),
            203);
  EXPECT_EQ(wide.iPasses, 3);

  // Catch-and-widen: the pass's own 201 to 203 widen; past the bound the last one goes on.
  int iPasses = 0;
  AUVector& c = roComputeWidening(sIsotopOf(kElementCompl4), 1, "x", EWiden::kOnCaughtException,
                                  [&](AIsotop& io_rType) -> AUVector& {
                                    ++iPasses;
                                    AUVector& r = AUVector::roMake(io_rType, 1, nullptr, *ref);
                                    if (iPasses < 3) zb::Throw<zb::CFloatOverflow>("inner");
                                    return r;
                                  });
  EXPECT_STREQ(c.zClassName(), "CUVectorComplX");
  EXPECT_EQ(iCodeOf([&] {
              roComputeWidening(sIsotopOf(kElementReal8), 1, "x", EWiden::kOnCaughtException,
                                [&](AIsotop&) -> AUVector& { zb::Throw<zb::CDivideByZero>("inner"); });
            }),
            203);
  EXPECT_STREQ(zMessageText(), "inner");
}

// Widening results flush their denormals; sum results widen on a wild single value instead and
// flush nothing.
TEST_F(ContainerTest, WideningDriverEndRules) {
  auto WriteDenormal = [&](AIsotop& io_rType) -> AUVector& {
    AUVector& v = AUVector::roMake(io_rType, 2, nullptr, *ref);
    if (io_rType.unElementType() == kElementReal4)
      static_cast<float*>(v.pvElements())[1] = std::numeric_limits<float>::denorm_min();
    else if (io_rType.unElementType() == kElementReal8)
      static_cast<double*>(v.pvElements())[1] = std::numeric_limits<double>::denorm_min();
    return v;
  };
  AUVector& s = roComputeWidening(sIsotopOf(kElementReal4), 1, "x", EWiden::kOnStatus, WriteDenormal);
  EXPECT_STREQ(s.zClassName(), "CUVectorReal4");
  EXPECT_EQ(static_cast<float*>(s.pvElements())[1], 0.0f);
  AUVector& d = roComputeWidening(sIsotopOf(kElementReal8), 1, "x", EWiden::kOnStatus, WriteDenormal);
  EXPECT_EQ(static_cast<double*>(d.pvElements())[1], 0.0);

  AUVector& sum = roComputeWidening(sIsotopOf(kElementReal4), 1, "x", EWiden::kOnStatusOrWildSingle,
                                    WriteDenormal);
  EXPECT_STREQ(sum.zClassName(), "CUVectorReal8");
  EXPECT_EQ(static_cast<double*>(sum.pvElements())[1], std::numeric_limits<double>::denorm_min());
}

}  // namespace
}  // namespace velmora
