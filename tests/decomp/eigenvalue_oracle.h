#pragma once
// The LAPACK eigenvalue routines the eigenvalue tests compare with (test-only), and the distance
// between two multisets of eigenvalues.
#include <algorithm>
#include <complex>
#include <vector>

extern "C" {
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr,
            double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, double* work,
            const int* lwork, int* info);
void dhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi,
             double* h, const int* ldh, double* wr, double* wi, double* z, const int* ldz,
             double* work, const int* lwork, int* info);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
            double* work, const int* lwork, int* info);
void zheev_(const char* jobz, const char* uplo, const int* n, std::complex<double>* a,
            const int* lda, double* w, std::complex<double>* work, const int* lwork, double* rwork,
            int* info);
void zgeev_(const char* jobvl, const char* jobvr, const int* n, std::complex<double>* a,
            const int* lda, std::complex<double>* w, std::complex<double>* vl, const int* ldvl,
            std::complex<double>* vr, const int* ldvr, std::complex<double>* work,
            const int* lwork, double* rwork, int* info);
}

namespace velmora::test {

// The largest distance between the two multisets, each of ours matched to a distinct nearest one.
inline double dMultisetDistance(const std::vector<std::complex<double>>& in_a,
                                std::vector<std::complex<double>> in_b) {
  double dMax = 0;
  for (const std::complex<double>& a : in_a) {
    auto best = std::min_element(in_b.begin(), in_b.end(), [&](const auto& l, const auto& r) {
      return std::abs(l - a) < std::abs(r - a);
    });
    dMax = std::max(dMax, std::abs(*best - a));
    in_b.erase(best);
  }
  return dMax;
}

}  // namespace velmora::test
