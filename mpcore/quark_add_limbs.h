#pragma once
// The sum kernels by mantissa length, as templates: the files that build them for a band of
// lengths include this and instantiate their band (quark_add_kernels.h lists the bands); nothing
// else includes it, so that each kernel is built once.
#include <cstring>
#include <type_traits>
#include <utility>

#include "mpcore/quark_add_kernels.h"
#include "mpcore/quark_add_layout.h"
#include "mpcore/quark_convert.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_register_sum.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// x ± y on 64-bit limbs for any layouts; kM != 0: both mantissas have kM words. The sum is formed
// over the words that can reach the result (this's words and the guard word; more only when other
// is larger and reaches below this), as an exact limb sum of the two truncated, aligned operands:
// the same words as a sum formed one word at a time.
// Limbs that AddSubLimbs needs for mantissas of Ma and Mb words: the longest frame (other far above
// this but reaching down to it) has fewer than Ma + Mb words.
constexpr ulong nAddSubLimbs(ulong in_unMa, ulong in_unMb) {
  const ulong nF = (in_unMa + in_unMb + 1) / 2;
  const ulong nS = ((in_unMa > in_unMb ? in_unMa : in_unMb) + 1) / 2;
  return 2 * nF + 4 + (nS > nF ? nS : nF);
}

// io_puLimbs holds nAddSubLimbs(Ma, Mb) limbs; the operands and dst as for AddSubFixed.
template <ulong kM>
VELMORA_FORCE_INLINE inline void AddSubLimbs(SQuark& dst, const SQuark& x, const SQuark& y,
                                             bool in_bSubtract, uint64* io_puLimbs) {
  const ulong unMa = kM ? kM : x.unMantissaWords(), unMb = kM ? kM : y.unMantissaWords();
  const ulong unEd = dst.unExponentWords();
  const ulong* pxm = x.puMantissa();
  const ulong unSign = pxm[0] & kQuarkSignBit;
  bool bXGreater = false;
  ulong a;
  if (x.unExponentWords() == 1 && y.unExponentWords() == 1) {
    const ulong ex = x.puWords[0], ey = y.puWords[0];
    bXGreater = ex > ey;
    a = bXGreater ? ex - ey : ey - ex;
  } else {
    a = x.iCompareExponents(y, bXGreater);
  }
  const bool bOtherLarger = a != 0 && !bXGreater;
  const ulong d = a / 32;
  if (d >= unMa && !bOtherLarger) [[unlikely]] {
    if (dst.puWords != x.puWords) {
      std::memmove(dst.puMantissa(), pxm, unMa * sizeof(ulong));
      iConvertExponentWords(dst.puWords, unEd, x.puWords, x.unExponentWords());
    }
    return;
  }
  if (bOtherLarger && d >= unMa && d >= unMb) [[unlikely]] {
    dst.roAssign(y);
    if (!dst.bIsZero()) {
      ulong& w = dst.puMantissa()[0];
      w = (w & kMagnitudeMask) | (in_bSubtract ? unSign ^ kQuarkSignBit : unSign);
    }
    return;
  }
  // Below the guard word nothing is formed, except when the larger operand reaches further down
  // than "this" and its own lower words meet this's bits: then the exact result is rounded.
  const bool bExact = !kM && bOtherLarger && d >= unMa;
  const ulong unF = bExact ? (unMb > d + unMa + 1 ? unMb : d + unMa + 1) : unMa + 1;
  constexpr ulong kF = kM ? (kM + 2) / 2 : 0;
  const ulong nF = kM ? kF : (unF + 1) / 2;
  const SQuark& rL = bOtherLarger ? y : x;
  const SQuark& rS = bOtherLarger ? x : y;
  const ulong unML = bOtherLarger ? unMb : unMa, unMS = bOtherLarger ? unMa : unMb;
  const ulong nS = kM ? (kM + 1) / 2 : (unMS + 1) / 2;
  // A zero limb, the sum's frame, two zero limbs (the rounding reads around the frame); nF + 1
  // zero limbs and the smaller operand padded to the frame's length, so that its aligned limbs are
  // read without a bound.
  uint64* R = io_puLimbs + 1;
  uint64* S = R + 2 * nF + 3;
  R[-1] = R[nF] = R[nF + 1] = 0;
  Unrolled<kM ? kF + 1 : 0>(nF + 1, [&](ulong j) { S[-1 - sint64(j)] = 0; });
  LoadMagnitude<kM>(rS.puMantissa(), unMS, S, nS > nF ? nS : nF);
  // The larger operand's limbs are read in place: its first unTake words, the rest of the frame 0.
  const ulong* puL = rL.puMantissa();
  const ulong unTake = kM ? kM : unML < unF ? unML : unF;
  const auto Larger = [&](ulong j) -> uint64 {
    return 2 * j + 1 < unTake    ? unLoadPair(puL + 2 * j)
           : 2 * j + 1 == unTake ? uint64(puL[2 * j]) << 32
                                 : 0;
  };
  // Limb j of the smaller operand shifted right by a bits, cut below the frame (whose last limb
  // holds a word beyond it when the frame has an odd word count). A difference is the sum with the
  // complement plus one, so that the choice costs no branch.
  const uint64* Sq = S - (a >> 6);
  const unsigned r = a & 63;
  const uint64 unInvert = uint64(0) - uint64(in_bSubtract);
  unsigned char c = in_bSubtract;
  const auto Step = [&](ulong j, uint64 in_unL, uint64 in_unMask) {
    const uint64 s = unFunnelRight(Sq[sint64(j) - 1], Sq[j], r) & in_unMask;
    c = ucAddCarry(in_unL, s ^ unInvert, c, R[j]);
  };
  const uint64 unLastMask = unF & 1 ? 0xFFFFFFFF00000000ull : ~uint64(0);
  if (nF == 1) [[unlikely]] {
    Step(0, Larger(0) & 0x7FFFFFFFFFFFFFFFull, unLastMask);
  } else {
    Step(nF - 1, Larger(nF - 1), unLastMask);
    if constexpr (kM != 0) {
      Unrolled<kF - 2>(nF - 2, [&](ulong i) {
        const ulong j = nF - 2 - i;
        Step(j, Larger(j), ~uint64(0));
      });
    } else if (unTake >= 2 * (nF - 1)) [[likely]] {
      // The larger operand fills the middle limbs: a plain add-with-carry row.
      const uint64* ps = Sq + (nF - 2);
      const ulong* pl = puL + 2 * (nF - 2);
      for (uint64* pr = R + (nF - 2); pr != R; --pr, --ps, pl -= 2) {
        const uint64 t = unFunnelRight(ps[-1], ps[0], r);
        c = ucAddCarry(unLoadPair(pl), t ^ unInvert, c, *pr);
      }
    } else {
      for (ulong j = nF - 2; j > 0; --j) Step(j, Larger(j), ~uint64(0));
    }
    Step(0, Larger(0) & 0x7FFFFFFFFFFFFFFFull, ~uint64(0));
  }
  bool bFlip = bOtherLarger;
  if (in_bSubtract && !c) [[unlikely]] {
    // Equal exponents and a larger other: the difference is negative, take its magnitude.
    unsigned char b = 1;
    for (ulong j = nF; j-- > 0;) b = ucAddCarry(~R[j], 0, b, R[j]);
    bFlip = true;
  }
  sint64 p;
  if (R[0] != 0) [[likely]] {
    p = __builtin_clzll(R[0]);
  } else {
    // Whole limbs cancelled: bring the first non-zero one up.
    ulong jLead = 1;
    while (jLead < nF && R[jLead] == 0) ++jLead;
    if (jLead == nF) return dst.SetZero();
    for (ulong j = 0; j < nF; ++j) R[j] = j + jLead < nF ? R[j + jLead] : 0;
    p = 64 * sint64(jLead) + __builtin_clzll(R[0]);
  }
  const unsigned uLead = unsigned(p & 63);
  const ulong unResultSign = in_bSubtract && bFlip ? unSign ^ kQuarkSignBit : unSign;
  if (unEd == 1 && rL.unExponentWords() == 1) [[likely]] {
    const sint64 e = sint64(rL.puWords[0]) + 1 - p;
    if (e < 0) [[unlikely]]
      return RaiseRange(-1, dst);
    const bool bCarry = bRoundLimbsInto<kM>(R, uLead, dst.puMantissa(), unMa, unResultSign);
    if (e + bCarry > sint64(0xFFFFFFFFu)) [[unlikely]]
      return RaiseRange(1, dst);
    dst.puWords[0] = ulong(e + bCarry);
    return;
  }
  if (dst.puWords != rL.puWords || unEd != rL.unExponentWords()) {
    const int iOutcome = iConvertExponentWords(dst.puWords, unEd, rL.puWords, rL.unExponentWords());
    if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  }
  const bool bCarry = bRoundLimbsInto<kM>(R, uLead, dst.puMantissa(), unMa, unResultSign);
  int iOutcome;
  if (!in_bSubtract) {
    iOutcome = iAddToExponent(dst.puWords, unEd, 1 - p + bCarry);
  } else {
    iOutcome = iAddToExponent(dst.puWords, unEd, 1 - p);
    if (iOutcome == 0 && bCarry) iOutcome = iAddToExponent(dst.puWords, unEd, 1);
  }
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
}

// The limb kernel for one mantissa length, out of line, its limbs on the stack.
template <ulong kM>
[[gnu::noinline]] VELMORA_FLATTEN void AddSubLong(SQuark& dst, const SQuark& x, const SQuark& y,
                                                  bool in_bSubtract) {
  if (x.unExponentWords() == 1 && y.unExponentWords() == 1 && dst.unExponentWords() == 1)
    return AddSubRegisters<kM>(dst, x, y, in_bSubtract);
  uint64 aunLimbs[nAddSubLimbs(kM, kM)];
  AddSubLimbs<kM>(dst, x, y, in_bSubtract, aunLimbs);
}

template <ulong kM>
void AddSubLongKernel(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract) {
  AddSubLong<kM>(dst, x, y, in_bSubtract);
}
template <ulong kM, ulong kMy>
[[gnu::hot]] void AddSubEnteredKernel(SQuark& dst, const SQuark& x, const SQuark& y,
                                      bool in_bSubtract) {
  AddSubRegisters<kM, kMy>(dst, x, y, in_bSubtract);
}
// AssignEnteredSums for both signs, the difference's by in_unNegateB = kQuarkSignBit.
template <ulong kM, class Part>
[[gnu::noinline, gnu::hot]] VELMORA_FLATTEN VELMORA_NO_CLONE void AssignSignedEnteredSums(
    const UQuarkHead& in_rHead, uint64 n, const TUnitRun<const Part>& b, const SQuarkRun& a,
    const SQuarkRun& d, ulong* io_puCopy, ulong in_unNegateB) {
  constexpr bool kFloat = std::is_same_v<Part, float>;
  constexpr ulong kMy = kFloat ? 1 : 2, kWords = 1 + kM;
  ulong aunB[1 + kMy] = {};
  const SQuark f(kFloat ? theQuarkHeadM1 : theQuarkHeadM2, aunB);
  const Part* pb = b.pu;
  ulong* pa = a.pu;
  ulong* pd = d.pu;
  sint64 sStepB = b.sStride, sStepA = a.sStride, sStepD = d.sStride;
  for (; n != 0; --n) {
    if constexpr (kFloat) {
      SetFloatWords(aunB, pb);
    } else {
      SetDoubleWords(aunB, pb);
    }
    const bool bShared = pa < pd + kWords && pd < pa + kWords;
    if (bShared) std::memcpy(io_puCopy, pa, kWords * sizeof(ulong));
    const SQuark x(in_rHead, bShared ? io_puCopy : pa);
    SQuark r(in_rHead, pd);
    AssignSignedSum(x, f, r, in_unNegateB, [&](bool bSubtract) VELMORA_FORCE_INLINE {
      AddSubRegisters<kM, kMy>(r, x, f, bSubtract);
    });
    StepOn(pb, sStepB, b);
    StepOn(pa, sStepA, a);
    StepOn(pd, sStepD, d);
  }
}

template <ulong kM, class Part, bool bDifference>
void AssignEnteredSums(const UQuarkHead& in_rHead, uint64 n, const TUnitRun<const Part>& b,
                       const SQuarkRun& a, const SQuarkRun& d, ulong* io_puCopy) {
  AssignSignedEnteredSums<kM, Part>(in_rHead, n, b, a, d, io_puCopy,
                                    bDifference ? kQuarkSignBit : 0);
}

}  // namespace velmora::quark

// The explicit instantiations of a band's files: the kernels of one length (each once, in the
// band that lists it).
#define VELMORA_QUARK_SUM_KERNELS(k)                                              \
  template SQuark& SumOneLayout<k, false>(SQuark&, const SQuark&, const SQuark&); \
  template SQuark& SumOneLayout<k, true>(SQuark&, const SQuark&, const SQuark&);  \
  template void AddSubLong<k>(SQuark&, const SQuark&, const SQuark&, bool);       \
  template void AddSubLongKernel<k>(SQuark&, const SQuark&, const SQuark&, bool);
#define VELMORA_QUARK_ENTERED_SUM_KERNELS(k, kMy, Part)                                          \
  template void AddSubEnteredKernel<k, kMy>(SQuark&, const SQuark&, const SQuark&, bool);        \
  template void AssignEnteredSums<k, Part, false>(const UQuarkHead&, uint64,                     \
                                                  const TUnitRun<const Part>&, const SQuarkRun&, \
                                                  const SQuarkRun&, ulong*);                     \
  template void AssignEnteredSums<k, Part, true>(const UQuarkHead&, uint64,                      \
                                                 const TUnitRun<const Part>&, const SQuarkRun&,  \
                                                 const SQuarkRun&, ulong*);
#define VELMORA_QUARK_FLOAT_SUM_KERNELS(k) VELMORA_QUARK_ENTERED_SUM_KERNELS(k, 1, float)
#define VELMORA_QUARK_DOUBLE_SUM_KERNELS(k) VELMORA_QUARK_ENTERED_SUM_KERNELS(k, 2, double)
