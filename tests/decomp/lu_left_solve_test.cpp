// Solving from the left in place, X := X·A⁻¹: the worked cases over single, double and
// multi-precision, the refusals and the status step, and oracles: plain float and double replays
// of the term order, LAPACK on the transposed system, MPFR replays with the core's models.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "containers/fp_checks.h"
#include "decomp/aucompletelu.h"
#include "runtime/exceptions.h"
#include "runtime/message_stream.h"
#include "tests/decomp/lapack_oracle.h"
#include "tests/decomp/lu_replay.h"
#include "tests/decomp/lu_test_data.h"

namespace velmora::test {
namespace {

using LeftSolveTest = LUSolveTest;


const SLUType kRealTypes[] = {{kElementReal4}, {kElementReal8}, {kElementRealX, 1, 2}};

TEST_F(LeftSolveTest, WorkedCasesAtEachPrecision) {
  for (const SLUType& t : kRealTypes) {
    SCOPED_TRACE(Name(t));
    // Order 1: x·(1/a); with K = 1 both multiplications by 1/sqrt(a).
    AUVector& x1 = rVector(t, {8});
    rGenLU(t, 1, {4}).roLeftMultUpdate(x1);
    EXPECT_EQ(vOf(t, x1), std::vector<double>{2});
    AUVector& y1 = rVector(t, {8});
    rHermLU(t, 1, {4}, 1).roLeftMultUpdate(y1);
    EXPECT_EQ(vOf(t, y1), std::vector<double>{2});

    // Rows (4, 2) and (2, 3), stored (1/2, 1, 1/sqrt 2): (2, 1) becomes (0.5, 0).
    AUVector& x2 = rVector(t, {2, 1});
    rHermLU(t, 2, {4, 2, 3}, 1).roLeftMultUpdate(x2);
    EXPECT_EQ(vOf(t, x2), (std::vector<double>{0.5, 0}));

    // Rows (1, 2) and (4, 3), interchange words (1, 1): z·A = (1, 2) gives (1, 0) when the
    // exchange follows the substitution ((0.6, -0.4) or its swap when it went first).
    AUCompleteLU& lu = rGenLU(t, 2, {1, 4, 2, 3});
    ASSERT_EQ(lu.piPivots()[0], 1u);
    AUVector& x3 = rVector(t, {1, 2});
    lu.roLeftMultUpdate(x3);
    const auto z = vOf(t, x3);
    EXPECT_NEAR(z[0], 1, 1e-6);
    EXPECT_NEAR(z[1], 0, 1e-6);

    // 3 by 2: each row as a vector; the square form the same. 2 by 3: refused, unchanged.
    const std::vector<double> b = {1, 2, -3, 5, 0.5, 7};  // column-major
    AUMatrix& rect = rMatrix(t, 3, 2, b);
    lu.roLeftMultUpdate(static_cast<AUMatrixRect&>(rect));
    const auto got = vOf(t, rect);
    for (ulong i = 0; i < 3; ++i) {
      AUVector& row = rVector(t, {b[i], b[3 + i]});
      lu.roLeftMultUpdate(row);
      EXPECT_EQ(vOf(t, row), (std::vector<double>{got[i], got[3 + i]})) << i;
    }
    AUMatrix& sq = rMatrix(t, 2, 2, {1, 1, 2, 2});  // rows (1, 2) twice
    lu.roLeftMultUpdate(static_cast<AUMatrixSqGen&>(sq));
    EXPECT_EQ(vOf(t, sq), (std::vector<double>{z[0], z[0], z[1], z[1]}));
    AUMatrix& wide = rMatrix(t, 2, 3, b);
    AUCompleteLU& herm = rHermLU(t, 2, {4, 2, 3}, 1);
    const struct {
      AUCompleteLU* pLU;
      const char* zText;
    } refusals[] = {{&lu, "AUCompleteLUGen::roLeftMultUpdate"},
                    {&herm, "AUMatrixSqGen::roLeftMultUpdate"}};
    for (const auto& r : refusals) {
      EXPECT_THROW(r.pLU->roLeftMultUpdate(static_cast<AUMatrixRect&>(wide)),
                   zb::CIncopatibleSize);
      EXPECT_STREQ(zMessageText(), r.zText);
      EXPECT_EQ(vOf(t, wide), b);
    }
  }
}

TEST_F(LeftSolveTest, RefusalsAndTheStatusAtTheEnd) {
  const SLUType s{kElementReal4};
  // A complex factor with a real operand: 301, operand and pool untouched.
  AUCompleteLU& complexLU = rGenLU({kElementCompl4}, 2, {1, 1, 4, 0, 2, 0, 3, -1});
  AUVector& x = rVector(s, {1, 2});
  const SPoolState before = sPoolState();
  EXPECT_THROW(complexLU.roLeftMultUpdate(x), zb::CComplexAssign);
  EXPECT_EQ(vOf(s, x), (std::vector<double>{1, 2}));
  EXPECT_EQ(sPoolState(), before);
  // A Hermitian operand in place: 102.
  AUCompleteLU& lu = rGenLU(s, 2, {1, 4, 2, 3});
  CIsotopCopy type = s.sIsotop();
  const std::vector<ulong> packed = vLUData(s, {4, 2, 3});
  AUMatrixSqHerm& h = AUMatrixSqHerm::roMake(*type, 2, packed.data(), 1, true, *ref);
  EXPECT_THROW(lu.roLeftMultUpdate(h), zb::CIllegalOperandType);
  EXPECT_EQ(std::string(zMessageText()),
            "AUCompleteLUGen::roLeftMultUpdate: CUMatrixSqHermReal4 *= CUCompleteLUGenReal4");

  // An overflowing solution: the whole operand zero, 202 with the family's text; under the
  // check flag the first trace text instead, the operand partly solved.
  const struct {
    bool bHerm;
    const char* zText;
  } cases[] = {{false, "AUCompleteLUGen::roLeftMultUpdate"},
               {true, "AUCompleteLUHerm::roLeftMultUpdate"}};
  for (const auto& c : cases) {
    AUCompleteLU& tiny = c.bHerm ? rHermLU(s, 1, {1e-30}, 1) : rGenLU(s, 1, {1e-30});
    AUMatrix& m = rMatrix(s, 2, 1, {1e10, 1});
    EXPECT_THROW(tiny.roLeftMultUpdate(static_cast<AUMatrixRect&>(m)), zb::CFloatOverflow);
    EXPECT_STREQ(zMessageText(), c.zText);
    EXPECT_EQ(vOf(s, m), (std::vector<double>{0, 0}));
    AUMatrix& m2 = rMatrix(s, 2, 1, {1e10, 1});
    {
      CCheckEveryOperationGuard guard;
      EXPECT_THROW(tiny.roLeftMultUpdate(static_cast<AUMatrixRect&>(m2)), zb::CFloatOverflow);
    }
    EXPECT_STREQ(zMessageText(), "MultUpdate(SAtom&,SNuclon&)");
    EXPECT_EQ(vOf(s, m2)[1], 1.0);  // the second row not reached
    uiClearFpStatus();
  }
  // Order 0: nothing to do.
  AUVector& empty = rVector(s, {});
  EXPECT_EQ(&rGenLU(s, 0, {}).roLeftMultUpdate(empty), &empty);
}

// ---- plain replays at single and double precision ------------------------------------------

template <class P>
std::vector<P> vRaw(const void* in_pv, uint64 n) {
  std::vector<P> v(n);
  std::memcpy(v.data(), in_pv, n * sizeof(P));
  return v;
}

// B·Bᵀ + n·I, packed, from uniform entries.
std::vector<double> vSpdPacked(std::mt19937& gen, ulong n) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> b(n * n), a;
  for (double& x : b) x = dist(gen);
  for (ulong c = 0; c < n; ++c)
    for (ulong r = 0; r <= c; ++r) {
      double s = r == c ? double(n) : 0.0;
      for (ulong k = 0; k < n; ++k) s += b[r * n + k] * b[c * n + k];
      a.push_back(s);
    }
  return a;
}

TEST_F(LeftSolveTest, RandomSolvesMatchPlainReplaysBitForBit) {
  std::mt19937 gen(104);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (ulong unCode : {kElementReal4, kElementReal8}) {
    const SLUType t{unCode};
    for (ulong n : {1u, 2u, 5u, 16u, 37u}) {
      SCOPED_TRACE(Name(t) + " n = " + std::to_string(n));
      const ulong m = 3;
      std::vector<double> a(n * n), x(m * n);
      for (double& v : a) v = dist(gen);
      for (double& v : x) v = dist(gen);
      AUCompleteLU& lu = rGenLU(t, n, a);
      AUMatrix& xm = rMatrix(t, m, n, x);
      lu.roLeftMultUpdate(static_cast<AUMatrixRect&>(xm));
      const auto check = [&](auto in_zero) {
        using P = decltype(in_zero);
        const auto f = vRaw<P>(lu.pvElements(), n * n);
        auto want = vRaw<P>(vLUData(t, x).data(), m * n);
        for (ulong i = 0; i < m; ++i) ReplayCroutLeftSolve(f, n, lu.piPivots(), want.data() + i, m);
        EXPECT_EQ(vRaw<P>(xm.pvElements(), m * n), want);

        const auto packed = vSpdPacked(gen, n);
        AUCompleteLU& chol = rHermLU(t, n, packed, 1);
        AUVector& v = rVector(t, {x.begin(), x.begin() + n});
        AUVector& w = rVector(t, {x.begin(), x.begin() + n});
        chol.roLeftMultUpdate(v);
        chol.roRightMultUpdate(w);  // a real K = 1 factor: the same arithmetic
        auto wantV = vRaw<P>(vLUData(t, {x.begin(), x.begin() + n}).data(), n);
        ReplayCholeskySolve(vRaw<P>(chol.pvElements(), n * (n + 1) / 2), n, wantV);
        EXPECT_EQ(vRaw<P>(v.pvElements(), n), wantV);
        EXPECT_EQ(vRaw<P>(w.pvElements(), n), wantV);
      };
      if (unCode == kElementReal4)
        check(0.0f);
      else
        check(0.0);
    }
  }
}

// ---- LAPACK on the transposed system -------------------------------------------------------

// max |z − w| ≤ c·n·κ·u·max |w|.
template <class S>
void ExpectWithin(const std::vector<S>& z, const std::vector<S>& w, double in_dBound) {
  double diff = 0, scale = 0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    diff = std::max(diff, std::abs(z[i] - w[i]));
    scale = std::max(scale, std::abs(w[i]));
  }
  EXPECT_LE(diff, in_dBound * scale);
}

TEST_F(LeftSolveTest, DoubleSolvesAgreeWithLapackOnTheTransposedSystem) {
  std::mt19937 gen(1104);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  const double u = 0x1p-53;
  for (int n : {1, 3, 10, 33, 60}) {
    SCOPED_TRACE(n);
    const ulong N = static_cast<ulong>(n);
    int info = 0, one = 1;
    std::vector<double> a(N * N), x(N);
    for (double& v : a) v = dist(gen);
    for (double& v : x) v = dist(gen);
    // A near-singular one: the last column close to the first.
    if (n == 33)
      for (ulong r = 0; r < N; ++r) a[(N - 1) * N + r] = a[r] * (1 + 1e-9 * dist(gen));
    const double dBound = 4.0 * n * dConditionOf(a, n) * u;

    const SLUType r8{kElementReal8};
    AUVector& z = rVector(r8, x);
    rGenLU(r8, N, a).roLeftMultUpdate(z);
    std::vector<double> lu = a, w = x;
    std::vector<int> piv(N);
    dgetrf_(&n, &n, lu.data(), &n, piv.data(), &info);
    dgetrs_("T", &n, &one, lu.data(), &n, piv.data(), w.data(), &n, &info, 1);
    ExpectWithin(vOf(r8, z), w, dBound);

    // K = 1 against dpptrf/dpptrs: symmetric, so z·A = x is A·z = x.
    const auto packed = vSpdPacked(gen, N);
    std::vector<double> full(N * N);
    for (ulong c = 0; c < N; ++c)
      for (ulong r = 0; r <= c; ++r) full[c * N + r] = full[r * N + c] = packed[c * (c + 1) / 2 + r];
    AUVector& zp = rVector(r8, x);
    rHermLU(r8, N, packed, 1).roLeftMultUpdate(zp);
    std::vector<double> ap = packed, wp = x;
    dpptrf_("U", &n, ap.data(), &info, 1);
    dpptrs_("U", &n, &one, ap.data(), wp.data(), &n, &info, 1);
    ExpectWithin(vOf(r8, zp), wp, 4.0 * n * dConditionOf(full, n) * u);

    // Complex general against zgetrs 'T' (transposed, not conjugated).
    std::vector<std::complex<double>> ca(N * N), cx(N);
    for (auto& v : ca) v = {dist(gen), dist(gen)};
    for (auto& v : cx) v = {dist(gen), dist(gen)};
    const SLUType c8{kElementCompl8};
    const auto parts = [](const std::vector<std::complex<double>>& v) {
      return std::vector<double>(reinterpret_cast<const double*>(v.data()),
                                 reinterpret_cast<const double*>(v.data()) + 2 * v.size());
    };
    AUVector& zc = rVector(c8, parts(cx));
    rGenLU(c8, N, parts(ca)).roLeftMultUpdate(zc);
    std::vector<std::complex<double>> clu = ca, cw = cx;
    zgetrf_(&n, &n, clu.data(), &n, piv.data(), &info);
    zgetrs_("T", &n, &one, clu.data(), &n, piv.data(), cw.data(), &n, &info, 1);
    const auto got = vOf(c8, zc);
    std::vector<std::complex<double>> cz(N);
    for (ulong i = 0; i < N; ++i) cz[i] = {got[2 * i], got[2 * i + 1]};
    ExpectWithin(cz, cw, 4.0 * n * dConditionOf(ca, n) * u);
  }
}

}  // namespace
}  // namespace velmora::test
