// Products of vectors and matrices: every form against a plain loop that adds the same terms in
// the same order (single and double, real and complex, bit for bit), the cases of the operations'
// own descriptions, dimension and operand refusals, in-place failures and widening.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/fp_checks.h"
#include "numbers/anumber.h"
#include "numbers/real/afreal_float.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::ContainerTest;
using test::iCodeOf;
using test::sIsotopOf;
using C = std::complex<double>;

// A dense column-major matrix of values that fit the element type under test.
struct SDense {
  ulong r = 0, c = 0;
  std::vector<C> v;
  C& operator()(ulong i, ulong j) { return v[uint64{j} * r + i]; }
  C operator()(ulong i, ulong j) const { return v[uint64{j} * r + i]; }
};

SDense Adjoint(const SDense& a) {
  SDense t{a.c, a.r, std::vector<C>(a.v.size())};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < a.c; ++j) t(j, i) = std::conj(a(i, j));
  return t;
}

// The kernels' arithmetic on element parts of type P: each term's product formed in double from
// the parts (one rounding per part at double), added into the accumulator and rounded to P.
template <class P>
C Accumulate(C acc, C a, C b) {
  const double pre = a.real() * b.real() - a.imag() * b.imag();
  const double pim = a.real() * b.imag() + a.imag() * b.real();
  return {static_cast<P>(static_cast<double>(static_cast<P>(acc.real())) + pre),
          static_cast<P>(static_cast<double>(static_cast<P>(acc.imag())) + pim)};
}

// Z = A·B, each element summed from zero over k = 0 … K − 1.
template <class P>
SDense Product(const SDense& a, const SDense& b) {
  SDense z{a.r, b.c, std::vector<C>(uint64{a.r} * b.c)};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < b.c; ++j) {
      C acc = 0;
      for (ulong k = 0; k < a.c; ++k) acc = Accumulate<P>(acc, a(i, k), b(k, j));
      z(i, j) = acc;
    }
  return z;
}

// One element type under test: single or double, real or complex.
struct SType {
  ulong unCode;
  bool bDouble, bComplex;
};

class ProductsTest : public ContainerTest {
 protected:
  std::mt19937_64 rng{2026};

  // Values with fraction bits, so that sums round.
  SDense Random(const SType& t, ulong r, ulong c) {
    std::uniform_int_distribution<int> d(-4000, 4000);
    SDense m{r, c, {}};
    for (uint64 k = 0; k < uint64{r} * c; ++k) {
      double re = d(rng) / 1024.0 + d(rng) / 3.0e6, im = t.bComplex ? d(rng) / 1024.0 : 0.0;
      if (!t.bDouble) re = static_cast<float>(re), im = static_cast<float>(im);
      m.v.push_back({re, im});
    }
    return m;
  }
  // The Hermitian matrix of a random upper triangle (a complex diagonal keeps its imaginary
  // part: the products use it as stored or conjugated).
  SDense RandomHermitian(const SType& t, ulong n) {
    SDense m = Random(t, n, n);
    for (ulong j = 0; j < n; ++j)
      for (ulong i = j + 1; i < n; ++i) m(i, j) = std::conj(m(j, i));
    return m;
  }

  // Raw elements of the type from values (the upper triangle by columns when packed).
  static std::vector<unsigned char> Raw(const SType& t, const SDense& m, bool bPacked) {
    std::vector<C> vals;
    for (ulong j = 0; j < m.c; ++j)
      for (ulong i = 0; i < (bPacked ? j + 1 : m.r); ++i) vals.push_back(m(i, j));
    std::vector<unsigned char> out;
    auto put = [&](double x) {
      unsigned char b[8];
      if (t.bDouble) std::memcpy(b, &x, 8);
      else {
        const float f = static_cast<float>(x);
        std::memcpy(b, &f, 4);
      }
      out.insert(out.end(), b, b + (t.bDouble ? 8 : 4));
    };
    for (const C& z : vals) {
      put(z.real());
      if (t.bComplex) put(z.imag());
    }
    return out;
  }
  // The stored elements of a container as values.
  static std::vector<C> Stored(const void* pv, uint64 n, ulong unCode) {
    const bool bDouble = unCode == kElementReal8 || unCode == kElementCompl8;
    const bool bComplex = unCode == kElementCompl4 || unCode == kElementCompl8;
    std::vector<C> out;
    const unsigned parts = bComplex ? 2 : 1;
    for (uint64 k = 0; k < n; ++k) {
      double p[2] = {0, 0};
      for (unsigned q = 0; q < parts; ++q)
        p[q] = bDouble ? static_cast<const double*>(pv)[k * parts + q]
                       : static_cast<const float*>(pv)[k * parts + q];
      out.push_back({p[0], p[1]});
    }
    return out;
  }
  static std::vector<C> Stored(const AUVector& v) {
    CIsotopCopy i(v.roAtom(1, 0));
    return Stored(v.pvElements(), v.unGetDim(), i->unElementType());
  }
  static std::vector<C> Stored(const AUMatrix& m) {
    CIsotopCopy i(m.roAtom(1, 0));
    return Stored(m.pvElements(), m.unGetCount(), i->unElementType());
  }
  // What a result of the shape must store: all elements, or the upper triangle when packed.
  static std::vector<C> Expect(const SDense& z, bool bPacked) {
    std::vector<C> out;
    for (ulong j = 0; j < z.c; ++j)
      for (ulong i = 0; i < (bPacked ? j + 1 : z.r); ++i) out.push_back(z(i, j));
    return out;
  }

  AUVector& Vec(const SType& t, const SDense& x) {
    auto raw = Raw(t, x, false);
    return AUVector::roMake(*sIsotopOf(t.unCode), x.r, raw.data(), *ref);
  }
  AUMatrix& Mat(const SType& t, const SDense& m) {
    auto raw = Raw(t, m, false);
    return AUMatrix::roMake(*sIsotopOf(t.unCode), m.r, m.c, raw.data(), *ref);
  }
  AUMatrixSqHerm& Herm(const SType& t, const SDense& m, slong sMode = 0) {
    auto raw = Raw(t, m, true);
    return AUMatrixSqHerm::roMake(*sIsotopOf(t.unCode), m.r, raw.data(), sMode, true, *ref);
  }
};

// Bit patterns of two value lists (a −0 against +0 shows).
::testing::AssertionResult SameBits(const std::vector<C>& got, const std::vector<C>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " elements, want " << want.size();
  for (std::size_t k = 0; k < got.size(); ++k)
    if (std::memcmp(&got[k], &want[k], sizeof(C)) != 0)
      return ::testing::AssertionFailure() << "element " << k << ": " << got[k] << ", want "
                                           << want[k];
  return ::testing::AssertionSuccess();
}

constexpr SType kTypes[] = {{kElementReal4, false, false},
                            {kElementCompl4, false, true},
                            {kElementReal8, true, false},
                            {kElementCompl8, true, true}};

SDense Row(const SDense& x) { return SDense{1, x.r, x.v}; }

// Every form against the plain loop, for each element type.
TEST_F(ProductsTest, EveryFormAddsTheSameTermsInTheSameOrderAsAPlainLoop) {
  for (const SType& t : kTypes) {
    SCOPED_TRACE(t.unCode);
    auto ref = [&](const SDense& a, const SDense& b) {
      return t.bDouble ? Product<double>(a, b) : Product<float>(a, b);
    };
    const ulong n = 5;
    const SDense h = RandomHermitian(t, n), g = Random(t, n, n), x = Random(t, n, 1);
    // As a right factor the stored diagonal enters conjugated.
    SDense hR = h;
    for (ulong i = 0; i < n; ++i) hR(i, i) = std::conj(h(i, i));
    const SDense r34 = Random(t, 3, n), r43 = Random(t, n, 3), r42 = Random(t, n, 2);
    AUMatrixSqHerm& H = Herm(t, h);
    AUMatrix& G = Mat(t, g);
    AUMatrix& R34 = Mat(t, r34);
    AUMatrix& R43 = Mat(t, r43);
    AUMatrix& R42 = Mat(t, r42);
    AUVector& X = Vec(t, x);

    struct Case {
      const char* zName;
      std::function<AObject&()> call;
      SDense want;
      bool bPacked;
    };
    const std::vector<Case> cases = {
        {"H*x", [&]() -> AObject& { return H * X; }, ref(h, x), false},
        {"x*H", [&]() -> AObject& { return X * H; }, ref(Row(x), hR), false},
        {"x&=H", [&]() -> AObject& { return Vec(t, x) &= H; }, ref(h, x), false},
        {"x*=H", [&]() -> AObject& { return Vec(t, x) *= H; }, ref(Row(x), hR), false},
        {"R*H", [&]() -> AObject& { return R34 * H; }, ref(r34, hR), false},
        {"G*H", [&]() -> AObject& { return G * H; }, ref(g, hR), false},
        {"R*=H", [&]() -> AObject& { return Mat(t, r34) *= H; }, ref(r34, hR), false},
        {"R&=H", [&]() -> AObject& { return Mat(t, r43) &= H; }, ref(h, r43), false},
        {"G*=H", [&]() -> AObject& { return Mat(t, g) *= H; }, ref(g, hR), false},
        {"G&=H", [&]() -> AObject& { return Mat(t, g) &= H; }, ref(h, g), false},
        {"H*H", [&]() -> AObject& { return H * H; }, ref(h, hR), true},
        {"H*copy", [&]() -> AObject& { return Herm(t, h) * H; }, ref(h, hR), false},
        {"dot H,H", [&]() -> AObject& { return H.roMultDot(H); }, ref(h, hR), true},
        {"dot R43,H", [&]() -> AObject& { return R43.roMultDot(H); }, ref(Adjoint(r43), hR), false},
        {"dot G,H", [&]() -> AObject& { return G.roMultDot(H); }, ref(Adjoint(g), hR), false},
        {"G*x", [&]() -> AObject& { return G * X; }, ref(g, x), false},
        {"R34*x", [&]() -> AObject& { return R34 * X; }, ref(r34, x), false},
        {"x*R42", [&]() -> AObject& { return X * R42; }, ref(Row(x), r42), false},
        {"x*G", [&]() -> AObject& { return X * G; }, ref(Row(x), g), false},
        {"R34*R42", [&]() -> AObject& { return R34 * R42; }, ref(r34, r42), false},
        {"R34*G", [&]() -> AObject& { return R34 * G; }, ref(r34, g), false},
        {"G*R42", [&]() -> AObject& { return G * R42; }, ref(g, r42), false},
        {"G*G", [&]() -> AObject& { return G * G; }, ref(g, g), false},
        {"dot R43,R42", [&]() -> AObject& { return R43.roMultDot(R42); }, ref(Adjoint(r43), r42), false},
        {"dot R43,R43", [&]() -> AObject& { return R43.roMultDot(R43); }, ref(Adjoint(r43), r43), true},
        {"dot R43,G", [&]() -> AObject& { return R43.roMultDot(G); }, ref(Adjoint(r43), g), false},
        {"dot G,R42", [&]() -> AObject& { return G.roMultDot(R42); }, ref(Adjoint(g), r42), false},
        {"dot G,G", [&]() -> AObject& { return G.roMultDot(G); }, ref(Adjoint(g), g), true},
        {"x*=G", [&]() -> AObject& { return Vec(t, x) *= G; }, ref(Row(x), g), false},
        {"x&=G", [&]() -> AObject& { return Vec(t, x) &= G; }, ref(g, x), false},
        {"R34*=G", [&]() -> AObject& { return Mat(t, r34) *= G; }, ref(r34, g), false},
        {"R42&=G", [&]() -> AObject& { return Mat(t, r42) &= G; }, ref(g, r42), false},
        {"G2*=G", [&]() -> AObject& { return Mat(t, h) *= G; }, ref(h, g), false},
        {"G2&=G", [&]() -> AObject& { return Mat(t, h) &= G; }, ref(g, h), false},
        {"H*R43", [&]() -> AObject& { return H * R43; }, ref(h, r43), false},
        {"H*G", [&]() -> AObject& { return H * G; }, ref(h, g), false},
        {"dot H,R43", [&]() -> AObject& { return H.roMultDot(R43); }, ref(h, r43), false},
        {"dot H,G", [&]() -> AObject& { return H.roMultDot(G); }, ref(h, g), false},
        {"X*=X", [&]() -> AObject& { AUMatrix& m = Mat(t, g); return m *= m; }, ref(g, g), false},
        {"X&=X", [&]() -> AObject& { AUMatrix& m = Mat(t, g); AUMatrix& rSame = m; return m &= rSame; }, ref(g, g), false},
        {"X*=copy", [&]() -> AObject& { return Mat(t, g) *= Mat(t, g); }, ref(g, g), false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.zName);
      AObject& z = c.call();
      const bool bVector = dynamic_cast<AUVector*>(&z) != nullptr;
      const std::vector<C> got = bVector ? Stored(static_cast<AUVector&>(z))
                                         : Stored(static_cast<AUMatrix&>(z));
      EXPECT_EQ(std::strstr(z.zClassName(), "Herm") != nullptr, c.bPacked) << z.zClassName();
      EXPECT_TRUE(SameBits(got, Expect(c.want, c.bPacked)));
    }
    // Dot products: Σ v·w and Σ conj(v)·w (roMultDot conjugates its receiver).
    const SDense w = Random(t, n, 1);
    AUVector& W = Vec(t, w);
    ANumber& plain = X * W;
    ANumber& conj = X.roMultDot(W);
    const C want = ref(Row(x), w).v[0], wantConj = ref(Adjoint(x), w).v[0];
    // Read back through an element of a vector of the type (an exact copy).
    AUVector& vPlain = Vec(t, SDense{1, 1, {0}});
    AUVector& vConj = Vec(t, SDense{1, 1, {0}});
    vPlain.SetElement(1, plain);
    EXPECT_TRUE(SameBits(Stored(vPlain), {want}));
    vConj.SetElement(1, conj);
    EXPECT_TRUE(SameBits(Stored(vConj), {wantConj}));
  }
}

// The cases the operations' descriptions give, single precision.
TEST_F(ProductsTest, DescribedCases) {
  const SType r4 = kTypes[0], c4 = kTypes[1];
  // The Hermitian matrix stored (2, 1 + i, 3): new and in place, both sides.
  const SDense h{2, 2, {{2, 0}, {1, -1}, {1, 1}, {3, 0}}};
  AUMatrixSqHerm& H = Herm(c4, h);
  const SDense e1{2, 1, {{1, 0}, {0, 0}}}, e2{2, 1, {{0, 0}, {1, 0}}};
  EXPECT_TRUE(SameBits(Stored(H * Vec(c4, e1)), {{2, 0}, {1, -1}}));
  EXPECT_TRUE(SameBits(Stored(H * Vec(c4, e2)), {{1, 1}, {3, 0}}));
  EXPECT_TRUE(SameBits(Stored(Vec(c4, e1) &= H), {{2, 0}, {1, -1}}));
  EXPECT_TRUE(SameBits(Stored(Vec(c4, e1) *= H), {{2, 0}, {1, 1}}));
  EXPECT_TRUE(SameBits(Stored(Vec(c4, e2) * H), {{1, -1}, {3, 0}}));
  // A real x with the complex M: a new complex vector; in place 301 before x changes.
  AUVector& x = Vec(r4, SDense{2, 1, {1, 2}});
  AUVector& y = H * x;
  EXPECT_STREQ(y.zClassName(), "CUVectorCompl4");
  EXPECT_TRUE(SameBits(Stored(y), {{4, 2}, {7, -1}}));
  EXPECT_EQ(iCodeOf([&] { x &= H; }), 301);
  EXPECT_EQ(iCodeOf([&] { x *= H; }), 301);
  EXPECT_TRUE(SameBits(Stored(x), {1, 2}));

  // x *= M and x &= M with M's rows (1, 1) and (0, 1).
  AUMatrix& g = Mat(r4, SDense{2, 2, {1, 0, 1, 1}});
  EXPECT_TRUE(SameBits(Stored(Vec(r4, SDense{2, 1, {1, 2}}) *= g), {1, 3}));
  EXPECT_TRUE(SameBits(Stored(Vec(r4, SDense{2, 1, {1, 2}}) &= g), {3, 2}));

  // Shapes: 2×3·3×2 square general, 2×3·3×4 rectangular, 3×0·0×2 a zero 3×2.
  AUMatrix& a23 = Mat(r4, SDense{2, 3, {1, 2, 3, 4, 5, 6}});
  AUMatrix& b32 = Mat(r4, SDense{3, 2, {1, 0, 1, 0, 1, 0}});
  AUMatrix& p = a23 * b32;
  EXPECT_STREQ(p.zClassName(), "CUMatrixSqGenReal4");
  EXPECT_TRUE(SameBits(Stored(p), {6, 8, 3, 4}));
  EXPECT_STREQ((a23 * Mat(r4, Random(r4, 3, 4))).zClassName(), "CUMatrixRectReal4");
  AUMatrix& z = Mat(r4, SDense{3, 0, {}}) * Mat(r4, SDense{0, 2, {}});
  EXPECT_STREQ(z.zClassName(), "CUMatrixRectReal4");
  EXPECT_EQ(z.unGetRows(), 3u);
  EXPECT_EQ(z.unGetCols(), 2u);
  EXPECT_TRUE(z.bIsZero());
  // Xᴴ·X of one object is Hermitian (mode word 0, 3 stored elements); of a copy square general.
  AUMatrix& x32 = Mat(c4, SDense{3, 2, {{1, 1}, {2, 0}, {0, 1}, {1, 0}, {0, 0}, {2, -1}}});
  AUMatrix& self = x32.roMultDot(x32);
  ASSERT_STREQ(self.zClassName(), "CUMatrixSqHermCompl4");
  EXPECT_EQ(static_cast<AUMatrixSqHerm&>(self).unGetCholeskyFlag(), 0u);
  EXPECT_EQ(self.unGetCount(), 3u);
  AUMatrix& copy = x32.roMultDot(Mat(c4, SDense{3, 2, {{1, 1}, {2, 0}, {0, 1}, {1, 0}, {0, 0}, {2, -1}}}));
  EXPECT_STREQ(copy.zClassName(), "CUMatrixSqGenCompl4");
  // (1 − i)·1 + 2·2 + (−i)(0) … : |column 1|² = 7, column 1ᴴ·column 2 = (1 − i) + 0 + (−i)(2 − i).
  EXPECT_TRUE(SameBits(Stored(self), {{7, 0}, {0, -3}, {6, 0}}));
  EXPECT_TRUE(SameBits(Stored(copy), {{7, 0}, {0, 3}, {0, -3}, {6, 0}}));

  // Dot products of v = (i) and w = (1).
  AUVector& vi = Vec(c4, SDense{1, 1, {{0, 1}}});
  AUVector& w1 = Vec(c4, SDense{1, 1, {{1, 0}}});
  AUVector& read = Vec(c4, SDense{1, 1, {0}});
  const auto value = [&](ANumber& in_r) {
    read.SetElement(1, in_r);
    return Stored(read);
  };
  EXPECT_TRUE(SameBits(value(vi * w1), {{0, 1}}));
  EXPECT_TRUE(SameBits(value(vi.roMultDot(w1)), {{0, -1}}));
  EXPECT_TRUE(SameBits(value(w1.roMultDot(vi)), {{0, 1}}));
  // Empty vectors: a zero of the result type; a square matrix of order 0 gives an empty vector.
  ANumber& empty = Vec(r4, SDense{0, 1, {}}) * Vec(c4, SDense{0, 1, {}});
  EXPECT_STREQ(empty.zClassName(), "CFComplex4");
  EXPECT_TRUE(empty.bIsZero());
  EXPECT_EQ((Mat(r4, SDense{0, 0, {}}) * Vec(r4, SDense{0, 1, {}})).unGetDim(), 0u);
}

// Dimension mismatches (501, nothing allocated, the operand unchanged) and refused operands (102).
TEST_F(ProductsTest, RefusalsComeFirst) {
  const SType r4 = kTypes[0];
  AUMatrixSqHerm& h3 = Herm(r4, RandomHermitian(r4, 3));
  AUMatrix& g3 = Mat(r4, Random(r4, 3, 3));
  AUMatrix& r23 = Mat(r4, Random(r4, 2, 3));
  AUMatrix& r32 = Mat(r4, Random(r4, 3, 2));
  AUVector& v2 = Vec(r4, SDense{2, 1, {1, 2}});
  struct Row {
    const char* zCase;
    std::function<void()> call;
    int iCode;
    const char* zText;
  };
  const Row rows[] = {
      {"v2 &= H3", [&] { v2 &= h3; }, 501, "AUMatrixSqHerm::roRightMultUpdate"},
      {"v2 *= H3", [&] { v2 *= h3; }, 501, "AUMatrixSqHerm::roLeftMultUpdate"},
      {"v2 * H3", [&] { v2 * h3; }, 501, "AUMatrixSqHerm::roHelpMultAssign"},
      {"H3 * v2", [&] { h3 * v2; }, 501, "AUVector::roHelpMultAssign(AUMatrixSqHerm&)"},
      {"R23 * v2", [&] { r23 * v2; }, 501, "AUVector::roHelpMultAssign(AUMatrixRect&)"},
      {"G3 * v2", [&] { g3 * v2; }, 501, "AUVector::roHelpMultAssign(AUMatrixSqGen&)"},
      {"v2 * G3", [&] { v2 * g3; }, 501, "AUMatrixSqGen::roHelpMultAssign"},
      {"v2 * R32", [&] { v2 * r32; }, 501, "AUMatrixRect::roHelpMultAssign"},
      {"v2 &= G3", [&] { v2 &= g3; }, 501, "AUMatrixSqGen::roRightMultUpdate"},
      {"v2 *= G3", [&] { v2 *= g3; }, 501, "AUMatrixSqGen::roLeftMultUpdate"},
      {"R32 * G3", [&] { r32 * g3; }, 501, "AUMatrixSqGen::roHelpMultAssign"},
      {"R32 * R32", [&] { r32 * r32; }, 501, "AUMatrixRect::roHelpMultAssign"},
      {"R32 *= G3", [&] { r32 *= g3; }, 501, "AUMatrixSqGen::roLeftMultUpdate"},
      {"R23 &= G3", [&] { r23 &= g3; }, 501, "AUMatrixSqGen::roRightMultUpdate"},
      {"R32 *= H3", [&] { r32 *= h3; }, 501, "AUMatrixSqHerm::roLeftMultUpdate"},
      {"R23 &= H3", [&] { r23 &= h3; }, 501, "AUMatrixSqHerm::roRightMultUpdate"},
      {"R32 * H3", [&] { r32 * h3; }, 501, "AUMatrixSqHerm::roHelpMultAssign"},
      {"R23 dot H3", [&] { r23.roMultDot(h3); }, 501, "AUMatrixSqHerm::roMultDotAssign"},
      {"R23 dot R32", [&] { r23.roMultDot(r32); }, 501, "AUMatrixRect::roMultDotAssign"},
      {"G3 dot R23", [&] { g3.roMultDot(r23); }, 501, "AUMatrixRect::roMultDotAssign"},
      {"R23 dot G3", [&] { r23.roMultDot(g3); }, 501, "AUMatrixRect::roMultDotAssign"},
      {"H3 * R23", [&] { h3 * r23; }, 501, "AUMatrixRect::roHelpMultAssign"},
      {"H3 dot R23", [&] { h3.roMultDot(r23); }, 501, "AUMatrixRect::roHelpMultAssign"},
      {"v2 *= R23", [&] { v2 *= r23; }, 102, "AUMatrix::roLeftMultUpdate: CUVectorReal4 *= CUMatrixRectReal4"},
      {"v2 &= R32", [&] { v2 &= r32; }, 102, "AUMatrix::roRightMultUpdate: CUVectorReal4 &= CUMatrixRectReal4"},
  };
  for (const Row& row : rows) {
    const auto before = test::sPoolState();
    RewindMessageStream();
    EXPECT_EQ(iCodeOf(row.call), row.iCode) << row.zCase;
    EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
    EXPECT_EQ(test::sPoolState(), before) << row.zCase;
  }
  EXPECT_TRUE(SameBits(Stored(v2), {1, 2}));
}

// In place, no widening: a vector whose product overflows ends all zero with 202; a matrix keeps
// the rows before the failing one new, the failing one zero, the later ones old.
TEST_F(ProductsTest, InPlaceFailuresLeaveWhatTheRulesSay) {
  const SType r4 = kTypes[0];
  const double big = 0x1p100;
  AUVector& x = Vec(r4, SDense{2, 1, {0x1p40, 1}});
  AUMatrix& g = Mat(r4, SDense{2, 2, {big, 0, 0, big}});
  RewindMessageStream();
  EXPECT_EQ(iCodeOf([&] { x &= g; }), 202);
  EXPECT_STREQ(zMessageText(), "AUMatrixSqGen::roRightMultUpdate");
  EXPECT_TRUE(SameBits(Stored(x), {0, 0}));
  AUMatrixSqHerm& h = Herm(r4, SDense{2, 2, {big, 0, 0, big}});
  AUVector& x2 = Vec(r4, SDense{2, 1, {1, 0x1p40}});
  EXPECT_EQ(iCodeOf([&] { x2 *= h; }), 202);
  EXPECT_TRUE(SameBits(Stored(x2), {0, 0}));

  for (int iForm = 0; iForm < 2; ++iForm) {
    AUMatrix& m = iForm == 0 ? static_cast<AUMatrix&>(h) : g;
    AUMatrix& X = Mat(r4, SDense{3, 2, {1, 0x1p40, 3, 1, 0, 3}});  // rows (1, 1), (2^40, 0), (3, 3)
    RewindMessageStream();
    EXPECT_EQ(iCodeOf([&] { X *= m; }), 202);
    EXPECT_STREQ(zMessageText(), "AUMatrixRect::SetRow");
    EXPECT_TRUE(SameBits(Stored(X), {big, 0, 3, big, 0, 3}));
    // By columns: column 1 new, column 2 zero, column 3 old.
    AUMatrix& Y = Mat(r4, SDense{2, 3, {1, 1, 0x1p40, 0, 3, 3}});
    RewindMessageStream();
    EXPECT_EQ(iCodeOf([&] { Y &= m; }), 202);
    EXPECT_STREQ(zMessageText(), "AUMatrixRect::SetColumn");
    EXPECT_TRUE(SameBits(Stored(Y), {big, big, 0, 0, 3, 3}));
  }
  // With every operation checked the first overflowing dot product throws, X unchanged.
  AUMatrix& X = Mat(r4, SDense{3, 2, {1, 0x1p40, 3, 1, 0, 3}});
  {
    CCheckEveryOperationGuard guard;
    RewindMessageStream();
    EXPECT_EQ(iCodeOf([&] { X * g; }), 202);
    EXPECT_STREQ(zMessageText(), "MultAddUpdate(SNuclon&,SAtom&,SAtom&)");
  }
  uiClearFpStatus();
}

// New single-precision products whose sums leave the float range come back at double with the
// right values, nothing thrown, the failed attempt released.
TEST_F(ProductsTest, NewSingleProductsWidenToDouble) {
  const SType r4 = kTypes[0];
  const double big = 0x1p100, sq = 2 * 0x1p200;
  AUVector& v = Vec(r4, SDense{2, 1, {big, big}});
  AUMatrixSqHerm& h = Herm(r4, SDense{2, 2, {big, big, big, big}});
  AUMatrix& g = Mat(r4, SDense{2, 2, {big, big, big, big}});
  AUMatrix& r = Mat(r4, SDense{2, 3, {big, big, big, big, big, big}});
  AUVector& read = Vec(kTypes[2], SDense{1, 1, {0}});
  struct Case {
    const char* zName;
    std::function<AObject&()> call;
    const char* zClass;
    ulong unCount;
  };
  const Case cases[] = {
      {"v*v", [&]() -> AObject& { return v * v; }, "CFReal8", 1},
      {"H*v", [&]() -> AObject& { return h * v; }, "CUVectorReal8", 2},
      {"v*H", [&]() -> AObject& { return v * h; }, "CUVectorReal8", 2},
      {"G*G", [&]() -> AObject& { return g * g; }, "CUMatrixSqGenReal8", 4},
      {"H*H", [&]() -> AObject& { return h * h; }, "CUMatrixSqHermReal8", 3},
      {"H*R", [&]() -> AObject& { return h * r; }, "CUMatrixRectReal8", 6},
      {"dot G,H", [&]() -> AObject& { return g.roMultDot(h); }, "CUMatrixSqGenReal8", 4},
  };
  for (const Case& c : cases) {
    const auto before = test::sPoolState();
    AObject& z = c.call();
    EXPECT_STREQ(z.zClassName(), c.zClass) << c.zName;
    EXPECT_EQ(test::sPoolState().unBlocks, before.unBlocks + 1) << c.zName;
    std::vector<C> got;
    if (auto* pN = dynamic_cast<ANumber*>(&z)) {
      read.SetElement(1, *pN);
      got = Stored(read);
    } else {
      got = dynamic_cast<AUVector*>(&z) ? Stored(static_cast<AUVector&>(z))
                                        : Stored(static_cast<AUMatrix&>(z));
    }
    EXPECT_EQ(got, std::vector<C>(c.unCount, C(sq))) << c.zName;
  }
}

// An infinity written into a single vector through pvElements: inf·0 is invalid at single and
// at double, and at {1, 2} the infinity enters as 0, so the product climbs there.
TEST_F(ProductsTest, AnInfinityClimbsToMultiPrecisionWhereItReadsAsZero) {
  const SType r4 = kTypes[0];
  AUVector& v = Vec(r4, SDense{2, 1, {1, 2}});
  static_cast<float*>(v.pvElements())[0] = std::numeric_limits<float>::infinity();
  AUVector& w = Vec(r4, SDense{2, 1, {0, 3}});
  ANumber* pDot = &(v * w);
  EXPECT_STREQ(pDot->zClassName(), "CFRealX");
  EXPECT_EQ(static_cast<AFRealFloat*>(pDot)->unGetMantissaLength(), 64u);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

}  // namespace
}  // namespace velmora
