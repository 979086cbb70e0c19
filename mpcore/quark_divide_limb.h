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

// The reciprocal of a normalised two-limb divisor (d1, d0), d1 with its top bit set:
// floor((2^192 - 1) / (d1, d0)) - 2^64, from the reciprocal of d1 and two corrections for d0.
inline uint64 unLimbPairReciprocal(uint64 d1, uint64 d0) {
  uint64 v = unLimbReciprocal(d1);
  uint64 p = d1 * v + d0;
  if (p < d0) {
    --v;
    if (p >= d1) {
      --v;
      p -= d1;
    }
    p -= d1;
  }
  const u128 t = u128(d0) * v;
  const uint64 t1 = uint64(t >> 64), t0 = uint64(t);
  p += t1;
  if (p < t1) {
    --v;
    if (p > d1 || (p == d1 && t0 >= d0)) --v;
  }
  return v;
}

// floor((u2, u1, u0) / (d1, d0)) for (u2, u1) < (d1, d0), (d1, d0) normalised with reciprocal v;
// the remainder into (out_r1, out_r0).
[[gnu::always_inline]] inline uint64 unDivide3By2(uint64 u2, uint64 u1, uint64 u0, uint64 d1,
                                                  uint64 d0, uint64 v, uint64& out_r1,
                                                  uint64& out_r0) {
  const u128 t = u128(v) * u2 + ((u128(u2) << 64) | u1);
  uint64 q1 = uint64(t >> 64);
  const uint64 q0 = uint64(t);
  const uint64 r1 = u1 - q1 * d1;
  u128 r = ((u128(r1) << 64) | u0) - u128(d0) * q1 - ((u128(d1) << 64) | d0);
  ++q1;
  // Taken about as often as not: a mask, not a branch.
  const uint64 unMask = uint64(0) - uint64(uint64(r >> 64) >= q0);
  q1 += unMask;
  r += ((u128(d1) << 64) | d0) & ((u128(unMask) << 64) | unMask);
  if (r >= ((u128(d1) << 64) | d0)) [[unlikely]] {
    ++q1;
    r -= (u128(d1) << 64) | d0;
  }
  out_r1 = uint64(r >> 64);
  out_r0 = uint64(r);
  return q1;
}

}  // namespace velmora::quark
