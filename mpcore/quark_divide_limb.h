#pragma once
// Division by one normalised 64-bit limb through its precomputed reciprocal (Moeller and
// Granlund): one hardware division per divisor, then two multiplications a quotient digit.
#include "mpcore/quark_fixed.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// floor((2^128 - 1) / d) - 2^64 for d with its top bit set.
inline uint64 unLimbReciprocal(uint64 in_unD) {
  uint64 unIgnored;
  return unDivide128(~in_unD, ~uint64(0), in_unD, unIgnored);
}

// floor((u1 * 2^64 + u0) / d) for u1 < d, d with its top bit set and inv its reciprocal; the
// remainder into out_unRem.
[[gnu::always_inline]] inline uint64 unDivideByReciprocal(uint64 u1, uint64 u0, uint64 d,
                                                          uint64 inv, uint64& out_unRem) {
  // inv u1 + (u1, u0) in two halves: a 128-bit sum here went through memory.
  const u128 t = u128(inv) * u1;
  const uint64 q0 = uint64(t) + u0;
  uint64 q1 = uint64(t >> 64) + u1 + (q0 < u0) + 1;
  uint64 r = u0 - q1 * d;
  // Taken about as often as not: a mask, not a branch.
  const uint64 unMask = uint64(0) - uint64(r > q0);
  q1 += unMask;
  r += unMask & d;
  if (r >= d) [[unlikely]] {
    ++q1;
    r -= d;
  }
  out_unRem = r;
  return q1;
}

}  // namespace velmora::quark
