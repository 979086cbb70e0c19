// Solves with LU objects into new objects, F * X = A⁻¹·X: the worked examples of the general,
// pivoted Hermitian and Cholesky factors (vectors and matrices), orders 0 and 1, refusals, and a
// multi-precision integer system against its exact solution.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <complex>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "containers/fp_checks.h"
#include "decomp/aucompletelu.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"

namespace velmora::test {
namespace {

class LUProductsTest : public ContainerTest {
 protected:
  CIsotopCopy real4 = sIsotopOf(kElementReal4);
  CIsotopCopy compl4 = sIsotopOf(kElementCompl4);

  AUCompleteLU& rHermFactor(AIsotop& in_rType, ulong n, const std::vector<float>& in_packed,
                            slong in_sK) {
    return AUMatrixSqHerm::roMake(in_rType, n, in_packed.data(), in_sK, true, *ref).roLUDecomposition();
  }
  AUVector& rVec(AIsotop& in_rType, const std::vector<float>& in_v) {
    const ulong n = static_cast<ulong>(in_v.size() / (in_rType.bIsReal() ? 1 : 2));
    return AUVector::roMake(in_rType, n, in_v.data(), *ref);
  }
  static std::vector<float> Floats(const AUVector& in_r) {
    const float* p = static_cast<const float*>(in_r.pvElements());
    CIsotopCopy t(in_r.roAtom(1, 0));
    return std::vector<float>(p, p + in_r.unGetDim() * (t->bIsReal() ? 1 : 2));
  }
  static std::vector<float> Floats(const AUMatrix& in_r) {
    const float* p = static_cast<const float*>(in_r.pvElements());
    return std::vector<float>(p, p + in_r.unGetCount());
  }
};

TEST_F(LUProductsTest, WorkedExamples) {
  // Cholesky factor of rows (4, 2), (2, 5): (8, 9) gives (1.375, 1.25), each element scaled twice.
  AUCompleteLU& chol = rHermFactor(*real4, 2, {4, 2, 5}, 1);
  AUVector& x = rVec(*real4, {8, 9});
  AUVector& z = chol * x;
  EXPECT_STREQ(z.zClassName(), "CUVectorReal4");
  EXPECT_EQ(Floats(z), (std::vector<float>{1.375f, 1.25f}));
  EXPECT_EQ(Floats(x), (std::vector<float>{8, 9}));  // the operand is untouched
  // The same factor with a rectangular 2×3 operand: a new rectangular matrix.
  const float cols[] = {8, 9, 4, 2, 0, 0};
  AUMatrix& r = AUMatrix::roMake(*real4, 2, 3, cols, *ref);
  AUMatrix& zr = chol * r;
  EXPECT_STREQ(zr.zClassName(), "CUMatrixRectReal4");
  EXPECT_EQ(Floats(zr), (std::vector<float>{1.375f, 1.25f, 1, 0, 0, 0}));
  // Pivoted Hermitian factor (mode word 0) of rows (1, 2), (2, 8): (3, 10) gives (1, 1).
  AUCompleteLU& herm = rHermFactor(*real4, 2, {1, 2, 8}, 0);
  EXPECT_EQ(Floats(herm * rVec(*real4, {3, 10})), (std::vector<float>{1, 1}));
  // General factor of rows (1, 2), (4, 3) (rows exchanged): (3, 7) gives (1, 1) up to rounding.
  const float g[] = {1, 4, 2, 3};
  AUCompleteLU& gen = AUMatrixSqGen::roMake(*real4, 2, g, *ref).roLUDecomposition();
  const std::vector<float> zg = Floats(gen * rVec(*real4, {3, 7}));
  EXPECT_NEAR(zg[0], 1, 1e-6);
  EXPECT_NEAR(zg[1], 1, 1e-6);
  // A square general operand, and a Hermitian one, give square general results.
  const float s[] = {3, 7, 6, 14};
  AUMatrix& zs = gen * AUMatrixSqGen::roMake(*real4, 2, s, *ref);
  EXPECT_STREQ(zs.zClassName(), "CUMatrixSqGenReal4");
  const float hs[] = {8, 9, 5};
  AUMatrix& zh = chol * AUMatrixSqHerm::roMake(*real4, 2, hs, 1, true, *ref);
  EXPECT_STREQ(zh.zClassName(), "CUMatrixSqGenReal4");
  EXPECT_EQ(Floats(zh), (std::vector<float>{1.375f, 1.25f, 2.1875f, 0.125f}));
  // Complex Cholesky factor of rows (1, i), (−i, 2) with the real (1, 0): the complex (2, i).
  AUCompleteLU& cchol = rHermFactor(*compl4, 2, {1, 0, 0, 1, 2, 0}, 1);
  AUVector& zc = cchol * rVec(*real4, {1, 0});
  EXPECT_STREQ(zc.zClassName(), "CUVectorCompl4");
  EXPECT_EQ(Floats(zc), (std::vector<float>{2, 0, 0, 1}));
}

TEST_F(LUProductsTest, OrdersZeroAndOneAndRefusals) {
  // Order 0: new empty results, nothing run.
  AUCompleteLU& empty = rHermFactor(*real4, 0, {}, 1);
  EXPECT_EQ((empty * rVec(*real4, {})).unGetDim(), 0u);
  // Order 1 with a Cholesky factor d = 1/√a: x·d·d.
  AUCompleteLU& one = rHermFactor(*real4, 1, {4}, 1);
  EXPECT_EQ(Floats(one * rVec(*real4, {3})), (std::vector<float>{0.75f}));
  const float g1[] = {4};
  AUCompleteLU& gen1 = AUMatrixSqGen::roMake(*real4, 1, g1, *ref).roLUDecomposition();
  EXPECT_EQ(Floats(gen1 * rVec(*real4, {3})), (std::vector<float>{0.75f}));
  // A vector of 3 with an LU object of order 4: 501 and nothing allocated.
  const float g4[16] = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4};
  AUCompleteLU& gen4 = AUMatrixSqGen::roMake(*real4, 4, g4, *ref).roLUDecomposition();
  AUCompleteLU& herm4 = rHermFactor(*real4, 4, {4, 0, 4, 0, 0, 4, 0, 0, 0, 4}, 1);
  AUVector& v3 = rVec(*real4, {1, 2, 3});
  AUMatrix& r32 = AUMatrix::roMake(*real4, 3, 2, nullptr, *ref);
  struct Row {
    const char* zCase;
    std::function<void()> call;
    int iCode;
    const char* zText;
  };
  AUMatrix& herm3 = AUMatrixSqHerm::roMake(*real4, 3, nullptr, 0, true, *ref);
  const Row rows[] = {
      {"gen * v3", [&] { gen4 * v3; }, 501, "AUVector::roHelpMultAssign(AUCompleteLUGen&)"},
      {"herm * v3", [&] { herm4 * v3; }, 501, "AUVector::roHelpMultAssign(AUCompleteLUHerm&)"},
      {"gen * R32", [&] { gen4 * r32; }, 501, "AUCompleteLUGen::roRightMultUpdate"},
      {"herm * R32", [&] { herm4 * r32; }, 501, "AUCompleteLUHerm::roHelpMultAssign"},
      {"gen * H3", [&] { gen4 * herm3; }, 501, "AUCompleteLUGen::roRightMultUpdate"},
      {"H3 *= gen", [&] { herm3 *= gen4; }, 102,
       "AUCompleteLUGen::roLeftMultUpdate: CUMatrixSqHermReal4 *= CUCompleteLUGenReal4"},
      {"H3 &= herm", [&] { herm3 &= herm4; }, 102,
       "AUCompleteLUGen::roRightMultUpdate: CUMatrixSqHermReal4 &= CUCompleteLUHermReal4"},
  };
  for (const Row& row : rows) {
    const auto before = sPoolState();
    RewindMessageStream();
    EXPECT_EQ(iCodeOf(row.call), row.iCode) << row.zCase;
    EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
    EXPECT_EQ(sPoolState(), before) << row.zCase;
  }
  // With every operation checked, an overflowing scaling names its group.
  AUCompleteLU& tiny = rHermFactor(*real4, 2, {0x1p-100f, 0, 1}, 1);
  {
    CCheckEveryOperationGuard guard;
    RewindMessageStream();
    EXPECT_EQ(iCodeOf([&] { tiny * rVec(*real4, {0x1p40f, 1}); }), 202);
    EXPECT_STREQ(zMessageText(), "MultUpdate(SAtom&,SNuclon&)");
  }
  uiClearFpStatus();
}

// A value of layout {1, M} from an exact integer.
CQuarkValue FromInteger(long in_i, ulong M) {
  mpfr_t f;
  mpfr_init2(f, 64);
  mpfr_set_si(f, in_i, MPFR_RNDN);
  CQuarkValue v = FromExpected(Exact(f, 0, 1, M), 1, M);
  mpfr_clear(f);
  return v;
}

// A diagonally dominant 5×5 integer system at M = 4: every solution element within 2^−115 of the
// exact rational solution (GMP), through the general and the Cholesky factor.
TEST_F(LUProductsTest, IntegerSystemAtFourWordsIsCloseToItsExactSolution) {
  const ulong n = 5, M = 4;
  std::mt19937_64 rng(11);
  std::vector<long> a(n * n), b(n);
  for (ulong j = 0; j < n; ++j)
    for (ulong i = 0; i <= j; ++i) {
      const long x = i == j ? 30 + long(rng() % 10) : long(rng() % 7) - 3;
      a[j * n + i] = a[i * n + j] = x;
    }
  for (long& x : b) x = long(rng() % 21) - 10;
  // The exact solution by Gaussian elimination over the rationals.
  std::vector<mpq_t> q(n * n), y(n);
  for (ulong k = 0; k < n * n; ++k) mpq_init(q[k]), mpq_set_si(q[k], a[k], 1);
  for (ulong i = 0; i < n; ++i) mpq_init(y[i]), mpq_set_si(y[i], b[i], 1);
  mpq_t f, t;
  mpq_inits(f, t, nullptr);
  for (ulong k = 0; k < n; ++k)
    for (ulong i = k + 1; i < n; ++i) {
      mpq_div(f, q[k * n + i], q[k * n + k]);
      for (ulong j = k; j < n; ++j) {
        mpq_mul(t, f, q[j * n + k]);
        mpq_sub(q[j * n + i], q[j * n + i], t);
      }
      mpq_mul(t, f, y[k]);
      mpq_sub(y[i], y[i], t);
    }
  for (ulong i = n; i-- > 0;) {
    for (ulong j = i + 1; j < n; ++j) {
      mpq_mul(t, q[j * n + i], y[j]);
      mpq_sub(y[i], y[i], t);
    }
    mpq_div(y[i], y[i], q[i * n + i]);
  }
  // The operands' words.
  std::vector<ulong> full, packed, rhs;
  for (ulong j = 0; j < n; ++j)
    for (ulong i = 0; i < n; ++i) {
      const CQuarkValue v = FromInteger(a[j * n + i], M);
      full.insert(full.end(), v.vWords.begin(), v.vWords.end());
      if (i <= j) packed.insert(packed.end(), v.vWords.begin(), v.vWords.end());
    }
  for (long x : b) {
    const CQuarkValue v = FromInteger(x, M);
    rhs.insert(rhs.end(), v.vWords.begin(), v.vWords.end());
  }
  CIsotopCopy type = sIsotopOf(kElementRealX, 1, M);
  AUVector& bv = AUVector::roMake(*type, n, rhs.data(), *ref);
  AUCompleteLU& gen = AUMatrixSqGen::roMake(*type, n, full.data(), *ref).roLUDecomposition();
  AUCompleteLU& chol = AUMatrixSqHerm::roMake(*type, n, packed.data(), 1, true, *ref).roLUDecomposition();
  for (AUCompleteLU* pF : {&gen, &chol}) {
    AUVector& z = *pF * bv;
    const ulong* pw = static_cast<const ulong*>(z.pvElements());
    mpfr_t m, d;
    mpfr_inits2(300, m, d, nullptr);
    for (ulong i = 0; i < n; ++i) {
      CQuarkValue v(1, M);
      std::memcpy(v.vWords.data(), pw + i * (1 + M), (1 + M) * sizeof(ulong));
      GetMantissa(v, m);
      mpfr_mul_2si(m, m, static_cast<long>(sGetExponent(v)), MPFR_RNDN);
      mpfr_sub_q(d, m, y[i], MPFR_RNDN);
      mpfr_abs(d, d, MPFR_RNDN);
      EXPECT_LE(mpfr_cmp_d(d, 0x1p-115), 0) << pF->zClassName() << " element " << i;
    }
    mpfr_clears(m, d, nullptr);
  }
  mpq_clears(f, t, nullptr);
  for (auto& x : q) mpq_clear(x);
  for (auto& x : y) mpq_clear(x);
}

}  // namespace
}  // namespace velmora::test
