// Run views: aiming, position operations and the walk of strided and packed runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "elements/isotop.h"
#include "elements/isotop_walk.h"

namespace velmora {
namespace {

// Offsets, in storage units, of the elements a walk visits.
template <class Unit>
std::vector<sint64> Offsets(uint64 in_unCount, const SRun<Unit>& in_rRun) {
  std::vector<sint64> offsets;
  const auto base = reinterpret_cast<std::uintptr_t>(in_rRun.pFirst);
  WalkRuns(in_unCount, [&](Unit* p) {
    offsets.push_back(static_cast<sint64>(reinterpret_cast<std::uintptr_t>(p) - base) /
                      static_cast<sint64>(sizeof(Unit)));
  }, in_rRun);
  return offsets;
}

// The walk as an end test: step until the position reaches p(0) + n s + d n (n - 1) / 2.
std::vector<sint64> EndTestOffsets(uint64 in_unCount, sint64 in_sStride, sint64 in_sIncrement) {
  const auto n = static_cast<sint64>(in_unCount);
  const sint64 sEnd = n * in_sStride + in_sIncrement * n * (n - 1) / 2;
  std::vector<sint64> offsets;
  for (sint64 p = 0, sStep = in_sStride; p != sEnd; p += sStep, sStep += in_sIncrement)
    offsets.push_back(p);
  return offsets;
}

TEST(IsotopWalk, PositionOperationsCountAdjacentElements) {
  double aValues[32];
  CIsotopReal8 r8;
  r8.roSetAtom(aValues, 4, 0);
  r8 += 3;
  EXPECT_EQ(r8.unGetPosition(), 3u);
  EXPECT_EQ(r8.pvCurrent, static_cast<void*>(reinterpret_cast<char*>(aValues) + 24));
  EXPECT_EQ(&r8++, &r8);  // the postfix form answers the object itself
  EXPECT_EQ(r8.unGetPosition(), 4u);
  --r8;
  r8--;
  r8 -= 2;
  EXPECT_EQ(r8.unGetPosition(), 0u);
  ++r8;
  EXPECT_EQ(r8.unGetPosition(), 1u);

  CIsotopCompl4 c4;
  c4.roSetAtom(aValues, 1, 0);
  EXPECT_EQ(c4.sStride, 2);
  c4.roSetStride(5, 1);
  EXPECT_EQ(c4.sStride, 10);
  EXPECT_EQ(c4.sIncrement, 2);
  c4 += 2;
  EXPECT_EQ(c4.pvCurrent, static_cast<void*>(reinterpret_cast<char*>(aValues) + 16));

  CIsotopComplX cx;
  cx.SetLayout(1, 2);
  EXPECT_EQ(cx.unWordsPerElement, 6u);
  EXPECT_EQ(cx.unElementSize(), 24u);
  EXPECT_EQ(cx.unGetExponentLength(), 32u);
  EXPECT_EQ(cx.unGetMantissaLength(), 64u);
  cx.roSetAtom(aValues, 1, 0);
  EXPECT_EQ(cx.sStride, 6);
  cx += 2;
  EXPECT_EQ(cx.unGetPosition(), 2u);
  EXPECT_EQ(cx.pvCurrent, static_cast<void*>(reinterpret_cast<char*>(aValues) + 48));
}

TEST(IsotopWalk, LongMovesDoNotWrap) {
  // 2^30 elements of 64 words each: 2^38 bytes past the start.
  // Nothing is read or written there: only the position moves.
  ulong* const aWords = reinterpret_cast<ulong*>(std::uintptr_t{1} << 44);
  CIsotopRealX x;
  x.SetLayout(2, 62);
  x.roSetAtom(aWords, 1, 0);
  x += 1 << 30;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(x.pvCurrent) - reinterpret_cast<std::uintptr_t>(aWords),
            std::uintptr_t{1} << 38);
  x -= 1 << 30;
  EXPECT_EQ(x.pvCurrent, static_cast<void*>(aWords));
}

TEST(IsotopWalk, PackedRunVisitsTheTriangle) {
  float aValues[16];
  CIsotopReal4 r4;
  r4.roSetAtom(aValues, 1, 1);
  EXPECT_EQ(Offsets<float>(4, r4.sRun()), (std::vector<sint64>{0, 1, 3, 6}));
  EXPECT_TRUE(Offsets<float>(0, r4.sRun()).empty());
  // The walk keeps its own pointer: the object is where it was.
  EXPECT_EQ(r4.pvCurrent, static_cast<void*>(aValues));
  CIsotopCompl8 c8;
  c8.roSetAtom(aValues, 1, 1);
  EXPECT_EQ(Offsets<double>(4, c8.sRun()), (std::vector<sint64>{0, 2, 6, 12}));
}

TEST(IsotopWalk, ByCountVisitsWhatTheEndTestVisits) {
  struct Row {
    uint64 n;
    sint64 s, d;
  };
  const Row rows[] = {
      {0, 1, 0},    {1, 1, 0},     {7, 1, 0},    {7, 3, 0},     {7, -2, 0},   {9, 1, 1},
      {9, 0, 1},    {5, 5, -1},     {5, 10, -2},  {6, -1, -1},   {9, 2, 2},    {4, -9, 4},
      // Steps beyond 32 bits: the first ones already overflow a 32-bit position.
      {5, 2147483647, 2147483647}, {4, -2147483647 - 1, 2147483647},
  };
  for (const Row& row : rows) {
    const SRun<char> run{reinterpret_cast<char*>(std::uintptr_t{1} << 44), row.s, row.d};
    EXPECT_EQ(Offsets(row.n, run), EndTestOffsets(row.n, row.s, row.d))
        << row.n << " " << row.s << " " << row.d;
  }
}

TEST(IsotopWalk, EachRunFollowsItsOwnSteps) {
  // One plain, one packed and one with a constant element: every pattern of loop.
  for (const sint64 sIncrement : {0, 1}) {
    for (const sint64 sStride : {0, 2}) {
      float a[32], b[32], c[32];
      std::vector<sint64> oa, ob, oc;
      WalkRuns(5, [&](float* pa, float* pb, float* pc) {
        oa.push_back(pa - a);
        ob.push_back(pb - b);
        oc.push_back(pc - c);
      }, SRun<float>{a, 1, sIncrement}, SRun<float>{b, sStride, 0}, SRun<float>{c, 3, 1});
      EXPECT_EQ(oa, sIncrement == 0 ? (std::vector<sint64>{0, 1, 2, 3, 4})
                                    : (std::vector<sint64>{0, 1, 3, 6, 10}));
      EXPECT_EQ(ob, sStride == 0 ? (std::vector<sint64>{0, 0, 0, 0, 0})
                                 : (std::vector<sint64>{0, 2, 4, 6, 8}));
      EXPECT_EQ(oc, (std::vector<sint64>{0, 3, 7, 12, 18}));
    }
  }
}

}  // namespace
}  // namespace velmora
