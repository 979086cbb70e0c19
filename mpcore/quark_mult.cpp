#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

template <unsigned M>
[[gnu::always_inline]] inline void MultFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  using F = SFixedLayout<1, M>;
  using U = typename F::U;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = ((px[1] ^ py[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e = sint64(px[0]) + sint64(py[0]) - 2 * 0x80000000LL;
  U m;
  bool bRound;
  if constexpr (M == 1) {
    // The leading one at bit 61 or 60 of the product: shift by one bit more in the first case.
    const uint64 P = F::Load(px + 1) * F::Load(py + 1);
    const unsigned hb = unsigned(P >> 61);
    m = P >> (30 + hb);
    bRound = (P >> (29 + hb)) & 1;
    e -= 1 - hb;
  } else if constexpr (M == 2) {
    const u128 P = u128(F::Load(px + 1)) * F::Load(py + 1);
    const unsigned hb = unsigned(P >> 125);
    const uint64 hi = uint64(P >> 64), lo = uint64(P);
    m = (hi << (2 - hb)) | (lo >> (62 + hb));
    bRound = ((lo >> (61 + hb)) & 1) != 0;
    e -= 1 - hb;
  } else {
    // Three 64-bit limbs p2:p1:p0 hold the formed product with its leading one at bit 189 or 188.
    // {1,3}: the product buffer is the full product without its lowest word (only one partial
    // product reaches below it), so the full product serves. {1,4}: the buffer has six words and
    // takes the high halves only of A2*B3 and A3*B2; A3*B3 lies wholly below it.
    const U A = F::Load(px + 1), B = F::Load(py + 1);
    const uint64 a1 = uint64(A >> 64), a0 = uint64(A), b1 = uint64(B >> 64), b0 = uint64(B);
    // Summed by columns of 64-bit limbs, each column's carry passed up once.
    const u128 X = u128(a1) * b0, Y = u128(a0) * b1, Z = u128(a1) * b1;
    uint64 p0, p1, p2;
    if constexpr (M == 3) {
      const u128 low = u128(a0) * b0;
      const u128 s1 = (low >> 64) + uint64(X) + uint64(Y);
      p0 = uint64(low);
      p1 = uint64(s1);
      p2 = uint64(Z) + uint64(X >> 64) + uint64(Y >> 64) + uint64(s1 >> 64);
    } else {
      const uint64 a2 = a0 >> 32, a3 = a0 & 0xFFFFFFFFu, b2 = b0 >> 32, b3 = b0 & 0xFFFFFFFFu;
      // At most (2^32 - 1)^2 + 2 (2^32 - 2) < 2^64: no carry is lost.
      const uint64 unLow = a2 * b2 + ((a2 * b3) >> 32) + ((a3 * b2) >> 32);
      const u128 s0 = u128(uint64(X)) + uint64(Y) + unLow;
      const u128 s1 = (X >> 64) + (Y >> 64) + uint64(Z) + (s0 >> 64);
      p0 = uint64(s0);
      p1 = uint64(s1);
      p2 = uint64(Z >> 64) + uint64(s1 >> 64);
    }
    const unsigned hb = unsigned(p2 >> 61) & 1;  // leading one at bit 189
    const unsigned sh = 62 + hb;
    // The mantissa is bits [sh, sh + kBits) of the 192-bit value (for M = 3 the value is the full
    // product, whose leading one is at bit 189 or 188 as well, and sh grows by a word).
    if constexpr (M == 3) {
      const unsigned dn = sh - 32;  // 30 or 31
      m = (u128(p2 >> dn) << 64) | (p2 << (64 - dn)) | (p1 >> dn);
      bRound = ((p1 >> (dn - 1)) & 1) != 0;
    } else {
      const unsigned up = 64 - sh;  // 1 or 2: the shift on 64-bit limbs, no wider
      m = (u128((p2 << up) | (p1 >> sh)) << 64) | ((p1 << up) | (p0 >> sh));
      bRound = ((p0 >> (sh - 1)) & 1) != 0;
    }
    e -= 1 - hb;
  }
  F::StoreRounded(dst, m, bRound, e, unSign);
}

// The product of the magnitudes of x and y (dst's mantissa length Ma) formed as Ma + 2 words:
// partial products whose low half falls below those words contribute their high half only, those
// wholly below are not formed, so carries from below are not seen. On 64-bit limbs (kM != 0: both
// mantissas have kM words) the limb products of the diagonals above the boundary are whole, and
// the word products at the boundary are taken apart as the words demand: the same words as
// 32-bit schoolbook multiplication with that truncation. Summed by columns, each column's carry
// passed up once.
// io_puLimbs holds nMultLimbs(Ma, Mb) limbs,
// io_puSum the exponent sum's words when an exponent has more than one word.
constexpr ulong nMultLimbs(ulong in_unMa, ulong in_unMb) {
  return (in_unMa + 1) / 2 + (in_unMb + 1) / 2 + in_unMa / 2 + 4;
}

template <ulong kM>
[[gnu::always_inline]] inline void MultLimbs(SQuark& dst, const SQuark& x, const SQuark& y,
                                             uint64* io_puLimbs, ulong* io_puSum) {
  const ulong unMa = kM ? kM : dst.unMantissaWords(), unMb = kM ? kM : y.unMantissaWords();
  const ulong nA = (unMa + 1) / 2, nB = (unMb + 1) / 2, m = unMa / 2;
  const bool bOdd = unMa & 1;
  const ulong nP = bOdd ? m + 2 : m + 1;
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong unEd = dst.unExponentWords();
  const bool bShortExponents = unEx == 1 && unEy == 1 && unEd == 1;
  uint64* A = io_puLimbs;
  uint64* B = A + nA;
  uint64* P = B + nB + 1;  // the rounding reads one zero limb on either side of the product
  P[-1] = P[nP] = 0;
  const ulong unSign = unProductSign(x, y);
  LoadMagnitude<kM>(x.puMantissa(), unMa, A, nA);
  LoadMagnitude<kM>(y.puMantissa(), unMb, B, nB);
  constexpr ulong kA = (kM + 1) / 2;
  const auto First = [nB](ulong K) { return K + 1 > nB ? K + 1 - nB : 0; };
  const auto Last = [nA](ulong K) { return K < nA - 1 ? K : nA - 1; };
  // Calls in_f(A[I], B[K - I]) for the limb products of diagonal K.
  const auto Diagonal = [&](ulong K, auto&& in_f) {
    if constexpr (kM != 0) {
      Unrolled<kA>(kA, [&](ulong I) {
        if (I >= First(K) && I <= Last(K)) in_f(A[I], B[K - I]);
      });
    } else {
      const ulong I0 = First(K), I1 = Last(K);
      if (I0 > I1) return;
      const uint64* pa = A + I0;
      const uint64* pb = B + (K - I0);
      const sint64 n = sint64(I1 - I0) + 1;
      sint64 i = 0;
      for (; i + 1 < n; i += 2) {
        in_f(pa[i], pb[-i]);
        in_f(pa[i + 1], pb[-i - 1]);
      }
      if (i < n) in_f(pa[i], pb[-i]);
    }
  };
  // The boundary diagonal: for even Ma the word products with i + j = Ma whole and those with
  // i + j = Ma + 1 by their high halves; for odd Ma only the latter, one per limb product.
  constexpr ulong kKb = kM & 1 ? kM / 2 + 1 : kM / 2;
  const ulong Kb = bOdd ? m + 1 : m;
  u128 unBoundary = 0;
  Diagonal(Kb, [&](uint64 u, uint64 v) {
    const uint64 uh = u >> 32, ul = u & 0xFFFFFFFFu, vh = v >> 32, vl = v & 0xFFFFFFFFu;
    // At most (2^32 - 1)^2 + 2 (2^32 - 2) < 2^64.
    unBoundary +=
        bOdd ? (uh * vh) & 0xFFFFFFFF00000000ull : uh * vh + ((uh * vl) >> 32) + ((ul * vh) >> 32);
  });
  // Whole limb products, diagonal by diagonal upward, summed in a three-limb column accumulator;
  // for odd Ma the first diagonal's products lose the low word of their last word product (it
  // falls below the buffer).
  uint64 c0 = uint64(unBoundary), c1 = uint64(unBoundary >> 64), c2 = 0;
  Unrolled<kKb>(Kb, [&](ulong i) {
    const ulong K = Kb - 1 - i;
    if (bOdd && i == 0) {
      Diagonal(K, [&](uint64 u, uint64 v) {
        const u128 t = u128(u) * v;
        Accumulate(uint64(t) & 0xFFFFFFFF00000000ull, uint64(t >> 64), c0, c1, c2);
      });
    } else {
      Diagonal(K, [&](uint64 u, uint64 v) { MultAccumulate(u, v, c0, c1, c2); });
    }
    P[K + 1] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  });
  P[0] = c0;

  // The leading one stands at bit 61 or 60 of the first limb (the magnitudes lie in [1/4, 1/2)).
  const unsigned p = unsigned(__builtin_clzll(P[0]));
  if (bShortExponents) [[likely]] {
    const sint64 e = sint64(x.puWords[0]) + sint64(y.puWords[0]) - 2 * 0x80000000LL + 2 - p;
    const bool bCarry = bRoundLimbsInto<kM>(P, p, dst.puMantissa(), unMa, unSign);
    const int iOutcome = iStoreExponent(dst.puWords, 1, e + bCarry);
    if (iOutcome != 0) RaiseRange(iOutcome, dst);
    return;
  }
  const SExponentSum sum{io_puSum, nExponentSumWords(x, y)};
  sum.Load(x);
  sum.Add(y, false);
  const bool bCarry = bRoundLimbsInto<kM>(P, p, dst.puMantissa(), unMa, unSign);
  sum.AddSmall(2 - sint64(p) + bCarry);
  const int iOutcome = sum.iStore(dst.puWords, unEd);
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

// The limb kernel for one mantissa length, out of line, its limbs on the stack.
template <ulong kM>
[[gnu::noinline, gnu::flatten]] void MultLong(SQuark& dst, const SQuark& x, const SQuark& y) {
  uint64 aunLimbs[nMultLimbs(kM, kM)];
  SExponentSpace sum(x, y);
  MultLimbs<kM>(dst, x, y, aunLimbs, sum.puWords);
}

// x * y for one layout: {1, kM} for kM <= 4, else of mantissa length kM (0: any length). Out of
// line, so that the entries that dispatch to it stay small.
template <ulong kM>
[[gnu::noinline, gnu::hot]] void ProductOneLayout(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.bIsZero() || y.bIsZero()) return dst.SetZero();
  if constexpr (kM >= 1 && kM <= 4) {
    MultFixed<kM>(dst, x, y);
  } else if constexpr (kM != 0) {
    MultLong<kM>(dst, x, y);
  } else {
    MultGeneric(dst, x, y);
  }
}

}  // namespace

namespace quark {

[[gnu::flatten]] void MultGeneric(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = dst.unMantissaWords(), unMb = y.unMantissaWords();
  SLimbSpace space(nMultLimbs(unMa, unMb), nExponentSumWords(x, y));
  MultLimbs<0>(dst, x, y, space.puLimbs, space.puWords);
}

// dst := x * y with x in dst's mantissa layout; dst may share words with x or y.
void MultiplyInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.bIsZero() || y.bIsZero()) return dst.SetZero();
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { MultFixed<M>(dst, x, y); })) return;
  if (bDispatchLong(x, y, [&]<ulong M>() { MultLong<M>(dst, x, y); })) return;
  MultGeneric(dst, x, y);
}

}  // namespace quark

SQuark& SQuark::roMultUpdate(const SQuark& in_rOther) {
  if (bDispatchLayout(*this, *this, in_rOther,
                      [&]<ulong M>() { ProductOneLayout<M>(*this, *this, in_rOther); }))
    return *this;
  MultiplyInto(*this, *this, in_rOther);
  return *this;
}

SQuark& SQuark::roAssignProduct(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (bDispatchFixed(*this, in_rFirst, in_rSecond,
                     [&]<unsigned M>() { ProductOneLayout<M>(*this, in_rFirst, in_rSecond); }))
    return *this;
  if (bDispatchLayout(*this, in_rFirst, in_rSecond,
                      [&]<ulong M>() { ProductOneLayout<M>(*this, in_rFirst, in_rSecond); }))
    return *this;
  if (in_rFirst.bIsZero() || in_rSecond.bIsZero()) {
    SetZero();
    return *this;
  }
  const bool bFirstLeads = unMantissaWords() == in_rFirst.unMantissaWords();
  const SQuark& f = bFirstLeads ? in_rFirst : in_rSecond;
  const SQuark& s = bFirstLeads ? in_rSecond : in_rFirst;
  if (f.unMantissaWords() == unMantissaWords()) {
    // Copying f into this would be exact: multiply from f in place (s may share this's words).
    const int iOutcome = iExponentFits(f.puWords, f.unExponentWords(), unExponentWords());
    if (iOutcome != 0) {
      RaiseRange(iOutcome, *this);
      return *this;
    }
    MultiplyInto(*this, f, s);
    return *this;
  }
  roAssign(f);
  if (!bIsZero()) MultiplyInto(*this, *this, s);
  return *this;
}

}  // namespace velmora
