#pragma once
// Products and quotients by a short factor or divisor: a mantissa of any length by one of one or
// two words (a float or a double entered exactly), formed on 64-bit limbs as one row of limb
// products or one limb division per limb. MultiplyInto and DivideInto choose them for such
// operands, so that every caller of the core's products and quotients takes them; the words and
// flags are those of the general paths.
#include <bit>
#include <cstdint>
#include <type_traits>

#include "mpcore/quark_convert.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"

namespace velmora::quark {

// Whether a view's mantissa is short enough for these kernels.
inline bool bIsShortFactor(const SQuark& in_r) { return in_r.unMantissaWords() <= 2; }

// The mantissa lengths compiled for their own (those of the fixed and long kernels); any other
// takes the loop for any length.
using SShortKernelSizes = SLongSizes<1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 24, 32>;

// dst := x * y and dst := x / y on the contract of MultiplyInto and DivideInto (both operands
// non-zero), for a short y.
void MultiplyByShort(SQuark& dst, const SQuark& x, const SQuark& y);
void DivideByShort(SQuark& dst, const SQuark& x, const SQuark& y);

// The kernel behind MultiplyByShort for x and dst of layout in_rHead and a y of in_unShortWords
// mantissa words, chosen once for a run of products by one short factor: {1, M} with M one of the
// long kernels' lengths (for a float's single word, its one-row product); null for any other
// layout. On MultiplyInto's contract: neither operand zero.
using FMultiply = void (*)(SQuark& dst, const SQuark& x, const SQuark& y);
FMultiply pfMultiplyByShort(const UQuarkHead& in_rHead, ulong in_unShortWords);

// The term of pfMultAccumulateTerm for a short factor b (t, a and p of the given layout).
FMultAccumulateTerm pfMultAccumulateShortTerm(const UQuarkHead& in_rHead, bool in_bSubtract);
// The same term where b is of {1, 1} (a float's entry): for {1, M} with M one of the long kernels'
// lengths its product takes b's single word by itself; the same words and flags.
FMultAccumulateTerm pfMultAccumulateFloatTerm(const UQuarkHead& in_rHead, bool in_bSubtract);

using SFloatRun = TUnitRun<const float>;
// t ±= a[k]·b[k] for k = 0 .. n - 1, each term pfMultAccumulateFloatTerm's with b[k] entered as
// roSetFloat enters it, for t and a of one layout {1, M}: one call for the whole walk, or nullptr
// for the layouts where that term is not the long kernels' own. t may lie in a's run.
using FMultAccumulateFloatDot = void (*)(SQuark& t, uint64 n, const SFloatRun& b,
                                         const SQuarkRun& a);
FMultAccumulateFloatDot pfMultAccumulateFloatDot(const UQuarkHead& in_rHead, bool in_bSubtract);

// The short-factor term on a float's words, for t and a of {1, M}, M <= 4, out of line.
void MultAccumulateShortTermOutOfRange(SQuark& t, const SQuark& a, const SFloatWords& in_b,
                                       bool in_bSubtract);

// The same term for t and a of one layout {1, M}, M <= 4 (quark::bDispatchFixed's), and a float's
// {1, 1} words in registers: the exact product rounded there and passed to the sum unstored. A
// product outside the range takes the short-factor term, with its flag and its zero product.
template <unsigned M, bool bSubtract, class Sum>
VELMORA_FORCE_INLINE inline void MultAccumulateFloatTerm(Sum& t, const SQuark& a,
                                                         const SFloatWords& in_b) {
  using F = SFixedLayout<1, M>;
  using U = typename SFixedLayout<1, M>::R;
  const ulong* pa = a.puWords;
  if (pa[1] == 0 || in_b.unMantissa == 0) return;
  const U A = F::template Load<U>(pa + 1);
  const uint64 b = in_b.unMantissa & kMagnitudeMask;  // its leading one at bit 30
  // The whole product, its leading one at bit 32 M + 29 (hb = 1) or 32 M + 28; the mantissa is
  // the kBits bits from bit 30 + hb on, the bit below them rounds (ties away).
  U m;
  unsigned hb;
  bool bRound;
  if constexpr (M == 1) {
    const uint64 P = A * b;
    hb = unsigned(P >> 61);
    m = P >> (30 + hb);
    bRound = ((P >> (29 + hb)) & 1) != 0;
  } else if constexpr (M <= 3) {
    // Below 2^126: A's high limb has at most 31 bits.
    u128 P = u128(uint64(A)) * b;
    if constexpr (M == 3) P += u128(uint64(A >> 64) * b) << 64;
    hb = unsigned(P >> (32 * M + 29));
    m = U(P >> (30 + hb));
    bRound = ((uint64(P) >> (29 + hb)) & 1) != 0;
  } else {
    // hi · 2^64 + lo, below 2^158.
    const u128 L = u128(uint64(A)) * b;
    const u128 H = u128(uint64(A >> 64)) * b + uint64(L >> 64);
    const uint64 lo = uint64(L);
    hb = unsigned(H >> 93);
    m = (H << (34 - hb)) | (lo >> (30 + hb));
    bRound = ((lo >> (29 + hb)) & 1) != 0;
  }
  sint64 e = sint64(pa[0]) + sint64(in_b.unExponent) - 2 * 0x80000000LL - sint64(1 - hb);
  m = F::uRounded(m, bRound, e);
  if (e < -0x80000000LL || e > 0x7FFFFFFFLL) [[unlikely]] {
    if constexpr (std::is_same_v<Sum, SQuark>) {
      MultAccumulateShortTermOutOfRange(t, a, in_b, bSubtract);
    } else {
      // A sum held in registers goes through memory for this rare step.
      ulong aunT[1 + M];
      t.Store(aunT);
      SQuark q(kHeadOfLength<M>, aunT);
      MultAccumulateShortTermOutOfRange(q, a, in_b, bSubtract);
      t = SFixedWords<M>::sLoad(aunT);
    }
    return;
  }
  const ulong unSignP = ((pa[1] ^ in_b.unMantissa) & kQuarkSignBit) ^ kQuarkSignBit;
  AccumulateFixedProduct<M, bSubtract>(t, m, e, unSignP);
}

// t ±= Σ a[k]·b[k] over n terms of that float term, t's words at io_puT, a's and b's where the
// walks point (a float walk and a word walk, each with pCurrent() and Next()). t lies outside a's
// run: the sum lives in registers until the last term.
template <unsigned M, bool bSubtract, class WalkB, class WalkA>
[[gnu::hot]] void FloatFixedDot(ulong* io_puT, uint64 n, WalkB b, WalkA a) {
  SFixedWords<M> t = SFixedWords<M>::sLoad(io_puT);
  for (; n != 0; --n) {
    MultAccumulateFloatTerm<M, bSubtract>(t, SQuark(kHeadOfLength<M>, a.pCurrent()),
                                          sFloatWords(std::bit_cast<std::uint32_t>(*b.pCurrent())));
    a.Next();
    b.Next();
  }
  t.Store(io_puT);
}

}  // namespace velmora::quark
