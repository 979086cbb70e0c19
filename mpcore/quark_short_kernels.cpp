// A mantissa of any length times or divided by a short one (one or two words, one limb).
// Product: with Mb <= 2 every word product a_i b_j has i + j <= Ma, so the truncated product
// buffer of Ma + 2 words holds the whole product: one row of limb products, carried upward once.
// Quotient: the general path's quotient digits, each from one division of the running remainder
// and the next dividend limb by the divisor's limb. Both then round and store as the general
// paths do.
#include "mpcore/quark_short_kernels.h"

#include "mpcore/quark_divide_limb.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_term.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// Limbs: x's magnitude (nA), then the result's nA + 2 limbs with a zero limb on either side.
constexpr ulong nShortLimbs(ulong in_unMa) { return 2 * ((in_unMa + 1) / 2) + 4; }

// dst := x * y (bQuotient false) or x / y, y short, dst of x's mantissa length kM (0: any).
template <ulong kM, bool bQuotient>
VELMORA_FORCE_INLINE inline void ShortLimbs(SQuark& dst, const SQuark& x, const SQuark& y,
                                            uint64* io_puLimbs, ulong* io_puSum) {
  const ulong unMa = kM ? kM : dst.unMantissaWords();
  const ulong nA = (unMa + 1) / 2;
  constexpr ulong kRound = kM >= 3 ? kM : 0;  // the rounding unrolls from three words on
  uint64* A = io_puLimbs;
  uint64* R = A + nA + 1;
  const ulong unSign = unProductSign(x, y);
  LoadMagnitude<kM>(x.puMantissa(), unMa, A, nA);
  // y's magnitude as one limb, its leading one at bit 62 (the shift drops the sign bit).
  const ulong* pv = y.puMantissa();
  const uint64 b = (y.unMantissaWords() == 2 ? unLoadPair(pv) : uint64(pv[0]) << 32) << 1 >> 1;
  R[-1] = R[nA + 1] = R[nA + 2] = 0;
  unsigned p;       // the leading one stands at bit 63 - p of R[0]
  sint64 sAdjust;   // added to the exponent's sum or difference
  if constexpr (!bQuotient) {
    uint64 unCarry = 0;
    Unrolled<(kM + 1) / 2>(nA, [&](ulong i) {
      const ulong K = nA - 1 - i;
      const u128 t = u128(A[K]) * b + unCarry;
      R[K + 1] = uint64(t);
      unCarry = uint64(t >> 64);
    });
    R[0] = unCarry;
    // The magnitudes' product lies in [1/4, 1/2): its leading one at bit 61 or 60.
    p = unsigned(__builtin_clzll(R[0]));
    sAdjust = 2 - sint64(p);
  } else {
    // R[0 .. nA + 1] := floor(A * 2^128 / b), A and b both shifted left by one bit; R[0] is the
    // integer part, 0 or 1. A quotient of 1 or more has its leading one at the units bit.
    const uint64 d = b << 1, inv = unLimbReciprocal(d);
    uint64 r = 0;
    // A plain loop, not a per-digit call: the running remainder stays in a register along the
    // chain of digits.
    for (ulong j = 0; j + 1 < nA; ++j)
      R[j] = unDivideByReciprocal(r, (A[j] << 1) | (A[j + 1] >> 63), d, inv, r);
    R[nA - 1] = unDivideByReciprocal(r, A[nA - 1] << 1, d, inv, r);
    R[nA] = unDivideByReciprocal(r, 0, d, inv, r);
    R[nA + 1] = unDivideByReciprocal(r, 0, d, inv, r);
    const bool bTop = R[0] != 0;
    if (!bTop) ++R;
    p = bTop ? 63 : 0;
    sAdjust = bTop;
  }
  const bool bCarry = bRoundLimbsInto<kRound>(R, p, dst.puMantissa(), unMa, unSign);
  const ulong unEd = dst.unExponentWords();
  int iOutcome;
  if (x.unExponentWords() == 1 && y.unExponentWords() == 1 && unEd == 1) [[likely]] {
    const sint64 sx = sint64(x.puWords[0]) - 0x80000000LL, sy = sint64(y.puWords[0]) - 0x80000000LL;
    iOutcome = iStoreExponent(dst.puWords, 1, (bQuotient ? sx - sy : sx + sy) + sAdjust + bCarry);
  } else {
    const SExponentSum sum{io_puSum, nExponentSumWords(x, y)};
    sum.Load(x);
    sum.Add(y, bQuotient);
    sum.AddSmall(sAdjust + bCarry);
    iOutcome = sum.iStore(dst.puWords, unEd);
  }
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

// Out of line per length, its limbs on the stack (or in scratch limbs for very long mantissas).
template <ulong kM, bool bQuotient>
[[gnu::noinline, gnu::hot]] void Short(SQuark& dst, const SQuark& x, const SQuark& y) {
  if constexpr (kM != 0) {
    uint64 aunLimbs[nShortLimbs(kM)];
    SExponentSpace sum(x, y);
    ShortLimbs<kM, bQuotient>(dst, x, y, aunLimbs, sum.puWords);
  } else {
    SLimbSpace space(nShortLimbs(dst.unMantissaWords()), nExponentSumWords(x, y));
    ShortLimbs<0, bQuotient>(dst, x, y, space.puLimbs, space.puWords);
  }
}

template <bool bQuotient>
void ShortOfLength(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (!SShortKernelSizes::bDispatch(dst.unMantissaWords(),
                                    [&]<ulong M>() { Short<M, bQuotient>(dst, x, y); }))
    Short<0, bQuotient>(dst, x, y);
}

// dst := x * y for x and dst of {1, kM}, kM >= 5, and y of {1, 1} (a float's entry), neither
// zero: Short's words and flags (the exact product rounded by its first dropped bit, the mantissa
// stored before the exponent is checked), with y's word moved to the top of its limb, so that the
// product's leading one needs at most a one-bit shift.
template <ulong kM>
VELMORA_FORCE_INLINE inline void MultiplyByWord(SQuark& dst, const SQuark& x, const SQuark& y) {
  constexpr ulong nA = (kM + 1) / 2;
  constexpr bool kOdd = (kM & 1) != 0;
  const ulong* px = x.puMantissa();
  // x's magnitude limb by limb (the last one half filled for odd kM).
  const auto A = [px](ulong K) -> uint64 {
    const uint64 a = kOdd && K == nA - 1 ? uint64(px[2 * K]) << 32 : unLoadPair(px + 2 * K);
    return K == 0 ? a & 0x7FFFFFFFFFFFFFFFull : a;
  };
  const uint64 b = uint64(y.puWords[1] & kMagnitudeMask) << 33;  // its leading one at bit 63
  // R[0 .. nA]: the whole product, its leading one at bit 62 (hb) or 61 of R[0].
  uint64 R[nA + 1];
  uint64 unCarry = 0;
  Unrolled<nA>(nA, [&](ulong i) {
    const ulong K = nA - 1 - i;
    const u128 t = u128(A(K)) * b + unCarry;
    R[K + 1] = uint64(t);
    unCarry = uint64(t >> 64);
  });
  R[0] = unCarry;
  const unsigned hb = unsigned(R[0] >> 62);
  if (hb == 0) {
    Unrolled<nA>(nA, [&](ulong j) { R[j] = (R[j] << 1) | (R[j + 1] >> 63); });
    R[nA] <<= 1;
  }
  // The first dropped bit rounds, added at the last mantissa word (a carry through an all-ones
  // mantissa leaves 1/2).
  const uint64 unRound = kOdd ? (R[nA - 1] >> 31) & 1 : R[nA] >> 63;
  constexpr uint64 kLast = kOdd ? uint64(1) << 32 : 1;
  if constexpr (kOdd) R[nA - 1] &= 0xFFFFFFFF00000000ull;
  bool bCarry = false;
  if (ucAddCarry(R[nA - 1], unRound * kLast, 0, R[nA - 1])) [[unlikely]] {
    unsigned char c = 1;
    for (ulong j = nA - 1; j-- > 0 && c;) c = ucAddCarry(R[j], 0, c, R[j]);
    bCarry = (R[0] >> 63) != 0;
    if (bCarry) R[0] = uint64(kQuarkLeadBit) << 32;
  }
  R[0] |= uint64(unProductSign(x, y)) << 32;
  ulong* pd = dst.puWords;
  StoreLimbsOf<kM>(R, pd + 1);
  const sint64 e = sint64(x.puWords[0]) + sint64(y.puWords[0]) - 2 * 0x80000000LL - (1 - sint64(hb)) +
                   sint64(bCarry);
  const int iOutcome = iStoreExponent(pd, 1, e);
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

template <ulong kM, bool bSubtract>
constexpr FMultAccumulateTerm kShortTerm = [] {
  if constexpr (kM >= 1 && kM <= 4)
    return &Term<bSubtract, &Short<kM, false>, &AddSubFixed<unsigned(kM)>>;
  else if constexpr (SLongKernelSizes::bHas(kM))
    return &Term<bSubtract, &Short<kM, false>, &AddSubLongKernel<kM>>;
  else
    return &Term<bSubtract, &Short<kM, false>, &AddSubMagnitudes>;
}();

template <ulong kM, bool bSubtract>
constexpr FMultAccumulateTerm kFloatTerm =
    &Term<bSubtract, &MultiplyByWord<kM>, &AddSubLongKernel<kM>>;

// The float term's sum, all three of one exponent word: AddSubLongKernel's words, inline.
template <ulong kM>
VELMORA_FORCE_INLINE inline void SumRegisters(SQuark& dst, const SQuark& x, const SQuark& y,
                                              bool in_bSubtract) {
  AddSubRegisters<kM>(dst, x, y, in_bSubtract);
}

// One body for both signs (in_unNegate = kQuarkSignBit: the differences).
template <ulong kM>
[[gnu::noinline, gnu::hot]] VELMORA_FLATTEN VELMORA_NO_CLONE void MultAccumulateFloatDotSigned(
    SQuark& t, uint64 n, const SFloatRun& b, const SQuarkRun& a, ulong in_unNegate) {
  const UQuarkHead& h = *t.pHead;
  ulong aunB[2] = {0, 0}, aunProduct[1 + kM];
  const SQuark q(theQuarkHeadM1, aunB);
  SQuark p(h, aunProduct);
  const float* pb = b.pu;
  ulong* pa = a.pu;
  sint64 sStepA = a.sStride, sStepB = b.sStride;
  for (; n != 0; --n) {
    SetFloatWords(aunB, pb);
    SignedTerm<&MultiplyByWord<kM>, &SumRegisters<kM>>(t, SQuark(h, pa), q, p, in_unNegate);
    StepOn(pa, sStepA, a);
    StepOn(pb, sStepB, b);
  }
}

template <ulong kM, bool bSubtract>
void MultAccumulateFloatDot(SQuark& t, uint64 n, const SFloatRun& b, const SQuarkRun& a) {
  MultAccumulateFloatDotSigned<kM>(t, n, b, a, bSubtract ? kQuarkSignBit : 0);
}

}  // namespace

void quark::MultiplyByShort(SQuark& dst, const SQuark& x, const SQuark& y) {
  ShortOfLength<false>(dst, x, y);
}

void quark::DivideByShort(SQuark& dst, const SQuark& x, const SQuark& y) {
  ShortOfLength<true>(dst, x, y);
}

namespace {

template <ulong kM>
[[gnu::noinline, gnu::hot]] void ProductByWord(SQuark& dst, const SQuark& x, const SQuark& y) {
  MultiplyByWord<kM>(dst, x, y);
}

}  // namespace

quark::FMultiply quark::pfMultiplyByShort(const UQuarkHead& in_rHead, ulong in_unShortWords) {
  FMultiply f = nullptr;
  if (in_rHead.unExponentWords != 1 || in_rHead.unMantissaWords < 5 || in_unShortWords < 1 ||
      in_unShortWords > 2)
    return f;
  SShortKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
    if constexpr (M >= 5 && SLongKernelSizes::bHas(M))
      f = in_unShortWords == 1 ? &ProductByWord<M> : &Short<M, false>;
  });
  return f;
}

quark::FMultAccumulateTerm quark::pfMultAccumulateShortTerm(const UQuarkHead& in_rHead,
                                                            bool in_bSubtract) {
  FMultAccumulateTerm f = in_bSubtract ? kShortTerm<0, true> : kShortTerm<0, false>;
  // The fixed sums serve {1, M}, M <= 4, only; other exponent lengths take the general ones.
  if (in_rHead.unExponentWords != 1 && in_rHead.unMantissaWords <= 4) return f;
  SShortKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
    f = in_bSubtract ? kShortTerm<M, true> : kShortTerm<M, false>;
  });
  return f;
}

quark::FMultAccumulateTerm quark::pfMultAccumulateFloatTerm(const UQuarkHead& in_rHead,
                                                            bool in_bSubtract) {
  FMultAccumulateTerm f = nullptr;
  if (in_rHead.unExponentWords == 1 && in_rHead.unMantissaWords >= 5) {
    SShortKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
      if constexpr (M >= 5 && SLongKernelSizes::bHas(M))
        f = in_bSubtract ? kFloatTerm<M, true> : kFloatTerm<M, false>;
    });
  }
  return f ? f : pfMultAccumulateShortTerm(in_rHead, in_bSubtract);
}

quark::FMultAccumulateFloatDot quark::pfMultAccumulateFloatDot(const UQuarkHead& in_rHead,
                                                               bool in_bSubtract) {
  FMultAccumulateFloatDot f = nullptr;
  if (in_rHead.unExponentWords != 1) return f;
  SShortKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
    if constexpr (M >= 5 && SLongKernelSizes::bHas(M))
      f = in_bSubtract ? &MultAccumulateFloatDot<M, true> : &MultAccumulateFloatDot<M, false>;
  });
  return f;
}

void quark::MultAccumulateShortTermOutOfRange(SQuark& t, const SQuark& a, const SFloatWords& in_b,
                                              bool in_bSubtract) {
  ulong aunB[2] = {in_b.unExponent, in_b.unMantissa}, aunProduct[5];  // {1, M <= 4}
  const SQuark b(theQuarkHeadM1, aunB);
  SQuark p(*t.pHead, aunProduct);
  pfMultAccumulateShortTerm(*t.pHead, in_bSubtract)(t, a, b, p);
}

}  // namespace velmora
