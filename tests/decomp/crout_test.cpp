// Crout elimination with scaled partial pivoting (general matrices, and Hermitian ones with a
// mode word other than 1), the row-norm tables it pivots with, and the solves with its factors.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <mpfr.h>

#include "decomp/aoctahednorm.h"
#include "decomp/aucompletelu.h"
#include "containers/fp_checks.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/decomp/lu_replay.h"

namespace velmora::test {
namespace {

class CroutTest : public ContainerTest {
 protected:
  AUMatrixSqGen& rGen(ulong n, const float* in_pf) {
    CIsotopCopy type = sIsotopOf(kElementReal4);
    return AUMatrixSqGen::roMake(*type, n, in_pf, *ref);
  }
  AUMatrixSqHerm& rHerm(ulong n, const float* in_pf, slong in_sK) {
    CIsotopCopy type = sIsotopOf(kElementReal4);
    return AUMatrixSqHerm::roMake(*type, n, in_pf, in_sK, true, *ref);
  }
  static std::vector<float> vFloats(const void* in_pv, uint64 n) {
    std::vector<float> v(n);
    std::memcpy(v.data(), in_pv, n * sizeof(float));
    return v;
  }
  static std::vector<ulong> vPivots(AUCompleteLU& in_rLU) {
    const ulong* p = in_rLU.piPivots();
    return std::vector<ulong>(p, p + in_rLU.unGetDim());
  }
};

TEST_F(CroutTest, WorkedExamples) {
  const float five[] = {5};
  AUCompleteLU& lu1 = rGen(1, five).roLUDecomposition();
  EXPECT_EQ(vFloats(lu1.pvElements(), 1), std::vector<float>{0.2f});
  EXPECT_EQ(vPivots(lu1), std::vector<ulong>{0});
  EXPECT_STREQ(lu1.zClassName(), "CUCompleteLUGenReal4");
  EXPECT_EQ(lu1.unSizeOf(), sCompleteLULayout(kElementReal4, 0, 0, 1, false).unBlockBytes());

  // Rows (1, 2) and (4, 3): weights 1/3 and 1/7, rows exchanged.
  const float a[] = {1, 4, 2, 3};
  AUCompleteLU& lu2 = rGen(2, a).roLUDecomposition();
  EXPECT_EQ(vFloats(lu2.pvElements(), 4),
            (std::vector<float>{0.25f, 1, 0.75f, static_cast<float>(1.0 / 1.25)}));
  EXPECT_EQ(vPivots(lu2), (std::vector<ulong>{1, 1}));

  // Hermitian with K = 0, rows (1, 2) and (2, 8): weights 1/3 and 1/10, no exchange.
  const float h[] = {1, 2, 8};
  AUCompleteLU& lu3 = rHerm(2, h, 0).roLUDecomposition();
  EXPECT_STREQ(lu3.zClassName(), "CUCompleteLUHermReal4");
  EXPECT_EQ(lu3.unGetCount(), 4u);
  EXPECT_EQ(vFloats(lu3.pvElements(), 4), (std::vector<float>{1, 2, 2, 0.25f}));
  EXPECT_EQ(vPivots(lu3), (std::vector<ulong>{0, 1}));
}

TEST_F(CroutTest, UnpackHermitianSpreadsTheTriangle) {
  // Order 3 with K = 0: the full matrix before elimination is the Hermitian one; check it through
  // a factor of the identity scaled: diag(2, 4, 8) plus symmetric off-diagonal terms.
  const float h[] = {4, 1, 5, 2, 3, 6};
  AUCompleteLU& lu = rHerm(3, h, 0).roLUDecomposition();
  const float g[] = {4, 1, 2, 1, 5, 3, 2, 3, 6};
  AUCompleteLU& lug = rGen(3, g).roLUDecomposition();
  EXPECT_EQ(vFloats(lu.pvElements(), 9), vFloats(lug.pvElements(), 9));
  EXPECT_EQ(vPivots(lu), vPivots(lug));
}

TEST_F(CroutTest, ZeroRowsAndZeroPivots) {
  const SPoolState before = sPoolState();
  const bool bClass = ref->bGetClass();
  const float zero[] = {0};
  AUMatrixSqGen& m0 = rGen(1, zero);
  const SPoolState made = sPoolState();
  EXPECT_THROW(m0.roLUDecomposition(), zb::CSingularMatrix);
  EXPECT_STREQ(m0.zClassName(), "CUMatrixSqGenReal4");  // a zero row: untouched
  EXPECT_EQ(sPoolState(), made);
  const float zrow[] = {1, 0, 0};
  AUMatrixSqHerm& h0 = rHerm(2, zrow, 0);
  EXPECT_THROW(h0.roLUDecomposition(), zb::CSingularMatrix);
  EXPECT_EQ(vFloats(h0.pvElements(), 3), (std::vector<float>{1, 0, 0}));
  // Rows (1, 2) and (2, 4): no exchange, then a_11 = 0.
  const float s[] = {1, 2, 2, 4};
  const SPoolState beforeS = sPoolState();
  EXPECT_THROW(rGen(2, s).roLUDecomposition(), zb::CSingularMatrix);
  // The grown block (wherever it now is) holds the general matrix again, all zero.
  auto& rBack = *static_cast<AUMatrixSqGen*>(pvLastDecompositionBlock());
  EXPECT_STREQ(rBack.zClassName(), "CUMatrixSqGenReal4");
  EXPECT_EQ(vFloats(rBack.pvElements(), 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(ref->bGetClass(), bClass);
  EXPECT_GE(sPoolState().aunBytes[bClass], beforeS.aunBytes[bClass]);
  (void)before;
}

TEST_F(CroutTest, RowNormTables) {
  // Ties go to the upper row; a complex element weighs |re| + |im|.
  CIsotopCopy c4 = sIsotopOf(kElementCompl4);
  AOctahedNorm& t = AOctahedNorm::roMake(*c4, 1, *ref);
  float z[] = {3, 4};
  c4->roSetAtom(z, 1, 0);
  EXPECT_FALSE(t.SetRowNorm(1, 0, *c4));
  EXPECT_STREQ(t.zClassName(), "COctahedNorm4");
  float target = 0;
  CIsotopCopy f = sIsotopOf(kElementReal4);
  f->roSetAtom(&target, 1, 0);
  t.roRowTolerance(0, *f);
  EXPECT_EQ(target, static_cast<float>(8388608.0 / 7));

  // Double table: an overflowed row sum is kept scaled and still compares right.
  CIsotopCopy r8 = sIsotopOf(kElementReal8);
  AOctahedNorm& d = AOctahedNorm::roMake(*r8, 3, *ref);
  double big[] = {DBL_MAX, DBL_MAX};
  double small[] = {1, 1};
  double other[] = {2, 2};
  uiClearFpStatus();
  r8->roSetAtom(big, 1, 0);
  d.SetRowNorm(2, 0, *r8);
  r8->roSetAtom(small, 1, 0);
  d.SetRowNorm(2, 1, *r8);
  r8->roSetAtom(other, 1, 0);
  d.SetRowNorm(2, 2, *r8);
  EXPECT_EQ(uiClearFpStatus(), 0u);  // overflow absorbed
  double tol = 0;
  CIsotopCopy t8 = sIsotopOf(kElementReal8);
  t8->roSetAtom(&tol, 1, 0);
  d.roRowTolerance(1, *t8);
  EXPECT_EQ(tol, std::ldexp(1.0, 51));
  d.roRowTolerance(0, *t8);
  EXPECT_EQ(tol, std::ldexp(1.0, 20) / (std::ldexp(DBL_MAX, -32) * 2));
  EXPECT_FALSE(d.bInvert());
  // Column (DBL_MAX, 1, 1): products DBL_MAX/(2·DBL_MAX) = 1/2 against 1/2 and 1/4: row 0 ties
  // row 1 and wins.
  double col[] = {DBL_MAX, 1, 1};
  r8->roSetAtom(col, 1, 0);
  EXPECT_EQ(d.unFindPivot(0, 2, *r8), 0u);
  double col2[] = {1e300, 1, 1};
  r8->roSetAtom(col2, 1, 0);
  EXPECT_EQ(d.unFindPivot(0, 2, *r8), 1u);
  EXPECT_EQ(d.unFindPivot(2, 2, *r8), 2u);
}

// Double rows mixing sums that overflow, sums whose reciprocal falls below the normal range and
// ordinary ones, against an MPFR replay of the same roundings (the sum in row order, its
// reciprocal, the product, each to 53 bits) with an exponent range wide enough that nothing is
// ever scaled: the table's scale counters must choose the same first largest product. Flags
// pending before the calls are pending afterwards, a zero-divide as invalid.
TEST_F(CroutTest, ScaledDoubleRowNormsPickTheExactPivot) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  std::mt19937_64 gen(9103);
  std::uniform_real_distribution<double> unit(0.25, 1.0);
  std::uniform_int_distribution<int> kind(0, 3), scale(-40, 40);
  // A huge value near DBL_MAX, a tiny one near the least normal, or an ordinary one.
  const auto dDraw = [&](int in_iKind) {
    const double d = in_iKind == 0 ? DBL_MAX * unit(gen)
                     : in_iKind == 1 ? DBL_MIN * 4 * unit(gen)
                                     : std::ldexp(unit(gen), scale(gen));
    return gen() & 1 ? -d : d;
  };
  // The flag raised before the calls (RaiseFpException's kind) and what it comes back as.
  const struct {
    int iKind;
    ulong unAfter;
  } pendings[] = {{-1, 0}, {1, kFpOverflow}, {0, kFpUnderflow}, {2, kFpInvalid}, {3, kFpInvalid}};
  CIsotopCopy r8 = sIsotopOf(kElementReal8);
  mpfr_t sum, w, v, best;
  mpfr_inits2(53, sum, w, v, best, nullptr);
  const int iTables = 300;
  std::ostringstream sDisagreements;
  for (int iTable = 0; iTable < iTables; ++iTable) {
    const auto& pending = pendings[iTable % 5];
    const ulong n = 2 + gen() % 7;
    // Row i: kind 0 rows overflow when summed, kind 1 rows hold one huge element (a sum
    // whose reciprocal is subnormal), the others are ordinary.
    std::vector<std::vector<double>> rows(n);
    for (auto& row : rows) {
      const int iRowKind = kind(gen);
      row.resize(1 + gen() % 4);
      for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = dDraw(iRowKind == 0 || (iRowKind == 1 && j == 0) ? 0 : 2);
      if (iRowKind == 0) row.push_back(DBL_MAX);
    }
    if (n > 2 && gen() % 3 == 0) rows[n - 1] = rows[1];  // a tie with an earlier row
    std::vector<double> column(n);
    for (double& a : column) a = dDraw(kind(gen));
    if (n > 2) column[n - 1] = column[1];

    AOctahedNorm& table = AOctahedNorm::roMake(*r8, n, *ref);
    const auto Raise = [&] {
      uiClearFpStatus();
      if (pending.iKind >= 0) RaiseFpException(pending.iKind);
    };
    const auto ExpectPending = [&](const char* in_zCall) {
      EXPECT_EQ(uiClearFpStatus() & unFpStatusMask, pending.unAfter) << in_zCall << " " << iTable;
      Raise();
    };
    Raise();
    for (ulong i = 0; i < n; ++i) {
      r8->roSetAtom(rows[i].data(), 1, 0);
      EXPECT_FALSE(table.SetRowNorm(rows[i].size(), i, *r8));
      ExpectPending("SetRowNorm");
    }
    EXPECT_FALSE(table.bInvert());
    ExpectPending("bInvert");
    const ulong unFirst = gen() % n;
    r8->roSetAtom(column.data() + unFirst, 1, 0);
    const ulong unPivot = table.unFindPivot(unFirst, n - 1, *r8);
    // A search of one row reads nothing and leaves the status alone.
    if (unFirst + 1 == n) {
      uiClearFpStatus();
    } else {
      ExpectPending("unFindPivot");
    }
    uiClearFpStatus();

    ulong unWant = unFirst;
    mpfr_set_zero(best, 1);
    for (ulong r = unFirst; r < n; ++r) {
      mpfr_set_zero(sum, 1);
      for (const double x : rows[r]) mpfr_add_d(sum, sum, std::fabs(x), MPFR_RNDN);
      mpfr_ui_div(w, 1, sum, MPFR_RNDN);
      mpfr_mul_d(v, w, std::fabs(column[r]), MPFR_RNDN);
      if (mpfr_less_p(best, v)) {
        mpfr_set(best, v, MPFR_RNDN);
        unWant = r;
      }
    }
    if (unPivot != unWant) sDisagreements << " " << iTable << ":" << unPivot << "/" << unWant;
  }
  mpfr_clears(sum, w, v, best, nullptr);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  EXPECT_EQ(sDisagreements.str(), "") << "pivots (table:got/want) differ from the replay";
}

TEST_F(CroutTest, RandomFactorAndSolveMatchAPlainReplayBitForBit) {
  std::mt19937 gen(107);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (ulong n : {1u, 2u, 5u, 16u, 37u}) {
    std::vector<float> a(n * n);
    for (float& x : a) x = dist(gen);
    std::vector<float> rhs(n);
    for (float& x : rhs) x = dist(gen);
    AUCompleteLU& lu = rGen(n, a.data()).roLUDecomposition();
    std::vector<ulong> piv(n);
    ReplayCrout(a, n, piv);
    EXPECT_EQ(vFloats(lu.pvElements(), n * n), a) << n;
    EXPECT_EQ(vPivots(lu), piv) << n;
    CIsotopCopy type = sIsotopOf(kElementReal4);
    AUVector& x = AUVector::roMake(*type, n, rhs.data(), *ref);
    lu.roRightMultUpdate(x);
    ReplayCroutSolve(a, n, piv, rhs);
    EXPECT_EQ(vFloats(x.pvElements(), n), rhs) << n;
  }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(CroutTest, ComplexHermitianUnpacksWithConjugates) {
  // Packed (a11, a12, a22, a13, a23, a33) against the full Hermitian matrix.
  const float h[] = {4, 0, 1, 2, 5, 0, 2, -1, 3, 1, 6, 0};
  const float g[] = {4, 0, 1, -2, 2, 1,  1, 2, 5, 0, 3, -1,  2, -1, 3, 1, 6, 0};
  CIsotopCopy type = sIsotopOf(kElementCompl4);
  AUCompleteLU& lu = AUMatrixSqHerm::roMake(*type, 3, h, 0, true, *ref).roLUDecomposition();
  AUCompleteLU& lug = AUMatrixSqGen::roMake(*type, 3, g, *ref).roLUDecomposition();
  EXPECT_EQ(vFloats(lu.pvElements(), 18), vFloats(lug.pvElements(), 18));
  EXPECT_EQ(vPivots(lu), vPivots(lug));
}

TEST_F(CroutTest, PermutationsZeroTestAndWriters) {
  // Pivots (2, 2, 2): forwards (x0, x1, x2) -> (x2, x0, x1), backwards undoes it.
  const float a[] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  const float b[] = {1, 2, 3};
  AUCompleteLU& lu = rGen(3, a).roLUDecomposition();
  ulong* p = lu.piPivots();
  p[0] = p[1] = p[2] = 2;
  CIsotopCopy type = sIsotopOf(kElementReal4);
  AUVector& v = AUVector::roMake(*type, 3, b, *ref);
  lu.PermuteVector(v, false);
  EXPECT_EQ(vFloats(v.pvElements(), 3), (std::vector<float>{3, 1, 2}));
  lu.PermuteVector(v, true);
  EXPECT_EQ(vFloats(v.pvElements(), 3), (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(lu.bIsZero());
  std::memset(lu.pvElements(), 0, 9 * sizeof(float));
  EXPECT_TRUE(lu.bIsZero());  // the pivot indices are not looked at

  const float two[] = {1, 4, 2, 3};
  AUCompleteLU& lu2 = rGen(2, two).roLUDecomposition();
  std::ostringstream out;
  lu2.WriteFormatted(out, 10, 2, 4, 2);
  std::istringstream lines(out.str());
  std::string line;
  int i = 0;
  for (; std::getline(lines, line); ++i)
    EXPECT_EQ(line.substr(0, 10), std::string(7, ' ') + std::to_string(i) + ": ") << line;
  EXPECT_EQ(i, 4);
}

TEST_F(CroutTest, CheckEveryOperationStopsAtTheFirstTroubleWithPartialFactors) {
  // Column 0 of U: 2e-38 / 1 ... the product 2e-38 · (1/2) is denormal at the row scaling.
  const float a[] = {2, 0, 2e-38f, 1};
  AUMatrixSqGen& m = rGen(2, a);
  const bool bClass = ref->bGetClass();
  {
    CCheckEveryOperationGuard guard;
    EXPECT_THROW(m.roLUDecomposition(), zb::CFloatUnderflow);
  }
  EXPECT_NE(std::strstr(zMessageText(), "MultUpdate(SAtom&,SNuclon&)"), nullptr);
  auto& rNow = *static_cast<AUCompleteLU*>(pvLastDecompositionBlock());
  EXPECT_TRUE(rNow.bIsCompleteLU());
  EXPECT_EQ(ref->bGetClass(), bClass);
  uiClearFpStatus();
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(CroutTest, MatrixOperandsAreSolvedColumnByColumn) {
  const float a[] = {1, 4, 2, 3};  // pivots (1, 1)
  AUCompleteLU& lu = rGen(2, a).roLUDecomposition();
  const float b[] = {1, 2, -3, 5, 0.5f, 7};  // 2 by 3, column-major
  CIsotopCopy type = sIsotopOf(kElementReal4);
  AUMatrixRect& rect = AUMatrixRect::roMake(*type, 2, 3, b, *ref);
  lu.roRightMultUpdate(rect);
  const auto got = vFloats(rect.pvElements(), 6);
  for (ulong j = 0; j < 3; ++j) {
    AUVector& v = AUVector::roMake(*type, 2, b + 2 * j, *ref);
    lu.roRightMultUpdate(v);
    EXPECT_EQ(vFloats(v.pvElements(), 2), (std::vector<float>{got[2 * j], got[2 * j + 1]})) << j;
  }
  AUVector& wrong = AUVector::roMake(*type, 3, b, *ref);
  EXPECT_THROW(lu.roRightMultUpdate(wrong), zb::CIncopatibleSize);
  const float sq[] = {1, 2, 3, 4};
  AUMatrixSqGen& square = rGen(2, sq);
  lu.roRightMultUpdate(square);
  AUVector& c0 = AUVector::roMake(*type, 2, sq, *ref);
  lu.roRightMultUpdate(c0);
  EXPECT_EQ(vFloats(square.pvElements(), 2), vFloats(c0.pvElements(), 2));
}

}  // namespace
}  // namespace velmora::test
