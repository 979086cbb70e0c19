// Element, row and column access of vectors and of the three matrix shapes, against a model of
// each shape's storage: writes through every operation, then every read and the raw storage.
#include <gtest/gtest.h>
#include <gmp.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/container_layout.h"
#include "containers/fp_checks.h"
#include "numbers/afreal_exact.h"
#include "numbers/anumber.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/numbers/mixed/float_rounding_oracle.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::ContainerTest;
using test::iCodeOf;
using test::sIsotopOf;
using test::sPoolState;
using Z = std::complex<float>;

// A call, the code it throws (0: none) and the location text (null: not compared).
struct SCallRow {
  const char* zCase;
  std::function<void()> call;
  int iCode;
  const char* zText;
};

// Single-precision values only: the element kernels of the other pairs come later.
Z zAt(const void* in_pv, ulong in_unType, uint64 in_unPos) {
  const float* p = static_cast<const float*>(in_pv);
  return in_unType == kElementCompl4 ? Z(p[2 * in_unPos], p[2 * in_unPos + 1]) : Z(p[in_unPos], 0);
}
Z zOf(ANumber& in_r) {
  if (std::strcmp(in_r.zClassName(), "CFReal4") == 0) return {static_cast<CFReal4&>(in_r).fValue, 0};
  EXPECT_STREQ(in_r.zClassName(), "CFComplex4");
  auto& c = static_cast<CFComplex4&>(in_r);
  return {c.fRe, c.fIm};
}
std::vector<Z> zsOf(AUVector& in_rV) {
  std::vector<Z> v;
  const ulong unType = in_rV.roAtom(1, 0).unElementType();
  for (ulong k = 0; k < in_rV.unGetDim(); ++k) v.push_back(zAt(in_rV.pvElements(), unType, k));
  return v;
}
std::vector<float> afSourceOf(const std::vector<Z>& in_v, ulong in_unType) {
  std::vector<float> af;
  for (const Z& z : in_v) {
    af.push_back(z.real());
    if (in_unType == kElementCompl4) af.push_back(z.imag());
  }
  return af;
}

// The storage of a matrix of r rows and c columns as the operations must leave it: column-major,
// or (Hermitian) the packed upper triangle with the conjugate mirror below it.
struct SModel {
  bool bHerm;
  ulong r, c;
  std::vector<Z> stored;
  uint64 unPos(ulong i, ulong j) const {
    return bHerm ? uint64{j} * (j - 1) / 2 + i - 1 : uint64{j - 1} * r + i - 1;
  }
  Z Get(ulong i, ulong j) const {
    if (!bHerm || i <= j) return stored[unPos(i, j)];
    return std::conj(stored[unPos(j, i)]);
  }
  // Checked: a position outside the model is a fault of the test, and it must stop there rather
  // than write past the model's storage.
  void Set(ulong i, ulong j, Z x) {
    if (!bHerm || i <= j) stored.at(unPos(i, j)) = x;
    else stored.at(unPos(j, i)) = std::conj(x);
  }
  // What a row or column read gives, and what a row or column write stores: as elements except
  // on a Hermitian diagonal, which rows keep and columns conjugate.
  Z RowAt(ulong i, ulong k) const { return bHerm && i == k ? stored[unPos(i, i)] : Get(i, k); }
  Z ColAt(ulong k, ulong j) const { return bHerm && k == j ? std::conj(stored[unPos(j, j)]) : Get(k, j); }
  void SetRowAt(ulong i, ulong k, Z x) { bHerm && i == k ? void(stored[unPos(i, i)] = x) : Set(i, k, x); }
  void SetColAt(ulong k, ulong j, Z x) {
    bHerm && k == j ? void(stored[unPos(j, j)] = std::conj(x)) : Set(k, j, x);
  }
};

void ExpectMatches(AUMatrix& io_rM, const SModel& in_model, ulong in_unType, const char* in_zStep) {
  SCOPED_TRACE(in_zStep);
  for (uint64 p = 0; p < in_model.stored.size(); ++p)
    EXPECT_EQ(zAt(io_rM.pvElements(), in_unType, p), in_model.stored[p]) << "stored " << p;
  for (ulong i = 1; i <= in_model.r; ++i) {
    const std::vector<Z> row = zsOf(io_rM.roGetRow(i));
    ASSERT_EQ(row.size(), in_model.c);
    for (ulong j = 1; j <= in_model.c; ++j) {
      ANumber& x = io_rM.roGetElement(i, j);
      EXPECT_EQ(std::string(x.zClassName()), in_unType == kElementCompl4 ? "CFComplex4" : "CFReal4");
      EXPECT_EQ(zOf(x), in_model.Get(i, j)) << i << "," << j;
      EXPECT_EQ(row[j - 1], in_model.RowAt(i, j)) << "row " << i << "," << j;
    }
  }
  for (ulong j = 1; j <= in_model.c; ++j) {
    const std::vector<Z> col = zsOf(io_rM.roGetColumn(j));
    ASSERT_EQ(col.size(), in_model.r);
    for (ulong i = 1; i <= in_model.r; ++i)
      EXPECT_EQ(col[i - 1], in_model.ColAt(i, j)) << "column " << i << "," << j;
  }
}

// Every shape and single-precision element type: elements, rows and columns written, then every
// read checked against the model. Complex values reach complex matrices through vectors (complex
// numbers as operands come with their element views); the Hermitian diagonal keeps a non-zero
// imaginary part where rows write it.
TEST_F(ContainerTest, MatrixAccessAgainstTheStorageModel) {
  struct Shape {
    const char* zName;
    ulong r, c;
    bool bHerm;
  };
  const Shape shapes[] = {{"rect 2x3", 2, 3, false}, {"rect 4x2", 4, 2, false},
                          {"general 3", 3, 3, false}, {"hermitian 3", 3, 3, true},
                          {"hermitian 1", 1, 1, true}};
  for (const ulong unType : {kElementReal4, kElementCompl4}) {
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(s.zName) + (unType == kElementCompl4 ? " complex" : " real"));
      CIsotopCopy type = sIsotopOf(unType);
      AUMatrix& m = s.bHerm ? static_cast<AUMatrix&>(AUMatrixSqHerm::roMake(*type, s.r, nullptr, 0, true, *ref))
                            : AUMatrix::roMake(*type, s.r, s.c, nullptr, *ref);
      SModel model{s.bHerm, s.r, s.c, std::vector<Z>(m.unGetCount())};
      const bool bComplex = unType == kElementCompl4;
      // Every element through SetElement with a real number, Hermitian (i, j) below the diagonal
      // written last so that it decides its mirror.
      for (ulong j = 1; j <= s.c; ++j)
        for (ulong i = 1; i <= s.r; ++i) {
          CFReal4 x(float(10 * i + j));
          m.SetElement(i, j, x);
          model.Set(i, j, Z(x.fValue, 0));
        }
      ExpectMatches(m, model, unType, "elements");
      // The last row and the first column from vectors; then row 1 and the last column.
      const auto vector = [&](ulong n, float base) {
        std::vector<Z> v;
        for (ulong k = 0; k < n; ++k) v.push_back(Z(base + float(k), bComplex ? 0.5f + float(k) : 0.0f));
        return v;
      };
      const auto SetRow = [&](ulong i, float base) {
        const std::vector<Z> v = vector(s.c, base);
        m.SetRow(i, AUVector::roMake(*type, s.c, afSourceOf(v, unType).data(), *ref));
        for (ulong k = 1; k <= s.c; ++k) model.SetRowAt(i, k, v[k - 1]);
      };
      const auto SetColumn = [&](ulong j, float base) {
        const std::vector<Z> v = vector(s.r, base);
        m.SetColumn(j, AUVector::roMake(*type, s.r, afSourceOf(v, unType).data(), *ref));
        for (ulong k = 1; k <= s.r; ++k) model.SetColAt(k, j, v[k - 1]);
      };
      SetRow(s.r, 100);
      ExpectMatches(m, model, unType, "last row");
      SetColumn(1, 200);
      ExpectMatches(m, model, unType, "first column");
      SetRow(1, 300);
      ExpectMatches(m, model, unType, "first row");
      SetColumn(s.c, 400);
      ExpectMatches(m, model, unType, "last column");
    }
  }
}

// The Hermitian mirror and diagonal, spelled out on a complex matrix of order 3.
TEST_F(ContainerTest, HermitianMirrorAndDiagonal) {
  CIsotopCopy type = sIsotopOf(kElementCompl4);
  auto& h = AUMatrixSqHerm::roMake(*type, 3, nullptr, 0, true, *ref);
  const float af[6] = {1, 2, 3, 4, 5, 6};  // (1+2i, 3+4i, 5+6i)
  h.SetRow(3, AUVector::roMake(*type, 3, af, *ref));
  const float* p = static_cast<const float*>(h.pvElements());
  // (1, 3) and (2, 3) hold the conjugates; the diagonal (3, 3) keeps 5 + 6i.
  EXPECT_EQ(Z(p[6], p[7]), Z(1, -2));
  EXPECT_EQ(Z(p[8], p[9]), Z(3, -4));
  EXPECT_EQ(Z(p[10], p[11]), Z(5, 6));
  EXPECT_EQ(zOf(h.roGetElement(3, 1)), Z(1, 2));
  EXPECT_EQ(zOf(h.roGetElement(1, 3)), Z(1, -2));
  EXPECT_EQ(zOf(h.roGetElement(3, 3)), Z(5, 6));
  EXPECT_EQ(zsOf(h.roGetRow(3)), (std::vector<Z>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(zsOf(h.roGetColumn(3)), (std::vector<Z>{{1, -2}, {3, -4}, {5, -6}}));
  // A column write conjugates onto the diagonal.
  h.SetColumn(3, AUVector::roMake(*type, 3, af, *ref));
  EXPECT_EQ(Z(p[10], p[11]), Z(5, -6));
  // Real: both sides read the same value.
  CIsotopCopy real = sIsotopOf(kElementReal4);
  auto& r = AUMatrixSqHerm::roMake(*real, 3, nullptr, 0, true, *ref);
  CFReal4 x(7.0f);
  r.SetElement(3, 1, x);
  EXPECT_EQ(zOf(r.roGetElement(1, 3)), Z(7, 0));
  EXPECT_EQ(zOf(r.roGetElement(3, 1)), Z(7, 0));
  // A complex number below the diagonal is stored conjugated at its mirror; into a real
  // container it is refused before anything is written.
  CFComplex4 c(1.0f, 2.0f);
  h.SetElement(3, 1, c);
  EXPECT_EQ(Z(p[6], p[7]), Z(1, -2));
  EXPECT_EQ(zOf(h.roGetElement(3, 1)), Z(1, 2));
  EXPECT_EQ(iCodeOf([&] { r.SetElement(3, 1, c); }), 301);
  EXPECT_EQ(zOf(r.roGetElement(1, 3)), Z(7, 0));
  auto& v = AUVector::roMake(*real, 2, nullptr, *ref);
  EXPECT_EQ(iCodeOf([&] { v.SetElement(1, c); }), 301);
  EXPECT_EQ(static_cast<const float*>(v.pvElements())[0], 0.0f);
}

// Bad indices (106) come before bad lengths (501); each has the operation's text, allocates
// nothing and changes nothing. A complex vector into a real matrix is refused (301) unwritten.
TEST_F(ContainerTest, AccessRefusals) {
  CIsotopCopy type = sIsotopOf(kElementReal4);
  CIsotopCopy compl4 = sIsotopOf(kElementCompl4);
  auto& v = AUVector::roMake(*type, 2, nullptr, *ref);
  auto& empty = AUVector::roMake(*type, 0, nullptr, *ref);
  auto& r = AUMatrixRect::roMake(*type, 2, 3, nullptr, *ref);
  auto& g = AUMatrixSqGen::roMake(*type, 2, nullptr, *ref);
  auto& h = AUMatrixSqHerm::roMake(*type, 2, nullptr, 0, true, *ref);
  auto& v3 = AUVector::roMake(*type, 3, nullptr, *ref);
  const float afC[4] = {1, 1, 2, 2};
  auto& c2 = AUVector::roMake(*compl4, 2, afC, *ref);
  const float afC3[6] = {1, 1, 2, 2, 3, 3};
  auto& c3 = AUVector::roMake(*compl4, 3, afC3, *ref);
  CFReal4 x(1.0f);
  const SCallRow rows[] = {
      {"v(0)", [&] { v.roGetElement(0); }, 106, "AUVector::roGetElement"},
      {"v(3)", [&] { v.roGetElement(3); }, 106, "AUVector::roGetElement"},
      {"empty(1)", [&] { empty.roGetElement(1); }, 106, "AUVector::roGetElement"},
      {"v(3) := x", [&] { v.SetElement(3, x); }, 106, "AUVector::SetElement"},
      {"v(0xFFFFFFFF) := x", [&] { v.SetElement(0xFFFFFFFFu, x); }, 106, "AUVector::SetElement"},
      {"R(3, 1)", [&] { r.roGetElement(3, 1); }, 106, "AUMatrixRect::roGetElement"},
      {"R(1, 4)", [&] { r.roGetElement(1, 4); }, 106, "AUMatrixRect::roGetElement"},
      {"R row 3", [&] { r.roGetRow(3); }, 106, "AUMatrixRect::roGetRow"},
      {"R column 0", [&] { r.roGetColumn(0); }, 106, "AUMatrixRect::roGetElement"},
      {"G column 3", [&] { g.roGetColumn(3); }, 106, "AUMatrixSqGen::roGetElement"},
      {"H column 3", [&] { h.roGetColumn(3); }, 106, "AUMatrixSqHerm::roGetElement"},
      {"H row 0", [&] { h.roGetRow(0); }, 106, "AUMatrixSqHerm::roGetRow"},
      {"G(0, 1) := x", [&] { g.SetElement(0, 1, x); }, 106, "AUMatrixSqGen::SetElement"},
      {"H(2, 3) := x", [&] { h.SetElement(2, 3, x); }, 106, "AUMatrixSqHerm::SetElement"},
      {"R row 3 := v3 (index first)", [&] { r.SetRow(3, v); }, 106, "AUMatrixRect::SetRow"},
      {"R row 1 := v", [&] { r.SetRow(1, v); }, 501, "AUMatrixRect::SetRow"},
      {"R column 1 := v3", [&] { r.SetColumn(1, v3); }, 501, "AUMatrixRect::SetColumn"},
      {"G row 1 := v3", [&] { g.SetRow(1, v3); }, 501, "AUMatrixSqGen::SetRow"},
      {"H row 1 := v3", [&] { h.SetRow(1, v3); }, 501, "AUMatrixSqHerm::SetRow"},
      {"H column 3 := v", [&] { h.SetColumn(3, v); }, 106, "AUMatrixSqHerm::SetColumn"},
      {"H column 2 := v3", [&] { h.SetColumn(2, v3); }, 501, "AUMatrixSqHerm::SetColumn"},
      {"R row 1 := complex", [&] { r.SetRow(1, c3); }, 301, nullptr},
      {"H row 2 := complex", [&] { h.SetRow(2, c2); }, 301, nullptr},
  };
  const float afBefore[6] = {1, 2, 3, 4, 5, 6};
  for (auto* pM : std::initializer_list<AUMatrix*>{&r, &g, &h}) pM->roSetMatrix(afBefore, true);
  v.roSetVector(afBefore);
  for (const SCallRow& row : rows) {
    RewindMessageStream();
    const test::SPoolState before = sPoolState();
    EXPECT_EQ(iCodeOf(row.call), row.iCode) << row.zCase;
    if (row.zText != nullptr) {
      EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
    }
    EXPECT_EQ(sPoolState(), before) << row.zCase;
    EXPECT_EQ(std::memcmp(r.pvElements(), afBefore, 6 * sizeof(float)), 0) << row.zCase;
    EXPECT_EQ(std::memcmp(g.pvElements(), afBefore, 4 * sizeof(float)), 0) << row.zCase;
    EXPECT_EQ(std::memcmp(h.pvElements(), afBefore, 3 * sizeof(float)), 0) << row.zCase;
    EXPECT_EQ(std::memcmp(v.pvElements(), afBefore, 2 * sizeof(float)), 0) << row.zCase;
  }
}

std::string sBitsOf(float in_f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &in_f, 4);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", u);
  return buf;
}

// Conversions on the way in: a range error zeroes the element and throws with the operation's
// text; an exact number rounds as the fraction oracle says and leaves no block behind.
TEST_F(ContainerTest, ElementWritesConvertAndCheckTheStatus) {
  CIsotopCopy type = sIsotopOf(kElementReal4);
  auto& v = AUVector::roMake(*type, 3, nullptr, *ref);
  auto& r = AUMatrixRect::roMake(*type, 1, 2, nullptr, *ref);
  ANumber& rBig = ANumber::roMake("100000000000000000000000000000000000000000000000000", *ref);
  ANumber& rThird = ANumber::roMake("1/3", *ref);
  ANumber& rMinusThird = ANumber::roMake("-1/3", *ref);
  CFReal8 huge(1e300), tiny(1e-40), half(0.5);
  const SCallRow rows[] = {
      {"v(2) := 1e300", [&] { v.SetElement(2, huge); }, 202, "AUVector::SetElement"},
      {"v(2) := 1e-40", [&] { v.SetElement(2, tiny); }, 201, "AUVector::SetElement"},
      {"v(2) := 10^50", [&] { v.SetElement(2, static_cast<AFRealExact&>(rBig)); }, 202, "AUVector::SetElement"},
      {"R(1, 2) := 1e300", [&] { r.SetElement(1, 2, huge); }, 202, "AUMatrixRect::SetElement"},
      {"R(1, 2) := 10^50", [&] { r.SetElement(1, 2, static_cast<AFRealExact&>(rBig)); }, 202, "AUMatrixRect::SetElement"},
      {"v(2) := integer as a float", [&] { v.SetElement(2, rBig); }, 102, "AUVector::SetElement"},
  };
  for (const bool bEvery : {false, true}) {
    // The vector and the column-major shapes have no per-operation check: same texts with it.
    bCheckEveryOperation = bEvery;
    for (const SCallRow& row : rows) {
      v.SetElement(2, half);
      r.SetElement(1, 2, half);
      RewindMessageStream();
      const test::SPoolState before = sPoolState();
      EXPECT_EQ(iCodeOf(row.call), row.iCode) << row.zCase;
      EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
      EXPECT_EQ(sPoolState(), before) << row.zCase;
      const float fWant = row.iCode == 102 ? 0.5f : 0.0f;
      EXPECT_EQ(static_cast<float*>(row.zCase[0] == 'v' ? v.pvElements() : r.pvElements())[1], fWant)
          << row.zCase;
    }
  }
  bCheckEveryOperation = false;
  // 1/3 and -1/3 round as the fraction oracle (GMP, checked against MPFR there); the
  // temporaries are gone.
  for (ANumber* pX : {&rThird, &rMinusThird}) {
    const test::SPoolState before = sPoolState();
    v.SetElement(3, static_cast<AFRealExact&>(*pX));
    EXPECT_EQ(sPoolState(), before);
    mpq_t q;
    mpq_init(q);
    mpq_set_si(q, pX == &rThird ? 1 : -1, 3);
    test::lRoundToBits(q, 31);  // the fraction's working bits for single
    EXPECT_EQ(sBitsOf(static_cast<float*>(v.pvElements())[2]), test::sNarrow(q, true));
    mpq_clear(q);
  }
  // A float into a double vector and a double into a multi-precision one are exact.
  CIsotopCopy real8 = sIsotopOf(kElementReal8);
  auto& d = AUVector::roMake(*real8, 1, nullptr, *ref);
  CFReal4 f(0.5f);
  d.SetElement(1, f);
  EXPECT_EQ(static_cast<double*>(d.pvElements())[0], 0.5);
  // A real number into a complex element sets the imaginary part to zero.
  CIsotopCopy compl4 = sIsotopOf(kElementCompl4);
  const float afC[2] = {3, 4};
  auto& c = AUVector::roMake(*compl4, 1, afC, *ref);
  c.SetElement(1, f);
  EXPECT_EQ(zAt(c.pvElements(), kElementCompl4, 0), Z(0.5f, 0));
}

// A multi-precision element read back: a CFRealX with the vector's layout and the element's words.
TEST_F(ContainerTest, MultiPrecisionElementRead) {
  CIsotopCopy type = sIsotopOf(kElementRealX, 2, 3);
  auto& v = AUVector::roMake(*type, 2, nullptr, *ref);
  CFReal8 third(1.0 / 3.0);
  v.SetElement(2, third);
  ANumber& x = v.roGetElement(2);
  ASSERT_STREQ(x.zClassName(), "CFRealX");
  auto& rx = static_cast<CFRealX&>(x);
  EXPECT_EQ(rx.oHead.unExponentWords, 2u);
  EXPECT_EQ(rx.oHead.unMantissaWords, 3u);
  EXPECT_EQ(std::memcmp(rx.puWords(), static_cast<const ulong*>(v.pvElements()) + 5, 5 * 4), 0);
  EXPECT_FALSE(rx.bIsZero());
}

// Element reads and writes of the column-major shapes need only the single-element conversions,
// which every pair of element types has: each type's number class, and the value back exactly.
TEST_F(ContainerTest, ColumnMajorElementsOfEveryType) {
  struct Type {
    ulong unCode;
    const char* zNumber;
  };
  const Type types[] = {{kElementReal4, "CFReal4"},   {kElementReal8, "CFReal8"},
                        {kElementRealX, "CFRealX"},   {kElementCompl4, "CFComplex4"},
                        {kElementCompl8, "CFComplex8"}, {kElementComplX, "CFComplexX"}};
  CIsotopCopy real8 = sIsotopOf(kElementReal8);
  auto& d = AUVector::roMake(*real8, 1, nullptr, *ref);
  CFReal8 x(-0.75);
  for (const Type& t : types) {
    CIsotopCopy type = sIsotopOf(t.unCode, 2, 3);
    for (AUMatrix* pM : {&AUMatrix::roMake(*type, 2, 3, nullptr, *ref),
                         &AUMatrix::roMake(*type, 3, 3, nullptr, *ref)}) {
      SCOPED_TRACE(pM->zClassName());
      pM->SetElement(2, 3, x);
      ANumber& rGot = pM->roGetElement(2, 3);
      EXPECT_STREQ(rGot.zClassName(), t.zNumber);
      if (!bIsComplexElement(t.unCode)) {
        d.SetElement(1, rGot);  // exact: -0.75 fits every type
        EXPECT_EQ(static_cast<double*>(d.pvElements())[0], -0.75);
      }
      EXPECT_TRUE(pM->roGetElement(1, 3).bIsZero());
    }
  }
}

// Matrices with no rows or no columns: their rows or columns are empty runs, read and written
// without touching storage, while the other index still has nothing to address.
TEST_F(ContainerTest, EmptyRowsAndColumns) {
  CIsotopCopy type = sIsotopOf(kElementCompl4);
  auto& none = AUVector::roMake(*type, 0, nullptr, *ref);
  auto& flat = AUMatrix::roMake(*type, 0, 3, nullptr, *ref);
  auto& thin = AUMatrix::roMake(*type, 3, 0, nullptr, *ref);
  EXPECT_EQ(flat.roGetColumn(3).unGetDim(), 0u);
  EXPECT_EQ(thin.roGetRow(1).unGetDim(), 0u);
  flat.SetColumn(2, none);
  thin.SetRow(3, none);
  EXPECT_EQ(iCodeOf([&] { flat.roGetRow(1); }), 106);
  EXPECT_EQ(iCodeOf([&] { thin.roGetElement(1, 1); }), 106);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

// A Hermitian row is written in two runs over the packed triangle, each flushed on its own: a
// denormal source element (put into the vector behind the factory's test; a copy raises no flag)
// arrives as +0 in the strided second run, and nothing outside the two runs changes.
TEST_F(ContainerTest, HermitianRunsFlushTheirDenormals) {
  CIsotopCopy type = sIsotopOf(kElementReal4);
  const float afOld[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  auto& h = AUMatrixSqHerm::roMake(*type, 4, afOld, 0, true, *ref);
  const float afRow[4] = {1, 2, 3, 4};
  auto& v = AUVector::roMake(*type, 4, afRow, *ref);
  static_cast<float*>(v.pvElements())[3] = -1e-40f;
  h.SetRow(2, v);
  // Packed (1,1) (1,2) (2,2) (1,3) (2,3) (3,3) (1,4) (2,4) (3,4) (4,4).
  const float* p = static_cast<const float*>(h.pvElements());
  EXPECT_EQ(std::vector<float>(p, p + 10), (std::vector<float>{9, 1, 2, 9, 3, 9, 9, 0, 9, 9}));
  EXPECT_FALSE(std::signbit(p[7]));
  h.SetColumn(3, v);
  EXPECT_EQ(std::vector<float>(p, p + 10), (std::vector<float>{9, 1, 2, 1, 2, 3, 9, 0, 0, 9}));
  EXPECT_FALSE(std::signbit(p[8]));
}

// A second run that fails on its status read is zeroed and throws; the first run, written and
// checked before it, keeps its new values. A {2, 1} vector whose last element lies beyond the
// {1, 1} exponent range overflows in row 2's second run (the diagonal on).
TEST_F(ContainerTest, HermitianRowKeepsItsFirstRunWhenTheSecondOverflows) {
  CIsotopCopy narrow = sIsotopOf(kElementRealX, 1, 1);
  auto& h = AUMatrixSqHerm::roMake(*narrow, 3, nullptr, 0, true, *ref);
  // Multi-precision numbers: the Hermitian setter runs a group between the number and the matrix.
  CFRealX& nine = CFRealX::roMake(UQuarkHead(1, 1), 9.0, *ref);
  CFRealX& five = CFRealX::roMake(UQuarkHead(2, 1), 5.0, *ref);
  CFRealX& six = CFRealX::roMake(UQuarkHead(2, 1), 6.0, *ref);
  CFRealX& seven = CFRealX::roMake(UQuarkHead(2, 1), 7.0, *ref);
  for (ulong j = 1; j <= 3; ++j)
    for (ulong i = 1; i <= j; ++i) h.SetElement(i, j, nine);
  CIsotopCopy wide = sIsotopOf(kElementRealX, 2, 1);
  auto& v = AUVector::roMake(*wide, 3, nullptr, *ref);
  v.SetElement(1, five);
  v.SetElement(2, six);
  v.SetElement(3, seven);
  static_cast<ulong*>(v.pvElements())[2 * 3 + 1] += 0x100;  // exponent + 2^40
  RewindMessageStream();
  EXPECT_EQ(iCodeOf([&] { h.SetRow(2, v); }), 202);
  EXPECT_STREQ(zMessageText(), "AUMatrixSqHerm::SetRow");
  const auto value = [&](ulong i, ulong j) {
    return static_cast<CFRealX&>(h.roGetElement(i, j)).sView().dGetDouble();
  };
  EXPECT_EQ(value(1, 2), 5.0);  // the first run, (2, 1) stored at its mirror
  EXPECT_EQ(value(2, 2), 0.0);  // the second run, zeroed
  EXPECT_EQ(value(2, 3), 0.0);
  for (const auto& [i, j] : {std::pair<ulong, ulong>{1, 1}, {1, 3}, {3, 3}}) EXPECT_EQ(value(i, j), 9.0);
}

}  // namespace
}  // namespace velmora
