#pragma once
// Mantissas of any length as 64-bit limbs (word pairs, the first word on top), for the general
// paths of the kernels: loading, the right shift that aligns a sum's smaller operand, and the
// normalising shift with rounding that stores a formed result. A limb count of 0 as a template
// argument means "given at run time"; a fixed one lets the loops unroll.
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "mpcore/quark_inline.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// Limbs the general paths keep on the stack (about 1 KB: quotients of mantissas of up to about 40
// words); longer runs use scratch limbs.
inline constexpr ulong kStackLimbs = 160;

// in_f(0), ..., in_f(n - 1): written out for a count known at compile time (kN != 0, n = kN), else
// a loop taking two steps at a time. Unoptimised, nothing folds the written-out calls: a loop then
// serves every count.
template <ulong kN, class F>
VELMORA_FORCE_INLINE inline void Unrolled(ulong n, F&& in_f) {
#if defined(__OPTIMIZE__)
  constexpr bool kWrittenOut = kN != 0;
#else
  constexpr bool kWrittenOut = false;
  if constexpr (kN != 0) n = kN;
#endif
  if constexpr (kWrittenOut) {
    [&]<ulong... j>(std::integer_sequence<ulong, j...>) VELMORA_FORCE_INLINE { (in_f(j), ...); }
    (std::make_integer_sequence<ulong, kN>());
  } else {
    ulong j = 0;
    for (; j + 1 < n; j += 2) {
      in_f(j);
      in_f(j + 1);
    }
    if (j < n) in_f(j);
  }
}

// out := a + b + c, returning the carry out (an add-with-carry instruction where there is one).
VELMORA_FORCE_INLINE inline unsigned char ucAddCarry(uint64 a, uint64 b, unsigned char c,
                                                     uint64& out) {
#if defined(__x86_64__)
  // The intrinsic stores through an unsigned long long, another type than the limb's: a local of
  // that type, which stays in a register.
  unsigned long long t;
  const unsigned char ucCarry = _addcarry_u64(c, a, b, &t);
  out = t;
  return ucCarry;
#else
  const u128 t = u128(a) + b + c;
  out = uint64(t);
  return static_cast<unsigned char>(t >> 64);
#endif
}

// u -= the low limb of q * v + carry; carry := its high limb plus the borrow (a step of a
// multiply-subtract row).
VELMORA_FORCE_INLINE inline void SubtractProductStep(uint64 q, uint64 v, uint64& io_unCarry,
                                                     uint64& io_u) {
#if defined(__x86_64__)
  uint64 unHigh;
  __asm__("mulq %[v]\n\taddq %[c], %%rax\n\tadcq $0, %%rdx\n\tsubq %%rax, %[u]\n\tadcq $0, %%rdx"
          : "+a"(q), "=&d"(unHigh), [u] "+rm"(io_u)
          : [v] "rm"(v), [c] "r"(io_unCarry)
          : "cc");
  io_unCarry = unHigh;
#else
  const u128 p = u128(q) * v + io_unCarry;
  const uint64 lo = uint64(p);
  io_unCarry = uint64(p >> 64) + (io_u < lo);
  io_u -= lo;
#endif
}

// (lo >> r) | (hi << (64 - r)) and (hi << r) | (lo >> (64 - r)) for r in 0 .. 63 (lo, or hi,
// unchanged for r = 0): one double-width shift instruction where there is one.
VELMORA_FORCE_INLINE inline uint64 unFunnelRight(uint64 hi, uint64 lo, unsigned r) {
#if defined(__x86_64__)
  __asm__("shrdq %%cl, %1, %0" : "+r"(lo) : "r"(hi), "c"(r) : "cc");
  return lo;
#else
  return (lo >> r) | ((hi << 1) << (63 - r));
#endif
}
// j -> unFunnelLeft(Y[j], Y[j + 1], r) by two plain shifts and an or: for a run of limbs shifted
// by one count this issues faster here than the double-width shift by a register count.
VELMORA_FORCE_INLINE inline auto LimbsShiftedLeft(const uint64* Y, unsigned r) {
  const unsigned rl = 63 - r;
  return [Y, r, rl](ulong j) { return (Y[j] << r) | ((Y[j + 1] >> 1) >> rl); };
}
VELMORA_FORCE_INLINE inline uint64 unFunnelLeft(uint64 hi, uint64 lo, unsigned r) {
#if defined(__x86_64__)
  __asm__("shldq %%cl, %1, %0" : "+r"(hi) : "r"(lo), "c"(r) : "cc");
  return hi;
#else
  return (hi << r) | ((lo >> 1) >> (63 - r));
#endif
}

// (c2:c1:c0) += (hi:lo) and += a * b: a 192-bit column accumulator.
VELMORA_FORCE_INLINE inline void Accumulate(uint64 lo, uint64 hi, uint64& c0, uint64& c1,
                                            uint64& c2) {
#if defined(__x86_64__)
  __asm__("addq %[lo], %[c0]\n\tadcq %[hi], %[c1]\n\tadcq $0, %[c2]"
          : [c0] "+r"(c0), [c1] "+r"(c1), [c2] "+r"(c2)
          : [lo] "r"(lo), [hi] "r"(hi)
          : "cc");
#else
  const u128 s = u128(c0) + lo;
  c0 = uint64(s);
  const u128 s1 = u128(c1) + hi + uint64(s >> 64);
  c1 = uint64(s1);
  c2 += uint64(s1 >> 64);
#endif
}
VELMORA_FORCE_INLINE inline void MultAccumulate(uint64 a, uint64 b, uint64& c0, uint64& c1,
                                                uint64& c2) {
#if defined(__x86_64__)
  uint64 unHigh;
  __asm__("mulq %[b]\n\taddq %%rax, %[c0]\n\tadcq %%rdx, %[c1]\n\tadcq $0, %[c2]"
          : [c0] "+r"(c0), [c1] "+r"(c1), [c2] "+r"(c2), "+a"(a), "=&d"(unHigh)
          : [b] "rm"(b)
          : "cc");
#else
  const u128 t = u128(a) * b;
  Accumulate(uint64(t), uint64(t >> 64), c0, c1, c2);
#endif
}

#if defined(__SSE2__)
// Two 8-byte halves into one vector: where they were stored 8 bytes at a time, a 16-byte load
// across two such stores still pending would wait for both to leave the core.
VELMORA_FORCE_INLINE inline __m128i LoadHalves(const void* in_pLow, const void* in_pHigh) {
  const __m128i v = _mm_loadl_epi64(static_cast<const __m128i*>(in_pLow));
  return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(v), static_cast<const double*>(in_pHigh)));
}
#endif

// The first in_unTake of a magnitude's in_unWords words as limbs, zero-padded to in_nLimbs limbs
// (in_unTake <= in_unWords, in_unTake <= 2 in_nLimbs): the sign bit is cleared.
// kTake != 0: in_unTake is kTake. kPairs: two limbs at a time from 16 words on, each word pair
// swapped by one shuffle instead of a rotation per limb (a dot's terms measured faster so; single
// products and shorter mantissas slower).
template <ulong kTake = 0, bool kPairs = false>
VELMORA_FORCE_INLINE inline void LoadMagnitude(const ulong* in_pu, ulong in_unTake, uint64* out_pu,
                                               ulong in_nLimbs) {
  const ulong unTake = kTake ? kTake : in_unTake;
  const ulong nFull = unTake / 2;
#if defined(__SSE2__)
  if constexpr (kPairs && kTake >= 16) {
    Unrolled<kTake / 4>(kTake / 4, [&](ulong k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in_pu + 4 * k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out_pu + 2 * k), _mm_shuffle_epi32(v, 0xB1));
    });
    if constexpr (kTake % 4 >= 2) out_pu[nFull - 1] = unLoadPair(in_pu + 2 * (nFull - 1));
  } else {
    Unrolled<kTake / 2>(nFull, [&](ulong j) { out_pu[j] = unLoadPair(in_pu + 2 * j); });
  }
#else
  Unrolled<kTake / 2>(nFull, [&](ulong j) { out_pu[j] = unLoadPair(in_pu + 2 * j); });
#endif
  ulong j = nFull;
  if (unTake & 1) out_pu[j++] = uint64(in_pu[unTake - 1]) << 32;
  for (; j < in_nLimbs; ++j) out_pu[j] = 0;
  out_pu[0] &= 0x7FFFFFFFFFFFFFFFull;
}

// A magnitude of kM words from its limbs (the last one half filled for odd kM). From 16 words on,
// pairs of limbs go out as one 16-byte store each, at the places where the sums' pair loads read
// them: a load that spans two stores still in flight waits until they have left the core, which
// long sums and terms that read a result at once measured (below 16 words the extra moves into
// vector registers cost more).
template <ulong kM>
VELMORA_FORCE_INLINE inline void StoreLimbsOf(const uint64* in_pu, ulong* out_pu) {
#if defined(__SSE2__)
  if constexpr (kM >= 16) {
    Unrolled<kM / 4>(kM / 4, [&](ulong k) {
      const __m128i v = _mm_set_epi64x(sint64(in_pu[2 * k + 1]), sint64(in_pu[2 * k]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out_pu + 4 * k), _mm_shuffle_epi32(v, 0xB1));
    });
    if constexpr (kM % 4 >= 2) StorePair(out_pu + 4 * (kM / 4), in_pu[2 * (kM / 4)]);
    if constexpr (kM & 1) out_pu[kM - 1] = ulong(in_pu[kM / 2] >> 32);
    return;
  }
#endif
  Unrolled<kM / 2>(kM / 2, [&](ulong j) { StorePair(out_pu + 2 * j, in_pu[j]); });
  if constexpr (kM & 1) out_pu[kM - 1] = ulong(in_pu[kM / 2] >> 32);
}

// A value of layout {1, kM} held as limbs from one term of a dot product to the next: the mantissa
// words paired as StoreLimbsOf takes them (the sign bit on top of limb 0, for odd kM the last
// limb's low half 0) and the exponent word apart, so that no term shuffles it into words and back.
// Load and Store move its words exactly; zero is a first word of 0, as in a view.
template <ulong kM>
struct TLimbImage {
  uint64 L[(kM + 1) / 2];
  ulong e;

  static constexpr ulong unMantissaWords() { return kM; }
  static constexpr ulong unExponentWords() { return 1; }
  ulong unFirst() const { return ulong(L[0] >> 32); }
  void SetZero() { L[0] &= 0xFFFFFFFFull; }
  VELMORA_FORCE_INLINE void Load(const ulong* in_pu) {
    e = in_pu[0];
    Unrolled<kM / 2>(kM / 2, [&](ulong j) { L[j] = unLoadPair(in_pu + 1 + 2 * j); });
    if constexpr (kM & 1) L[kM / 2] = uint64(in_pu[kM]) << 32;
  }
  VELMORA_FORCE_INLINE void Store(ulong* out_pu) const {
    out_pu[0] = e;
    StoreLimbsOf<kM>(L, out_pu + 1);
  }
};

// A product for a dot's term, layout {1, kM}: the truncated product rounded where it lies, before
// the shift by 1 or 2 bits that normalises it, so that the term can shift it once, by that and the
// alignment to its sum together (a shift pass of the whole product saved per term). Its value is
// the rounded product's: L() holds the leading one at bit 63 - p of L()[0] (64 - p after a carry
// out of the rounding, bCarry), the last mantissa bit and zeros below; e is the exponent
// (unbiased) before that carry. The product kernel forms it in place, in aunLimbs (the factors'
// limbs, a zero limb, the product's), which leaves zeros on either side of L() for the pair loads
// of the sum's frame.
template <ulong kM>
struct TRoundedProduct {
  static constexpr ulong kL = (kM + 1) / 2;
  static constexpr bool kOdd = (kM & 1) != 0;
  static constexpr ulong kK = kOdd ? kL - 1 : kL;  // the limb of the last mantissa bit
  static constexpr ulong kAt = 2 * kL + 1;         // L()'s offset: after A, B and a zero limb
  uint64 aunLimbs[kAt + kL + 3];
  sint64 e;
  unsigned p;
  bool bCarry;
  ulong unSign;

  static constexpr ulong unMantissaWords() { return kM; }
  static constexpr ulong unExponentWords() { return 1; }
  uint64* L() { return aunLimbs + kAt; }
  const uint64* L() const { return aunLimbs + kAt; }
  // From the truncated product in L(), with its leading one at bit 63 - p of L()[0] (p = 2, 3) and
  // the zero limb before it: the bits of bRoundLimbsInto's words, rounded the same way (by the
  // next bit, ties away), in place.
  VELMORA_FORCE_INLINE void Round(unsigned in_p, sint64 in_e, ulong in_unSign) {
    p = in_p;
    e = in_e;
    unSign = in_unSign;
    uint64* P = L();
    const unsigned q = (kOdd ? 33 : 65) - p;  // the last mantissa bit in P[kK]
    const uint64 unRound = (P[kK] >> (q - 1)) & 1;
    // For even kM the last limb holds only p - 1 mantissa bits: the rounding carries on into the
    // limb above without a branch, and beyond it as rarely as out of a limb image's last limb.
    constexpr ulong kC = kOdd ? kK : kK - 1;  // the rounding's carry chain: P[kC .. kK]
    unsigned char c = ucAddCarry(P[kK] & (~uint64(0) << q), unRound << q, 0, P[kK]);
    if constexpr (!kOdd) c = ucAddCarry(P[kC], 0, c, P[kC]);
    Unrolled<kL + 2 - kK>(kL + 2 - kK, [&](ulong j) { P[kK + 1 + j] = 0; });
    bCarry = false;
    if (c) [[unlikely]] {
      // A run of ones above the last bit: carry on, possibly out of the mantissa.
      for (ulong j = kC; j-- > 0 && c;) c = ucAddCarry(P[j], 0, c, P[j]);
      bCarry = (P[0] >> (64 - p)) != 0;
    }
  }
  // The normalised product as the image of a limb image (bRoundLimbsInto's words), with the
  // exponent's range outcome raised as the product's.
  VELMORA_FORCE_INLINE void ToImage(TLimbImage<kM>& out) const {
    const auto Shifted = LimbsShiftedLeft(L(), p - 1 - unsigned(bCarry));
    Unrolled<kL>(kL, [&](ulong j) { out.L[j] = Shifted(j); });
    out.L[0] |= uint64(unSign) << 32;
    const int iOutcome = iStoreExponent(&out.e, 1, e + sint64(bCarry));
    if (iOutcome != 0) RaiseRange(iOutcome, out);
  }
};

// Writes the in_unMa-word magnitude whose leading one is bit 63 - p of limb 0 of io_pX (p in
// 0 .. 63: shifted left by p - 1 bits, so that it lands on the mantissa's leading bit), rounded by
// the next bit (ties away from zero), with in_unSign or'ed into the first word. Returns true when
// the rounding carried out of the mantissa: the magnitude is then 1/2 and the exponent must rise by
// one. Reads io_pX[-1] and io_pX[0 .. Ma / 2 + 1], which must be zero where they lie outside the
// formed limbs (and may overwrite them). One pass: the shift is a funnel over the padded run, and
// the rounding, found first from the lowest limbs, carries beyond the last limb only for a run of
// ones.
template <ulong kMa>
VELMORA_FORCE_INLINE inline bool bRoundLimbsInto(uint64* io_pX, unsigned p, ulong* out_pu,
                                                 ulong in_unMa, ulong in_unSign) {
#if defined(__SSE2__)
  if constexpr (kMa >= 16) {
    // Shifted two limbs at a time in vector registers and stored as pairs (as StoreLimbsOf),
    // unless the rounding carries beyond the last word. (Shorter products gained too, but the
    // terms, whose sums read them at once, lost more.)
    constexpr bool kOdd = kMa & 1;
    constexpr ulong k = kOdd ? kMa / 2 : kMa / 2 - 1;  // the limb of the last word
    const unsigned s = p + 63, r = s & 63;
    const uint64* Y = io_pX - 1 + (s >> 6);
    const auto Shifted = LimbsShiftedLeft(Y, r);
    uint64 unK = Shifted(k);
    const uint64 unRound = kOdd ? (unK >> 31) & 1 : Shifted(k + 1) >> 63;
    if constexpr (kOdd) unK &= 0xFFFFFFFF00000000ull;
    if (!ucAddCarry(unK, kOdd ? unRound << 32 : unRound, 0, unK)) [[likely]] {
      const __m128i vR = _mm_cvtsi32_si128(int(r)), vRl = _mm_cvtsi32_si128(int(64 - r));
      // Y's limbs were stored one at a time: each pair is read as two halves.
      const auto Pair = [&](ulong j) VELMORA_FORCE_INLINE { return LoadHalves(Y + j, Y + j + 1); };
      constexpr ulong kPairs = k / 2;  // whole pairs below the last word's limb
      __m128i vNext = Pair(0);
      Unrolled<kPairs>(kPairs, [&](ulong j) {
        const __m128i v = vNext;
        vNext = Pair(2 * j + 2);
        const __m128i vUp =
            _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(v), _mm_castsi128_pd(vNext), 1));
        __m128i t = _mm_or_si128(_mm_sll_epi64(v, vR), _mm_srl_epi64(vUp, vRl));
        if (j == 0) t = _mm_or_si128(t, _mm_cvtsi64_si128(sint64(uint64(in_unSign) << 32)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out_pu + 4 * j), _mm_shuffle_epi32(t, 0xB1));
      });
      if constexpr (k % 2 == 1 && !kOdd) {
        const __m128i t = _mm_set_epi64x(sint64(unK), sint64(Shifted(k - 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out_pu + 2 * (k - 1)),
                         _mm_shuffle_epi32(t, 0xB1));
      } else {
        if constexpr (k % 2 == 1) StorePair(out_pu + 2 * (k - 1), Shifted(k - 1));
        if constexpr (kOdd) {
          out_pu[kMa - 1] = ulong(unK >> 32);
        } else {
          StorePair(out_pu + 2 * k, unK);
        }
      }
      return false;
    }
  }
#endif
  const ulong unMa = kMa ? kMa : in_unMa;
  const ulong nT = unMa / 2 + 1;  // limbs of the result and its rounding bit
  // A left shift by p + 63 of the run that starts one limb earlier.
  const unsigned s = p + 63, r = s & 63;
  const uint64* Y = io_pX - 1 + (s >> 6);
  const auto Shifted = LimbsShiftedLeft(Y, r);
  // The rounding bit is bit 32 Ma of the shifted run; it is added at the last mantissa word, in
  // limb k.
  const bool bOdd = unMa & 1;
  const ulong k = bOdd ? nT - 1 : nT - 2;
  const uint64 unLast = Shifted(nT - 1);
  const uint64 unRound = bOdd ? (unLast >> 31) & 1 : unLast >> 63;
  uint64 unK = bOdd ? unLast : Shifted(k);
  const uint64 unSign64 = uint64(in_unSign) << 32;
  if (ucAddCarry(unK, bOdd ? unRound << 32 : unRound, 0, unK)) [[unlikely]] {
    // A run of ones above the last word: carry on, possibly out of the mantissa.
    uint64* T = io_pX - 1;  // in place: each limb is read before it is written
    for (ulong j = 0; j < k; ++j) T[j] = Shifted(j);
    T[k] = unK;
    unsigned char c = 1;
    for (ulong j = k; j-- > 0 && c;) c = ucAddCarry(T[j], 0, c, T[j]);
    const bool bCarry = (T[0] >> 63) != 0;
    if (bCarry) T[0] = uint64(kQuarkLeadBit) << 32;
    T[0] |= unSign64;
    for (ulong j = 0; j < unMa / 2; ++j) StorePair(out_pu + 2 * j, T[j]);
    if (bOdd) out_pu[unMa - 1] = ulong(T[unMa / 2] >> 32);
    return bCarry;
  }
  constexpr ulong kK = kMa & 1 ? kMa / 2 : kMa ? kMa / 2 - 1 : 0;
  bool bCarry = false;
  if (k == 0) {
    // The first limb holds the last word: a run of ones carries into its top bit.
    bCarry = (unK >> 63) != 0;
    unK = (bCarry ? uint64(kQuarkLeadBit) << 32 : unK) | unSign64;
  } else {
    StorePair(out_pu, Shifted(0) | unSign64);
    if constexpr (kMa != 0) {
      Unrolled<kK - 1>(k - 1, [&](ulong j) { StorePair(out_pu + 2 * (j + 1), Shifted(j + 1)); });
    } else {
      const uint64* py = Y + 1;
      for (ulong* po = out_pu + 2; po != out_pu + 2 * k; po += 2, ++py)
        StorePair(po, unFunnelLeft(py[0], py[1], r));
    }
  }
  if (bOdd) {
    out_pu[unMa - 1] = ulong(unK >> 32);
  } else {
    StorePair(out_pu + 2 * k, unK);
  }
  return bCarry;
}

// Limbs (and a few exponent words) for the general paths: on the stack when they fit, else one
// request to theQuarkScratch (a second request could move the words of the first).
class SLimbSpace {
 public:
  SLimbSpace(ulong in_nLimbs, ulong in_nWords) {
    if (in_nLimbs <= kStackLimbs && in_nWords <= kStackWords) {
      puLimbs = aunLimbs;
      puWords = aunWords;
      return;
    }
    ulong* pu = theQuarkScratch.puGetWords(ulong(2 * in_nLimbs + in_nWords + 1));
    puLimbs =
        reinterpret_cast<uint64*>((reinterpret_cast<std::uintptr_t>(pu) + 7) & ~std::uintptr_t(7));
    puWords = reinterpret_cast<ulong*>(puLimbs + in_nLimbs);
  }
  SLimbSpace(const SLimbSpace&) = delete;
  SLimbSpace& operator=(const SLimbSpace&) = delete;

  uint64* puLimbs;
  ulong* puWords;

 private:
  static constexpr ulong kStackWords = 16;
  uint64 aunLimbs[kStackLimbs];
  ulong aunWords[kStackWords];
};

// Words of the signed exponent sum or difference of two views, one more than the longer exponent.
inline ulong nExponentSumWords(const SQuark& x, const SQuark& y) {
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  return (unEx > unEy ? unEx : unEy) + 1;
}

// Words for an exponent sum beside limbs kept on the stack: on the stack too unless an exponent is
// very long.
class SExponentSpace {
 public:
  SExponentSpace(const SQuark& x, const SQuark& y) {
    const ulong n = nExponentSumWords(x, y);
    puWords = n <= kStackWords ? aunWords : theQuarkScratch.puGetWords(n);
  }
  SExponentSpace(const SExponentSpace&) = delete;
  SExponentSpace& operator=(const SExponentSpace&) = delete;

  ulong* puWords;

 private:
  static constexpr ulong kStackWords = 8;
  ulong aunWords[kStackWords];
};

// Mantissa lengths with a kernel of their own beyond the fixed layouts {1, 1} .. {1, 4}.
template <ulong... kSizes>
struct SLongSizes {
  static constexpr ulong kCount = sizeof...(kSizes);
  static constexpr bool bHas(ulong in_unM) { return ((in_unM == kSizes) || ...); }
  // Calls in_f.operator()<M>() when in_unM is one of the sizes.
  template <class F>
  static bool bDispatch(ulong in_unM, F&& in_f) {
    return ((in_unM == kSizes && (in_f.template operator()<kSizes>(), true)) || ...);
  }
};
// Every length from 5 to 32 words, and 64.
using SLongKernelSizes = SLongSizes<5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 64>;
// The same sizes as a list macro, for the explicit instantiations of the kernels that other files
// call by length.
#define VELMORA_QUARK_LONG_SIZES(X)                                                          \
  X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) \
  X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(64)
#define VELMORA_QUARK_LONG_SIZE_CHECK(k) &&SLongKernelSizes::bHas(k)
static_assert(SLongKernelSizes::kCount ==
              29 VELMORA_QUARK_LONG_SIZES(VELMORA_QUARK_LONG_SIZE_CHECK));
// Whether in_a lists the long sizes in order, once each: the bands of lengths whose files build a
// kernel of every length cover them so (a length in no band would not link, one in two would be
// built twice).
#define VELMORA_QUARK_SIZE_ENTRY(k) k,
template <class A>
consteval bool bAreLongSizes(const A& in_a) {
  constexpr ulong aunSizes[] = {VELMORA_QUARK_LONG_SIZES(VELMORA_QUARK_SIZE_ENTRY)};
  if (std::size(in_a) != std::size(aunSizes)) return false;
  for (ulong k = 0; k < std::size(aunSizes); ++k)
    if (in_a[k] != aunSizes[k]) return false;
  return true;
}

// Calls in_f.operator()<M>() when both operands have M mantissa words, M one of the long sizes.
template <class F>
inline bool bDispatchLong(const SQuark& in_rX, const SQuark& in_rY, F&& in_f) {
  const ulong unM = in_rX.unMantissaWords();
  return in_rY.unMantissaWords() == unM && SLongKernelSizes::bDispatch(unM, in_f);
}

// Calls in_f.operator()<M>() when the result view and both operands have one layout (views of
// one layout usually share its head) other than the fixed ones {1, 1} .. {1, 4}, with M its
// mantissa length when that has a kernel of its own and 0 otherwise; returns false for mixed and
// fixed layouts.
template <class F>
inline bool bDispatchLayout(const SQuark& in_rD, const SQuark& in_rA, const SQuark& in_rB,
                            F&& in_f) {
  const UQuarkHead* h = in_rD.pHead;
  if (h->unExponentWords == 1 && h->unMantissaWords <= 4) return false;
  if (!bSameLayout(*in_rA.pHead, *h) || !bSameLayout(*in_rB.pHead, *h)) return false;
  if (!SLongKernelSizes::bDispatch(h->unMantissaWords, in_f)) in_f.template operator()<0>();
  return true;
}

// The layouts {1, M}, M <= kTableM, whose members find their kernel in a table by M.
inline constexpr ulong kTableM = 64;
static_assert(SLongKernelSizes::bHas(kTableM));
// A table by M: in_of.operator()<M>() for M = 1 .. 4 and the lengths of their own, in_fOther for
// the others.
template <class F, class Of>
constexpr std::array<F, kTableM + 1> aKernelsByLength(F in_fOther, Of in_of) {
  std::array<F, kTableM + 1> a{};
  for (F& f : a) f = in_fOther;
  a[1] = in_of.template operator()<1>();
  a[2] = in_of.template operator()<2>();
  a[3] = in_of.template operator()<3>();
  a[4] = in_of.template operator()<4>();
#define VELMORA_KERNEL_OF_SIZE(k) a[k] = in_of.template operator()<k>();
  VELMORA_QUARK_LONG_SIZES(VELMORA_KERNEL_OF_SIZE)
#undef VELMORA_KERNEL_OF_SIZE
  return a;
}
// Whether the result view and both operands have one layout {1, M}, M <= kTableM: the common case
// of element loops, tested first and cheaply (views of one layout usually share its head).
inline bool bOneTableLayout(const SQuark& in_rD, const SQuark& in_rA, const SQuark& in_rB) {
  const UQuarkHead& h = *in_rD.pHead;
  return h.unExponentWords == 1 && h.unMantissaWords <= kTableM && bSameLayout(*in_rA.pHead, h) &&
         bSameLayout(*in_rB.pHead, h);
}

// Whether the processor has the flag-preserving multiply and the two carry chains (BMI2, ADX).
#if defined(__x86_64__)
inline const bool kbHasCarryChains = [] {
  // Leaf 7's feature bits, read directly: not every compiler names ADX to __builtin_cpu_supports.
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_BMI2) != 0 && (b & bit_ADX) != 0;
}();
inline bool bHasCarryChains() { return kbHasCarryChains; }
#else
inline bool bHasCarryChains() { return false; }
#endif

}  // namespace velmora::quark
