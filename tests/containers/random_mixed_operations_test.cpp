// Random sums, differences, products, dot products and scalings between vectors, matrices and
// numbers whose element types differ: single, double and multi-precision, real and complex,
// exact numbers too, in any pairing. The elements are small multiples of 1/4, so that every
// result is exact in every type and a plain complex<double> loop gives it exactly: a result that
// differs in any element shows a wrong element, mirror, conjugation or conversion on the way.
// Operations on operands that fit each other must succeed (an update only where its target's
// kind and type can hold the result); the others may only fail with a library code, and no
// operation changes its operands.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "numbers/afreal_exact.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "tests/case_counts.h"
#include "tests/containers/container_fixture.h"
#include "tests/containers/random_operands.h"

namespace velmora {
namespace {

using test::Adjoint;
using test::Product;
using test::Read;
using test::SDense;
using test::SOperand;
using test::sText;
using test::Transposed;
using test::Z;

SDense Combined(const SDense& a, const SDense& b, int in_iSign) {
  SDense s = a;
  for (std::size_t k = 0; k < s.v.size(); ++k) s.v[k] += double(in_iSign) * b.v[k];
  return s;
}

class RandomMixedOperations : public test::ContainerTest {
 protected:
  test::CDraws iDraw{4242};

  double dQuarter() { return iDraw(-12, 12) / 4.0; }

  // A new operand of a random element type, its elements drawn from small multiples of 1/4.
  SOperand Make(int in_iKind, ulong in_r, ulong in_c) {
    const auto& type = test::kRandomTypes[iDraw(0, std::size(test::kRandomTypes) - 1)];
    return test::oMakeOperand(type, in_iKind, in_r, in_c, *ref, [&](ulong, ulong, bool in_bReal) {
      return Z(dQuarter(), in_bReal ? 0.0 : dQuarter());
    });
  }

  // A number of any class whose value and reciprocal are exact in every type: an integer or a
  // fraction, or a float of a random type, real or complex.
  ANumber& rScalar(Z& out_z) {
    static const Z values[] = {{2, 0}, {-0.5, 0}, {0.25, 0}, {-4, 0}, {1, 1}, {-1, 1}, {0, 2}};
    out_z = values[iDraw(0, std::size(values) - 1)];
    const auto Exact = [&](double in_d) -> AFReal& {
      const bool bWhole = in_d == std::floor(in_d);
      const double dMagnitude = std::fabs(bWhole ? in_d : 1 / in_d);
      return static_cast<AFReal&>(AFRealExact::roMake(bWhole ? ulong(dMagnitude) : 1u,
                                                      bWhole ? 1u : ulong(dMagnitude),
                                                      in_d >= 0, *ref));
    };
    if (out_z.imag() == 0 && iDraw(0, 2) == 0) return Exact(out_z.real());
    const auto& type = test::kRandomTypes[iDraw(0, std::size(test::kRandomTypes) - 1)];
    if (out_z.imag() != 0 && !type.bComplex()) out_z = {out_z.imag(), 0};
    CIsotopCopy isotop = test::sIsotopOf(type.unCode, type.unE, type.unM);
    ANumber& x = *ANumber::roMakeZero(*isotop, *ref);
    if (x.bIsReal()) {
      static_cast<AFRealFloat&>(x).roAssign(Exact(out_z.real()));
    } else {
      static_cast<AFComplexFloat&>(x).roAssignToRe(Exact(out_z.real()));
      static_cast<AFComplexFloat&>(x).roAssignToIm(Exact(out_z.imag()));
    }
    return x;
  }

  // Runs an operation whose exact result is in_want (nothing: any result is right); in_bMust:
  // it may not fail.
  void Expect(const std::string& in_sWhat, const std::function<AObject&()>& in_op,
              const SDense* in_pWant, bool in_bMust) {
    uiClearFpStatus();
    try {
      AObject& r = in_op();
      if (in_pWant != nullptr) {
        const SDense got = Read(r);
        EXPECT_TRUE(got == *in_pWant)
            << in_sWhat << "\n got  " << sText(got) << "\n want " << sText(*in_pWant);
      }
    } catch (const zb::AException& e) {
      static const std::set<int> codes = {1, 2, 102, 106, 201, 202, 203, 301, 501};
      EXPECT_TRUE(codes.count(e.iCode()) != 0) << in_sWhat << ": code " << e.iCode();
      EXPECT_FALSE(in_bMust) << in_sWhat << ": code " << e.iCode();
    }
  }

  void Round();
};

std::string sDescribe(const SOperand& in_o) {
  static const char* const kinds[] = {"vector", "rect", "general", "hermitian"};
  return std::string(kinds[in_o.iKind]) + (in_o.bComplex ? " complex " : " real ") +
         in_o.p->zClassName() + " " + sText(in_o.d);
}

void RandomMixedOperations::Round() {
  // Shapes that often fit: dimensions from 1 to 3, a rectangular one never square.
  const auto Shape = [&](int in_iKind, ulong& r, ulong& c) {
    r = ulong(iDraw(1, 3));
    c = in_iKind == 0 ? 1 : in_iKind == 1 ? (r % 3) + 1 : r;
  };
  const int iKindA = iDraw(0, 3), iKindB = iDraw(0, 3);
  ulong ra, ca, rb, cb;
  Shape(iKindA, ra, ca);
  Shape(iKindB, rb, cb);
  SOperand a = Make(iKindA, ra, ca);
  SOperand b = Make(iKindB, rb, cb);
  // Often a second matrix made to follow the first: as many rows as it has columns.
  if (iKindB != 0 && iDraw(0, 1) == 0) {
    rb = ca;
    cb = iKindB == 1 ? (ca % 3) + 1 : ca;
    b = Make(iKindB, rb, cb);
  }
  const std::string s = sDescribe(a) + " with " + sDescribe(b);
  const bool bVa = iKindA == 0, bVb = iKindB == 0;
  const bool bSameShape = a.d.r == b.d.r && a.d.c == b.d.c && bVa == bVb;

  // Sums and differences of one shape, new and in place.
  if (!bVa && !bVb && bSameShape) {
    const SDense sum = Combined(a.d, b.d, 1), diff = Combined(a.d, b.d, -1);
    auto& A = static_cast<AUMatrix&>(*a.p);
    auto& B = static_cast<AUMatrix&>(*b.p);
    Expect("A + B of " + s, [&]() -> AObject& { return A + B; }, &sum, true);
    Expect("A - B of " + s, [&]() -> AObject& { return A - B; }, &diff, true);
    Expect("A += B of " + s, [&]() -> AObject& { return A.roClone() += B; }, &sum,
           !(b.bComplex && !a.bComplex) && !(iKindA == 3 && iKindB != 3));
    Expect("A -= B of " + s, [&]() -> AObject& { return A.roClone() -= B; }, &diff,
           !(b.bComplex && !a.bComplex) && !(iKindA == 3 && iKindB != 3));
  }
  if (bVa && bVb && bSameShape) {
    const SDense sum = Combined(a.d, b.d, 1), diff = Combined(a.d, b.d, -1);
    auto& A = static_cast<AUVector&>(*a.p);
    auto& B = static_cast<AUVector&>(*b.p);
    const SDense dot = Product(Transposed(a.d), b.d), conjDot = Product(Adjoint(a.d), b.d);
    Expect("a + b of " + s, [&]() -> AObject& { return A + B; }, &sum, true);
    Expect("a - b of " + s, [&]() -> AObject& { return A - B; }, &diff, true);
    Expect("a += b of " + s, [&]() -> AObject& { return A.roClone() += B; }, &sum,
           !(b.bComplex && !a.bComplex));
    Expect("a · b of " + s, [&]() -> AObject& { return A * B; }, &dot, true);
    Expect("a^H · b of " + s, [&]() -> AObject& { return A.roMultDot(B); }, &conjDot, true);
  }
  // Products: A · B with B a matrix or a vector, x · B with x a vector as a row.
  if (!bVa && a.d.c == b.d.r) {
    const SDense want = Product(a.d, b.d);
    auto& A = static_cast<AUMatrix&>(*a.p);
    if (bVb) {
      auto& B = static_cast<AUVector&>(*b.p);
      Expect("A · x of " + s, [&]() -> AObject& { return A * B; }, &want, true);
      // x &= A: x := A · x, when A is square.
      if (a.d.r == a.d.c)
        Expect("x &= A of " + s, [&]() -> AObject& { return B.roClone() &= A; }, &want,
               !(a.bComplex && !b.bComplex));
    } else {
      auto& B = static_cast<AUMatrix&>(*b.p);
      Expect("A · B of " + s, [&]() -> AObject& { return A * B; }, &want, true);
      if (a.d.r == b.d.r) {
        const SDense conjWant = Product(Adjoint(a.d), b.d);
        Expect("A^H · B of " + s, [&]() -> AObject& { return A.roMultDot(B); }, &conjWant, true);
      }
      // B &= A: B := A · B, when A is square; A *= B: A := A · B, when B is square.
      if (a.d.r == a.d.c)
        Expect("B &= A of " + s, [&]() -> AObject& { return B.roClone() &= A; }, &want,
               !(a.bComplex && !b.bComplex) && iKindB != 3);
      if (b.d.r == b.d.c)
        Expect("A *= B of " + s, [&]() -> AObject& { return A.roClone() *= B; }, &want,
               !(b.bComplex && !a.bComplex) && iKindA != 3);
    }
  }
  if (bVa && !bVb && a.d.r == b.d.r) {
    const SDense want = Transposed(Product(Transposed(a.d), b.d));
    auto& A = static_cast<AUVector&>(*a.p);
    auto& B = static_cast<AUMatrix&>(*b.p);
    Expect("x · B of " + s, [&]() -> AObject& { return A * B; }, &want, true);
    if (b.d.r == b.d.c)
      Expect("x *= B of " + s, [&]() -> AObject& { return A.roClone() *= B; }, &want,
             !(b.bComplex && !a.bComplex));
  }
  // Scaling by a number, new and in place; division is multiplication by the reciprocal.
  {
    Z zx;
    ANumber& x = rScalar(zx);
    SDense scaled = a.d, divided = a.d;
    for (Z& e : scaled.v) e *= zx;
    for (Z& e : divided.v) e /= zx;
    const std::string sx = s + " by " + x.zClassName() + " " + sText(SDense{1, 1, {zx}});
    // The exact classes and the floats take their own overloads.
    const auto Scale = [&](auto& io_r, bool in_bDivide) -> AObject& {
      if (x.bIsFloat()) return in_bDivide ? io_r / x : io_r * x;
      auto& e = static_cast<AFRealExact&>(x);
      return in_bDivide ? io_r / e : io_r * e;
    };
    const auto Update = [&](auto& io_r, bool in_bDivide) -> AObject& {
      if (x.bIsFloat()) return in_bDivide ? (io_r /= x) : (io_r *= x);
      auto& e = static_cast<AFRealExact&>(x);
      return in_bDivide ? (io_r /= e) : (io_r *= e);
    };
    // A Hermitian matrix takes no complex factor (its class decides, not its value); a real
    // container keeps its type in place.
    const bool bComplexFactor = !x.bIsReal();
    const bool bFits = (!bComplexFactor || a.bComplex) && !(iKindA == 3 && bComplexFactor);
    for (bool bDivide : {false, true}) {
      const SDense* pWant = bDivide ? &divided : &scaled;
      const std::string sOp = std::string(bDivide ? "A / x" : "A * x") + " of " + sx;
      if (bVa) {
        auto& A = static_cast<AUVector&>(*a.p);
        Expect(sOp, [&]() -> AObject& { return Scale(A, bDivide); }, pWant, true);
        Expect("update, " + sOp, [&]() -> AObject& { return Update(A.roClone(), bDivide); },
               pWant, bFits);
      } else {
        auto& A = static_cast<AUMatrix&>(*a.p);
        Expect(sOp, [&]() -> AObject& { return Scale(A, bDivide); }, pWant,
               iKindA != 3 || !bComplexFactor);
        Expect("update, " + sOp, [&]() -> AObject& { return Update(A.roClone(), bDivide); },
               pWant, bFits);
      }
    }
  }
  // Whatever fits or not: a library code at most, and the operands as they were.
  Expect(
      "A · B, any shapes, of " + s,
      [&]() -> AObject& {
        if (bVa && bVb) return static_cast<AUVector&>(*a.p) * static_cast<AUVector&>(*b.p);
        if (bVa) return static_cast<AUVector&>(*a.p) * static_cast<AUMatrix&>(*b.p);
        if (bVb) return static_cast<AUMatrix&>(*a.p) * static_cast<AUVector&>(*b.p);
        return static_cast<AUMatrix&>(*a.p) * static_cast<AUMatrix&>(*b.p);
      },
      nullptr, false);
  EXPECT_TRUE(Read(*a.p) == a.d) << s;
  EXPECT_TRUE(Read(*b.p) == b.d) << s;
}

TEST_F(RandomMixedOperations, ExactResultsForEveryPairOfElementTypes) {
  RunRounds(test::nCasesOf(20000, 2000), [&] { Round(); });
}

}  // namespace
}  // namespace velmora
