#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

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

void DivideInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { DivFixed<M>(dst, x, y); })) return;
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
