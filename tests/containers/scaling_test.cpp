// Containers times and divided by numbers and machine integers: a division is a multiplication by
// one reciprocal (float-loop and MPFR oracles), zero divisors and their texts, Hermitian receivers
// with complex factors, zero rules and the widening of new results.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/cumatrix.h"
#include "containers/cuvector.h"
#include "containers/tucontainer.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/real/cfreal4.h"
#include "runtime/message_stream.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::vBits;
using test::vBitsOf;
using test::CQuarkSource;
using test::CQuarkValue;
using test::iCodeOf;
using test::sIsotopOf;
using test::sPoolState;

using ScalingTest = test::MadeContainerTest;

// Division by the integer 3 (and by the exact 3 and the float 3) is multiplication by the float
// nearest 1/3, new and in place, in every shape: never element division, which differs somewhere.
TEST_F(ScalingTest, DivisionIsMultiplicationByTheReciprocal) {
  std::mt19937 rng(110);
  std::uniform_real_distribution<float> d(-100.0f, 100.0f);
  std::vector<float> a(300);
  for (float& f : a) f = d(rng);
  const float fThird = 1.0f / 3.0f;
  std::vector<float> want(a.size()), divided(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    want[k] = a[k] * fThird;
    divided[k] = a[k] / 3.0f;
  }
  ASSERT_NE(vBits(want), vBits(divided));  // the case tells the two apart

  CFInteger4 three(3);
  CFReal4 fThree(3.0f);
  AUVector& v = V(kElementReal4, a);
  struct Row {
    const char* zCase;
    std::function<AObject&()> run;
  };
  const Row rows[] = {
      {"v / 3u", [&]() -> AObject& { return v / ulong{3}; }},
      {"v / 3", [&]() -> AObject& { return v / slong{3}; }},
      {"v / exact 3", [&]() -> AObject& { return v / static_cast<AFRealExact&>(three); }},
      {"v / 3.0f", [&]() -> AObject& { return v / static_cast<AFFloat&>(fThree); }},
      {"v /= 3u", [&]() -> AObject& { return V(kElementReal4, a) /= ulong{3}; }},
      {"v /= exact 3", [&]() -> AObject& { return V(kElementReal4, a) /= static_cast<AFRealExact&>(three); }},
      {"complex /= 3", [&]() -> AObject& { return V(kElementCompl4, a) /= slong{3}; }},
      {"rectangular / 3", [&]() -> AObject& { return M(kElementReal4, 2, 150, a) / ulong{3}; }},
      {"general /= 3", [&]() -> AObject& { return M(kElementCompl4, 10, 10, std::vector<float>(a.begin(), a.begin() + 200)) /= slong{3}; }},
      {"Hermitian / exact 3", [&]() -> AObject& { return H(kElementReal4, 5, std::vector<float>(a.begin(), a.begin() + 15)) / static_cast<AFRealExact&>(three); }},
  };
  const std::vector<std::uint32_t> wantBits = vBits(want);
  for (const Row& row : rows) {
    const auto before = sPoolState();
    AObject& r = row.run();
    const bool bVector = std::strstr(r.zClassName(), "Vector") != nullptr;
    const uint64 unParts = std::strstr(r.zClassName(), "Compl") != nullptr ? 2 : 1;
    const uint64 unFloats = unParts * (bVector ? static_cast<AUVector&>(r).unGetDim()
                                               : static_cast<AUMatrix&>(r).unGetCount());
    const void* pv = bVector ? static_cast<AUVector&>(r).pvElements()
                             : static_cast<AUMatrix&>(r).pvElements();
    EXPECT_STREQ(r.zClassName() + std::strlen(r.zClassName()) - 1, "4") << row.zCase;
    EXPECT_EQ(vBitsOf(pv, unFloats),
              std::vector<std::uint32_t>(wantBits.begin(), wantBits.begin() + unFloats))
        << row.zCase;
    // The temporaries are gone: at most the new result and the operand made for the row remain.
    EXPECT_LE(sPoolState().unBlocks, before.unBlocks + 2) << row.zCase;
  }
}

// Multi-precision containers divided by k: 1/k rounded into their own layout once, then the
// core's product per element (MPFR replay); times k: the integer in the layout, then the product.
TEST_F(ScalingTest, MultiPrecisionIntegerOperatorsReplay) {
  CQuarkSource source(77);
  mpz_t num, den;
  mpz_inits(num, den, nullptr);
  for (ulong unM : {1u, 2u, 3u}) {
    const ulong E = 1;
    std::vector<CQuarkValue> a;
    std::vector<ulong> words;
    for (int k = 0; k < 32; ++k) {
      a.push_back(source.DrawNear(E, unM, 0));
      words.insert(words.end(), a.back().vWords.begin(), a.back().vWords.end());
    }
    for (long k : {3L, -7L, 10L, 1L << 20}) {
      // The factor: 1/k or k rounded into {E, M}.
      for (bool bDivide : {true, false}) {
        mpz_set_si(num, bDivide ? (k < 0 ? -1 : 1) : k);
        mpz_set_si(den, bDivide ? std::labs(k) : 1);
        const CQuarkValue factor = test::FromExpected(test::RoundExactQuotient(num, den, E, unM), E, unM);
        AUVector& v = AUVector::roMake(*sIsotopOf(kElementRealX, E, unM), 32, words.data(), *ref);
        AUVector& got = bDivide ? (k < 0 ? v / slong(k) : v / ulong(k)) : (k < 0 ? v * slong(k) : v * ulong(k));
        AUVector& inPlace = AUVector::roMake(*sIsotopOf(kElementRealX, E, unM), 32, words.data(), *ref);
        if (bDivide) inPlace /= slong(k);
        else inPlace *= slong(k);
        for (int i = 0; i < 32; ++i) {
          ulong unFlags = 0;
          CQuarkValue want(E, unM);
          test::ModelAssign(want, a[i], unFlags);
          test::ModelMultUpdate(want, factor, unFlags);
          ASSERT_EQ(unFlags & (kFpOverflow | kFpUnderflow), 0u);
          const std::size_t w = E + unM;
          for (AUVector* p : {&got, &inPlace}) {
            const ulong* pu = static_cast<const ulong*>(p->pvElements()) + i * w;
            EXPECT_EQ(std::vector<ulong>(pu, pu + w), want.vWords)
                << "M " << unM << " k " << k << (bDivide ? " /" : " *") << " element " << i;
          }
        }
      }
    }
  }
  mpz_clears(num, den, nullptr);
}

// Zero divisors: 203 with the operation's text, nothing allocated, the receiver unchanged.
TEST_F(ScalingTest, ZeroDivisors) {
  AUVector& v4 = V(kElementReal4, {1, 2});
  AUMatrix& g4 = M(kElementReal4, 2, 2, {1, 2, 3, 4});
  CFReal4 zero(0.0f);
  CFInteger4 exactZero(0);
  AFFloat& fz = zero;
  AFRealExact& ez = exactZero;
  auto X = [&](ulong in_unCode, int in_iFamily) -> AObject& {
    CIsotopCopy t = sIsotopOf(in_unCode, 1, 2);
    switch (in_iFamily) {
      case 0: return AUVector::roMake(*t, 2, nullptr, *ref);
      case 1: return AUMatrixRect::roMake(*t, 1, 2, nullptr, *ref);
      case 2: return AUMatrixSqGen::roMake(*t, 2, nullptr, *ref);
      default: return AUMatrixSqHerm::roMake(*t, 2, nullptr, 0, true, *ref);
    }
  };
  struct Row {
    const char* zCase;
    std::function<void()> run;
    const char* zText;
  };
  std::vector<Row> rows = {
      {"v / 0.0f", [&] { v4 / fz; }, "AUVector::roHelpDivAssign(AFFloat&)"},
      {"v / exact 0", [&] { v4 / ez; }, "AUVector::roHelpDivAssign(AFRealExact&)"},
      {"v /= 0.0f", [&] { v4 /= fz; }, "AUVector::operator/=(AFFloat&)"},
      {"v /= exact 0", [&] { v4 /= ez; }, "AUVector::operator/=(AFRealExact&)"},
      {"v / 0u", [&] { v4 / ulong{0}; }, "AUVector::roHelpDivAssign(AFFloat&)"},
      {"v /= 0", [&] { v4 /= slong{0}; }, "AUVector::operator/=(AFFloat&)"},
      {"G / 0.0f", [&] { g4 / fz; }, "AUMatrix::operator/( AFFloat& )"},
      {"G / exact 0", [&] { g4 / ez; }, "AUMatrix::operator/( AFRealExact& )"},
      {"G /= 0.0f", [&] { g4 /= fz; }, "AUMatrix::operator/=( AFFloat& )"},
      {"G /= exact 0", [&] { g4 /= ez; }, "AUMatrix::operator/=( AFRealExact& )"},
      {"G / 0", [&] { g4 / slong{0}; }, "AUMatrix::operator/( AFFloat& )"},
  };
  // The multi-precision integer divisions, by family (vector, rectangular, general, Hermitian),
  // real and complex: / long, / ulong, /= long, /= ulong.
  const char* texts[4][2][4] = {
      {{"AUVector::operator/(long)", "AUVector::operator/(ulong)", "AUVector::operator/(long)", "AUVector::operator/(ulong)"},
       {"AUVector::operator/(long)", "AUVector::operator/(ulong)", "AUVector::operator/=(long)", "AUVector::operator/=(ulong)"}},
      {{"AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)", "AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)"},
       {"AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)", "AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)"}},
      {{"AUMatrix::operator/(long)", "AUMatrix::operator/(ulong) ", "AUMatrix::operator/(long)", "AUMatrix::operator/(ulong) "},
       {"AUMatrix::operator/(long)", "AUMatrix::operator/(ulong) ", "AUMatrix::operator/(long)", "AUMatrix::operator/(ulong) "}},
      {{"AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)", "AUMatrix::operator/(long)", "AUMatrix::operator/=(ulong)"},
       {"AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)", "AUMatrix::operator/(long)", "AUMatrix::operator/(ulong)"}},
  };
  std::vector<AObject*> multi;
  for (int family = 0; family < 4; ++family)
    for (int complex = 0; complex < 2; ++complex) {
      AObject& x = X(complex ? kElementComplX : kElementRealX, family);
      multi.push_back(&x);
      for (int op = 0; op < 4; ++op)
        rows.push_back({x.zClassName(),
                        [&x, family, op] {
                          if (family == 0) {
                            AUVector& v = static_cast<AUVector&>(x);
                            if (op == 0) v / slong{0};
                            if (op == 1) v / ulong{0};
                            if (op == 2) v /= slong{0};
                            if (op == 3) v /= ulong{0};
                          } else {
                            AUMatrix& m = static_cast<AUMatrix&>(x);
                            if (op == 0) m / slong{0};
                            if (op == 1) m / ulong{0};
                            if (op == 2) m /= slong{0};
                            if (op == 3) m /= ulong{0};
                          }
                        },
                        texts[family][complex][op]});
    }
  const auto before = sPoolState();
  for (const Row& row : rows) {
    EXPECT_EQ(iCodeOf(row.run), 203) << row.zCase << " " << row.zText;
    EXPECT_STREQ(zMessageText(), row.zText) << row.zCase;
  }
  EXPECT_EQ(sPoolState(), before);
  EXPECT_EQ(vBitsOf(v4.pvElements(), 2), vBits({1, 2}));
  EXPECT_EQ(vBitsOf(g4.pvElements(), 4), vBits({1, 2, 3, 4}));
}

// Hermitian receivers: a real factor keeps the shape (mode word 0), a complex one gives a general
// matrix holding the factor times the full value; in place a complex factor is refused, also with
// a zero imaginary part.
TEST_F(ScalingTest, HermitianReceivers) {
  using Z = std::complex<float>;
  const ulong n = 3;
  const std::vector<float> packed = {1, 0, 2, 3, 4, 0, 5, 6, -7, 8, 9, 0};
  auto Full = [&](ulong i, ulong j) {
    const ulong lo = std::min(i, j), hi = std::max(i, j);
    const std::size_t p = 2 * (hi * (hi + 1) / 2 + lo);
    const Z stored(packed[p], packed[p + 1]);
    return i <= j ? stored : std::conj(stored);
  };
  AUMatrixSqHerm& h = H(kElementCompl4, n, packed, 1);
  CFComplex4 i(0.0f, 1.0f);
  AUMatrix& g = h * static_cast<AFFloat&>(i);
  ASSERT_STREQ(g.zClassName(), "CUMatrixSqGenCompl4");
  const float* p = static_cast<const float*>(g.pvElements());
  for (ulong col = 0; col < n; ++col)
    for (ulong row = 0; row < n; ++row) {
      // Exact: the parts swap and one changes sign; a zero part is +0.
      const Z product = Z(0, 1) * Full(row, col);
      const Z want(product.real() + 0.0f, product.imag() + 0.0f);
      const std::size_t k = 2 * (col * n + row);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(Z(p[k], p[k + 1])), std::bit_cast<std::uint64_t>(want))
          << row << "," << col;
    }

  CFInteger4 two(2);
  AUMatrix& twice = h * static_cast<AFRealExact&>(two);
  ASSERT_STREQ(twice.zClassName(), "CUMatrixSqHermCompl4");
  EXPECT_EQ(static_cast<AUMatrixSqHerm&>(twice).unGetCholeskyFlag(), 0u);
  std::vector<float> doubled(packed);
  for (float& f : doubled) f *= 2;
  EXPECT_EQ(vBitsOf(twice.pvElements(), packed.size()), vBits(doubled));

  CFComplex4 realValued(2.0f, 0.0f);
  const auto before = sPoolState();
  EXPECT_EQ(iCodeOf([&] { h *= static_cast<AFFloat&>(realValued); }), 102);
  EXPECT_STREQ(zMessageText(), "AUMatrixSqHerm::roMultUpdate");
  EXPECT_EQ(iCodeOf([&] { h /= static_cast<AFFloat&>(i); }), 102);
  EXPECT_EQ(sPoolState(), before);
  EXPECT_EQ(vBitsOf(h.pvElements(), packed.size()), vBits(packed));
  h *= slong{2};
  EXPECT_EQ(vBitsOf(h.pvElements(), packed.size()), vBits(doubled));
}

// Zero rules: -0 results are stored as +0 (new and in place); an overflow in place zeroes the
// whole receiver (202).
TEST_F(ScalingTest, ZeroAndStatusRules) {
  AUVector& v = V(kElementReal4, {0, 1});
  EXPECT_EQ(vBitsOf((v * slong{-1}).pvElements(), 2), vBits({0.0f, -1.0f}));
  v *= slong{-1};
  EXPECT_EQ(vBitsOf(v.pvElements(), 2), vBits({0.0f, -1.0f}));

  AUVector& big = V(kElementReal4, {3e38f, 1, 2});
  EXPECT_EQ(iCodeOf([&] { big *= ulong{4}; }), 202);
  EXPECT_STREQ(zMessageText(), "AUVector::roMultUpdate");
  EXPECT_EQ(vBitsOf(big.pvElements(), 3), vBits({0, 0, 0}));
  AUMatrix& m = H(kElementReal4, 2, {1e-30f, 1, 2});
  CFReal4 tiny(1e-10f);
  EXPECT_EQ(iCodeOf([&] { m *= static_cast<AFFloat&>(tiny); }), 201);
  EXPECT_STREQ(zMessageText(), "AUMatrixSqHerm::roMultUpdate");
  EXPECT_EQ(vBitsOf(m.pvElements(), 3), vBits({0, 0, 0}));
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

// New results widen instead of failing, and leave only themselves behind.
TEST_F(ScalingTest, NewProductsWiden) {
  // A multi-precision vector whose product leaves the exponent range of {1,1}.
  CQuarkValue big(1, 1);
  test::SetExponent(big, test::sMaxExponent(1));
  big.vWords[1] = 0xC0000000u;  // +0.5
  AUVector& x = AUVector::roMake(*sIsotopOf(kElementRealX, 1, 1), 1, big.vWords.data(), *ref);
  const auto before = sPoolState();
  AUVector& wide = x * ulong{4};
  EXPECT_EQ(sLayoutOf(wide.roAtom(1, 0)).unExponentWords, 2u);
  EXPECT_EQ(sPoolState().unBlocks, before.unBlocks + 1);

  const int iCode = iCodeOf([&] {
    AUVector& v = V(kElementReal4, {1, 2});
    CFReal4 f(std::ldexp(1.0f, 127));
    AUVector& q = v / static_cast<AFFloat&>(f);
    EXPECT_STREQ(q.zClassName(), "CUVectorReal8");
    EXPECT_EQ(static_cast<double*>(q.pvElements())[1], std::ldexp(1.0, -126));
    AUVector& o = V(kElementReal4, {3e38f}) * ulong{4};
    EXPECT_STREQ(o.zClassName(), "CUVectorReal8");
    // +inf written past the factory's test: inf * 0 is invalid at single and double; the
    // multi-precision load reads it as 0.
    AUVector& w = V(kElementReal4, {1, 2});
    static_cast<float*>(w.pvElements())[0] = std::numeric_limits<float>::infinity();
    const auto mark = sPoolState();
    AUVector& z = w * ulong{0};
    EXPECT_STREQ(z.zClassName(), "CUVectorRealX");
    EXPECT_EQ(sLayoutOf(z.roAtom(1, 0)).unMantissaWords, 2u);
    EXPECT_TRUE(z.bIsZero());
    EXPECT_EQ(sPoolState().unBlocks, mark.unBlocks + 1);
  });
  if (iCode == 10005) GTEST_SKIP() << "single into double element kernels not built yet";
  EXPECT_EQ(iCode, 0);
}

}  // namespace
}  // namespace velmora
