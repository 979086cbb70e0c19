// A 32-bit integer compared exactly with multi-precision values of any layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numbers/exact/cfinteger4.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfrealx.h"

namespace velmora {
namespace {

struct alignas(16) SStorage {
  unsigned char a[256] = {};
};

// The exact multi-precision form of a double in layout {E, M} (M = 1 keeps 31 bits only).
void Encode(double in_d, ulong in_unE, ulong in_unM, ulong* out_puWords) {
  for (ulong i = 0; i < in_unE + in_unM; ++i) out_puWords[i] = 0;
  if (in_d == 0.0) return;
  int iExponent = 0;
  const double dFraction = std::frexp(std::fabs(in_d), &iExponent);
  const auto unMantissa = static_cast<uint64>(std::ldexp(dFraction, 64));
  out_puWords[0] = static_cast<ulong>(iExponent);
  for (ulong i = 1; i < in_unE; ++i) out_puWords[i] = iExponent < 0 ? 0xFFFFFFFFu : 0u;
  out_puWords[in_unE - 1] ^= 0x80000000u;
  out_puWords[in_unE] = static_cast<ulong>(unMantissa >> 33) | (in_d > 0 ? 0x80000000u : 0u);
  if (in_unM > 1) out_puWords[in_unE + 1] = static_cast<ulong>(unMantissa >> 1);
  if (in_unM > 2) out_puWords[in_unE + 2] = static_cast<ulong>(unMantissa << 31);
}

TEST(Integer4MultiCompare, AgreesWithTheExactComparison) {
  constexpr slong kMin = std::numeric_limits<slong>::min();
  constexpr slong kMax = std::numeric_limits<slong>::max();
  const slong values[] = {0, 1, -1, 7, -7, 3, 1 << 24, (1 << 24) + 1, kMax, kMin, kMin + 1,
                          1000000007, -65536};
  const struct {
    ulong E, M;
  } layouts[] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 4}};
  for (slong v : values) {
    const double dv = v;
    std::vector<double> xs = {0.0, dv, -dv, dv + 1, dv - 1, dv + 0.5, dv - 0.5, dv * 2, dv / 2,
                              1e-300, -1e300, 0.75, std::ldexp(dv, 40), std::ldexp(dv, -40)};
    for (double d : xs)
      for (const auto& l : layouts) {
        // A layout of one mantissa word holds 31 significant bits only.
        if (l.M == 1 && d != 0.0) {
          int e = 0;
          const double f = std::frexp(std::fabs(d), &e);
          if (std::ldexp(f, 31) != std::floor(std::ldexp(f, 31))) continue;
        }
        SStorage s;
        auto* x = ::new (s.a) CFRealX(l.E, l.M);
        Encode(d, l.E, l.M, x->puWords());
        CFInteger4 i(v);
        EXPECT_EQ(i.bHelpEqual(*x), d == dv) << d << " == " << v << " in {" << l.E << "," << l.M << "}";
        EXPECT_EQ(i.bHelpGreater(*x), d > dv) << d << " > " << v << " in {" << l.E << "," << l.M << "}";
        EXPECT_EQ(i.bHelpLess(*x), d < dv) << d << " < " << v << " in {" << l.E << "," << l.M << "}";
      }
  }
}

TEST(Integer4MultiCompare, SurplusWordsExponentRangeAndComplexParts) {
  SStorage s1, s2, s3;
  CFInteger4 seven(7);
  // 7 + 2^-80: equal in the first 63 mantissa bits, larger by a surplus word.
  auto* x = ::new (s1.a) CFRealX(1, 4);
  Encode(7.0, 1, 4, x->puWords());
  EXPECT_TRUE(seven.bHelpEqual(*x));
  x->puWords()[4] = 1;
  EXPECT_FALSE(seven.bHelpEqual(*x));
  EXPECT_TRUE(seven.bHelpGreater(*x));
  // Exponents of two words far outside the 32-bit range.
  auto* big = ::new (s2.a) CFRealX(2, 2);
  Encode(0.75, 2, 2, big->puWords());
  big->puWords()[1] = 0x80000001u;  // 2^32 more
  EXPECT_TRUE(seven.bHelpGreater(*big));
  big->puWords()[1] = 0x7FFFFFFEu;  // far below
  EXPECT_TRUE(seven.bHelpLess(*big));
  EXPECT_FALSE(CFInteger4(0).bHelpLess(*big));
  // A complex value equals an integer only with a zero imaginary part.
  auto* z = ::new (s3.a) CFComplexX(1, 2);
  Encode(7.0, 1, 2, z->puRe());
  Encode(0.0, 1, 2, z->puIm());
  EXPECT_TRUE(seven.bHelpEqual(*z));
  Encode(1.0, 1, 2, z->puIm());
  EXPECT_FALSE(seven.bHelpEqual(*z));
}

}  // namespace
}  // namespace velmora
