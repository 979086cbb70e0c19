#pragma once
// Word-level helpers shared by the kernels of the multi-precision core (not part of its interface).
#include <algorithm>
#include <cstring>

#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"

namespace velmora::quark {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 s128;

inline constexpr ulong kMagnitudeMask = 0x7FFFFFFFu;

// Two words at a time: a 64-bit load of a word pair, rotated so that the first (more significant)
// word lands on top, and the store that undoes it.
inline uint64 unLoadPair(const ulong* p) {
  uint64 v;
  std::memcpy(&v, p, sizeof v);
  return (v << 32) | (v >> 32);
}
inline void StorePair(ulong* p, uint64 v) {
  const uint64 w = (v << 32) | (v >> 32);
  std::memcpy(p, &w, sizeof w);
}

// Words of a big-endian run read with zeros beyond both ends; the first word may be given apart
// (a mantissa's first word with its sign bit masked off).
struct SWordRun {
  const ulong* pu;
  sint64 n;
  ulong unFirst;

  SWordRun(const ulong* in_pu, sint64 in_n)
      : pu(in_pu), n(in_n), unFirst(in_n > 0 ? in_pu[0] : 0) {}
  SWordRun(const ulong* in_pu, sint64 in_n, ulong in_unFirst)
      : pu(in_pu), n(in_n), unFirst(in_unFirst) {}
  static SWordRun Magnitude(const SQuark& in_r) {
    return SWordRun(in_r.puMantissa(), in_r.unMantissaWords(),
                    in_r.puMantissa()[0] & kMagnitudeMask);
  }
  ulong operator()(sint64 i) const {
    if (i == 0) return unFirst;
    return (i > 0 && i < n) ? pu[i] : 0;
  }
};

// The 32 bits that start at bit position in_sPos, counted from bit 31 of word 0 downward.
inline ulong unGet32(const SWordRun& in_r, sint64 in_sPos) {
  const sint64 i = in_sPos >> 5;
  const unsigned r = static_cast<unsigned>(in_sPos & 31);
  const ulong hi = in_r(i);
  if (r == 0) return hi;
  return (hi << r) | (in_r(i + 1) >> (32 - r));
}

// Whether the mantissa bits first .. end − 1 (0 = the leading bit 30 of the first word) all
// equal b; bits outside the mantissa are 0.
inline bool bMantissaRunIs(const SQuark& in_r, sint64 in_sFirst, sint64 in_sEnd, bool in_b) {
  const sint64 sBits = sint64(32) * in_r.unMantissaWords() - 1;
  const ulong* pu = in_r.puMantissa();
  for (sint64 i = in_sFirst; i < in_sEnd;) {
    if (i < 0 || i >= sBits) {
      if (in_b) return false;
      i = i < 0 ? std::min<sint64>(0, in_sEnd) : in_sEnd;
      continue;
    }
    // Positions counted from bit 31 of the first word; a whole word at a time where possible.
    const sint64 sPos = i + 1, sWord = sPos / 32, sShift = sPos % 32;
    const sint64 sTake = std::min<sint64>({32 - sShift, in_sEnd - i, sBits - i});
    const ulong unMask = ulong((0xFFFFFFFFull >> sShift) & ~(0xFFFFFFFFull >> (sShift + sTake)));
    if ((pu[sWord] & unMask) != (in_b ? unMask : 0u)) return false;
    i += sTake;
  }
  return true;
}

// Bit position of the leading one (as unGet32 counts), or -1 for an all-zero run.
inline sint64 sLeadingBit(const ulong* in_pu, sint64 in_n) {
  for (sint64 i = 0; i < in_n; ++i)
    if (in_pu[i] != 0) return 32 * i + __builtin_clz(in_pu[i]);
  return -1;
}

// Writes the Ma-word magnitude that starts with the leading one at in_sLead, rounded by the first
// bit below it (ties away from zero), sign bit clear. Returns true when the rounding carried out of
// the mantissa: the magnitude is then 1/2 and the exponent must rise by one.
inline bool bRoundInto(const SWordRun& in_r, sint64 in_sLead, ulong* out_pu, ulong in_unWords) {
  const sint64 sStart = in_sLead - 1;
  for (ulong k = 0; k < in_unWords; ++k) out_pu[k] = unGet32(in_r, sStart + 32 * sint64(k));
  out_pu[0] &= kMagnitudeMask;
  if ((unGet32(in_r, sStart + 32 * sint64(in_unWords)) & kQuarkSignBit) == 0) return false;
  for (ulong k = in_unWords; k-- > 0;)
    if (++out_pu[k] != 0) break;
  if (out_pu[0] & kQuarkSignBit) {
    out_pu[0] = kQuarkLeadBit;
    return true;
  }
  return false;
}

// Adds 1 to the last of in_unWords words with carry toward the first; true when it carried out of
// the first word's low 31 bits (the magnitude was all ones). The first word keeps its sign bit.
inline bool bIncrementMagnitude(ulong* io_pu, ulong in_unWords) {
  for (ulong k = in_unWords - 1; k > 0; --k)
    if (++io_pu[k] != 0) return false;
  const ulong unSign = io_pu[0] & kQuarkSignBit;
  const ulong unMag = (io_pu[0] & kMagnitudeMask) + 1;
  if (unMag & kQuarkSignBit) {
    io_pu[0] = unSign | kQuarkLeadBit;
    return true;
  }
  io_pu[0] = unSign | unMag;
  return false;
}

// Negates a little-endian two's-complement number of n words in place.
inline void NegateWords(ulong* io_pu, uint64 in_unCount) {
  uint64 unCarry = 1;
  for (uint64 i = 0; i < in_unCount; ++i) {
    unCarry += uint64(ulong(~io_pu[i]));
    io_pu[i] = ulong(unCarry);
    unCarry >>= 32;
  }
}

// Exponent of a one- or two-word layout as a signed number.
inline sint64 sExponent1(const ulong* in_pu) { return sint64(in_pu[0]) - 0x80000000LL; }
inline sint64 sExponent2(const ulong* in_pu) {
  return static_cast<sint64>(((uint64(in_pu[1]) << 32) | in_pu[0]) ^ 0x8000000000000000ull);
}

// Word i of the exponent of a view as an unbiased two's-complement number, sign-extended.
inline ulong unExponentWord(const ulong* in_pu, ulong in_unE, ulong i) {
  if (i + 1 < in_unE) return in_pu[i];
  if (i + 1 == in_unE) return in_pu[i] ^ kQuarkSignBit;
  return (in_pu[in_unE - 1] & kQuarkSignBit) ? 0u : 0xFFFFFFFFu;
}

// The sign bit of a product or quotient: set when both operands have the same sign.
inline ulong unProductSign(const SQuark& x, const SQuark& y) {
  return ((x.unFirstMantissaWord() ^ y.unFirstMantissaWord()) & kQuarkSignBit) ^ kQuarkSignBit;
}

// Range outcome of an exponent operation: 0 in range, +1 too large, -1 too small.
// The flag, and the value (a view or a limb image) set to zero.
template <class V>
inline void RaiseRange(int in_iOutcome, V& io_r) {
  RaiseFpException(in_iOutcome > 0 ? 1 : 0);
  io_r.SetZero();
}

// Word i of a 64-bit two's-complement number, sign-extended to any number of words.
inline ulong unWordOf(sint64 in_sK, ulong i) {
  if (i < 2) return ulong(uint64(in_sK) >> (32 * i));
  return in_sK < 0 ? 0xFFFFFFFFu : 0u;
}

// Adds k to a stored exponent of E words; writes only when the result is in range.
inline int iAddToExponent(ulong* io_pu, ulong in_unE, sint64 in_sK) {
  if (in_unE == 1) {
    const sint64 u = sint64(io_pu[0]) + in_sK;
    if (u < 0) return -1;
    if (u > sint64(0xFFFFFFFFu)) return 1;
    io_pu[0] = ulong(u);
    return 0;
  }
  if (in_unE == 2) {
    const s128 u = s128((uint64(io_pu[1]) << 32) | io_pu[0]) + in_sK;
    if (u < 0) return -1;
    if ((u >> 64) != 0) return 1;
    io_pu[0] = ulong(uint64(u));
    io_pu[1] = ulong(uint64(u) >> 32);
    return 0;
  }
  // Three words or more hold any 64-bit k: find the carry out first, then write.
  uint64 unCarry = 0;
  for (ulong i = 0; i < in_unE; ++i) {
    const ulong kw = unWordOf(in_sK, i);
    unCarry = (uint64(io_pu[i]) + kw + unCarry) >> 32;
  }
  // Adding a negative k as its two's complement carries out exactly when no borrow occurred.
  if (in_sK >= 0 && unCarry) return 1;
  if (in_sK < 0 && !unCarry) return -1;
  unCarry = 0;
  for (ulong i = 0; i < in_unE; ++i) {
    const ulong kw = unWordOf(in_sK, i);
    const uint64 t = uint64(io_pu[i]) + kw + unCarry;
    io_pu[i] = ulong(t);
    unCarry = t >> 32;
  }
  return 0;
}

// Whether a stored exponent of c words fits a words: 0, or +1 / -1 for too large / too small.
int iExponentFits(const ulong* in_pu, ulong in_unC, ulong in_unA);

// Copies a stored exponent of c words into a words (widening or narrowing); writes nothing when it
// does not fit.
int iConvertExponentWords(ulong* out_pu, ulong in_unA, const ulong* in_pu, ulong in_unC);

// A signed exponent accumulator of n little-endian words (two's complement, unbiased).
struct SExponentSum {
  ulong* pu;
  ulong n;

  void Load(const SQuark& in_r) const {
    for (ulong i = 0; i < n; ++i) pu[i] = unExponentWord(in_r.puWords, in_r.unExponentWords(), i);
  }
  void Add(const SQuark& in_r, bool in_bSubtract) const {
    uint64 unCarry = in_bSubtract ? 1 : 0;
    for (ulong i = 0; i < n; ++i) {
      ulong w = unExponentWord(in_r.puWords, in_r.unExponentWords(), i);
      if (in_bSubtract) w = ~w;
      const uint64 t = uint64(pu[i]) + w + unCarry;
      pu[i] = ulong(t);
      unCarry = t >> 32;
    }
  }
  void AddSmall(sint64 in_sK) const {
    uint64 unCarry = 0;
    for (ulong i = 0; i < n; ++i) {
      const ulong kw = unWordOf(in_sK, i);
      const uint64 t = uint64(pu[i]) + kw + unCarry;
      pu[i] = ulong(t);
      unCarry = t >> 32;
    }
  }
  // Stores into E biased words when it fits.
  int iStore(ulong* out_pu, ulong in_unE) const {
    const bool bNegative = (pu[n - 1] & kQuarkSignBit) != 0;
    if (in_unE < n) {
      const ulong unExt = bNegative ? 0xFFFFFFFFu : 0u;
      bool bFits = ((pu[in_unE - 1] & kQuarkSignBit) != 0) == bNegative;
      for (ulong i = in_unE; i < n && bFits; ++i) bFits = pu[i] == unExt;
      if (!bFits) return bNegative ? -1 : 1;
    }
    for (ulong i = 0; i < in_unE; ++i) out_pu[i] = i < n ? pu[i] : (bNegative ? 0xFFFFFFFFu : 0u);
    out_pu[in_unE - 1] ^= kQuarkSignBit;
    return 0;
  }
};

// Writes an exponent that is known as a signed 64-bit number into E stored words, when it fits.
inline int iStoreExponent(ulong* out_pu, ulong in_unE, sint64 in_sX) {
  if (in_unE == 1) {
    if (in_sX < -0x80000000LL) return -1;
    if (in_sX > 0x7FFFFFFFLL) return 1;
    out_pu[0] = ulong(in_sX + 0x80000000LL);
    return 0;
  }
  for (ulong i = 0; i < in_unE; ++i) out_pu[i] = unWordOf(in_sX, i);
  out_pu[in_unE - 1] ^= kQuarkSignBit;
  return 0;
}

}  // namespace velmora::quark
