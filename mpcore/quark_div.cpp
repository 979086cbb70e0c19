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

// Q[0 .. nA] (top limb first) := floor(fa / fb * 2^(64 nA)) for the magnitudes fa, fb in [1/2, 1)
// of x and y, given as nA and n limbs (top first): every bit down to the one that rounds the
// quotient (a mantissa of Ma words has 32 Ma - 1 bits, so nA = ceil(Ma / 2) limbs below the units
// reach that bit); Q[0] is its integer part, 0 or 1. Schoolbook division in base 2^64 with a
// normalised divisor: each digit from the remainder's top three limbs and the divisor's top two
// through a precomputed reciprocal (Moeller and Granlund), at most one too large, then one
// multiply-subtract pass. un holds nA + n + 1 limbs, vn n (little-endian work arrays).
void FormQuotient(const uint64* A, sint64 nA, const uint64* B, sint64 n, uint64* Q, uint64* un,
                  uint64* vn) {
  const sint64 nq = nA + 1;  // quotient limbs; the dividend is A followed by n zero limbs
  const unsigned s = unsigned(__builtin_clzll(B[0]));
  // vn := B << s, un := (A << s) * 2^(64 n), both little-endian.
  for (sint64 i = 0; i < n; ++i) vn[i] = unFunnelLeft(B[n - 1 - i], i > 0 ? B[n - i] : 0, s);
  for (sint64 i = 0; i < n; ++i) un[i] = 0;
  for (sint64 i = 0; i < nA; ++i)
    un[n + i] = unFunnelLeft(A[nA - 1 - i], i > 0 ? A[nA - i] : 0, s);
  un[n + nA] = s == 0 ? 0 : A[0] >> (64 - s);
  if (n == 1) {
    const uint64 d = vn[0], inv = unLimbReciprocal(d);
    uint64 r = un[nA + 1];
    for (sint64 j = nq - 1; j >= 0; --j) Q[nq - 1 - j] = unDivideByReciprocal(r, un[j], d, inv, r);
    return;
  }
  const uint64 d1 = vn[n - 1], d0 = vn[n - 2];
  const uint64 v = unLimbPairReciprocal(d1, d0);
  // The remainder's top two limbs (r1, r0) stay in registers from digit to digit.
  uint64 r1 = un[n + nA], r0 = un[n + nA - 1];
  for (sint64 j = nq - 1; j >= 0; --j) {
    uint64* pu = un + j;  // the window pu[0 .. n], its top two limbs (r1, r0)
    uint64 q;
    if (r1 == d1 && r0 == d0) [[unlikely]] {
      // The digit is 2^64 - 1 exactly: the window lies in [(2^64 - 1) vn, 2^64 vn).
      q = ~uint64(0);
      pu[n - 1] = r0;
      unSubtractProduct(pu, vn, n, q);
      r1 = pu[n - 1];
      r0 = pu[n - 2];
    } else {
      q = unDivide3By2(r1, r0, pu[n - 2], d1, d0, v, r1, r0);
      // The rest of the divisor times q from the window's lower limbs, its borrow from (r1, r0).
      const uint64 unCarry = unSubtractProduct(pu, vn, n - 2, q);
      const unsigned char b0 = r0 < unCarry;
      r0 -= unCarry;
      const bool bNegative = r1 < b0;
      r1 -= b0;
      if (bNegative) [[unlikely]] {
        // The digit was one too large: add the divisor back.
        --q;
        unsigned char c = 0;
        for (sint64 i = 0; i < n - 2; ++i) c = ucAddCarry(pu[i], vn[i], c, pu[i]);
        c = ucAddCarry(r0, d0, c, r0);
        ucAddCarry(r1, d1, c, r1);
      }
      pu[n - 2] = r0;
    }
    Q[nq - 1 - j] = q;
  }
}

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
// un holds nA + n + 2 limbs, vn n, n >= 2.
// Divisor limbs from which the short division pays.
constexpr ulong kShortQuotientLimbs = 4;

// kA, kB != 0: nA and n known at compile time.
template <sint64 kA, sint64 kB>
bool bFormShortQuotient(const uint64* A, sint64 in_nA, const uint64* B, sint64 in_n, uint64* Q,
                        uint64* un, uint64* vn) {
  const sint64 nA = kA ? kA : in_nA, n = kB ? kB : in_n;
  const sint64 nq = nA + 2;  // with a guard limb; the dividend is A followed by n + 1 zero limbs
  const unsigned s = unsigned(__builtin_clzll(B[0]));
  for (sint64 i = 0; i < n; ++i) vn[i] = unFunnelLeft(B[n - 1 - i], i > 0 ? B[n - i] : 0, s);
  for (sint64 i = n - 2; i <= n; ++i) un[i] = 0;
  for (sint64 i = 0; i < nA; ++i)
    un[n + 1 + i] = unFunnelLeft(A[nA - 1 - i], i > 0 ? A[nA - i] : 0, s);
  un[n + 1 + nA] = s == 0 ? 0 : A[0] >> (64 - s);
  const uint64 d1 = vn[n - 1], d0 = vn[n - 2];
  const uint64 v = unLimbPairReciprocal(d1, d0);
  uint64 r1 = un[n + 1 + nA], r0 = un[n + nA];
  for (sint64 j = nq - 1; j >= 0; --j) {
    if (r1 > d1 || (r1 == d1 && r0 >= d0)) [[unlikely]]
      return false;
    uint64* pu = un + j;
    const sint64 i0 = j >= n - 2 ? 0 : n - 2 - j;  // the first divisor limb kept
    uint64 q = unDivide3By2(r1, r0, pu[n - 2], d1, d0, v, r1, r0);
    const uint64 unCarry = unSubtractProduct(pu + i0, vn + i0, n - 2 - i0, q);
    const unsigned char b0 = r0 < unCarry;
    r0 -= unCarry;
    const bool bNegative = r1 < b0;
    r1 -= b0;
    if (bNegative) [[unlikely]] {
      --q;
      unsigned char c = 0;
      for (sint64 i = i0; i < n - 2; ++i) c = ucAddCarry(pu[i], vn[i], c, pu[i]);
      c = ucAddCarry(r0, d0, c, r0);
      ucAddCarry(r1, d1, c, r1);
    }
    pu[n - 2] = r0;
    Q[nq - 1 - j] = q;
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


// Limbs of the general path: A, B, the quotient with a zero limb on either side, the dividend and
// divisor work.
constexpr ulong nDivLimbs(ulong nA, ulong nB) { return nA + nB + (nA + 3) + (nA + nB + 2) + nB; }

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
  constexpr sint64 kN = sint64(kM + 1) / 2;
  const ulong nA = (unMa + 1) / 2, nB = (unMb + 1) / 2;
  SDivSpace<kM> space(x, y);
  uint64* A = space.puLimbs;
  uint64* B = A + nA;
  uint64* Q = B + nB + 1;
  uint64* un = Q + nA + 2;
  uint64* vn = un + nA + nB + 2;
  LoadMagnitude<kM>(x.puMantissa(), unMa, A, nA);
  LoadMagnitude<kM>(y.puMantissa(), unMb, B, nB);
  const ulong unSign = unProductSign(x, y);
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords(), unEd = dst.unExponentWords();
  const sint64 e1 = sint64(x.puWords[0]) - sint64(y.puWords[0]);
  const SExponentSum sum{space.puWords(), nExponentSumWords(x, y)};
  const bool bShortExponents = unEx == 1 && unEy == 1 && unEd == 1;
  if (!bShortExponents) {
    sum.Load(x);
    sum.Add(y, true);
  }
  if (!bShort || nB < kShortQuotientLimbs ||
      !bFormShortQuotient<kN, kN>(A, sint64(nA), B, sint64(nB), Q, un, vn))
    FormQuotient(A, nA, B, nB, Q, un, vn);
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
