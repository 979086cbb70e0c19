#pragma once
// The magnitude sum and the product of the layouts {1, M}, M <= 4, on one machine integer: the
// kernels that AddSubMagnitudes and MultiplyInto choose for them, shared with the core's
// multiply-accumulate term, which runs both for one layout without choosing again.
#include <type_traits>

#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// The magnitude kernels write their result into dst, which has the mantissa word count of x and
// holds x's exponent; x plays "this" and y "other". dst may share words with x or with y: every
// operand word is read before the first word of dst is written.

// S >> a (a below the mantissa width) as the kept high part and one 64-bit limb of the bits shifted
// out, most significant first; bits beyond that limb are dropped (they lie below the guard word).
template <class U>
VELMORA_FORCE_INLINE inline void AlignRight(U S, unsigned a, U& out_uHigh, uint64& out_unLow) {
  if constexpr (sizeof(U) == 8) {
    out_uHigh = S >> a;
    out_unLow = (S << 1) << (63 - a);  // empty for a = 0
  } else {
    const uint64 s1 = uint64(S >> 64), s0 = uint64(S);
    const unsigned b = a & 63;
    const uint64 x2 = s1 >> b, x1 = (s0 >> b) | ((s1 << 1) << (63 - b)), x0 = (s0 << 1) << (63 - b);
    const bool w = a >= 64;
    out_uHigh = vOfLimbs<U>(w ? 0 : x2, w ? x2 : x1);
    out_unLow = w ? x1 : x0;
  }
}

// A value of {1, M} held unpacked, word for word as stored: the exponent word, the magnitude and
// the sign bit. A zero keeps the words below its first mantissa word, as SetZero does in memory.
template <unsigned M>
struct SFixedWords {
  using F = SFixedLayout<1, M>;
  using U = typename F::R;
  static constexpr unsigned kLowBits = 32 * (M - 1);  // the magnitude below the first word

  ulong unExponent;
  U m;
  ulong unSign;

  static SFixedWords sLoad(const ulong* in_pu) {
    return {in_pu[0], F::template Load<U>(in_pu + 1), in_pu[1] & kQuarkSignBit};
  }
  void Store(ulong* out_pu) const {
    out_pu[0] = unExponent;
    F::Store(out_pu + 1, m, unSign);
  }
  bool bIsZero() const { return unSign == 0 && (m >> kLowBits) == 0; }
  void SetZero() {
    unSign = 0;
    if constexpr (M == 1)
      m = 0;
    else
      m &= (U(1) << kLowBits) - 1;
  }
};

// A magnitude kernel's value, on a view in memory or on unpacked words (a zero and a range fault
// take SetZero and RaiseRange, which serve both).
template <unsigned M, class U>
VELMORA_FORCE_INLINE inline void PutValue(SQuark& io_r, ulong in_unExponent, U in_m,
                                          ulong in_unSign) {
  io_r.puWords[0] = in_unExponent;
  SFixedLayout<1, M>::Store(io_r.puWords + 1, in_m, in_unSign);
}
template <unsigned M>
VELMORA_FORCE_INLINE inline void PutValue(SFixedWords<M>& io_r, ulong in_unExponent,
                                          typename SFixedWords<M>::U in_m, ulong in_unSign) {
  io_r = {in_unExponent, in_m, in_unSign};
}

// The same on loaded operands: stored exponent words ex and ey, magnitudes A and B, and x's sign
// bit unSign (the multiply-accumulate term passes its product so, without storing it). dst is a
// view or unpacked words (a sum held in registers).
template <unsigned M, class Dst, class U>
VELMORA_FORCE_INLINE inline void AddSubFixedValues(Dst& dst, ulong ex, U A, ulong unSign, ulong ey,
                                                   U B, bool in_bSubtract) {
  using F = SFixedLayout<1, M>;
  constexpr unsigned kBits = F::kBits;
  // Branches, not masks: on data with any regularity they are predicted, and a predicted branch
  // takes the operand choice off the dependency chain.
  const bool bOtherLarger = ey > ex;
  const U L = bOtherLarger ? B : A, S = bOtherLarger ? A : B;
  const ulong a = bOtherLarger ? ey - ex : ex - ey;
  sint64 e = bOtherLarger ? ey : ex;
  U m;
  ulong unResultSign = unSign;
  bool bRound = false;
  if (a >= 32 * M) {
    m = L;  // the smaller operand lies wholly below the guard word
    if (in_bSubtract && bOtherLarger) unResultSign ^= kQuarkSignBit;
  } else if (!in_bSubtract) {
    U Sh;
    uint64 unLow;
    AlignRight(S, unsigned(a), Sh, unLow);
    // A carry out of the sum shifts one bit right, and the sum's last bit becomes the rounding bit.
    const U T = L + Sh;
    const bool ov = (T >> kBits) != 0;
    m = ov ? T >> 1 : T;
    bRound = ov ? (unsigned(T) & 1) != 0 : (unLow >> 63) != 0;
    e += ov;
  } else {
    bool bFlip = bOtherLarger;
    U T;
    uint64 g = 0;
    if (a == 0) {
      if (A == B) return dst.SetZero();
      bFlip = B > A;
      T = bFlip ? B - A : A - B;
    } else {
      U Sh;
      uint64 unLow;
      AlignRight(S, unsigned(a), Sh, unLow);
      // The guard word takes the first 32 bits shifted out; those below it are not formed.
      const uint64 G = unLow & 0xFFFFFFFF00000000ull;
      T = L - Sh - U(G != 0);
      g = 0 - G;
    }
    if ((T >> (kBits - 2)) != 0) [[likely]] {
      // At most one bit cancelled: a shift left by k <= 1 (a doubling) brings in the guard
      // word's top bit, and the bit after it rounds.
      const unsigned k = unsigned(T >> (kBits - 1)) ^ 1;
      const U uK = U(0) - U(k);
      m = T + (T & uK) + (uK & U(g >> 63));
      bRound = ((g >> (63 - k)) & 1) != 0;
      e -= k;
    } else {
      // Deep cancellation (exponents at most one apart): shift by the leading bit.
      const ulong g32 = ulong(g >> 32);
      if (T == 0 && g32 == 0) return dst.SetZero();
      const int iMsb = T != 0 ? 32 + F::iMostSignificantBit(T) : 31 - __builtin_clz(g32);
      const int k = int(kBits) + 31 - iMsb;
      if (k < 32) {
        const uint64 unGuard = uint64(g32) << k;
        m = (T << k) | U(unGuard >> 32);
        bRound = ((unGuard >> 31) & 1) != 0;
      } else {
        m = ((T << 32) | g32) << (k - 32);
      }
      e -= k;
    }
    if (e < 0) return RaiseRange(-1, dst);
    if (bFlip) unResultSign ^= kQuarkSignBit;
  }
  m += bRound;
  if (m >> kBits) [[unlikely]] {
    m = U(1) << (kBits - 1);
    ++e;
  }
  if (e > sint64(0xFFFFFFFFu)) [[unlikely]] return RaiseRange(1, dst);
  PutValue<M>(dst, ulong(e), m, unResultSign);
}

template <unsigned M>
VELMORA_FORCE_INLINE inline void AddSubFixed(SQuark& dst, const SQuark& x, const SQuark& y,
                                             bool in_bSubtract) {
  using F = SFixedLayout<1, M>;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  AddSubFixedValues<M>(dst, px[0], F::Load(px + 1), px[1] & kQuarkSignBit, py[0], F::Load(py + 1),
                       in_bSubtract);
}

// t := t + p or t − p for t of layout {1, M} (a view, or unpacked words held in registers) and a
// product p held as its rounded magnitude m, its exponent e (within the range) and its sign bit:
// the multiply-accumulate terms pass their product so, unstored. A zero t takes ±p.
inline bool bIsZeroSum(const SQuark& in_r) { return in_r.puWords[1] == 0; }  // one exponent word
template <unsigned M>
inline bool bIsZeroSum(const SFixedWords<M>& in_r) {
  return in_r.bIsZero();
}
template <unsigned M, bool bSubtract, class Sum, class U>
VELMORA_FORCE_INLINE inline void AccumulateFixedProduct(Sum& t, U m, sint64 e, ulong unSignP) {
  const ulong unExponent = ulong(e + 0x80000000LL);
  if (bIsZeroSum(t)) {
    PutValue<M>(t, unExponent, m, bSubtract ? unSignP ^ kQuarkSignBit : unSignP);
    return;
  }
  if constexpr (std::is_same_v<Sum, SQuark>) {
    // Read word by word: as one loaded structure the sum went through the stack and stalled.
    const ulong* pt = t.puWords;
    const ulong unSignT = pt[1] & kQuarkSignBit;
    AddSubFixedValues<M>(t, pt[0], SFixedLayout<1, M>::template Load<U>(pt + 1), unSignT,
                         unExponent, m, bSubtract == (unSignT == unSignP));
  } else {
    AddSubFixedValues<M>(t, t.unExponent, t.m, t.unSign, unExponent, m,
                         bSubtract == (t.unSign == unSignP));
  }
}

// The magnitude of x * y (both of layout {1, M}, neither zero) rounded to M words, and its
// exponent, which may lie outside the layout's range; as U (the layout's U or R).
template <unsigned M, class U = typename SFixedLayout<1, M>::U>
VELMORA_FORCE_INLINE inline U uMultFixedMagnitude(const ulong* px, const ulong* py,
                                                  sint64& out_sE) {
  using F = SFixedLayout<1, M>;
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
    const U A = F::template Load<U>(px + 1), B = F::template Load<U>(py + 1);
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
      // Carries counted on 64-bit words: GCC widens words to 128 bits through the stack.
      const uint64 c0 = uint64(__builtin_add_overflow(uint64(X), uint64(Y), &p0)) +
                        __builtin_add_overflow(p0, unLow, &p0);
      const uint64 c1 = uint64(__builtin_add_overflow(uint64(X >> 64), uint64(Y >> 64), &p1)) +
                        __builtin_add_overflow(p1, uint64(Z), &p1) +
                        __builtin_add_overflow(p1, c0, &p1);
      p2 = uint64(Z >> 64) + c1;
    }
    const unsigned hb = unsigned(p2 >> 61) & 1;  // leading one at bit 189
    const unsigned sh = 62 + hb;
    // The mantissa is bits [sh, sh + kBits) of the 192-bit value (for M = 3 the value is the full
    // product, whose leading one is at bit 189 or 188 as well, and sh grows by a word).
    if constexpr (M == 3) {
      const unsigned dn = sh - 32;  // 30 or 31
      m = vOfLimbs<U>(p2 >> dn, (p2 << (64 - dn)) | (p1 >> dn));
      bRound = ((p1 >> (dn - 1)) & 1) != 0;
    } else {
      const unsigned up = 64 - sh;  // 1 or 2: the shift on 64-bit limbs, no wider
      m = vOfLimbs<U>((p2 << up) | (p1 >> sh), (p1 << up) | (p0 >> sh));
      bRound = ((p0 >> (sh - 1)) & 1) != 0;
    }
    e -= 1 - hb;
  }
  m = F::uRounded(m, bRound, e);
  out_sE = e;
  return m;
}
template <unsigned M>
VELMORA_FORCE_INLINE inline typename SFixedLayout<1, M>::U uMultFixedMagnitude(const SQuark& x,
                                                                               const SQuark& y,
                                                                               sint64& out_sE) {
  return uMultFixedMagnitude<M>(x.puWords, y.puWords, out_sE);
}

// dst := x * y, all three of layout {1, M}, neither factor zero.
template <unsigned M>
VELMORA_FORCE_INLINE inline void MultFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  using F = SFixedLayout<1, M>;
  const ulong unSign = ((x.puWords[1] ^ y.puWords[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e;
  const typename F::U m = uMultFixedMagnitude<M>(x, y, e);
  ulong* pd = dst.puWords;
  const int iOutcome = iStoreExponent(pd, 1, e);
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  F::Store(pd + 1, m, unSign);
}

}  // namespace velmora::quark
