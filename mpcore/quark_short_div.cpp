// A mantissa of any length divided by a short one: the general path's quotient digits, each
// from one division of the running remainder and the next dividend limb by the divisor's single
// limb (normalised by one bit, since its leading one stands at bit 62), then the general path's
// rounding.
#include "mpcore/quark_divide_limb.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_short_kernels.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// Limbs: x's magnitude (nA), then the quotient's nA + 2 limbs with a zero limb on either side.
constexpr ulong nShortQuotientLimbs(ulong in_unMa) { return 2 * ((in_unMa + 1) / 2) + 4; }

template <ulong kM>
[[gnu::always_inline]] inline void DivShortLimbs(SQuark& dst, const SQuark& x, const SQuark& y,
                                                 uint64* io_puLimbs, ulong* io_puSum) {
  const ulong unMa = kM ? kM : x.unMantissaWords();
  const ulong nA = (unMa + 1) / 2;
  constexpr ulong kRound = kM >= 3 ? kM : 0;  // the rounding unrolls from three words on
  uint64* A = io_puLimbs;
  uint64* Q = A + nA + 1;
  const ulong unSign = unProductSign(x, y);
  LoadMagnitude<kM>(x.puMantissa(), unMa, A, nA);
  const ulong* pv = y.puMantissa();
  // The shift drops the sign bit.
  const uint64 d = (y.unMantissaWords() == 2 ? unLoadPair(pv) : uint64(pv[0]) << 32) << 1;
  const uint64 inv = unLimbReciprocal(d);
  // Q[0 .. nA + 1] := floor(A * 2^128 / b) (the general path's quotient for one divisor limb),
  // from A and b both shifted left by one bit; Q[0] is 0 or 1.
  uint64 r = 0;
  Unrolled<kM ? (kM + 1) / 2 + 2 : 0>(nA + 2, [&](ulong j) {
    const uint64 u = j < nA ? (A[j] << 1) | (j + 1 < nA ? A[j + 1] >> 63 : 0) : 0;
    Q[j] = unDivideByReciprocal(r, u, d, inv, r);
  });
  Q[-1] = Q[nA + 2] = 0;
  const bool bTop = Q[0] != 0;
  const bool bCarry =
      bRoundLimbsInto<kRound>(bTop ? Q : Q + 1, bTop ? 63 : 0, dst.puMantissa(), unMa, unSign);
  const ulong unEd = dst.unExponentWords();
  int iOutcome;
  if (x.unExponentWords() == 1 && y.unExponentWords() == 1 && unEd == 1) [[likely]] {
    const sint64 e = sint64(x.puWords[0]) - sint64(y.puWords[0]);
    iOutcome = iStoreExponent(dst.puWords, 1, e + bTop + bCarry);
  } else {
    const SExponentSum sum{io_puSum, nExponentSumWords(x, y)};
    sum.Load(x);
    sum.Add(y, true);
    sum.AddSmall(bTop + bCarry);
    iOutcome = sum.iStore(dst.puWords, unEd);
  }
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

template <ulong kM>
[[gnu::noinline, gnu::hot]] void DivShort(SQuark& dst, const SQuark& x, const SQuark& y) {
  if constexpr (kM != 0) {
    uint64 aunLimbs[nShortQuotientLimbs(kM)];
    SExponentSpace sum(x, y);
    DivShortLimbs<kM>(dst, x, y, aunLimbs, sum.puWords);
  } else {
    SLimbSpace space(nShortQuotientLimbs(x.unMantissaWords()), nExponentSumWords(x, y));
    DivShortLimbs<0>(dst, x, y, space.puLimbs, space.puWords);
  }
}

}  // namespace

void quark::DivideByShort(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (SShortKernelSizes::bDispatch(x.unMantissaWords(),
                                   [&]<ulong M>() { DivShort<M>(dst, x, y); }))
    return;
  DivShort<0>(dst, x, y);
}

}  // namespace velmora
