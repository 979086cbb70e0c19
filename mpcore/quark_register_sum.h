#pragma once
// The magnitude sum of two values of one layout {1, M} with a mantissa length M of its own kernel,
// held in 64-bit limbs: both operands loaded and the smaller one aligned by one shift pass (two
// limbs at a time in vector registers when the exponents are less than two limbs apart, else
// through a zero-padded copy), the frame of M + 1 words (the mantissa and the guard word) added or
// subtracted with one carry chain, and the frame normalised and rounded in one pass: a branch for
// each of the common cases (no shift, a carry out, cancelled bits). The same words and flags as the
// general limb loop.
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// A magnitude of kM words as limbs (the last one half filled for odd kM), sign bit cleared.
template <ulong kM>
VELMORA_FORCE_INLINE inline void LoadLimbsOf(const ulong* in_pu, uint64* out_pu) {
  Unrolled<kM / 2>(kM / 2, [&](ulong j) { out_pu[j] = unLoadPair(in_pu + 2 * j); });
  if constexpr (kM & 1) out_pu[kM / 2] = uint64(in_pu[kM - 1]) << 32;
  out_pu[0] &= 0x7FFFFFFFFFFFFFFFull;
}

// out[j] := (in[j - 1] : in[j]) >> r for j < kN, in[-1] read as 0: plain shifts, which issue
// faster than the double-width shift instructions.
template <ulong kN>
VELMORA_FORCE_INLINE inline void ShiftLimbsRight(const uint64* in_pu, unsigned r, uint64* out_pu) {
  const unsigned rl = (64 - r) & 63;
  const uint64 unHighMask = r ? ~uint64(0) : 0;  // for r = 0 nothing comes from the limb above
  Unrolled<kN>(kN, [&](ulong j) {
    out_pu[j] = (in_pu[j] >> r) | (j ? (in_pu[j - 1] << rl) & unHighMask : 0);
  });
}

#if defined(__SSE2__)
// Limbs 2k and 2k + 1 of a magnitude of kM words, zero beyond it, the sign bit cleared: a word
// pair's swap is one shuffle of two limbs at a time, and no load reaches past the words.
template <ulong kM>
VELMORA_FORCE_INLINE inline __m128i LoadLimbPair(const ulong* in_pu, ulong k) {
  const ulong w = 4 * k;
  __m128i v;
  if (w + 4 <= kM) {
    if constexpr (kM < 16) {
      // Results shorter than 16 words are stored a word pair at a time (quark_limbs.h).
      v = _mm_shuffle_epi32(LoadHalves(in_pu + w, in_pu + w + 2), 0xB1);
    } else {
      v = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in_pu + w)), 0xB1);
    }
  } else if (w + 3 == kM) {
    const __m128i lo =
        _mm_shuffle_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in_pu + w)), 0xB1);
    v = _mm_unpacklo_epi64(lo, _mm_slli_epi64(_mm_cvtsi32_si128(int(in_pu[w + 2])), 32));
  } else if (w + 2 == kM) {
    v = _mm_shuffle_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in_pu + w)), 0xB1);
  } else if (w + 1 == kM) {
    v = _mm_slli_epi64(_mm_cvtsi32_si128(int(in_pu[w])), 32);
  } else {
    v = _mm_setzero_si128();
  }
  if (k == 0) v = _mm_and_si128(v, _mm_set_epi64x(-1, 0x7FFFFFFFFFFFFFFFll));
  return v;
}

// The same pair of a limb image's mantissa (TLimbImage): its limbs as they are.
template <ulong kM>
VELMORA_FORCE_INLINE inline __m128i LoadImagePair(const uint64* in_pl, ulong k) {
  constexpr ulong n = (kM + 1) / 2;
  __m128i v;
  if (2 * k + 2 <= n) {
    // An image's limbs are stored one at a time (the product's rounding, the sum's).
    v = LoadHalves(in_pl + 2 * k, in_pl + 2 * k + 1);
  } else if (2 * k + 1 == n) {
    v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in_pl + 2 * k));
  } else {
    v = _mm_setzero_si128();
  }
  if (k == 0) v = _mm_and_si128(v, _mm_set_epi64x(-1, 0x7FFFFFFFFFFFFFFFll));
  return v;
}
#endif

// An operand of a sum's frame, from its words (exponent first) or from a limb image's limbs:
// pair k (as LoadLimbPair), or all its limbs (as LoadLimbsOf), the sign bit cleared.
#if defined(__SSE2__)
template <ulong kM>
VELMORA_FORCE_INLINE inline __m128i PairOf(const ulong* in_pu, ulong k) {
  return LoadLimbPair<kM>(in_pu + 1, k);
}
template <ulong kM>
VELMORA_FORCE_INLINE inline __m128i PairOf(const uint64* in_pl, ulong k) {
  return LoadImagePair<kM>(in_pl, k);
}
#endif
// A rounded product's limbs (TRoundedProduct) as a frame's smaller operand, S[j] the limb that the
// shift right moves into the frame's limb j and the one below; S[-1] is read too (the product's
// limb 0 when the whole shift is to the left, else the zero before it).
struct SProductLimbs {
  const uint64* S;
};
#if defined(__SSE2__)
template <ulong kM>
VELMORA_FORCE_INLINE inline __m128i PairOf(SProductLimbs in_s, ulong k) {
  return LoadHalves(in_s.S + 2 * k, in_s.S + 2 * k + 1);
}
// What the frame's first pair takes from above: S[-1] for a product, nothing for the others.
VELMORA_FORCE_INLINE inline __m128i PairAboveFirst(SProductLimbs in_s) {
  return _mm_set_epi64x(sint64(in_s.S[-1]), 0);
}
VELMORA_FORCE_INLINE inline __m128i PairAboveFirst(const void*) { return _mm_setzero_si128(); }
#endif
template <ulong kM>
VELMORA_FORCE_INLINE inline void LimbsOf(const ulong* in_pu, uint64* out_pu) {
  LoadLimbsOf<kM>(in_pu + 1, out_pu);
}
template <ulong kM>
VELMORA_FORCE_INLINE inline void LimbsOf(const uint64* in_pl, uint64* out_pu) {
  Unrolled<(kM + 1) / 2>((kM + 1) / 2, [&](ulong j) { out_pu[j] = in_pl[j]; });
  out_pu[0] &= 0x7FFFFFFFFFFFFFFFull;
}

// The words of a value of layout {1, kM}, copied (in may be out).
template <ulong kM>
VELMORA_FORCE_INLINE inline void CopyQuarkWords(const ulong* in_pu, ulong* out_pu) {
  if (in_pu == out_pu) return;
  Unrolled<(kM + 1) / 2>((kM + 1) / 2, [&](ulong j) {
    uint64 v;
    std::memcpy(&v, in_pu + 2 * j, sizeof v);
    std::memcpy(out_pu + 2 * j, &v, sizeof v);
  });
  if constexpr (!(kM & 1)) out_pu[kM] = in_pu[kM];
}

// The end of a magnitude sum into dst's layout {1, kM} (a view or a limb image): R is the frame
// that the carry chain formed (the larger operand's kM mantissa words and the guard word, as
// limbs), c its carry out, e the larger operand's exponent word and unSign the sign bit of x (which
// plays "this"). Takes the magnitude of a negative difference, normalises and rounds the frame and
// stores it.
template <ulong kM, class Dst>
VELMORA_FORCE_INLINE inline void RoundFrameInto(Dst& dst, uint64 (&R)[kM / 2 + 1], unsigned char c,
                                                bool bOtherLarger, bool in_bSubtract, ulong unSign,
                                                sint64 e) {
  constexpr ulong kL = (kM + 1) / 2;
  constexpr ulong kF = kM / 2 + 1;
  constexpr bool kOdd = (kM & 1) != 0;
  bool bFlip = bOtherLarger;
  if (unsigned(in_bSubtract) > unsigned(c)) [[unlikely]] {
    // Equal exponents and a larger other: the magnitude of the negative difference.
    unsigned char b = 1;
    Unrolled<kF>(kF, [&](ulong i) {
      uint64 t;
      b = ucAddCarry(~R[kF - 1 - i], 0, b, t);
      R[kF - 1 - i] = t;
    });
    bFlip = true;
  }
  constexpr uint64 kWordLsb = kOdd ? uint64(1) << 32 : 1;
  // The mantissa normalised in R's first kL limbs, and its rounding bit.
  uint64 unRound;
  if (R[0] >> 62 == 1) [[likely]] {
    // The guard word's top bit rounds.
    unRound = (kOdd ? R[kF - 1] >> 31 : R[kF - 1] >> 63) & 1;
  } else if (R[0] >> 63) {
    // A carry out of the leading bit: one bit right, the mantissa's last bit rounds.
    unRound = (R[kL - 1] & kWordLsb) != 0;
    Unrolled<kL>(kL, [&](ulong i) {
      const ulong j = kL - 1 - i;
      R[j] = (R[j] >> 1) | (j ? R[j - 1] << 63 : 0);
    });
    ++e;
  } else if (R[0] != 0) {
    // Fewer than 63 leading bits cancelled (the common cancellation): shifted left in place, the
    // frame's registers never copied.
    const unsigned sh = unsigned(__builtin_clzll(R[0])) - 1;
    uint64 unGuard = 0;  // for even kM the guard limb shifted: its top bit rounds
    if constexpr (!kOdd) unGuard = R[kL] << sh;
    const unsigned rl = 64 - sh;
    Unrolled<kL>(kL, [&](ulong j) { R[j] = (R[j] << sh) | (j + 1 < kF ? R[j + 1] >> rl : 0); });
    unRound = kOdd ? (R[kL - 1] >> 31) & 1 : unGuard >> 63;
    e -= sint64(sh);
    if (e < 0) [[unlikely]] return RaiseRange(-1, dst);
  } else {
    // Whole limbs cancelled: the frame shifted left by T bits between zero limbs (the bits below
    // the guard word are zeros), and the next bit rounds.
    uint64 Rp[kF + kL + 1];
    Unrolled<kF>(kF, [&](ulong j) { Rp[j] = R[j]; });
    Unrolled<kL + 1>(kL + 1, [&](ulong j) { Rp[kF + j] = 0; });
    ulong q = 0;
    while (Rp[q] == 0)
      if (++q == kF) {
        dst.SetZero();
        return;
      }
    const ulong T = 64 * q + ulong(__builtin_clzll(Rp[q])) - 1;
    const uint64* Rq = Rp + (T >> 6);
    const unsigned sh = T & 63;
    Unrolled<kL>(kL, [&](ulong j) { R[j] = unFunnelLeft(Rq[j], Rq[j + 1], sh); });
    unRound = kOdd ? (R[kL - 1] >> 31) & 1 : unFunnelLeft(Rq[kL], Rq[kL + 1], sh) >> 63;
    e -= sint64(T);
    if (e < 0) [[unlikely]] return RaiseRange(-1, dst);
  }
  if constexpr (kOdd) R[kL - 1] &= 0xFFFFFFFF00000000ull;
  // The rounding bit added at the last word; a carry through an all-ones mantissa leaves 1/2.
  uint64 unLast;
  [[maybe_unused]] const bool bCarry = ucAddCarry(R[kL - 1], unRound * kWordLsb, 0, unLast);
  R[kL - 1] = unLast;
  if constexpr (kL == 1) {
    // A mantissa of one limb keeps the carry, at the sign's place.
    if (R[0] >> 63) [[unlikely]] {
      R[0] = uint64(kQuarkLeadBit) << 32;
      ++e;
    }
  } else if (bCarry) [[unlikely]] {
    unsigned char cr = 1;
    Unrolled<kL - 1>(kL - 1, [&](ulong i) {
      uint64 t;
      cr = ucAddCarry(R[kL - 2 - i], 0, cr, t);
      R[kL - 2 - i] = t;
    });
    if (R[0] >> 63) {
      R[0] = uint64(kQuarkLeadBit) << 32;
      ++e;
    }
  }
  if (e > sint64(0xFFFFFFFFu)) [[unlikely]] return RaiseRange(1, dst);
  const uint64 unFlip = uint64(in_bSubtract & bFlip) << 63;
  R[0] |= (uint64(unSign) << 32) ^ unFlip;
  if constexpr (std::is_same_v<Dst, TLimbImage<kM>>) {
    dst.e = ulong(e);
    Unrolled<kL>(kL, [&](ulong j) { dst.L[j] = R[j]; });
  } else {
    ulong* pd = dst.puWords;
    pd[0] = ulong(e);
    StoreLimbsOf<kM>(R, pd + 1);
  }
}

// The frame of a magnitude sum into layout {1, kM}: R := L + (Sh ^ unInvert) + in_bSubtract from
// the last limb up (unInvert all ones for a difference), the carry out returned; L is the larger
// operand (kML mantissa words), Sh the smaller one (kMS words) shifted right by a < 32 kM bits
// and cut below the guard word. pL and pS point at the operands' words (exponent first) or, as
// uint64, at limb images' limbs; pS may also be a rounded product's limbs (SProductLimbs, then
// a < 64 and Sh[j] = (S[j - 1] : S[j]) >> a).
template <ulong kM, ulong kML, ulong kMS, class PL, class PS>
VELMORA_FORCE_INLINE inline unsigned char ucFormFrame(PL pL, PS pS, ulong a, bool in_bSubtract,
                                                      uint64 (&R)[kM / 2 + 1]) {
  constexpr bool kProduct = std::is_same_v<PS, SProductLimbs>;
  constexpr ulong kL = (kM + 1) / 2;  // mantissa limbs
  constexpr ulong kF = kM / 2 + 1;    // frame limbs: kM + 1 words (the last half used for even kM)
  constexpr bool kOdd = (kM & 1) != 0;
  const unsigned r = a & 63;
  const uint64 unInvert = uint64(0) - uint64(in_bSubtract);
  // The operands are formed before the chain: loading a limb rotates its words, and a rotation
  // (as any shift) would clobber the carry flag inside the chain.
  unsigned char c = in_bSubtract;
  const auto Chain = [&](auto in_fL, auto in_fSh) VELMORA_FORCE_INLINE {
    Unrolled<kF>(kF, [&](ulong i) {
      const ulong j = kF - 1 - i;
      uint64 t;  // not R[j] itself, so that short frames stay in registers
      c = ucAddCarry(in_fL(j), in_fSh(j), c, t);
      R[j] = t;
    });
  };
#if defined(__SSE2__)
  // Pairs of limbs: Sh[j] = (S[j - 1 - d] : S[j - d]) >> r for an alignment of d < 2 whole limbs
  // (a term's product often lies a limb or more below its sum), S[j - 1 - d] taken from the pair
  // above. The chain takes its limbs out of the vector registers: no flag is touched on the way.
  const auto FormPairs = [&]<bool kOneLimb>() VELMORA_FORCE_INLINE {
    constexpr ulong kP = (kF + 1) / 2;
    const __m128i vR = _mm_cvtsi32_si128(int(r)), vRl = _mm_cvtsi32_si128(int(64 - r));
    const __m128i vInvert = _mm_set1_epi64x(sint64(unInvert));
    const auto ShiftedPair = [&](__m128i v, __m128i vAbove, ulong k) VELMORA_FORCE_INLINE {
      // The limbs one place up: (S[2k - 1], S[2k]) of pairs v and vAbove = (S[2k - 2], S[2k - 1]).
      const __m128i vMid =
          _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(vAbove), _mm_castsi128_pd(v), 1));
      __m128i t = kOneLimb ? _mm_or_si128(_mm_srl_epi64(vMid, vR), _mm_sll_epi64(vAbove, vRl))
                           : _mm_or_si128(_mm_srl_epi64(v, vR), _mm_sll_epi64(vMid, vRl));
      // Nothing below the guard word (the last limb's low half for even kM). A difference is
      // the sum with the complement plus one, so that the choice costs no branch.
      if (!kOdd && 2 * k + 1 >= kF - 1)
        t = _mm_and_si128(t, 2 * k == kF - 1
                                 ? _mm_set_epi64x(0, sint64(0xFFFFFFFF00000000ull))
                                 : _mm_set_epi64x(sint64(0xFFFFFFFF00000000ull), -1));
      return _mm_xor_si128(t, vInvert);
    };
    const auto Lane = [](__m128i v, ulong j) VELMORA_FORCE_INLINE {
      return uint64(_mm_cvtsi128_si64(j & 1 ? _mm_unpackhi_epi64(v, v) : v));
    };
    if constexpr (kM >= 32) {
      // Long frames add each pair as soon as it is formed, from the last one up, so that they
      // need no registers beyond the pair at hand (formed all first, they spilled); the pair
      // above, loaded for the shift, is the next pair.
      __m128i v = PairOf<kMS>(pS, kP - 1);
      Unrolled<kP>(kP, [&](ulong i) {
        const ulong k = kP - 1 - i;
        const __m128i vAbove = k ? PairOf<kMS>(pS, k - 1) : PairAboveFirst(pS);
        const __m128i vSh = ShiftedPair(v, vAbove, k), vL = PairOf<kML>(pL, k);
        uint64 u;
        if (2 * k + 1 < kF) {
          c = ucAddCarry(Lane(vL, 1), Lane(vSh, 1), c, u);
          R[2 * k + 1] = u;
        }
        c = ucAddCarry(Lane(vL, 0), Lane(vSh, 0), c, u);
        R[2 * k] = u;
        v = vAbove;
      });
    } else {
      __m128i vPrev = PairAboveFirst(pS);
      __m128i vL[kP], vSh[kP];
      Unrolled<kP>(kP, [&](ulong k) {
        const __m128i v = PairOf<kMS>(pS, k);
        vSh[k] = ShiftedPair(v, vPrev, k);
        vL[k] = PairOf<kML>(pL, k);
        vPrev = v;
      });
      Chain([&](ulong j) { return Lane(vL[j / 2], j); },
            [&](ulong j) { return Lane(vSh[j / 2], j); });
    }
  };
  if (kProduct || a < 64) [[likely]] {
    FormPairs.template operator()<false>();
    return c;
  }
  if constexpr (!kProduct) {
    if (a < 128) {
      FormPairs.template operator()<true>();
      return c;
    }
  }
#endif
  if constexpr (!kProduct) {  // a product's frame is formed from pairs, above
    constexpr ulong kLL = (kML + 1) / 2, kLS = (kMS + 1) / 2;  // the operands' limbs
    uint64 L[kF], Sh[kF];
    LimbsOf<kML>(pL, L);
    Unrolled<kF - kLL>(kF - kLL, [&](ulong j) { L[kLL + j] = 0; });
    // The smaller operand between zero limbs, read at a limb offset that the shift chooses.
    uint64 Sp[kL + kF];
    Unrolled<kL>(kL, [&](ulong j) { Sp[j] = 0; });
    LimbsOf<kMS>(pS, Sp + kL);
    Unrolled<kF - kLS>(kF - kLS, [&](ulong j) { Sp[kL + kLS + j] = 0; });
    ShiftLimbsRight<kF>(Sp + kL - (a >> 6), r, Sh);
    if constexpr (!kOdd) Sh[kF - 1] &= 0xFFFFFFFF00000000ull;
    Unrolled<kF>(kF, [&](ulong j) { Sh[j] ^= unInvert; });
    // Kept in memory, so that the chain is add-with-carry and stores only.
    __asm__("" : "+m"(L), "+m"(Sh));
    Chain([&](ulong j) { return L[j]; }, [&](ulong j) { return Sh[j]; });
  }
  return c;
}

// dst := x ± y by magnitudes (x plays "this"), x and dst of layout {1, kM}, y of {1, kMy} with
// kMy <= kM + 1, both operands non-zero; dst may share words with x or y. A shorter y is a float
// or a double entered exactly (the words of the sum with y widened to kM words); a y of kM + 1
// words stands for a longer one, of which only those words can reach the frame unless y lies a
// whole mantissa of x or more above x: such a y takes the general limb loop, whose result then
// depends on y's lower words.
template <ulong kM, ulong kMy = kM>
VELMORA_FORCE_INLINE inline void AddSubRegisters(SQuark& dst, const SQuark& x, const SQuark& y,
                                                 bool in_bSubtract) {
  static_assert(kMy >= 1 && kMy <= kM + 1);
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = px[1] & kQuarkSignBit;
  const bool bOtherLarger = py[0] > px[0];
  const ulong a = bOtherLarger ? py[0] - px[0] : px[0] - py[0];
  if (a >= 32 * kM) [[unlikely]] {
    if (!bOtherLarger) return CopyQuarkWords<kM>(px, dst.puWords);
    if constexpr (kMy > kM) return AddSubGeneric(dst, x, y, in_bSubtract);
    const ulong unFirst =
        (py[1] & kMagnitudeMask) | (in_bSubtract ? unSign ^ kQuarkSignBit : unSign);
    if constexpr (kMy >= kM) {
      CopyQuarkWords<kM>(py, dst.puWords);
    } else {
      ulong* pd = dst.puWords;
      Unrolled<kMy + 1>(kMy + 1, [&](ulong j) { pd[j] = py[j]; });
      Unrolled<kM - kMy>(kM - kMy, [&](ulong j) { pd[kMy + 1 + j] = 0; });
    }
    dst.puWords[1] = unFirst;
    return;
  }
  uint64 R[kM / 2 + 1];
  unsigned char c;
  const ulong e = bOtherLarger ? py[0] : px[0];
  if constexpr (kMy == kM) {
    c = ucFormFrame<kM, kM, kM>(bOtherLarger ? py : px, bOtherLarger ? px : py, a, in_bSubtract, R);
  } else if (bOtherLarger) {
    c = ucFormFrame<kM, kMy, kM>(py, px, a, in_bSubtract, R);
  } else {
    c = ucFormFrame<kM, kM, kMy>(px, py, a, in_bSubtract, R);
  }
  RoundFrameInto<kM>(dst, R, c, bOtherLarger, in_bSubtract, unSign, sint64(e));
}

// t := t ± p by magnitudes (t plays "this") for limb images of one layout {1, kM}, both
// non-zero: AddSubRegisters<kM>'s words and flags with t as x and as dst.
template <ulong kM>
VELMORA_FORCE_INLINE inline void AddSubImages(TLimbImage<kM>& t, const TLimbImage<kM>& p,
                                              bool in_bSubtract) {
  const ulong unSign = t.unFirst() & kQuarkSignBit;
  const bool bOtherLarger = p.e > t.e;
  const ulong a = bOtherLarger ? p.e - t.e : t.e - p.e;
  if (a >= 32 * kM) [[unlikely]] {
    if (!bOtherLarger) return;
    const ulong unFirst =
        (p.unFirst() & kMagnitudeMask) | (in_bSubtract ? unSign ^ kQuarkSignBit : unSign);
    t = p;
    t.L[0] = (t.L[0] & 0xFFFFFFFFull) | (uint64(unFirst) << 32);
    return;
  }
  uint64 R[kM / 2 + 1];
  const ulong e = bOtherLarger ? p.e : t.e;
  const unsigned char c = ucFormFrame<kM, kM, kM>(bOtherLarger ? p.L : t.L,
                                                  bOtherLarger ? t.L : p.L, a, in_bSubtract, R);
  RoundFrameInto<kM>(t, R, c, bOtherLarger, in_bSubtract, unSign, sint64(e));
}

#if defined(__SSE2__)
// t := t ± q by magnitudes for a rounded product q no larger than t (its exponent, after the
// rounding's carry, at most t's, both non-zero): AddSubImages<kM>'s words and flags with q's image
// as p, q shifted once, right by a_q = (t's exponent - q.e) - (q.p - 1) bits (-2 <= a_q < 64): the
// image's normalising shift and the alignment in one.
template <ulong kM>
VELMORA_FORCE_INLINE inline void AddSubRoundedProduct(TLimbImage<kM>& t,
                                                      const TRoundedProduct<kM>& q, sint64 a_q,
                                                      bool in_bSubtract) {
  const ulong unSign = t.unFirst() & kQuarkSignBit;
  const ulong T = ulong(a_q + 64);  // 62 .. 127; a shift left (T < 64) starts at limb 1
  uint64 R[kM / 2 + 1];
  const SProductLimbs s{q.L() + 1 - (T >> 6)};
  const unsigned char c =
      ucFormFrame<kM, kM, kM>(static_cast<const uint64*>(t.L), s, T & 63, in_bSubtract, R);
  RoundFrameInto<kM>(t, R, c, false, in_bSubtract, unSign, sint64(t.e));
}
#endif

// d := a + b (in_unNegateB = kQuarkSignBit: a − b; 0: the sum) by the signed sum's rules, the
// magnitudes' sum or difference by in_sum(bSubtract): a zero a gives ±b, a zero b gives a (the
// words and flags of roAssignSum and roAssignDifference for a d of a's layout).
template <class Sum>
VELMORA_FORCE_INLINE inline void AssignSignedSum(const SQuark& a, const SQuark& b, SQuark& d,
                                                 ulong in_unNegateB, Sum&& in_sum) {
  const ulong wa = a.puWords[1], wb = b.puWords[1];
  if (wa == 0) [[unlikely]] {
    d.roAssign(b);
    if (in_unNegateB) d.roNegateUpdate();
    return;
  }
  if (wb == 0) [[unlikely]] {
    d.roAssign(a);
    return;
  }
  in_sum(((wa ^ wb ^ in_unNegateB) & kQuarkSignBit) != 0);
}

}  // namespace velmora::quark
