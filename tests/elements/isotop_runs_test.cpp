// Run basics of the element-type classes: zeroing, flushing, decimal output and exports.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

TEST(IsotopRuns, ZeroWritesPlusZeroPatternsAlongTheWalk) {
  // Stride 1, increment 1: positions 0, 1, 3, 6 of a packed triangle.
  std::vector<float> v(10, -1.5f);
  CIsotopCopy t(theIsotopReal4);
  t->roSetAtom(v.data(), 1, 1);
  t->ZeroA(4);
  for (int i = 0; i < 10; ++i) {
    const bool bVisited = i == 0 || i == 1 || i == 3 || i == 6;
    EXPECT_EQ(Bits(v[i]), bVisited ? 0u : Bits(-1.5f)) << i;
  }
  std::vector<double> c(6, -2.0);
  CIsotopCopy tc(theIsotopCompl8);
  tc->roSetAtom(c.data(), 2, 0);
  tc->ZeroA(0);
  EXPECT_EQ(c[0], -2.0);
  tc->ZeroA(2);
  EXPECT_EQ(Bits(c[0]) | Bits(c[1]), 0u);
  EXPECT_EQ(c[2], -2.0);
  EXPECT_EQ(Bits(c[4]) | Bits(c[5]), 0u);
}

TEST(IsotopRuns, MultiPrecisionZeroTouchesFirstMantissaWordsOnly) {
  theIsotopComplX.SetLayout(2, 2);
  CIsotopCopy t(theIsotopComplX);
  std::vector<ulong> w(2 * 8, 0x5A5A5A5Au);
  t->roSetAtom(w.data(), 1, 0);
  t->ZeroA(2);
  for (ulong i = 0; i < w.size(); ++i) {
    const ulong unInPart = i % 4;
    EXPECT_EQ(w[i], unInPart == 2 ? 0u : 0x5A5A5A5Au) << i;
  }
  t->roSetPosition(1);
  EXPECT_TRUE(t->bIsZeroN());

  theIsotopRealX.SetLayout(1, 3);
  CIsotopCopy r(theIsotopRealX);
  std::vector<ulong> x(8, 7u);
  r->roSetAtom(x.data(), 1, 0);
  r->ZeroA(2);
  EXPECT_EQ(x, (std::vector<ulong>{7, 0, 7, 7, 7, 0, 7, 7}));
}

TEST(IsotopRuns, FlushTurnsDenormalsAndNegativeZerosIntoPlusZero) {
  const float fTiny = std::numeric_limits<float>::denorm_min();
  const float fNormal = std::numeric_limits<float>::min();
  std::vector<float> v{-0.0f, fTiny, -fTiny, fNormal, -fNormal, 1.0f};
  CIsotopCopy t(theIsotopCompl4);
  t->roSetAtom(v.data(), 1, 0);
  t->FlushDenormalsA(3);
  EXPECT_EQ(v, (std::vector<float>{0.0f, 0.0f, 0.0f, fNormal, -fNormal, 1.0f}));
  EXPECT_EQ(Bits(v[0]) | Bits(v[1]) | Bits(v[2]), 0u);

  const double dTiny = std::numeric_limits<double>::denorm_min();
  std::vector<double> d{-0.0, -dTiny, std::numeric_limits<double>::min(), 2.0};
  CIsotopCopy td(theIsotopReal8);
  td->roSetAtom(d.data(), 1, 0);
  td->FlushDenormalsA(4);
  EXPECT_EQ(Bits(d[0]) | Bits(d[1]), 0u);
  EXPECT_EQ(d[2], std::numeric_limits<double>::min());

  theIsotopRealX.SetLayout(1, 1);
  CIsotopCopy tx(theIsotopRealX);
  std::vector<ulong> x{0, 1, 2, 3};
  tx->roSetAtom(x.data(), 1, 0);
  tx->FlushDenormalsA(2);
  EXPECT_EQ(x, (std::vector<ulong>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace velmora
