#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// The product of two magnitudes into Ma + 2 words (Ma the result's mantissa words): partial
// products whose low half falls below the buffer contribute their high half only, and those wholly
// below it are not formed, so carries from below are not seen.
[[gnu::always_inline]] inline void FormProduct(const SWordRun& A, ulong in_unMa, const SWordRun& B,
                                               ulong in_unMb, ulong* out_puP) {
  const ulong unLast = in_unMa + 1;
  for (ulong k = 0; k <= unLast; ++k) out_puP[k] = 0;
  for (ulong i = 0; i < in_unMa; ++i) {
    const uint64 ai = A(i);
    const ulong unJMax = in_unMb - 1 < unLast - i ? in_unMb - 1 : unLast - i;
    uint64 unCarry = 0;
    for (ulong j = unJMax + 1; j-- > 0;) {
      const uint64 unProduct = ai * B(j);
      const ulong unPos = i + j + 1;
      if (unPos > unLast) {
        unCarry = unProduct >> 32;
        continue;
      }
      const uint64 t = unProduct + out_puP[unPos] + unCarry;
      out_puP[unPos] = ulong(t);
      unCarry = t >> 32;
    }
    for (ulong unPos = i + 1; unCarry != 0 && unPos-- > 0;) {
      const uint64 t = uint64(out_puP[unPos]) + unCarry;
      out_puP[unPos] = ulong(t);
      unCarry = t >> 32;
    }
  }
}

inline ulong unProductSign(const SQuark& x, const SQuark& y) {
  return ((x.unFirstMantissaWord() ^ y.unFirstMantissaWord()) & kQuarkSignBit) ^ kQuarkSignBit;
}

template <unsigned M>
void MultFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  using F = SFixedLayout<1, M>;
  using U = typename F::U;
  constexpr unsigned kBits = F::kBits;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = unProductSign(x, y);
  sint64 e = sint64(px[0]) + sint64(py[0]) - 2 * 0x80000000LL;
  ulong* pd = dst.puWords;
  U m;
  bool bRound;
  if constexpr (M == 1) {
    const uint64 P = F::Load(px + 1) * F::Load(py + 1);
    if (P >> 61) {
      m = P >> 31;
      bRound = (P >> 30) & 1;
    } else {
      m = P >> 30;
      bRound = (P >> 29) & 1;
      --e;
    }
  } else if constexpr (M == 2) {
    const u128 P = u128(F::Load(px + 1)) * F::Load(py + 1);
    if (P >> 125) {
      m = uint64(P >> 63);
      bRound = (uint64(P >> 62) & 1) != 0;
    } else {
      m = uint64(P >> 62);
      bRound = (uint64(P >> 61) & 1) != 0;
      --e;
    }
  } else {
    ulong aunP[M + 2];
    FormProduct(SWordRun::Magnitude(x), M, SWordRun::Magnitude(y), M, aunP);
    const sint64 p = sLeadingBit(aunP, M + 2);
    ulong aunOut[M];
    e += 2 - p + bRoundInto(SWordRun(aunP, M + 2), p, aunOut, M);
    const int iOutcome = iStoreExponent(pd, 1, e);
    if (iOutcome != 0) return RaiseRange(iOutcome, dst);
    for (unsigned k = 0; k < M; ++k) pd[1 + k] = aunOut[k];
    pd[1] |= unSign;
    return;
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

void MultGeneric(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = dst.unMantissaWords(), unMb = y.unMantissaWords();
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong n = (unEx > unEy ? unEx : unEy) + 1;
  ulong* pu = theQuarkScratch.puGetWords(unMa + 2 + n);
  const SExponentSum sum{pu + unMa + 2, n};
  sum.Load(x);
  sum.Add(y, false);
  const ulong unSign = unProductSign(x, y);
  FormProduct(SWordRun::Magnitude(x), unMa, SWordRun::Magnitude(y), unMb, pu);
  const sint64 p = sLeadingBit(pu, unMa + 2);
  const bool bCarry = bRoundInto(SWordRun(pu, unMa + 2), p, dst.puMantissa(), unMa);
  sum.AddSmall(2 - p + bCarry);
  const int iOutcome = sum.iStore(dst.puWords, dst.unExponentWords());
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  dst.puMantissa()[0] |= unSign;
}


// dst := x * y with x in dst's mantissa layout; dst may share words with x or y.
void MultiplyInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.bIsZero() || y.bIsZero()) return dst.SetZero();
  if (dst.unExponentWords() == 1 &&
      bDispatchFixed(x, y, [&]<unsigned M>() { MultFixed<M>(dst, x, y); }))
    return;
  MultGeneric(dst, x, y);
}

}  // namespace quark

SQuark& SQuark::roMultUpdate(const SQuark& in_rOther) {
  MultiplyInto(*this, *this, in_rOther);
  return *this;
}

SQuark& SQuark::roAssignProduct(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (in_rFirst.bIsZero() || in_rSecond.bIsZero()) {
    SetZero();
    return *this;
  }
  const bool bFirstLeads = unMantissaWords() == in_rFirst.unMantissaWords();
  const SQuark& f = bFirstLeads ? in_rFirst : in_rSecond;
  const SQuark& s = bFirstLeads ? in_rSecond : in_rFirst;
  if (f.unMantissaWords() == unMantissaWords()) {
    // Copying f into this would be exact: multiply from f in place (s may share this's words).
    const int iOutcome = iExponentFits(f.puWords, f.unExponentWords(), unExponentWords());
    if (iOutcome != 0) {
      RaiseRange(iOutcome, *this);
      return *this;
    }
    MultiplyInto(*this, f, s);
    return *this;
  }
  roAssign(f);
  if (!bIsZero()) MultiplyInto(*this, *this, s);
  return *this;
}

}  // namespace velmora
