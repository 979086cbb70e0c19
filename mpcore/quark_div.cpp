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

// Q[0 .. nA + 1] (top limb first) := floor(fa / fb * 2^(64 (nA + 1))) for the magnitudes fa, fb in
// [1/2, 1) of x and y, given as nA and n limbs (top first): the exact quotient far beyond the bit
// that rounds it; Q[0] is its integer part, 0 or 1. Knuth's algorithm D in base 2^64 with a
// normalised divisor and digit estimates from a precomputed inverse of its top limb (Moeller and
// Granlund); un holds nA + n + 2 limbs, vn n, q nA + 2 (little-endian work arrays).
void FormQuotient(const uint64* A, sint64 nA, const uint64* B, sint64 n, uint64* Q, uint64* un,
                  uint64* vn, uint64* q) {
  const sint64 m = nA + n + 1;  // dividend limbs: A followed by n + 1 zero limbs
  const unsigned s = unsigned(__builtin_clzll(B[0]));
  // vn := B << s, un := (A << s) * 2^(64 (n + 1)), both little-endian.
  for (sint64 i = 0; i < n; ++i) vn[i] = unFunnelLeft(B[n - 1 - i], i > 0 ? B[n - i] : 0, s);
  for (sint64 i = 0; i <= n; ++i) un[i] = 0;
  for (sint64 i = 0; i < nA; ++i)
    un[n + 1 + i] = unFunnelLeft(A[nA - 1 - i], i > 0 ? A[nA - i] : 0, s);
  un[m] = A[0] >> (64 - s);
  const uint64 v1 = vn[n - 1], v2 = n > 1 ? vn[n - 2] : 0;
  const uint64 inv = unLimbReciprocal(v1);
  for (sint64 j = m - n; j >= 0; --j) {
    const uint64 uh = un[j + n], ul = un[j + n - 1];
    uint64 qhat, rhat = 0;
    bool bRhatWide = false;
    if (uh >= v1) [[unlikely]] {
      qhat = ~uint64(0);
      const u128 r = ((u128(uh) << 64) | ul) - u128(qhat) * v1;
      bRhatWide = (r >> 64) != 0;
      rhat = uint64(r);
    } else {
      qhat = unDivideByReciprocal(uh, ul, v1, inv, rhat);
    }
    if (n > 1) {
      while (!bRhatWide && u128(qhat) * v2 > ((u128(rhat) << 64) | un[j + n - 2])) {
        --qhat;
        const u128 r = u128(rhat) + v1;
        bRhatWide = (r >> 64) != 0;
        rhat = uint64(r);
      }
    }
    // un[j .. j + n] -= qhat * vn, the product's carry folded with the borrow.
    uint64 unCarry = 0;
    uint64* pu = un + j;
    for (sint64 i = 0; i < n; ++i) SubtractProductStep(qhat, vn[i], unCarry, pu[i]);
    const u128 t = u128(pu[n]) - unCarry;
    pu[n] = uint64(t);
    if ((t >> 64) != 0) [[unlikely]] {
      // The estimate was one too large: add the divisor back.
      --qhat;
      unsigned char c = 0;
      for (sint64 i = 0; i < n; ++i) c = ucAddCarry(pu[i], vn[i], c, pu[i]);
      pu[n] += c;
    }
    q[j] = qhat;
  }
  for (sint64 k = 0; k <= m - n; ++k) Q[k] = q[m - n - k];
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

}  // namespace

namespace quark {

void DivGeneric(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = x.unMantissaWords(), unMb = y.unMantissaWords();
  const ulong nA = (unMa + 1) / 2, nB = (unMb + 1) / 2;
  // A, B, the quotient with a zero limb before it, the dividend, divisor and quotient work.
  SLimbSpace space(nA + nB + (nA + 3) + (nA + nB + 2) + nB + (nA + 2), nExponentSumWords(x, y));
  uint64* A = space.puLimbs;
  uint64* B = A + nA;
  uint64* Q = B + nB + 1;
  uint64* un = Q + nA + 2;
  uint64* vn = un + nA + nB + 2;
  uint64* q = vn + nB;
  LoadMagnitude(x.puMantissa(), unMa, A, nA);
  LoadMagnitude(y.puMantissa(), unMb, B, nB);
  const ulong unSign = unProductSign(x, y);
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords(), unEd = dst.unExponentWords();
  const sint64 e1 = sint64(x.puWords[0]) - sint64(y.puWords[0]);
  const SExponentSum sum{space.puWords, nExponentSumWords(x, y)};
  const bool bShortExponents = unEx == 1 && unEy == 1 && unEd == 1;
  if (!bShortExponents) {
    sum.Load(x);
    sum.Add(y, true);
  }
  FormQuotient(A, nA, B, nB, Q, un, vn, q);
  // A quotient of 1 or more has its leading one at the units bit, else at the top of Q[1].
  const bool bTop = Q[0] != 0;
  Q[-1] = 0;
  const bool bCarry =
      bRoundLimbsInto<0>(bTop ? Q : Q + 1, bTop ? 63 : 0, dst.puMantissa(), unMa, unSign);
  int iOutcome;
  if (bShortExponents) {
    iOutcome = iStoreExponent(dst.puWords, 1, e1 + bTop + bCarry);
  } else {
    sum.AddSmall(bTop + bCarry);
    iOutcome = sum.iStore(dst.puWords, unEd);
  }
  if (iOutcome != 0) RaiseRange(iOutcome, dst);
}

void DivideInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { DivFixed<M>(dst, x, y); })) return;
  if (bIsShortFactor(y)) return DivideByShort(dst, x, y);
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
