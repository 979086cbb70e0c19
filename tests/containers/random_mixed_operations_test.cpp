// Random sums, differences, products and dot products between vectors and matrices of every
// shape whose element types differ: single, double and multi-precision, real and complex, in any
// pairing. The elements are small multiples of 1/4, so that every result is exact in every type
// and a plain complex<double> loop gives it exactly: a result that differs in any element shows a
// wrong element, mirror, conjugation or conversion on the way. Operations on operands that fit
// each other must succeed (an update only where its target's kind and type can hold the result);
// the others may only fail with a library code, and no operation changes its operands.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "numbers/anumber.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/real/afreal_float.h"
#include "numbers/real/cfreal8.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "tests/case_counts.h"
#include "tests/containers/container_fixture.h"

namespace velmora {
namespace {

using Z = std::complex<double>;

// A vector (one column) or a matrix as dense values, row i column j at v[i * c + j].
struct SDense {
  ulong r = 0, c = 0;
  std::vector<Z> v;
  Z& operator()(ulong i, ulong j) { return v[i * c + j]; }
  Z operator()(ulong i, ulong j) const { return v[i * c + j]; }
  bool operator==(const SDense&) const = default;
};

SDense Product(const SDense& a, const SDense& b) {
  EXPECT_EQ(a.c, b.r);
  SDense p{a.r, b.c, std::vector<Z>(a.r * b.c)};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < b.c; ++j)
      for (ulong k = 0; k < a.c; ++k) p(i, j) += a(i, k) * b(k, j);
  return p;
}
SDense Adjoint(const SDense& a) {
  SDense t{a.c, a.r, std::vector<Z>(a.v.size())};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < a.c; ++j) t(j, i) = std::conj(a(i, j));
  return t;
}
SDense Transposed(const SDense& a) {
  SDense t = Adjoint(a);
  for (Z& z : t.v) z = std::conj(z);
  return t;
}
SDense Combined(const SDense& a, const SDense& b, int in_iSign) {
  SDense s = a;
  for (std::size_t k = 0; k < s.v.size(); ++k) s.v[k] += double(in_iSign) * b.v[k];
  return s;
}

std::string sText(const SDense& a) {
  std::ostringstream out;
  out << a.r << "x" << a.c << " {";
  for (const Z& z : a.v) out << " " << z;
  return out.str() + " }";
}

Z zValueOf(ANumber& in_r) {
  double ad[2] = {0, 0};
  if (in_r.bIsReal())
    static_cast<AFRealFloat&>(in_r).GetValue(ad);
  else
    static_cast<AFComplexFloat&>(in_r).GetValue(ad);
  return {ad[0], ad[1]};
}

// An operand: the object and its values. Kinds: 0 vector, 1 rectangular, 2 general, 3 Hermitian.
struct SOperand {
  AObject* p = nullptr;
  int iKind = 0;
  bool bComplex = false;
  SDense d;
};

class RandomMixedOperations : public test::ContainerTest {
 protected:
  std::mt19937 rng{4242};

  int iDraw(int in_iFrom, int in_iTo) {
    return std::uniform_int_distribution<int>(in_iFrom, in_iTo)(rng);
  }
  double dQuarter() { return iDraw(-12, 12) / 4.0; }

  // A new operand of a random element type, of kind in_iKind and the given rows and columns.
  SOperand Make(int in_iKind, ulong in_r, ulong in_c) {
    static const struct {
      ulong unCode, unE, unM;
    } types[] = {{kElementReal4, 1, 1},  {kElementReal8, 1, 1},  {kElementRealX, 1, 2},
                 {kElementRealX, 2, 3},  {kElementCompl4, 1, 1}, {kElementCompl8, 1, 1},
                 {kElementComplX, 1, 2}, {kElementComplX, 1, 3}};
    const auto& type = types[iDraw(0, std::size(types) - 1)];
    CIsotopCopy isotop = test::sIsotopOf(type.unCode, type.unE, type.unM);
    SOperand o;
    o.iKind = in_iKind;
    o.bComplex = type.unCode == kElementCompl4 || type.unCode == kElementCompl8 ||
                 type.unCode == kElementComplX;
    o.d = {in_r, in_c, std::vector<Z>(in_r * in_c)};
    const auto Draw = [&](bool in_bReal) {
      return Z(dQuarter(), o.bComplex && !in_bReal ? dQuarter() : 0.0);
    };
    if (in_iKind == 0) {
      auto& v = AUVector::roMake(*isotop, in_r, nullptr, *ref);
      for (ulong i = 0; i < in_r; ++i) {
        o.d(i, 0) = Draw(false);
        CFComplex8 x(o.d(i, 0).real(), o.d(i, 0).imag());
        if (o.bComplex) {
          v.SetElement(i + 1, x);
        } else {
          CFReal8 xr(o.d(i, 0).real());
          v.SetElement(i + 1, xr);
        }
      }
      o.p = &v;
      return o;
    }
    AUMatrix& m = in_iKind == 3
                      ? static_cast<AUMatrix&>(AUMatrixSqHerm::roMake(*isotop, in_r, nullptr, 0,
                                                                      true, *ref))
                      : AUMatrix::roMake(*isotop, in_r, in_c, nullptr, *ref);
    for (ulong i = 0; i < in_r; ++i)
      for (ulong j = 0; j < in_c; ++j) {
        // A Hermitian matrix: the upper triangle set, the rest its mirror, the diagonal real.
        if (in_iKind == 3 && j < i) {
          o.d(i, j) = std::conj(o.d(j, i));
          continue;
        }
        o.d(i, j) = Draw(in_iKind == 3 && i == j);
        if (o.bComplex) {
          CFComplex8 x(o.d(i, j).real(), o.d(i, j).imag());
          m.SetElement(i + 1, j + 1, x);
        } else {
          CFReal8 x(o.d(i, j).real());
          m.SetElement(i + 1, j + 1, x);
        }
      }
    o.p = &m;
    return o;
  }

  // The values an object holds now.
  static SDense Read(AObject& in_r) {
    if (in_r.bIsNumber()) return {1, 1, {zValueOf(static_cast<ANumber&>(in_r))}};
    if (in_r.bIsVector()) {
      auto& v = static_cast<AUVector&>(in_r);
      SDense d{v.unGetDim(), 1, {}};
      for (ulong i = 1; i <= d.r; ++i) d.v.push_back(zValueOf(v.roGetElement(i)));
      return d;
    }
    auto& m = static_cast<AUMatrix&>(in_r);
    SDense d{m.unGetRows(), m.unGetCols(), {}};
    for (ulong i = 1; i <= d.r; ++i)
      for (ulong j = 1; j <= d.c; ++j) d.v.push_back(zValueOf(m.roGetElement(i, j)));
    return d;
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
         static_cast<const AObject*>(in_o.p)->zClassName() + " " + sText(in_o.d);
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
  const int nRounds = test::nCasesOf(20000, 2000);
  for (int k = 0; k < nRounds && !HasFailure(); ++k) {
    const CPoolMark round(*ref);
    Round();
    ref->ReleaseAll(round);
  }
}

}  // namespace
}  // namespace velmora
