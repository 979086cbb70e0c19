// A mantissa of any length times a short one. With Mb <= 2 every word product a_i b_j has
// i + j <= Ma, so the truncated product buffer of Ma + 2 words holds the whole product: one row
// of limb products, carried upward once, then the general path's normalisation and rounding.
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_short_kernels.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// A short factor's magnitude as one limb, its leading one at bit 62.
[[gnu::always_inline]] inline uint64 unShortMagnitude(const SQuark& y) {
  const ulong* pu = y.puMantissa();
  return y.unMantissaWords() == 2 ? unLoadPair(pu) & 0x7FFFFFFFFFFFFFFFull
                                  : uint64(pu[0] & kMagnitudeMask) << 32;
}

// Limbs: x's magnitude (nA), then the product with a zero limb on either side (nA + 3).
constexpr ulong nShortProductLimbs(ulong in_unMa) { return 2 * ((in_unMa + 1) / 2) + 3; }

template <ulong kM>
[[gnu::always_inline]] inline void MultShortLimbs(SQuark& dst, const SQuark& x, const SQuark& y,
                                                  uint64* io_puLimbs, ulong* io_puSum) {
  const ulong unMa = kM ? kM : dst.unMantissaWords();
  const ulong nA = (unMa + 1) / 2;
  constexpr ulong kRound = kM >= 3 ? kM : 0;  // the rounding unrolls from three words on
  uint64* A = io_puLimbs;
  uint64* P = A + nA + 1;
  const ulong unSign = unProductSign(x, y);
  LoadMagnitude<kM>(x.puMantissa(), unMa, A, nA);
  const uint64 b = unShortMagnitude(y);
  P[-1] = P[nA + 1] = 0;
  uint64 unCarry = 0;
  Unrolled<(kM + 1) / 2>(nA, [&](ulong i) {
    const ulong K = nA - 1 - i;
    const u128 t = u128(A[K]) * b + unCarry;
    P[K + 1] = uint64(t);
    unCarry = uint64(t >> 64);
  });
  P[0] = unCarry;
  // The leading one stands at bit 61 or 60 of the first limb.
  const unsigned p = unsigned(__builtin_clzll(P[0]));
  const sint64 sShift = 2 - sint64(p);
  if (x.unExponentWords() == 1 && y.unExponentWords() == 1 && dst.unExponentWords() == 1)
      [[likely]] {
    const sint64 e = sint64(x.puWords[0]) + sint64(y.puWords[0]) - 2 * 0x80000000LL + sShift;
    const bool bCarry = bRoundLimbsInto<kRound>(P, p, dst.puMantissa(), unMa, unSign);
    const int iOutcome = iStoreExponent(dst.puWords, 1, e + bCarry);
    if (iOutcome != 0) RaiseRange(iOutcome, dst);
    return;
  }
  const SExponentSum sum{io_puSum, nExponentSumWords(x, y)};
  sum.Load(x);
  sum.Add(y, false);
  sum.AddSmall(sShift + bRoundLimbsInto<kRound>(P, p, dst.puMantissa(), unMa, unSign));
  const int iOutcome = sum.iStore(dst.puWords, dst.unExponentWords());
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

// Out of line per length, its limbs on the stack (or in scratch limbs for very long mantissas).
template <ulong kM>
[[gnu::noinline, gnu::hot]] void MultShort(SQuark& dst, const SQuark& x, const SQuark& y) {
  if constexpr (kM != 0) {
    uint64 aunLimbs[nShortProductLimbs(kM)];
    SExponentSpace sum(x, y);
    MultShortLimbs<kM>(dst, x, y, aunLimbs, sum.puWords);
  } else {
    SLimbSpace space(nShortProductLimbs(dst.unMantissaWords()), nExponentSumWords(x, y));
    MultShortLimbs<0>(dst, x, y, space.puLimbs, space.puWords);
  }
}

// The term of pfMultAccumulateTerm on this product and the layout's magnitude sum.
template <bool bSubtract, auto Product, auto Sum>
[[gnu::hot]] void ShortTerm(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p) {
  if (a.bIsZero() || b.bIsZero()) return;
  Product(p, a, b);
  if (t.bIsZero()) {
    t.roAssign(p);
    if constexpr (bSubtract) t.roNegateUpdate();
  } else if (!p.bIsZero()) {
    Sum(t, t, p, bSubtract == (t.bIsPositive() == p.bIsPositive()));
  }
}

template <ulong kM, bool bSubtract>
constexpr FMultAccumulateTerm kShortTerm = [] {
  if constexpr (kM >= 1 && kM <= 4)
    return &ShortTerm<bSubtract, &MultShort<kM>, &AddSubFixed<unsigned(kM)>>;
  else
    return &ShortTerm<bSubtract, &MultShort<kM>, &AddSubMagnitudes>;
}();

}  // namespace

void quark::MultiplyByShort(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (SShortKernelSizes::bDispatch(dst.unMantissaWords(),
                                   [&]<ulong M>() { MultShort<M>(dst, x, y); }))
    return;
  MultShort<0>(dst, x, y);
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

}  // namespace velmora
