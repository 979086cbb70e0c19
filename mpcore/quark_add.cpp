#include <cstring>
#include <utility>

#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// The magnitude kernels write their result into dst, which has the mantissa word count of x and
// holds x's exponent; x plays "this" and y "other". dst may share words with x or with y: every
// operand word is read before the first word of dst is written.

// S >> a (a below the mantissa width) as the kept high part and one 64-bit limb of the bits shifted
// out, most significant first; bits beyond that limb are dropped (they lie below the guard word).
template <class U>
[[gnu::always_inline]] inline void AlignRight(U S, unsigned a, U& out_uHigh, uint64& out_unLow) {
  if constexpr (sizeof(U) == 8) {
    out_uHigh = S >> a;
    out_unLow = (S << 1) << (63 - a);  // empty for a = 0
  } else {
    const uint64 s1 = uint64(S >> 64), s0 = uint64(S);
    const unsigned b = a & 63;
    const uint64 x2 = s1 >> b, x1 = (s0 >> b) | ((s1 << 1) << (63 - b)), x0 = (s0 << 1) << (63 - b);
    const bool w = a >= 64;
    out_uHigh = (U(w ? 0 : x2) << 64) | (w ? x2 : x1);
    out_unLow = w ? x1 : x0;
  }
}

template <unsigned M>
[[gnu::always_inline]] inline void AddSubFixed(SQuark& dst, const SQuark& x, const SQuark& y,
                                               bool in_bSubtract) {
  using F = SFixedLayout<1, M>;
  using U = typename F::U;
  constexpr unsigned kBits = F::kBits;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = px[1] & kQuarkSignBit;
  const U A = F::Load(px + 1), B = F::Load(py + 1);
  // Branches, not masks: on data with any regularity they are predicted, and a predicted branch
  // takes the operand choice off the dependency chain.
  const bool bOtherLarger = py[0] > px[0];
  const U L = bOtherLarger ? B : A, S = bOtherLarger ? A : B;
  const ulong a = bOtherLarger ? py[0] - px[0] : px[0] - py[0];
  sint64 e = bOtherLarger ? py[0] : px[0];
  U m;
  ulong unResultSign = unSign;
  bool bRound = false;
  if (a >= 32 * M) {
    m = L;  // the smaller operand lies wholly below the guard word
    if (in_bSubtract && bOtherLarger) unResultSign ^= kQuarkSignBit;
  } else if (!in_bSubtract) {
    U Sh;
    uint64 unLow;
    AlignRight(S, unsigned(a), Sh, unLow);
    // A carry out of the sum shifts one bit right, and the sum's last bit becomes the rounding bit.
    const U T = L + Sh;
    const bool ov = (T >> kBits) != 0;
    m = ov ? T >> 1 : T;
    bRound = ov ? (unsigned(T) & 1) != 0 : (unLow >> 63) != 0;
    e += ov;
  } else {
    bool bFlip = bOtherLarger;
    U T;
    uint64 g = 0;
    if (a == 0) {
      if (A == B) return dst.SetZero();
      bFlip = B > A;
      T = bFlip ? B - A : A - B;
    } else {
      U Sh;
      uint64 unLow;
      AlignRight(S, unsigned(a), Sh, unLow);
      // The guard word takes the first 32 bits shifted out; those below it are not formed.
      const uint64 G = unLow & 0xFFFFFFFF00000000ull;
      T = L - Sh - U(G != 0);
      g = 0 - G;
    }
    if ((T >> (kBits - 2)) != 0) [[likely]] {
      // At most one bit cancelled: a shift left by k <= 1 (a doubling) brings in the guard
      // word's top bit, and the bit after it rounds.
      const unsigned k = unsigned(T >> (kBits - 1)) ^ 1;
      const U uK = U(0) - U(k);
      m = T + (T & uK) + (uK & U(g >> 63));
      bRound = ((g >> (63 - k)) & 1) != 0;
      e -= k;
    } else {
      // Deep cancellation (exponents at most one apart): shift by the leading bit.
      const ulong g32 = ulong(g >> 32);
      if (T == 0 && g32 == 0) return dst.SetZero();
      const int iMsb = T != 0 ? 32 + F::iMostSignificantBit(T) : 31 - __builtin_clz(g32);
      const int k = int(kBits) + 31 - iMsb;
      if (k < 32) {
        const uint64 unGuard = uint64(g32) << k;
        m = (T << k) | U(unGuard >> 32);
        bRound = ((unGuard >> 31) & 1) != 0;
      } else {
        m = ((T << 32) | g32) << (k - 32);
      }
      e -= k;
    }
    if (e < 0) return RaiseRange(-1, dst);
    if (bFlip) unResultSign ^= kQuarkSignBit;
  }
  m += bRound;
  if (m >> kBits) [[unlikely]] {
    m = U(1) << (kBits - 1);
    ++e;
  }
  if (e > sint64(0xFFFFFFFFu)) [[unlikely]] return RaiseRange(1, dst);
  dst.puWords[0] = ulong(e);
  F::Store(dst.puWords + 1, m, unResultSign);
}

// x + y for the layout {1, M}; dst may share words with x. Out of line, so that the entries that
// dispatch to it stay small.
template <unsigned M>
[[gnu::noinline, gnu::hot]] void SumFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong wa = x.puWords[1], wb = y.puWords[1];
  if (wa == 0) return void(dst.roAssign(y));
  if (wb == 0) {
    if (dst.puWords != x.puWords) dst.roAssign(x);
    return;
  }
  AddSubFixed<M>(dst, x, y, ((wa ^ wb) & kQuarkSignBit) != 0);
}

}  // namespace

namespace quark {

void AddSubGeneric(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract) {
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

void AddSubMagnitudes(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract) {
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { AddSubFixed<M>(dst, x, y, in_bSubtract); }))
    return;
  AddSubGeneric(dst, x, y, in_bSubtract);
}

// dst := f rounded into dst's layout, then combined with s by the magnitude kernel. When the
// copy of f would be exact, the kernel reads f in place, so s may share dst's words.
void AssignThenCombine(SQuark& dst, const SQuark& f, const SQuark& s, bool in_bSubtract) {
  if (f.unMantissaWords() == dst.unMantissaWords()) {
    const int iOutcome = iExponentFits(f.puWords, f.unExponentWords(), dst.unExponentWords());
    if (iOutcome != 0) return RaiseRange(iOutcome, dst);
    return AddSubMagnitudes(dst, f, s, in_bSubtract);
  }
  dst.roAssign(f);
  if (!dst.bIsZero()) AddSubMagnitudes(dst, dst, s, in_bSubtract);
}

}  // namespace quark

namespace {

// A real operation applied to the imaginary parts, then to the real parts, of two complex values.
template <SQuark& (SQuark::*Op)(const SQuark&)>
SQuark& roEachPart(SQuark& io_rThis, const SQuark& in_rOther) {
  SQuark t, o;
  (t.roSetPartView(io_rThis, false).*Op)(o.roSetPartView(in_rOther, false));
  (t.roSetPartView(io_rThis, true).*Op)(o.roSetPartView(in_rOther, true));
  return io_rThis;
}

}  // namespace

SQuark& SQuark::roAddMagnitudeUpdate(const SQuark& in_rOther) {
  AddSubMagnitudes(*this, *this, in_rOther, false);
  return *this;
}

SQuark& SQuark::roSubtrMagnitudeUpdate(const SQuark& in_rOther) {
  AddSubMagnitudes(*this, *this, in_rOther, true);
  return *this;
}

SQuark& SQuark::roAddUpdate(const SQuark& in_rOther) {
  if (in_rOther.puWords != puWords && bDispatchFixed(*this, *this, in_rOther, [&]<unsigned M>() {
        SumFixed<M>(*this, *this, in_rOther);
      }))
    return *this;
  if (bIsZero()) return roAssign(in_rOther);
  if (in_rOther.bIsZero()) return *this;
  if (in_rOther.puWords == puWords) return roMultBy2Update();
  AddSubMagnitudes(*this, *this, in_rOther, bIsPositive() != in_rOther.bIsPositive());
  return *this;
}

SQuark& SQuark::roSubtrUpdate(const SQuark& in_rOther) {
  if (bIsZero()) return roAssign(in_rOther).roNegateUpdate();
  if (in_rOther.bIsZero()) return *this;
  if (in_rOther.puWords == puWords) {
    SetZero();
    return *this;
  }
  AddSubMagnitudes(*this, *this, in_rOther, bIsPositive() == in_rOther.bIsPositive());
  return *this;
}

SQuark& SQuark::roAssignSum(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (bDispatchFixed(*this, in_rFirst, in_rSecond,
                     [&]<unsigned M>() { SumFixed<M>(*this, in_rFirst, in_rSecond); }))
    return *this;
  if (in_rFirst.bIsZero()) return roAssign(in_rSecond);
  if (in_rSecond.bIsZero()) return roAssign(in_rFirst);
  const bool bFirstLeads = unMantissaWords() == in_rFirst.unMantissaWords();
  const SQuark& f = bFirstLeads ? in_rFirst : in_rSecond;
  const SQuark& s = bFirstLeads ? in_rSecond : in_rFirst;
  AssignThenCombine(*this, f, s, f.bIsPositive() != s.bIsPositive());
  return *this;
}

SQuark& SQuark::roAssignDifference(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (in_rFirst.bIsZero()) return roAssign(in_rSecond).roNegateUpdate();
  if (in_rSecond.bIsZero()) return roAssign(in_rFirst);
  const bool bSubtract = in_rFirst.bIsPositive() == in_rSecond.bIsPositive();
  if (bDispatchFixed(*this, in_rFirst, in_rSecond, [&]<unsigned M>() {
        AddSubFixed<M>(*this, in_rFirst, in_rSecond, bSubtract);
      }))
    return *this;
  if (unMantissaWords() == in_rFirst.unMantissaWords()) {
    AssignThenCombine(*this, in_rFirst, in_rSecond, bSubtract);
    return *this;
  }
  AssignThenCombine(*this, in_rSecond, in_rFirst, bSubtract);
  return roNegateUpdate();
}

SQuark& SQuark::roComplexAssign(const SQuark& in_rOther) {
  return roEachPart<&SQuark::roAssign>(*this, in_rOther);
}

SQuark& SQuark::roComplexAddUpdate(const SQuark& in_rOther) {
  return roEachPart<&SQuark::roAddUpdate>(*this, in_rOther);
}

SQuark& SQuark::roComplexSubtrUpdate(const SQuark& in_rOther) {
  return roEachPart<&SQuark::roSubtrUpdate>(*this, in_rOther);
}

}  // namespace velmora
