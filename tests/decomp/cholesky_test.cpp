// The Cholesky-type factor of a Hermitian matrix with mode word 1 and the in-place solves with it:
// the worked examples, each failure's class, zeros, pool and class state, and a random
// single-precision factor and solve against a plain float replay of the same order of terms.
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "containers/fp_checks.h"
#include "decomp/aucompletelu.h"
#include "runtime/exceptions.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/decomp/lu_replay.h"

namespace velmora::test {
namespace {

class CholeskyTest : public ContainerTest {
 protected:
  // A packed Hermitian matrix of the element type with mode word K.
  AUMatrixSqHerm& rHerm(ulong in_unCode, ulong n, const void* in_pvPacked, slong in_sK = 1) {
    CIsotopCopy type = sIsotopOf(in_unCode);
    return AUMatrixSqHerm::roMake(*type, n, in_pvPacked, in_sK, true, *ref);
  }
  AUVector& rVector(ulong in_unCode, ulong n, const void* in_pv) {
    CIsotopCopy type = sIsotopOf(in_unCode);
    return AUVector::roMake(*type, n, in_pv, *ref);
  }
  template <class P>
  static std::vector<P> vElements(const AObject& in_r, const void* in_pv, uint64 in_unCount) {
    (void)in_r;
    std::vector<P> v(in_unCount);
    std::memcpy(v.data(), in_pv, in_unCount * sizeof(P));
    return v;
  }
};

TEST_F(CholeskyTest, ClassesAnswerTheirCodesNamesAndLayouts) {
  const float a[] = {4, 2, 5};
  AUMatrixSqHerm& m = rHerm(kElementReal4, 2, a);
  const uint64 unMatrixBytes = m.unSizeOf();
  AUCompleteLU& lu = m.roLUDecomposition();
  EXPECT_STREQ(lu.zClassName(), "CUCompleteLUHermReal4");
  EXPECT_EQ(lu.unTypeCode(), 0x60cfu);
  EXPECT_TRUE(lu.bIsCompleteLU());
  EXPECT_EQ(lu.unGetDim(), 2u);
  EXPECT_EQ(lu.unGetCount(), 3u);
  EXPECT_EQ(lu.unSizeOf(), unMatrixBytes);  // the packed form keeps the matrix's block
  EXPECT_EQ(lu.piPivots(), nullptr);
  EXPECT_EQ(static_cast<AUCompleteLUHerm&>(lu).unGetCholeskyFlag(), 1u);
  EXPECT_STREQ(rClassInfo(CUCompleteLUHermCompl8::keClass).zName, "CUCompleteLUHermCompl8");
  EXPECT_EQ(rClassInfo(CUCompleteLUHermCompl8::keClass).unTypeCode, 0x60d7u);
  EXPECT_EQ(rClassInfo(CUCompleteLUGenRealX::keClass).unTypeCode, 0x20ffu);
  // The full form: n·n elements, then n pivot indices right after them.
  const SBlockLayout full = sCompleteLULayout(kElementCompl8, 0, 0, 3, false);
  EXPECT_EQ(full.unElementsEnd(), full.unHeader + 9 * 16);
  EXPECT_GE(full.unBlockBytes(), full.unElementsEnd() + 12);
}

TEST_F(CholeskyTest, WorkedExamples) {
  struct SCase {
    ulong n;
    std::vector<float> a, factor;
  };
  const SCase cases[] = {
      {1, {4}, {0.5f}},
      {2, {4, 2, 5}, {0.5f, 1, 0.5f}},  // u01 = 2/2, d1 = 5 - 1
  };
  for (const SCase& c : cases) {
    AUCompleteLU& lu = rHerm(kElementReal4, c.n, c.a.data()).roLUDecomposition();
    EXPECT_EQ(vElements<float>(lu, lu.pvElements(), lu.unGetCount()), c.factor);
  }
  // Order 0: re-typed, nothing allocated.
  AUMatrixSqHerm& empty = rHerm(kElementReal4, 0, nullptr);
  const SPoolState before = sPoolState();
  EXPECT_STREQ(empty.roLUDecomposition().zClassName(), "CUCompleteLUHermReal4");
  EXPECT_EQ(sPoolState(), before);
}

TEST_F(CholeskyTest, ComplexDiagonalTakesItsRealPartAndStoresARealReciprocal) {
  // (4 + 3i, 2 - 2i; ., 6): the imaginary part of the diagonal takes no part.
  const float a[] = {4, 3, 2, -2, 6, 0};
  AUCompleteLU& lu = rHerm(kElementCompl4, 2, a).roLUDecomposition();
  const auto f = vElements<float>(lu, lu.pvElements(), 6);
  EXPECT_EQ(f[0], 0.5f);
  EXPECT_EQ(f[1], 0.0f);
  EXPECT_EQ(f[2], 1.0f);   // u01 = (2 - 2i)/2
  EXPECT_EQ(f[3], -1.0f);
  EXPECT_EQ(f[4], 0.5f);   // d1 = 6 - |1 - i|^2 = 4
  EXPECT_EQ(f[5], 0.0f);
}

TEST_F(CholeskyTest, ZeroAndNegativePivotsGiveBackAZeroMatrixAndThePool) {
  struct SCase {
    ulong n;
    std::vector<float> a;
    ulong unCode;
  };
  const SCase cases[] = {
      {1, {0}, 502}, {1, {-1}, 503}, {2, {1, 1, 1}, 502}, {2, {1, 2, 1}, 503}};
  for (int iClass = 0; iClass < 2; ++iClass) {
    for (const SCase& c : cases) {
      AUMatrixSqHerm& m = rHerm(kElementReal4, c.n, c.a.data());
      // The temporaries go to the class that is not the block's.
      if (ref->bGetClass() != (iClass != 0)) ref->ToggleClass();
      const bool bClass = ref->bGetClass();
      const SPoolState before = sPoolState();
      try {
        m.roLUDecomposition();
        ADD_FAILURE() << "no failure";
      } catch (const zb::AException& e) {
        EXPECT_EQ(static_cast<ulong>(e.iCode()), c.unCode);
      }
      EXPECT_EQ(ref->bGetClass(), bClass);
      EXPECT_EQ(sPoolState(), before);
      EXPECT_STREQ(m.zClassName(), "CUMatrixSqHermReal4");
      EXPECT_EQ(m.unGetCholeskyFlag(), 1u);
      for (float x : vElements<float>(m, m.pvElements(), m.unGetCount())) EXPECT_EQ(x, 0.0f);
    }
  }
}

TEST_F(CholeskyTest, StatusTroubleAtTheEndLeavesAZeroFactor) {
  // u01 = 2e-38/2 is denormal: the pivots stay positive, the status read at the end fails.
  const float a[] = {4, 2e-38f, 1};
  AUMatrixSqHerm& m = rHerm(kElementReal4, 2, a);
  const SPoolState before = sPoolState();
  EXPECT_THROW(m.roLUDecomposition(), zb::CFloatUnderflow);
  AUCompleteLU& lu = reinterpret_cast<AUCompleteLU&>(m);
  EXPECT_TRUE(lu.bIsCompleteLU());
  EXPECT_TRUE(lu.bIsZero());
  EXPECT_EQ(sPoolState(), before);
}

TEST_F(CholeskyTest, SolveExamplesAndRefusals) {
  const float a[] = {4, 2, 3};
  AUCompleteLU& lu = rHerm(kElementReal4, 2, a).roLUDecomposition();
  const float b[] = {2, 1};
  AUVector& x = rVector(kElementReal4, 2, b);
  const SPoolState before = sPoolState();
  lu.roRightMultUpdate(x);
  EXPECT_EQ(sPoolState(), before);
  const auto v = vElements<float>(x, x.pvElements(), 2);
  EXPECT_NEAR(v[0], 0.5f, 1e-7f);
  EXPECT_NEAR(v[1], 0.0f, 1e-7f);

  // Order 1: both multiplications by 1/sqrt(a) are applied.
  const float one[] = {4};
  AUCompleteLU& lu1 = rHerm(kElementReal4, 1, one).roLUDecomposition();
  const float b1[] = {8};
  AUVector& x1 = rVector(kElementReal4, 1, b1);
  lu1.roRightMultUpdate(x1);
  EXPECT_EQ(vElements<float>(x1, x1.pvElements(), 1)[0], 2.0f);

  // Wrong dimension: 501 with the Hermitian vector solve's text; nothing changed.
  AUVector& y = rVector(kElementReal4, 1, b1);
  try {
    lu.roRightMultUpdate(y);
    ADD_FAILURE();
  } catch (const zb::CIncopatibleSize&) {
    EXPECT_NE(std::strstr(zMessageText(), "AUMatrixSqGen::roSolveSystemOfLinearEquations"),
              nullptr);
  }
  EXPECT_EQ(vElements<float>(y, y.pvElements(), 1)[0], 8.0f);

  // A complex factor with a real operand: 301 before anything is touched.
  const float c[] = {4, 0, 2, 1, 5, 0};
  AUCompleteLU& luc = rHerm(kElementCompl4, 2, c).roLUDecomposition();
  const SPoolState beforeC = sPoolState();
  EXPECT_THROW(luc.roRightMultUpdate(x), zb::CComplexAssign);
  EXPECT_EQ(sPoolState(), beforeC);
  // A Hermitian operand in place: 102.
  AUMatrixSqHerm& h = rHerm(kElementReal4, 2, a);
  EXPECT_THROW(lu.roRightMultUpdate(h), zb::CIllegalOperandType);
}

TEST_F(CholeskyTest, RandomFactorAndSolveMatchAPlainReplayBitForBit) {
  std::mt19937 gen(26);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (ulong n : {1u, 2u, 3u, 7u, 20u, 41u}) {
    // B·Bᵀ + n·I, packed.
    std::vector<float> b(n * n);
    for (float& x : b) x = dist(gen);
    std::vector<float> a;
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r <= c; ++r) {
        double s = r == c ? double(n) : 0.0;
        for (ulong k = 0; k < n; ++k) s += double{b[r * n + k]} * b[c * n + k];
        a.push_back(static_cast<float>(s));
      }
    std::vector<float> rhs(n);
    for (float& x : rhs) x = dist(gen);

    AUCompleteLU& lu = rHerm(kElementReal4, n, a.data()).roLUDecomposition();
    std::vector<float> expected = a;
    ReplayCholesky(expected, n);
    EXPECT_EQ(vElements<float>(lu, lu.pvElements(), lu.unGetCount()), expected) << n;

    AUVector& x = rVector(kElementReal4, n, rhs.data());
    lu.roRightMultUpdate(x);
    std::vector<float> xs = rhs;
    ReplayCholeskySolve(expected, n, xs);
    EXPECT_EQ(vElements<float>(x, x.pvElements(), n), xs) << n;
  }
}

}  // namespace
}  // namespace velmora::test
