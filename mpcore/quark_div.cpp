#include "mpcore/quark_divide_limb.h"
#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_short_kernels.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// out[0 .. nL - 1] (little-endian, nL = ceil(M / 2)) := the magnitude of the M mantissa words at
// pw shifted left by one bit: a normalised mantissa's leading one at the top bit of out[nL - 1],
// the sign bit gone. kM != 0: M is kM.
template <ulong kM>
[[gnu::always_inline]] inline void LoadNormalised(const ulong* pw, ulong in_unM, uint64* out) {
  const ulong unM = kM ? kM : in_unM, nL = (unM + 1) / 2;
  const auto Limb = [pw, unM = unM](ulong k) {
    return 2 * k + 1 < unM ? unLoadPair(pw + 2 * k) : uint64(pw[2 * k]) << 32;
  };
  uint64 unHigh = Limb(0);
  Unrolled<kM ? (kM + 1) / 2 - 1 : 0>(nL - 1, [&](ulong k) {
    const uint64 unLow = Limb(k + 1);
    out[nL - 1 - k] = (unHigh << 1) | (unLow >> 63);
    unHigh = unLow;
  });
  out[0] = unHigh << 1;
}

// The divisor and dividend of the long divisions below: vn := y's magnitude and un := x's times
// 2^(64 (n + nGuard)) (n, nA: the limbs of y and x), both shifted left one bit as LoadNormalised,
// with a zero limb on top and zeros below from limb n + nGuard - 3 up (the limbs lower still are
// only written before they are read); wn := ~vn limb by limb, for the multiply-subtract rows.
template <ulong kM>
[[gnu::always_inline]] inline void LoadOperands(const ulong* px, ulong unMa, const ulong* py,
                                                ulong unMb, sint64 nGuard, uint64* un,
                                                uint64* vn, uint64* wn) {
  const sint64 n = sint64(unMb + 1) / 2, nA = sint64(unMa + 1) / 2, nLow = n + nGuard;
  LoadNormalised<kM>(py, unMb, vn);
  for (sint64 i = 0; i < n; ++i) wn[i] = ~vn[i];
  for (sint64 i = nLow > 3 ? nLow - 3 : 0; i < nLow; ++i) un[i] = 0;
  LoadNormalised<kM>(px, unMa, un + nLow);
  un[nLow + nA] = 0;
}

// The integer digit of a quotient of two mantissas, 0 or 1, without a digit estimate: whether the
// window's limbs pu[i0 .. n - 1] (the limb above them zero) reach the divisor's vn[i0 .. n - 1];
// if so they lose them. (r1, r0) := the window's new top two limbs.
[[gnu::always_inline]] inline uint64 unIntegerDigit(uint64* pu, const uint64* vn, sint64 i0,
                                                    sint64 n, uint64& r1, uint64& r0) {
  sint64 i = n - 1;
  while (i > i0 && pu[i] == vn[i]) --i;
  const bool bOne = pu[i] >= vn[i];
  if (bOne) {
    unsigned char b = 0;
    for (sint64 k = i0; k < n; ++k) b = ucSubtractBorrow(pu[k], vn[k], b, pu[k]);
  }
  r1 = pu[n - 1];
  r0 = pu[n - 2];
  return bOne;
}

// One digit of the long division, at most one too large from the window's top three limbs
// (r1, r0, u0 = pu[n - 2]) and the divisor's top two (d1, d0; v their reciprocal), then the
// window's limbs pu[i0 .. n - 3] less the digit times the divisor's vn[i0 .. n - 3] (limbs below
// i0 are not kept), its borrow from (r1, r0); the divisor added back when the digit was one too
// large. (r1, r0) := the remainder's top two limbs, the lower one stored too; u0 := pu[n - 3],
// the next window's third limb, from the row's registers (read back from memory, it waited for
// the row's last store on every digit's path); without a row (i0 = n - 2) the caller reads it
// where a digit follows.
[[gnu::always_inline]] inline uint64 unDigitStep(bool bChains, uint64* pu, const uint64* vn,
                                                 const uint64* wn, sint64 i0, sint64 n, uint64 d1,
                                                 uint64 d0, uint64 v, uint64& r1, uint64& r0,
                                                 uint64& u0) {
  uint64 q = unDivide3By2(r1, r0, u0, d1, d0, v, r1, r0);
  const uint64 unCarry =
      unSubtractProduct(bChains, pu + i0, vn + i0, wn + i0, n - 2 - i0, q, u0);
  const unsigned char b0 = r0 < unCarry;
  r0 -= unCarry;
  const bool bNegative = r1 < b0;
  r1 -= b0;
  if (bNegative) [[unlikely]] {
    --q;
    unsigned char c = 0;
    for (sint64 i = i0; i < n - 2; ++i) c = ucAddCarry(pu[i], vn[i], c, pu[i]);
    uint64 s1, s0;  // new limbs, as in unDivide3By2
    c = ucAddCarry(r0, d0, c, s0);
    ucAddCarry(r1, d1, c, s1);
    r1 = s1;
    r0 = s0;
    if (n - 2 > i0) u0 = pu[n - 3];
  }
  pu[n - 2] = r0;
  return q;
}

// Q[0 .. nA] (top limb first) := floor(fa / fb * 2^(64 nA)) for the magnitudes fa, fb in [1/2, 1)
// of x and y, of nA and n limbs: every bit down to the one that rounds the quotient (a mantissa
// of Ma words has 32 Ma - 1 bits, so nA = ceil(Ma / 2) limbs below the units reach that bit);
// Q[0] is its integer part, 0 or 1. Schoolbook division in base 2^64 with the divisor normalised:
// each digit from the remainder's top three limbs and the divisor's top two through a precomputed
// reciprocal (Moeller and Granlund), at most one too large, then one multiply-subtract pass. un
// holds nA + n + 1 limbs, vn and wn n (little-endian work arrays).
void FormQuotient(const ulong* px, ulong unMa, const ulong* py, ulong unMb, uint64* Q, uint64* un,
                  uint64* vn, uint64* wn) {
  const sint64 n = sint64(unMb + 1) / 2, nA = sint64(unMa + 1) / 2;
  const sint64 nq = nA + 1;  // quotient limbs; the dividend is x followed by n zero limbs
  LoadOperands<0>(px, unMa, py, unMb, 0, un, vn, wn);
  for (sint64 i = 0; i < n - 3; ++i) un[i] = 0;
  if (n == 1) {
    const uint64 d = vn[0], inv = unLimbReciprocal(d);
    uint64 r = un[nA + 1];
    for (sint64 j = nq - 1; j >= 0; --j) Q[nq - 1 - j] = unDivideByReciprocal(r, un[j], d, inv, r);
    return;
  }
  const uint64 d1 = vn[n - 1], d0 = vn[n - 2];
  const uint64 v = unLimbPairReciprocal(d1, d0);
  const bool bChains = bHasCarryChains();
  // The remainder's top two limbs (r1, r0) stay in registers from digit to digit.
  uint64 r1, r0;
  Q[0] = unIntegerDigit(un + nq - 1, vn, 0, n, r1, r0);
  uint64 u0 = un[nq - 2 + n - 2];  // the first window's third limb
  for (sint64 j = nq - 2; j >= 0; --j) {
    uint64* pu = un + j;  // the window pu[0 .. n], its top three limbs (r1, r0, u0)
    uint64 q;
    if (r1 == d1 && r0 == d0) [[unlikely]] {
      // The digit is 2^64 - 1 exactly: the window lies in [(2^64 - 1) vn, 2^64 vn).
      q = ~uint64(0);
      pu[n - 1] = r0;
      uint64 unTop;
      unSubtractProduct(bChains, pu, vn, wn, n, q, unTop);
      r1 = pu[n - 1];
      r0 = pu[n - 2];
      if (n > 2) u0 = pu[n - 3];
    } else {
      q = unDigitStep(bChains, pu, vn, wn, 0, n, d1, d0, v, r1, r0, u0);
    }
    if (n == 2 && j > 0) u0 = pu[-1];  // no row: the next third limb is the dividend's
    Q[nq - 1 - j] = q;
  }
}

// Divisor limbs from which the short division pays.
constexpr ulong kShortQuotientLimbs = 4;

// Q[0 .. nA + 1] := an approximation Q' of floor(fa / fb * 2^(64 (nA + 1))) (the quotient of
// FormQuotient with one more limb) by a short division: the digits of FormQuotient, but the
// remainder is kept only from limb n - 2 of the dividend up (un[n - 2 ..], little-endian), so the
// last digits use only the divisor's top limbs. The remainder R kept beside the dropped products
// S < (nA + 2) 2^(64 (n - 1)) of each digit with the divisor's low limbs satisfies
// N - Q' D = R - S with 0 <= R < 2^(64 n) <= 2 D (each digit is still at most one too large for
// the divisor's kept limbs), so Q' is within one of the exact quotient: when its last limb is
// neither 0 nor 2^64 - 1, the limbs above it are those of the exact quotient. Answers false when
// they may not be (that limb at the edge, or a remainder's top as large as the divisor's, which
// an earlier digit too small for the kept limbs could leave); the caller then divides exactly.
// un holds nA + n + 2 limbs, vn and wn n, n >= 2. kM != 0: x and y have kM words.
template <ulong kM>
bool bFormShortQuotient(const ulong* px, ulong unMa, const ulong* py, ulong unMb, uint64* Q,
                        uint64* un, uint64* vn, uint64* wn) {
  constexpr sint64 kN = sint64(kM + 1) / 2;
  const sint64 n = kM ? kN : sint64(unMb + 1) / 2, nA = kM ? kN : sint64(unMa + 1) / 2;
  const sint64 nq = nA + 2;  // with a guard limb; the dividend is x followed by n + 1 zero limbs
  LoadOperands<kM>(px, unMa, py, unMb, 1, un, vn, wn);
  const uint64 d1 = vn[n - 1], d0 = vn[n - 2];
  const uint64 v = unLimbPairReciprocal(d1, d0);
  const bool bChains = bHasCarryChains();
  uint64 r1, r0;
  Q[0] = unIntegerDigit(un + nq - 1, vn, nq - 1 >= n - 2 ? 0 : n - 3 - nA, n, r1, r0);
  uint64 u0 = un[nq - 2 + n - 2];
  for (sint64 j = nq - 2; j >= 0; --j) {
    if (r1 > d1 || (r1 == d1 && r0 >= d0)) [[unlikely]]
      return false;
    uint64* pu = un + j;
    const sint64 i0 = j >= n - 2 ? 0 : n - 2 - j;  // the first divisor limb kept
    Q[nq - 1 - j] = unDigitStep(bChains, pu, vn, wn, i0, n, d1, d0, v, r1, r0, u0);
  }
  if (Q[nq - 1] + 1 > 1) [[likely]]
    return true;
  // A divisor of two limbs and zeros below drops nothing: then 0 <= N - Q' D = R, and with R below
  // the divisor's top limbs Q' is the exact quotient (an exact one ends in a zero limb).
  for (sint64 i = 0; i < n - 2; ++i)
    if (vn[i] != 0) return false;
  return r1 < d1 || (r1 == d1 && r0 < d0);
}

template <unsigned M>
[[gnu::noinline, gnu::hot]] void DivFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  using F = SFixedLayout<1, M>;
  using U = typename F::U;
  constexpr unsigned kBits = F::kBits;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = ((px[1] ^ py[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e = sint64(px[0]) - sint64(py[0]);
  U m;
  bool bRound;
  const U A = F::Load(px + 1), B = F::Load(py + 1);
  if constexpr (M == 1) {
    // A quotient of 2 or more (A >= B) is taken one bit further right.
    const uint64 q = (A << 32) / B;
    const unsigned hb = unsigned(q >> 32);
    m = q >> (1 + hb);
    bRound = ((q >> hb) & 1) != 0;
    e += hb;
  } else if constexpr (M == 2) {
    // q = floor(A * 2^64 / B) = 2^64 [A >= B] + floor(R * 2^64 / B), R the remainder below B.
    const bool bTop = A >= B;
    uint64 unRem;
    const uint64 f = unDivide128(bTop ? A - B : A, 0, B, unRem);
    const unsigned hb = bTop;
    m = (uint64(hb) << 62) | (f >> (1 + hb));
    bRound = ((f >> hb) & 1) != 0;
    e += hb;
  } else {
    // The same with 127-bit operands: a 95-bit mantissa is moved up by one word.
    constexpr unsigned s0 = 128 - kBits;
    const u128 An = A << (s0 - 1), Bn = B << (s0 - 1);
    const bool bTop = An >= Bn;
    const u128 f = uFraction128(bTop ? An - Bn : An, Bn);
    const unsigned hb = bTop;
    m = (U(hb) << (kBits - 1)) | (f >> (s0 + hb));
    bRound = ((f >> (s0 - 1 + hb)) & 1) != 0;
    e += hb;
  }
  F::StoreRounded(dst, m, bRound, e, unSign);
}


// Limbs of the general path: the quotient with a zero limb on either side, the dividend and
// divisor work, the divisor's complement.
constexpr ulong nDivLimbs(ulong nA, ulong nB) { return (nA + 3) + (nA + nB + 2) + 2 * nB; }

// The limbs of a layout of its own (kM) on the stack, else SLimbSpace's.
template <ulong kM>
struct SDivSpace {
  SDivSpace(const SQuark& x, const SQuark& y) : exponent(x, y), puLimbs(aunLimbs) {}
  static constexpr ulong kLimbs = nDivLimbs((kM + 1) / 2, (kM + 1) / 2);
  SExponentSpace exponent;
  uint64* puLimbs;
  ulong* puWords() const { return exponent.puWords; }
  uint64 aunLimbs[kLimbs];
};
template <>
struct SDivSpace<0> {
  SDivSpace(const SQuark& x, const SQuark& y)
      : space(nDivLimbs((x.unMantissaWords() + 1) / 2, (y.unMantissaWords() + 1) / 2),
              nExponentSumWords(x, y)),
        puLimbs(space.puLimbs) {}
  SLimbSpace space;
  uint64* puLimbs;
  ulong* puWords() const { return space.puWords; }
};

// The general path; kM != 0: x and y both of that mantissa length. bShort: the short division
// first (from kShortQuotientLimbs divisor limbs).
template <ulong kM>
[[gnu::noinline]] void DivLimbs(SQuark& dst, const SQuark& x, const SQuark& y, bool bShort) {
  const ulong unMa = kM ? kM : x.unMantissaWords(), unMb = kM ? kM : y.unMantissaWords();
  const ulong nA = (unMa + 1) / 2, nB = (unMb + 1) / 2;
  SDivSpace<kM> space(x, y);
  uint64* Q = space.puLimbs + 1;
  uint64* un = Q + nA + 2;
  uint64* vn = un + nA + nB + 2;
  uint64* wn = vn + nB;
  const ulong unSign = unProductSign(x, y);
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords(), unEd = dst.unExponentWords();
  const sint64 e1 = sint64(x.puWords[0]) - sint64(y.puWords[0]);
  const SExponentSum sum{space.puWords(), nExponentSumWords(x, y)};
  const bool bShortExponents = unEx == 1 && unEy == 1 && unEd == 1;
  if (!bShortExponents) {
    sum.Load(x);
    sum.Add(y, true);
  }
  const ulong* px = x.puMantissa();
  const ulong* py = y.puMantissa();
  if (!bShort || nB < kShortQuotientLimbs ||
      !bFormShortQuotient<kM>(px, unMa, py, unMb, Q, un, vn, wn))
    FormQuotient(px, unMa, py, unMb, Q, un, vn, wn);
  // A quotient of 1 or more has its leading one at the units bit, else at the top of Q[1]; the
  // rounding reads a limb beyond the last, below its rounding bit.
  const bool bTop = Q[0] != 0;
  Q[-1] = Q[nA + 1] = 0;
  const bool bCarry =
      bRoundLimbsInto<kM>(bTop ? Q : Q + 1, bTop ? 63 : 0, dst.puMantissa(), unMa, unSign);
  int iOutcome;
  if (bShortExponents) {
    iOutcome = iStoreExponent(dst.puWords, 1, e1 + bTop + bCarry);
  } else {
    sum.AddSmall(bTop + bCarry);
    iOutcome = sum.iStore(dst.puWords, unEd);
  }
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

}  // namespace

namespace quark {

void DivGeneric(SQuark& dst, const SQuark& x, const SQuark& y) { DivLimbs<0>(dst, x, y, true); }

void DivLongDivision(SQuark& dst, const SQuark& x, const SQuark& y) {
  DivLimbs<0>(dst, x, y, false);
}

void DivideInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { DivFixed<M>(dst, x, y); })) return;
  if (bIsShortFactor(y)) return DivideByShort(dst, x, y);
  if (bDispatchLong(x, y, [&]<ulong M>() { DivLimbs<M>(dst, x, y, true); })) return;
  DivGeneric(dst, x, y);
}

}  // namespace quark

SQuark& SQuark::roDivUpdate(const SQuark& in_rOther) {
  const bool bThisZero = bIsZero(), bOtherZero = in_rOther.bIsZero();
  if (bOtherZero) {
    RaiseFpException(bThisZero ? 3 : 2);
    SetZero();
    return *this;
  }
  if (bThisZero) return *this;
  DivideInto(*this, *this, in_rOther);
  return *this;
}

SQuark& SQuark::roDivRevUpdate(const SQuark& in_rOther) {
  const UQuarkHead head(*pHead, *in_rOther.pHead);
  SQuark t(head, theQuarkWideScratch.puGetWords(head.unGetWords()));
  t.roAssign(in_rOther);
  t.roDivUpdate(*this);
  return roAssign(t);
}

}  // namespace velmora
