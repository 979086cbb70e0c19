// The unchecked view of a float and the absolute value in place, on the words.
#include <gtest/gtest.h>

#include "mpcore/quark_head.h"

namespace velmora {
namespace {

// A value is ±fraction · 2^(exponent word − 2^31), with the mantissa word's top bit set for
// positive numbers. So -2.5f = −0.625 · 2^2 gives 0x80000002 and 0.625 · 2^31 = 0x50000000, top
// bit clear.
TEST(QuarkBits, FloatWords) {
  struct SCase {
    float f;
    ulong unExponent;
    ulong unMantissa;
  };
  const SCase cases[] = {
      {1.0f, 0x80000001u, 0xC0000000u},
      {-2.5f, 0x80000002u, 0x50000000u},
      {0.5f, 0x80000000u, 0xC0000000u},
      {0x1p-126f, 0x80000000u - 125, 0xC0000000u},
      {-0x1.fffffep127f, 0x80000080u, 0x7FFFFF80u},
  };
  for (const SCase& k : cases) {
    const SQuarkM1 q(k.f);
    EXPECT_EQ(q.aunWords[0], k.unExponent) << k.f;
    EXPECT_EQ(q.aunWords[1], k.unMantissa) << k.f;
  }
  for (float z : {0.0f, -0.0f}) {
    const SQuarkM1 q(z);
    EXPECT_TRUE(q.bIsZero());
  }
}

// The second call must change nothing, and zero must keep a mantissa word of 0: setting its top
// bit regardless would give 0x80000000.
TEST(QuarkBits, SetPositive) {
  SQuarkM1 q(-2.5f);
  q.SetPositive();
  EXPECT_EQ(q.aunWords[1], 0xD0000000u);
  q.SetPositive();
  EXPECT_EQ(q.aunWords[1], 0xD0000000u);
  SQuarkM1 z(0.0f);
  z.SetPositive();
  EXPECT_EQ(z.aunWords[1], 0u);
}

}  // namespace
}  // namespace velmora
