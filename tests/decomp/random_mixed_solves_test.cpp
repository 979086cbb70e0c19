// Random solves with LU objects and operands of different element types: single, double and
// multi-precision, real and complex, in any pairing; Cholesky-type and pivoted factors of
// general and Hermitian matrices with a dominant diagonal; vector and matrix operands solved
// from the left (A⁻¹·B) and from the right (B·A⁻¹), into new objects and in place. Every solve
// that fits must succeed with a residual within the rounding bound of the less precise type
// (read back through doubles), and leave its factor and, unless in place, its operand as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "decomp/aucompletelu.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "tests/case_counts.h"
#include "tests/containers/container_fixture.h"
#include "tests/containers/random_operands.h"

namespace velmora {
namespace {

using test::Product;
using test::Read;
using test::SDense;
using test::SOperand;
using test::Transposed;
using test::Z;

double dNorm(const SDense& a) {
  double d = 0;
  for (const Z& z : a.v) d = std::max(d, std::abs(z));
  return d;
}

class RandomMixedSolves : public test::ContainerTest {
 protected:
  test::CDraws iDraw{913};

  const test::SElementType& rType() {
    return test::kRandomTypes[iDraw(0, std::size(test::kRandomTypes) - 1)];
  }

  void Round();
};

void RandomMixedSolves::Round() {
  const ulong n = ulong(iDraw(1, 4));
  // A: general, Hermitian pivoted (mode 0) or Hermitian Cholesky-type (mode 1).
  const int iForm = iDraw(0, 2);
  const test::SElementType& typeA = rType();
  const SOperand a = test::oMakeOperand(
      typeA, iForm == 0 ? 2 : 3, n, n, *ref,
      [&](ulong i, ulong j, bool in_bReal) {
        if (i == j) return Z(double(4 * n + ulong(iDraw(0, 4))), 0.0);
        return Z(iDraw(-3, 3), in_bReal ? 0 : iDraw(-3, 3));
      },
      iForm == 2 ? 1 : 0);
  auto& A = static_cast<AUMatrixSq&>(*a.p);
  AUCompleteLU& lu = static_cast<AUMatrixSq&>(A.roClone()).roLUDecomposition();
  const std::string sFactor = test::sBytesOf(lu);

  // B: a vector, or an n x k matrix for a left solve and k x n for a right one.
  const test::SElementType& typeB = rType();
  const bool bVector = iDraw(0, 1) == 0, bLeft = iDraw(0, 1) == 0;
  const ulong k = ulong(iDraw(1, 3));
  const int iKindB = bVector ? 0 : k == n ? iDraw(2, 3) : 1;
  const SOperand b = test::oMakeOperand(
      typeB, iKindB, bVector || bLeft ? n : k, bVector ? 1 : bLeft ? k : n, *ref,
      [&](ulong, ulong, bool in_bReal) {
        return Z(iDraw(-12, 12) / 4.0, in_bReal ? 0 : iDraw(-12, 12) / 4.0);
      });
  const bool bInPlace = iDraw(0, 1) == 0;
  const std::string s = std::string(bLeft ? "A⁻¹·B" : "B·A⁻¹") +
                        (bInPlace ? " in place" : " new") + ", A " + A.zClassName() + " form " +
                        std::to_string(iForm) + " " + test::sText(a.d) + ", B " +
                        b.p->zClassName() + " " + test::sText(b.d);
  // In place: the operand's type must hold the result, and a Hermitian one is refused.
  const bool bMust = !bInPlace || ((!a.bComplex || b.bComplex) && iKindB != 3);
  uiClearFpStatus();
  try {
    AObject* pResult = nullptr;
    if (bVector) {
      auto& B = static_cast<AUVector&>(*b.p);
      if (bLeft)
        pResult = bInPlace ? &(B.roClone() &= lu) : &(lu * B);
      else
        pResult = bInPlace ? &(B.roClone() *= lu) : &(B * lu);
    } else {
      auto& B = static_cast<AUMatrix&>(*b.p);
      if (bLeft)
        pResult = bInPlace ? &(B.roClone() &= lu) : &(lu * B);
      else
        pResult = bInPlace ? &(B.roClone() *= lu) : &(B * lu);
    }
    const SDense x = Read(*pResult);
    // The residual A·X - B (or X·A - B), against the bound of a backward stable solve.
    const SDense ax = bLeft     ? Product(a.d, x)
                      : bVector ? Transposed(Product(Transposed(x), a.d))
                                : Product(x, a.d);
    double dResidual = 0;
    for (std::size_t i = 0; i < ax.v.size(); ++i)
      dResidual = std::max(dResidual, std::abs(ax.v[i] - b.d.v[i]));
    const double u = std::max(typeA.dRoundoff(), typeB.dRoundoff());
    EXPECT_LE(dResidual, 64.0 * double(n) * u * (dNorm(a.d) * dNorm(x) + dNorm(b.d))) << s;
  } catch (const zb::AException& e) {
    static const std::set<int> codes = {102, 301};
    EXPECT_TRUE(codes.count(e.iCode()) != 0) << s << ": code " << e.iCode();
    EXPECT_FALSE(bMust) << s << ": code " << e.iCode();
  }
  EXPECT_TRUE(Read(*b.p) == b.d) << s;
  EXPECT_TRUE(test::sBytesOf(lu) == sFactor) << s;
}

TEST_F(RandomMixedSolves, ResidualsWithinTheBoundOfTheLessPreciseType) {
  RunRounds(test::nCasesOf(20000, 2000), [&] { Round(); });
}

}  // namespace
}  // namespace velmora
