// Double precision factors and solves: bit for bit against a plain double replay of the library's
// order of terms and pivots, and within c·n·κ·u of LAPACK's dpptrf/dpptrs and dgetrf/dgetrs
// (random SPD, general and near-singular systems). The interleaved dot products of the fast
// path against the element kernels' path (taken while every operation is checked), word for word.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "containers/fp_checks.h"
#include "decomp/aucompletelu.h"
#include "tests/containers/container_fixture.h"
#include "tests/decomp/lapack_oracle.h"
#include "tests/decomp/lu_replay.h"

namespace velmora::test {
namespace {

// The two SPD kinds are symmetric and run through both the packed Cholesky factor and the pivoted
// elimination; the general kinds can only take the second path.
enum class EKind { kSpd, kGeneral, kNearSingularSpd, kNearSingularGeneral };

// A system of the kind: the full column-major matrix and a right-hand side.
struct SSystem {
  ulong n;
  std::vector<double> a, b;
  // Upper triangle column by column, the layout LAPACK calls packed "U": element (r, c) lands at
  // c(c + 1)/2 + r. For n = 3 the order is a00, a01, a11, a02, a12, a22, so (1, 2) is at 3 + 1 =
  // 4.
  std::vector<double> vPacked() const {
    std::vector<double> p;
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r <= c; ++r) p.push_back(a[c * n + r]);
    return p;
  }
};

// The generator is shared by successive calls and the right-hand side is drawn before the matrix,
// so adding, removing or reordering a draw changes every later system of the run.
SSystem sDraw(EKind in_eKind, ulong n, std::mt19937_64& io_rGen) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  SSystem s{n, std::vector<double>(n * n), std::vector<double>(n)};
  for (double& x : s.b) x = dist(io_rGen);
  switch (in_eKind) {
    case EKind::kSpd:
    case EKind::kNearSingularSpd: {
      // B·Bᵀ + δ·I; B of rank n - 1 and δ = 1e-9 for the near-singular one.
      const bool bNear = in_eKind == EKind::kNearSingularSpd;
      std::vector<double> b(n * n);
      for (double& x : b) x = dist(io_rGen);
      // Element (r, k) of B sits at k·n + r, so this clears B's last row. The last row and column
      // of B·Bᵀ then vanish, and the shift alone leaves 1e-9 as the last diagonal element.
      if (bNear)
        for (ulong k = 0; k < n; ++k) b[k * n + n - 1] = 0.0;
      for (ulong c = 0; c < n; ++c)
        for (ulong r = 0; r <= c; ++r) {
          double t = r == c ? (bNear ? 1e-9 : double(n)) : 0.0;
          for (ulong k = 0; k < n; ++k) t += b[k * n + r] * b[k * n + c];
          // One computed value goes to both triangles, so the matrix is symmetric to the last bit
          // and the packed and full forms describe the same system.
          s.a[c * n + r] = s.a[r * n + c] = t;
        }
      break;
    }
    case EKind::kGeneral:
      for (double& x : s.a) x = dist(io_rGen);
      break;
    case EKind::kNearSingularGeneral:
      // The last row the sum of the others, off by about 1e-10.
      for (double& x : s.a) x = dist(io_rGen);
      for (ulong c = 0; c < n; ++c) {
        // The perturbation starts the sum and the n - 1 rows above are added to it. Without it the
        // rows would be dependent up to rounding and the condition number would have no controlled
        // size.
        double t = 1e-10 * dist(io_rGen);
        for (ulong r = 0; r + 1 < n; ++r) t += s.a[c * n + r];
        s.a[c * n + n - 1] = t;
      }
      break;
  }
  return s;
}

// Largest row sum of absolute values. The columns (1, -3) and (2, 4) give row sums 1 + 2 = 3 and 3
// + 4 = 7, hence 7.
double dNormInf(const std::vector<double>& in_a, ulong n) {
  double d = 0;
  for (ulong r = 0; r < n; ++r) {
    double t = 0;
    for (ulong c = 0; c < n; ++c) t += std::fabs(in_a[c * n + r]);
    d = std::max(d, t);
  }
  return d;
}

// κ∞ = ‖A‖∞·‖A⁻¹‖∞, the inverse by LAPACK.
double dConditionInf(const SSystem& in_r) {
  const int n = static_cast<int>(in_r.n);
  std::vector<double> inv = in_r.a, work(std::size_t(64) * n);
  std::vector<int> ipiv(n);
  int info = 0, lwork = static_cast<int>(work.size());
  // dgetrf overwrites the copy with its factors, and dgetri turns those same factors and pivots
  // into the inverse, so the two calls must share both arrays and keep this order.
  dgetrf_(&n, &n, inv.data(), &n, ipiv.data(), &info);
  dgetri_(&n, inv.data(), &n, ipiv.data(), work.data(), &lwork, &info);
  return dNormInf(in_r.a, in_r.n) * dNormInf(inv, in_r.n);
}

// Factors copies, so the system stays intact for the other checks; x enters as the right-hand side
// and is overwritten by the solution.
std::vector<double> vLapackSolve(const SSystem& in_r, bool in_bCholesky) {
  const int n = static_cast<int>(in_r.n), one = 1;
  std::vector<double> x = in_r.b;
  int info = 0;
  if (in_bCholesky) {
    std::vector<double> ap = in_r.vPacked();
    dpptrf_("U", &n, ap.data(), &info, 1);
    EXPECT_EQ(info, 0);
    dpptrs_("U", &n, &one, ap.data(), x.data(), &n, &info, 1);
  } else {
    std::vector<double> lu = in_r.a;
    std::vector<int> ipiv(n);
    dgetrf_(&n, &n, lu.data(), &n, ipiv.data(), &info);
    EXPECT_EQ(info, 0);
    dgetrs_("N", &n, &one, lu.data(), &n, ipiv.data(), x.data(), &n, &info, 1);
  }
  return x;
}

class LUDoubleTest : public ContainerTest {
 protected:
  // The factor's elements and, for the full form, its pivots.
  struct SFactor {
    std::vector<double> vElements;
    // Left empty when the factor reports no pivot array.
    std::vector<ulong> vPivots;
    std::vector<double> vSolution;
  };
  // Builds the matrix in the fixture's pool, decomposes it and solves in place, then copies the
  // results into plain vectors so the caller needs no library object.
  SFactor sFactorAndSolve(const SSystem& in_r, bool in_bCholesky) {
    CIsotopCopy type = sIsotopOf(kElementReal8);
    // The temporary from vPacked() lives to the end of this whole statement, so its data is still
    // there while the matrix is made and decomposed.
    AUCompleteLU& lu =
        in_bCholesky
            ? AUMatrixSqHerm::roMake(*type, in_r.n, in_r.vPacked().data(), 1, true, *ref)
                  .roLUDecomposition()
            : AUMatrixSqGen::roMake(*type, in_r.n, in_r.a.data(), *ref).roLUDecomposition();
    SFactor f;
    const auto* pd = static_cast<const double*>(lu.pvElements());
    f.vElements.assign(pd, pd + lu.unGetCount());
    if (const ulong* p = lu.piPivots()) f.vPivots.assign(p, p + in_r.n);
    AUVector& x = AUVector::roMake(*type, in_r.n, in_r.b.data(), *ref);
    // Overwrites x, which holds b until here, with the solution of A·x = b.
    lu.roRightMultUpdate(x);
    const auto* px = static_cast<const double*>(x.pvElements());
    f.vSolution.assign(px, px + in_r.n);
    return f;
  }
};

TEST_F(LUDoubleTest, FactorAndSolveMatchAPlainReplayAndLapack) {
  std::mt19937_64 gen(26);
  const EKind aKinds[] = {EKind::kSpd, EKind::kGeneral, EKind::kNearSingularSpd,
                          EKind::kNearSingularGeneral};
  for (EKind eKind : aKinds) {
    const bool bSpd = eKind == EKind::kSpd || eKind == EKind::kNearSingularSpd;
    for (ulong n : {1u, 2u, 3u, 8u, 17u, 33u, 60u}) {
      // At order 1 the near-singular recipes leave a single tiny element, whose condition number
      // is 1, so they would not test what their names say.
      if (n < 3 && (eKind == EKind::kNearSingularSpd || eKind == EKind::kNearSingularGeneral))
        continue;
      const SSystem s = sDraw(eKind, n, gen);
      // The SPD systems through both paths: the packed factor and the pivoted elimination.
      for (bool bCholesky : {true, false}) {
        if (bCholesky && !bSpd) continue;
        SCOPED_TRACE(testing::Message() << "kind " << int(eKind) << ", n = " << n
                                        << (bCholesky ? ", Cholesky" : ", Crout"));
        const SFactor f = sFactorAndSolve(s, bCholesky);
        // Both replay vectors start as the input and are overwritten, first by the factor and then
        // by the solution; the solve replay needs the factor replay, and for Crout its pivots, to
        // have run.
        std::vector<double> replay = bCholesky ? s.vPacked() : s.a, x = s.b;
        std::vector<ulong> piv;
        if (bCholesky) {
          ReplayCholesky(replay, n);
          ReplayCholeskySolve(replay, n, x);
        } else {
          ReplayCrout(replay, n, piv);
          ReplayCroutSolve(replay, n, piv, x);
          EXPECT_EQ(f.vPivots, piv);
        }
        // Exact equality with no tolerance: a change in the order of terms alone can alter the
        // last bit and fail here.
        EXPECT_EQ(f.vElements, replay);
        EXPECT_EQ(f.vSolution, x);

        const std::vector<double> ref = vLapackSolve(s, bCholesky);
        double dErr = 0, dScale = 0;
        for (ulong i = 0; i < n; ++i) {
          dErr = std::max(dErr, std::fabs(f.vSolution[i] - ref[i]));
          dScale = std::max(dScale, std::fabs(ref[i]));
        }
        const double dKappa = dConditionInf(s);
        // DBL_EPSILON / 2 is the unit roundoff u, about 1.11e-16. For n = 10 and κ = 100 the
        // allowed error is 4·10·100·1.11e-16, about 4.4e-13, times the largest element of LAPACK's
        // solution.
        EXPECT_LE(dErr, 4.0 * double(n) * dKappa * DBL_EPSILON / 2 * dScale) << "κ = " << dKappa;
      }
    }
  }
}

// The words of the factor (and pivots) of a matrix made by in_fMake, decomposed with the
// interleaved dot products and again through the element kernels.
template <class Make>
void ExpectInterleavedMatchesPlain(Make&& in_fMake, ulong in_unParts, const char* in_zWhat) {
  std::vector<double> aElements[2];
  std::vector<ulong> aPivots[2];
  // Pass 0 takes the interleaved path and pass 1 the element kernels. in_fMake must build a new
  // matrix on each call, so that both passes decompose the same input.
  for (int iPlain = 0; iPlain < 2; ++iPlain) {
    // The optional lets the guard exist in the second pass only; it is declared before the factor
    // is made and ends with the iteration, so the flag covers the whole decomposition and does not
    // leak out.
    std::optional<CCheckEveryOperationGuard> guard;
    if (iPlain == 1) guard.emplace();
    AUCompleteLU& lu = in_fMake();
    const auto* pd = static_cast<const double*>(lu.pvElements());
    // unGetCount() counts elements, while the copy is in doubles, so a complex factor needs twice
    // as many.
    aElements[iPlain].assign(pd, pd + lu.unGetCount() * in_unParts);
    if (const ulong* p = lu.piPivots()) aPivots[iPlain].assign(p, p + lu.unGetDim());
  }
  // Compared as words: -0 against +0 or two NaNs would not pass as doubles.
  EXPECT_EQ(0, std::memcmp(aElements[0].data(), aElements[1].data(),
                           aElements[0].size() * sizeof(double)))
      << in_zWhat;
  EXPECT_EQ(aElements[0].size(), aElements[1].size());
  EXPECT_EQ(aPivots[0], aPivots[1]) << in_zWhat;
}

TEST_F(LUDoubleTest, InterleavedDotProductsMatchTheElementKernelsWordForWord) {
  std::mt19937_64 gen(2626);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (ulong unCode : {kElementReal8, kElementCompl8}) {
    const ulong unParts = unCode == kElementCompl8 ? 2 : 1;
    for (ulong n : {1u, 2u, 3u, 4u, 5u, 9u, 23u, 40u}) {
      SCOPED_TRACE(testing::Message() << "type " << unCode << ", n = " << n);
      // These entries serve twice: as the general matrix itself and as the B from which the
      // Hermitian one is built.
      std::vector<double> full(n * n * unParts);
      for (double& x : full) x = dist(gen);
      // Hermitian positive definite: B·Bᴴ + n·I, packed.
      std::vector<std::complex<double>> h(n * n);
      for (ulong c = 0; c < n; ++c)
        for (ulong r = 0; r <= c; ++r) {
          std::complex<double> t = r == c ? double(n) : 0.0;
          for (ulong k = 0; k < n; ++k) {
            auto at = [&](ulong i) {
              return std::complex<double>(full[(k * n + i) * unParts],
                                          unParts == 2 ? full[(k * n + i) * unParts + 1] : 0.0);
            };
            t += at(r) * std::conj(at(c));
          }
          // A Hermitian diagonal is real, so its imaginary part is set to an exact zero whatever
          // the summation left there.
          h[c * n + r] = r == c ? std::complex<double>(t.real(), 0.0) : t;
        }
      std::vector<double> packed;
      for (ulong c = 0; c < n; ++c)
        for (ulong r = 0; r <= c; ++r) {
          // Complex elements go in as real and imaginary part side by side; order 2 gives 3
          // elements and so 6 doubles.
          packed.push_back(h[c * n + r].real());
          if (unParts == 2) packed.push_back(h[c * n + r].imag());
        }
      CIsotopCopy type = sIsotopOf(unCode);
      ExpectInterleavedMatchesPlain(
          [&]() -> AUCompleteLU& {
            return AUMatrixSqGen::roMake(*type, n, full.data(), *ref).roLUDecomposition();
          },
          unParts, "general");
      for (slong sK : {0, 1})
        ExpectInterleavedMatchesPlain(
            [&]() -> AUCompleteLU& {
              return AUMatrixSqHerm::roMake(*type, n, packed.data(), sK, true, *ref)
                  .roLUDecomposition();
            },
            unParts, sK == 1 ? "Cholesky" : "Hermitian, pivoted");
    }
  }
}

}  // namespace
}  // namespace velmora::test
