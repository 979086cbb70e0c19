// The two-limb magnitude of the fixed-layout dot products computes as unsigned __int128 does: every
// operator on random values, carries and borrows across the limb boundary, and each shift count.
#include <gtest/gtest.h>

#include <random>

#include "mpcore/quark_double_limb.h"

namespace velmora::quark {
namespace {

u128 Wide(UDoubleLimb x) { return u128(x); }

TEST(QuarkDoubleLimb, OperatorsMatchTheBuiltInType) {
  std::mt19937_64 gen(20261215);
  // Limbs at the carry edges as well as random ones.
  const uint64 aEdges[] = {0, 1, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, ~uint64(0)};
  const auto Draw = [&]() -> u128 {
    const auto Limb = [&] { return gen() % 3 == 0 ? aEdges[gen() % 5] : gen(); };
    return (u128(Limb()) << 64) | Limb();
  };
  for (int i = 0; i < 20000; ++i) {
    const u128 a = Draw(), b = Draw();
    const UDoubleLimb x(a), y(b);
    ASSERT_EQ(Wide(x + y), a + b);
    ASSERT_EQ(Wide(x - y), a - b);
    ASSERT_EQ(Wide(x & y), a & b);
    ASSERT_EQ(Wide(x | y), a | b);
    ASSERT_EQ(x == y, a == b);
    ASSERT_EQ(x < y, a < b);
    ASSERT_EQ(x >= y, a >= b);
    ASSERT_EQ(x == x, true);
    ASSERT_EQ(x < x, false);
    ASSERT_EQ(bool(x), a != 0);
    ASSERT_EQ(uint64(x), uint64(a));
    for (unsigned s = 0; s < 128; ++s) {
      ASSERT_EQ(Wide(x << s), a << s) << s;
      ASSERT_EQ(Wide(x >> s), a >> s) << s;
    }
    UDoubleLimb z = x;
    z += y;
    z -= UDoubleLimb(i);
    ASSERT_EQ(Wide(z), a + b - u128(i));
  }
  EXPECT_FALSE(bool(UDoubleLimb(0)));
  EXPECT_EQ(Wide(vOfLimbs<UDoubleLimb>(3, 5)), vOfLimbs<u128>(3, 5));
}

}  // namespace
}  // namespace velmora::quark
