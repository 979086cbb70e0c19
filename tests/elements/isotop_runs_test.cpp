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

// Runs the single-operand methods of the element-type objects on small hand-made arrays and
// compares the memory or text they leave. Each test copies a type object, aims the copy at an
// array with a stride and an increment, calls one method and inspects the array. Bits compares
// patterns where == would not do, since -0.0 equals 0.0 and a NaN equals nothing. The export tests
// wrap their calls in unFlagsAround, which plants a pending floating-point status first and
// returns what is left afterwards. Multi-precision layouts are set on the shared instance before
// the copy is taken.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

TEST(IsotopRuns, ZeroWritesPlusZeroPatternsAlongTheWalk) {
  // Stride 1, increment 1: positions 0, 1, 3, 6 of a packed triangle.
  std::vector<float> v(10, -1.5f);
  CIsotopCopy t(theIsotopReal4);
  t->roSetAtom(v.data(), 1, 1);
  t->ZeroA(4);
  // Visited positions must be +0.0 by pattern; the others must keep -1.5, which catches a walk
  // that ignores the increment.
  for (int i = 0; i < 10; ++i) {
    const bool bVisited = i == 0 || i == 1 || i == 3 || i == 6;
    EXPECT_EQ(Bits(v[i]), bVisited ? 0u : Bits(-1.5f)) << i;
  }
  std::vector<double> c(6, -2.0);
  CIsotopCopy tc(theIsotopCompl8);
  tc->roSetAtom(c.data(), 2, 0);
  // A count of zero writes nothing, not even the element aimed at.
  tc->ZeroA(0);
  EXPECT_EQ(c[0], -2.0);
  tc->ZeroA(2);
  EXPECT_EQ(Bits(c[0]) | Bits(c[1]), 0u);
  // With stride 2 the second complex element starts at double 4, so doubles 2 and 3 lie between
  // the two and stay as they were.
  EXPECT_EQ(c[2], -2.0);
  EXPECT_EQ(Bits(c[4]) | Bits(c[5]), 0u);
}

// Zeroing is defined by the first mantissa word alone. The other words keep their old contents, so
// code that reads a zero must not rely on its exponent or later mantissa words.
TEST(IsotopRuns, MultiPrecisionZeroTouchesFirstMantissaWordsOnly) {
  theIsotopComplX.SetLayout(2, 2);
  CIsotopCopy t(theIsotopComplX);
  std::vector<ulong> w(2 * 8, 0x5A5A5A5Au);
  t->roSetAtom(w.data(), 1, 0);
  t->ZeroA(2);
  for (ulong i = 0; i < w.size(); ++i) {
    // Layout {2, 2} gives each part two exponent words and then two mantissa words, so word 2 of
    // every four is the first mantissa word, in real and imaginary parts alike.
    const ulong unInPart = i % 4;
    EXPECT_EQ(w[i], unInPart == 2 ? 0u : 0x5A5A5A5Au) << i;
  }
  t->roSetPosition(1);
  // The second element counts as zero although its other words still hold the fill pattern.
  EXPECT_TRUE(t->bIsZeroN());

  theIsotopRealX.SetLayout(1, 3);
  CIsotopCopy r(theIsotopRealX);
  std::vector<ulong> x(8, 7u);
  r->roSetAtom(x.data(), 1, 0);
  r->ZeroA(2);
  // With one exponent word and three mantissa words, the elements start at words 0 and 4, and
  // words 1 and 5 are cleared.
  EXPECT_EQ(x, (std::vector<ulong>{7, 0, 7, 7, 7, 0, 7, 7}));
}

TEST(IsotopRuns, FlushTurnsDenormalsAndNegativeZerosIntoPlusZero) {
  const float fTiny = std::numeric_limits<float>::denorm_min();
  const float fNormal = std::numeric_limits<float>::min();
  std::vector<float> v{-0.0f, fTiny, -fTiny, fNormal, -fNormal, 1.0f};
  CIsotopCopy t(theIsotopCompl4);
  t->roSetAtom(v.data(), 1, 0);
  t->FlushDenormalsA(3);
  // The smallest normal values of both signs survive, so the limit itself is not flushed. Vector
  // equality accepts -0.0 as 0.0, hence the pattern check after it.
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
  // Multi-precision elements come through a flush unchanged, even with words this small.
  EXPECT_EQ(x, (std::vector<ulong>{0, 1, 2, 3}));
}

// The flags a pending status comes back as after a status-transparent operation.
struct SPending {
  int iKind;  // RaiseFpException kind, or -1 for none
  ulong unAfter;
};
// Other tests pick entries by index: 0 is no pending status, 1 overflow, 2 underflow. Kinds 2 and
// 3 both come back as kFpInvalid and differ only in unLastFpStatus.
constexpr SPending kPendings[] = {{-1, 0}, {1, kFpOverflow}, {0, kFpUnderflow}, {2, kFpInvalid}, {3, kFpInvalid}};

// The order is what makes the result meaningful: clear first, raise the pending exception, run the
// operation, then read and clear. A flag leaked by the operation or a pending one it lost changes
// the returned value.
template <class F>
ulong unFlagsAround(const SPending& in_pending, F&& in_f) {
  ClearFpStatusStub();
  if (in_pending.iKind >= 0) RaiseFpException(in_pending.iKind);
  in_f();
  return uiClearFpStatus();
}

TEST(IsotopExports, NarrowingFixesRangeTroublePerValueAndKeepsThePendingStatus) {
  struct Row {
    double d;
    std::uint32_t unWant;
  };
  // Values too large become infinity of their own sign, while values too small become +0.0 even
  // when negative. 0x1p-149, the smallest single denormal, is representable and must arrive as
  // pattern 1, not be flushed.
  const Row rows[] = {{1e300, 0x7F800000u}, {-1e300, 0xFF800000u}, {1e-300, 0}, {-1e-300, 0},
                      {1.0, 0x3F800000u}, {0x1p-149, 1u}};
  for (const SPending& pending : kPendings)
    for (const Row& row : rows) {
      double d = row.d;
      // A start value that no row expects, so a target left unwritten is noticed.
      float f = -7.0f;
      CIsotopCopy t(theIsotopReal8);
      t->roSetAtom(&d, 1, 0);
      EXPECT_EQ(unFlagsAround(pending, [&] { t->ExportN(&f); }), pending.unAfter) << row.d;
      EXPECT_EQ(Bits(f), row.unWant) << row.d;
      // Inexact is masked out because narrowing may round. Kind 2 is seen here as kFpZeroDivide
      // although the cleared status reports it as kFpInvalid.
      EXPECT_EQ(unLastFpStatus & ~kFpInexact, pending.unAfter == kFpInvalid
                                                   ? (pending.iKind == 2 ? kFpZeroDivide : kFpInvalid)
                                                   : pending.unAfter);
    }
  // Each part's fix-up goes to its own position.
  double c[2] = {1.0, 1e300};
  float out[2];
  CIsotopCopy t(theIsotopCompl8);
  t->roSetAtom(c, 1, 0);
  EXPECT_EQ(unFlagsAround(kPendings[0], [&] { t->ExportN(out); }), 0u);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(Bits(out[1]), 0x7F800000u);
}

TEST(IsotopExports, MultiPrecisionRunsNarrowToSinglesAndDoubles) {
  theIsotopComplX.SetLayout(1, 2);
  CIsotopCopy t(theIsotopComplX);
  // (2^2000, -2^2000), (2^-2000, 0.75), (-1.5, 2^200), a stride of two elements
  const ulong kX = 0x80000000u;
  // An exponent word is offset by 0x80000000, and the top bit of the first mantissa word is set
  // for plus. The fraction begins below that bit, so 0xC0000000 is +0.5 and exponent 2001 gives
  // 2^2001 * 0.5 = 2^2000. The zero rows are the elements the stride skips.
  std::vector<ulong> w = {kX + 2001, 0xC0000000u, 0, kX + 2001, 0x40000000u, 0,
                          0, 0, 0, 0, 0, 0,
                          kX - 1999, 0xC0000000u, 0, kX, 0xE0000000u, 0,
                          0, 0, 0, 0, 0, 0,
                          kX + 1, 0x60000000u, 0, kX + 201, 0xC0000000u, 0};
  t->roSetAtom(w.data(), 2, 0);
  double d[6];
  // The target is filled without gaps: three complex elements from positions 0, 2 and 4 become six
  // doubles.
  EXPECT_EQ(unFlagsAround(kPendings[2], [&] { t->ExportA(3, d); }), kFpUnderflow);
  EXPECT_EQ(std::vector<double>(d, d + 6),
            (std::vector<double>{dPlusInfinity, dMinusInfinity, 0.0, 0.75, -1.5, 0x1p200}));
  float f[6];
  EXPECT_EQ(unFlagsAround(kPendings[0], [&] { t->ExportA(3, f); }), 0u);
  // 2^200 fits a double but not a single, so here the last part becomes infinity too.
  EXPECT_EQ(std::vector<float>(f, f + 6),
            (std::vector<float>{fPlusInfinity, fMinusInfinity, 0.0f, 0.75f, -1.5f, fPlusInfinity}));
}

TEST(IsotopExports, SameOrWiderPrecisionCopiesExactly) {
  const float fNan = std::bit_cast<float>(0x7FC12345u);
  std::vector<float> v{1.25f, -0.0f, fNan, 3.0f};
  CIsotopCopy t(theIsotopCompl4);
  t->roSetAtom(v.data(), 1, 0);
  float f[4];
  EXPECT_EQ(unFlagsAround(kPendings[1], [&] { t->ExportA(2, f); }), kFpOverflow);
  // Compared by pattern, so the NaN must keep its payload and -0.0 its sign.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(f[i]), Bits(v[i])) << i;
  double d[2];
  t->ExportN(d);
  EXPECT_EQ(d[0], 1.25);
  EXPECT_EQ(Bits(d[1]), Bits(-0.0));
  std::vector<double> e{-2.5, 7.0};
  CIsotopCopy t8(theIsotopReal8);
  t8->roSetAtom(e.data(), 1, 0);
  t8->ExportA(2, d);
  EXPECT_EQ(d[0], -2.5);
  EXPECT_EQ(d[1], 7.0);
}

TEST(IsotopWrite, TextsOfElementsAndRuns) {
  float f[2] = {1.5f, -0.1f};
  double d = 3.25;
  const float fNan = std::bit_cast<float>(0x7FC00000u);
  CIsotopCopy r4(theIsotopReal4), c4(theIsotopCompl4), r8(theIsotopReal8), n4(theIsotopReal4);
  r4->roSetAtom(f, 1, 0);
  c4->roSetAtom(f, 1, 0);
  r8->roSetAtom(&d, 1, 0);
  // roSetPointer wants a non-const pointer; fNan itself is const, so this run may only be read.
  n4->roSetPointer(const_cast<float*>(&fNan));
  const auto Text = [](auto&& in_write) {
    std::ostringstream s;
    in_write(s);
    return s.str();
  };
  EXPECT_EQ(Text([&](std::ostream& s) { r4->WriteN(s); }), "+1.5000000E+00");
  EXPECT_EQ(Text([&](std::ostream& s) { r4->WriteN(s, 16, 1, 8, 2); }), "  +1.5000000E+00");
  EXPECT_EQ(Text([&](std::ostream& s) { r8->WriteN(s); }), "+3.2500000000000000E+000");
  EXPECT_EQ(Text([&](std::ostream& s) { c4->WriteN(s); }), "(+1.5000000E+00,-1.0000000E-01)");
  // A complex text needs 1 + 14 + 1 + 14 + 1 = 31 characters. Width 20 is too narrow and gives
  // asterisks only, 31 fits exactly, and 33 pads with two blanks on the left.
  EXPECT_EQ(Text([&](std::ostream& s) { c4->WriteN(s, 20, 1, 8, 2); }), std::string(20, '*'));
  EXPECT_EQ(Text([&](std::ostream& s) { c4->WriteN(s, 31, 1, 8, 2); }), "(+1.5000000E+00,-1.0000000E-01)");
  EXPECT_EQ(Text([&](std::ostream& s) { c4->WriteN(s, 33, 1, 8, 2); }), "  (+1.5000000E+00,-1.0000000E-01)");
  // A NaN is expected as zero digits with a blank where the sign would be.
  EXPECT_EQ(Text([&](std::ostream& s) { n4->WriteN(s, 14, 1, 8, 2); }), " 0.0000000E+00");
  // Multi-precision elements by their layout's default; each complex part as its real class.
  theIsotopComplX.SetLayout(1, 1);
  std::vector<ulong> x = {0x80000001u, 0xC0000000u, 0x80000002u, 0x40000000u};  // (1, -2)
  CIsotopCopy cx(theIsotopComplX);
  cx->roSetAtom(x.data(), 1, 0);
  EXPECT_EQ(Text([&](std::ostream& s) { cx->WriteN(s); }),
            "(+1.000000000E+0000000000,-2.000000000E+0000000000)");
  EXPECT_EQ(Text([&](std::ostream& s) { cx->WriteN(s, 31, 1, 8, 2); }), "(+1.0000000E+00,-2.0000000E+00)");
  // Lines numbered by the position from the base: a run aimed at element 5 of a vector.
  std::vector<float> v(12, 2.0f);
  CIsotopCopy run(theIsotopReal4);
  run->roSetAtom(v.data(), 1, 0);
  run->roSetPosition(5);
  EXPECT_EQ(Text([&](std::ostream& s) { run->WriteA(2, s, 14, 1, 8, 2); }),
            "       5: +2.0000000E+00\n       6: +2.0000000E+00\n");
  // A new stride keeps the current position, so the run still starts at 5. The second label is 5 +
  // 3 = 8, which shows that labels count elements and not lines.
  run->roSetStride(3, 0);
  EXPECT_EQ(Text([&](std::ostream& s) { run->WriteA(2, s, 14, 1, 8, 2); }),
            "       5: +2.0000000E+00\n       8: +2.0000000E+00\n");
}

}  // namespace
}  // namespace velmora
