#pragma once
// Mantissas of any length as 64-bit limbs (word pairs, the first word on top), for the general
// paths of the kernels: loading, the right shift that aligns a sum's smaller operand, and the
// normalising shift with rounding that stores a formed result. A limb count of 0 as a template
// argument means "given at run time"; a fixed one lets the loops unroll.
#include <cstdint>
#include <cstring>

#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// Limbs the general paths keep on the stack (mantissas of up to about 40 words); longer ones use
// scratch limbs.
inline constexpr ulong kStackLimbs = 64;

inline uint64 unLoadPair(const ulong* p) {
  uint64 v;
  std::memcpy(&v, p, sizeof v);
  return (v << 32) | (v >> 32);
}

inline void StorePair(ulong* p, uint64 v) {
  const uint64 w = (v << 32) | (v >> 32);
  std::memcpy(p, &w, sizeof w);
}

// The first in_unTake of a magnitude's in_unWords words as limbs, zero-padded to in_nLimbs limbs
// (in_unTake <= in_unWords, in_unTake <= 2 in_nLimbs): the sign bit is cleared.
[[gnu::always_inline]] inline void LoadMagnitude(const ulong* in_pu, ulong in_unTake,
                                                 uint64* out_pu, ulong in_nLimbs) {
  const ulong nFull = in_unTake / 2;
  for (ulong j = 0; j < nFull; ++j) out_pu[j] = unLoadPair(in_pu + 2 * j);
  ulong j = nFull;
  if (in_unTake & 1) out_pu[j++] = uint64(in_pu[in_unTake - 1]) << 32;
  for (; j < in_nLimbs; ++j) out_pu[j] = 0;
  out_pu[0] &= 0x7FFFFFFFFFFFFFFFull;
}

// Limb j of in_pu shifted right by in_unShift bits (limbs outside 0 .. n - 1 read as zero).
[[gnu::always_inline]] inline uint64 unShiftedLimb(const uint64* in_pu, sint64 n, sint64 j,
                                                   ulong in_unShift) {
  const sint64 q = in_unShift >> 6;
  const unsigned r = in_unShift & 63;
  const sint64 i = j - q;
  const uint64 hi = (i >= 0 && i < n) ? in_pu[i] : 0;
  const uint64 lo = (i >= 1 && i - 1 < n) ? in_pu[i - 1] : 0;
  return r ? (hi >> r) | (lo << (64 - r)) : hi;
}

// Writes the in_unMa-word magnitude found in the n limbs io_pu shifted left by in_sShift bits
// (-1 <= shift < 64 n), rounded by the next bit (ties away from zero), with in_unSign or'ed into
// the first word. Returns true when the rounding carried out of the mantissa: the magnitude is then
// 1/2 and the exponent must rise by one. The shift is done in place: n >= in_unMa / 2 + 1.
template <ulong kMa>
[[gnu::always_inline]] inline bool bRoundLimbsInto(uint64* io_pu, ulong n, sint64 in_sShift,
                                                   ulong* out_pu, ulong in_unMa,
                                                   ulong in_unSign) {
  const ulong unMa = kMa ? kMa : in_unMa;
  const ulong nT = unMa / 2 + 1;  // limbs of the result and its rounding bit
  uint64* T = io_pu;
  if (in_sShift < 0) {
    for (ulong j = nT; j-- > 1;) T[j] = (T[j] >> 1) | (T[j - 1] << 63);
    T[0] >>= 1;
  } else if (in_sShift > 0) {
    const ulong q = ulong(in_sShift >> 6);
    const unsigned r = unsigned(in_sShift & 63);
    for (ulong j = 0; j < nT; ++j) {
      const ulong i = j + q;
      const uint64 hi = i < n ? T[i] : 0, lo = i + 1 < n ? T[i + 1] : 0;
      T[j] = r ? (hi << r) | (lo >> (64 - r)) : hi;
    }
  }
  // The rounding bit is bit 32 Ma of the shifted run; the unit is the last mantissa word's.
  const bool bRound = unMa & 1 ? (T[nT - 1] >> 31) & 1 : T[nT - 1] >> 63;
  if (bRound) {
    uint64 c = unMa & 1 ? uint64(1) << 32 : 1;
    for (ulong i = unMa & 1 ? nT : nT - 1; i-- > 0 && c;) {
      T[i] += c;
      c = T[i] < c;
    }
  }
  const bool bCarry = (T[0] >> 63) != 0;
  if (bCarry) T[0] = uint64(kQuarkLeadBit) << 32;
  T[0] |= uint64(in_unSign) << 32;
  for (ulong j = 0; j < unMa / 2; ++j) StorePair(out_pu + 2 * j, T[j]);
  if (unMa & 1) out_pu[unMa - 1] = ulong(T[unMa / 2] >> 32);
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
    puLimbs = reinterpret_cast<uint64*>((reinterpret_cast<std::uintptr_t>(pu) + 7) &
                                        ~std::uintptr_t(7));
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

// Mantissa lengths with a kernel of their own beyond the fixed layouts {1, 1} .. {1, 4}.
template <ulong... kSizes>
struct SLongSizes {
  // Calls in_f.operator()<M>() when both operands have M mantissa words, M one of the sizes.
  template <class F>
  static bool bDispatch(const SQuark& in_rX, const SQuark& in_rY, F&& in_f) {
    const ulong unM = in_rX.unMantissaWords();
    if (in_rY.unMantissaWords() != unM) return false;
    return ((unM == kSizes && (in_f.template operator()<kSizes>(), true)) || ...);
  }
};
using SLongKernelSizes = SLongSizes<5, 6, 7, 8, 10, 12, 16, 20>;

template <class F>
inline bool bDispatchLong(const SQuark& in_rX, const SQuark& in_rY, F&& in_f) {
  return SLongKernelSizes::bDispatch(in_rX, in_rY, in_f);
}

}  // namespace velmora::quark
