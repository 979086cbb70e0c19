#include "tests/mpcore/quark_wordwise.h"

#include <cstring>
#include <utility>

#include "mpcore/quark_fixed.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora::test::wordwise {

using namespace velmora::quark;

namespace {

// The product of two magnitudes (plain word arrays, sign bits cleared) into Ma + 2 words (Ma the
// result's mantissa words): partial products whose low half falls below the buffer contribute
// their high half only, and those wholly below it are not formed, so carries from below are not
// seen.
// Summed column by column from the bottom: the same words as row-by-row schoolbook multiplication,
// without its serial chain of carries.
void FormProduct(const ulong* a, ulong in_unMa, const ulong* b, ulong in_unMb, ulong* out_puP) {
  const sint64 ma = in_unMa, mb = in_unMb;
  u128 acc = 0;
  // The high halves of the partial products with i + j = Ma + 1 (their low halves lie below).
  for (sint64 i = ma + 2 - mb > 0 ? ma + 2 - mb : 0; i < ma; ++i)
    acc += (uint64(a[i]) * b[ma + 1 - i]) >> 32;
  // Column pos takes the partial products with i + j + 1 = pos; their high halves carry upward.
  for (sint64 pos = ma + 1; pos >= 1; --pos) {
    const sint64 iFirst = pos - mb > 0 ? pos - mb : 0, iLast = pos - 1 < ma - 1 ? pos - 1 : ma - 1;
    for (sint64 i = iFirst; i <= iLast; ++i) acc += uint64(a[i]) * b[pos - 1 - i];
    out_puP[pos] = ulong(acc);
    acc >>= 32;
  }
  out_puP[0] = ulong(acc);
}

// A mantissa's words with the sign bit cleared.
inline void CopyMagnitude(const SQuark& in_r, ulong* out_pu) {
  const ulong* pu = in_r.puMantissa();
  out_pu[0] = pu[0] & kMagnitudeMask;
  for (ulong k = 1; k < in_r.unMantissaWords(); ++k) out_pu[k] = pu[k];
}

// 64-bit limbs kept in the core's 32-bit scratch words as pairs (low word first), so that the long
// division runs on half as many digits as there are words.
inline uint64 unLimb(const ulong* p, sint64 i) { return (uint64(p[2 * i + 1]) << 32) | p[2 * i]; }
inline void SetLimb(ulong* p, sint64 i, uint64 v) {
  p[2 * i] = ulong(v);
  p[2 * i + 1] = ulong(v >> 32);
}

// Limb k (from the top) of a magnitude of M words, padded with a zero word to whole limbs.
inline uint64 unTopLimb(const SWordRun& r, sint64 k) {
  return (uint64(r(2 * k)) << 32) | r(2 * k + 1);
}

// Q := floor(fa / fb * 2^(64 (nA + 1))) for the magnitudes of x and y (fa, fb their mantissas),
// nA = ceil(Ma / 2): the exact quotient far beyond the bit that rounds it. Q is written big-endian
// in 2 (nA + 2) words; its units bit is bit 63 from the top. Knuth's algorithm D in base 2^64
// with a normalised divisor; un holds 2 (nA + nB + 2) words, vn 2 nB, q 2 (nA + 2).
void FormQuotient(const SQuark& x, const SQuark& y, ulong* out_puQ, ulong* un, ulong* vn,
                  ulong* q) {
  const SWordRun A = SWordRun::Magnitude(x), B = SWordRun::Magnitude(y);
  const sint64 nA = (x.unMantissaWords() + 1) / 2, n = (y.unMantissaWords() + 1) / 2;
  const sint64 m = nA + n + 1;  // dividend limbs: A followed by n + 1 zero limbs
  const auto U = [&](sint64 i) -> uint64 { return i > n ? unTopLimb(A, m - 1 - i) : 0; };
  const auto V = [&](sint64 i) -> uint64 { return unTopLimb(B, n - 1 - i); };
  if (n == 1) {
    const uint64 v = V(0);
    uint64 r = 0;
    for (sint64 j = m - 1; j >= 0; --j) SetLimb(q, j, unDivide128(r, U(j), v, r));
  } else {
    const unsigned s = unsigned(__builtin_clzll(V(n - 1)));
    const auto Shifted = [s](uint64 hi, uint64 lo) {
      return s ? (hi << s) | (lo >> (64 - s)) : hi;
    };
    for (sint64 i = n - 1; i >= 0; --i) SetLimb(vn, i, Shifted(V(i), i > 0 ? V(i - 1) : 0));
    SetLimb(un, m, Shifted(0, U(m - 1)));
    for (sint64 i = m - 1; i >= 0; --i) SetLimb(un, i, Shifted(U(i), i > 0 ? U(i - 1) : 0));
    const uint64 v1 = unLimb(vn, n - 1), v2 = unLimb(vn, n - 2);
    // One hardware division for the reciprocal of the top limb; every digit estimate then takes
    // two multiplications (Moeller and Granlund's division by a precomputed inverse).
    uint64 unIgnored;
    const uint64 inv = unDivide128(~v1, ~uint64(0), v1, unIgnored);
    const auto Estimate = [v1, inv](uint64 u1, uint64 u0, uint64& out_r) {
      const u128 t = u128(inv) * u1 + ((u128(u1) << 64) | u0);
      uint64 q1 = uint64(t >> 64) + 1;
      const uint64 q0 = uint64(t);
      uint64 r = u0 - q1 * v1;
      if (r > q0) {
        --q1;
        r += v1;
      }
      if (r >= v1) {
        ++q1;
        r -= v1;
      }
      out_r = r;
      return q1;
    };
    for (sint64 j = m - n; j >= 0; --j) {
      const uint64 uh = unLimb(un, j + n), ul = unLimb(un, j + n - 1);
      uint64 qhat, rhat = 0;
      bool bRhatWide = false;
      if (uh >= v1) {
        qhat = ~uint64(0);
        const u128 r = ((u128(uh) << 64) | ul) - u128(qhat) * v1;
        bRhatWide = (r >> 64) != 0;
        rhat = uint64(r);
      } else {
        qhat = Estimate(uh, ul, rhat);
      }
      while (!bRhatWide && u128(qhat) * v2 > ((u128(rhat) << 64) | unLimb(un, j + n - 2))) {
        --qhat;
        const u128 r = u128(rhat) + v1;
        bRhatWide = (r >> 64) != 0;
        rhat = uint64(r);
      }
      uint64 unCarry = 0, unBorrow = 0;
      for (sint64 i = 0; i < n; ++i) {
        const u128 p = u128(qhat) * unLimb(vn, i) + unCarry;
        unCarry = uint64(p >> 64);
        const u128 t = u128(unLimb(un, i + j)) - uint64(p) - unBorrow;
        SetLimb(un, i + j, uint64(t));
        unBorrow = uint64(t >> 64) & 1;
      }
      const u128 t = u128(unLimb(un, j + n)) - unCarry - unBorrow;
      SetLimb(un, j + n, uint64(t));
      if ((t >> 64) != 0) {
        // The estimate was one too large: add the divisor back.
        --qhat;
        uint64 c = 0;
        for (sint64 i = 0; i < n; ++i) {
          const u128 w = u128(unLimb(un, i + j)) + unLimb(vn, i) + c;
          SetLimb(un, i + j, uint64(w));
          c = uint64(w >> 64);
        }
        SetLimb(un, j + n, unLimb(un, j + n) + c);
      }
      SetLimb(q, j, qhat);
    }
  }
  const sint64 nQ = m - n + 1;
  for (sint64 k = 0; k < nQ; ++k) {
    const uint64 v = unLimb(q, nQ - 1 - k);
    out_puQ[2 * k] = ulong(v >> 32);
    out_puQ[2 * k + 1] = ulong(v);
  }
}

}  // namespace

void AddSub(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract) {
  const ulong unMa = x.unMantissaWords(), unMb = y.unMantissaWords();
  const ulong unEd = dst.unExponentWords();
  bool bXGreater = false;
  const ulong a = x.iCompareExponents(y, bXGreater);
  const bool bOtherLarger = a != 0 && !bXGreater;
  const ulong d = a / 32;
  const ulong unSign = x.unFirstMantissaWord() & kQuarkSignBit;
  if (d >= unMa && !bOtherLarger) {
    if (dst.puWords != x.puWords) {
      std::memmove(dst.puMantissa(), x.puMantissa(), unMa * sizeof(ulong));
      iConvertExponentWords(dst.puWords, unEd, x.puWords, x.unExponentWords());
    }
    return;
  }
  if (bOtherLarger && d >= unMa && d >= unMb) {
    dst.roAssign(y);
    if (!dst.bIsZero()) {
      ulong& w = dst.puMantissa()[0];
      w = (w & kMagnitudeMask) | (in_bSubtract ? unSign ^ kQuarkSignBit : unSign);
    }
    return;
  }
  // Below the guard word nothing is formed, except when the larger operand reaches further down
  // than "this" and its own lower words meet this's bits: then the exact result is rounded.
  const bool bExact = bOtherLarger && d >= unMa;
  const ulong unLen = bExact ? (unMb > d + unMa + 1 ? unMb : d + unMa + 1) : unMa + 1;
  ulong* puSum = theQuarkScratch.puGetWords(unLen);
  SWordRun L = SWordRun::Magnitude(bOtherLarger ? y : x);
  SWordRun S = SWordRun::Magnitude(bOtherLarger ? x : y);
  bool bFlip = bOtherLarger;
  if (in_bSubtract && a == 0) {
    int iOrder = 0;
    for (ulong k = 0; k < unLen && iOrder == 0; ++k)
      if (L(k) != S(k)) iOrder = L(k) > S(k) ? 1 : -1;
    if (iOrder == 0) return dst.SetZero();
    if (iOrder < 0) {
      std::swap(L, S);
      bFlip = true;
    }
  }
  uint64 unCarry = 0;
  for (ulong k = unLen; k-- > 0;) {
    const uint64 l = L(k), s = unGet32(S, 32 * sint64(k) - sint64(a));
    const uint64 t = in_bSubtract ? l - s - unCarry : l + s + unCarry;
    puSum[k] = ulong(t);
    unCarry = in_bSubtract ? (t >> 63) : (t >> 32);
  }
  const sint64 p = sLeadingBit(puSum, unLen);
  if (p < 0) return dst.SetZero();
  const SQuark& rLarger = bOtherLarger ? y : x;
  if (dst.puWords != rLarger.puWords || unEd != rLarger.unExponentWords()) {
    const int iOutcome =
        iConvertExponentWords(dst.puWords, unEd, rLarger.puWords, rLarger.unExponentWords());
    if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  }
  const bool bCarry = bRoundInto(SWordRun(puSum, unLen), p, dst.puMantissa(), unMa);
  int iOutcome;
  if (!in_bSubtract) {
    iOutcome = iAddToExponent(dst.puWords, unEd, 1 - p + bCarry);
  } else {
    iOutcome = iAddToExponent(dst.puWords, unEd, 1 - p);
    if (iOutcome == 0 && bCarry) iOutcome = iAddToExponent(dst.puWords, unEd, 1);
  }
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  dst.puMantissa()[0] |= in_bSubtract && bFlip ? unSign ^ kQuarkSignBit : unSign;
}

void Mult(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = dst.unMantissaWords(), unMb = y.unMantissaWords();
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong n = (unEx > unEy ? unEx : unEy) + 1;
  ulong* pu = theQuarkScratch.puGetWords(2 * unMa + 2 + unMb + n);
  ulong* puA = pu + unMa + 2;
  ulong* puB = puA + unMa;
  const SExponentSum sum{puB + unMb, n};
  sum.Load(x);
  sum.Add(y, false);
  const ulong unSign = unProductSign(x, y);
  CopyMagnitude(x, puA);
  CopyMagnitude(y, puB);
  FormProduct(puA, unMa, puB, unMb, pu);
  const sint64 p = sLeadingBit(pu, unMa + 2);
  const bool bCarry = bRoundInto(SWordRun(pu, unMa + 2), p, dst.puMantissa(), unMa);
  sum.AddSmall(2 - p + bCarry);
  const int iOutcome = sum.iStore(dst.puWords, dst.unExponentWords());
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  dst.puMantissa()[0] |= unSign;
}

void Div(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = x.unMantissaWords();
  const ulong nA = (unMa + 1) / 2, nB = (y.unMantissaWords() + 1) / 2;
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong n = (unEx > unEy ? unEx : unEy) + 1;
  // Quotient, dividend work, divisor work, quotient work (all in words), exponent.
  const ulong unQ = 2 * (nA + 2), unUn = 2 * (nA + nB + 2), unVn = 2 * nB;
  ulong* pu = theQuarkScratch.puGetWords(unQ + unUn + unVn + unQ + n);
  ulong* puQ = pu;
  ulong* puUn = puQ + unQ;
  ulong* puVn = puUn + unUn;
  ulong* puQl = puVn + unVn;
  const SExponentSum sum{puQl + unQ, n};
  sum.Load(x);
  sum.Add(y, true);
  const ulong unSign = unProductSign(x, y);
  FormQuotient(x, y, puQ, puUn, puVn, puQl);
  const sint64 p = sLeadingBit(puQ, unQ);
  const bool bCarry = bRoundInto(SWordRun(puQ, unQ), p, dst.puMantissa(), unMa);
  sum.AddSmall(64 - p + bCarry);
  const int iOutcome = sum.iStore(dst.puWords, dst.unExponentWords());
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  dst.puMantissa()[0] |= unSign;
}

}  // namespace velmora::test::wordwise
