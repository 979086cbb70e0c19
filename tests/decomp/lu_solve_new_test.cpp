// Solving into new objects, v·A⁻¹ and X·A⁻¹: word for word the in-place left solve when the types
// agree, the result's kind and element type, the widening ladder, a Hermitian operand expanded,
// and the refusals; the operand only read.
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "containers/fp_checks.h"
#include "runtime/exceptions.h"
#include "runtime/message_stream.h"
#include "tests/decomp/lu_test_data.h"
#include "tests/runtime/exception_code.h"

namespace velmora::test {
namespace {

using SolveNewTest = LUSolveTest;

// The stored bytes of a vector or matrix.
template <class C>
std::vector<unsigned char> vBytes(const C& in_r, uint64 in_unCount) {
  CIsotopCopy run(in_r.roAtom(1, 0));
  const auto* p = static_cast<const unsigned char*>(in_r.pvElements());
  return std::vector<unsigned char>(p, p + in_unCount * run->unElementSize());
}

TEST_F(SolveNewTest, NewResultsEqualTheInPlaceSolveAndLeaveTheOperand) {
  const SLUType types[] = {{kElementReal4}, {kElementReal8}, {kElementCompl8},
                           {kElementRealX, 1, 2}, {kElementComplX, 2, 3}};
  for (const SLUType& t : types) {
    SCOPED_TRACE(Name(t));
    const ulong p = t.bComplex() ? 2 : 1;
    auto values = [&](std::vector<double> in_re) {
      std::vector<double> v;
      for (std::size_t i = 0; i < in_re.size(); ++i) {
        v.push_back(in_re[i]);
        if (p == 2) v.push_back(0.25 * double(i) - 0.5);
      }
      return v;
    };
    // General (pivots (1, 1)), Hermitian pivoted and Cholesky factors of order 2.
    AUCompleteLU* factors[] = {&rGenLU(t, 2, values({1, 4, 2, 3})),
                               &rHermLU(t, 2, values({4, 2, 3}), 0),
                               &rHermLU(t, 2, values({4, 2, 3}), 1)};
    if (p == 2) {
      // A Hermitian diagonal is real.
      factors[1] = &rHermLU(t, 2, {4, 0, 2, 1, 3, 0}, 0);
      factors[2] = &rHermLU(t, 2, {4, 0, 2, 1, 3, 0}, 1);
    }
    for (AUCompleteLU* pLU : factors) {
      SCOPED_TRACE(pLU->zClassName());
      const std::vector<double> vx = values({3, -1}), mx = values({1, 2, -3, 5, 0.5, 7});
      AUVector& x = rVector(t, vx);
      AUVector& z = pLU->roHelpMultAssign(x);
      EXPECT_EQ(vOf(t, x), vLUValues(t, vLUData(t, vx).data(), vx.size()));
      AUVector& y = rVector(t, vx);
      pLU->roLeftMultUpdate(y);
      EXPECT_EQ(std::string(z.zClassName()), std::string(y.zClassName()));
      EXPECT_EQ(vBytes(z, 2), vBytes(y, 2));
      EXPECT_EQ(vBytes(x * *pLU, 2), vBytes(y, 2));  // the product operator's road

      // 3 by 2 gives 3 by 2; 2 by 2 a square general matrix.
      for (ulong m : {3u, 2u}) {
        const std::vector<double> data(mx.begin(), mx.begin() + m * 2 * p);
        AUMatrix& X = rMatrix(t, m, 2, data);
        AUMatrix& Z = m == 3 ? pLU->roHelpMultAssign(static_cast<AUMatrixRect&>(X))
                             : pLU->roHelpMultAssign(static_cast<AUMatrixSqGen&>(X));
        EXPECT_EQ(vOf(t, X), vLUValues(t, vLUData(t, data).data(), data.size()));
        AUMatrix& Y = rMatrix(t, m, 2, data);
        if (m == 3)
          pLU->roLeftMultUpdate(static_cast<AUMatrixRect&>(Y));
        else
          pLU->roLeftMultUpdate(static_cast<AUMatrixSqGen&>(Y));
        EXPECT_EQ(std::string(Z.zClassName()), std::string(Y.zClassName()));
        EXPECT_EQ(Z.unGetRows(), m);
        EXPECT_EQ(vBytes(Z, 2 * m), vBytes(Y, 2 * m));
        EXPECT_EQ(vBytes(X * *pLU, 2 * m), vBytes(Y, 2 * m));
      }
    }
  }
}

// A⁻¹·X into a new object runs the in-place solve's substitutions, summing in the result itself
// instead of an accumulator of the same type: word for word X &= F when the types agree. Order 5,
// so that every sweep has runs of several terms; general, pivoted Hermitian and Cholesky factors.
TEST_F(SolveNewTest, NewRightSolvesEqualTheInPlaceRightSolve) {
  const SLUType types[] = {{kElementReal4}, {kElementReal8}, {kElementCompl4}, {kElementCompl8},
                           {kElementRealX, 1, 2}, {kElementComplX, 2, 3}};
  constexpr ulong n = 5;
  std::mt19937 gen(9105);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (const SLUType& t : types) {
    SCOPED_TRACE(Name(t));
    const ulong p = t.bComplex() ? 2 : 1;
    const auto draw = [&](ulong in_unParts) {
      std::vector<double> v(in_unParts * p);
      for (double& d : v) d = dist(gen);
      return v;
    };
    // Packed upper triangle with a real dominant diagonal, so that Cholesky succeeds.
    std::vector<double> packed = draw(n * (n + 1) / 2);
    for (ulong j = 0; j < n; ++j) {
      const ulong d = (j * (j + 1) / 2 + j) * p;
      packed[d] = 8.0 + double(j);
      if (p == 2) packed[d + 1] = 0.0;
    }
    AUCompleteLU* factors[] = {&rGenLU(t, n, draw(n * n)), &rHermLU(t, n, packed, 0),
                               &rHermLU(t, n, packed, 1)};
    for (AUCompleteLU* pLU : factors) {
      SCOPED_TRACE(pLU->zClassName());
      const std::vector<double> vx = draw(n), mx = draw(n * n);
      AUVector& y = rVector(t, vx);
      y &= *pLU;
      EXPECT_EQ(vBytes(*pLU * rVector(t, vx), n), vBytes(y, n));
      CIsotopCopy type = t.sIsotop();
      for (ulong c : {3u, n}) {
        const std::vector<double> data(mx.begin(), mx.begin() + n * c * p);
        const auto X = [&]() -> AUMatrix& {
          if (c == n) return AUMatrixSqGen::roMake(*type, n, vLUData(t, data).data(), *ref);
          return rMatrix(t, n, c, data);
        };
        AUMatrix& Y = X();
        Y &= *pLU;
        EXPECT_EQ(vBytes(*pLU * X(), n * c), vBytes(Y, n * c)) << c;
      }
    }
  }
}

TEST_F(SolveNewTest, AHermitianOperandIsSolvedAsItsExpansion) {
  const SLUType c{kElementCompl8};
  // (2, 1 + i; 1 - i, 5) packed, and the same matrix in full storage.
  const std::vector<double> packed = {2, 0, 1, 1, 5, 0};
  const std::vector<double> full = {2, 0, 1, -1, 1, 1, 5, 0};
  AUCompleteLU& lu = rGenLU(c, 2, {1, 1, 4, 0, 2, 0, 3, -1});
  CIsotopCopy type = c.sIsotop();
  const std::vector<ulong> words = vLUData(c, packed);
  AUMatrixSqHerm& h = AUMatrixSqHerm::roMake(*type, 2, words.data(), 0, true, *ref);
  AUMatrix& z = lu.roHelpMultAssign(h);
  EXPECT_STREQ(z.zClassName(), "CUMatrixSqGenCompl8");
  AUMatrix& g = rMatrix(c, 2, 2, full);
  lu.roLeftMultUpdate(static_cast<AUMatrixSqGen&>(g));
  EXPECT_EQ(vBytes(z, 4), vBytes(g, 4));
  EXPECT_EQ(vBytes(h * lu, 4), vBytes(g, 4));
  EXPECT_EQ(vOf(c, h), packed);
}

TEST_F(SolveNewTest, TheResultTakesTheCombinedTypeAndWidensOnTrouble) {
  // A real vector with a complex Hermitian factor: a complex vector.
  const SLUType r4{kElementReal4}, c4{kElementCompl4};
  AUCompleteLU& herm = rHermLU(c4, 2, {4, 0, 2, 1, 3, 0}, 1);
  AUVector& x = rVector(r4, {2, 1});
  AUVector& z = herm.roHelpMultAssign(x);
  EXPECT_STREQ(z.zClassName(), "CUVectorCompl4");
  AUVector& y = rVector(c4, {2, 0, 1, 0});
  herm.roLeftMultUpdate(y);
  EXPECT_EQ(vBytes(z, 2), vBytes(y, 2));

  // A single vector with a double factor: a double vector.
  const SLUType r8{kElementReal8};
  AUCompleteLU& gen8 = rGenLU(r8, 2, {1, 4, 2, 3});
  AUVector& x4 = rVector(r4, {0.1, 3});
  AUVector& z8 = gen8.roHelpMultAssign(x4);
  EXPECT_STREQ(z8.zClassName(), "CUVectorReal8");
  AUVector& y8 = rVector(r8, {static_cast<float>(0.1), 3});
  gen8.roLeftMultUpdate(y8);
  EXPECT_EQ(vBytes(z8, 2), vBytes(y8, 2));

  // Single: x·(1/a) beyond the single range is redone at double; the operand unchanged, the
  // failed attempt freed.
  AUCompleteLU& tiny = rGenLU(r4, 1, {1e-30});
  AUVector& huge = rVector(r4, {1e10});
  const SPoolState beforeSingle = sPoolState();
  AUVector& wider = tiny.roHelpMultAssign(huge);
  EXPECT_EQ(sPoolState().unBlocks, beforeSingle.unBlocks + 1);
  EXPECT_STREQ(wider.zClassName(), "CUVectorReal8");
  const float fReciprocal = *static_cast<const float*>(tiny.pvElements());
  EXPECT_EQ(vOf(r8, wider), std::vector<double>{double{1e10f} * double{fReciprocal}});
  EXPECT_EQ(vOf(r4, huge), std::vector<double>{1e10f});

  // {1, 1}: 1/a near the top of the exponent range, x·(1/a) beyond it: redone at {2, 1}; the
  // operand unchanged, the failed attempt freed.
  const SLUType x11{kElementRealX, 1, 1};
  CQuarkValue a(1, 1), big(1, 1);
  a.vWords[1] = big.vWords[1] = 0xC0000000u;  // +1/2
  SetExponent(a, -(s128(1) << 31) + 100);
  SetExponent(big, 201);
  CIsotopCopy type = x11.sIsotop();
  AUCompleteLU& lu = AUMatrixSqGen::roMake(*type, 1, a.vWords.data(), *ref).roLUDecomposition();
  AUVector& v = AUVector::roMake(*type, 1, big.vWords.data(), *ref);
  const SPoolState before = sPoolState();
  AUVector& w = lu.roHelpMultAssign(v);
  EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);
  EXPECT_STREQ(w.zClassName(), "CUVectorRealX");
  CIsotopCopy wide(w.roAtom(1, 0));
  EXPECT_EQ(wide->unGetExponentLength(), 64u);  // bits
  EXPECT_EQ(wide->unGetMantissaLength(), 32u);
  const auto* pw = static_cast<const ulong*>(w.pvElements());
  EXPECT_EQ(sGetExponent(pw, 2), (s128(1) << 31) - 98 + 200);
  EXPECT_EQ(std::vector<ulong>(static_cast<const ulong*>(v.pvElements()),
                               static_cast<const ulong*>(v.pvElements()) + 2),
            big.vWords);
  // Under the check flag the first trouble throws with its trace text instead, and that
  // attempt's result stays for the caller's mark.
  const SPoolState beforeChecked = sPoolState();
  {
    CCheckEveryOperationGuard guard;
    EXPECT_THROW(lu.roHelpMultAssign(v), zb::CFloatOverflow);
  }
  EXPECT_STREQ(zMessageText(), "MultUpdate(SAtom&,SNuclon&)");
  EXPECT_EQ(sPoolState().unBlocks, beforeChecked.unBlocks + 1);
  uiClearFpStatus();
}

// Single, then double, then {1, 2}: a stored reciprocal of 0 meets an infinite operand, which is
// invalid at single and double; at {1, 2} the infinity enters as 0 and the product is 0 without a
// flag. The operand unchanged, the failed attempts freed.
TEST_F(SolveNewTest, ASingleSolveClimbsThroughDoubleToMultiPrecision) {
  const SLUType r4{kElementReal4};
  AUCompleteLU& lu = rGenLU(r4, 1, {2});
  *static_cast<float*>(lu.pvElements()) = 0.0f;
  AUVector& x = rVector(r4, {1});
  static_cast<float*>(x.pvElements())[0] = std::numeric_limits<float>::infinity();
  const SPoolState before = sPoolState();
  AUVector* pw = nullptr;
  const int iCode = iCodeOf([&] { pw = &lu.roHelpMultAssign(x); });
  if (iCode == 10005) GTEST_SKIP() << "element kernels not built yet: " << zMessageText();
  ASSERT_EQ(iCode, 0);
  EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);
  EXPECT_STREQ(pw->zClassName(), "CUVectorRealX");
  CIsotopCopy wide(pw->roAtom(1, 0));
  EXPECT_EQ(wide->unGetExponentLength(), 32u);  // bits
  EXPECT_EQ(wide->unGetMantissaLength(), 64u);
  EXPECT_TRUE(pw->bIsZero());
  EXPECT_EQ(static_cast<const float*>(x.pvElements())[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(SolveNewTest, RefusalsAndOrderZero) {
  const SLUType s{kElementReal4};
  AUVector& x = rVector(s, {1, 2, 3});
  const struct {
    AUCompleteLU* pLU;
    const char* zText;
  } cases[] = {{&rGenLU(s, 2, {1, 4, 2, 3}), "AUCompleteLUGen::roHelpMultAssign"},
               {&rHermLU(s, 2, {4, 2, 3}, 1), "AUCompleteLUHerm::roHelpMultAssign"}};
  for (const auto& c : cases) {
    const SPoolState before = sPoolState();
    EXPECT_THROW(c.pLU->roHelpMultAssign(x), zb::CIncopatibleSize);
    EXPECT_STREQ(zMessageText(), c.zText);
    EXPECT_EQ(sPoolState(), before);
  }
  AUVector& empty = rVector(s, {});
  AUVector& z = rGenLU(s, 0, {}).roHelpMultAssign(empty);
  EXPECT_NE(&z, &empty);
  EXPECT_EQ(z.unGetDim(), 0u);
}

}  // namespace
}  // namespace velmora::test
