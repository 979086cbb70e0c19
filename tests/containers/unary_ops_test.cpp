// Parts, conjugates and negations of containers, new and in place; equality across shapes and
// element types; the zero test; the text output of every element and of the largest one.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "tests/containers/container_fixture.h"

namespace velmora {
namespace {

using test::ContainerTest;
using test::sIsotopOf;
using Z = std::complex<float>;

// The stored elements of a single-precision container.
std::vector<Z> zsOf(const AObject& in_r, const void* in_pv, uint64 in_unCount) {
  const bool bComplex = std::strstr(in_r.zClassName(), "Compl4") != nullptr;
  const float* p = static_cast<const float*>(in_pv);
  std::vector<Z> v;
  for (uint64 k = 0; k < in_unCount; ++k) v.push_back(bComplex ? Z(p[2 * k], p[2 * k + 1]) : Z(p[k], 0));
  return v;
}
std::vector<Z> zsOf(const AUVector& in_r) { return zsOf(in_r, in_r.pvElements(), in_r.unGetDim()); }
std::vector<Z> zsOf(const AUMatrix& in_r) { return zsOf(in_r, in_r.pvElements(), in_r.unGetCount()); }

// A case, the answer it gave and the one it must give.
struct STruthRow {
  const char* zCase;
  bool bGot, bWant;
};

class UnaryOpsTest : public ContainerTest {
 protected:
  CIsotopCopy real4 = sIsotopOf(kElementReal4);
  CIsotopCopy compl4 = sIsotopOf(kElementCompl4);
  AUVector& V(const std::vector<float>& in_af, bool in_bComplex) {
    const ulong n = static_cast<ulong>(in_af.size() / (in_bComplex ? 2 : 1));
    return AUVector::roMake(in_bComplex ? *compl4 : *real4, n, in_af.data(), *ref);
  }
  AUMatrixSqHerm& H(ulong n, const std::vector<float>& in_af, bool in_bComplex, slong in_sMode = 0) {
    return AUMatrixSqHerm::roMake(in_bComplex ? *compl4 : *real4, n, in_af.data(), in_sMode, true, *ref);
  }
  AUMatrix& M(ulong r, ulong c, const std::vector<float>& in_af, bool in_bComplex) {
    return AUMatrix::roMake(in_bComplex ? *compl4 : *real4, r, c, in_af.data(), *ref);
  }
};

TEST_F(UnaryOpsTest, PartsConjugatesAndNegations) {
  AUVector& v = V({1, 2, -3, -4}, true);  // (1 + 2i, -3 - 4i)
  struct Row {
    const char* zCase;
    AUVector& rResult;
    const char* zClass;
    std::vector<Z> want;
  };
  const Row rows[] = {
      {"re", v.roRe(), "CUVectorReal4", {{1, 0}, {-3, 0}}},
      {"im", v.roIm(), "CUVectorReal4", {{2, 0}, {-4, 0}}},
      {"conj", v.roConj(), "CUVectorCompl4", {{1, -2}, {-3, 4}}},
      {"negate", -v, "CUVectorCompl4", {{-1, -2}, {3, 4}}},
      {"im of real", V({1, 2, 3}, false).roIm(), "CUVectorReal4", {{0, 0}, {0, 0}, {0, 0}}},
      {"re of real", V({1, -0.0f}, false).roRe(), "CUVectorReal4", {{1, 0}, {-0.0f, 0}}},
      {"negate empty", -V({}, false), "CUVectorReal4", {}},
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(row.rResult.zClassName(), row.zClass) << row.zCase;
    EXPECT_EQ(zsOf(row.rResult), row.want) << row.zCase;
  }
  EXPECT_EQ(zsOf(v), (std::vector<Z>{{1, 2}, {-3, -4}}));  // the receiver is untouched
  // In place.
  EXPECT_EQ(&v.roConjUpdate(), &v);
  EXPECT_EQ(zsOf(v), (std::vector<Z>{{1, -2}, {-3, 4}}));
  EXPECT_EQ(&v.roNegateUpdate(), &v);
  EXPECT_EQ(zsOf(v), (std::vector<Z>{{-1, 2}, {3, -4}}));

  // Matrices keep their shape; a Hermitian one works on its packed triangle, and its results are
  // Hermitian with mode word 0 whatever the receiver's.
  AUMatrixSqHerm& h = H(2, {1, 0, 2, 3, 5, 0}, true, 1);  // (1,1) = 1, (1,2) = 2 + 3i, (2,2) = 5
  AUMatrix& im = h.roIm();
  EXPECT_STREQ(im.zClassName(), "CUMatrixSqGenReal4");
  EXPECT_EQ(zsOf(im), (std::vector<Z>{{0, 0}, {-3, 0}, {3, 0}, {0, 0}}));  // rows (0, 3), (-3, 0)
  AUMatrix& re = h.roRe();
  EXPECT_STREQ(re.zClassName(), "CUMatrixSqHermReal4");
  EXPECT_EQ(zsOf(re), (std::vector<Z>{{1, 0}, {2, 0}, {5, 0}}));
  EXPECT_EQ(static_cast<AUMatrixSqHerm&>(re).unGetCholeskyFlag(), 0u);
  EXPECT_EQ(zsOf(h.roConj()), (std::vector<Z>{{1, 0}, {2, -3}, {5, 0}}));
  EXPECT_EQ(zsOf(-h), (std::vector<Z>{{-1, -0.0f}, {-2, -3}, {-5, -0.0f}}));
  // A diagonal imaginary part never reaches the antisymmetric result.
  AUMatrix& im3 = H(3, {1, 9, 2, 3, 4, 9, 5, 6, 7, 8, 0, 9}, true).roIm();
  EXPECT_EQ(zsOf(im3), (std::vector<Z>{{0, 0}, {-3, 0}, {-6, 0}, {3, 0}, {0, 0}, {-8, 0},
                                       {6, 0}, {8, 0}, {0, 0}}));
  AUMatrix& im1 = H(1, {4, 5}, true).roIm();
  EXPECT_STREQ(im1.zClassName(), "CUMatrixSqGenReal4");
  EXPECT_EQ(zsOf(im1), (std::vector<Z>{{0, 0}}));
  EXPECT_EQ(zsOf(H(0, {}, true).roIm()), (std::vector<Z>{}));
  AUMatrix& g = M(2, 3, {1, 2, 3, 4, 5, 6}, false);
  EXPECT_TRUE(g.roConj().operator==(g));  // as a member: see the table below
  EXPECT_STREQ(g.roIm().zClassName(), "CUMatrixRectReal4");
  EXPECT_EQ(&h.roNegateUpdate(), &h);
  EXPECT_EQ(&h.roConjUpdate(), &h);
  EXPECT_EQ(zsOf(h), (std::vector<Z>{{-1, 0}, {-2, 3}, {-5, 0}}));
}

TEST_F(UnaryOpsTest, EqualityAcrossShapesAndTypes) {
  // A full Hermitian matrix of order 3 (column-major) and its packed triangle.
  const std::vector<float> afFull = {1, 0, 2, -3, 4, -5,  2, 3, 6, 0, 7, -8,  4, 5, 7, 8, 9, 0};
  const std::vector<float> afPacked = {1, 0, 2, 3, 6, 0, 4, 5, 7, 8, 9, 0};
  AUMatrix& g = M(3, 3, afFull, true);
  AUMatrixSqHerm& h = H(3, afPacked, true, 1);
  std::vector<float> afLower = afFull;
  afLower[5] = 5;  // (3, 1) no longer the conjugate of (1, 3)
  std::vector<float> afDiagonal = afFull;
  afDiagonal[9] = 1;  // (2, 2) = 6 + i: the Hermitian side compares its conjugate
  std::vector<float> afPackedDiagonal = afPacked;
  afPackedDiagonal[5] = -1;  // stored (2, 2) = 6 - i
  AUMatrix& gLower = M(3, 3, afLower, true);
  AUMatrix& gDiagonal = M(3, 3, afDiagonal, true);
  AUMatrixSqHerm& hDiagonal = H(3, afPackedDiagonal, true);
  // Operands of one class compare through the member called as such: the operator takes
  // non-const operands, so C++20 finds its reversed form equally good.
  const STruthRow rows[] = {
      {"G == H", g == h, true},
      {"H == G", h == g, true},
      {"H == H (mode words differ)", h.operator==(H(3, afPacked, true, 0)), true},
      {"lower triangle differs", gLower == h, false},
      {"H == lower triangle differs", h == gLower, false},
      {"diagonal 6 + i against stored 6 - i", gDiagonal == hDiagonal, true},
      {"diagonal 6 + i against stored 6", gDiagonal == h, false},
      {"G == G", g.operator==(M(3, 3, afFull, true)), true},
      {"G == G one element off", g.operator==(gLower), false},
      {"order 3 against order 2", g == H(2, {1, 0, 2, 3, 6, 0}, true), false},
      {"rectangular 2x3 against 3x2", M(2, 3, afPacked, false).operator==(M(3, 2, afPacked, false)), false},
      {"rectangular equal", M(2, 3, afPacked, false).operator==(M(2, 3, afPacked, false)), true},
      {"real G against complex H", M(2, 2, {1, 2, 2, 3}, false) == H(2, {1, 0, 2, 0, 3, 0}, true), true},
      {"vectors of 3 and 4", V({1, 2, 3}, false) == V({1, 2, 3, 4}, false), false},
      {"real (1, 2) against complex (1 + 0i, 2 + 0i)", V({1, 2}, false) == V({1, 0, 2, 0}, true), true},
      {"real (1, 2) against complex (1 + 0i, 2 + 1e-30i)",
       V({1, 2}, false) == V({1, 0, 2, 1e-30f}, true), false},
      {"-0 against +0", V({-0.0f}, false) == V({0.0f}, false), true},
      {"empty vectors", V({}, false) == V({}, true), true},
  };
  for (const STruthRow& row : rows) EXPECT_EQ(row.bGot, row.bWant) << row.zCase;
}

TEST_F(UnaryOpsTest, ZeroTest) {
  const STruthRow rows[] = {
      {"-0 values", V({-0.0f, 0.0f, -0.0f}, false).bIsZero(), true},
      {"dimension 0", V({}, true).bIsZero(), true},
      {"0 + 1e-30i", V({0, 0, 0, 1e-30f}, true).bIsZero(), false},
      {"complex -0 - 0i", V({-0.0f, -0.0f}, true).bIsZero(), true},
      {"one element 1e-30", V({0, 0, 1e-30f}, false).bIsZero(), false},
      {"zero Hermitian", H(3, std::vector<float>(12, 0.0f), true).bIsZero(), true},
      {"Hermitian with a diagonal imaginary part", H(1, {0, 1}, true).bIsZero(), false},
      {"zero rectangular", M(2, 3, std::vector<float>(6, -0.0f), false).bIsZero(), true},
      {"rectangular 0 x 3", M(0, 3, {}, false).bIsZero(), true},
      {"general with a last element", M(2, 2, {0, 0, 0, 2}, false).bIsZero(), false},
  };
  for (const STruthRow& row : rows) EXPECT_EQ(row.bGot, row.bWant) << row.zCase;
}

// The element writer's text of one value, the reference of the container writers' layout.
std::string sElementText(AIsotop& in_rView, int w, int p, int d, int e) {
  std::ostringstream s;
  in_rView.WriteN(s, w, p, d, e);
  return s.str();
}

TEST_F(UnaryOpsTest, WrittenElements) {
  AUVector& v = V({1, -7, 7}, false);
  std::ostringstream s;
  EXPECT_EQ(&v.WriteFormatted(s, 14, 1, 6, 2), &s);
  std::string want;
  for (ulong k = 0; k < 3; ++k) {
    CIsotopCopy view(v.roAtom(1, 0));
    view->roSetPosition(k);
    std::ostringstream line;
    line << std::setw(8) << k << ": " << sElementText(*view, 14, 1, 6, 2) << '\n';
    want += line.str();
  }
  EXPECT_EQ(s.str(), want);
  EXPECT_EQ(want.substr(0, 10), "       0: ");
  // The first of the two largest absolute values, without position or line end.
  std::ostringstream m;
  EXPECT_EQ(&v.WriteMaxAbsElement(m, 14, 1, 6, 2), &m);
  CIsotopCopy second(v.roAtom(1, 0));
  second->roSetPosition(1);
  EXPECT_EQ(m.str(), sElementText(*second, 14, 1, 6, 2));
  EXPECT_NE(m.str().find('-'), std::string::npos);
  // Nothing to write without elements.
  std::ostringstream empty;
  V({}, false).WriteFormatted(empty, 14, 1, 6, 2);
  V({}, true).WriteMaxAbsElement(empty, 14, 1, 6, 2);
  M(0, 2, {}, false).WriteMaxAbsElement(empty, 14, 1, 6, 2);
  H(0, {}, true).WriteFormatted(empty, 14, 1, 6, 2);
  EXPECT_EQ(empty.str(), "");
  // A Hermitian matrix writes its packed triangle, numbered by packed position; the largest
  // |re| + |im| of a complex matrix is searched there too.
  AUMatrixSqHerm& h = H(2, {1, 0, 2, -3, 4, 0}, true);
  std::ostringstream hs;
  h.WriteFormatted(hs, 40, 1, 6, 2);
  std::string sh = hs.str();
  EXPECT_EQ(std::count(sh.begin(), sh.end(), '\n'), 3);
  EXPECT_NE(sh.find("       2: "), std::string::npos);
  std::ostringstream hm;
  h.WriteMaxAbsElement(hm, 40, 1, 6, 2);
  CIsotopCopy big(h.roAtom(1, 0));
  big->roSetPosition(1);
  EXPECT_EQ(hm.str(), sElementText(*big, 40, 1, 6, 2));
}

}  // namespace
}  // namespace velmora
