// The mixed-layout sums {1, M} ± {1, Mb} -> {1, M} (M = 1, 2: a float or a double held in the
// core) against the general limb loop and the signed members, word for word and flag for flag,
// and the signed sums against the kit's MPFR model: about 10^6 operand pairs with the exponent
// gaps that choose the kernel's paths (0, within a word, within a limb, a whole mantissa of x and
// beyond, far apart, at the range's ends), cancellation, carries through all-ones mantissas,
// either operand larger, sums and differences, results in place and apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "mpcore/quark_kernels.h"
#include "mpcore/quark_mixed_sum.h"
#include "tests/case_counts.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

// An operand of layout {1, Mb} against x: at a gap chosen by class, or nearly cancelling x (x's
// value rounded into y's layout, its tail words changed, its exponent one step down at times with
// leading ones), with an all-ones or a lone-bit mantissa at times.
CQuarkValue DrawAgainst(CQuarkSource& src, const CQuarkValue& x, ulong Mb) {
  CQuarkValue y = src.Draw(1, Mb);
  ulong* pu = y.vWords.data() + 1;
  const s128 sX = sGetExponent(x);
  s128 sGap = 0;
  switch (src.Below(8)) {
    case 0:  // no gap
      break;
    case 1:  // within a word
      sGap = s128(src.Below(32));
      break;
    case 2:  // within a limb
      sGap = s128(src.Below(64));
      break;
    case 3:  // about a mantissa of x or more, word-aligned and beside
      sGap = 32 * s128(src.Below(4)) + s128(src.Below(3)) - 1;
      break;
    case 4: {  // nearly cancelling
      SQuark(y.View()).roAssign(CQuarkValue(x).View());
      if (y.bIsZero()) return src.Draw(1, Mb);  // rounded beyond the range
      for (ulong k = x.M(); k < Mb; ++k) pu[k] = src.Below(2) ? src.Word() : 0;
      if (src.Below(2) && Mb > 1) pu[Mb - 1] ^= 1u << src.Below(32);
      if (src.Below(3) == 0 && sX > sMinExponent(1)) {
        for (ulong k = 1; k < Mb; ++k) pu[k] = src.Below(4) ? 0xFFFFFFFFu : src.Word();
        pu[0] = (pu[0] & 0x80000000u) | 0x7FFFFFFFu;
        SetExponent(y, sX - 1);
      }
      if (src.Below(2)) pu[0] ^= 0x80000000u;
      return y;
    }
    case 5:  // far apart, anywhere in the range
      return y;
    default:
      sGap = s128(src.Below(200));
      break;
  }
  if (src.Below(2)) sGap = -sGap;
  s128 sY = sX + sGap;
  if (sY > sMaxExponent(1)) sY = sMaxExponent(1);
  if (sY < sMinExponent(1)) sY = sMinExponent(1);
  SetExponent(y, sY);
  switch (src.Below(8)) {
    case 0:
      for (ulong k = 0; k < Mb; ++k) pu[k] = 0xFFFFFFFFu;
      pu[0] ^= src.Below(2) ? 0x80000000u : 0;
      break;
    case 1:
      for (ulong k = 1; k < Mb; ++k) pu[k] = 0;
      pu[0] = (pu[0] & 0x80000000u) | 0x40000000u;
      if (Mb > 1) pu[src.Below(Mb - 1) + 1] = 1u << src.Below(32);
      break;
    default:
      break;
  }
  return y;
}

// x of {1, M}, mostly central (the element loops' values), at the range's ends at times, with an
// all-ones mantissa at times.
CQuarkValue DrawShort(CQuarkSource& src, ulong M) {
  CQuarkValue x = src.Draw(1, M);
  if (src.Below(4) == 0) {
    ulong* pu = x.vWords.data() + 1;
    for (ulong k = 0; k < M; ++k) pu[k] |= src.Below(2) ? 0xFFFFFFFFu : 0;
    pu[0] &= src.Below(2) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
  }
  return x;
}

using MixedKernel = void (*)(SQuark&, const SQuark&, const SQuark&, bool);
using SignedKernel = void (*)(SQuark&, const SQuark&);

// The kernels of one pair of lengths, as the element loops choose them.
struct SMixedKernels {
  MixedKernel fMagnitudes;
  SignedKernel fAdd, fSubtract;
};

SMixedKernels sKernelsFor(const UQuarkHead& in_rX, const UQuarkHead& in_rY) {
  SMixedKernels k{};
  const bool bChosen = quark::bDispatchMixedSum(in_rX, in_rY, [&]<ulong kM, ulong kMy>() {
    k.fMagnitudes = [](SQuark& d, const SQuark& x, const SQuark& y, bool in_bSubtract) {
      quark::AddSubMixed<kM, kMy>(d, x, y, in_bSubtract);
    };
    k.fAdd = [](SQuark& x, const SQuark& y) { quark::SumMixed<kM, kMy, false>(x, y); };
    k.fSubtract = [](SQuark& x, const SQuark& y) { quark::SumMixed<kM, kMy, true>(x, y); };
  });
  EXPECT_TRUE(bChosen);
  return k;
}

void ExpectSameWords(const char* in_zWhat, const CQuarkValue& got, ulong unGot,
                     const CQuarkValue& want, ulong unWant, const CQuarkValue& x,
                     const CQuarkValue& y) {
  EXPECT_EQ(unGot, unWant) << in_zWhat << " x=" << Describe(x) << " y=" << Describe(y);
  EXPECT_EQ(got.bIsZero(), want.bIsZero()) << in_zWhat << " x=" << Describe(x) << " y=" << Describe(y);
  if (!want.bIsZero() && !got.bIsZero()) {
    EXPECT_EQ(Describe(got), Describe(want)) << in_zWhat << " x=" << Describe(x) << " y=" << Describe(y);
  }
}

TEST(QuarkMixedSum, MatchesTheGeneralLoopAndTheMembers) {
  const ulong aOther[] = {1, 2, 3, 4, 5, 6, 8, 20, 64};
  const int nCases = nCasesOf(60000, 1500);
  for (ulong M : {1u, 2u})
    for (ulong Mb : aOther) {
      if (Mb == M) continue;
      const SMixedKernels k = sKernelsFor(UQuarkHead(1, M), UQuarkHead(1, Mb));
      ForEachSeed(7100 + 100 * M + Mb, nCases, [&](CQuarkSource& src) {
        const CQuarkValue x = DrawShort(src, M);
        const CQuarkValue y = DrawAgainst(src, x, Mb);
        const bool bSubtract = src.Below(2) != 0;
        // The magnitude kernel, in place and into a view of other words.
        for (bool bApart : {false, true}) {
          CQuarkValue want = x, got = x, wantOut(1, M), gotOut(1, M), cy = y;
          SQuark vw = want.View(), vg = got.View(), vy = cy.View();
          SQuark dw = bApart ? wantOut.View() : vw, dg = bApart ? gotOut.View() : vg;
          const ulong unWant = unFlagsOf([&] { quark::AddSubGeneric(dw, vw, vy, bSubtract); });
          const ulong unGot = unFlagsOf([&] { k.fMagnitudes(dg, vg, vy, bSubtract); });
          ExpectSameWords(bSubtract ? "difference" : "sum", bApart ? gotOut : got, unGot,
                          bApart ? wantOut : want, unWant, x, y);
          EXPECT_EQ(cy.vWords, y.vWords) << "operand written";
        }
        // The signed sum, zeros included, against the members and, at times, the MPFR model.
        CQuarkValue sx = x, sy = y;
        if (src.Below(16) == 0) sx.vWords[1] = 0;
        if (src.Below(16) == 0) sy.vWords[1] = 0;
        CQuarkValue want = sx, got = sx;
        SQuark vw = want.View(), vg = got.View();
        const SQuark vy = sy.View();
        const ulong unWant = unFlagsOf([&] { bSubtract ? vw.roSubtrUpdate(vy) : vw.roAddUpdate(vy); });
        const ulong unGot = unFlagsOf([&] { (bSubtract ? k.fSubtract : k.fAdd)(vg, vy); });
        ExpectSameWords(bSubtract ? "signed difference" : "signed sum", got, unGot, want, unWant, sx, sy);
        if (src.Below(8) == 0) {
          const SExpected e = ReferenceSigned(sx, sy, bSubtract);
          EXPECT_EQ(unGot, e.unFlags) << "model x=" << Describe(sx) << " y=" << Describe(sy);
          EXPECT_EQ(got.bIsZero(), e.bZero) << "model x=" << Describe(sx) << " y=" << Describe(sy);
          if (!e.bZero && !got.bIsZero()) {
            EXPECT_EQ(Describe(got.vWords), Describe(e.vWords))
                << "model x=" << Describe(sx) << " y=" << Describe(sy);
          }
        }
      });
    }
}

// A long x with a float or a double entered exactly ({1, 1}, {1, 2}), as the element loops sum a
// machine run with a multi-precision run: the words and flags of the one-layout kernel on y
// widened to x's length, and of the general limb loop on y as it is.
TEST(QuarkMixedSum, EnteredOperandsMatchTheWidenedAndTheGeneralSums) {
  const int nCases = nCasesOf(8000, 300);
  for (ulong M : kLongKernelLengths)
    for (ulong My : {1u, 2u}) {
      MixedKernel fEntered = nullptr, fLong = nullptr;
      quark::SLongKernelSizes::bDispatch(M, [&]<ulong kM>() {
        fLong = &quark::AddSubLongKernel<kM>;
        fEntered = My == 1 ? &quark::AddSubEnteredKernel<kM, 1> : &quark::AddSubEnteredKernel<kM, 2>;
      });
      ASSERT_NE(fEntered, nullptr) << M;
      ForEachSeed(8300 + 10 * M + My, nCases, [&](CQuarkSource& src) {
        const CQuarkValue x = DrawShort(src, M);
        const CQuarkValue y = DrawAgainst(src, x, My);
        if (y.bIsZero()) return;
        CQuarkValue wide(1, M);
        std::copy(y.vWords.begin(), y.vWords.end(), wide.vWords.begin());
        const bool bSubtract = src.Below(2) != 0;
        for (bool bApart : {false, true}) {
          CQuarkValue got = x, wantWide = x, want = x, gotOut(1, M), wideOut(1, M), wantOut(1, M);
          CQuarkValue cy = y;
          SQuark vg = got.View(), vw = wantWide.View(), vx = want.View(), vy = cy.View(),
                 vWide = wide.View();
          SQuark dg = bApart ? gotOut.View() : vg, dw = bApart ? wideOut.View() : vw,
                 dx = bApart ? wantOut.View() : vx;
          const ulong unGot = unFlagsOf([&] { fEntered(dg, vg, vy, bSubtract); });
          const ulong unWide = unFlagsOf([&] { fLong(dw, vw, vWide, bSubtract); });
          const ulong unWant = unFlagsOf([&] { quark::AddSubGeneric(dx, vx, vy, bSubtract); });
          const CQuarkValue& rGot = bApart ? gotOut : got;
          ExpectSameWords("widened", rGot, unGot, bApart ? wideOut : wantWide, unWide, x, y);
          ExpectSameWords("general", rGot, unGot, bApart ? wantOut : want, unWant, x, y);
          EXPECT_EQ(cy.vWords, y.vWords) << "operand written";
        }
      });
    }
}

// The pairs the kernels serve, and those left to the general paths.
TEST(QuarkMixedSum, ServesShortLayoutsAgainstOtherLengthsOnly) {
  const struct {
    UQuarkHead x, y;
    bool bServed;
    ulong unM, unMy;
  } kCases[] = {
      {{1, 1}, {1, 2}, true, 1, 2},  {{1, 1}, {1, 20}, true, 1, 2}, {{1, 2}, {1, 1}, true, 2, 1},
      {{1, 2}, {1, 3}, true, 2, 3},  {{1, 2}, {1, 64}, true, 2, 3}, {{1, 1}, {1, 1}, false, 0, 0},
      {{1, 2}, {1, 2}, false, 0, 0}, {{1, 3}, {1, 2}, false, 0, 0}, {{1, 2}, {2, 3}, false, 0, 0},
      {{2, 2}, {1, 3}, false, 0, 0},
  };
  for (const auto& c : kCases) {
    ulong unM = 0, unMy = 0;
    const bool bServed = quark::bDispatchMixedSum(c.x, c.y, [&]<ulong kM, ulong kMy>() {
      unM = kM;
      unMy = kMy;
    });
    EXPECT_EQ(bServed, c.bServed) << c.x.unMantissaWords << " " << c.y.unMantissaWords;
    EXPECT_EQ(unM, c.unM);
    EXPECT_EQ(unMy, c.unMy);
  }
}

}  // namespace
}  // namespace velmora::test
