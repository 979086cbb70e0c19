#pragma once
// Vectors and matrices of any element type made from given values, read back as complex<double>
// values, and the plain dense arithmetic that the randomised container tests compare them with.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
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
#include "tests/containers/container_fixture.h"

namespace velmora::test {

using Z = std::complex<double>;

// A vector (one column) or a matrix as dense values, row i column j at v[i * c + j].
struct SDense {
  ulong r = 0, c = 0;
  std::vector<Z> v;
  Z& operator()(ulong i, ulong j) { return v[i * c + j]; }
  Z operator()(ulong i, ulong j) const { return v[i * c + j]; }
  bool operator==(const SDense&) const = default;
};

inline SDense Product(const SDense& a, const SDense& b) {
  EXPECT_EQ(a.c, b.r);
  SDense p{a.r, b.c, std::vector<Z>(a.r * b.c)};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < b.c; ++j)
      for (ulong k = 0; k < a.c; ++k) p(i, j) += a(i, k) * b(k, j);
  return p;
}
inline SDense Adjoint(const SDense& a) {
  SDense t{a.c, a.r, std::vector<Z>(a.v.size())};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < a.c; ++j) t(j, i) = std::conj(a(i, j));
  return t;
}
inline SDense Transposed(const SDense& a) {
  SDense t = Adjoint(a);
  for (Z& z : t.v) z = std::conj(z);
  return t;
}

inline std::string sText(const SDense& a) {
  std::ostringstream out;
  out << a.r << "x" << a.c << " {";
  for (const Z& z : a.v) out << " " << z;
  return out.str() + " }";
}

inline Z zValueOf(ANumber& in_r) {
  double ad[2] = {0, 0};
  if (in_r.bIsReal())
    static_cast<AFRealFloat&>(in_r).GetValue(ad);
  else
    static_cast<AFComplexFloat&>(in_r).GetValue(ad);
  return {ad[0], ad[1]};
}

// The values a number, vector or matrix holds now.
inline SDense Read(AObject& in_r) {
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

struct SElementType {
  ulong unCode, unE, unM;
  bool bComplex() const {
    return unCode == kElementCompl4 || unCode == kElementCompl8 || unCode == kElementComplX;
  }
  // The unit roundoff, no finer than a double's (the tests read values through doubles).
  double dRoundoff() const {
    const bool bSingle = unCode == kElementReal4 || unCode == kElementCompl4;
    return std::ldexp(1.0, bSingle ? -24 : -53);
  }
};
// Single, double and two multi-precision layouts, real and complex.
inline constexpr SElementType kRandomTypes[] = {
    {kElementReal4, 1, 1},  {kElementReal8, 1, 1},  {kElementRealX, 1, 2},
    {kElementRealX, 2, 3},  {kElementCompl4, 1, 1}, {kElementCompl8, 1, 1},
    {kElementComplX, 1, 2}, {kElementComplX, 1, 3}};

// An operand: the object and its values. Kinds: 0 vector, 1 rectangular, 2 general, 3 Hermitian.
struct SOperand {
  AObject* p = nullptr;
  int iKind = 0;
  bool bComplex = false;
  SDense d;
};

// A new operand whose element (i, j) (0-based) is in_value(i, j, real), real for a real type
// and on a Hermitian diagonal; a Hermitian matrix (mode word in_sMode) takes its upper triangle
// and mirrors it. The values must be doubles that the type holds exactly.
inline SOperand oMakeOperand(const SElementType& in_type, int in_iKind, ulong in_r, ulong in_c,
                             CPoolRef& io_rRef,
                             const std::function<Z(ulong, ulong, bool)>& in_value,
                             slong in_sMode = 0) {
  CIsotopCopy isotop = sIsotopOf(in_type.unCode, in_type.unE, in_type.unM);
  SOperand o{nullptr, in_iKind, in_type.bComplex(), {in_r, in_c, std::vector<Z>(in_r * in_c)}};
  const auto Set = [&](auto&& in_set, ulong i, ulong j) {
    const Z z = o.d(i, j);
    if (o.bComplex) {
      CFComplex8 x(z.real(), z.imag());
      in_set(x);
    } else {
      CFReal8 x(z.real());
      in_set(x);
    }
  };
  if (in_iKind == 0) {
    auto& v = AUVector::roMake(*isotop, in_r, nullptr, io_rRef);
    for (ulong i = 0; i < in_r; ++i) {
      o.d(i, 0) = in_value(i, 0, !o.bComplex);
      Set([&](ANumber& x) { v.SetElement(i + 1, x); }, i, 0);
    }
    o.p = &v;
    return o;
  }
  AUMatrix& m = in_iKind == 3 ? static_cast<AUMatrix&>(AUMatrixSqHerm::roMake(
                                    *isotop, in_r, nullptr, in_sMode, true, io_rRef))
                              : AUMatrix::roMake(*isotop, in_r, in_c, nullptr, io_rRef);
  for (ulong i = 0; i < in_r; ++i)
    for (ulong j = 0; j < in_c; ++j) {
      if (in_iKind == 3 && j < i) {
        o.d(i, j) = std::conj(o.d(j, i));
        continue;
      }
      o.d(i, j) = in_value(i, j, !o.bComplex || (in_iKind == 3 && i == j));
      Set([&](ANumber& x) { m.SetElement(i + 1, j + 1, x); }, i, j);
    }
  o.p = &m;
  return o;
}

}  // namespace velmora::test
