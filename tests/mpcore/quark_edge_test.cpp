// Constructed cases of the multi-precision format and kernels: exact words, the exponent-range
// edges with their flags, aliasing and the constants.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

CQuarkValue V(ulong E, ulong M, std::initializer_list<ulong> in_words) {
  CQuarkValue v(E, M);
  v.vWords.assign(in_words);
  return v;
}

std::vector<ulong> W(std::initializer_list<ulong> in_words) { return in_words; }

TEST(QuarkFormat, ConstantsLayoutsAndOwnStorage) {
  EXPECT_EQ(theQuarkOne.pHead, &theQuarkHeadM1);
  EXPECT_EQ(theQuarkOne.puWords[0], 0x80000001u);
  EXPECT_EQ(theQuarkOne.puWords[1], 0xC0000000u);
  const UQuarkHead* heads[] = {&theQuarkHeadM1, &theQuarkHeadM2, &theQuarkHeadM3, &theQuarkHeadM4};
  for (ulong m = 1; m <= 4; ++m) {
    EXPECT_EQ(heads[m - 1]->unExponentWords, 1u);
    EXPECT_EQ(heads[m - 1]->unMantissaWords, m);
  }
  SQuarkM1 a;
  SQuarkM2 b;
  EXPECT_TRUE(a.bIsZero());
  EXPECT_TRUE(b.bIsZero());
  a.roAssign(theQuarkOne);
  const SQuarkM1 c(a);
  EXPECT_EQ(c.puWords, c.aunWords) << "a copy views its own words";
  EXPECT_TRUE(c.bIsEqual(theQuarkOne));
  // The larger of two layouts, and the halves of a complex {2,3} value.
  const UQuarkHead wide(UQuarkHead(1, 4), UQuarkHead(3, 2));
  EXPECT_EQ(wide.unExponentWords, 3u);
  EXPECT_EQ(wide.unMantissaWords, 4u);
  CQuarkValue z(2, 3);
  z.vWords.resize(10);
  SQuark re, im;
  re.roSetPartView(z.View(), true);
  im.roSetPartView(z.View(), false);
  EXPECT_EQ(re.puWords, z.vWords.data());
  EXPECT_EQ(im.puWords, z.vWords.data() + 5);
}

TEST(QuarkFormat, CountLeadingZeros) {
  const struct {
    ulong w, n;
  } rows[] = {{0, 32},           {1, 31},           {0x80000000u, 0}, {0x40000000u, 1},
              {0x00010000u, 15}, {0x0000FFFFu, 16}, {3, 30}};
  for (const auto& r : rows) EXPECT_EQ(unCountLeadingZeros(r.w), r.n) << std::hex << r.w;
}

// Assignment between layouts: rounding by the first dropped bit, carries into the next power of
// two, exponent conversions and their range edges.
TEST(QuarkAssign, RoundingCarriesAndExponentConversions) {
  const struct {
    CQuarkValue src;
    ulong E, M;
    std::vector<ulong> want;  // empty: zero
    ulong unFlags;
  } rows[] = {
      {V(1, 2, {0x80000000, 0xC0000000, 0x80000000}), 1, 1, W({0x80000000, 0xC0000001}),
       0},  // tie, away
      {V(1, 2, {0x80000000, 0xC0000000, 0x7FFFFFFF}), 1, 1, W({0x80000000, 0xC0000000}), 0},
      {V(1, 2, {0x80000000, 0xFFFFFFFF, 0xFFFFFFFF}), 1, 1, W({0x80000001, 0xC0000000}), 0},
      {V(1, 2, {0x80000000, 0x7FFFFFFF, 0xFFFFFFFF}), 1, 1, W({0x80000001, 0x40000000}), 0},
      {V(1, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}), 1, 1, W({}), kFpOverflow},
      {V(2, 1, {0x00000000, 0x80000008, 0xC0000000}), 1, 1, W({}), kFpOverflow},   // x = 2^35
      {V(2, 1, {0x00000000, 0x7FFFFFF8, 0xC0000000}), 1, 1, W({}), kFpUnderflow},  // x = -2^35
      {V(1, 1, {0x80000005, 0xC0000000}), 3, 1, W({0x00000005, 0x00000000, 0x80000000, 0xC0000000}),
       0},
      {V(1, 1, {0x7FFFFFFB, 0xC0000000}), 3, 1, W({0xFFFFFFFB, 0xFFFFFFFF, 0x7FFFFFFF, 0xC0000000}),
       0},
      {V(1, 1, {0x80000000, 0x40000000}), 2, 1, W({0x00000000, 0x80000000, 0x40000000}), 0},
      {V(1, 1, {0x7FFFFFFF, 0x40000000}), 2, 1, W({0xFFFFFFFF, 0x7FFFFFFF, 0x40000000}), 0},
      {V(1, 1, {0x80000003, 0xD0000000}), 1, 3, W({0x80000003, 0xD0000000, 0, 0}), 0},
      // Narrowing with the rounding carry at the top of the narrower range.
      {V(2, 2, {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFF}), 1, 1, W({}), kFpOverflow},
      {V(2, 2, {0x80000000, 0x7FFFFFFF, 0xC0000000, 0x00000000}), 1, 1, W({0x00000000, 0xC0000000}),
       0},
  };
  for (const auto& row : rows) {
    CQuarkValue dst(row.E, row.M);
    for (auto& w : dst.vWords) w = 0xAAAAAAAAu;
    SQuark v = dst.View();
    CQuarkValue src = row.src;
    const ulong unFlags = unFlagsOf([&] { v.roAssign(src.View()); });
    EXPECT_EQ(unFlags, row.unFlags) << Describe(row.src);
    if (row.want.empty()) {
      EXPECT_TRUE(dst.bIsZero()) << Describe(row.src) << " gave " << Describe(dst);
    } else {
      EXPECT_EQ(Describe(dst.vWords), Describe(row.want)) << Describe(row.src);
    }
  }
  // A zero source writes only the first mantissa word.
  CQuarkValue dst = V(1, 3, {0x12345678, 0xC0000000, 0x9, 0x9});
  SQuark v = dst.View();
  CQuarkValue zero = V(2, 1, {0x5, 0x6, 0});
  v.roAssign(zero.View());
  EXPECT_EQ(Describe(dst.vWords), Describe(W({0x12345678, 0, 0x9, 0x9})));
}

TEST(QuarkAssign, ExponentDistances) {
  bool bThisGreater = false;
  CQuarkValue five = V(1, 1, {0x80000005, 0xC0000000}), minus3 = V(1, 1, {0x7FFFFFFD, 0xC0000000});
  EXPECT_EQ(five.View().iCompareExponents(minus3.View(), bThisGreater), 8u);
  EXPECT_TRUE(bThisGreater);
  CQuarkValue big = V(2, 1, {0x00000000, 0x80000100, 0xC0000000}),
              nil = V(2, 1, {0, 0x80000000, 0xC0000000});
  EXPECT_EQ(big.View().iCompareExponents(nil.View(), bThisGreater), 0xFFFFFFFFu);
  EXPECT_TRUE(bThisGreater);
  // Across the word boundary of a three-word exponent: 2^32 against 2^32 - 3.
  CQuarkValue a = V(3, 1, {0x00000000, 0x00000001, 0x80000000, 0xC0000000});
  CQuarkValue b = V(3, 1, {0xFFFFFFFD, 0x00000000, 0x80000000, 0xC0000000});
  EXPECT_EQ(b.View().iCompareExponents(a.View(), bThisGreater), 3u);
  EXPECT_FALSE(bThisGreater);
  EXPECT_EQ(a.View().iCompareExponents(V(1, 1, {0x7FFFFFFF, 0xC0000000}).View(), bThisGreater),
            0xFFFFFFFFu);
}

TEST(QuarkAddition, ConstructedCases) {
  const auto Value = [](double d, ulong E, ulong M) {
    // d is a small dyadic number here: build it through {1,2} words.
    CQuarkValue v(E, M);
    SQuarkM2 t;
    if (d != 0) {
      int e;
      const double f = std::frexp(d < 0 ? -d : d, &e);
      const auto bits = static_cast<std::uint64_t>(std::ldexp(f, 63));
      t.aunWords[0] = static_cast<ulong>(static_cast<sint64>(e) + 0x80000000LL);
      t.aunWords[1] = static_cast<ulong>(bits >> 32) | (d > 0 ? 0x80000000u : 0u);
      t.aunWords[2] = static_cast<ulong>(bits);
    }
    SQuark(v.View()).roAssign(t);
    return v;
  };
  // 4 - 4 and 4 + (-4) are zero.
  CQuarkValue four = Value(4, 1, 2), minus4 = Value(-4, 1, 2);
  CQuarkValue r = four;
  SQuark vr = r.View();
  EXPECT_TRUE(vr.roSubtrUpdate(four.View()).bIsZero());
  r = four;
  vr = r.View();
  EXPECT_TRUE(vr.roAddUpdate(minus4.View()).bIsZero());
  // (1 - 2^-95) * 8 - 8 in {1,3} is -2^-92 exactly.
  CQuarkValue a = V(1, 3, {0x80000003, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  CQuarkValue eight = V(1, 3, {0x80000004, 0xC0000000, 0, 0});
  vr = a.View();
  vr.roSubtrUpdate(eight.View());
  EXPECT_EQ(Describe(a.vWords), Describe(W({0x80000000u - 91, 0x40000000, 0, 0})));
  // Adding a value to itself (same words) doubles it; at the largest exponent it overflows.
  CQuarkValue d = V(1, 2, {0x80000007, 0xC0000000, 5});
  vr = d.View();
  vr.roAddUpdate(d.View());
  EXPECT_EQ(Describe(d.vWords), Describe(W({0x80000008, 0xC0000000, 5})));
  d = V(1, 2, {0xFFFFFFFF, 0xC0000000, 5});
  vr = d.View();
  EXPECT_EQ(unFlagsOf([&] { vr.roAddUpdate(d.View()); }), kFpOverflow);
  EXPECT_TRUE(d.bIsZero());
  // A value 2^-200 times smaller leaves {1,1} unchanged; a negligible this of shorter layout takes
  // the larger value rounded, with the sign of the sum.
  CQuarkValue one = V(1, 1, {0x80000001, 0xC0000000});
  CQuarkValue tiny = V(1, 3, {0x80000001u - 200, 0x40000000, 0, 0});
  vr = one.View();
  vr.roAddUpdate(tiny.View());
  EXPECT_EQ(Describe(one.vWords), Describe(W({0x80000001, 0xC0000000})));
  CQuarkValue small = V(1, 1, {0x80000001u - 200, 0xC0000000});
  // -(1/2 + 2^-33 + 2^-65) * 2: its second word is a tie for {1,1}, rounded away from zero.
  CQuarkValue big = V(1, 3, {0x80000001, 0x40000000, 0x80000000, 0x80000000});
  vr = small.View();
  vr.roAddUpdate(big.View());
  EXPECT_EQ(Describe(small.vWords), Describe(W({0x80000001, 0x40000001})));
  // a - b with a tiny positive and b huge negative adds the magnitudes: positive.
  CQuarkValue ta = V(1, 2, {0x80000001u - 70, 0xC0000000, 0}),
              hb = V(1, 2, {0x80000050, 0x40000000, 0});
  vr = ta.View();
  vr.roSubtrUpdate(hb.View());
  EXPECT_TRUE(vr.bIsPositive());
  EXPECT_EQ(ta.vWords[0], 0x80000050u);
  // Comparisons: a zero view with other words set equals another zero; the second word decides.
  CQuarkValue z1 = V(1, 2, {0x1234, 0, 0x55}), z2 = V(2, 1, {7, 8, 0});
  EXPECT_TRUE(z1.View().bIsEqual(z2.View()));
  EXPECT_FALSE(z1.View().bIsGreater(z2.View()));
  CQuarkValue p = V(1, 2, {0x80000001, 0xC0000000, 2}), q = V(1, 2, {0x80000001, 0x40000000, 1});
  EXPECT_TRUE(p.View().bIsAbsGreater(q.View()));
  EXPECT_FALSE(q.View().bIsAbsGreater(p.View()));
  EXPECT_TRUE(p.View().bIsGreater(q.View()));
}

TEST(QuarkAddition, MendedNegligibleRuleOfTheSubtraction) {
  // this {1,4} = 2^-40 minus other {1,1} = 1: the exponent distance is one word, which the
  // shorter other spans but the longer this does not: the difference keeps this's bits.
  CQuarkValue t = V(1, 4, {0x80000001u - 40, 0xC0000000, 0, 0, 0});
  SQuark vt = t.View();
  vt.roSubtrUpdate(theQuarkOne);
  // -(1 - 2^-40) = -0.111...1 (40 ones) * 2^0
  EXPECT_EQ(Describe(t.vWords), Describe(W({0x80000000, 0x7FFFFFFF, 0xFF800000, 0, 0})));
}

TEST(QuarkComplex, HalvesInTheSameWordsDoubleOrCancel) {
  CQuarkValue z = V(1, 1, {0x80000002, 0xC0000000, 0x80000001, 0x40000000});
  z.vWords.resize(4);
  z.head = UQuarkHead(1, 1);
  SQuark vz = z.View();
  vz.roComplexAddUpdate(z.View());
  EXPECT_EQ(Describe(z.vWords), Describe(W({0x80000003, 0xC0000000, 0x80000002, 0x40000000})));
  std::vector<ulong> w2 = {0x80000001, 0xC0000000, 0x80000001, 0xC0000000};
  SQuark o(theQuarkHeadM1, w2.data());
  vz.roComplexSubtrUpdate(o);
  EXPECT_EQ(Describe(z.vWords),
            Describe(W({0x80000002, 0xE0000000, 0x80000002, 0x60000000})));  // 3 - 3i
  vz.roComplexSubtrUpdate(z.View());
  EXPECT_EQ(z.vWords[1], 0u);
  EXPECT_EQ(z.vWords[3], 0u);
  vz.roComplexAssign(o);
  EXPECT_EQ(Describe(z.vWords), Describe(w2));
}

TEST(QuarkMultiplicative, ZerosRangeEdgesAndFlags) {
  CQuarkValue x = V(1, 1, {0x80000002, 0xC0000000}), zero = V(1, 1, {0x80000002, 0});
  struct Row {
    const char* zWhat;
    int iOp;  // 0 multiply, 1 divide
    CQuarkValue a, b;
    ulong unFlags;
  };
  const CQuarkValue largest = V(1, 1, {0xFFFFFFFF, 0xFFFFFFFF});
  const Row rows[] = {
      {"0*x", 0, zero, x, 0},
      {"x*0", 0, x, zero, 0},
      {"0/x", 1, zero, x, 0},
      {"x/0", 1, x, zero, kFpZeroDivide},
      {"0/0", 1, zero, zero, kFpInvalid},
      {"largest*2", 0, largest, V(1, 1, {0x80000002, 0xC0000000}), kFpOverflow},
      {"tiny*tiny", 0, V(1, 1, {0x00000002, 0xC0000000}), V(1, 1, {0x00000002, 0xC0000000}),
       kFpUnderflow},
      {"tiny/huge", 1, V(1, 1, {0x00000002, 0xC0000000}), V(1, 1, {0xFFFFFFF0, 0xC0000000}),
       kFpUnderflow},
      {"{1,2}*{2,2} far", 0, V(1, 2, {0x80000004, 0xC0000000, 0}),
       V(2, 2, {0, 0x80000001, 0xC0000000, 0}), kFpOverflow},
  };
  for (const Row& row : rows) {
    CQuarkValue r = row.a, b = row.b;
    SQuark v = r.View();
    const ulong unFlags =
        unFlagsOf([&] { row.iOp == 0 ? v.roMultUpdate(b.View()) : v.roDivUpdate(b.View()); });
    EXPECT_EQ(unFlags, row.unFlags) << row.zWhat;
    EXPECT_TRUE(r.bIsZero()) << row.zWhat;
  }
  // (2/3 in {1,1}) * 3 rounds up to 2; 1/3 in {1,2} is the correctly rounded value.
  CQuarkValue twoThirds = V(1, 1, {0x80000000, 0xD5555555}),
              three = V(1, 1, {0x80000002, 0xE0000000});
  SQuark v = twoThirds.View();
  v.roMultUpdate(three.View());
  EXPECT_EQ(Describe(twoThirds.vWords), Describe(W({0x80000002, 0xC0000000})));
  CQuarkValue third = V(1, 2, {0x80000001, 0xC0000000, 0});
  v = third.View();
  v.roDivUpdate(V(1, 2, {0x80000002, 0xE0000000, 0}).View());
  EXPECT_EQ(Describe(third.vWords), Describe(W({0x7FFFFFFF, 0xD5555555, 0x55555555})));
  // A {1,2} exponent sum that needs the other's second word yet fits: no overflow.
  CQuarkValue s = V(1, 2, {0x80000000u - 10, 0xC0000000, 0});
  v = s.View();
  EXPECT_EQ(unFlagsOf([&] {
              v.roMultUpdate(V(2, 2, {0x80000005, 0x80000000, 0xC0000000, 0}).View());
            }),
            0u);
  EXPECT_EQ(s.vWords[0], 0xFFFFFFFAu);  // (2^31 + 5) + (-10) - 1, biased
}

TEST(QuarkMultiplicative, PowersScalingNegationAndFractionalParts) {
  struct Row {
    const char* zWhat;
    CQuarkValue a;
    ulong n;
    bool bPositive;
    std::vector<ulong> want;
    ulong unFlags;
  };
  const Row rows[] = {
      {"0^0", V(1, 1, {0x80000000, 0}), 0, true, W({}), kFpInvalid},
      {"0^3", V(1, 1, {0x80000000, 0}), 3, true, W({}), 0},
      {"0^-3", V(1, 1, {0x80000000, 0}), 3, false, W({}), kFpZeroDivide},
      {"0^-1", V(1, 1, {0x80000000, 0}), 1, false, W({}), kFpZeroDivide},
      {"x^0", V(2, 2, {7, 0x80000009, 0x51234567, 1}), 0, true,
       W({0x00000001, 0x80000000, 0xC0000000, 0}), 0},
      {"3^5", V(1, 1, {0x80000002, 0xE0000000}), 5, true, W({0x80000008, 0xF9800000}), 0},
      {"(-2)^-3", V(1, 2, {0x80000002, 0x40000000, 0}), 3, false, W({0x7FFFFFFE, 0x40000000, 0}),
       0},
      {"(2^30)^5 overflows", V(1, 1, {0x7FFFFFFF + 0x40000000u, 0xC0000000}), 5, true, W({}),
       kFpOverflow},
      {"(2^-30)^5 underflows", V(1, 1, {0x80000001u - 0x40000000u, 0xC0000000}), 5, true, W({}),
       kFpUnderflow},
  };
  for (const Row& row : rows) {
    CQuarkValue r = row.a;
    SQuark v = r.View();
    EXPECT_EQ(unFlagsOf([&] { v.roPowerUpdate(row.n, row.bPositive); }), row.unFlags) << row.zWhat;
    if (row.want.empty()) {
      EXPECT_TRUE(r.bIsZero()) << row.zWhat;
    } else {
      EXPECT_EQ(Describe(r.vWords), Describe(row.want)) << row.zWhat;
    }
  }
  // Scaling: the underflow edge of one exponent word, the overflow edge, and k = 0.
  CQuarkValue s = V(1, 1, {3, 0xC0000000});
  SQuark v = s.View();
  EXPECT_EQ(unFlagsOf([&] { v.roScaleUpdate(-3); }), 0u);
  EXPECT_EQ(s.vWords[0], 0u);
  s = V(1, 1, {3, 0xC0000000});
  v = s.View();
  EXPECT_EQ(unFlagsOf([&] { v.roScaleUpdate(-5); }), kFpUnderflow);
  EXPECT_TRUE(s.bIsZero());
  s = V(2, 1, {0xFFFFFFFE, 0xFFFFFFFF, 0x40000000});
  v = s.View();
  EXPECT_EQ(unFlagsOf([&] { v.roScaleUpdate(2); }), kFpOverflow);
  s = V(2, 1, {0xFFFFFFFE, 0xFFFFFFFF, 0x40000000});
  v = s.View();
  EXPECT_EQ(unFlagsOf([&] { v.roScaleUpdate(1); }), 0u);
  EXPECT_EQ(Describe(s.vWords), Describe(W({0xFFFFFFFF, 0xFFFFFFFF, 0x40000000})));
  // Negation flips the sign bit of a non-zero value only.
  s = V(1, 1, {5, 0});
  v = s.View();
  v.roNegateUpdate();
  EXPECT_EQ(s.vWords[1], 0u);
  // Fractional parts: 2.75 -> 0.75, -2.75 -> 0.25, -0.3 -> 0.7, 5 and -5 -> 0.
  const struct {
    CQuarkValue a;
    std::vector<ulong> want;
  } fracs[] = {
      {V(1, 1, {0x80000002, 0xD8000000}), W({0x80000000, 0xE0000000})},
      {V(1, 1, {0x80000002, 0x58000000}), W({0x7FFFFFFF, 0xC0000000})},
      {V(1, 2, {0x7FFFFFFF, 0x4CCCCCCC, 0xCCCCCCCD}), W({0x80000000, 0xD9999999, 0x9999999A})},
      {V(1, 1, {0x80000003, 0xD0000000}), W({})},
      {V(1, 1, {0x80000003, 0x50000000}), W({})},
  };
  for (const auto& f : fracs) {
    CQuarkValue r = f.a;
    SQuark vr = r.View();
    vr.roFracPartUpdate();
    if (f.want.empty()) {
      EXPECT_TRUE(r.bIsZero()) << Describe(f.a);
    } else {
      EXPECT_EQ(Describe(r.vWords), Describe(f.want)) << Describe(f.a);
    }
  }
}

TEST(QuarkAliasing, ResultsSharingWordsWithAnOperand) {
  // this := a + this, a * this, a - this with "this" also the second operand: as with a copy.
  CQuarkSource src(7);
  for (int i = 0; i < 200; ++i) {
    const ulong M = 1 + src.Below(5), E = 1 + src.Below(2);
    const CQuarkValue a = src.Draw(E, M);
    const CQuarkValue b = src.DrawNear(E, M, sGetExponent(a));
    for (int iOp = 0; iOp < 3; ++iOp) {
      CQuarkValue aliased = b, separate(E, M), copyA = a, copyB = b;
      SQuark va = aliased.View(), vs = separate.View();
      const auto Run = [iOp](SQuark& r, const SQuark& x, const SQuark& y) {
        if (iOp == 0) r.roAssignSum(x, y);
        if (iOp == 1) r.roAssignDifference(x, y);
        if (iOp == 2) r.roAssignProduct(x, y);
      };
      const ulong f1 = unFlagsOf([&] { Run(va, copyA.View(), va); });
      const ulong f2 = unFlagsOf([&] { Run(vs, copyA.View(), copyB.View()); });
      EXPECT_EQ(f1, f2);
      EXPECT_EQ(aliased.bIsZero(), separate.bIsZero());
      if (!separate.bIsZero()) {
        EXPECT_EQ(Describe(aliased.vWords), Describe(separate.vWords)) << iOp;
      }
    }
  }
}


// One case of a rounding table: a op= b, with the expected words (empty: zero) and flags.
struct SRoundingRow {
  const char* zWhat;
  int iOp;  // 0 add, 1 subtract, 2 multiply, 3 divide, 4 assign
  CQuarkValue a, b;
  std::vector<ulong> want;
  ulong unFlags;
};

void CheckRoundingRows(std::span<const SRoundingRow> in_rows) {
  for (const SRoundingRow& row : in_rows) {
    CQuarkValue r = row.a, b = row.b;
    SQuark v = r.View();
    const ulong unFlags = unFlagsOf([&] {
      switch (row.iOp) {
        case 0: v.roAddUpdate(b.View()); break;
        case 1: v.roSubtrUpdate(b.View()); break;
        case 2: v.roMultUpdate(b.View()); break;
        case 3: v.roDivUpdate(b.View()); break;
        default: v.roAssign(b.View()); break;
      }
    });
    EXPECT_EQ(unFlags, row.unFlags) << row.zWhat;
    if (row.want.empty()) {
      EXPECT_TRUE(r.bIsZero()) << row.zWhat << ": " << Describe(r);
    } else {
      EXPECT_EQ(Describe(r.vWords), Describe(row.want)) << row.zWhat;
    }
  }
}

// Ties built on purpose (rounded away from zero), carries into the next power of two, and the
// exponent-range edges of the signed additions and the product, with their flags.
TEST(QuarkRounding, TiesCarriesAndRangeEdges) {
  const SRoundingRow rows[] = {
      // 1 + 2^-31: half a unit of {1,1} at 1, rounded up; the same negated rounds down.
      {"1 + half unit", 0, V(1, 1, {0x80000001, 0xC0000000}),
       V(1, 1, {0x80000001u - 30, 0xC0000000}), W({0x80000001, 0xC0000001}), 0},
      {"-1 - half unit", 0, V(1, 1, {0x80000001, 0x40000000}),
       V(1, 1, {0x80000001u - 30, 0x40000000}), W({0x80000001, 0x40000001}), 0},
      {"1 + just below half", 0, V(1, 2, {0x80000001, 0xC0000000, 0}),
       V(1, 2, {0x80000001u - 64, 0xFFFFFFFF, 0xFFFFFFFF}), W({0x80000001, 0xC0000000, 0}), 0},
      // (1 - 2^-31) + 2^-32: the tie carries through all ones into the next power of two.
      {"carry to 1", 0, V(1, 1, {0x80000000, 0xFFFFFFFF}), V(1, 1, {0x80000000u - 31, 0xC0000000}),
       W({0x80000001, 0xC0000000}), 0},
      {"carry past the largest", 0, V(1, 1, {0xFFFFFFFF, 0xFFFFFFFF}),
       V(1, 1, {0xFFFFFFFFu - 31, 0xC0000000}), W({}), kFpOverflow},
      {"sum past the largest", 0, V(1, 2, {0xFFFFFFFF, 0xC0000000, 0}),
       V(1, 2, {0xFFFFFFFF, 0xC0000000, 1}), W({}), kFpOverflow},
      // Differences at the smallest exponent: below the range after normalising, or just on it.
      {"difference below the smallest", 1, V(1, 2, {0x00000000, 0xC0000000, 0}),
       V(1, 2, {0x00000000, 0xC0000000, 1}), W({}), kFpUnderflow},
      {"difference on the smallest", 1, V(1, 2, {0x00000001, 0xC0000000, 0}),
       V(1, 2, {0x00000000, 0xC0000000, 0}), W({0x00000000, 0xC0000000, 0}), 0},
      {"deep difference", 1, V(1, 2, {0x00000029, 0xC0000000, 0}),
       V(1, 2, {0x00000001, 0xC0000000, 0}), W({0x00000028, 0xFFFFFFFF, 0xFF800000}), 0},
      // (1 + 2^-16)(1 + 2^-15) = 1 + 2^-15 + 2^-16 + 2^-31: a tie of {1,1}, rounded up.
      {"product tie", 2, V(1, 1, {0x80000001, 0xC0004000}), V(1, 1, {0x80000001, 0xC0008000}),
       W({0x80000001, 0xC000C001}), 0},
      {"negative product tie", 2, V(1, 1, {0x80000001, 0x40004000}),
       V(1, 1, {0x80000001, 0xC0008000}), W({0x80000001, 0x4000C001}), 0},
      // 0.5 * 0.5 = 0.5 * 2^-1: the two-bit shift lowers the exponent, below the range or onto it.
      {"product below the smallest", 2, V(1, 1, {0x00000000, 0xC0000000}),
       V(1, 1, {0x80000000, 0xC0000000}), W({}), kFpUnderflow},
      {"product on the smallest", 2, V(1, 1, {0x00000001, 0xC0000000}),
       V(1, 1, {0x80000000, 0xC0000000}), W({0x00000000, 0xC0000000}), 0},
  };
  CheckRoundingRows(rows);
}


// The generic path at the ends of four- and five-word exponent ranges.
TEST(QuarkRounding, WideExponentRangeEdges) {
  const ulong F = 0xFFFFFFFFu;
  const SRoundingRow rows[] = {
      {"largest * 2", 2, V(4, 1, {F, F, F, F, 0xC0000000}), V(1, 1, {0x80000002, 0xC0000000}),
       W({}), kFpOverflow},
      {"largest * 1", 2, V(4, 1, {F, F, F, F, 0xC0000000}), V(1, 1, {0x80000001, 0xC0000000}),
       W({F, F, F, F, 0xC0000000}), 0},
      {"smallest / 2", 3, V(5, 1, {0, 0, 0, 0, 0, 0xC0000000}), V(1, 1, {0x80000002, 0xC0000000}),
       W({}), kFpUnderflow},
      {"smallest / (1/2)", 3, V(5, 1, {0, 0, 0, 0, 0, 0xC0000000}),
       V(2, 1, {0, 0x80000000, 0xC0000000}), W({1, 0, 0, 0, 0, 0xC0000000}), 0},
      {"largest + largest", 0, V(4, 2, {F, F, F, F, 0xC0000000, 0}),
       V(4, 2, {F, F, F, F, 0xC0000000, 0}), W({}), kFpOverflow},
      {"smallest - just above", 1, V(4, 1, {0, 0, 0, 0, 0xC0000000}),
       V(4, 1, {0, 0, 0, 0, 0xC0000001}), W({}), kFpUnderflow},
      {"across the word boundary", 0, V(4, 1, {F, 0, 0, 0x80000000, 0xC0000000}),
       V(4, 1, {F, 0, 0, 0x80000000, 0xC0000000}), W({0, 1, 0, 0x80000000, 0xC0000000}), 0},
      {"narrowing, fits", 4, V(1, 1, {0, 0}), V(4, 1, {0x7FFFFFFF, 0, 0, 0x80000000, 0x40000000}),
       W({0xFFFFFFFF, 0x40000000}), 0},
      {"narrowing, too large", 4, V(1, 1, {0, 0}),
       V(4, 1, {0x80000000, 0, 0, 0x80000000, 0x40000000}), W({}), kFpOverflow},
  };
  CheckRoundingRows(rows);
  // Narrowing a value just below the one-word range.
  CQuarkValue r(1, 1), b = V(4, 1, {0x7FFFFFFF, F, F, 0x7FFFFFFF, 0x40000000});
  SQuark v = r.View();
  EXPECT_EQ(unFlagsOf([&] { v.roAssign(b.View()); }), kFpUnderflow);
  EXPECT_TRUE(r.bIsZero());
}

}  // namespace
}  // namespace velmora::test
