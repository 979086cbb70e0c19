#pragma once
// Division by one normalised 64-bit limb through its precomputed reciprocal (Moeller and
// Granlund): one hardware division per divisor, then two multiplications a quotient digit.
#include "mpcore/quark_fixed.h"
#include "mpcore/quark_inline.h"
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
VELMORA_FORCE_INLINE inline uint64 unDivideByReciprocal(uint64 u1, uint64 u0, uint64 d, uint64 inv,
                                                        uint64& out_unRem) {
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

// out := a - b - c, returning the borrow out (a subtract-with-borrow instruction where there is
// one).
VELMORA_FORCE_INLINE inline unsigned char ucSubtractBorrow(uint64 a, uint64 b, unsigned char c,
                                                           uint64& out) {
#if defined(__x86_64__)
  unsigned long long t;  // the intrinsic's type, not the limb's (see ucAddCarry)
  const unsigned char ucBorrow = _subborrow_u64(c, a, b, &t);
  out = t;
  return ucBorrow;
#else
  const u128 t = u128(a) - b - c;
  out = uint64(t);
  return static_cast<unsigned char>((t >> 64) & 1);
#endif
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
VELMORA_FORCE_INLINE inline uint64 unDivide3By2(uint64 u2, uint64 u1, uint64 u0, uint64 d1,
                                                uint64 d0, uint64 v, uint64& out_r1,
                                                uint64& out_r0) {
  uint64 q1, r1 = u1, r0 = u0;
#if defined(__x86_64__)
  // The same steps as below, their carries in the flags (compiled, each went through setb and
  // back); r1 holds u1 until it is formed.
  uint64 q0, t0, t1;
  __asm__(
      "movq %[u2], %%rax\n\t"
      "mulq %[v]\n\t"                  // (q1, q0) = v u2
      "addq %[r1], %%rax\n\t"          // + (u2, u1)
      "adcq %[u2], %%rdx\n\t"
      "movq %%rax, %[q0]\n\t"
      "movq %%rdx, %[q1]\n\t"
      "movq %[d1], %[t0]\n\t"          // r1 = u1 - d1 q1
      "imulq %[q1], %[t0]\n\t"
      "subq %[t0], %[r1]\n\t"
      "subq %[d0], %[r0]\n\t"          // (r1, r0) = (r1, u0) - (d1, d0)
      "sbbq %[d1], %[r1]\n\t"
      "movq %[d0], %%rax\n\t"          // - d0 q1
      "mulq %[q1]\n\t"
      "subq %%rax, %[r0]\n\t"
      "sbbq %%rdx, %[r1]\n\t"
      // q1 + 1, less one when r1 >= q0 (taken about as often as not: a mask, not a branch):
      // t1 = -(r1 < q0), q1 -= t1; then the divisor back into (r1, r0) under ~t1.
      "cmpq %[q0], %[r1]\n\t"
      "sbbq %[t1], %[t1]\n\t"
      "subq %[t1], %[q1]\n\t"
      "notq %[t1]\n\t"
      "movq %[d0], %[t0]\n\t"
      "andq %[t1], %[t0]\n\t"
      "andq %[d1], %[t1]\n\t"
      "addq %[t0], %[r0]\n\t"
      "adcq %[t1], %[r1]"
      : [q0] "=&r"(q0), [q1] "=&r"(q1), [t0] "=&r"(t0), [t1] "=&r"(t1), [r1] "+&r"(r1),
        [r0] "+&r"(r0)
      : [u2] "r"(u2), [v] "r"(v), [d1] "r"(d1), [d0] "r"(d0)
      : "rax", "rdx", "cc");
#else
  // Limb by limb with explicit carries: 128-bit temporaries here were kept in memory, on the
  // path from one digit to the next.
  const u128 t = u128(v) * u2;
  uint64 q0;
  unsigned char c = ucAddCarry(uint64(t), u1, 0, q0);
  ucAddCarry(uint64(t >> 64), u2, c, q1);
  r1 = u1 - q1 * d1;
  const u128 p = u128(d0) * q1;
  c = ucSubtractBorrow(u0, d0, 0, r0);
  ucSubtractBorrow(r1, d1, c, r1);
  c = ucSubtractBorrow(r0, uint64(p), 0, r0);
  ucSubtractBorrow(r1, uint64(p >> 64), c, r1);
  ++q1;
  // Taken about as often as not: a mask, not a branch.
  const uint64 unMask = uint64(0) - uint64(r1 >= q0);
  q1 += unMask;
  c = ucAddCarry(r0, unMask & d0, 0, r0);
  ucAddCarry(r1, unMask & d1, c, r1);
#endif
  if (r1 > d1 || (r1 == d1 && r0 >= d0)) [[unlikely]] {
    // Into new limbs: with the address of r1 or r0 taken, both went through the stack on every
    // digit.
    ++q1;
    uint64 s1, s0;
    const unsigned char b = ucSubtractBorrow(r0, d0, 0, s0);
    ucSubtractBorrow(r1, d1, b, s1);
    r1 = s1;
    r0 = s0;
  }
  out_r1 = r1;
  out_r0 = r0;
  return q1;
}

// u[0 .. n - 1] -= q v[0 .. n - 1], n >= 0; returns the limb to subtract from u[n] (the product's
// top limb plus the borrow), and u[n - 1]'s new value in out_unTop for n > 0. One limb at a time,
// its carry and borrow in one limb.
inline uint64 unSubtractProductPortable(uint64* u, const uint64* v, sint64 n, uint64 q,
                                        uint64& out_unTop) {
  uint64 unCarry = 0;
  for (sint64 i = 0; i < n; ++i) SubtractProductStep(q, v[i], unCarry, u[i]);
  if (n > 0) out_unTop = u[n - 1];
  return unCarry;
}

#if defined(__x86_64__)
// The same for a processor with BMI2 and ADX, from w = ~v (limb by limb, kept by the caller):
// u - q v = u + q w + q - q 2^(64 n), so the row q w (its limbs lo + the previous hi, in the
// overflow flag: adox) and its sum with u (in the carry flag: adcx) are two additions of one cycle
// a limb, q entering as the first hi. mulx touches no flag; four limbs a turn, entered at the
// slot that leaves a multiple of four, the index counting up to zero with lea and jrcxz.
inline uint64 unSubtractProductCarryChains(uint64* u, const uint64* w, sint64 n, uint64 q,
                                           uint64& out_unTop) {
  if (n <= 0) return 0;
  const sint64 s = -n & 3;  // the slots skipped on entry
  sint64 i = -n - s;
  uint64* ue = u + n;
  const uint64* we = w + n;
  uint64 a = q, b = q, lo;
  __asm__ volatile(
      "cmpq $1, %[s]\n\t"
      "je 11f\n\t"
      "cmpq $2, %[s]\n\t"
      "je 12f\n\t"
      "cmpq $3, %[s]\n\t"
      "je 13f\n\t"
      "xorl %k[lo], %k[lo]\n\t"  // CF = OF = 0
      "jmp 20f\n"
      "11:\n\t"
      "xorl %k[lo], %k[lo]\n\t"
      "jmp 21f\n"
      "12:\n\t"
      "xorl %k[lo], %k[lo]\n\t"
      "jmp 22f\n"
      "13:\n\t"
      "xorl %k[lo], %k[lo]\n\t"
      "jmp 23f\n"
      // Slot k: limb i + k; the carry limb alternates between a and b.
      "20:\n\t"
      "mulx (%[w],%%rcx,8), %[lo], %[b]\n\t"
      "adox %[a], %[lo]\n\t"
      "adcx (%[u],%%rcx,8), %[lo]\n\t"
      "movq %[lo], (%[u],%%rcx,8)\n"
      "21:\n\t"
      "mulx 8(%[w],%%rcx,8), %[lo], %[a]\n\t"
      "adox %[b], %[lo]\n\t"
      "adcx 8(%[u],%%rcx,8), %[lo]\n\t"
      "movq %[lo], 8(%[u],%%rcx,8)\n"
      "22:\n\t"
      "mulx 16(%[w],%%rcx,8), %[lo], %[b]\n\t"
      "adox %[a], %[lo]\n\t"
      "adcx 16(%[u],%%rcx,8), %[lo]\n\t"
      "movq %[lo], 16(%[u],%%rcx,8)\n"
      "23:\n\t"
      "mulx 24(%[w],%%rcx,8), %[lo], %[a]\n\t"
      "adox %[b], %[lo]\n\t"
      "adcx 24(%[u],%%rcx,8), %[lo]\n\t"
      "movq %[lo], 24(%[u],%%rcx,8)\n\t"
      "leaq 4(%%rcx), %%rcx\n\t"
      "jrcxz 30f\n\t"
      "jmp 20b\n"
      "30:\n\t"
      "movq %[lo], %[top]\n\t"  // the last limb, kept for the next digit
      "movl $0, %k[lo]\n\t"  // leaves the flags
      "adox %[lo], %[a]\n\t"  // the row's last carry
      "adcx %[lo], %[a]"        // and the sum's
      : "+c"(i), [a] "+&r"(a), [b] "+&r"(b), [lo] "=&r"(lo), [top] "=&r"(out_unTop)
      : [u] "r"(ue), [w] "r"(we), [s] "r"(s), "d"(q)
      : "cc", "memory");
  // a = the sum's limbs above n: u - q v = (u's new limbs) - (q - a) 2^(64 n).
  return q - a;
}
#endif

// u[0 .. n - 1] -= q v[0 .. n - 1] by the fastest form the processor has (in_bChains: that of
// bHasCarryChains, read once by the caller; w = ~v for it); out_unTop as above.
VELMORA_FORCE_INLINE inline uint64 unSubtractProduct(bool in_bChains, uint64* u, const uint64* v,
                                                     const uint64* w, sint64 n, uint64 q,
                                                     uint64& out_unTop) {
#if defined(__x86_64__)
  if (in_bChains) return unSubtractProductCarryChains(u, w, n, q, out_unTop);
#endif
  static_cast<void>(w);
  return unSubtractProductPortable(u, v, n, q, out_unTop);
}

}  // namespace velmora::quark
