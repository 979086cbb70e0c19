// Products of multi-precision vectors and matrices: each element equals an MPFR replay of the
// core's multiply-accumulate, term by term in k order (M = 1, 2, 4); integer operands give the
// exact GMP products; a product leaving the exponent range comes back one exponent word wider.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <functional>
#include <random>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "numbers/anumber.h"
#include "numbers/real/afreal_float.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::ContainerTest;
using test::CQuarkSource;
using test::CQuarkValue;
using test::sIsotopOf;

// A dense column-major matrix of real multi-precision values of one layout.
struct SDenseX {
  ulong r = 0, c = 0;
  std::vector<CQuarkValue> v;
  // Indices run from 0 here, unlike the 1-based element calls of the containers. With r = 3,
  // element (2, 1) sits at 1 * 3 + 2 = 5. The uint64 factor keeps the product from wrapping at 32
  // bits, and nothing checks the bounds.
  CQuarkValue& operator()(ulong i, ulong j) { return v[uint64{j} * r + i]; }
  const CQuarkValue& operator()(ulong i, ulong j) const { return v[uint64{j} * r + i]; }
};

SDenseX Transpose(const SDenseX& a) {
  // The copy of a.v only gives t its size; the loops then overwrite every slot. An n by 1 column
  // comes out as the 1 by n row that stands for a vector on the left of a product.
  SDenseX t{a.c, a.r, a.v};
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < a.c; ++j) t(j, i) = a(i, j);
  return t;
}

// Z = A·B replayed: each element from zero, the core's multiply-accumulate for k = 0 … K − 1.
SDenseX Replay(const SDenseX& a, const SDenseX& b, ulong E, ulong M) {
  SDenseX z{a.r, b.c, std::vector<CQuarkValue>(uint64{a.r} * b.c, CQuarkValue(E, M))};
  ulong unFlags = 0;
  for (ulong i = 0; i < a.r; ++i)
    for (ulong j = 0; j < b.c; ++j)
      for (ulong k = 0; k < a.c; ++k) test::ModelMultAccumulate(z(i, j), a(i, k), b(k, j), false, unFlags);
  // The flags gather over the whole product, so one check shows that no term of the expected
  // result raised one. Operands passed here must therefore stay inside the exponent range.
  EXPECT_EQ(unFlags, 0u);
  return z;
}

// Words flattens the expected matrix and Stored copies a container's raw storage into the same
// flat word order, so comparing the two is a comparison bit by bit, without a tolerance.
class ProductsMultiTest : public ContainerTest {
 protected:
  static std::vector<ulong> Words(const SDenseX& m, bool bPacked) {
    std::vector<ulong> out;
    // Packed output takes rows 0 to j of column j, so order 3 gives 1 + 2 + 3 = 6 elements.
    // Whatever stands below the diagonal is dropped.
    for (ulong j = 0; j < m.c; ++j)
      for (ulong i = 0; i < (bPacked ? j + 1 : m.r); ++i)
        out.insert(out.end(), m(i, j).vWords.begin(), m(i, j).vWords.end());
    return out;
  }
  static std::vector<ulong> Stored(const void* pv, uint64 unCount, const AIsotop& in_rType) {
    // The lengths are in bits: one exponent word and four mantissa words give (32 + 128) / 32 = 5
    // words per element.
    const uint64 unWords = unCount * (in_rType.unGetExponentLength() + in_rType.unGetMantissaLength()) / 32;
    const ulong* p = static_cast<const ulong*>(pv);
    return std::vector<ulong>(p, p + unWords);
  }
  static std::vector<ulong> Stored(const AObject& in_r) {
    // The pointer cast yields null for a matrix and falls through; the reference cast below throws
    // std::bad_cast if the result is neither a vector nor a matrix.
    if (auto* pV = dynamic_cast<const AUVector*>(&in_r)) {
      CIsotopCopy t(pV->roAtom(1, 0));
      return Stored(pV->pvElements(), pV->unGetDim(), *t);
    }
    auto& rM = dynamic_cast<const AUMatrix&>(in_r);
    CIsotopCopy t(rM.roAtom(1, 0));
    return Stored(rM.pvElements(), rM.unGetCount(), *t);
  }
  // Expects a single column: the length is x.r, while Words would flatten further columns too.
  AUVector& Vec(const SDenseX& x, ulong E, ulong M) {
    auto w = Words(x, false);
    return AUVector::roMake(*sIsotopOf(kElementRealX, E, M), x.r, w.data(), *ref);
  }
  AUMatrix& Mat(const SDenseX& m, ulong E, ulong M) {
    auto w = Words(m, false);
    return AUMatrix::roMake(*sIsotopOf(kElementRealX, E, M), m.r, m.c, w.data(), *ref);
  }
  // Only the upper triangle reaches the matrix, so m must be symmetric; otherwise a replay that
  // reads the full m would describe a different operand.
  AUMatrixSqHerm& Herm(const SDenseX& m, ulong E, ulong M) {
    auto w = Words(m, true);
    return AUMatrixSqHerm::roMake(*sIsotopOf(kElementRealX, E, M), m.r, w.data(), 0, true, *ref);
  }
};

SDenseX Draw(CQuarkSource& src, ulong r, ulong c, ulong E, ulong M) {
  SDenseX m{r, c, {}};
  for (uint64 k = 0; k < uint64{r} * c; ++k) m.v.push_back(src.DrawNear(E, M, 0));
  return m;
}

TEST_F(ProductsMultiTest, EveryFormEqualsTheReplayTermByTerm) {
  for (ulong M : {1u, 2u, 4u}) {
    SCOPED_TRACE(M);
    const ulong E = 1, n = 6;
    // A fixed seed for each M makes the operands repeatable. They come from one stream, so adding
    // or moving a Draw changes the operands drawn after it.
    CQuarkSource src(100 + M);
    SDenseX h = Draw(src, n, n, E, M);
    // Mirrors the upper triangle downwards, since the replay reads h in full while Herm passes on
    // only the upper half. The values are real, so no conjugation is needed.
    for (ulong j = 0; j < n; ++j)
      for (ulong i = j + 1; i < n; ++i) h(i, j) = h(j, i);
    const SDenseX g = Draw(src, n, n, E, M), x = Draw(src, n, 1, E, M), w = Draw(src, n, 1, E, M);
    const SDenseX r35 = Draw(src, 3, n, E, M), r52 = Draw(src, n, 2, E, M);
    const SDenseX xRow = Transpose(x);
    AUMatrixSqHerm& H = Herm(h, E, M);
    AUMatrix& G = Mat(g, E, M);
    AUMatrix& R35 = Mat(r35, E, M);
    AUMatrix& R52 = Mat(r52, E, M);
    AUVector& X = Vec(x, E, M);
    AUVector& W = Vec(w, E, M);
    struct Case {
      const char* zName;
      std::function<AObject&()> call;
      SDenseX want;
      bool bPacked;
    };
    // The expected values are computed while the table is built, the calls run later in the loop.
    // The in-place forms build a fresh left operand because they overwrite it, and X and G serve
    // other cases. A *= B is replayed as A·B, A &= B as B·A, and roMultDot transposes its left
    // operand. H*H and R52 with itself are symmetric, so their results are compared as packed
    // triangles.
    const std::vector<Case> cases = {
        {"H*x", [&]() -> AObject& { return H * X; }, Replay(h, x, E, M), false},
        {"x*H", [&]() -> AObject& { return X * H; }, Replay(xRow, h, E, M), false},
        {"x&=H", [&]() -> AObject& { return Vec(x, E, M) &= H; }, Replay(h, x, E, M), false},
        {"H*H", [&]() -> AObject& { return H * H; }, Replay(h, h, E, M), true},
        {"R*H", [&]() -> AObject& { return R35 * H; }, Replay(r35, h, E, M), false},
        {"R*=H", [&]() -> AObject& { return Mat(r35, E, M) *= H; }, Replay(r35, h, E, M), false},
        {"G&=H", [&]() -> AObject& { return Mat(g, E, M) &= H; }, Replay(h, g, E, M), false},
        {"dot R52,H", [&]() -> AObject& { return R52.roMultDot(H); }, Replay(Transpose(r52), h, E, M), false},
        {"R*G", [&]() -> AObject& { return R35 * G; }, Replay(r35, g, E, M), false},
        {"G*R", [&]() -> AObject& { return G * R52; }, Replay(g, r52, E, M), false},
        {"dot R52,R52", [&]() -> AObject& { return R52.roMultDot(R52); }, Replay(Transpose(r52), r52, E, M), true},
        {"G*x", [&]() -> AObject& { return G * X; }, Replay(g, x, E, M), false},
        {"x*R52", [&]() -> AObject& { return X * R52; }, Replay(xRow, r52, E, M), false},
        {"x*=G", [&]() -> AObject& { return Vec(x, E, M) *= G; }, Replay(xRow, g, E, M), false},
        {"R52&=G", [&]() -> AObject& { return Mat(r52, E, M) &= G; }, Replay(g, r52, E, M), false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.zName);
      EXPECT_EQ(Stored(c.call()), Words(c.want, c.bPacked));
    }
    // Dot products: a number of the layout (read back through an element of a vector).
    AUVector& read = Vec(SDenseX{1, 1, {CQuarkValue(E, M)}}, E, M);
    read.SetElement(1, X * W);
    EXPECT_EQ(Stored(read), Words(Replay(xRow, w, E, M), false));
    read.SetElement(1, X.roMultDot(W));
    EXPECT_EQ(Stored(read), Words(Replay(xRow, w, E, M), false));
  }
}

// A value of the layout from an exact integer.
CQuarkValue FromInteger(mpz_srcptr z, ulong E, ulong M) {
  mpfr_t f;
  // 200 bits hold the largest sums of the integer test, which stay below 2^81, so this conversion
  // does not round.
  mpfr_init2(f, 200);
  mpfr_set_z(f, z, MPFR_RNDN);
  CQuarkValue v = test::FromExpected(test::Exact(f, 0, E, M), E, M);
  mpfr_clear(f);
  return v;
}

// Integers below 2^40 at M = 4: every sum is exact, so the products are GMP's.
TEST_F(ProductsMultiTest, IntegerOperandsGiveTheExactProducts) {
  const ulong E = 1, M = 4, n = 5;
  std::mt19937_64 rng(7);
  std::vector<long> a(n * n), b(n * n);
  for (auto* p : {&a, &b})
    for (long& x : *p) x = static_cast<long>(rng() % (1ull << 40)) - (1l << 39);
  for (ulong j = 0; j < n; ++j)
    for (ulong i = j + 1; i < n; ++i) a[j * n + i] = a[i * n + j];  // symmetric a
  auto dense = [&](const std::vector<long>& s) {
    SDenseX m{n, n, {}};
    mpz_t z;
    mpz_init(z);
    for (long x : s) {
      mpz_set_si(z, x);
      m.v.push_back(FromInteger(z, E, M));
    }
    mpz_clear(z);
    return m;
  };
  SDenseX want{n, n, {}};
  mpz_t sum, t;
  mpz_inits(sum, t, nullptr);
  // The column loop is outside because push_back must fill want in column-major order.
  for (ulong j = 0; j < n; ++j)
    for (ulong i = 0; i < n; ++i) {
      mpz_set_ui(sum, 0);
      for (ulong k = 0; k < n; ++k) {
        // a[k * n + i] is element (i, k) and b[j * n + k] is element (k, j), both column-major.
        mpz_set_si(t, a[k * n + i]);
        mpz_mul_si(t, t, b[j * n + k]);
        mpz_add(sum, sum, t);
      }
      want.v.push_back(FromInteger(sum, E, M));
    }
  mpz_clears(sum, t, nullptr);
  const SDenseX da = dense(a), db = dense(b);
  // Since a is symmetric, it can be passed as a general or as a Hermitian matrix. All three forms
  // compute a·b, the second one in place over b, and so share one expected result.
  EXPECT_EQ(Stored(Mat(da, E, M) * Mat(db, E, M)), Words(want, false));
  EXPECT_EQ(Stored(Mat(db, E, M) &= Herm(da, E, M)), Words(want, false));
  EXPECT_EQ(Stored(Herm(da, E, M) * Mat(db, E, M)), Words(want, false)) << "the Hermitian operand form";
}

// {1, 1} operands whose product leaves the exponent range: the new product comes back at {2, 1},
// the failed attempt released; the in-place one zeroes its target.
TEST_F(ProductsMultiTest, ProductsLeavingTheRangeWiden) {
  const ulong E = 1, M = 1;
  CQuarkValue big(E, M);
  mpfr_t f;
  mpfr_init2(f, 31);
  mpfr_set_ui(f, 3, MPFR_RNDN);
  big = test::FromExpected(test::Exact(f, 0, E, M), E, M);
  mpfr_clear(f);
  // Multiplying adds the exponents: two factors at max - 4 land near 2 * max - 8, far above what
  // one exponent word holds.
  test::SetExponent(big, test::sMaxExponent(E) - 4);
  const SDenseX v{2, 1, {big, big}};
  AUVector& x = Vec(v, E, M);
  // Taken after x exists, so the later differences count only what the products and g leave
  // behind.
  const auto before = test::sPoolState();
  ANumber& dot = x * x;
  EXPECT_STREQ(dot.zClassName(), "CFRealX");
  EXPECT_EQ(static_cast<AFRealFloat&>(dot).unGetExponentLength(), 64u);
  // One more block is the result itself; a narrow attempt that was not released would make it two.
  EXPECT_EQ(test::sPoolState().unBlocks, before.unBlocks + 1);
  AUMatrix& g = Mat(SDenseX{2, 2, {big, big, big, big}}, E, M);
  AUVector& y = g * x;
  CIsotopCopy type(y.roAtom(1, 0));
  EXPECT_EQ(type->unGetExponentLength(), 64u);
  // The three blocks are dot, g and y.
  EXPECT_EQ(test::sPoolState().unBlocks, before.unBlocks + 3);
  // An in-place product has to keep the layout of x, so it cannot widen and throws 202 instead.
  // This must come after the other uses of x, whose values are lost here.
  EXPECT_EQ(test::iCodeOf([&] { x &= g; }), 202);
  EXPECT_TRUE(x.bIsZero());
  // The Hermitian operand form widens on the 202 its in-place product throws.
  AUMatrixSqHerm& h = Herm(SDenseX{2, 2, {big, big, big, big}}, E, M);
  AUMatrix& r = Mat(SDenseX{2, 3, {big, big, big, big, big, big}}, E, M);
  // A new snapshot, because h and r were made since the first one; only hr may be added to it.
  const auto beforeHermitian = test::sPoolState();
  AUMatrix& hr = h * r;
  EXPECT_STREQ(hr.zClassName(), "CUMatrixRectRealX");
  CIsotopCopy hrType(hr.roAtom(1, 0));
  EXPECT_EQ(hrType->unGetExponentLength(), 64u);
  EXPECT_EQ(test::sPoolState().unBlocks, beforeHermitian.unBlocks + 1);
}

}  // namespace
}  // namespace velmora
