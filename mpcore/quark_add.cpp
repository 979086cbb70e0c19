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
  const bool bOtherLarger = py[0] > px[0];
  const U L = bOtherLarger ? B : A, S = bOtherLarger ? A : B;
  const ulong a = bOtherLarger ? py[0] - px[0] : px[0] - py[0];
  sint64 e = bOtherLarger ? py[0] : px[0];
  ulong* pd = dst.puWords;
  U m;
  ulong unResultSign = unSign;
  if (a >= 32 * M) {
    // The smaller operand lies wholly below the guard word.
    m = L;
    if (in_bSubtract && bOtherLarger) unResultSign ^= kQuarkSignBit;
  } else if (!in_bSubtract) {
    U T = L;
    bool bRound = false;
    if (a == 0) {
      T += S;
    } else if (a <= kBits) {
      T += S >> a;
      bRound = ((S >> (a - 1)) & 1) != 0;
    }
    // A sum that reached 1 is shifted right, and its own last bit becomes the rounding bit.
    const unsigned ov = unsigned(T >> kBits);
    m = (T >> ov) + ((ov & unsigned(T)) | (!ov & bRound));
    e += ov;
    if (m >> kBits) {
      m = U(1) << (kBits - 1);
      ++e;
    }
    if (e > sint64(0xFFFFFFFFu)) return RaiseRange(1, dst);
  } else {
    bool bFlip = bOtherLarger;
    U T;
    ulong g = 0;
    if (a == 0) {
      if (A == B) return dst.SetZero();
      bFlip = B > A;
      T = bFlip ? B - A : A - B;
    } else {
      // The smaller operand aligned and cut below the guard word: Sh above it, Sl in it.
      const U Sh = a <= kBits ? S >> a : U(0);
      const ulong Sl = a <= 32 ? ulong(S << (32 - a)) : ulong(S >> (a - 32));
      T = L - Sh - (Sl != 0);
      g = 0u - Sl;
    }
    if (T == 0 && g == 0) return dst.SetZero();
    const int iMsb = T != 0 ? 32 + F::iMostSignificantBit(T) : 31 - __builtin_clz(g);
    const int k = int(kBits) + 31 - iMsb;
    bool bRound;
    if (k < 32) {
      const uint64 unGuard = uint64(g)
                             << k;  // the guard word's bits shifted in, then the rounding bit
      m = (T << k) | U(unGuard >> 32);
      bRound = ((unGuard >> 31) & 1) != 0;
    } else {
      m = ((T << 32) | g) << (k - 32);
      bRound = false;
    }
    e -= k;
    if (e < 0) return RaiseRange(-1, dst);
    m += bRound;
    if (m >> kBits) {
      m = U(1) << (kBits - 1);
      if (++e > sint64(0xFFFFFFFFu)) return RaiseRange(1, dst);
    }
    if (bFlip) unResultSign ^= kQuarkSignBit;
  }
  pd[0] = ulong(e);
  F::Store(pd + 1, m, unResultSign);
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
        const ulong wa = puWords[1], wb = in_rOther.puWords[1];
        if (wa == 0 || wb == 0) {
          if (wa == 0) roAssign(in_rOther);
        } else {
          AddSubFixed<M>(*this, *this, in_rOther, ((wa ^ wb) & kQuarkSignBit) != 0);
        }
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
  if (bDispatchFixed(*this, in_rFirst, in_rSecond, [&]<unsigned M>() {
        const ulong wa = in_rFirst.puWords[1], wb = in_rSecond.puWords[1];
        if (wa == 0 || wb == 0) {
          roAssign(wa == 0 ? in_rSecond : in_rFirst);
        } else {
          AddSubFixed<M>(*this, in_rFirst, in_rSecond, ((wa ^ wb) & kQuarkSignBit) != 0);
        }
      }))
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
