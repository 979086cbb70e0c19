#include "mpcore/quark_limb_product.h"

#include <cstring>
#include <utility>

#include "mpcore/quark_words.h"

namespace velmora::quark {

namespace {

constexpr uint64 kMaxLimbs = kLimbProductWords / 2;

// A column sum of 128-bit products with the carries above 128 bits counted apart.
struct SColumn {
  u128 sum = 0;
  uint64 unCarries = 0;

  void Add(u128 in_p) {
    sum += in_p;
    unCarries += sum < in_p ? 1u : 0u;
  }
  // The column's low 64 bits; the rest moves down to be the next column's start.
  uint64 unShift() {
    const uint64 r = uint64(sum);
    sum = (sum >> 64) | (u128(unCarries) << 64);
    unCarries = 0;
    return r;
  }
};

// Two words, the first the more significant, as one limb: a 64-bit load turned by 32 bits.
[[gnu::always_inline]] inline uint64 unPair(const ulong* in_pu) {
  uint64 v;
  std::memcpy(&v, in_pu, sizeof v);
  return (v << 32) | (v >> 32);
}
[[gnu::always_inline]] inline void SetPair(ulong* out_pu, uint64 in_v) {
  const uint64 w = (in_v << 32) | (in_v >> 32);
  std::memcpy(out_pu, &w, sizeof w);
}

// A magnitude's words as limbs, most significant first, A_I = a_2I X + a_2I+1 (X = 2^32), the
// sign bit cleared and an odd count padded with a zero word.
[[gnu::always_inline]] inline void LoadLimbs(const ulong* in_pm, ulong in_unWords,
                                             uint64* out_pLimbs) {
  for (uint64 I = 0; 2 * I + 1 < in_unWords; ++I) out_pLimbs[I] = unPair(in_pm + 2 * I);
  if (in_unWords % 2) out_pLimbs[in_unWords / 2] = uint64(in_pm[in_unWords - 1]) << 32;
  out_pLimbs[0] &= 0x7FFFFFFFFFFFFFFFull;
}

// The column sums unrolled for a fixed limb count kA (both operands): column kCol's products
// A_I B_J, I + J = kCol, or for a square the pairs I > J twice and the diagonal once.
template <uint64 kA, uint64 kCol, uint64... kJ>
[[gnu::always_inline]] inline void AddColumnOf(SColumn& io_rAcc, const uint64* aA, const uint64* aB,
                                               std::integer_sequence<uint64, kJ...>) {
  constexpr uint64 kFirst = kCol + 1 > kA ? kCol + 1 - kA : 0;
  (io_rAcc.Add(u128(aA[kCol - kFirst - kJ]) * aB[kFirst + kJ]), ...);
}

template <uint64 kA, uint64 kCol, uint64... kJ>
[[gnu::always_inline]] inline void AddSquareColumnOf(SColumn& io_rAcc, const uint64* aA,
                                                     std::integer_sequence<uint64, kJ...>) {
  constexpr uint64 kFirst = kCol + 1 > kA ? kCol + 1 - kA : 0;
  SColumn twice;
  (twice.Add(u128(aA[kCol - kFirst - kJ]) * aA[kFirst + kJ]), ...);
  io_rAcc.Add(twice.sum << 1);
  io_rAcc.unCarries += 2 * twice.unCarries + uint64(twice.sum >> 127);
  if constexpr (kCol % 2 == 0 && kCol / 2 < kA) io_rAcc.Add(u128(aA[kCol / 2]) * aA[kCol / 2]);
}

template <uint64 kA, bool kSquare, uint64 kCol>
[[gnu::always_inline]] inline void AddColumn(SColumn& io_rAcc, const uint64* aA, const uint64* aB) {
  constexpr uint64 kFirst = kCol + 1 > kA ? kCol + 1 - kA : 0;
  if constexpr (kSquare) {
    constexpr uint64 kCount = kCol > 2 * kFirst ? (kCol - 2 * kFirst + 1) / 2 : 0;
    AddSquareColumnOf<kA, kCol>(io_rAcc, aA, std::make_integer_sequence<uint64, kCount>{});
  } else {
    constexpr uint64 kLast = kCol < kA - 1 ? kCol : kA - 1;
    constexpr uint64 kCount = kFirst <= kLast ? kLast - kFirst + 1 : 0;
    AddColumnOf<kA, kCol>(io_rAcc, aA, aB, std::make_integer_sequence<uint64, kCount>{});
  }
}

// Columns kMaxCol down to 0 into limb positions kTop − kMaxCol up to kTop.
template <uint64 kA, bool kSquare, uint64 kTop, uint64 kMaxCol, uint64... kStep>
[[gnu::always_inline]] inline void AddColumns(SColumn& io_rAcc, const uint64* aA, const uint64* aB,
                                              uint64* out_pR,
                                              std::integer_sequence<uint64, kStep...>) {
  ((AddColumn<kA, kSquare, kMaxCol - kStep>(io_rAcc, aA, aB),
    out_pR[kTop - kMaxCol + kStep] = io_rAcc.unShift()),
   ...);
}

// Takes from the limb sum (limbs 0 .. unTop + 2 of io_pR) what it holds beyond the core's product:
// the low halves of column Ma + 1, and the pairs of columns Ma + 2 and Ma + 3 inside limb pairs
// with 2(I + J) <= Ma + 1. Returns the limb count.
[[gnu::always_inline]] inline uint64 unFinishProduct(const ulong* pa, ulong ma, const ulong* pb,
                                                     ulong mb, uint64 unOdd, uint64 unTop,
                                                     uint64* out_pR) {
  // In column Ma + 3 the pairs of two odd indices, in column Ma + 2 those with an odd one.
  // Neither index of these columns is 0 (i < Ma, j < Mb <= Ma), so no sign bit is met.
  const sint64 sMa = sint64(ma), sMb = sint64(mb);
  uint64 unLow1 = 0;  // at most 64 terms below 2^32
  for (sint64 i = sMa + 2 - sMb; i < sMa; ++i) unLow1 += ulong(uint64(pa[i]) * pb[sMa + 1 - i]);
  u128 unExcess2 = 0, unExcess3 = 0;
  // Column Ma + 2: every pair when the column is odd, else those of two odd indices.
  const sint64 sStep2 = (sMa + 2) % 2 ? 1 : 2;
  for (sint64 i = (sMa + 3 - sMb) | (sStep2 - 1); i < sMa; i += sStep2)
    unExcess2 += uint64(pa[i]) * pb[sMa + 2 - i];
  if ((sMa + 3) % 2 == 0)
    for (sint64 i = (sMa + 4 - sMb) | 1; i < sMa; i += 2)
      unExcess3 += uint64(pa[i]) * pb[sMa + 3 - i];
  // (E3 + E2 X + L1 X^2) X^odd: each sum has at most 64 terms, so this is below 2^104 X^odd.
  const u128 unSub = unExcess3 + (unExcess2 << 32) + (u128(unLow1) << 64);
  uint64 aSub[3] = {uint64(unSub), uint64(unSub >> 64), 0};
  if (unOdd) {
    aSub[2] = aSub[1] >> 32;
    aSub[1] = (aSub[1] << 32) | (aSub[0] >> 32);
    aSub[0] <<= 32;
  }
  unsigned long long unDiff = 0;
  bool bBorrow = __builtin_usubll_overflow(out_pR[0], aSub[0], &unDiff);
  out_pR[0] = unDiff;
  for (uint64 k = 1; k < 3; ++k) {
    const bool bBelow = __builtin_usubll_overflow(out_pR[k], aSub[k], &unDiff);
    const bool bAgain = __builtin_usubll_overflow(unDiff, uint64(bBorrow), &unDiff);
    out_pR[k] = unDiff;
    bBorrow = bBelow || bAgain;
  }
  uint64 unBorrow = bBorrow;
  for (uint64 k = 3; unBorrow != 0 && k <= unTop + 2; ++k) unBorrow = out_pR[k]-- == 0;
  return unTop + 3;
}

// The core's product buffer of a (Ma words) by b (Mb <= Ma words), as in quark_mult.cpp:
//   S = sum over i + j <= Ma of a_i b_j X^(Ma - i - j) + sum over i + j = Ma + 1 of hi(a_i b_j),
// words counted from the most significant. The limb products with 2(I + J) <= Ma + 1 hold every
// word pair up to column Ma + 1 and a few beyond it: S X^(3 + odd) (odd = (Ma + 1) mod 2, which
// puts the limb products on limb boundaries) is their sum less those few pairs and less the low
// halves of column Ma + 1. Leaves S X^(3 + odd) in out_pR (limbs, least significant first) and
// returns the limb count.
template <ulong kMa>
[[gnu::always_inline]] inline uint64 unFormProduct(const ulong* pa, ulong in_ma, const ulong* pb,
                                                   ulong mb, bool in_bSquare, uint64* out_pR) {
  const ulong ma = kMa != 0 ? kMa : in_ma;
  if constexpr (kMa != 0) mb = kMa;
  const uint64 unA = (ma + 1) / 2, unB = (mb + 1) / 2;
  uint64 aA[kMaxLimbs], aB[kMaxLimbs];
  LoadLimbs(pa, ma, aA);
  LoadLimbs(pb, mb, aB);
  const uint64 unOdd = (ma + 1) % 2;
  const uint64 unTop = (ma + 1 + unOdd) / 2;  // limb position of the pair (0, 0)
  const uint64 unMaxCol = (ma + 1) / 2;       // the largest I + J taken
  for (uint64 k = 0; k < unTop - unMaxCol; ++k) out_pR[k] = 0;
  SColumn acc;
  // A run of zero limbs after b's first (a Newton correction near 1) is skipped.
  uint64 unSkipTo = 1;
  if (!in_bSquare)
    while (unSkipTo < unB && aB[unSkipTo] == 0) ++unSkipTo;
  if constexpr (kMa != 0) {
    constexpr uint64 kA = (kMa + 1) / 2, kMaxCol = (kMa + 1) / 2;
    constexpr uint64 kTop = (kMa + 1 + (kMa + 1) % 2) / 2;
    if (in_bSquare) {
      AddColumns<kA, true, kTop, kMaxCol>(acc, aA, aB, out_pR,
                                          std::make_integer_sequence<uint64, kMaxCol + 1>{});
    } else if (unSkipTo < 3) {
      AddColumns<kA, false, kTop, kMaxCol>(acc, aA, aB, out_pR,
                                           std::make_integer_sequence<uint64, kMaxCol + 1>{});
    }
    if (in_bSquare || unSkipTo < 3) {
      out_pR[unTop + 1] = acc.unShift();
      out_pR[unTop + 2] = acc.unShift();
      return unFinishProduct(pa, ma, pb, mb, unOdd, unTop, out_pR);
    }
  }
  if (in_bSquare) {
    // Each pair I < J twice, the diagonal once.
    for (uint64 col = unMaxCol + 1; col-- > 0;) {
      SColumn twice;
      const uint64 jFirst = col + 1 > unA ? col + 1 - unA : 0;
      for (uint64 J = jFirst; 2 * J < col; ++J) twice.Add(u128(aA[col - J]) * aA[J]);
      acc.Add(twice.sum << 1);
      acc.unCarries += 2 * twice.unCarries + uint64(twice.sum >> 127);
      if (col % 2 == 0 && col / 2 < unA) acc.Add(u128(aA[col / 2]) * aA[col / 2]);
      out_pR[unTop - col] = acc.unShift();
    }
  } else {
    for (uint64 col = unMaxCol + 1; col-- > 0;) {
      const uint64 jFirst = col + 1 > unA ? col + 1 - unA : 0;
      const uint64 jLast = col < unB - 1 ? col : unB - 1;
      if (jFirst == 0) acc.Add(u128(aA[col]) * aB[0]);
      for (uint64 J = jFirst > unSkipTo ? jFirst : unSkipTo; J <= jLast; ++J)
        acc.Add(u128(aA[col - J]) * aB[J]);
      out_pR[unTop - col] = acc.unShift();
    }
  }
  out_pR[unTop + 1] = acc.unShift();
  out_pR[unTop + 2] = acc.unShift();
  return unFinishProduct(pa, ma, pb, mb, unOdd, unTop, out_pR);
}

// The product for operands of one mantissa length kMa, or (kMa = 0) of any lengths.
template <ulong kMa>
void MultiplyOnLimbsOf(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.bIsZero() || y.bIsZero()) return dst.SetZero();
  const ulong unMa = kMa != 0 ? kMa : dst.unMantissaWords();
  const ulong unMb = kMa != 0 ? kMa : y.unMantissaWords();
  const ulong unSign = unProductSign(x, y);
  const sint64 sExponent = sExponent1(x.puWords) + sExponent1(y.puWords);
  uint64 aR[kMaxLimbs + 4];
  unFormProduct<kMa>(x.puMantissa(), unMa, y.puMantissa(), unMb,
                     x.puWords == y.puWords && unMa == unMb, aR);
  // aR holds P X^(3 + odd), P the Ma + 2 words of the product buffer. Products of normalised
  // mantissas lead at bit 29 or 28 of P's first word (p = 2 or 3 as sLeadingBit counts): the
  // mantissa is P shifted right by 64 − (p − 1) bits, rounded by the bit below.
  const uint64 unOdd = (unMa + 1) % 2;
  const uint64 unTopWord = aR[(unMa + 1 + 3 + unOdd) / 2] >> (32 * ((unMa + unOdd) % 2));
  const unsigned sh = (unTopWord >> 29) & 1 ? 1 : 2;
  const sint64 p = sint64(sh) + 1;
  const uint64 unShift = 32 * (3 + unOdd) + 64 - sh;
  const uint64 q = unShift / 64, b = unShift % 64;  // q = 2; b = 30 or 31 (odd = 0), 62 or 63
  ulong* pd = dst.puMantissa();
  for (uint64 l = 0; 2 * l + 1 < unMa; ++l)
    SetPair(pd + unMa - 2 - 2 * l, (aR[q + l] >> b) | (aR[q + l + 1] << (64 - b)));
  if (unMa % 2) {
    const uint64 l = unMa / 2;
    pd[0] = ulong((aR[q + l] >> b) | (aR[q + l + 1] << (64 - b)));
  }
  const bool bRound = ((aR[q] >> (b - 1)) & 1) != 0;
  // A carry out of an all-ones magnitude leaves 1/2 and raises the exponent by one.
  const bool bCarry = bRound && quark::bIncrementMagnitude(pd, unMa);
  const int iOutcome = iStoreExponent(dst.puWords, 1, sExponent + 2 - p + bCarry);
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  pd[0] |= unSign;
}

}  // namespace

FMultiplyOnLimbs pfMultiplyOnLimbs(ulong in_unMa) {
  // Fixed lengths for the inverse square roots of 4 to 23 words.
  static constexpr FMultiplyOnLimbs apf[] = {
      MultiplyOnLimbsOf<5>,  MultiplyOnLimbsOf<6>,  MultiplyOnLimbsOf<7>,  MultiplyOnLimbsOf<8>,
      MultiplyOnLimbsOf<9>,  MultiplyOnLimbsOf<10>, MultiplyOnLimbsOf<11>, MultiplyOnLimbsOf<12>,
      MultiplyOnLimbsOf<13>, MultiplyOnLimbsOf<14>, MultiplyOnLimbsOf<15>, MultiplyOnLimbsOf<16>,
      MultiplyOnLimbsOf<17>, MultiplyOnLimbsOf<18>, MultiplyOnLimbsOf<19>, MultiplyOnLimbsOf<20>,
      MultiplyOnLimbsOf<21>, MultiplyOnLimbsOf<22>, MultiplyOnLimbsOf<23>, MultiplyOnLimbsOf<24>};
  static_assert(sizeof apf / sizeof apf[0] == kLimbProductFixedWords - 4);
  if (in_unMa >= 5 && in_unMa <= kLimbProductFixedWords) return apf[in_unMa - 5];
  return MultiplyOnLimbsOf<0>;
}

void MultiplyOnLimbs(SQuark& dst, const SQuark& x, const SQuark& y) {
  MultiplyOnLimbsOf<0>(dst, x, y);
}

}  // namespace velmora::quark
