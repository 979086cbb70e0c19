#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// Q (big-endian, Ma + 2 words) := floor(A * 2^(32(Mb+1)) / B) for magnitudes A of Ma words and B
// of Mb words: the quotient with Ma + 1 words below the point, more than the rounding needs.
// Long division in base 2^32 with 64-by-32-bit digit estimates (Knuth's algorithm D); un holds
// Ma + Mb + 2 words, vn Mb words, q Ma + 2 words (all little-endian work space).
[[gnu::always_inline]] inline void FormQuotient(const SWordRun& A, ulong in_unMa, const SWordRun& B,
                                                ulong in_unMb, ulong* out_puQ, ulong* un, ulong* vn,
                                                ulong* q) {
  const sint64 m = sint64(in_unMa) + in_unMb + 1, n = in_unMb;
  const auto U = [&](sint64 i) -> ulong {
    const sint64 be = m - 1 - i;
    return (i >= 0 && be < sint64(in_unMa)) ? A(be) : 0u;
  };
  if (n == 1) {
    const uint64 v = B(0);
    uint64 r = 0;
    for (sint64 j = m - 1; j >= 0; --j) {
      const uint64 t = (r << 32) | U(j);
      q[j] = ulong(t / v);
      r = t % v;
    }
  } else {
    const unsigned s = unsigned(__builtin_clz(B(0)));
    const auto V = [&](sint64 i) -> ulong { return i >= 0 ? B(n - 1 - i) : 0u; };
    for (sint64 i = n - 1; i >= 0; --i) vn[i] = (V(i) << s) | ulong(uint64(V(i - 1)) >> (32 - s));
    un[m] = ulong(uint64(U(m - 1)) >> (32 - s));
    for (sint64 i = m - 1; i >= 0; --i) un[i] = (U(i) << s) | ulong(uint64(U(i - 1)) >> (32 - s));
    const uint64 b = 0x100000000ull;
    for (sint64 j = m - n; j >= 0; --j) {
      const uint64 num = (uint64(un[j + n]) << 32) | un[j + n - 1];
      uint64 qhat = num / vn[n - 1];
      uint64 rhat = num - qhat * vn[n - 1];
      while (qhat >= b || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
        --qhat;
        rhat += vn[n - 1];
        if (rhat >= b) break;
      }
      sint64 k = 0, t;
      for (sint64 i = 0; i < n; ++i) {
        const uint64 p = qhat * vn[i];
        t = sint64(un[i + j]) - k - sint64(p & 0xFFFFFFFFull);
        un[i + j] = ulong(t);
        k = sint64(p >> 32) - (t >> 32);
      }
      t = sint64(un[j + n]) - k;
      un[j + n] = ulong(t);
      q[j] = ulong(qhat);
      if (t < 0) {
        --q[j];
        uint64 c = 0;
        for (sint64 i = 0; i < n; ++i) {
          const uint64 w = uint64(un[i + j]) + vn[i] + c;
          un[i + j] = ulong(w);
          c = w >> 32;
        }
        un[j + n] += ulong(c);
      }
    }
  }
  const sint64 unQ = m - n + 1;
  for (sint64 k = 0; k < unQ; ++k) out_puQ[k] = q[unQ - 1 - k];
}

template <unsigned M>
void DivFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  using F = SFixedLayout<1, M>;
  using U = typename F::U;
  constexpr unsigned kBits = F::kBits;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = ((px[1] ^ py[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e = sint64(px[0]) - sint64(py[0]);
  ulong* pd = dst.puWords;
  U m;
  bool bRound;
  const U A = F::Load(px + 1), B = F::Load(py + 1);
  if constexpr (M == 1) {
    const uint64 q = (A << 32) / B;
    if (q >> 32) {
      m = q >> 2;
      bRound = ((q >> 1) & 1) != 0;
      ++e;
    } else {
      m = q >> 1;
      bRound = (q & 1) != 0;
    }
  } else if constexpr (M == 2) {
    // q = floor(A * 2^64 / B) = 2^64 [A >= B] + floor(R * 2^64 / B), R the remainder below B.
    const bool bTop = A >= B;
    uint64 unRem;
    const uint64 f = unDivide128(bTop ? A - B : A, 0, B, unRem);
    if (bTop) {
      m = (uint64(1) << 62) | (f >> 2);
      bRound = ((f >> 1) & 1) != 0;
      ++e;
    } else {
      m = f >> 1;
      bRound = (f & 1) != 0;
    }
  } else {
    // The same with 127-bit operands: a 95-bit mantissa is moved up by one word.
    constexpr unsigned s0 = 128 - kBits;
    const u128 An = A << (s0 - 1), Bn = B << (s0 - 1);
    const bool bTop = An >= Bn;
    const u128 f = uFraction128(bTop ? An - Bn : An, Bn);
    if (bTop) {
      m = (U(1) << (kBits - 1)) | (f >> (s0 + 1));
      bRound = ((f >> s0) & 1) != 0;
      ++e;
    } else {
      m = f >> s0;
      bRound = ((f >> (s0 - 1)) & 1) != 0;
    }
  }
  m += bRound;
  if (m >> kBits) {
    m = U(1) << (kBits - 1);
    ++e;
  }
  const int iOutcome = iStoreExponent(pd, 1, e);
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  F::Store(pd + 1, m, unSign);
}

}  // namespace

namespace quark {

void DivGeneric(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = x.unMantissaWords(), unMb = y.unMantissaWords();
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong n = (unEx > unEy ? unEx : unEy) + 1;
  // Quotient, dividend work, divisor work, quotient work, exponent.
  const ulong unQ = unMa + 2, unUn = unMa + unMb + 2;
  ulong* pu = theQuarkScratch.puGetWords(unQ + unUn + unMb + unQ + n);
  ulong* puQ = pu;
  ulong* puUn = puQ + unQ;
  ulong* puVn = puUn + unUn;
  ulong* puQl = puVn + unMb;
  const SExponentSum sum{puQl + unQ, n};
  sum.Load(x);
  sum.Add(y, true);
  const ulong unSign =
      ((x.unFirstMantissaWord() ^ y.unFirstMantissaWord()) & kQuarkSignBit) ^ kQuarkSignBit;
  FormQuotient(SWordRun::Magnitude(x), unMa, SWordRun::Magnitude(y), unMb, puQ, puUn, puVn, puQl);
  const sint64 p = sLeadingBit(puQ, unQ);
  const bool bCarry = bRoundInto(SWordRun(puQ, unQ), p, dst.puMantissa(), unMa);
  sum.AddSmall(32 - p + bCarry);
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
