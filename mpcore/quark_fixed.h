#pragma once
// Mantissas of the layouts {1, M}, M <= 4, as one machine integer, for the kernels' fast paths.
#include <cstring>
#include <type_traits>

#include "mpcore/quark_double_limb.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

template <unsigned E, unsigned M>
struct SFixedLayout {
  static_assert(E == 1 && M >= 1 && M <= 4, "fast paths serve {1, 1} to {1, 4}");
  using U = std::conditional_t<(M <= 2), uint64, u128>;
  // The same magnitude as two limbs (quark_double_limb.h), for the fused multiply-accumulate
  // terms, which hold several in registers. Either serves the templates below.
  using R = std::conditional_t<(M <= 2), uint64, UDoubleLimb>;
  static constexpr unsigned kBits = 32 * M - 1;  // magnitude bits

  static bool bMatches(const SQuark& in_r) {
    return in_r.unExponentWords() == E && in_r.unMantissaWords() == M;
  }
  template <class V = U>
  static V Load(const ulong* p) {
    if constexpr (M == 1) return p[0] & kMagnitudeMask;
    if constexpr (M == 2) return unLoadPair(p) & 0x7FFFFFFFFFFFFFFFull;
    if constexpr (M == 3) return vOfLimbs<V>(p[0] & kMagnitudeMask, unLoadPair(p + 1));
    if constexpr (M == 4)
      return vOfLimbs<V>(unLoadPair(p) & 0x7FFFFFFFFFFFFFFFull, unLoadPair(p + 2));
  }
  template <class V>
  static void Store(ulong* p, V in_v, ulong in_unSign) {
    const uint64 unSign64 = uint64(in_unSign) << 32;
    if constexpr (M == 1) {
      p[0] = ulong(in_v) | in_unSign;
    } else if constexpr (M == 2) {
      StorePair(p, uint64(in_v) | unSign64);
    } else if constexpr (M == 3) {
      p[0] = ulong(in_v >> 64) | in_unSign;
      StorePair(p + 1, uint64(in_v));
    } else {
      StorePair(p, uint64(in_v >> 64) | unSign64);
      StorePair(p + 2, uint64(in_v));
    }
  }
  // A kBits-bit mantissa rounded up by in_bRound; a carry out of the top renormalises it.
  template <class V>
  static V uRounded(V in_m, bool in_bRound, sint64& io_sE) {
    in_m += in_bRound;
    if (in_m >> kBits) {
      in_m = V(1) << (kBits - 1);
      ++io_sE;
    }
    return in_m;
  }
  // Rounds a kBits-bit mantissa up by in_bRound (a carry out of the top renormalises it) and
  // stores it with its exponent, or raises the range fault when the exponent does not fit.
  static void StoreRounded(SQuark& io_rDst, U in_m, bool in_bRound, sint64 in_sE, ulong in_unSign) {
    in_m = uRounded(in_m, in_bRound, in_sE);
    ulong* pd = io_rDst.puWords;
    const int iOutcome = iStoreExponent(pd, 1, in_sE);
    if (iOutcome != 0) return RaiseRange(iOutcome, io_rDst);
    Store(pd + 1, in_m, in_unSign);
  }
  template <class V>
  static int iMostSignificantBit(V in_v) {
    if constexpr (M <= 2) {
      return 63 - __builtin_clzll(in_v);
    } else {
      const uint64 hi = uint64(in_v >> 64);
      return hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(uint64(in_v));
    }
  }
};

// Calls in_f.operator()<M>() when the result view and both operands have one layout {1, M}, M <= 4,
// or returns false: the common case of element loops, tested first and cheaply (views of one
// layout usually share its head).
template <class F>
inline bool bDispatchFixed(const SQuark& in_rD, const SQuark& in_rA, const SQuark& in_rB,
                           F&& in_f) {
  const UQuarkHead* h = in_rD.pHead;
  if (h->unExponentWords != 1 || h->unMantissaWords > 4) return false;
  if (!bSameLayout(*in_rA.pHead, *h) || !bSameLayout(*in_rB.pHead, *h)) return false;
  switch (h->unMantissaWords) {
    case 1:
      in_f.template operator()<1>();
      return true;
    case 2:
      in_f.template operator()<2>();
      return true;
    case 3:
      in_f.template operator()<3>();
      return true;
    case 4:
      in_f.template operator()<4>();
      return true;
    default:
      return false;
  }
}

}  // namespace velmora::quark

namespace velmora::quark {

// floor((hi * 2^64 + lo) / d) for hi < d, and the remainder.
inline uint64 unDivide128(uint64 in_unHi, uint64 in_unLo, uint64 in_unD, uint64& out_unRem) {
#if defined(__x86_64__)
  uint64 q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(in_unLo), "d"(in_unHi), "r"(in_unD) : "cc");
  out_unRem = r;
  return q;
#else
  const u128 n = (u128(in_unHi) << 64) | in_unLo;
  out_unRem = uint64(n % in_unD);
  return uint64(n / in_unD);
#endif
}

// floor(R * 2^128 / B) for R < B < 2^127 with bit 126 of B set: two quotient digits in base 2^64
// (Knuth's algorithm D on a normalised divisor; the estimate exceeds the digit by at most 2).
inline u128 uFraction128(u128 R, u128 B) {
  const u128 vn = B << 1;
  const uint64 v1 = uint64(vn >> 64), v0 = uint64(vn);
  u128 r = R << 1;
  u128 q = 0;
  for (int iDigit = 0; iDigit < 2; ++iDigit) {
    const uint64 r1 = uint64(r >> 64), r0 = uint64(r);
    uint64 qhat, unRem;
    qhat = r1 >= v1 ? ~uint64(0) : unDivide128(r1, r0, v1, unRem);
    // qhat * vn as three words (hi, mid, lo) against r * 2^64 = (r1, r0, 0).
    const u128 pLow = u128(qhat) * v0, pHigh = u128(qhat) * v1;
    uint64 lo = uint64(pLow);
    const u128 midSum = (pLow >> 64) + uint64(pHigh);
    uint64 mid = uint64(midSum);
    uint64 hi = uint64(pHigh >> 64) + uint64(midSum >> 64);
    const auto bAbove = [&] { return hi != r1 ? hi > r1 : mid != r0 ? mid > r0 : lo > 0; };
    while (bAbove()) {
      --qhat;
      const u128 t0 = u128(lo) - v0;
      lo = uint64(t0);
      const u128 t1 = u128(mid) - v1 - uint64((t0 >> 64) & 1);
      mid = uint64(t1);
      hi -= uint64((t1 >> 64) & 1);
    }
    // Remainder: (r0, 0) - (mid, lo), below vn.
    const u128 rem = ((u128(r0) << 64)) - ((u128(mid) << 64) | lo);
    r = rem;
    q = (q << 64) | qhat;
  }
  return q;
}

}  // namespace velmora::quark
