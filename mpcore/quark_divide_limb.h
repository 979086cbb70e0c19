#pragma once
// Division by one normalised 64-bit limb through its precomputed reciprocal (Moeller and
// Granlund): one hardware division per divisor, then two multiplications a quotient digit.
#include "mpcore/quark_fixed.h"
#include "mpcore/quark_limbs.h"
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

// out := a - b - c, returning the borrow out (a subtract-with-borrow instruction where there is
// one).
[[gnu::always_inline]] inline unsigned char ucSubtractBorrow(uint64 a, uint64 b, unsigned char c,
                                                             uint64& out) {
#if defined(__x86_64__)
  typedef unsigned long long __attribute__((may_alias)) UAliasLimb;
  return __builtin_ia32_sbb_u64(c, a, b, reinterpret_cast<UAliasLimb*>(&out));
#else
  const u128 t = u128(a) - b - c;
  out = uint64(t);
  return static_cast<unsigned char>((t >> 64) & 1);
#endif
}

// u[0 .. n - 1] -= q v[0 .. n - 1], n >= 0; returns the limb to subtract from u[n] (the product's
// top limb plus the borrow). One limb at a time, its carry and borrow in one limb.
inline uint64 unSubtractProductPortable(uint64* u, const uint64* v, sint64 n, uint64 q) {
  uint64 unCarry = 0;
  for (sint64 i = 0; i < n; ++i) SubtractProductStep(q, v[i], unCarry, u[i]);
  return unCarry;
}

#if defined(__x86_64__)
// The same for a processor with BMI2 and ADX. The row q v and the difference are two carry chains
// of one cycle a limb instead of one chain through both: the row's limbs lo + the previous hi in
// the overflow flag (adox), u + ~row + 1 in the carry flag (adcx); mulx touches neither flag, and
// the loop counts with lea and jrcxz, which touch none.
inline uint64 unSubtractProductCarryChains(uint64* u, const uint64* v, sint64 n, uint64 q) {
  uint64 unCarry = 0, l0, h0, l1;
  __asm__ volatile(
      "testb $1, %%cl\n\t"
      "jz 3f\n\t"
      // An odd count: one limb first.
      "xorl %k[l0], %k[l0]\n\t"  // clears OF (and CF)
      "stc\n\t"                  // CF = 1: no borrow yet
      "mulx (%[v]), %[l0], %[h0]\n\t"
      "adox %[hi], %[l0]\n\t"
      "movq %[h0], %[hi]\n\t"
      "notq %[l0]\n\t"
      "adcx (%[u]), %[l0]\n\t"
      "movq %[l0], (%[u])\n\t"
      "leaq 8(%[u]), %[u]\n\t"
      "leaq 8(%[v]), %[v]\n\t"
      "leaq -1(%%rcx), %%rcx\n\t"
      "jrcxz 2f\n\t"
      "jmp 1f\n"
      "3:\n\t"
      "xorl %k[l0], %k[l0]\n\t"
      "stc\n\t"
      "jrcxz 2f\n"
      // Two limbs a turn.
      "1:\n\t"
      "mulx (%[v]), %[l0], %[h0]\n\t"
      "adox %[hi], %[l0]\n\t"
      "mulx 8(%[v]), %[l1], %[hi]\n\t"
      "adox %[h0], %[l1]\n\t"
      "notq %[l0]\n\t"
      "notq %[l1]\n\t"
      "adcx (%[u]), %[l0]\n\t"
      "adcx 8(%[u]), %[l1]\n\t"
      "movq %[l0], (%[u])\n\t"
      "movq %[l1], 8(%[u])\n\t"
      "leaq 16(%[u]), %[u]\n\t"
      "leaq 16(%[v]), %[v]\n\t"
      "leaq -2(%%rcx), %%rcx\n\t"
      "jrcxz 2f\n\t"
      "jmp 1b\n"
      "2:\n\t"
      "movl $0, %k[l0]\n\t"
      "adox %[l0], %[hi]\n\t"  // the row's last carry
      "sbbq $-1, %[hi]"          // and the borrow: hi + 1 - CF
      : [u] "+r"(u), [v] "+r"(v), "+c"(n), [hi] "+r"(unCarry), [l0] "=&r"(l0), [h0] "=&r"(h0),
        [l1] "=&r"(l1)
      : "d"(q)
      : "cc", "memory");
  return unCarry;
}
#endif

// u[0 .. n - 1] -= q v[0 .. n - 1] by the fastest form the processor has (in_bChains: that of
// bHasCarryChains, read once by the caller).
[[gnu::always_inline]] inline uint64 unSubtractProduct(bool in_bChains, uint64* u, const uint64* v,
                                                      sint64 n, uint64 q) {
#if defined(__x86_64__)
  if (in_bChains) return unSubtractProductCarryChains(u, v, n, q);
#endif
  return unSubtractProductPortable(u, v, n, q);
}

}  // namespace velmora::quark
