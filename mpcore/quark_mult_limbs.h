#pragma once
// The product kernels by mantissa length and the multiply-accumulate terms built on them, as
// templates: the files that build them for a band of lengths include this and instantiate their
// band (quark_mult_kernels.h lists the bands); nothing else includes it, so that each kernel is
// built once.
#include <type_traits>

#include "mpcore/quark_boundary_parts.h"
#include "mpcore/quark_double_limb.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_mult_kernels.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_term.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// The product of the magnitudes of x and y (dst's mantissa length Ma) formed as Ma + 2 words:
// partial products whose low half falls below those words contribute their high half only, those
// wholly below are not formed, so carries from below are not seen. On 64-bit limbs (kM != 0: both
// mantissas have kM words) the limb products of the diagonals above the boundary are whole, and
// the word products at the boundary are taken apart as the words demand: the same words as
// 32-bit schoolbook multiplication with that truncation. Summed by columns, each column's carry
// passed up once, or, for the lengths of the row form below, the whole limb products by rows: the
// same sum of the same products.
// io_puLimbs holds nMultLimbs(Ma, Mb) limbs,
// io_puSum the exponent sum's words when an exponent has more than one word (nullptr: the kernel
// finds them itself, only then, so that the common case pays nothing for them; a caller whose
// limbs are the scratch's passes its own).
constexpr ulong nMultLimbs(ulong in_unMa, ulong in_unMb) {
  return (in_unMa + 1) / 2 + (in_unMb + 1) / 2 + in_unMa / 2 + 4;
}

// The row form below runs on processors with the carry-less flag chains of ADX and the flagless
// multiply of BMI2; it is built for x86-64 only, and only where its registers are to be had (an
// optimising build without the address sanitizer), by GCC: its steps add their offsets to the
// operand's address as text, which clang's assembler rejects for an address without a
// displacement of its own.
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__clang__)
#define VELMORA_QUARK_ROWS 1
#else
#define VELMORA_QUARK_ROWS 0
#endif

#if VELMORA_QUARK_ROWS
// Mantissas of kAdxRowsFrom .. kAdxRowsTo words take it: its sum, m + 1 limbs, lives in
// registers, in one window of up to nine limbs or in several, one after the other.
constexpr ulong kAdxRowsFrom = 5, kAdxRowsTo = 64;

// One row of products a B[j] (a in rdx) added into a window r[0 .. w] of the sum, whose limb r[k]
// stands i + k limbs below the row's top (i < 0: the row starts above the window). Step k takes
// the product whose low limb goes into r[k], on the CF chain, and its high limb into r[k - 1], on
// the OF chain, so that the two carries never meet.
#define VELMORA_ROW_STEP(k, k1)          \
  ".if " #k " > (%c[i]) && " #k          \
  " <= %c[w]\n\t"                        \
  "mulxq (" #k                           \
  "-1-(%c[i]))*8+%[b], %[lo], %[hi]\n\t" \
  "adcxq %[lo], %[r" #k                  \
  "]\n\t"                                \
  "adoxq %[hi], %[r" #k1                 \
  "]\n\t"                                \
  ".endif\n\t"
// The carry of the CF chain into r[i], the row's top limb.
#define VELMORA_ROW_TOP(k) ".if (%c[i]) == " #k "\n\tadcxq %[lo], %[r" #k "]\n\t.endif\n\t"
// An addend into r[w], the row's first limb, at the foot of the OF chain.
#define VELMORA_ROW_ADDEND(k) \
  ".if (%c[x] & 2) && %c[w] == " #k "\n\tadoxq %[bd], %[r" #k "]\n\t.endif\n\t"
// A window below another: the product that straddles the two gives its high limb to r[w] first.
#define VELMORA_ROW_CROSS(k)           \
  ".if (%c[x] & 1) && %c[w] == " #k    \
  "\n\t"                               \
  "mulxq (" #k                         \
  "-(%c[i]))*8+%[b], %[lo], %[hi]\n\t" \
  "adoxq %[hi], %[r" #k                \
  "]\n\t"                              \
  ".endif\n\t"

// A row's limb of A taken from the operand's words (its pair swapped by a flagless rotation at
// the row's start) instead of a register.
struct SWordPair {
  const ulong* pu;
};

// r[i .. w] += a * B[0 .. w - 1 - i] (and d at r[w] with kAddend) as above; the caller makes sure
// that nothing carries out of r[i]. A row that starts above the window (i < 0) also adds the low
// limb of the straddling product into r[0] and counts the carries out of r[0] in c; with kCross,
// the row is the upper part of one that a lower window took first, and adds the straddling
// product's high limb into r[w] (a window between two others does both).
template <long i, ulong w, bool kCross, bool kCount, ulong kB, bool kAddend = false, class TA>
VELMORA_FORCE_INLINE inline void AddProductRow(TA a, const uint64* B, uint64 (&r)[11], uint64& c,
                                               uint64 d = 0) {
  static_assert(i <= long(w) && w <= 8 && (i >= 0 || kCount) && !(kCross && kAddend));
  using BLimbs = const uint64[kB];
  constexpr bool kWords = std::is_same_v<TA, SWordPair>;
  uint64 lo, hi, unA;
  if constexpr (kWords) {
    // The pair's rotation stands apart from the row (volatile: one per row, in row order), so
    // that the pointer to the words is not bound beside the row's thirteen registers: a counting
    // row would then need every register that a target may leave free, and more where a frame
    // pointer or stack realignment takes one.
    __asm__ volatile("rorxq $32, %[am], %[a]"
                     : [a] "=d"(unA)
                     : [am] "m"(*reinterpret_cast<const unsigned char(*)[8]>(a.pu)));
  } else {
    unA = a;
  }
#define VELMORA_ROW_TEXT \
  "xorl %k[lo], %k[lo]\n\t" /* CF = OF = 0 */                                                  \
  VELMORA_ROW_ADDEND(0) VELMORA_ROW_ADDEND(1) VELMORA_ROW_ADDEND(2) VELMORA_ROW_ADDEND(3)       \
  VELMORA_ROW_ADDEND(4) VELMORA_ROW_ADDEND(5) VELMORA_ROW_ADDEND(6) VELMORA_ROW_ADDEND(7)       \
  VELMORA_ROW_ADDEND(8)                                                                         \
  VELMORA_ROW_CROSS(0) VELMORA_ROW_CROSS(1) VELMORA_ROW_CROSS(2) VELMORA_ROW_CROSS(3)           \
  VELMORA_ROW_CROSS(4) VELMORA_ROW_CROSS(5) VELMORA_ROW_CROSS(6) VELMORA_ROW_CROSS(7)           \
  VELMORA_ROW_CROSS(8)                                                                          \
  VELMORA_ROW_STEP(8, 7) VELMORA_ROW_STEP(7, 6)                                                 \
  VELMORA_ROW_STEP(6, 5) VELMORA_ROW_STEP(5, 4) VELMORA_ROW_STEP(4, 3) VELMORA_ROW_STEP(3, 2)   \
  VELMORA_ROW_STEP(2, 1) VELMORA_ROW_STEP(1, 0)                                                 \
  "movl $0, %k[lo]\n\t" /* mov keeps the flags */                                              \
  VELMORA_ROW_TOP(0) VELMORA_ROW_TOP(1) VELMORA_ROW_TOP(2) VELMORA_ROW_TOP(3) VELMORA_ROW_TOP(4) \
  VELMORA_ROW_TOP(5) VELMORA_ROW_TOP(6) VELMORA_ROW_TOP(7) VELMORA_ROW_TOP(8)                   \
  ".if (%c[i]) < 0\n\t"                                                                         \
  "mulxq (-1-(%c[i]))*8+%[b], %[lo], %[hi]\n\t"                                                 \
  "adcxq %[lo], %[r0]\n\t"                                                                      \
  "movl $0, %k[hi]\n\t"                                                                         \
  "adcxq %[hi], %[c]\n\t"                                                                       \
  "adoxq %[hi], %[c]\n\t"                                                                       \
  ".endif"
// x: bit 0 kCross, bit 1 kAddend (one operand for both: the count row is at the operand limit).
#define VELMORA_ROW_INPUTS                                        \
  [b] "m"(*reinterpret_cast<BLimbs*>(B)), [i] "i"(i), [w] "i"(w), \
      [x] "i"((kCross ? 1 : 0) | (kAddend ? 2 : 0)), [bd] "rm"(d)
  if constexpr (kCount) {
    __asm__(VELMORA_ROW_TEXT
            : [lo] "=&r"(lo), [hi] "=&r"(hi), "+d"(unA), [r0] "+r"(r[0]), [r1] "+r"(r[1]),
              [r2] "+r"(r[2]), [r3] "+r"(r[3]), [r4] "+r"(r[4]), [r5] "+r"(r[5]), [r6] "+r"(r[6]),
              [r7] "+r"(r[7]), [r8] "+r"(r[8]), [c] "+r"(c)
            : VELMORA_ROW_INPUTS
            : "cc");
  } else if constexpr (w <= 5) {
    // Short rows hold only the limbs they use in registers (the steps beyond w are skipped).
    __asm__(VELMORA_ROW_TEXT
            : [lo] "=&r"(lo), [hi] "=&r"(hi), "+d"(unA), [r0] "+r"(r[0]), [r1] "+r"(r[1]),
              [r2] "+r"(r[2]), [r3] "+r"(r[3]), [r4] "+r"(r[4]), [r5] "+r"(r[5])
            : VELMORA_ROW_INPUTS, [r6] "i"(0), [r7] "i"(0), [r8] "i"(0), [c] "i"(0)
            : "cc");
  } else {
    __asm__(VELMORA_ROW_TEXT
            : [lo] "=&r"(lo), [hi] "=&r"(hi),
              "+d"(unA), [r0] "+r"(r[0]), [r1] "+r"(r[1]), [r2] "+r"(r[2]), [r3] "+r"(r[3]),
              [r4] "+r"(r[4]), [r5] "+r"(r[5]), [r6] "+r"(r[6]), [r7] "+r"(r[7]), [r8] "+r"(r[8])
            : VELMORA_ROW_INPUTS, [c] "i"(0)
            : "cc");
  }
#undef VELMORA_ROW_TEXT
#undef VELMORA_ROW_INPUTS
}
#undef VELMORA_ROW_STEP
#undef VELMORA_ROW_TOP
#undef VELMORA_ROW_CROSS
#undef VELMORA_ROW_ADDEND

// P[0 .. top] += the parts of the rows 0 .. top above the windows below, whose carries out of
// P[top + 1] number c: nine limbs at a time from the lowest, each window but the top one counting
// what carries out of it for the next.
template <ulong top, ulong kB, class FA>
VELMORA_FORCE_INLINE inline void AddUpperWindows(FA&& A, const uint64* B, uint64* P, uint64 c) {
  constexpr ulong lo = top > 8 ? top - 8 : 0, w = top - lo;
  uint64 r[11] = {};
  r[w] = c;
  uint64 cUp = 0;
  [&]<ulong... t>(std::integer_sequence<ulong, t...>) VELMORA_FORCE_INLINE {
    (AddProductRow<long(top - t) - long(lo), w, true, (lo > 0), kB>(
         A.template operator()<top - t>(), B, r, cUp),
     ...);
  }
  (std::make_integer_sequence<ulong, top + 1>());
  Unrolled<w + 1>(w + 1, [&](ulong k) { P[lo + k] = r[k]; });
  if constexpr (lo > 0) AddUpperWindows<lo - 1, kB>(A, B, P, cUp);
}

// P[0 .. m] := the whole limb products A[i] B[j], i + j < m (A.operator()<i>() gives row i's limb
// of A, as a value or as its words), plus x0 at P[m] and x1 at P[m - 1],
// plus, with kAddends, in_fAddend(i) at P[m] for i = 1 .. m - 1 (each below 2^64, added by row i,
// so that no sum of them holds up the rows): row by row from the shortest, so that no row carries
// out of its top limb (all that has gone into P[i ..] is below half a unit of P[i - 1]: the rows
// from i on take A's limbs from i, below B^-i, times B's magnitude, below 1/2, and x1 or the
// addends' carries stay below m). Beyond nine limbs the low window P[h .. m] takes every row's
// part first, counting what carries out of it, then the windows above the rest (what went into a
// window from the rows above i, by the carries counted below it, is below 2 m units of its lowest
// limb, so the bound holds).
template <ulong m, ulong kB, bool kAddends, class FA, class F>
VELMORA_FORCE_INLINE inline void AddProductRows(FA&& A, const uint64* B, uint64* P, uint64 x0,
                                                uint64 x1, F&& in_fAddend) {
  uint64 c = 0;
  // Row i's addend (none for row 0).
  const auto Addend = [&]<long i>() -> uint64 {
    if constexpr (kAddends && i > 0) {
      return in_fAddend(ulong(i));
    } else {
      return 0;
    }
  };
  constexpr auto bAdds = [](long i) { return kAddends && i > 0; };
  if constexpr (m <= 8) {
    uint64 r[11] = {};
    r[m] = x0;
    r[m - 1] = x1;
    [&]<ulong... t>(std::integer_sequence<ulong, t...>) VELMORA_FORCE_INLINE {
      (AddProductRow<long(m - 1 - t), m, false, false, kB, bAdds(long(m - 1 - t))>(
           A.template operator()<m - 1 - t>(), B, r, c,
           Addend.template operator()<long(m - 1 - t)>()),
       ...);
    }
    (std::make_integer_sequence<ulong, m>());
    Unrolled<m + 1>(m + 1, [&](ulong k) { P[k] = r[k]; });
  } else {
    constexpr ulong h = m - 8;
    uint64 r[11] = {};
    r[8] = x0;
    r[7] = x1;
    [&]<ulong... t>(std::integer_sequence<ulong, t...>) VELMORA_FORCE_INLINE {
      (AddProductRow<long(m - 1 - t) - long(h), 8, false, true, kB, bAdds(long(m - 1 - t))>(
           A.template operator()<m - 1 - t>(), B, r, c,
           Addend.template operator()<long(m - 1 - t)>()),
       ...);
    }
    (std::make_integer_sequence<ulong, m>());
    Unrolled<9>(9, [&](ulong k) { P[h + k] = r[k]; });
    AddUpperWindows<h - 1, kB>(A, B, P, c);
  }
}

#endif  // VELMORA_QUARK_ROWS

// dst may also be a dot term's product (TRoundedProduct<kM>, x and y then of one exponent word
// too).
template <ulong kM, bool kPortable = false, class Dst = SQuark>
VELMORA_FORCE_INLINE inline void MultLimbs(Dst& dst, const SQuark& x, const SQuark& y,
                                           uint64* io_puLimbs, ulong* io_puSum) {
  constexpr bool kDotTerm = !std::is_same_v<Dst, SQuark>;
  const ulong unMa = kM ? kM : dst.unMantissaWords(), unMb = kM ? kM : y.unMantissaWords();
  const ulong nA = (unMa + 1) / 2, nB = (unMb + 1) / 2, m = unMa / 2;
  const bool bOdd = unMa & 1;
  const ulong nP = bOdd ? m + 2 : m + 1;
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong unEd = dst.unExponentWords();
  const bool bShortExponents = unEx == 1 && unEy == 1 && unEd == 1;
  // For one length, x's limbs apart from the rest: no pointer into the product reaches them, so
  // that they stay in registers instead of going through memory as well.
  uint64 aunA[kM ? (kM + 1) / 2 : 1];
  uint64* A = kM ? aunA : io_puLimbs;
  uint64* B = io_puLimbs + nA;
  uint64* P = B + nB + 1;  // the rounding reads one zero limb on either side of the product
  P[-1] = P[nP] = 0;
  const ulong unSign = unProductSign(x, y);
  LoadMagnitude<kM, kDotTerm>(x.puMantissa(), unMa, A, nA);
  LoadMagnitude<kM, kDotTerm>(y.puMantissa(), unMb, B, nB);
  constexpr ulong kA = (kM + 1) / 2;
  const auto First = [=](ulong K) { return K + 1 > nB ? K + 1 - nB : 0; };
  const auto Last = [=](ulong K) { return K < nA - 1 ? K : nA - 1; };
  // Calls in_f(A[I], B[K - I]) for the limb products of diagonal K.
  const auto Diagonal = [&](ulong K, auto&& in_f) {
    if constexpr (kM != 0) {
      Unrolled<kA>(kA, [&](ulong I) {
        if (I >= First(K) && I <= Last(K)) in_f(A[I], B[K - I]);
      });
    } else {
      const ulong I0 = First(K), I1 = Last(K);
      if (I0 > I1) return;
      const uint64* pa = A + I0;
      const uint64* pb = B + (K - I0);
      const sint64 n = sint64(I1 - I0) + 1;
      sint64 i = 0;
      for (; i + 1 < n; i += 2) {
        in_f(pa[i], pb[-i]);
        in_f(pa[i + 1], pb[-i - 1]);
      }
      if (i < n) in_f(pa[i], pb[-i]);
    }
  };
  // The boundary diagonal: for even Ma the word products with i + j = Ma whole and those with
  // i + j = Ma + 1 by their high halves; for odd Ma only the latter, one per limb product.
  constexpr ulong kKb = kM & 1 ? kM / 2 + 1 : kM / 2;
  const ulong Kb = bOdd ? m + 1 : m;
  UDoubleLimb unBoundary = 0;
  const auto unBoundaryPart = [=](uint64 uh, uint64 ul, uint64 vh, uint64 vl) -> uint64 {
    // At most (2^32 - 1)^2 + 2 (2^32 - 2) < 2^64.
    return bOdd ? (uh * vh) & 0xFFFFFFFF00000000ull
                : uh * vh + ((uh * vl) >> 32) + ((ul * vh) >> 32);
  };
  const auto AddBoundary = [&](uint64 uh, uint64 ul, uint64 vh, uint64 vl) {
    unBoundary += unBoundaryPart(uh, ul, vh, vl);
  };
  // The words straight from the operands (no limb here holds a first word, or a low word beyond
  // an odd mantissa): the part of A[I] B[Kb - I].
  const ulong* pa = x.puMantissa();
  const ulong* pb = y.puMantissa();
  const auto unBoundaryOf = [&](ulong I) {
    const ulong J = Kb - I;
    return unBoundaryPart(pa[2 * I], bOdd ? 0 : pa[2 * I + 1], pb[2 * J], bOdd ? 0 : pb[2 * J + 1]);
  };
#if VELMORA_QUARK_ROWS
  constexpr bool kRows = !kPortable && kM >= kAdxRowsFrom && kM <= kAdxRowsTo;
#else
  constexpr bool kRows = false;
#endif
  // For even Ma the row form adds each part in the row of its limb of A instead, so that their sum
  // does not hold up the rows.
  constexpr bool kRowAddends = kRows && kM % 2 == 0;
  if constexpr (kM != 0 && !kRowAddends) {
    Unrolled<kA>(kA, [&](ulong I) {
      if (I >= First(Kb) && I <= Last(Kb)) unBoundary += unBoundaryOf(I);
    });
  } else if constexpr (kM == 0) {
    Diagonal(Kb, [&](uint64 u, uint64 v) {
      AddBoundary(u >> 32, u & 0xFFFFFFFFu, v >> 32, v & 0xFFFFFFFFu);
    });
  }
  // Whole limb products, diagonal by diagonal upward, summed in a three-limb column accumulator;
  // for odd Ma the first diagonal's products lose the low word of their last word product (it
  // falls below the buffer).
  uint64 c0 = uint64(unBoundary), c1 = uint64(unBoundary >> 64), c2 = 0;
  const auto AddFirstOddDiagonal = [&] {
    Diagonal(m, [&](uint64 u, uint64 v) {
      const u128 t = u128(u) * v;
      Accumulate(uint64(t) & 0xFFFFFFFF00000000ull, uint64(t >> 64), c0, c1, c2);
    });
  };
#if VELMORA_QUARK_ROWS
  if constexpr (kRows) {
    // The diagonals below the whole ones by columns as below, the whole ones by rows.
    if (bOdd) {
      AddFirstOddDiagonal();
      P[m + 1] = c0;
      c0 = c1;
      c1 = c2;
    }
    // Row I's limb of A: for even Ma of 16 to 32 words, below the first, straight from x's
    // words (A does not stay in registers there, and staging it cost a store and a load per
    // limb; shorter A stays in registers, and longer rows take each limb in up to four windows,
    // where one rotation each measured slower than the staged limb), else from A.
    const auto RowA = [&]<ulong I>() VELMORA_FORCE_INLINE {
      if constexpr (kRowAddends && kM >= 16 && kM <= 32 && I > 0) {
        return SWordPair{pa + 2 * I};
      } else {
        return A[I];
      }
    };
    if constexpr (kRowAddends && (kDotTerm || kM >= 32)) {
      // The vector parts pay in a dot's run of terms (kDotTerm) and in single products from
      // 32 words on; shorter single products wait for them and measured slower so.
      uint64 aunParts[kM / 2];
      BoundaryParts<kM>(pa, pb, aunParts);
      AddProductRows<kM / 2, (kM + 1) / 2, true>(RowA, B, P, c0, c1,
                                                 [&](ulong I) { return aunParts[I]; });
    } else {
      AddProductRows<kM / 2, (kM + 1) / 2, kRowAddends>(RowA, B, P, c0, c1, unBoundaryOf);
    }
  }
#endif
  if constexpr (!kRows) {
    Unrolled<kKb>(Kb, [&](ulong i) {
      const ulong K = Kb - 1 - i;
      if (bOdd && i == 0) {
        AddFirstOddDiagonal();
      } else {
        Diagonal(K, [&](uint64 u, uint64 v) { MultAccumulate(u, v, c0, c1, c2); });
      }
      P[K + 1] = c0;
      c0 = c1;
      c1 = c2;
      c2 = 0;
    });
    P[0] = c0;
  }

  // The leading one stands at bit 61 or 60 of the first limb (the magnitudes lie in [1/4, 1/2)):
  // a shift known to be one of two keeps the rounding's limb offsets fixed.
  const unsigned p = P[0] >> 61 ? 2 : 3;
  if (kDotTerm || bShortExponents) [[likely]] {
    const sint64 e = sint64(x.puWords[0]) + sint64(y.puWords[0]) - 2 * 0x80000000LL + 2 - p;
    if constexpr (kDotTerm) {
      // Rounded where it lies: the term normalises it (and raises its range trouble).
      dst.Round(p, e, unSign);
    } else {
      const bool bCarry = bRoundLimbsInto<kM>(P, p, dst.puMantissa(), unMa, unSign);
      const int iOutcome = iStoreExponent(dst.puWords, 1, e + bCarry);
      if (iOutcome != 0) RaiseRange(iOutcome, dst);
    }
    return;
  }
  if constexpr (!kDotTerm) {
    const auto Finish = [&](ulong* io_puWords) {
      const SExponentSum sum{io_puWords, nExponentSumWords(x, y)};
      sum.Load(x);
      sum.Add(y, false);
      const bool bCarry = bRoundLimbsInto<kM>(P, p, dst.puMantissa(), unMa, unSign);
      sum.AddSmall(2 - sint64(p) + bCarry);
      const int iOutcome = sum.iStore(dst.puWords, unEd);
      if (iOutcome != 0) RaiseRange(iOutcome, dst);
    };
    if (io_puSum) return Finish(io_puSum);
    // The limbs lie on the caller's stack: the scratch is free for the exponent sum.
    const SExponentSpace own(x, y);
    Finish(own.puWords);
  }
}

// The limb kernel for one mantissa length, its limbs on the stack; out of line below. kChecked:
// the caller has made the processor check already.
template <ulong kM, bool kPortable = false, class Dst = SQuark, bool kChecked = false>
VELMORA_FORCE_INLINE inline void MultLongBody(Dst& dst, const SQuark& x, const SQuark& y) {
  uint64 aunOwnLimbs[nMultLimbs(kM, kM)];
  uint64* aunLimbs = aunOwnLimbs;
  if constexpr (!std::is_same_v<Dst, SQuark>) {
    // A dot's term forms its product in the limbs where it rounds it.
    static_assert(sizeof dst.aunLimbs >= sizeof aunOwnLimbs &&
                  Dst::kAt == (kM + 1) / 2 + (kM + 1) / 2 + 1);
    aunLimbs = dst.aunLimbs;
  }
#if VELMORA_QUARK_ROWS
  // The processor is checked once, before either path. Without the carry chains, the lengths of
  // their own share one portable kernel (a call: every inline copy of it doubled the code of the
  // kernels that hold this product); the lengths between them keep it inline.
  if constexpr (!kPortable && !kChecked && kM >= kAdxRowsFrom && kM <= kAdxRowsTo) {
    if (!bHasCarryChains()) {
      if constexpr (std::is_same_v<Dst, SQuark> && SLongKernelSizes::bHas(kM)) {
        return MultLongPortableKernel<kM>(dst, x, y);
      } else {
        return MultLimbs<kM, true>(dst, x, y, aunLimbs, nullptr);
      }
    }
  }
#endif
  MultLimbs<kM, kPortable>(dst, x, y, aunLimbs, nullptr);
}
template <ulong kM>
[[gnu::noinline]] VELMORA_FLATTEN void MultLong(SQuark& dst, const SQuark& x, const SQuark& y) {
  MultLongBody<kM>(dst, x, y);
}

// x * y for one layout: {1, kM} for kM <= 4, else of mantissa length kM (0: any length). Out of
// line, so that the entries that dispatch to it stay small; the layouts {1, M} find theirs in a
// table by M.
template <ulong kM>
[[gnu::noinline, gnu::hot]] VELMORA_FLATTEN SQuark& ProductOneLayout(SQuark& dst, const SQuark& x,
                                                                     const SQuark& y) {
  if constexpr (kM > 4) {
    if (dst.unExponentWords() == 1) [[likely]] {
      // Views on a layout that the compiler sees, so that their head reads fold away.
      SQuark d(kHeadOfLength<kM>, dst.puWords);
      const SQuark a(kHeadOfLength<kM>, x.puWords), b(kHeadOfLength<kM>, y.puWords);
      if (a.bIsZero() || b.bIsZero()) {
        d.SetZero();
      } else {
        MultLongBody<kM>(d, a, b);
      }
    } else if (x.bIsZero() || y.bIsZero()) {
      dst.SetZero();
    } else {
      MultLong<kM>(dst, x, y);
    }
  } else if (x.bIsZero() || y.bIsZero()) {
    dst.SetZero();
  } else if constexpr (kM >= 1 && kM <= 4) {
    MultFixed<kM>(dst, x, y);
  } else if (!bMultBetweenKernels(dst, x, y)) {
    MultGeneric(dst, x, y);
  }
  return dst;
}

template <ulong kM>
void MultLongKernel(SQuark& dst, const SQuark& x, const SQuark& y) {
  MultLong<kM>(dst, x, y);
}
template <ulong kM>
[[gnu::noinline]] VELMORA_FLATTEN void MultLongPortableKernel(SQuark& dst, const SQuark& x,
                                                              const SQuark& y) {
  MultLongBody<kM, true>(dst, x, y);
}

// Term(t, a[k], b[k], in_unNegate) for k = 0 .. n - 1, views of layout h, t a view or a limb
// image (a term called through a closure that holds t measured slower).
template <auto Term, class T>
VELMORA_FORCE_INLINE inline void WalkTerms(T& t, const UQuarkHead& h, uint64 n, const SQuarkRun& a,
                                           const SQuarkRun& b, ulong in_unNegate) {
  ulong* pa = a.pu;
  ulong* pb = b.pu;
  sint64 sStepA = a.sStride, sStepB = b.sStride;
  for (; n != 0; --n) {
    Term(t, SQuark(h, pa), SQuark(h, pb), in_unNegate);
    StepOn(pa, sStepA, a);
    StepOn(pb, sStepB, b);
  }
}

// The multiply-accumulate terms of those lengths, with the product inline, a whole walk in one
// call (a call per term measured a tenth of an eight-word term): t − a·b for in_unNegate =
// kQuarkSignBit, t + a·b for 0, one body for both signs (the entries of each sign below call it).
// Out of line also where the walk below falls back on it, which would otherwise hold a second
// copy.
template <ulong kM>
[[gnu::noinline, gnu::hot]] VELMORA_FLATTEN VELMORA_NO_CLONE void MultAccumulateLongDotSigned(
    SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b, ulong in_unNegate) {
  WalkTerms<&TermOfLength<kM, &MultLongBody<kM>>>(t, *t.pHead, n, a, b, in_unNegate);
}
// t apart from the runs: its words read before the walk and written after it, the sum held as a
// limb image in between (no word shuffles between terms: 3 % of a 20-word term).
template <ulong kM>
[[gnu::noinline, gnu::hot]] VELMORA_FLATTEN VELMORA_NO_CLONE void MultAccumulateLongDotApartSigned(
    SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b, ulong in_unNegate) {
#if VELMORA_QUARK_ROWS
  // The processor is checked once for the walk, not at every term (1-5 % of an eight-word term);
  // without the carry chains, the general walk.
  static_assert(kM >= kAdxRowsFrom && kM <= kAdxRowsTo);
  if (!bHasCarryChains()) return MultAccumulateLongDotSigned<kM>(t, n, a, b, in_unNegate);
#endif
  TLimbImage<kM> s;
  s.Load(t.puWords);
  constexpr auto Product = &MultLongBody<kM, false, TRoundedProduct<kM>, true>;
  WalkTerms<&TermOfImage<kM, Product>>(s, *t.pHead, n, a, b, in_unNegate);
  s.Store(t.puWords);
}
// A single term (the members' multiply-add) on its own copy: reached through the dot with n = 1,
// it was not flattened and measured a third slower at 64 words. One copy serves both signs from
// eight words on; below, each sign keeps its own, since one copy for both read a tenth slower at
// five and six words.
template <ulong kM>
[[gnu::noinline, gnu::hot]] VELMORA_FLATTEN VELMORA_NO_CLONE SQuark& MultAccumulateLongSigned(
    SQuark& t, const SQuark& a, const SQuark& b, ulong in_unNegate) {
  TermOfLength<kM, &MultLongBody<kM>>(t, a, b, in_unNegate);
  return t;
}
template <ulong kM, bool bSubtract>
[[gnu::hot]] VELMORA_FLATTEN SQuark& MultAccumulateLongKernel(SQuark& t, const SQuark& a,
                                                              const SQuark& b) {
  constexpr ulong kNegate = bSubtract ? kQuarkSignBit : 0;
  if constexpr (kM < 8) {
    TermOfLength<kM, &MultLongBody<kM>>(t, a, b, kNegate);
    return t;
  } else {
    return MultAccumulateLongSigned<kM>(t, a, b, kNegate);
  }
}

// The entries of each sign, as the tables hold them.
template <ulong kM, bool bSubtract>
void MultAccumulateLongDot(SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b) {
  MultAccumulateLongDotSigned<kM>(t, n, a, b, bSubtract ? kQuarkSignBit : 0);
}
template <ulong kM, bool bSubtract>
void MultAccumulateLongDotApart(SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b) {
  MultAccumulateLongDotApartSigned<kM>(t, n, a, b, bSubtract ? kQuarkSignBit : 0);
}

}  // namespace velmora::quark

// The explicit instantiations of a band's files: the kernels of one length (each once, in the
// band that lists it).
#define VELMORA_QUARK_PRODUCT_KERNELS(k)                                       \
  template SQuark& ProductOneLayout<k>(SQuark&, const SQuark&, const SQuark&); \
  template void MultLong<k>(SQuark&, const SQuark&, const SQuark&);            \
  template void MultLongKernel<k>(SQuark&, const SQuark&, const SQuark&);      \
  template void MultLongPortableKernel<k>(SQuark&, const SQuark&, const SQuark&);
// A term's product falls back on the product band's portable kernel, built there.
#define VELMORA_QUARK_TERM_KERNELS(k)                                                         \
  extern template void MultLongPortableKernel<k>(SQuark&, const SQuark&, const SQuark&);      \
  template SQuark& MultAccumulateLongKernel<k, false>(SQuark&, const SQuark&, const SQuark&); \
  template SQuark& MultAccumulateLongKernel<k, true>(SQuark&, const SQuark&, const SQuark&);  \
  template void MultAccumulateLongDot<k, false>(SQuark&, uint64, const SQuarkRun&,            \
                                                const SQuarkRun&);                            \
  template void MultAccumulateLongDot<k, true>(SQuark&, uint64, const SQuarkRun&,             \
                                               const SQuarkRun&);                             \
  template void MultAccumulateLongDotApart<k, false>(SQuark&, uint64, const SQuarkRun&,       \
                                                     const SQuarkRun&);                       \
  template void MultAccumulateLongDotApart<k, true>(SQuark&, uint64, const SQuarkRun&,        \
                                                    const SQuarkRun&);
#define VELMORA_QUARK_BETWEEN_KERNEL(k) \
  template void MultLong<k>(SQuark&, const SQuark&, const SQuark&);
