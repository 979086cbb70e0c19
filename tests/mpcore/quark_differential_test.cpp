// Differential tests of the multi-precision kernels against GNU MPFR, on random operands biased to
// the edges of the format, for mantissas of 1 to 6 words and several exponent word counts, and for
// long mantissas (up to 64 words).
//
// Two rules are used, and each test names its rule:
// - EXACT: the kernel rounds the exact result once (by its first dropped bit, ties away from zero);
//   MPFR computes the exact result and the test rounds it the same way.
// - FORMED: the kernel rounds a result formed with a documented truncation (the guard word of the
//   additions, the product buffer of long products); MPFR computes that formed value exactly (the
//   operands cut to the documented grid, or the documented partial products) and the test rounds
//   it.
#include <gtest/gtest.h>

#include <functional>

#include "mpcore/quark_kernels.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

struct SLayouts {
  ulong Ea, Ma, Eb, Mb;
};

// Long mantissas (the limb kernels' lengths and the general loop's), one- and two-word exponents,
// same and mixed lengths.
std::vector<SLayouts> LongLayoutPairs() {
  std::vector<SLayouts> v;
  const ulong aExponents[][2] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}};
  for (ulong m : {5u, 6u, 7u, 8u, 9u, 10u, 16u, 20u, 32u, 64u})
    for (const auto& e : aExponents) v.push_back({e[0], m, e[1], m});
  const ulong aMixed[][2] = {{5, 9}, {10, 3}, {16, 20}, {32, 7}, {64, 33}, {8, 1}, {20, 64}};
  for (const auto& p : aMixed) {
    v.push_back({1, p[0], 1, p[1]});
    v.push_back({2, p[1], 1, p[0]});
  }
  return v;
}

std::vector<SLayouts> AllLayoutPairs() {
  const ulong aExponents[][2] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}, {3, 1}, {1, 3}, {5, 4}};
  std::vector<SLayouts> v;
  for (const auto& e : aExponents)
    for (ulong ma = 1; ma <= 6; ++ma)
      for (ulong mb = 1; mb <= 6; ++mb) v.push_back({e[0], ma, e[1], mb});
  return v;
}

void Check(const char* in_zWhat, const CQuarkValue& a, const CQuarkValue& b, const SExpected& e,
           CQuarkValue& result, ulong unFlags) {
  if (e.bZero) {
    EXPECT_TRUE(result.bIsZero()) << in_zWhat << " a=" << Describe(a) << " b=" << Describe(b)
                                  << " expected zero, got " << Describe(result);
  } else {
    EXPECT_EQ(Describe(result.vWords), Describe(e.vWords))
        << in_zWhat << " a=" << Describe(a) << " b=" << Describe(b);
  }
  EXPECT_EQ(unFlags, e.unFlags) << in_zWhat << " a=" << Describe(a) << " b=" << Describe(b);
}

using Kernel = std::function<void(SQuark&, SQuark&)>;
using Reference = std::function<SExpected(const CQuarkValue&, const CQuarkValue&)>;

// The generic differential tester: for every layout pair, random operand pairs (the second near the
// first's exponent most of the time, sometimes zero), the kernel applied to a copy of the first,
// compared word for word with the reference, flags included; the second operand must not change.
void Differential(const char* in_zWhat, std::uint64_t in_unSeed, int in_nCases,
                  const Kernel& in_kernel, const Reference& in_reference, bool in_bZeros = true,
                  const std::vector<SLayouts>& vPairs = AllLayoutPairs()) {
  for (std::size_t i = 0; i < vPairs.size() && !::testing::Test::HasFailure(); ++i) {
    const SLayouts& l = vPairs[i];
    ForEachSeed(in_unSeed + i, in_nCases, [&](CQuarkSource& src) {
      CQuarkValue a = src.Draw(l.Ea, l.Ma);
      CQuarkValue b =
          src.Below(4) ? src.DrawNear(l.Eb, l.Mb, sGetExponent(a)) : src.Draw(l.Eb, l.Mb);
      if (in_bZeros && src.Below(16) == 0) b.vWords[l.Eb] = 0;
      if (in_bZeros && src.Below(16) == 0) a.vWords[l.Ea] = 0;
      const SExpected e = in_reference(a, b);
      CQuarkValue result = a, operand = b;
      SQuark r = result.View(), o = operand.View();
      const ulong unFlags = unFlagsOf([&] { in_kernel(r, o); });
      Check(in_zWhat, a, b, e, result, unFlags);
      EXPECT_EQ(Describe(operand.vWords), Describe(b.vWords)) << in_zWhat << ": operand changed";
    });
  }
}

TEST(QuarkDifferential, AssignmentBetweenLayoutsIsExactlyRounded) {  // EXACT
  Differential(
      "assign", 11, 40, [](SQuark& r, SQuark& o) { r.roAssign(o); },
      [](const CQuarkValue& a, const CQuarkValue& b) {
        if (b.bIsZero()) return SExpected{};
        CMp f(32 * b.M() + 8);
        GetMantissa(b, f.v);
        return RoundAfterExponentCheck(f.v, sGetExponent(b), a.E(), a.M());
      });
}

TEST(QuarkDifferential, MagnitudeAdditionFollowsTheGuardWord) {  // FORMED
  Differential(
      "add magnitudes", 21, 60, [](SQuark& r, SQuark& o) { r.roAddMagnitudeUpdate(o); },
      [](const CQuarkValue& a, const CQuarkValue& b) { return ReferenceMagnitudes(a, b, false); },
      false);
}

TEST(QuarkDifferential, MagnitudeSubtractionFollowsTheGuardWord) {  // FORMED
  Differential(
      "subtract magnitudes", 31, 60, [](SQuark& r, SQuark& o) { r.roSubtrMagnitudeUpdate(o); },
      [](const CQuarkValue& a, const CQuarkValue& b) { return ReferenceMagnitudes(a, b, true); },
      false);
}

TEST(QuarkDifferential, SignedAdditionAndSubtractionChooseTheKernelBySign) {  // FORMED
  for (bool bSubtract : {false, true}) {
    Differential(
        bSubtract ? "subtract" : "add", bSubtract ? 41 : 43, 25,
        [bSubtract](SQuark& r, SQuark& o) { bSubtract ? r.roSubtrUpdate(o) : r.roAddUpdate(o); },
        [bSubtract](const CQuarkValue& a, const CQuarkValue& b) {
          return ReferenceSigned(a, b, bSubtract);
        });
  }
}

TEST(QuarkDifferential, MultiplicationRoundsItsProductBuffer) {  // EXACT (short other), FORMED
  Differential(
      "multiply", 51, 60, [](SQuark& r, SQuark& o) { r.roMultUpdate(o); }, ReferenceProduct);
}

TEST(QuarkDifferential, DivisionIsExactlyRounded) {  // EXACT
  Differential(
      "divide", 61, 60, [](SQuark& r, SQuark& o) { r.roDivUpdate(o); }, ReferenceQuotient);
}

// The same rules for long mantissas, where the limb kernels per length and the general limb loop
// run (FORMED for sums and long products, EXACT for quotients).
TEST(QuarkDifferential, LongMantissasFollowTheSameRules) {
  const std::vector<SLayouts> vLong = LongLayoutPairs();
  Differential(
      "add magnitudes (long)", 141, 40, [](SQuark& r, SQuark& o) { r.roAddMagnitudeUpdate(o); },
      [](const CQuarkValue& a, const CQuarkValue& b) { return ReferenceMagnitudes(a, b, false); },
      false, vLong);
  Differential(
      "subtract magnitudes (long)", 143, 40,
      [](SQuark& r, SQuark& o) { r.roSubtrMagnitudeUpdate(o); },
      [](const CQuarkValue& a, const CQuarkValue& b) { return ReferenceMagnitudes(a, b, true); },
      false, vLong);
  for (bool bSubtract : {false, true}) {
    Differential(
        bSubtract ? "subtract (long)" : "add (long)", bSubtract ? 145 : 147, 30,
        [bSubtract](SQuark& r, SQuark& o) { bSubtract ? r.roSubtrUpdate(o) : r.roAddUpdate(o); },
        [bSubtract](const CQuarkValue& a, const CQuarkValue& b) {
          return ReferenceSigned(a, b, bSubtract);
        },
        true, vLong);
  }
  Differential(
      "multiply (long)", 149, 40, [](SQuark& r, SQuark& o) { r.roMultUpdate(o); }, ReferenceProduct,
      true, vLong);
  Differential(
      "divide (long)", 151, 40, [](SQuark& r, SQuark& o) { r.roDivUpdate(o); }, ReferenceQuotient,
      true, vLong);
}

TEST(QuarkDifferential, ComparisonsAgreeWithMpfr) {  // EXACT
  for (int iWhich = 0; iWhich < 3; ++iWhich) {
    const auto Order = [iWhich](const CQuarkValue& a, const CQuarkValue& b) {
      CMp fa(32 * a.M() + 8), fb(32 * b.M() + 8);
      GetMantissa(a, fa.v);
      GetMantissa(b, fb.v);
      if (a.bIsZero()) mpfr_set_zero(fa.v, 1);
      if (b.bIsZero()) mpfr_set_zero(fb.v, 1);
      if (iWhich == 2) {
        mpfr_abs(fa.v, fa.v, MPFR_RNDN);
        mpfr_abs(fb.v, fb.v, MPFR_RNDN);
      }
      // Both as f * 2^x: align by the exponent difference (the fractions lie in [1/2, 1)).
      if (!a.bIsZero() && !b.bIsZero()) {
        const s128 dx = sGetExponent(a) - sGetExponent(b);
        if (dx > 2 || dx < -2) {
          const int sa = mpfr_sgn(fa.v), sb = mpfr_sgn(fb.v);
          if (sa != sb) return sa > sb ? 1 : -1;
          return (dx > 0 ? 1 : -1) * sa;
        }
        mpfr_mul_2si(fa.v, fa.v, static_cast<long>(dx), MPFR_RNDN);
      }
      return mpfr_cmp(fa.v, fb.v);
    };
    const std::vector<SLayouts> vPairs = AllLayoutPairs();
    for (std::size_t i = 0; i < vPairs.size(); ++i) {
      const SLayouts& l = vPairs[i];
      ForEachSeed(71 + i, 30, [&](CQuarkSource& src) {
        CQuarkValue a = src.Draw(l.Ea, l.Ma);
        CQuarkValue b =
            src.Below(4) ? src.DrawNear(l.Eb, l.Mb, sGetExponent(a)) : src.Draw(l.Eb, l.Mb);
        if (src.Below(3) == 0) {
          // Equal values in different layouts, or differing in a surplus word only.
          b = CQuarkValue(l.Eb, l.Mb);
          SQuark(b.View()).roAssign(a.View());
          if (b.M() > a.M() && src.Below(2)) b.vWords[l.Eb + b.M() - 1] |= 1;
          if (b.bIsZero()) b = src.Draw(l.Eb, l.Mb);
        }
        if (src.Below(10) == 0) a.vWords[l.Ea] = 0;
        const int iOrder = Order(a, b);
        SQuark va = a.View(), vb = b.View();
        const bool bGot = iWhich == 0   ? va.bIsEqual(vb)
                          : iWhich == 1 ? va.bIsGreater(vb)
                                        : va.bIsAbsGreater(vb);
        const bool bWant = iWhich == 0 ? iOrder == 0 : iOrder > 0;
        EXPECT_EQ(bGot, bWant) << "comparison " << iWhich << " a=" << Describe(a)
                               << " b=" << Describe(b);
      });
    }
  }
}

TEST(QuarkDifferential, ScalingMovesOnlyTheExponent) {  // EXACT
  const std::vector<SLayouts> vPairs = AllLayoutPairs();
  for (std::size_t i = 0; i < vPairs.size(); i += 6) {
    ForEachSeed(81 + i, 30, [&](CQuarkSource& src) {
      const CQuarkValue a = src.Draw(vPairs[i].Ea, vPairs[i].Ma);
      const slong k =
          src.Below(2) ? static_cast<slong>(src.Word()) : static_cast<slong>(src.Below(201)) - 100;
      CQuarkValue r = a;
      SQuark v = r.View();
      const ulong unFlags = unFlagsOf([&] { v.roScaleUpdate(k); });
      CMp f(32 * a.M() + 8);
      GetMantissa(a, f.v);
      const SExpected e = a.bIsZero() || k == 0
                              ? SExpected{false, 0, a.vWords}
                              : RoundAfterExponentCheck(f.v, sGetExponent(a) + k, a.E(), a.M());
      Check("scale", a, a, e, r, unFlags);
    });
  }
}

// Fast paths ({1,1} to {1,4}) against the generic path on the same operands: identical words.
TEST(QuarkDifferential, FastPathsMatchTheGenericPathWordForWord) {
  using namespace quark;
  using Pair = void (*)(SQuark&, const SQuark&, const SQuark&);
  const struct {
    const char* zName;
    Pair fast, generic;
  } kernels[] = {
      {"add", [](SQuark& d, const SQuark& x, const SQuark& y) { AddSubMagnitudes(d, x, y, false); },
       [](SQuark& d, const SQuark& x, const SQuark& y) { AddSubGeneric(d, x, y, false); }},
      {"subtract",
       [](SQuark& d, const SQuark& x, const SQuark& y) { AddSubMagnitudes(d, x, y, true); },
       [](SQuark& d, const SQuark& x, const SQuark& y) { AddSubGeneric(d, x, y, true); }},
      {"multiply", MultiplyInto, MultGeneric},
      {"divide", DivideInto, DivGeneric},
  };
  for (const auto& k : kernels) {
    for (ulong m = 1; m <= 4; ++m) {
      ForEachSeed(91 + m, 3000, [&](CQuarkSource& src) {
        const CQuarkValue a = src.Draw(1, m);
        const CQuarkValue b = src.Below(4) ? src.DrawNear(1, m, sGetExponent(a)) : src.Draw(1, m);
        CQuarkValue rf = a, rg = a, bf = b, bg = b;
        SQuark vf = rf.View(), vg = rg.View(), of = bf.View(), og = bg.View();
        const ulong unFast = unFlagsOf([&] { k.fast(vf, vf, of); });
        const ulong unGeneric = unFlagsOf([&] { k.generic(vg, vg, og); });
        EXPECT_EQ(unFast, unGeneric) << k.zName << " a=" << Describe(a) << " b=" << Describe(b);
        EXPECT_EQ(rf.bIsZero(), rg.bIsZero())
            << k.zName << " a=" << Describe(a) << " b=" << Describe(b);
        if (!rf.bIsZero()) {
          EXPECT_EQ(Describe(rf), Describe(rg))
              << k.zName << " a=" << Describe(a) << " b=" << Describe(b);
        }
      });
    }
  }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// EXACT, rounded twice: other / this at the larger of the two layouts, then into this layout.
TEST(QuarkDifferential, ReversedDivisionRoundsOnceWideThenIntoThis) {
  Differential(
      "divide reversed", 101, 30, [](SQuark& r, SQuark& o) { r.roDivRevUpdate(o); },
      [](const CQuarkValue& a, const CQuarkValue& b) {
        const ulong E = a.E() > b.E() ? a.E() : b.E(), M = a.M() > b.M() ? a.M() : b.M();
        CQuarkValue wb(E, M);
        SQuark(wb.View()).roAssign(CQuarkValue(b).View());
        const SExpected wide = ReferenceQuotient(wb, a);
        if (wide.bZero) return wide;
        const CQuarkValue q = FromExpected(wide, E, M);
        CMp f(32 * M + 8);
        GetMantissa(q, f.v);
        return RoundAfterExponentCheck(f.v, sGetExponent(q), a.E(), a.M());
      });
}

// The three-operand forms: this := first rounded into this layout, then the two-operand kernel
// (FORMED, as the magnitude kernels and the product buffer).
void ThreeOperandForms(const std::vector<SLayouts>& vPairs, std::uint64_t in_unSeed) {
  for (int iOp = 0; iOp < 3; ++iOp) {
    for (std::size_t i = 0; i < vPairs.size() && !::testing::Test::HasFailure(); i += 2) {
      const SLayouts& l = vPairs[i];
      ForEachSeed(in_unSeed + i + 1000 * iOp, 15, [&](CQuarkSource& src) {
        const CQuarkValue a = src.Draw(l.Eb, l.Mb);
        const CQuarkValue b = src.Below(2) ? src.DrawNear(l.Ea, l.Ma, sGetExponent(a))
                                           : src.DrawNear(l.Eb, 1 + src.Below(6), sGetExponent(a));
        CQuarkValue r(l.Ea, l.Ma);
        SQuark vr = r.View();
        CQuarkValue ca = a, cb = b;
        const ulong unFlags = unFlagsOf([&] {
          if (iOp == 0) vr.roAssignSum(ca.View(), cb.View());
          if (iOp == 1) vr.roAssignDifference(ca.View(), cb.View());
          if (iOp == 2) vr.roAssignProduct(ca.View(), cb.View());
        });
        const bool bALeads = l.Ma == a.M();
        const CQuarkValue& f = bALeads ? a : b;
        const CQuarkValue& s = bALeads ? b : a;
        CMp ff(32 * f.M() + 8);
        GetMantissa(f, ff.v);
        SExpected e = RoundAfterExponentCheck(ff.v, sGetExponent(f), l.Ea, l.Ma);
        if (!e.bZero) {
          const CQuarkValue t = FromExpected(e, l.Ea, l.Ma);
          if (iOp == 2) {
            e = ReferenceProduct(t, s);
          } else {
            const bool bSubtract = (iOp == 1) == (iSign(t) == iSign(s));
            e = ReferenceMagnitudes(t, s, bSubtract);
            if (iOp == 1 && !bALeads && !e.bZero) e.vWords[l.Ea] ^= 0x80000000u;
          }
        }
        Check(iOp == 0 ? "sum" : iOp == 1 ? "difference" : "product", a, b, e, r, unFlags);
        EXPECT_EQ(Describe(ca.vWords), Describe(a.vWords));
        EXPECT_EQ(Describe(cb.vWords), Describe(b.vWords));
      });
    }
  }
}

TEST(QuarkDifferential, ThreeOperandFormsAssignThenCombine) {
  ThreeOperandForms(AllLayoutPairs(), 111);
  ThreeOperandForms(LongLayoutPairs(), 171);
}

// EXACT for a positive value (the fractional part is exact); a negative one then has 1 added by the
// magnitude subtraction (FORMED).
TEST(QuarkDifferential, FractionalPart) {
  for (ulong E : {1u, 2u, 3u}) {
    for (ulong M = 1; M <= 6; ++M) {
      ForEachSeed(121 + 10 * E + M, 60, [&](CQuarkSource& src) {
        CQuarkValue a = src.DrawNear(E, M, static_cast<s128>(src.Below(32 * M + 8)) - 4);
        if (src.Below(8) == 0) a = src.Draw(E, M);
        CQuarkValue r = a;
        SQuark vr = r.View();
        const ulong unFlags = unFlagsOf([&] { vr.roFracPartUpdate(); });
        CMp v(32 * M + 8), frac(32 * M + 8);
        GetMantissa(a, v.v);
        const s128 x = sGetExponent(a);
        SExpected e;
        if (x > -(s128(1) << 20) && x < (s128(1) << 20)) {
          mpfr_mul_2si(v.v, v.v, static_cast<long>(x), MPFR_RNDN);
          mpfr_frac(frac.v, v.v, MPFR_RNDN);  // keeps the sign of v
          if (!mpfr_zero_p(frac.v)) {
            e = Exact(frac.v, 0, E, M);
            if (mpfr_sgn(frac.v) < 0) {
              CQuarkValue one(1, 1);
              one.vWords = {0x80000001u, 0xC0000000u};
              e = ReferenceMagnitudes(FromExpected(e, E, M), one, true);
            }
          }
        } else if (x < 0) {
          // Far below 1: a positive value is its own fractional part, a negative one gives 1.
          if (iSign(a) > 0) {
            e.bZero = false;
            e.vWords = a.vWords;
          } else {
            CQuarkValue one(1, 1);
            one.vWords = {0x80000001u, 0xC0000000u};
            e = ReferenceMagnitudes(a, one, true);
          }
        }
        Check("fractional part", a, a, e, r, unFlags);
      });
    }
  }
}

// Powers: each product is rounded at four extra words, so the result lies within one unit in the
// last place of the exact power (EXACT for results that need no rounding).
TEST(QuarkDifferential, IntegerPowersWithinOneUnit) {
  for (ulong M = 1; M <= 6; ++M) {
    ForEachSeed(131 + M, 80, [&](CQuarkSource& src) {
      const ulong E = 1 + src.Below(2);
      CQuarkValue a = src.DrawNear(E, M, static_cast<s128>(src.Below(9)) - 4);
      const ulong n = src.Below(3) ? static_cast<ulong>(2 + src.Below(40))
                                   : static_cast<ulong>(src.Below(5000));
      const bool bPositive = src.Below(2) != 0;
      CQuarkValue r = a;
      SQuark vr = r.View();
      const ulong unFlags = unFlagsOf([&] { vr.roPowerUpdate(n, bPositive); });
      EXPECT_EQ(unFlags, 0u);
      CMp p(32 * M + 256), got(32 * M + 8), diff(32 * M + 256);
      GetMantissa(a, got.v);
      if (bPositive) {
        mpfr_pow_ui(p.v, got.v, n, MPFR_RNDN);
      } else {
        mpfr_ui_div(p.v, 1, got.v, MPFR_RNDN);
        mpfr_pow_ui(p.v, p.v, n, MPFR_RNDN);
      }
      const s128 x =
          (bPositive ? 1 : -1) * sGetExponent(a) * static_cast<s128>(n) + mpfr_get_exp(p.v);
      mpfr_set_exp(p.v, 0);
      ASSERT_FALSE(r.bIsZero());
      GetMantissa(r, got.v);
      // got * 2^xr against p * 2^x: bring both to the result's scale.
      const s128 shift = x - sGetExponent(r);
      ASSERT_LT(shift < 0 ? -shift : shift, 4096);
      mpfr_mul_2si(p.v, p.v, static_cast<long>(shift), MPFR_RNDN);
      mpfr_sub(diff.v, got.v, p.v, MPFR_RNDN);
      mpfr_mul_2si(diff.v, diff.v, static_cast<long>(32 * M - 1),
                   MPFR_RNDN);  // in units of the last place
      EXPECT_LE(mpfr_cmpabs_ui(diff.v, 1), 0) << "n=" << n << (bPositive ? "" : " (inverse)")
                                              << " a=" << Describe(a) << " got " << Describe(r);
    });
  }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// EXACT: quotients whose long division has to add the divisor back after a digit estimate one too
// large (found by search among operands with structured words).
TEST(QuarkDifferential, DivisionThroughTheAddBackStep) {
  const std::vector<std::vector<ulong>> cases[] = {
      {{0x80000000, 0xC0000000, 0x40000000, 1, 1, 1, 1, 0x9754821B},
       {0x80000000, 0xC0000000, 0x80000000, 0, 1, 0x59E56EE8}},
      {{0x80000000, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0},
       {0x80000000, 0xC0000000, 0x40000000, 0, 0x40000000, 0x40000000, 0xE6DF3564}},
      {{0x80000000, 0xC0000000, 0x40000000, 0x40000000},
       {0x80000000, 0xC0000000, 0x40000000, 0x80000000, 0x40000000, 0xBAC23A3B, 0x7FF85A9B, 1,
        0x80000000}},
      {{0x80000000, 0xC0000000, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 1, 0xA3FDBCF5},
       {0x80000000, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFF, 0xCAD9B159, 0, 0xC33449E9}},
      {{0x80000000, 0xC0000000, 0x80000000, 0x7FFFFFFF},
       {0x80000000, 0xC0000000, 0x80000000, 0x7FFFFFFF, 0, 0x11DC8F69, 1, 0x80000000}},
      {{0x80000000, 0xFFFFFFFF, 0, 0xFFFFFFFF, 1},
       {0x80000000, 0xFFFFFFFF, 0, 0xFFFFFFFF, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x40000000, 0xFFFFFFFF}},
  };
  for (const auto& c : cases) {
    CQuarkValue a(1, static_cast<ulong>(c[0].size() - 1)),
        b(1, static_cast<ulong>(c[1].size() - 1));
    a.vWords = c[0];
    b.vWords = c[1];
    const SExpected e = ReferenceQuotient(a, b);
    CQuarkValue r = a;
    SQuark v = r.View();
    const ulong unFlags = unFlagsOf([&] { v.roDivUpdate(b.View()); });
    Check("divide", a, b, e, r, unFlags);
  }
}

}  // namespace
}  // namespace velmora::test
