#pragma once
// The LAPACK routines the LU tests compare with (test-only; a character argument's length follows
// the arguments), and the condition number they scale their bounds by.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dpptrf_(const char* uplo, const int* n, double* ap, int* info, std::size_t);
void dpptrs_(const char* uplo, const int* n, const int* nrhs, const double* ap, double* b,
             const int* ldb, int* info, std::size_t);
void zgetrf_(const int* m, const int* n, std::complex<double>* a, const int* lda, int* ipiv,
             int* info);
void zgetrs_(const char* trans, const int* n, const int* nrhs, const std::complex<double>* a,
             const int* lda, const int* ipiv, std::complex<double>* b, const int* ldb, int* info,
             std::size_t);
void zgetri_(const int* n, std::complex<double>* a, const int* lda, const int* ipiv,
             std::complex<double>* work, const int* lwork, int* info);
}

namespace velmora::test {

// κ₁(A)·κ∞(A) bound: max of the two norms' condition numbers of the column-major n by n A,
// through its explicit inverse.
template <class S>
double dConditionOf(const std::vector<S>& in_a, int n) {
  std::vector<S> inv = in_a;
  std::vector<int> piv(n);
  std::vector<S> work(std::size_t(n) * 64);
  const int lwork = n * 64;
  int info = 0;
  if constexpr (std::is_same_v<S, double>) {
    dgetrf_(&n, &n, inv.data(), &n, piv.data(), &info);
    dgetri_(&n, inv.data(), &n, piv.data(), work.data(), &lwork, &info);
  } else {
    zgetrf_(&n, &n, inv.data(), &n, piv.data(), &info);
    zgetri_(&n, inv.data(), &n, piv.data(), work.data(), &lwork, &info);
  }
  auto norms = [n](const std::vector<S>& m, double& one, double& inf) {
    std::vector<double> rows(n, 0.0);
    one = 0;
    for (int c = 0; c < n; ++c) {
      double col = 0;
      for (int r = 0; r < n; ++r) {
        col += std::abs(m[std::size_t(c) * n + r]);
        rows[r] += std::abs(m[std::size_t(c) * n + r]);
      }
      one = std::max(one, col);
    }
    inf = *std::max_element(rows.begin(), rows.end());
  };
  double a1, ai, b1, bi;
  norms(in_a, a1, ai);
  norms(inv, b1, bi);
  return std::max(a1 * b1, ai * bi);
}

}  // namespace velmora::test
