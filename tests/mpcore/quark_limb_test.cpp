// The limb kernels of sums, products and quotients (the fixed layouts, the kernels per mantissa
// length and the general limb loop) against the word-at-a-time reference: identical words and
// flags on random and constructed operands, same and mixed layouts, in place and into a view of
// another exponent word count.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <iterator>
#include <vector>

#include "mpcore/quark_boundary_parts.h"
#include "mpcore/quark_divide_limb.h"
#include "mpcore/quark_fixed_dot.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_short_kernels.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/mpcore/quark_wordwise.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

constexpr int kScale = nCasesOf(1, 40); // the sanitizer build runs a fortieth of the cases

struct SLayouts {
  ulong Ea, Ma, Eb, Mb;
};

// Every length of interest with one- and two-word exponents, and mixed lengths both ways.
std::vector<SLayouts> LongLayoutPairs() {
  std::vector<SLayouts> v;
  const ulong aLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 20, 32, 47, 64};
  const ulong aExponents[][2] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}};
  for (ulong m : aLengths)
    for (const auto& e : aExponents) v.push_back({e[0], m, e[1], m});
  // Exponents whose sum takes the scratch's words while the limbs lie on the stack.
  for (ulong m : {5, 8, 20, 64}) v.push_back({9, m, 9, m});
  const ulong aMixed[][2] = {{5, 8},  {10, 3}, {16, 20}, {32, 7}, {64, 33}, {1, 9},
                             {2, 17}, {11, 4}, {20, 21}, {6, 64}, {13, 12}, {3, 2}};
  for (const auto& p : aMixed)
    for (const auto& e : aExponents) {
      v.push_back({e[0], p[0], e[1], p[1]});
      v.push_back({e[0], p[1], e[1], p[0]});
    }
  return v;
}

// An operand that nearly cancels a: a's leading words, a changed tail, an exponent at most one
// away (one below with the mantissa's leading words all ones).
CQuarkValue DrawCancelling(CQuarkSource& src, const CQuarkValue& a, ulong Eb, ulong Mb) {
  CQuarkValue b(Eb, Mb);
  SQuark(b.View()).roAssign(CQuarkValue(a).View());
  if (b.bIsZero()) return src.Draw(Eb, Mb);
  ulong* pu = b.vWords.data() + Eb;
  const ulong unKeep = static_cast<ulong>(src.Below(Mb + 1));
  if (src.Below(3) == 0) {
    // b = 2^(x-1) (1 - tiny) against a = 2^x (1/2 + tiny): the leading words are all ones.
    for (ulong k = 0; k < Mb; ++k) pu[k] = k < unKeep ? 0xFFFFFFFFu : src.Word();
    pu[0] = (pu[0] & 0x80000000u) | 0x7FFFFFFFu;
    const s128 x = sGetExponent(b) - 1;
    if (x >= sMinExponent(Eb)) SetExponent(b, x);
  } else {
    for (ulong k = unKeep; k < Mb; ++k) {
      switch (src.Below(4)) {
        case 0:
          pu[k] = 0;
          break;
        case 1:
          pu[k] = 0xFFFFFFFFu;
          break;
        case 2:
          pu[k] ^= 1u << src.Below(32);
          break;
        default:
          pu[k] = src.Word();
          break;
      }
    }
    pu[0] |= 0x40000000u;
  }
  if (src.Below(2)) pu[0] ^= 0x80000000u;
  return b;
}

using Kernel = void (*)(SQuark&, const SQuark&, const SQuark&);

// Runs every implementation on the same operands (dst in place of x, or a view with the exponent
// word count Ed) and expects the reference's words and flags from each.
void ExpectSameAsReference(const char* in_zWhat, const CQuarkValue& a, const CQuarkValue& b,
                           ulong Ed, Kernel in_reference, std::initializer_list<Kernel> in_paths) {
  const bool bInPlace = Ed == 0;
  const auto Run = [&](Kernel k, CQuarkValue& out) {
    CQuarkValue x = a, y = b;
    if (bInPlace) {
      SQuark vx = x.View();
      const ulong unFlags = unFlagsOf([&] { k(vx, vx, y.View()); });
      out = x;
      return unFlags;
    }
    out = CQuarkValue(Ed, a.M());
    SQuark vd = out.View();
    return unFlagsOf([&] { k(vd, x.View(), y.View()); });
  };
  CQuarkValue want(1, 1), got(1, 1);
  const ulong unWant = Run(in_reference, want);
  int iPath = 0;
  for (Kernel k : in_paths) {
    const ulong unGot = Run(k, got);
    EXPECT_EQ(unGot, unWant) << in_zWhat << " path " << iPath << " a=" << Describe(a)
                             << " b=" << Describe(b) << " Ed=" << Ed;
    EXPECT_EQ(got.bIsZero(), want.bIsZero()) << in_zWhat << " path " << iPath;
    if (!want.bIsZero() && !got.bIsZero() && got.vWords != want.vWords) {
      ADD_FAILURE() << Describe(got) << " != " << Describe(want) << " " << in_zWhat << " path "
                    << iPath << " a=" << Describe(a) << " b=" << Describe(b) << " Ed=" << Ed;
    }
    ++iPath;
  }
}

void Add(SQuark& d, const SQuark& x, const SQuark& y) { quark::AddSubMagnitudes(d, x, y, false); }
void Subtract(SQuark& d, const SQuark& x, const SQuark& y) {
  quark::AddSubMagnitudes(d, x, y, true);
}
void AddLoop(SQuark& d, const SQuark& x, const SQuark& y) { quark::AddSubGeneric(d, x, y, false); }
void SubtractLoop(SQuark& d, const SQuark& x, const SQuark& y) {
  quark::AddSubGeneric(d, x, y, true);
}
void ProductEntry(SQuark& d, const SQuark& x, const SQuark& y) { d.roAssignProduct(x, y); }
void AddReference(SQuark& d, const SQuark& x, const SQuark& y) { wordwise::AddSub(d, x, y, false); }
void SubtractReference(SQuark& d, const SQuark& x, const SQuark& y) {
  wordwise::AddSub(d, x, y, true);
}

TEST(QuarkLimbs, SumsProductsAndQuotientsMatchTheWordwisePath) {
  const std::vector<SLayouts> vPairs = LongLayoutPairs();
  // About 10^6 operand pairs in all, each through four operations, ten pairs to a seed.
  const int nCases = 900 / kScale;
  for (std::size_t i = 0; i < vPairs.size() && !::testing::Test::HasFailure(); ++i) {
    const SLayouts& l = vPairs[i];
    ForEachSeed(1601 + i, nCases, [&](CQuarkSource& src) {
      for (int iPair = 0; iPair < 10; ++iPair) {
        const CQuarkValue a = src.Draw(l.Ea, l.Ma);
        const std::uint64_t uKind = src.Below(8);
        const CQuarkValue b = uKind < 3   ? DrawCancelling(src, a, l.Eb, l.Mb)
                              : uKind < 7 ? src.DrawNear(l.Eb, l.Mb, sGetExponent(a))
                                          : src.Draw(l.Eb, l.Mb);
        // The result in place of a, or in a view of another exponent word count that holds a's
        // exponent (as the three-operand forms use the kernels).
        ulong Ed = 0;
        if (src.Below(4) == 0) {
          Ed = 1 + static_cast<ulong>(src.Below(3));
          if (sGetExponent(a) > sMaxExponent(Ed) || sGetExponent(a) < sMinExponent(Ed)) Ed = l.Ea;
        }
        ExpectSameAsReference("add", a, b, Ed, AddReference, {Add, AddLoop});
        ExpectSameAsReference("subtract", a, b, Ed, SubtractReference, {Subtract, SubtractLoop});
        ExpectSameAsReference("multiply", a, b, Ed, wordwise::Mult,
                              {quark::MultiplyInto, quark::MultGeneric, ProductEntry});
        ExpectSameAsReference("divide", a, b, Ed, wordwise::Div,
                              {quark::DivideInto, quark::DivGeneric, quark::DivLongDivision});
      }
    });
  }
}

// The quotient's multiply-subtract row on two carry chains (from the divisor's complement) gives
// the one-chain loop's limbs and returned limb: every length to 41 (each entry slot of its turns),
// digits 0, 1, 2^64 - 1 and random, rows and divisors of all ones, zeros and random limbs.
TEST(QuarkLimbs, TwoChainRowMatchesTheOneChainLoop) {
  if (!quark::bHasCarryChains()) GTEST_SKIP() << "no BMI2 and ADX";
  ForEachSeed(5301, 20000 / kScale, [&](CQuarkSource& src) {
    const auto Limb = [&](std::uint64_t uKind) {
      const std::uint64_t r = (std::uint64_t(src.Word()) << 32) | src.Word();
      return uKind == 0 ? 0 : uKind == 1 ? ~std::uint64_t(0) : r;
    };
    const sint64 n = static_cast<sint64>(src.Below(42));
    const std::uint64_t uKindU = src.Below(4), uKindV = src.Below(4), uKindQ = src.Below(5);
    std::vector<uint64> u(static_cast<std::size_t>(n) + 1), v(u.size());
    for (auto& w : u) w = Limb(uKindU);
    for (auto& w : v) w = Limb(uKindV);
    const uint64 q = uKindQ == 3 ? 1 : Limb(uKindQ);
    std::vector<uint64> uWant = u, uGot = u, w(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) w[i] = ~v[i];
    uint64 unTopWant = 0, unTopGot = 0;
    const uint64 unWant =
        quark::unSubtractProductPortable(uWant.data(), v.data(), n, q, unTopWant);
    const uint64 unGot =
        quark::unSubtractProduct(true, uGot.data(), v.data(), w.data(), n, q, unTopGot);
    EXPECT_EQ(unGot, unWant) << "n=" << n << " q=" << q;
    EXPECT_EQ(uGot, uWant) << "n=" << n << " q=" << q;
    // The top limb handed back in a register is the one stored.
    if (n > 0) {
      EXPECT_EQ(unTopWant, uWant[std::size_t(n) - 1]);
      EXPECT_EQ(unTopGot, uGot[std::size_t(n) - 1]) << "n=" << n << " q=" << q;
    }
  });
}

// A quotient digit from three limbs by two through the divisor's reciprocal is GMP's quotient
// and remainder: divisors with lower limbs 0 or all ones and a top limb of 2^63 or all ones,
// leading limbs equal to the divisor's or just below them (the corrections), and random ones.
TEST(QuarkLimbs, ThreeByTwoDigitMatchesGmp) {
  ForEachSeed(5401, 20000 / kScale, [&](CQuarkSource& src) {
    const auto Limb = [&] { return (std::uint64_t(src.Word()) << 32) | src.Word(); };
    const auto Edge = [&](std::uint64_t r) {
      switch (src.Below(4)) {
        case 0:
          return std::uint64_t(0);
        case 1:
          return ~std::uint64_t(0);
        case 2:
          return std::uint64_t(1) << 63;
        default:
          return r;
      }
    };
    const uint64 d1 = Edge(Limb()) | (std::uint64_t(1) << 63), d0 = Edge(Limb());
    uint64 u2 = Limb(), u1 = Limb();
    switch (src.Below(4)) {
      case 0:  // just below the divisor
        u2 = d1;
        u1 = d0 - 1 - src.Below(3);
        if (u1 >= d0) u2 = d1 - 1;
        break;
      case 1:
        u2 = d1 - 1;
        u1 = Edge(u1);
        break;
      default:
        if (u2 > d1 || (u2 == d1 && u1 >= d0)) u2 = d1 - 1 - (u2 & 0xFF) % d1;
        break;
    }
    const uint64 u0 = Edge(Limb());
    uint64 r1, r0;
    const uint64 q =
        quark::unDivide3By2(u2, u1, u0, d1, d0, quark::unLimbPairReciprocal(d1, d0), r1, r0);
    const mp_limb_t an[3] = {u0, u1, u2}, ad[2] = {d0, d1};
    mp_limb_t aq[2], ar[2];
    mpn_tdiv_qr(aq, ar, 0, an, 3, ad, 2);
    EXPECT_EQ(aq[1], 0u);
    EXPECT_EQ(q, aq[0]) << std::hex << u2 << " " << u1 << " " << u0 << " / " << d1 << " " << d0;
    EXPECT_EQ(r1, ar[1]);
    EXPECT_EQ(r0, ar[0]);
  });
}

// v's magnitude moved by in_iUlps units of its last word (carries and borrows through the words);
// v unchanged where that would leave its range of normalised mantissas.
void MoveByUlps(CQuarkValue& io_v, int in_iUlps) {
  if (io_v.bIsZero()) return;
  const CQuarkValue keep = io_v;
  ulong* pu = io_v.vWords.data() + io_v.E();
  const ulong unSign = pu[0] & 0x80000000u;
  pu[0] &= 0x7FFFFFFFu;
  std::int64_t carry = in_iUlps;
  for (ulong k = io_v.M(); k-- > 0 && carry != 0;) {
    const std::int64_t t = std::int64_t(pu[k]) + carry;
    pu[k] = static_cast<ulong>(t);
    carry = t >> 32;
  }
  if (carry != 0 || (pu[0] & 0xC0000000u) != 0x40000000u) {
    io_v = keep;
    return;
  }
  pu[0] |= unSign;
}

// Quotients whose digits or rounding sit at an edge: divisors with lower words all ones or all
// zero, equal mantissas and mantissas a few units apart (quotient digits of all ones, the top of a
// remainder equal to the divisor's), exact quotients and those a unit away (a last limb of zeros
// or ones, where the short division leaves the work to the exact one), quotients just below a
// carry through every word; same and mixed layouts, E = 1, 2. Every path gives the reference's
// words and flags.
TEST(QuarkLimbs, QuotientsAtDigitAndRoundingEdgesMatchTheWordwisePath) {
  const ulong aLengths[][2] = {{3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},  {8, 8},
                               {9, 9},   {10, 10}, {16, 16}, {20, 20}, {32, 32}, {64, 64},
                               {8, 5},   {5, 8},   {20, 7},  {7, 20},  {64, 33}, {33, 64},
                               {12, 13}, {13, 12}, {40, 9},  {3, 10}};
  const ulong aExponents[][2] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}};
  const int nCases = 600 / kScale;
  int iLayout = 0;
  for (const auto& m : aLengths)
    for (const auto& e : aExponents) {
      const ulong Ea = e[0], Ma = m[0], Eb = e[1], Mb = m[1];
      ForEachSeed(5101 + iLayout++, nCases, [&](CQuarkSource& src) {
        for (int iPair = 0; iPair < 10; ++iPair) {
          CQuarkValue b = src.DrawNear(Eb, Mb, static_cast<s128>(src.Below(9)) - 4);
          if (src.Below(2)) {
            // Lower words all ones or all zero.
            const bool bOnes = src.Below(2) != 0;
            for (ulong k = Mb - static_cast<ulong>(src.Below(Mb)); k < Mb; ++k)
              b.vWords[Eb + k] = bOnes ? 0xFFFFFFFFu : 0;
          }
          CQuarkValue a(Ea, Ma);
          SQuark va = a.View();
          switch (src.Below(5)) {
            case 0:  // equal mantissas, or a few units apart
              va.roAssign(CQuarkValue(b).View());
              MoveByUlps(a, static_cast<int>(src.Below(7)) - 3);
              break;
            case 1: {  // an exact quotient c (when a holds b c), or a unit away
              const ulong Mc = Ma > Mb ? Ma - Mb : 1;
              va.roAssign(src.DrawNear(Ea, Mc, static_cast<s128>(src.Below(5)) - 2).View());
              va.roMultUpdate(CQuarkValue(b).View());
              MoveByUlps(a, static_cast<int>(src.Below(3)) - 1);
              break;
            }
            case 2: {  // a quotient just below a mantissa of all ones
              CQuarkValue ones(Ea, Ma);
              for (ulong k = 0; k < Ma; ++k) ones.vWords[Ea + k] = 0xFFFFFFFFu;
              SetExponent(ones, static_cast<s128>(src.Below(5)) - 2);
              va.roAssign(ones.View());
              va.roMultUpdate(CQuarkValue(b).View());
              MoveByUlps(a, static_cast<int>(src.Below(5)) - 2);
              break;
            }
            case 3:  // the dividend's leading words those of the divisor
              a = DrawCancelling(src, b, Ea, Ma);
              break;
            default:
              a = src.DrawNear(Ea, Ma, static_cast<s128>(src.Below(9)) - 4);
              break;
          }
          if (a.bIsZero()) a = src.Draw(Ea, Ma);
          if (src.Below(2)) a.vWords[Ea] ^= 0x80000000u;
          ExpectSameAsReference("divide", a, b, 0, wordwise::Div,
                                {quark::DivideInto, quark::DivGeneric, quark::DivLongDivision});
        }
      });
    }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// t ± a·b by roMultAddUpdate and roMultSubtrUpdate (iAlias 1: a is t, 2: b is t) gives the words
// and flags of the product rounded into t's layout followed by the sum, and leaves a and b alone.
void ExpectProductThenSum(const CQuarkValue& t, const CQuarkValue& a, const CQuarkValue& b,
                          int iAlias) {
  for (bool bSubtract : {false, true}) {
    CQuarkValue want = t, p(t.E(), t.M());
    const CQuarkValue& ra = iAlias == 1 ? t : a;
    const CQuarkValue& rb = iAlias == 2 ? t : b;
    SQuark vw = want.View(), vp = p.View();
    const ulong unWant = unFlagsOf([&] {
      vp.roAssignProduct(CQuarkValue(ra).View(), CQuarkValue(rb).View());
      bSubtract ? vw.roSubtrUpdate(vp) : vw.roAddUpdate(vp);
    });
    CQuarkValue got = t, ca = a, cb = b;
    SQuark vg = got.View();
    const SQuark va = iAlias == 1 ? vg : ca.View(), vb = iAlias == 2 ? vg : cb.View();
    const ulong unGot =
        unFlagsOf([&] { bSubtract ? vg.roMultSubtrUpdate(va, vb) : vg.roMultAddUpdate(va, vb); });
    EXPECT_EQ(unGot, unWant) << bSubtract << " t=" << Describe(t) << " a=" << Describe(ra)
                             << " b=" << Describe(rb);
    EXPECT_EQ(got.bIsZero(), want.bIsZero());
    if (!want.bIsZero()) {
      EXPECT_EQ(Describe(got), Describe(want))
          << bSubtract << " t=" << Describe(t) << " a=" << Describe(ra) << " b=" << Describe(rb);
    }
    EXPECT_EQ(ca.vWords, a.vWords);
    EXPECT_EQ(cb.vWords, b.vWords);
  }
}

// The multiply-add and multiply-subtract terms are the product rounded into the result's layout
// followed by the sum: the same words and flags as those two steps, also when an operand shares
// the result's words and for layouts too long for the stack.
TEST(QuarkLimbs, MultiplyAccumulateTermsAreProductThenSum) {
  const ulong aLengths[] = {1, 2, 3, 4, 5, 8, 10, 17, 20, 33, 64, 140};
  const int nCases = 400 / kScale;
  for (ulong Md : aLengths) {
    ForEachSeed(1701 + Md, nCases, [&](CQuarkSource& src) {
      const ulong Ed = 1 + static_cast<ulong>(src.Below(2));
      const auto Length = [&] { return src.Below(2) ? Md : 1 + static_cast<ulong>(src.Below(70)); };
      CQuarkValue t = src.Draw(Ed, Md);
      CQuarkValue a = src.DrawNear(1 + static_cast<ulong>(src.Below(2)), Length(), 0);
      CQuarkValue b = src.DrawNear(1 + static_cast<ulong>(src.Below(2)), Length(),
                                   sGetExponent(t) - sGetExponent(a) + 1);
      if (src.Below(16) == 0) a.vWords[a.E()] = 0;
      if (src.Below(16) == 0) b.vWords[b.E()] = 0;
      if (src.Below(16) == 0) t.vWords[t.E()] = 0;
      ExpectProductThenSum(t, a, b, static_cast<int>(src.Below(4)));
    });
  }
}

// The same for t, a and b of one layout {1, M} with a length of its own (the kernel that keeps its
// product on its own stack and sums it in registers): a zero t or product, a product near t
// (cancellation), above it, far below it and at the edge of its reach, and products past the
// range's ends.
TEST(QuarkLimbs, OneLayoutLongTermsAreProductThenSum) {
  for (ulong M : {5u, 8u, 9u, 16u, 20u, 32u, 64u}) {
    ForEachSeed(2901 + M, 1500 / kScale, [&](CQuarkSource& src) {
      CQuarkValue t = src.Draw(1, M);
      CQuarkValue a = src.DrawNear(1, M, 0);
      const s128 xt = sGetExponent(t) - sGetExponent(a);
      const s128 aPlace[] = {xt + 1, xt + 1 + static_cast<s128>(src.Below(64)),
                             xt + 1 - static_cast<s128>(src.Below(64)),
                             xt + 1 - 32 * static_cast<s128>(M) + static_cast<s128>(src.Below(8))};
      const std::uint64_t uPlace = src.Below(5);
      CQuarkValue b = uPlace < 4 ? src.DrawNear(1, M, aPlace[uPlace]) : src.Draw(1, M);
      if (src.Below(16) == 0) a.vWords[1] = 0;
      if (src.Below(8) == 0) t.vWords[1] = 0;
      ExpectProductThenSum(t, a, b, static_cast<int>(src.Below(4)));
    });
  }
}

// The term chosen once for a layout (t, a, b and the product all of it; or b a short factor, one
// or two words, with its own term): the words and flags of roMultAddUpdate and roMultSubtrUpdate,
// over zeros, cancellations and range faults.
TEST(QuarkLimbs, OneLayoutTermsMatchTheMultiplyAccumulateMembers) {
  const int nCases = 2000 / kScale;
  for (ulong E : {1u, 2u})
    for (ulong M : {1u, 2u, 3u, 4u, 5u, 8u, 20u}) {
      ForEachSeed(2626 + 10 * M + E, nCases, [&](CQuarkSource& src) {
        CQuarkValue t = src.Draw(E, M);
        // Mostly a product near t (deep cancellation in a difference), else anywhere (range faults).
        const bool bNear = src.Below(4) != 0;
        CQuarkValue a = bNear ? src.DrawNear(E, M, 0) : src.Draw(E, M);
        const bool bShort = src.Below(3) == 0;
        const ulong Mb = bShort ? 1 + static_cast<ulong>(src.Below(2)) : M;
        CQuarkValue b = bNear ? src.DrawNear(E, Mb, sGetExponent(t) - sGetExponent(a) + 1)
                              : src.Draw(E, Mb);
        if (src.Below(16) == 0) a.vWords[E] = 0;
        if (src.Below(16) == 0) b.vWords[E] = 0;
        if (src.Below(16) == 0) t.vWords[E] = 0;
        for (bool bSubtract : {false, true}) {
          CQuarkValue want = t, got = t, p(E, M);
          SQuark vw = want.View(), vg = got.View(), vp = p.View();
          const SQuark va = a.View(), vb = b.View();
          const ulong unWant = unFlagsOf(
              [&] { bSubtract ? vw.roMultSubtrUpdate(va, vb) : vw.roMultAddUpdate(va, vb); });
          const quark::FMultAccumulateTerm fTerm =
              bShort ? quark::pfMultAccumulateShortTerm(t.head, bSubtract)
                     : quark::pfMultAccumulateTerm(t.head, bSubtract);
          const ulong unGot = unFlagsOf([&] { fTerm(vg, va, vb, vp); });
          EXPECT_EQ(unGot, unWant) << bSubtract << " t=" << Describe(t) << " a=" << Describe(a)
                                   << " b=" << Describe(b);
          EXPECT_EQ(got.bIsZero(), want.bIsZero());
          if (!want.bIsZero()) {
            EXPECT_EQ(Describe(got), Describe(want)) << bSubtract << " t=" << Describe(t)
                                                     << " a=" << Describe(a) << " b=" << Describe(b);
          }
        }
      });
    }
}

// A float's bit pattern for a short term: normal values of every exponent, the edges of the
// range, all-ones and single-bit mantissas, and zeros and wild values (which enter as zero).
std::uint32_t unDrawFloatBits(CQuarkSource& src) {
  const std::uint32_t unSign = src.Below(2) ? 0x80000000u : 0u;
  std::uint32_t unExp = 1 + static_cast<std::uint32_t>(src.Below(254)), unFrac = src.Word() & 0x7FFFFFu;
  switch (src.Below(16)) {
    case 0: unExp = src.Below(2) ? 1 : 254; break;
    case 1: unFrac = 0x7FFFFFu; break;
    case 2: unFrac = 0; break;
    case 3: unExp = src.Below(2) ? 0 : 255; break;  // zero, denormal, infinity, NaN
    default: unExp = 127 + static_cast<std::uint32_t>(src.Below(9)) - 4; break;
  }
  return unSign | unExp << 23 | unFrac;
}

// The float terms (the fused one of {1, M}, M <= 4, and the term with a one-word product for
// longer layouts) against the short-factor term on the float entered by SQuarkM1::roSetFloat:
// every word of t (zeros included) and every flag, over products near t (cancellation to zero and
// deep cancellation), products that round up through every word, t zero, and exponents at the
// range's edges (products out of range both ways); about 2 10^6 terms.
TEST(QuarkLimbs, FloatTermsMatchTheShortFactorTerm) {
  const int nTerms = 64;
  for (ulong M : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 10u, 12u, 16u, 20u, 24u, 32u, 33u, 64u}) {
    ForEachSeed(5151 + M, (M <= 4 ? 2000 : 500) / kScale, [&](CQuarkSource& src) {
      for (int i = 0; i < nTerms; ++i) {
        const std::uint32_t unBits = unDrawFloatBits(src);
        const float f = std::bit_cast<float>(unBits);
        SQuarkM1 b;
        b.roSetFloat(&f);
        const s128 xb = b.bIsZero() ? 0 : sGetExponent(b.puWords, 1);
        CQuarkValue a(1, M), t(1, M);
        switch (src.Below(6)) {
          case 0: {  // a product within an ulp of an all-ones mantissa: the rounding carries
            CQuarkValue ones(1, M);
            for (ulong k = 0; k < M; ++k) ones.vWords[1 + k] = 0xFFFFFFFFu;
            SetExponent(ones, static_cast<s128>(src.Below(61)) - 30);
            a = ones;
            if (!b.bIsZero()) SQuark(a.View()).roDivUpdate(b);
            if (a.bIsZero()) a = src.Draw(1, M);
            break;
          }
          case 1:  // the product near the range's edges
            a = src.DrawNear(1, M, (src.Below(2) ? sMaxExponent(1) : sMinExponent(1)) - xb);
            break;
          default:
            a = src.DrawNear(1, M, 0);
            break;
        }
        if (src.Below(16) == 0) a.vWords[1] = 0;
        switch (src.Below(5)) {
          case 0:  // t zero (its exponent word kept)
            t = src.Draw(1, M);
            t.vWords[1] = 0;
            break;
          case 1: {  // t the rounded product or near it: cancellation to zero or deep
            CQuarkValue p(1, M);
            if (!a.bIsZero() && !b.bIsZero()) SQuark(p.View()).roAssignProduct(a.View(), b);
            t = p.bIsZero() ? src.Draw(1, M) : p;
            if (src.Below(2)) t.vWords[M] ^= static_cast<ulong>(src.Below(4));
            if (src.Below(2)) t.vWords[1] ^= kQuarkSignBit;
            break;
          }
          default:
            t = src.DrawNear(1, M, sGetExponent(a) + xb + static_cast<s128>(src.Below(5)) - 2);
            break;
        }
        for (bool bSubtract : {false, true}) {
          CQuarkValue want = t, got = t, p(1, M), pg(1, M);
          SQuark vw = want.View(), vg = got.View(), vp = p.View(), vpg = pg.View();
          const SQuark va = a.View();
          const ulong unWant =
              unFlagsOf([&] { quark::pfMultAccumulateShortTerm(t.head, bSubtract)(vw, va, b, vp); });
          const quark::SFloatWords w = quark::sFloatWords(unBits);
          const ulong unGot = unFlagsOf([&] {
            if (!quark::bDispatchFixed(vg, vg, vg, [&]<unsigned kM>() {
                  bSubtract ? quark::MultAccumulateFloatTerm<kM, true>(vg, va, w)
                            : quark::MultAccumulateFloatTerm<kM, false>(vg, va, w);
                }))
              quark::pfMultAccumulateFloatTerm(t.head, bSubtract)(vg, va, b, vpg);
          });
          EXPECT_EQ(unGot, unWant) << bSubtract << " t=" << Describe(t) << " a=" << Describe(a)
                                   << " b=" << std::hexfloat << f;
          EXPECT_EQ(got.vWords, want.vWords) << bSubtract << " t=" << Describe(t)
                                             << " a=" << Describe(a) << " b=" << std::hexfloat << f;
        }
      }
    });
  }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

void MultiplyShort(SQuark& d, const SQuark& x, const SQuark& y) { quark::MultiplyByShort(d, x, y); }
void DivideShort(SQuark& d, const SQuark& x, const SQuark& y) { quark::DivideByShort(d, x, y); }
// The product by a short factor as a run of products chooses it once, where it does.
void MultiplyChosenOnce(SQuark& d, const SQuark& x, const SQuark& y) {
  const quark::FMultiply f = quark::pfMultiplyByShort(*x.pHead, y.unMantissaWords());
  if (f == nullptr || x.bIsZero() || y.bIsZero() || d.unExponentWords() != 1 ||
      y.unExponentWords() != 1)
    return quark::MultiplyInto(d, x, y);
  f(d, x, y);
}

// An operand whose product with (or quotient by) y lies within an ulp of an all-ones mantissa,
// so that the rounding carries through every word and often into the exponent.
CQuarkValue DrawNearCarry(CQuarkSource& src, const CQuarkValue& y, ulong Ea, ulong Ma,
                          bool in_bForQuotient) {
  CQuarkValue ones(Ea, Ma), a(Ea, Ma);
  for (ulong k = 0; k < Ma; ++k) ones.vWords[Ea + k] = 0xFFFFFFFFu;
  SetExponent(ones, static_cast<s128>(src.Below(61)) - 30);
  SQuark va = a.View();
  va.roAssign(ones.View());
  CQuarkValue cy = y;
  in_bForQuotient ? va.roMultUpdate(cy.View()) : va.roDivUpdate(cy.View());
  if (a.bIsZero()) return src.Draw(Ea, Ma);
  if (src.Below(2)) a.vWords[Ea] ^= 0x80000000u;
  return a;
}

// Short factors and divisors (a float or a double entered exactly: {E, 1}, {E, 2}) by operands of
// every length: the short kernels, and the core's choice that leads to them, give the words and
// flags of the general limb loop and of the word-at-a-time path; about 10^6 operand pairs.
TEST(QuarkLimbs, ShortFactorsAndDivisorsMatchTheGeneralPath) {
  const ulong aLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 20, 24, 32, 33, 64, 100};
  const ulong aExponents[][2] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}, {3, 1}};
  const int nCases = 500 / kScale;
  int iLayout = 0;
  for (ulong Ma : aLengths)
    for (ulong Mb : {1u, 2u})
      for (const auto& e : aExponents) {
        ForEachSeed(4101 + iLayout++, nCases, [&](CQuarkSource& src) {
          for (int iPair = 0; iPair < 10; ++iPair) {
            const CQuarkValue b = src.Draw(e[1], Mb);
            const std::uint64_t uKind = src.Below(8);
            const CQuarkValue a = uKind < 2   ? DrawNearCarry(src, b, e[0], Ma, uKind == 1)
                                  : uKind < 5 ? src.DrawNear(e[0], Ma, -sGetExponent(b))
                                              : src.Draw(e[0], Ma);
            ulong Ed = 0;
            if (src.Below(4) == 0) {
              Ed = 1 + static_cast<ulong>(src.Below(3));
              if (sGetExponent(a) > sMaxExponent(Ed) || sGetExponent(a) < sMinExponent(Ed)) Ed = e[0];
            }
            ExpectSameAsReference("multiply", a, b, Ed, wordwise::Mult,
                                  {MultiplyShort, quark::MultiplyInto, quark::MultGeneric,
                                   MultiplyChosenOnce});
            ExpectSameAsReference("divide", a, b, Ed, wordwise::Div,
                                  {DivideShort, quark::DivideInto, quark::DivGeneric});
          }
        });
      }
}

// The members that reach the short kernels, against the MPFR models of their steps, zero
// operands included: roMultUpdate and roDivUpdate by a short operand, roAssignProduct with the
// short factor first or second.
TEST(QuarkLimbs, MembersWithAShortOperandFollowTheModels) {
  const int nCases = 300 / kScale;
  for (ulong Ma : {1u, 2u, 3u, 5u, 8u, 20u, 33u})
    for (ulong Mb : {1u, 2u})
      ForEachSeed(4301 + 10 * Ma + Mb, nCases, [&](CQuarkSource& src) {
        const ulong Ea = 1 + static_cast<ulong>(src.Below(2));
        CQuarkValue a = src.DrawNear(Ea, Ma, 0), b = src.Draw(1, Mb);
        if (src.Below(8) == 0) a.vWords[Ea] = 0;
        if (src.Below(8) == 0) b.vWords[1] = 0;
        const auto Expect = [&](const char* in_zWhat, const CQuarkValue& want, ulong unWant,
                                const CQuarkValue& got, ulong unGot) {
          EXPECT_EQ(unGot, unWant) << in_zWhat << " a=" << Describe(a) << " b=" << Describe(b);
          EXPECT_EQ(got.bIsZero(), want.bIsZero()) << in_zWhat;
          if (!want.bIsZero() && !got.bIsZero()) {
            EXPECT_EQ(Describe(got), Describe(want)) << in_zWhat << " a=" << Describe(a)
                                                     << " b=" << Describe(b);
          }
        };
        for (int iOp = 0; iOp < 3; ++iOp) {
          CQuarkValue want = a, got = a, cb = b;
          ulong unWant = 0;
          if (iOp == 0) ModelMultUpdate(want, b, unWant);
          if (iOp == 1) ModelDivUpdate(want, b, unWant);
          if (iOp == 2) ModelAssignProduct(want, b, a, unWant);
          SQuark vg = got.View();
          const ulong unGot = unFlagsOf([&] {
            if (iOp == 0) vg.roMultUpdate(cb.View());
            if (iOp == 1) vg.roDivUpdate(cb.View());
            if (iOp == 2) vg.roAssignProduct(cb.View(), CQuarkValue(a).View());
          });
          Expect(iOp == 0 ? "multiply" : iOp == 1 ? "divide" : "product", want, unWant, got,
                 unGot);
        }
      });
}

// A term formed by the general paths: the product by the general limb loop into t's layout, then
// the signed sum's rules with the general magnitude loop.
void GeneralTerm(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p, bool in_bSubtract) {
  if (a.bIsZero() || b.bIsZero()) return;
  quark::MultGeneric(p, a, b);
  if (t.bIsZero()) {
    t.roAssign(p);
    if (in_bSubtract) t.roNegateUpdate();
  } else if (!p.bIsZero()) {
    quark::AddSubGeneric(t, t, p, in_bSubtract == (t.bIsPositive() == p.bIsPositive()));
  }
}

// Sums of one layout whose smaller operand, aligned by up to two limbs, leaves a guard word of
// exactly one half (or of zero) with bits below it: the result is rounded by the guard word alone,
// the bits below it take no part. Every alignment, both operand orders, sums and differences, in
// place, against the word-at-a-time reference and the general limb loop.
TEST(QuarkLimbs, SumsOfOneLayoutRoundByTheGuardWordAlone) {
  CQuarkSource src(1607);
  std::vector<ulong> vLengths(std::begin(kLongKernelLengths), std::end(kLongKernelLengths));
  vLengths.insert(vLengths.end(), {33, 48, 63});
  for (ulong M : vLengths)
    for (ulong i = 0; i < 8 * 160 && !::testing::Test::HasFailure(); ++i) {
      const ulong a = i % 160;
      CQuarkValue big(1, M), small(1, M);
      ulong* pb = big.vWords.data() + 1;
      ulong* ps = small.vWords.data() + 1;
      for (ulong k = 0; k < M; ++k) pb[k] = src.Word();
      pb[0] = 0xC0000000u | (pb[0] & 0x3FFFFFFFu);
      // The lone bits land on the guard word's top bit and just below the guard word.
      for (ulong k = 0; k < M; ++k) ps[k] = src.Below(2) ? src.Word() : 0;
      ps[0] = (src.Below(2) ? 0xC0000000u : 0x40000000u) | (ps[0] & 0x3FFFFFFFu);
      const unsigned sh = unsigned(a % 32);
      ps[M - 2] = sh ? 1u << (sh - 1) : 0x80000000u;
      ps[M - 1] = src.Below(2) ? 1u << src.Below(sh ? sh : 1) : 1u;
      SetExponent(big, 0);
      SetExponent(small, -s128(a));
      for (int iOrder = 0; iOrder < 2; ++iOrder) {
        const CQuarkValue& x = iOrder ? small : big;
        const CQuarkValue& y = iOrder ? big : small;
        ExpectSameAsReference("add", x, y, 0, AddReference, {Add, AddLoop});
        ExpectSameAsReference("subtract", x, y, 0, SubtractReference, {Subtract, SubtractLoop});
      }
    }
}

// n·2^in_sBase as a positive value of layout {1, M} (n of at most 32 M - 1 bits), by the test
// kit's exact conversion.
CQuarkValue ValueOf(mpz_srcptr n, s128 in_sBase, ulong M) {
  CMp v(static_cast<mpfr_prec_t>(32 * M - 1));
  mpfr_set_z(v.v, n, MPFR_RNDN);
  return FromExpected(Exact(v.v, in_sBase, 1, M), 1, M);
}

// x - y and y - x (a negative difference at equal exponents), in place and apart, against the
// word-at-a-time reference and the general limb loop.
void ExpectDifferences(const CQuarkValue& x, const CQuarkValue& y) {
  for (int iOrder = 0; iOrder < 2; ++iOrder)
    for (ulong Ed : {0u, 1u})
      ExpectSameAsReference("subtract", iOrder ? y : x, iOrder ? x : y, Ed, SubtractReference,
                            {Subtract, SubtractLoop});
}

// Differences of one layout whose leading bits cancel: by every count from one bit to past the
// first limb with the exponents equal or one apart (exact differences: the frame normalised by a
// shift within its limbs, or between zero limbs), and by one bit with the exponents further apart
// (rounded by the guard word).
TEST(QuarkLimbs, DifferencesCancellingAnyNumberOfLeadingBits) {
  gmp_randstate_t rs;
  gmp_randinit_mt(rs);
  gmp_randseed_ui(rs, 2718);
  mpz_t nx, ny, d, r;
  mpz_inits(nx, ny, d, r, nullptr);
  std::vector<ulong> vLengths(std::begin(kLongKernelLengths), std::end(kLongKernelLengths));
  vLengths.insert(vLengths.end(), {33, 34, 63});
  for (ulong M : vLengths) {
    const ulong nb = 32 * M - 1;
    for (ulong k = 1; k <= 72 && !::testing::Test::HasFailure(); ++k)
      for (int iGap = 0; iGap < 2; ++iGap)
        for (int iDraw = 0; iDraw < 3; ++iDraw) {
          // x - y = D·2^(-iGap) with D of nb - k + iGap bits: k bits below x's leading bit.
          const ulong nd = nb - k + ulong(iGap);
          mpz_urandomb(d, rs, nd - 1);
          mpz_setbit(d, nd - 1);
          do {
            if (iGap == 0) {
              mpz_urandomb(ny, rs, nb - 1);
              mpz_setbit(ny, nb - 1);
              mpz_add(nx, ny, d);
            } else {
              // 2x - y = D with y = 2^nb - r, r in [1, D] of D's parity.
              mpz_urandomm(r, rs, d);
              mpz_add_ui(r, r, 1);
              if (mpz_odd_p(r) != mpz_odd_p(d)) mpz_add_ui(r, r, 1);
              mpz_set_ui(ny, 0);
              mpz_setbit(ny, nb);
              mpz_sub(ny, ny, r);
              mpz_add(nx, ny, d);
              mpz_fdiv_q_2exp(nx, nx, 1);
            }
          } while (mpz_sizeinbase(nx, 2) != nb || mpz_sizeinbase(ny, 2) != nb);
          ExpectDifferences(ValueOf(nx, 0, M), ValueOf(ny, -iGap, M));
        }
    // Exponents further apart: x just above a power of two loses its leading bit to y, and the
    // guard word, which y's last bits fill, rounds.
    for (ulong a : {2u, 3u, 5u, 31u, 32u, 33u, 63u, 64u, 65u, 97u, 500u, 2047u})
      for (int iDraw = 0; iDraw < 8 && a + 2 < nb; ++iDraw) {
        mpz_urandomb(ny, rs, nb - 1);
        mpz_setbit(ny, nb - 1);
        mpz_urandomb(r, rs, nb - 1 - a);
        mpz_fdiv_q_2exp(r, r, gmp_urandomm_ui(rs, nb - a));
        mpz_set_ui(nx, 0);
        mpz_setbit(nx, nb - 1);
        mpz_add(nx, nx, r);
        ExpectDifferences(ValueOf(nx, 0, M), ValueOf(ny, -s128(a), M));
      }
  }
  mpz_clears(nx, ny, d, r, nullptr);
  gmp_randclear(rs);
}

// An operand of one layout with a mantissa of all ones (a carry through every word), of a single
// high bit, or of a high bit and a lone low bit in the last word (aligned by less than a limb, its
// bits below the guard word may be all that is left of it), at times.
CQuarkValue DrawEdgeMantissa(CQuarkSource& src, CQuarkValue v) {
  if (v.bIsZero() || src.Below(8) != 0) return v;
  ulong* pu = v.vWords.data() + v.E();
  const std::uint64_t uShape = src.Below(3);
  const bool bOnes = uShape == 0;
  for (ulong k = 1; k < v.M(); ++k) pu[k] = bOnes ? 0xFFFFFFFFu : 0;
  pu[0] = (pu[0] & 0x80000000u) | (bOnes ? 0x7FFFFFFFu : 0x40000000u);
  if (uShape == 2 && v.M() > 1) pu[v.M() - 1] = 1u << src.Below(32);
  return v;
}

// An operand whose exponent lies less than a limb (64 bits) from a's, on either side, where the
// sums of one layout align by a shift within a limb.
CQuarkValue DrawWithinALimb(CQuarkSource& src, const CQuarkValue& a, ulong E, ulong M) {
  CQuarkValue b = src.Draw(E, M);
  if (a.bIsZero() || b.bIsZero()) return b;
  s128 x = sGetExponent(a) + static_cast<s128>(src.Below(127)) - 63;
  if (x > sDrawLimit(E)) x = sDrawLimit(E);
  if (x < -sDrawLimit(E) - 1) x = -sDrawLimit(E) - 1;
  SetExponent(b, x);
  return b;
}

// The kernels of the fixed layouts and of the mantissa lengths of their own (sums in registers for
// one exponent word, the multiply-accumulate term chosen once, fused for {1, M}, M <= 4, and the
// members that find it at every call) against the general limb loops, which the wordwise test
// above holds to the reference: 10^6 sums and 10^6 terms over E = 1, 2, near and far exponents
// (and exponents less than a limb apart), cancellation, carries through all-ones mantissas, range
// edges, results in place and apart, a zero t, factors that are t.
TEST(QuarkLimbs, LongLayoutKernelsMatchTheGeneralLoops) {
  std::vector<ulong> vLengths = {1, 2, 3, 4};
  vLengths.insert(vLengths.end(), std::begin(kLongKernelLengths), std::end(kLongKernelLengths));
  // Lengths with sum and product kernels of their own but the general terms.
  vLengths.insert(vLengths.end(), {33, 34, 47, 62, 63});
  for (ulong M : vLengths)
    for (ulong E : {1u, 2u}) {
      // Ten sums and ten terms per case; most on one exponent word, where the new kernels are.
      const int nCases = (E == 1 ? 7000 : 1500) / kScale;
      ForEachSeed(3301 + 10 * M + E, nCases, [&](CQuarkSource& src) {
        for (int iPair = 0; iPair < 10; ++iPair) {
          const CQuarkValue a = DrawEdgeMantissa(src, src.Draw(E, M));
          const std::uint64_t uKind = src.Below(10);
          const CQuarkValue b = DrawEdgeMantissa(
              src, uKind < 3   ? DrawCancelling(src, a, E, M)
                   : uKind < 7 ? src.DrawNear(E, M, sGetExponent(a))
                   : uKind < 9 ? DrawWithinALimb(src, a, E, M)
                               : src.Draw(E, M));
          if (!a.bIsZero() && !b.bIsZero()) {
            const bool bSubtract = src.Below(2) != 0;
            const bool bApart = src.Below(4) == 0;
            CQuarkValue want = a, got = a, wantOut(E, M), gotOut(E, M), cb = b;
            SQuark vw = want.View(), vg = got.View(), vb = cb.View();
            SQuark dw = bApart ? wantOut.View() : vw, dg = bApart ? gotOut.View() : vg;
            const ulong unWant = unFlagsOf([&] { quark::AddSubGeneric(dw, vw, vb, bSubtract); });
            const ulong unGot = unFlagsOf([&] { quark::AddSubMagnitudes(dg, vg, vb, bSubtract); });
            const CQuarkValue& rw = bApart ? wantOut : want;
            const CQuarkValue& rg = bApart ? gotOut : got;
            EXPECT_EQ(unGot, unWant) << "sum " << bSubtract << " a=" << Describe(a)
                                     << " b=" << Describe(b);
            EXPECT_EQ(rg.bIsZero(), rw.bIsZero());
            if (!rw.bIsZero()) {
              EXPECT_EQ(rg.vWords, rw.vWords)
                  << "sum " << bSubtract << " a=" << Describe(a) << " b=" << Describe(b);
            }
          }
          // A term t ∓ c·d with the product near t (deep cancellation) or anywhere (range faults).
          const bool bNear = src.Below(4) != 0;
          CQuarkValue c = bNear ? src.DrawNear(E, M, 0) : src.Draw(E, M);
          CQuarkValue d = bNear ? src.DrawNear(E, M, sGetExponent(a) - sGetExponent(c) + 1)
                                : src.Draw(E, M);
          c = DrawEdgeMantissa(src, c);
          d = DrawEdgeMantissa(src, d);
          if (src.Below(16) == 0) c.vWords[E] = 0;
          if (src.Below(16) == 0) d.vWords[E] = 0;
          const bool bSubtract = src.Below(2) != 0;
          // t zero at times: the product becomes t.
          CQuarkValue t = a;
          if (src.Below(16) == 0) t.vWords[E] = 0;
          // At times a factor is t itself (t ∓ t·d, t ∓ c·t, t ∓ t·t): the reference takes copies.
          const std::uint64_t uAlias = src.Below(8);
          if (uAlias == 0 || uAlias == 2) c = t;
          if (uAlias == 1 || uAlias == 2) d = t;
          CQuarkValue want = t, got = t, pw(E, M), pg(E, M);
          SQuark vw = want.View(), vg = got.View(), vpw = pw.View(), vpg = pg.View();
          const SQuark vc = c.View(), vd = d.View();
          const ulong unWant = unFlagsOf([&] { GeneralTerm(vw, vc, vd, vpw, bSubtract); });
          const quark::FMultAccumulateTerm fTerm = quark::pfMultAccumulateTerm(a.head, bSubtract);
          const SQuark vgc = uAlias == 0 || uAlias == 2 ? vg : vc;
          const SQuark vgd = uAlias == 1 || uAlias == 2 ? vg : vd;
          const ulong unGot = unFlagsOf([&] { fTerm(vg, vgc, vgd, vpg); });
          // The members, which find the term of the layout at every call.
          CQuarkValue member = t;
          SQuark vm = member.View();
          const SQuark vmc = uAlias == 0 || uAlias == 2 ? vm : vc;
          const SQuark vmd = uAlias == 1 || uAlias == 2 ? vm : vd;
          const ulong unMember = unFlagsOf([&] {
            bSubtract ? vm.roMultSubtrUpdate(vmc, vmd) : vm.roMultAddUpdate(vmc, vmd);
          });
          for (const auto& [pGot, unFlags] :
               {std::pair{&got, unGot}, std::pair{&member, unMember}}) {
            EXPECT_EQ(unFlags, unWant) << "term " << bSubtract << " t=" << Describe(t)
                                       << " a=" << Describe(c) << " b=" << Describe(d);
            EXPECT_EQ(pGot->bIsZero(), want.bIsZero());
            if (!want.bIsZero()) {
              EXPECT_EQ(pGot->vWords, want.vWords)
                  << "term " << bSubtract << " t=" << Describe(t) << " a=" << Describe(c)
                  << " b=" << Describe(d);
            }
          }
        }
      });
    }
}

// A walk over words of {1, M} with a stride, or packed (the step growing by one element).
struct SWordWalk {
  ulong* p;
  sint64 sStep, sIncrement;
  ulong* pCurrent() const { return p; }
  void Next() {
    p += sStep;
    sStep += sIncrement;
  }
};

// The dot kernel of {1, M <= 4}, its sum in registers, against the same terms one at a time on a
// sum in memory (every word and flag) and against the word-at-a-time steps (value and flags):
// 10^6 runs over a pool of values near the range's ends, near one and anywhere, zeros, terms that
// cancel the one before (the sum back to zero mid-run), products and sums leaving the range.
TEST(QuarkLimbs, FixedDotsEqualTheirTermsOneAtATime) {
  const int nPools = 2500 / kScale;
  for (ulong M = 1; M <= 4; ++M) {
    ForEachSeed(9400 + M, nPools, [&](CQuarkSource& src) {
      std::vector<CQuarkValue> vPool;
      for (int i = 0; i < 4; ++i) vPool.push_back(src.DrawNear(1, M, 0));
      for (int i = 0; i < 2; ++i) vPool.push_back(src.Draw(1, M));
      for (const s128 sEdge : {sMaxExponent(1), sMinExponent(1), sMaxExponent(1) / 2}) {
        CQuarkValue v = DrawEdgeMantissa(src, src.DrawNear(1, M, 0));
        SetExponent(v, sEdge > 0 ? sEdge - s128(src.Below(40)) : sEdge + s128(src.Below(40)));
        vPool.push_back(v);
      }
      for (std::size_t i = 0, n = vPool.size(); i < n; ++i) {
        CQuarkValue v = vPool[i];
        ModelNegate(v);
        vPool.push_back(v);
      }
      vPool.emplace_back(1, M);  // zero
      // Mostly values near one (long runs inside the range), else any of the pool.
      const auto Pick = [&]() -> std::size_t {
        const std::size_t i = src.Below(src.Below(4) ? 4 : vPool.size());
        return i < 4 && src.Below(2) ? i + vPool.size() / 2 : i;
      };
      const UQuarkHead h(1, M);
      const ulong w = 1 + M;
      for (int iRun = 0; iRun < 100; ++iRun) {
        const ulong aLengths[] = {0, 1, 17, 1 + ulong(src.Below(40))};
        const ulong n = aLengths[src.Below(4)];
        const bool bSubtract = src.Below(2) != 0;
        // Strides of 1 or 3 elements, or packed; the runs' words filled with their elements.
        sint64 aStride[2], aIncrement[2];
        std::vector<ulong> vRuns[2];
        for (int r = 0; r < 2; ++r) {
          const uint64 uShape = src.Below(3);
          aStride[r] = uShape == 1 ? 3 : 1;
          aIncrement[r] = uShape == 2 ? 1 : 0;
          vRuns[r].assign((aStride[r] * n + aIncrement[r] * n * n / 2 + 1) * w, 0xA5A5A5A5u);
        }
        std::vector<std::size_t> vTerms;  // pool indices: a, b per term
        for (ulong k = 0; k < n; ++k) {
          std::size_t ia = Pick(), ib = Pick();
          if (k > 0 && src.Below(4) == 0) {  // −a·b after a·b
            ia = (vTerms[2 * k - 2] + vPool.size() / 2) % (vPool.size() - 1);
            ib = vTerms[2 * k - 1];
          }
          vTerms.push_back(ia);
          vTerms.push_back(ib);
        }
        SWordWalk aWalk[2];
        for (int r = 0; r < 2; ++r) {
          SWordWalk walk{vRuns[r].data(), aStride[r] * sint64(w), aIncrement[r] * sint64(w)};
          aWalk[r] = walk;
          for (ulong k = 0; k < n; ++k, walk.Next())
            std::copy_n(vPool[vTerms[2 * k + r]].vWords.data(), w, walk.pCurrent());
        }
        CQuarkValue t = src.Below(3) ? vPool[Pick()] : CQuarkValue(1, M);
        if (t.bIsZero()) t.vWords[0] = src.Word();  // a zero's other words are kept as they are
        // The terms one at a time, on the sum in memory.
        CQuarkValue want = t, general = t, p(1, M), pg(1, M);
        const quark::FMultAccumulateTerm fTerm = quark::pfMultAccumulateTerm(h, bSubtract);
        const ulong unWant = unFlagsOf([&] {
          SQuark vt = want.View(), vp = p.View();
          SWordWalk a = aWalk[0], b = aWalk[1];
          for (ulong k = 0; k < n; ++k, a.Next(), b.Next())
            fTerm(vt, SQuark(h, a.pCurrent()), SQuark(h, b.pCurrent()), vp);
        });
        const ulong unGeneral = unFlagsOf([&] {
          SQuark vt = general.View(), vp = pg.View();
          SWordWalk a = aWalk[0], b = aWalk[1];
          for (ulong k = 0; k < n; ++k, a.Next(), b.Next())
            GeneralTerm(vt, SQuark(h, a.pCurrent()), SQuark(h, b.pCurrent()), vp, bSubtract);
        });
        const std::vector<ulong> vA = vRuns[0], vB = vRuns[1];
        CQuarkValue got = t;
        const ulong unGot = unFlagsOf([&] {
          switch (M) {
            case 1: return bSubtract ? quark::FixedDot<1, true>(got.vWords.data(), n, aWalk[0], aWalk[1])
                                     : quark::FixedDot<1, false>(got.vWords.data(), n, aWalk[0], aWalk[1]);
            case 2: return bSubtract ? quark::FixedDot<2, true>(got.vWords.data(), n, aWalk[0], aWalk[1])
                                     : quark::FixedDot<2, false>(got.vWords.data(), n, aWalk[0], aWalk[1]);
            case 3: return bSubtract ? quark::FixedDot<3, true>(got.vWords.data(), n, aWalk[0], aWalk[1])
                                     : quark::FixedDot<3, false>(got.vWords.data(), n, aWalk[0], aWalk[1]);
            default: return bSubtract ? quark::FixedDot<4, true>(got.vWords.data(), n, aWalk[0], aWalk[1])
                                      : quark::FixedDot<4, false>(got.vWords.data(), n, aWalk[0], aWalk[1]);
          }
        });
        const auto Where = [&] { return "M=" + std::to_string(M) + " n=" + std::to_string(n) + " run " + std::to_string(iRun); };
        EXPECT_EQ(got.vWords, want.vWords) << Where();
        EXPECT_EQ(unGot, unWant) << Where();
        EXPECT_EQ(unGot, unGeneral) << Where();
        EXPECT_EQ(got.bIsZero(), general.bIsZero()) << Where();
        if (!general.bIsZero()) {
          EXPECT_EQ(Describe(got), Describe(general)) << Where();
        }
        EXPECT_EQ(vRuns[0], vA);
        EXPECT_EQ(vRuns[1], vB);
        if (::testing::Test::HasFailure()) return;
      }
    });
  }
}

// The product kernel of each mantissa length of its own as the core runs it (on some processors a
// row form with its own carry chains) and its portable path, against the word-at-a-time
// reference: about 10^6 operand pairs over E = 1, 2, all-ones and single-bit mantissas, products
// that round up through every word, range edges, results in place and into other exponent widths.
TEST(QuarkLimbs, LongProductKernelsAndTheirPortablePathMatchTheReference) {
  int iLayout = 0;
  for (ulong M : kLongKernelLengths)
    for (ulong E : {1u, 2u}) {
      const int nCases = (M <= 20 ? 9000 : 3000) / kScale;
      ForEachSeed(5101 + iLayout++, nCases, [&](CQuarkSource& src) {
        for (int iPair = 0; iPair < 10; ++iPair) {
          const CQuarkValue b = DrawEdgeMantissa(src, src.Draw(E, M));
          const std::uint64_t uKind = src.Below(8);
          const CQuarkValue a =
              DrawEdgeMantissa(src, uKind < 2   ? DrawNearCarry(src, b, E, M, false)
                                    : uKind < 5 ? src.DrawNear(E, M, -sGetExponent(b))
                                                : src.Draw(E, M));
          if (a.bIsZero() || b.bIsZero()) continue;
          ulong Ed = 0;
          if (src.Below(4) == 0) {
            Ed = 1 + static_cast<ulong>(src.Below(3));
            if (sGetExponent(a) > sMaxExponent(Ed) || sGetExponent(a) < sMinExponent(Ed)) Ed = E;
          }
          quark::SLongKernelSizes::bDispatch(M, [&]<ulong k>() {
            ExpectSameAsReference("multiply", a, b, Ed, wordwise::Mult,
                                  {quark::MultLongKernel<k>, quark::MultLongPortableKernel<k>});
          });
        }
      });
    }
}

#if defined(__SSE2__)
// The boundary parts that the long products form in vector registers (quark::BoundaryParts)
// against the word products they stand for, at every even length of the kernel sample: random
// words, and words of all ones, zero or a single top bit, which the products' carries and sums
// reach only rarely. Each mantissa has an allocation of its own, so that a read past it shows in
// the sanitizer build.
TEST(QuarkLimbs, VectorBoundaryPartsEqualTheirWordProducts) {
  ForEachSeed(7301, 4000 / kScale, [&](CQuarkSource& src) {
    for (ulong M : kLongKernelLengths) {
      quark::SLongKernelSizes::bDispatch(M, [&]<ulong kM>() {
        if constexpr (kM % 2 == 0) {
          constexpr ulong m = kM / 2;
          constexpr ulong aEdges[] = {0xFFFFFFFFu, 0u, 0x80000000u};
          std::vector<ulong> vA(kM), vB(kM);
          for (std::vector<ulong>* pv : {&vA, &vB})
            for (ulong& w : *pv) {
              const std::uint64_t uKind = src.Below(8);
              w = uKind < 3 ? aEdges[uKind] : src.Word();
            }
          uint64 aunParts[m] = {};
          quark::BoundaryParts<kM>(vA.data(), vB.data(), aunParts);
          for (ulong I = 1; I < m; ++I) {
            const ulong J = m - I;
            const uint64 uh = vA[2 * I], ul = vA[2 * I + 1], vh = vB[2 * J], vl = vB[2 * J + 1];
            ASSERT_EQ(aunParts[I], uh * vh + ((uh * vl) >> 32) + ((ul * vh) >> 32))
                << "M=" << kM << " I=" << I;
          }
        }
      });
    }
  });
}
#endif

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// The dot product for a sum apart from its runs (the sum held as limbs from term to term) against
// the one that reads its sum afresh at every term: the same words, also those that a zero leaves
// behind, and flags, over sums that cancel to zero, products far above and far below the sum, a
// zero start, zero factors, all-ones mantissas, products whose rounding carries out of the
// mantissa or through a long run of ones within it, and range faults.
TEST(QuarkLimbs, DotApartFromItsRunsKeepsTheWordsOfTheTermByTermDot) {
  for (ulong M : kLongKernelLengths) {
    const UQuarkHead h(1, M);
    const ulong W = h.unGetWords();
    ForEachSeed(4401 + M, 600 / kScale, [&](CQuarkSource& src) {
      const uint64 n = 1 + src.Below(src.Below(4) == 0 ? 40 : 6);
      CQuarkValue t = DrawEdgeMantissa(src, src.Draw(1, M));
      if (src.Below(8) == 0) t.vWords[1] = 0;
      std::vector<ulong> vA(n * W), vB(n * W);
      for (uint64 k = 0; k < n; ++k) {
        // Mostly products near t; at times the one that cancels the sum so far, or anywhere.
        const std::uint64_t uKind = src.Below(8);
        CQuarkValue a = uKind < 6 ? src.DrawNear(1, M, 0) : src.Draw(1, M);
        CQuarkValue b = uKind < 6 ? src.DrawNear(1, M, sGetExponent(t) - sGetExponent(a) + 1)
                                  : src.Draw(1, M);
        if (uKind == 5 && !a.bIsZero()) {
          // b near 1/a: a product just below a power of two, whose rounding may carry out of it;
          // or near c/a for c = 3/4 (scaled to t): its rounding carries through a long run of ones
          // and stops inside the mantissa.
          b = a;
          b.View().roDivRevUpdate(theQuarkOne);
          if (src.Below(2) == 0) {
            CQuarkValue c = b;
            std::fill(c.vWords.begin() + 1, c.vWords.end(), 0u);
            c.vWords[1] = (b.vWords[1] & kQuarkSignBit) | 0x60000000u;
            SetExponent(c, sGetExponent(t));  // the product near t
            b.View().roMultUpdate(c.View());
          }
          MoveByUlps(b, int(src.Below(5)) - 2);
        }
        if (uKind == 7 && k > 0) {
          // The previous term again: a sum of two equal terms, or one that a difference undoes.
          std::copy_n(vA.data() + (k - 1) * W, W, a.vWords.data());
          std::copy_n(vB.data() + (k - 1) * W, W, b.vWords.data());
        }
        a = DrawEdgeMantissa(src, a);
        b = DrawEdgeMantissa(src, b);
        if (src.Below(16) == 0) a.vWords[1] = 0;
        if (src.Below(16) == 0) b.vWords[1] = 0;
        std::copy_n(a.vWords.data(), W, vA.data() + k * W);
        std::copy_n(b.vWords.data(), W, vB.data() + k * W);
      }
      const quark::SQuarkRun ra{vA.data(), sint64(W), 0}, rb{vB.data(), sint64(W), 0};
      for (bool bSubtract : {false, true}) {
        CQuarkValue want = t, got = t;
        SQuark vw = want.View(), vg = got.View();
        const ulong unWant = unFlagsOf(
            [&] { quark::pfMultAccumulateLongDot(h, bSubtract, false)(vw, n, ra, rb); });
        const ulong unGot = unFlagsOf(
            [&] { quark::pfMultAccumulateLongDot(h, bSubtract, true)(vg, n, ra, rb); });
        EXPECT_EQ(unGot, unWant) << "M=" << M << " n=" << n << " t=" << Describe(t);
        EXPECT_EQ(got.vWords, want.vWords) << "M=" << M << " n=" << n << " t=" << Describe(t);
      }
    });
  }
}

}  // namespace
}  // namespace velmora::test
