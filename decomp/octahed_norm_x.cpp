// The row-norm table of multi-precision elements: weights of layout {E + 1, M} (one exponent word
// more than the elements, so that sums and reciprocals stay in range), summed, inverted and
// compared by the core's operations in place; scratch values in the element layer's words.
#include <new>

#include "decomp/octahed_norm_x.h"
#include "numbers/object_block.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

// The signed exponent e stored into the E words of a view, biased by 2^(32E - 1).
void SetExponentFromLong(const SQuark& io_rView, slong in_sExponent) {
  const ulong unE = io_rView.unExponentWords();
  const bool bNegative = in_sExponent < 0;
  if (unE == 1) {
    io_rView.puWords[0] = static_cast<ulong>(in_sExponent) + 0x80000000u;
    return;
  }
  io_rView.puWords[0] = static_cast<ulong>(in_sExponent);
  for (ulong k = 1; k + 1 < unE; ++k) io_rView.puWords[k] = bNegative ? 0xFFFFFFFFu : 0u;
  io_rView.puWords[unE - 1] = bNegative ? 0x7FFFFFFFu : 0x80000000u;
}

// f·2^e with f = 1/2: the mantissa 0xC0000000 0 ... (sign and leading one).
void SetHalfPower(const SQuark& io_rView, slong in_sExponent) {
  SetExponentFromLong(io_rView, in_sExponent);
  ulong* pu = io_rView.puMantissa();
  pu[0] = 0xC0000000u;
  for (ulong k = 1; k < io_rView.unMantissaWords(); ++k) pu[k] = 0;
}

void SetLargest(const SQuark& io_rView) {
  for (ulong k = 0; k < io_rView.pHead->unGetWords(); ++k) io_rView.puWords[k] = 0xFFFFFFFFu;
}

// |x| added into w: a zero w takes x made positive; zeros are skipped.
void AddMagnitude(SQuark& io_rW, const SQuark& in_rX) {
  if (in_rX.unFirstMantissaWord() == 0) return;
  if (io_rW.unFirstMantissaWord() == 0) {
    io_rW.roAssign(in_rX);
    io_rW.puMantissa()[0] |= kQuarkSignBit;
  } else if (in_rX.bIsPositive()) {
    io_rW.roAddUpdate(in_rX);
  } else {
    io_rW.roSubtrUpdate(in_rX);
  }
}

// Calls f(re view, im view or null) for the m elements of a multi-precision run.
template <class C, class F>
void ForEachMulti(AIsotop& in_rRun, ulong in_unCount, F&& in_f) {
  C& r = static_cast<C&>(in_rRun);
  ulong* pu = static_cast<ulong*>(r.pvCurrent);
  sint64 sStride = r.sStride;
  const ulong unPart = r.head.unGetWords();
  for (ulong k = 0; k < in_unCount; ++k) {
    const SQuark re(r.head, pu);
    if constexpr (C::kElementType == kElementComplX) {
      const SQuark im(r.head, pu + unPart);
      in_f(re, &im);
    } else {
      in_f(re, nullptr);
    }
    pu += sStride;
    sStride += r.sIncrement;
  }
}
template <class F>
void ForEachMultiElement(AIsotop& in_rRun, ulong in_unCount, F&& in_f) {
  if (in_rRun.unElementType() == kElementComplX)
    ForEachMulti<CIsotopComplX>(in_rRun, in_unCount, in_f);
  else
    ForEachMulti<CIsotopRealX>(in_rRun, in_unCount, in_f);
}

}  // namespace

COctahedNormX::COctahedNormX(ulong in_unRows, ulong in_unE, ulong in_unM)
    : AOctahedNorm(in_unRows), head(in_unE + 1, in_unM), unWordsPerWeight(in_unE + in_unM + 1) {
  for (ulong i = 0; i < in_unRows; ++i) sWeight(i).SetZero();
}

uint64 COctahedNormX::unBytes(ulong n, ulong in_unE, ulong in_unM) {
  return unRoundToBlock(kHeader + 4 * uint64{n} * (uint64{in_unE} + in_unM + 1));
}

SQuark COctahedNormX::sWeight(ulong i) const {
  auto* pu = reinterpret_cast<ulong*>(
      reinterpret_cast<unsigned char*>(const_cast<COctahedNormX*>(this)) + kHeader);
  return SQuark(head, pu + uint64{i} * unWordsPerWeight);
}

bool COctahedNormX::SetRowNorm(ulong in_unCount, ulong in_unRow, AIsotop& in_rRun) {
  SQuark w = sWeight(in_unRow);
  ForEachMultiElement(in_rRun, in_unCount, [&w](const SQuark& re, const SQuark* im) {
    AddMagnitude(w, re);
    if (im != nullptr) AddMagnitude(w, *im);
  });
  return w.unFirstMantissaWord() == 0;
}

bool COctahedNormX::bInvert() {
  bZeroRow = 0;
  const SQuark one(head, theIsotopScratch.puGetWords(unWordsPerWeight));
  for (ulong i = 0; i < unRows; ++i) {
    SQuark w = sWeight(i);
    if (w.unFirstMantissaWord() == 0) {
      bZeroRow = 1;
      SetLargest(w);
      continue;
    }
    SQuark q = one;
    SetHalfPower(q, 1);
    q.roDivUpdate(w);
    w.roAssign(q);
  }
  bInverted = 1;
  return bZeroRow != 0;
}

void COctahedNormX::SwapRows(ulong in_unI, ulong in_unJ) {
  ulong* pi = sWeight(in_unI).puWords;
  ulong* pj = sWeight(in_unJ).puWords;
  for (ulong k = 0; k < unWordsPerWeight; ++k) std::swap(pi[k], pj[k]);
}

ulong COctahedNormX::unFindPivot(ulong in_unFirst, ulong in_unLast, AIsotop& in_rRun) {
  if (in_unFirst == in_unLast) return in_unFirst;
  ulong* pu = theIsotopScratch.puGetWords(2 * unWordsPerWeight);
  SQuark best(head, pu), candidate(head, pu + unWordsPerWeight);
  best.SetZero();
  ulong unBest = in_unFirst, r = in_unFirst;
  ForEachMultiElement(in_rRun, in_unLast - in_unFirst + 1, [&](const SQuark& re, const SQuark* im) {
    candidate.SetZero();
    AddMagnitude(candidate, re);
    if (im != nullptr) AddMagnitude(candidate, *im);
    candidate.roMultUpdate(sWeight(r));
    if (candidate.bIsGreater(best)) {
      best.roAssign(candidate);
      unBest = r;
    }
    ++r;
  });
  return unBest;
}

void COctahedNormX::roRowTolerance(ulong in_unRow, AIsotop& io_rTarget) {
  ReadFpStatus();
  const ulong unSaved = unLastFpStatus;
  const UQuarkHead targetHead = sLayoutOf(io_rTarget);
  const SQuark target(targetHead, static_cast<ulong*>(pvCurrentElement(io_rTarget)));
  const SQuark w = sWeight(in_unRow);
  if (w.unFirstMantissaWord() == 0) {
    SetLargest(target);  // a zero weight: the largest value, as on overflow
  } else {
    // ε as the format encodes it, 2^(1 - 32M); then 1/ε, then divided by the weight.
    const SQuark one(targetHead, theIsotopScratch.puGetWords(targetHead.unGetWords()));
    SetHalfPower(target, 2 - 32 * static_cast<slong>(targetHead.unMantissaWords));
    SQuark q = one;
    SetHalfPower(q, 1);
    q.roDivUpdate(target);
    SQuark t = target;
    t.roAssign(q);
    t.roDivUpdate(w);
    const ulong unStatus = uiClearFpStatus();
    if ((unStatus & kFpOverflow) != 0) SetLargest(target);
    else if ((unStatus & (kFpUnderflow | kFpDenormal)) != 0) SQuark(target).SetZero();
  }
  uiClearFpStatus();
  RaisePendingFpStatus(unSaved);
}

}  // namespace velmora
