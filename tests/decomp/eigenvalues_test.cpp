// The eigenvalue search on Hessenberg objects: eigenvalues against LAPACK (dgeev on the matrix,
// dhseqr on our Hessenberg form, dsyev and zheev for Hermitian matrices) and against closed forms,
// eigenvector residuals, the multi-precision tridiagonal against MPFR, and what failures leave.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "containers/fp_checks.h"
#include "decomp/auhessenberg.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/containers/random_operands.h"
#include "tests/decomp/eigenvalue_oracle.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

using Cd = std::complex<double>;
using VC = std::vector<Cd>;
constexpr double kU = 0x1p-53;

VC vDgeev(int n, std::vector<double> a) {
  std::vector<double> wr(n), wi(n), work(8 * n + 8);
  int lwork = static_cast<int>(work.size()), info = 0, one = 1;
  dgeev_("N", "N", &n, a.data(), &n, wr.data(), wi.data(), nullptr, &one, nullptr, &one,
         work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  VC v(n);
  for (int i = 0; i < n; ++i) v[i] = Cd(wr[i], wi[i]);
  return v;
}

VC vDhseqr(int n, std::vector<double> h) {
  std::vector<double> wr(n), wi(n), work(8 * n + 8);
  int lwork = static_cast<int>(work.size()), info = 0, one = 1;
  dhseqr_("E", "N", &n, &one, &n, h.data(), &n, wr.data(), wi.data(), nullptr, &one, work.data(),
          &lwork, &info);
  EXPECT_EQ(info, 0);
  VC v(n);
  for (int i = 0; i < n; ++i) v[i] = Cd(wr[i], wi[i]);
  return v;
}

double dNormMax(const std::vector<double>& in_a) {
  double d = 0;
  for (double x : in_a) d = std::max(d, std::fabs(x));
  return d;
}

class EigenvaluesTest : public ContainerTest {
 protected:
  // The eigenvalues (and eigenvectors when asked) of a real double matrix, column-major.
  VC vSearch(ulong n, const std::vector<double>& a, std::vector<VC>* out_pZ = nullptr,
             std::vector<double>* out_pH = nullptr) {
    CIsotopCopy type = sIsotopOf(kElementReal8);
    AUHessenberg& h = AUMatrixSqGen::roMake(*type, n, a.data(), *ref).roMakeHessenberg();
    if (out_pH != nullptr) {
      out_pH->assign(static_cast<const double*>(h.pvElements()),
                     static_cast<const double*>(h.pvElements()) + n * n);
      for (ulong j = 0; j < n; ++j)
        for (ulong i = j + 2; i < n; ++i) (*out_pH)[j * n + i] = 0;
    }
    AUMatrix* pZ = nullptr;
    AUVector& w = h.roFindEigenValues(out_pZ != nullptr ? &pZ : nullptr);
    EXPECT_STREQ(w.zClassName(), "CUVectorCompl8");
    const Cd* pw = static_cast<const Cd*>(w.pvElements());
    if (out_pZ != nullptr) {
      EXPECT_STREQ(pZ->zClassName(), "CUMatrixSqGenCompl8");
      const Cd* pz = static_cast<const Cd*>(pZ->pvElements());
      out_pZ->assign(n, VC(n));
      for (ulong j = 0; j < n; ++j)
        for (ulong i = 0; i < n; ++i) (*out_pZ)[j][i] = pz[j * n + i];
    }
    return VC(pw, pw + n);
  }
  // max over j of ‖A·z_j − λ_j·z_j‖ / (‖A‖·‖z_j‖), max norms.
  static double dResidual(ulong n, const std::vector<double>& a, const VC& w,
                          const std::vector<VC>& z) {
    double dWorst = 0;
    const double dA = dNormMax(a) * static_cast<double>(n);
    for (ulong j = 0; j < n; ++j) {
      double dR = 0, dZ = 0;
      for (ulong i = 0; i < n; ++i) {
        Cd s = 0;
        for (ulong k = 0; k < n; ++k) s += a[k * n + i] * z[j][k];
        dR = std::max(dR, std::abs(s - w[j] * z[j][i]));
        dZ = std::max(dZ, std::abs(z[j][i]));
      }
      dWorst = std::max(dWorst, dR / (dA * dZ));
    }
    return dWorst;
  }
};

// Companion matrix of the monic polynomial with the given roots (real coefficients).
std::vector<double> vCompanion(const VC& in_roots) {
  std::vector<Cd> c{1};
  for (const Cd& r : in_roots) {
    std::vector<Cd> d(c.size() + 1, 0);
    for (std::size_t k = 0; k < c.size(); ++k) {
      d[k + 1] += c[k];
      d[k] -= r * c[k];
    }
    c = d;
  }
  const std::size_t n = in_roots.size();
  std::vector<double> a(n * n, 0);
  for (std::size_t i = 1; i < n; ++i) a[(i - 1) * n + i] = 1;  // subdiagonal
  for (std::size_t i = 0; i < n; ++i) a[(n - 1) * n + i] = -c[i].real();
  return a;
}

TEST_F(EigenvaluesTest, RandomMatricesAgainstDgeevAndDhseqr) {
  std::mt19937_64 rng(3407);
  std::uniform_real_distribution<double> u(-1, 1);
  for (ulong n : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 40u}) {
    std::vector<double> a(n * n);
    for (double& d : a) d = u(rng);
    std::vector<double> h;
    std::vector<VC> z;
    const VC w = vSearch(n, a, &z, &h);
    const double dTol = 1e3 * n * kU * dNormMax(a) * n;
    EXPECT_LE(dMultisetDistance(w, vDgeev(int(n), a)), dTol) << "n " << n;
    EXPECT_LE(dMultisetDistance(w, vDhseqr(int(n), h)), dTol) << "n " << n;
    // The LR transformations are not unitary: ‖Z₀‖ grows with n, and the residual with it; over
    // many random matrices it reaches a hundred thousand n·u now and then (and falls with the
    // unit roundoff at more words: growth of rounding errors, not a wrong vector).
    EXPECT_LE(dResidual(n, a, w, z), 1e6 * n * kU) << "n " << n;
    // Without eigenvectors: the same eigenvalues, bit for bit.
    const VC w2 = vSearch(n, a);
    for (ulong i = 0; i < n; ++i) EXPECT_EQ(w2[i], w[i]);
  }
}

TEST_F(EigenvaluesTest, ClosedForms) {
  const Cd i(0, 1);
  struct SCase {
    const char* zName;
    std::vector<double> a;
    VC expected;
  };
  std::vector<SCase> cases;
  const VC roots1{1, 2, 3, -4, 5};
  cases.push_back({"integer roots", vCompanion(roots1), roots1});
  const VC roots2{i, -i, 2.0 + 3.0 * i, 2.0 - 3.0 * i, -1};
  cases.push_back({"±i, 2 ± 3i, -1", vCompanion(roots2), roots2});
  const ulong nt = 12;
  std::vector<double> t(nt * nt, 0);
  VC lt;
  for (ulong k = 0; k < nt; ++k) {
    t[k * nt + k] = 2;
    if (k + 1 < nt) t[k * nt + k + 1] = t[(k + 1) * nt + k] = -1;
    lt.push_back(2 - 2 * std::cos((k + 1) * std::numbers::pi / (nt + 1)));
  }
  cases.push_back({"(-1, 2, -1)", t, lt});
  cases.push_back({"rotation", {0, 1, -1, 0}, {i, -i}});
  cases.push_back({"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1}});
  cases.push_back({"zero", std::vector<double>(9, 0), {0, 0, 0}});
  cases.push_back({"triangular", {4, 0, 0, 1, -2, 0, 7, 3, 0.5}, {0.5, -2, 4}});
  for (const SCase& c : cases) {
    const ulong n = c.expected.size();
    std::vector<VC> z;
    const VC w = vSearch(n, c.a, &z);
    EXPECT_LE(dMultisetDistance(w, c.expected), 64.0 * n * kU * std::max(1.0, dNormMax(c.a)) * 10)
        << c.zName;
    if (dNormMax(c.a) > 0) {
      EXPECT_LE(dResidual(n, c.a, w, z), 8.0 * n * kU) << c.zName;
    }
  }
  // Triangular: each eigenvalue deflates at once and is the diagonal element itself, from the
  // last position up.
  const VC w = vSearch(3, {4, 0, 0, 1, -2, 0, 7, 3, 0.5});
  EXPECT_EQ(w, (VC{4, -2, 0.5}));
  // Zero matrix with eigenvectors: no error, Z the identity.
  std::vector<VC> z;
  vSearch(3, std::vector<double>(9, 0), &z);
  for (ulong j = 0; j < 3; ++j)
    for (ulong k = 0; k < 3; ++k) EXPECT_EQ(z[j][k], Cd(j == k ? 1 : 0));
}

TEST_F(EigenvaluesTest, EdgeOrders) {
  EXPECT_TRUE(vSearch(0, {}).empty());
  std::vector<VC> z;
  EXPECT_EQ(vSearch(1, {-3.5}, &z), VC{-3.5});
  EXPECT_EQ(z[0][0], Cd(1));
}

TEST_F(EigenvaluesTest, HermitianAgainstDsyevAndZheev) {
  std::mt19937_64 rng(3408);
  std::uniform_real_distribution<double> u(-1, 1);
  for (ulong n : {1u, 4u, 17u}) {
    // Real symmetric, packed upper triangle by columns.
    std::vector<double> packed, full(n * n);
    for (ulong j = 0; j < n; ++j)
      for (ulong i = 0; i <= j; ++i) {
        const double d = u(rng);
        packed.push_back(d);
        full[j * n + i] = full[i * n + j] = d;
      }
    CIsotopCopy type = sIsotopOf(kElementReal8);
    AUHessenberg& h = AUMatrixSqHerm::roMake(*type, n, packed.data(), 0, true, *ref).roMakeHessenberg();
    AUMatrix* pZ = nullptr;
    AUVector& w = h.roFindEigenValues(&pZ);
    EXPECT_STREQ(w.zClassName(), "CUVectorReal8");
    EXPECT_STREQ(pZ->zClassName(), "CUMatrixSqGenReal8");
    EXPECT_EQ(w.unSizeOf(), CMemory::pGetHeader(&w)->unLength);
    EXPECT_EQ(pZ->unSizeOf(), CMemory::pGetHeader(pZ)->unLength);
    std::vector<double> got(static_cast<const double*>(w.pvElements()),
                            static_cast<const double*>(w.pvElements()) + n);
    std::vector<double> lapack = full, ev(n), work(8 * n + 8);
    int in = int(n), lwork = int(work.size()), info = 0;
    dsyev_("N", "U", &in, lapack.data(), &in, ev.data(), work.data(), &lwork, &info);
    std::sort(got.begin(), got.end());
    for (ulong k = 0; k < n; ++k) EXPECT_NEAR(got[k], ev[k], 1e3 * n * kU * n) << "n " << n;
    // Real eigenvectors: residuals of the real Z (the same LR growth as above: mostly far below
    // 64 n² u, up to a thousand times that for a few matrices in a thousand).
    const double* pz = static_cast<const double*>(pZ->pvElements());
    const double* pw = static_cast<const double*>(w.pvElements());
    for (ulong j = 0; j < n; ++j) {
      double dR = 0, dZ = 0;
      for (ulong i = 0; i < n; ++i) {
        double s = 0;
        for (ulong k = 0; k < n; ++k) s += full[k * n + i] * pz[j * n + k];
        dR = std::max(dR, std::fabs(s - pw[j] * pz[j * n + i]));
        dZ = std::max(dZ, std::fabs(pz[j * n + i]));
      }
      EXPECT_LE(dR, 1e6 * n * n * kU * dZ) << "n " << n;
    }

    // Complex Hermitian: real eigenvalues, complex Z; no Z when none is asked for.
    std::vector<Cd> cpacked, cfull(n * n);
    for (ulong j = 0; j < n; ++j)
      for (ulong i = 0; i <= j; ++i) {
        const Cd d(u(rng), i == j ? 0 : u(rng));
        cpacked.push_back(d);
        cfull[j * n + i] = d;
        cfull[i * n + j] = std::conj(d);
      }
    CIsotopCopy ctype = sIsotopOf(kElementCompl8);
    AUHessenberg& hc =
        AUMatrixSqHerm::roMake(*ctype, n, cpacked.data(), 0, true, *ref).roMakeHessenberg();
    AUVector& wc = hc.roFindEigenValues(nullptr);
    EXPECT_STREQ(wc.zClassName(), "CUVectorReal8");
    std::vector<double> cgot(static_cast<const double*>(wc.pvElements()),
                             static_cast<const double*>(wc.pvElements()) + n);
    std::vector<Cd> cwork(4 * n + 4);
    std::vector<double> rwork(3 * n + 3), cev(n);
    int clwork = int(cwork.size());
    zheev_("N", "U", &in, cfull.data(), &in, cev.data(), cwork.data(), &clwork, rwork.data(), &info);
    EXPECT_EQ(info, 0);
    std::sort(cgot.begin(), cgot.end());
    for (ulong k = 0; k < n; ++k) EXPECT_NEAR(cgot[k], cev[k], 1e3 * n * kU * n) << "n " << n;
  }
}

// The (-1, 2, -1) tridiagonal at layout {1, M} against 2 − 2cos(kπ/(n+1)) from MPFR.
TEST_F(EigenvaluesTest, MultiPrecisionTridiagonalAgainstMpfr) {
  for (ulong M : {2u, 4u}) {
    const ulong n = 10;
    const mpfr_prec_t p = static_cast<mpfr_prec_t>(32 * M + 64);
    std::vector<ulong> words;
    CMp v(p);
    for (ulong j = 0; j < n; ++j)
      for (ulong i = 0; i < n; ++i) {
        mpfr_set_si(v.v, i == j ? 2 : (i + 1 == j || j + 1 == i) ? -1 : 0, MPFR_RNDN);
        const CQuarkValue q = FromExpected(Exact(v.v, 0, 1, M), 1, M);
        words.insert(words.end(), q.vWords.begin(), q.vWords.end());
      }
    CIsotopCopy type = sIsotopOf(kElementRealX, 1, M);
    AUHessenberg& h = AUMatrixSqGen::roMake(*type, n, words.data(), *ref).roMakeHessenberg();
    AUVector& w = h.roFindEigenValues(nullptr);
    EXPECT_STREQ(w.zClassName(), "CUVectorComplX");
    const ulong* pw = static_cast<const ulong*>(w.pvElements());
    std::vector<double> vErrors;
    CMp exact(p), got(p), err(p), pi(p);
    mpfr_const_pi(pi.v, MPFR_RNDN);
    std::vector<bool> used(n, false);
    double dWorst = 0;
    for (ulong k = 0; k < n; ++k) {
      CQuarkValue re(1, M), im(1, M);
      std::copy(pw + 2 * k * (1 + M), pw + (2 * k + 1) * (1 + M), re.vWords.begin());
      std::copy(pw + (2 * k + 1) * (1 + M), pw + (2 * k + 2) * (1 + M), im.vWords.begin());
      double dBest = 1e300;
      for (ulong j = 0; j < n; ++j) {
        mpfr_mul_ui(exact.v, pi.v, j + 1, MPFR_RNDN);
        mpfr_div_ui(exact.v, exact.v, n + 1, MPFR_RNDN);
        mpfr_cos(exact.v, exact.v, MPFR_RNDN);
        mpfr_mul_si(exact.v, exact.v, -2, MPFR_RNDN);
        mpfr_add_ui(exact.v, exact.v, 2, MPFR_RNDN);
        if (re.bIsZero()) mpfr_set_zero(got.v, 1);
        else {
          GetMantissa(re, got.v);
          mpfr_mul_2si(got.v, got.v, static_cast<long>(sGetExponent(re)), MPFR_RNDN);
        }
        mpfr_sub(err.v, got.v, exact.v, MPFR_RNDN);
        double d = std::fabs(mpfr_get_d(err.v, MPFR_RNDN));
        if (!im.bIsZero()) {
          CMp vi(p);
          GetMantissa(im, vi.v);
          mpfr_mul_2si(vi.v, vi.v, static_cast<long>(sGetExponent(im)), MPFR_RNDN);
          d += std::fabs(mpfr_get_d(vi.v, MPFR_RNDN));
        }
        if (!used[j] && d < dBest) dBest = d;
      }
      dWorst = std::max(dWorst, dBest);
    }
    const double dEps = std::ldexp(1.0, 1 - 32 * static_cast<int>(M));
    EXPECT_LE(dWorst, 64.0 * n * dEps * 4) << "M " << M;
  }
}

TEST_F(EigenvaluesTest, NoConvergenceFreesTheResultsAndKeepsTheInput) {
  // Found by a search over small integer matrices: rows (0, -1, 0), (-1, 0, -1), (0, 1, 0), a
  // nilpotent matrix (one Jordan block of the eigenvalue 0) on which the iteration never deflates.
  const double a[] = {0, -1, 0, -1, 0, -1, 0, 1, 0};
  CIsotopCopy type = sIsotopOf(kElementReal8);
  AUHessenberg& h = AUMatrixSqGen::roMake(*type, 3, a, *ref).roMakeHessenberg();
  const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&h),
                                          reinterpret_cast<unsigned char*>(&h) + h.unSizeOf());
  const SPoolState state = sPoolState();
  const bool bClass = ref->bGetClass();
  AUMatrix* pZ = nullptr;
  try {
    h.roFindEigenValues(&pZ);
    ADD_FAILURE() << "no exception";
  } catch (const zb::CSingularMatrix&) {
    EXPECT_STREQ(zMessageText(), "AUHessenbergGen::roFindEigenValues:  iterations failed for 1-th eigen value");
  }
  EXPECT_EQ(pZ, nullptr);
  EXPECT_EQ(sPoolState(), state);
  EXPECT_EQ(ref->bGetClass(), bClass);
  EXPECT_FALSE(bCheckEveryOperation);
  EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char*>(&h),
                                       reinterpret_cast<unsigned char*>(&h) + h.unSizeOf()),
            before);
}

TEST_F(EigenvaluesTest, OverflowInTheBackSubstitutionKeepsTheInput) {
  // Triangular, diagonal (1, 2, 3): e = h(1, 3) + h(1, 2)·h(2, 3) overflows in single precision.
  const float a[] = {1, 0, 0, 3e38f, 2, 0, 3e38f, 1, 3};
  for (bool bHerm : {false, true}) {
    CIsotopCopy type = sIsotopOf(kElementReal4);
    AUHessenberg& h = AUMatrixSqGen::roMake(*type, 3, a, *ref).roMakeHessenberg();
    if (bHerm) roRetypeAsHessenberg<AUHessenbergHerm>(kElementReal4, &h, 3, h.unGetFlags(), 0, 0);
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&h) + 8,
                                            reinterpret_cast<unsigned char*>(&h) + h.unSizeOf());
    const bool bClass = ref->bGetClass();
    const uint64 unBlocks = CMemory::unBlockCount;
    AUMatrix* pZ = nullptr;
    try {
      h.roFindEigenValues(&pZ);
      ADD_FAILURE() << "no exception";
    } catch (const zb::CFloatOverflow&) {
      EXPECT_STREQ(zMessageText(), "MultAddUpdate(SNuclon&,SAtom&,SAtom&)");
    }
    uiClearFpStatus();
    EXPECT_GT(CMemory::unBlockCount, unBlocks);  // the temporaries wait for the caller's mark
    EXPECT_EQ(ref->bGetClass(), bClass);
    EXPECT_FALSE(bCheckEveryOperation);
    EXPECT_STREQ(h.zClassName(), bHerm ? "CUHessenbergHermReal4" : "CUHessenbergGenReal4");
    EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char*>(&h) + 8,
                                         reinterpret_cast<unsigned char*>(&h) + h.unSizeOf()),
              before);
    // Without eigenvectors there is no back-substitution: the search goes through.
    AUVector& w = h.roFindEigenValues(nullptr);
    EXPECT_EQ(w.unGetDim(), 3u);
  }
}

// A real symmetric matrix's eigenvectors are real eigenvectors at every precision. The complex
// search returns each as a real vector times a factor of its own making; on this matrix (found
// by a random search) that factor is nearly imaginary for two of them at single and
// multi-precision, where the real parts alone were rounding noise, some 1e-7 of the others.
TEST_F(EigenvaluesTest, RealSymmetricEigenvectorsSurviveAnImaginaryFactor) {
  const double a[4][4] = {{1, 2, 0, 2}, {2, 1, 2, 0}, {0, 2, 2, 1}, {2, 0, 1, 2}};
  for (const SElementType& type : kRandomTypes) {
    if (type.bComplex()) continue;
    const SOperand m = oMakeOperand(type, 3, 4, 4, *ref, [&](ulong i, ulong j, bool) {
      return Z(a[i][j], 0);
    });
    SCOPED_TRACE(m.p->zClassName());
    AUHessenberg& h = static_cast<AUMatrixSq&>(*m.p).roMakeHessenberg();
    AUMatrix* pZ = nullptr;
    const SDense w = Read(h.roFindEigenValues(&pZ));
    EXPECT_TRUE(std::strstr(pZ->zClassName(), "Real") != nullptr) << pZ->zClassName();
    const SDense z = Read(*pZ);
    const double u = type.dRoundoff();
    const double dA = 5;  // every row of a sums to 5
    for (ulong j = 0; j < 4; ++j) {
      double dR = 0, dZ = 0;
      for (ulong i = 0; i < 4; ++i) {
        Cd s = 0;
        for (ulong k = 0; k < 4; ++k) s += a[i][k] * z(k, j);
        dR = std::max(dR, std::abs(s - w(j, 0) * z(i, j)));
        dZ = std::max(dZ, std::abs(z(i, j)));
      }
      EXPECT_LE(dR, 64.0 * 4 * u * dA * dZ) << "vector " << j << " of norm " << dZ;
    }
  }
}

TEST_F(EigenvaluesTest, AnObjectWithoutItsRecordIsRefused) {
  const double a[] = {1, 2, 3, 4};
  CIsotopCopy type = sIsotopOf(kElementReal8);
  AUHessenberg& h = AUMatrixSqGen::roMake(*type, 2, a, *ref).roMakeHessenberg();
  h.SetSecondArray(false);
  const SPoolState state = sPoolState();
  EXPECT_THROW(h.roFindEigenValues(nullptr), zb::CIllegalOperandType);
  EXPECT_EQ(sPoolState(), state);
  EXPECT_FALSE(bCheckEveryOperation);
}

}  // namespace
}  // namespace velmora::test
