#pragma once
// The core's truncated product (quark::MultiplyInto's words) for magnitudes of one length W that
// stay as 64-bit limbs from one product to the next, as the inverse square root's Newton steps
// use them. A magnitude of W words is n = (W + 1) / 2 limbs, the first word on top of limb 0, its
// leading one at bit 62 of limb 0, the low half of the last limb zero for odd W; its exponent is
// kept apart. The kernels form the product buffer of W + 2 words by columns of limb products in a
// three-limb accumulator: the diagonals above the buffer's end whole, the word products at its
// end taken apart as the words demand (the low word of a word product that straddles the end
// dropped, products below it not formed). The unrolled kernels serve one W each: products,
// squares, operands of one or two limbs, and corrections near one (a run of zero or all-ones limbs
// after the first, whose products are not formed one by one); the length-generic one serves any W.
#include <cstdint>
#include <utility>

#include "mpcore/quark_double_limb.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// The longest W with unrolled kernels, and the longest the limb kernels take.
inline constexpr ulong kLimbProductFixedWords = 25;
inline constexpr ulong kLimbProductWords = 128;
inline constexpr ulong kLimbProductLimbs = kLimbProductWords / 2 + 2;

namespace limb_product {

// in_f(k) for k = 0 .. kN - 1, each a compile-time constant, the calls written out (the lambdas
// given are forced inline too: the large kernels are not inlined otherwise). For the steps whose
// index chooses a template argument.
template <class F, ulong... k>
VELMORA_FORCE_INLINE inline void ForEachOf(std::integer_sequence<ulong, k...>, F&& in_f) {
  (in_f(std::integral_constant<ulong, k>{}), ...);
}
template <ulong kN, class F>
VELMORA_FORCE_INLINE inline void ForEachConstant(F&& in_f) {
  ForEachOf(std::make_integer_sequence<ulong, kN>(), in_f);
}

// The unrolled kernels' index loops: VELMORA_FOR_EACH(kN, f) calls f(k) for k = 0 .. kN - 1, and
// the locals and choices that follow from an index are declared VELMORA_INDEX_CONSTEXPR and tested
// by VELMORA_IF_INDEX. Optimised, the indices are compile-time constants (ForEachConstant) and the
// choices made at compile time, so that each kernel folds to straight-line code. Unoptimised,
// nothing would fold: a copy of each lambda per index (thousands per file, each compiled in full
// and instrumented under the sanitizers) would only cost time and space, so the indices run as a
// loop and the choices are made at run time, by the same conditions.
#if defined(__OPTIMIZE__)
#define VELMORA_FOR_EACH(kN, ...) ::velmora::quark::limb_product::ForEachConstant<(kN)>(__VA_ARGS__)
#define VELMORA_INDEX_CONSTEXPR constexpr
#define VELMORA_IF_INDEX if constexpr
#else
#define VELMORA_FOR_EACH(kN, ...) ::velmora::quark::limb_product::ForEachBelow((kN), __VA_ARGS__)
#define VELMORA_INDEX_CONSTEXPR const
#define VELMORA_IF_INDEX if
#endif
template <class F>
inline void ForEachBelow(ulong in_n, F&& in_f) {
  for (ulong k = 0; k < in_n; ++k) in_f(k);
}

// The layout of the product buffer for W words: n limbs per operand, the boundary diagonal Kb
// (the limb products that reach the buffer's last word only in part); the formed buffer has n + 1
// limbs, the last holding the bits below the result, the rounding bit among them.
struct SShape {
  ulong n, Kb;
  bool bOdd;
  constexpr explicit SShape(ulong in_unW)
      : n((in_unW + 1) / 2), Kb(in_unW % 2 ? in_unW / 2 + 1 : in_unW / 2), bOdd(in_unW % 2 != 0) {}
};

// The part of u * v that the buffer holds when the limb product lies on the boundary diagonal:
// for even W the high word product whole and the high halves of the two middle ones, for odd W
// the high half of the high word product (at the top of a limb). Below 2^64.
VELMORA_FORCE_INLINE inline uint64 unBoundaryPart(uint64 u, uint64 v, bool in_bOdd) {
  const uint64 uh = u >> 32, ul = u & 0xFFFFFFFFu, vh = v >> 32, vl = v & 0xFFFFFFFFu;
  return in_bOdd ? (uh * vh) & 0xFFFFFFFF00000000ull
                 : uh * vh + ((uh * vl) >> 32) + ((ul * vh) >> 32);
}

// (c2:c1:c0) += u * v without the low word of its low word product (the diagonal just above the
// boundary for odd W).
VELMORA_FORCE_INLINE inline void MaskedAccumulate(uint64 u, uint64 v, uint64& c0, uint64& c1,
                                                  uint64& c2) {
  const u128 p = u128(u) * v;
  Accumulate(uint64(p) & 0xFFFFFFFF00000000ull, uint64(p >> 64), c0, c1, c2);
}

// (c2:c1:c0) -= v, the accumulator as a signed 192-bit number.
VELMORA_FORCE_INLINE inline void SubtractLimb(uint64 v, uint64& c0, uint64& c1, uint64& c2) {
  const uint64 b0 = c0 < v;
  c0 -= v;
  const uint64 b1 = c1 < b0;
  c1 -= b0;
  c2 -= b1;
}

// The buffer's limbs P[0 .. n] (P[0] leading at bit 61 or 60, as products of two magnitudes lead,
// or at bit 62 or 61, as the halved difference leads) into R[0 .. n - 1]: shifted left by in_s
// bits (0 .. 2) so that the leading one is at bit 62, rounded at the last word by the next bit,
// ties away from zero. True when the rounding carried out of the magnitude: R is then 1/2.
template <ulong kW>
VELMORA_FORCE_INLINE inline bool bRoundInto(const uint64* P, unsigned in_s, uint64* R,
                                            ulong in_unW) {
  const SShape sh(kW ? kW : in_unW);
  const ulong n = sh.n;
  const auto Shifted = [&](ulong j)
                           VELMORA_FORCE_INLINE { return unFunnelLeft(P[j], P[j + 1], in_s); };
  uint64 unRound;
  if constexpr (kW != 0) {
    VELMORA_FOR_EACH((kW + 1) / 2, [&](auto j) VELMORA_FORCE_INLINE { R[j] = Shifted(j); });
  } else {
    for (ulong j = 0; j < n; ++j) R[j] = Shifted(j);
  }
  if (sh.bOdd) {
    unRound = (R[n - 1] >> 31) & 1;
    R[n - 1] &= 0xFFFFFFFF00000000ull;
    unRound <<= 32;
  } else {
    unRound = (P[n] >> (63 - in_s)) & 1;
  }
  unsigned char c = ucAddCarry(R[n - 1], unRound, 0, R[n - 1]);
  if (c) [[unlikely]] {
    for (ulong j = n - 1; j-- > 0 && c;) c = ucAddCarry(R[j], 0, c, R[j]);
  }
  if (R[0] >> 63) [[unlikely]] {
    R[0] = 0x4000000000000000ull;  // the rest carried to zero
    return true;
  }
  return false;
}

// The product buffer of A by B (n limbs each) into P[0 .. n], unrolled for kW, B read as its first
// kNB limbs (the rest zero). For kSquare B is A and the columns take each pair of distinct limbs
// once; the buffer is then doubled and the squares of single limbs added (the truncation treats
// a_i b_j and a_j b_i alike).
template <ulong kW, bool kSquare, ulong kNB = (kW + 1) / 2>
VELMORA_FORCE_INLINE inline void FormProductFixed(const uint64* A, const uint64* B, uint64* P) {
  constexpr SShape sh(kW);
  constexpr ulong n = sh.n, Kb = sh.Kb;
  constexpr bool bOdd = sh.bOdd;
  uint64 c0 = 0, c1 = 0, c2 = 0;
  // The boundary diagonal (its parts lie on the limb of the column above), then each diagonal
  // upward; column K's sum leaves its low limb in P[K + 1] and carries the rest up.
  {
    UDoubleLimb unBoundary = 0;
    constexpr ulong I0 = Kb + 1 > n ? Kb + 1 - n : 0, I1 = Kb < n - 1 ? Kb : n - 1;
    VELMORA_FOR_EACH(I1 + 1, [&](auto I) VELMORA_FORCE_INLINE {
      VELMORA_IF_INDEX (I >= I0 && (!kSquare || 2 * I < Kb) && Kb - I < kNB)
        unBoundary += unBoundaryPart(A[I], B[Kb - I], bOdd);
    });
    c0 = uint64(unBoundary);
    c1 = uint64(unBoundary >> 64);
  }
  VELMORA_FOR_EACH(Kb, [&](auto i) VELMORA_FORCE_INLINE {
    VELMORA_INDEX_CONSTEXPR ulong K = Kb - 1 - i;
    VELMORA_INDEX_CONSTEXPR ulong I0 = K + 1 > n ? K + 1 - n : 0, I1 = K < n - 1 ? K : n - 1;
    VELMORA_FOR_EACH(I1 + 1, [&](auto I) VELMORA_FORCE_INLINE {
      VELMORA_IF_INDEX (I >= I0 && (!kSquare || 2 * I < K) && K - I < kNB) {
        VELMORA_IF_INDEX (bOdd && i == 0) {
          MaskedAccumulate(A[I], B[K - I], c0, c1, c2);
        } else {
          MultAccumulate(A[I], B[K - I], c0, c1, c2);
        }
      }
    });
    P[K + 1] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  });
  P[0] = c0;
  if constexpr (kSquare) {
    // P := 2 P + the squares A[I]^2 of the columns 2I (high limb at P[2I], low at P[2I + 1]).
    UDoubleLimb acc = 0;
    VELMORA_FOR_EACH(n + 1, [&](auto i) VELMORA_FORCE_INLINE {
      VELMORA_INDEX_CONSTEXPR ulong j = n - i;
      acc += UDoubleLimb(P[j]) << 1;
      VELMORA_IF_INDEX (j == Kb && Kb % 2 == 0 && Kb / 2 < kNB)
        acc += unBoundaryPart(A[Kb / 2], A[Kb / 2], bOdd);
      VELMORA_IF_INDEX (j >= 1 && (j - 1) % 2 == 0 && j - 1 < Kb && (j - 1) / 2 < kNB) {
        const u128 q = u128(A[(j - 1) / 2]) * A[(j - 1) / 2];
        acc += bOdd && j - 1 == Kb - 1 ? uint64(q) & 0xFFFFFFFF00000000ull : uint64(q);
      }
      VELMORA_IF_INDEX (j % 2 == 0 && j < Kb && j / 2 < kNB)
        acc += uint64((u128(A[j / 2]) * A[j / 2]) >> 64);
      P[j] = uint64(acc);
      acc = acc >> 64;
    });
  }
}

// The product of A by B (n limbs each) for a B near one: its limbs 1 .. r all 0 or (bOnes) all
// ones, taken as FormProductSparse takes them; unrolled for kW, the products of B's other limbs
// chosen at run time; A read as its first kNA limbs (the rest zero).
template <ulong kW, ulong kNA = (kW + 1) / 2>
VELMORA_FORCE_INLINE inline void FormProductNearOne(const uint64* A, const uint64* B, ulong r,
                                                    bool bOnes, uint64* P) {
  constexpr SShape sh(kW);
  constexpr ulong n = sh.n, Kb = sh.Kb;
  constexpr bool bOdd = sh.bOdd;
  // The columns formed whole: the boundary, and for odd W the masked one above it.
  constexpr ulong Ke = bOdd ? Kb - 2 : Kb - 1;
  const auto bTaken = [&](ulong J) VELMORA_FORCE_INLINE { return J == 0 || J > r || bOnes; };
  uint64 c0 = 0, c1 = 0, c2 = 0;
  {
    UDoubleLimb unBoundary = 0;
    constexpr ulong I0 = Kb + 1 > n ? Kb + 1 - n : 0, I1 = Kb < n - 1 ? Kb : n - 1;
    VELMORA_FOR_EACH(I1 + 1, [&](auto I) VELMORA_FORCE_INLINE {
      VELMORA_IF_INDEX (I >= I0 && I < kNA)
        if (bTaken(Kb - I)) unBoundary += unBoundaryPart(A[I], B[Kb - I], bOdd);
    });
    c0 = uint64(unBoundary);
    c1 = uint64(unBoundary >> 64);
  }
  if constexpr (bOdd) {
    constexpr ulong K = Kb - 1;
    constexpr ulong I0 = K + 1 > n ? K + 1 - n : 0, I1 = K < n - 1 ? K : n - 1;
    VELMORA_FOR_EACH(I1 + 1, [&](auto I) VELMORA_FORCE_INLINE {
      VELMORA_IF_INDEX (I >= I0 && I < kNA)
        if (bTaken(K - I)) MaskedAccumulate(A[I], B[K - I], c0, c1, c2);
    });
    P[K + 1] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  VELMORA_FOR_EACH(Ke + 1, [&](auto i) VELMORA_FORCE_INLINE {
    VELMORA_INDEX_CONSTEXPR ulong K = Ke - i;
    VELMORA_INDEX_CONSTEXPR ulong I1 = K < n - 1 ? K : n - 1;
    VELMORA_IF_INDEX (K < kNA) MultAccumulate(A[K], B[0], c0, c1, c2);
    if (bOnes) {
      VELMORA_IF_INDEX (i == 0) {
        for (ulong J = 1; J <= r && J <= K; ++J)
          if (K - J < kNA) SubtractLimb(A[K - J], c0, c1, c2);
      } else {
        VELMORA_IF_INDEX (K < kNA) Accumulate(A[K], 0, c0, c1, c2);
        if (K >= r && K - r < kNA) SubtractLimb(A[K - r], c0, c1, c2);
      }
    }
    // B's limbs beyond the run: J = K - I from r + 1 up.
    VELMORA_FOR_EACH(I1 + 1, [&](auto I) VELMORA_FORCE_INLINE {
      VELMORA_IF_INDEX (K - I >= 1 && K - I < n && I < kNA)
        if (K - I > r) MultAccumulate(A[I], B[K - I], c0, c1, c2);
    });
    P[K + 1] = c0;
    c0 = c1;
    c1 = c2;
    c2 = uint64(sint64(c2) >> 63);
  });
  P[0] = c0;
}

// The product buffer for any W, with A read as its first nA limbs (the rest zero) and B as its
// first nB; B's limbs 1 .. r all 0 or (bOnes) all ones. Those are not formed:
// for ones, u (2^64 - 1) = u 2^64 - u, and the u 2^64 of column K + 1 met with the - u of column
// K leaves column K with A[K] - A[K - r] alone. Only the columns whose products are all whole
// take that sum; the accumulator is signed between columns.
inline void FormProductSparse(const uint64* A, ulong nA, const uint64* B, ulong nB, ulong r,
                              bool bOnes, uint64* P, ulong in_unW) {
  const SShape sh(in_unW);
  const ulong Kb = sh.Kb;
  const bool bOdd = sh.bOdd;
  const auto JFirst = [nA](ulong K) { return K + 1 > nA ? K + 1 - nA : 0; };
  const auto JLast = [nB](ulong K) { return K < nB - 1 ? K : nB - 1; };
  uint64 c0 = 0, c1 = 0, c2 = 0;
  {
    UDoubleLimb unBoundary = 0;
    for (ulong J = JFirst(Kb), J1 = JLast(Kb); J <= J1; ++J)
      unBoundary += unBoundaryPart(A[Kb - J], B[J], bOdd);
    c0 = uint64(unBoundary);
    c1 = uint64(unBoundary >> 64);
  }
  const auto Shift = [&](ulong K) {
    P[K + 1] = c0;
    c0 = c1;
    c1 = c2;
    c2 = uint64(sint64(c2) >> 63);
  };
  ulong K = Kb;
  if (bOdd) {
    --K;
    for (ulong J = JFirst(K), J1 = JLast(K); J <= J1; ++J)
      MaskedAccumulate(A[K - J], B[J], c0, c1, c2);
    Shift(K);
  }
  // The columns of whole products, the first of them (the edge) without the part it would take
  // from column K + 1, which is formed whole.
  const ulong J0 = r + 1;
  bool bEdge = true;
  while (K-- > 0) {
    if (K < nA) MultAccumulate(A[K], B[0], c0, c1, c2);
    if (bOnes) {
      if (bEdge) {
        for (ulong J = 1; J <= r && J <= K; ++J)
          if (K - J < nA) SubtractLimb(A[K - J], c0, c1, c2);
      } else {
        if (K < nA) Accumulate(A[K], 0, c0, c1, c2);
        if (K >= r && K - r < nA) SubtractLimb(A[K - r], c0, c1, c2);
      }
    }
    bEdge = false;
    const ulong J1 = JLast(K);
    ulong J = JFirst(K) > J0 ? JFirst(K) : J0;
    for (; J + 1 <= J1; J += 2) {
      MultAccumulate(A[K - J], B[J], c0, c1, c2);
      MultAccumulate(A[K - J - 1], B[J + 1], c0, c1, c2);
    }
    if (J == J1) MultAccumulate(A[K - J], B[J], c0, c1, c2);
    Shift(K);
  }
  P[0] = c0;
}

}  // namespace limb_product

// The inverse square root's last iterate at W = M + 1 words, as limbs and an exponent, for a
// positive value of 2 <= M < kLimbProductWords: by the steps chosen for it, or by the specified
// steps or the rising ones alone (which tests hold against each other); false where a square left
// [1/2, 2).
enum class EInverseSqrtSteps { kChosen, kSpecified, kRising };
bool bInverseSqrtOnLimbs(const SQuark& in_r, EInverseSqrtSteps in_eSteps, uint64* out_Y,
                         int& out_iY);

}  // namespace velmora::quark
