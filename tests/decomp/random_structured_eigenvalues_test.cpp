// Eigenvalues of small structured matrices of every element type: entries from {-1, 0, 1, 2}
// and mostly zero, so that Jordan blocks, permutations, zero rows and repeated eigenvalues
// come up often, general and Hermitian, single, double and multi-precision, real and complex.
// A search either answers eigenvalues that LAPACK's zgeev confirms within the sensitivity of a
// defective eigenvalue, with eigenvector residuals within the bound of the plain tests, or
// fails with a library code (no convergence is a specified outcome) and leaves its input alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "decomp/auhessenberg.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "tests/case_counts.h"
#include "tests/containers/container_fixture.h"
#include "tests/containers/random_operands.h"
#include "tests/decomp/eigenvalue_oracle.h"

namespace velmora {
namespace {

using test::dMultisetDistance;
using test::Read;
using test::SDense;
using test::Z;

std::vector<Z> vZgeev(const SDense& a) {
  int n = int(a.r), lwork = 4 * n + 4, info = 0, one = 1;
  std::vector<Z> m(a.v.size()), w(a.r), work(static_cast<std::size_t>(lwork));
  std::vector<double> rwork(2 * a.r + 2);
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < a.c; ++j) m[j * a.r + i] = a(i, j);  // column-major
  zgeev_("N", "N", &n, m.data(), &n, w.data(), nullptr, &one, nullptr, &one, work.data(), &lwork,
         rwork.data(), &info);
  EXPECT_EQ(info, 0);
  return w;
}

class RandomStructuredEigenvalues : public test::ContainerTest {
 protected:
  test::CDraws iDraw{5150};

  double dEntry() {
    static const double entries[] = {0, 0, 0, 0, 1, -1, 2};
    return entries[iDraw(0, std::size(entries) - 1)];
  }

  void Round();
};

void RandomStructuredEigenvalues::Round() {
  const ulong n = ulong(iDraw(1, 5));
  const auto& type = test::kRandomTypes[iDraw(0, std::size(test::kRandomTypes) - 1)];
  const test::SOperand a =
      test::oMakeOperand(type, iDraw(2, 3), n, n, *ref, [&](ulong, ulong, bool in_bReal) {
        return Z(dEntry(), in_bReal ? 0 : dEntry());
      });
  AUHessenberg& h =
      static_cast<AUMatrixSq&>(static_cast<AUMatrix&>(*a.p).roClone()).roMakeHessenberg();
  const std::string sBefore = test::sBytesOf(h);
  const std::string s = std::string(a.p->zClassName()) + " " + test::sText(a.d);
  const double u = type.dRoundoff();
  double dA = 1;
  for (const Z& z : a.d.v) dA = std::max(dA, std::abs(z));
  const bool bVectors = iDraw(0, 1) == 0;
  AUMatrix* pZ = nullptr;
  uiClearFpStatus();
  try {
    const SDense w = Read(h.roFindEigenValues(bVectors ? &pZ : nullptr));
    ASSERT_EQ(w.v.size(), n) << s;
    // A defective eigenvalue of a block of order k moves by about (u·‖A‖)^(1/k).
    const double dTolerance = 10.0 * dA * std::pow(8.0 * double(n) * u, 1.0 / double(n));
    EXPECT_LE(dMultisetDistance(w.v, vZgeev(a.d)), dTolerance) << s << " got " << test::sText(w);
    if (bVectors) {
      ASSERT_NE(pZ, nullptr) << s;
      const SDense z = Read(*pZ);
      for (ulong j = 0; j < n; ++j) {
        double dR = 0, dZ = 0;
        for (ulong i = 0; i < n; ++i) {
          Z sum = 0;
          for (ulong k = 0; k < n; ++k) sum += a.d(i, k) * z(k, j);
          dR = std::max(dR, std::abs(sum - w.v[j] * z(i, j)));
          dZ = std::max(dZ, std::abs(z(i, j)));
        }
        EXPECT_LE(dR, 1e6 * double(n * n) * u * dA * dZ) << s << " vector " << j;
      }
    }
  } catch (const zb::AException& e) {
    static const std::set<int> codes = {201, 202, 203, 502};
    EXPECT_TRUE(codes.count(e.iCode()) != 0) << s << ": code " << e.iCode();
    EXPECT_EQ(pZ, nullptr) << s;
    EXPECT_TRUE(test::sBytesOf(h) == sBefore) << s;
  }
}

TEST_F(RandomStructuredEigenvalues, ConfirmedByLapackOrAFailureThatKeepsTheInput) {
  RunRounds(test::nCasesOf(4000, 400), [&] { Round(); });
}

}  // namespace
}  // namespace velmora
