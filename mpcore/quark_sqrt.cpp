#include <algorithm>
#include <cmath>

#include "mpcore/quark_complex.h"
#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limb_product.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

constinit ulong aunTwoWords[2] = {0x80000002u, 0xC0000000u};

// Newton's iteration stops once its correction is within 2^-32M of 1; should rounding keep the
// correction just outside, this cap still ends the loop.
constexpr int kMaxNewtonSteps = 64;

// The exponent words of a view := −floor(x/2) + in_unAdd, x its current exponent. Cannot leave the
// range: |x/2| is far from the bounds of the layout.
void SetHalfNegatedExponent(SQuark& io_r, ulong in_unAdd) {
  const ulong unE = io_r.unExponentWords();
  ulong* pu = io_r.puWords;
  pu[unE - 1] ^= kQuarkSignBit;  // two's complement
  // Arithmetic shift right by one, from the top word down.
  ulong unCarry = (pu[unE - 1] & kQuarkSignBit) ? 1u : 0u;
  for (ulong i = unE; i-- > 0;) {
    const ulong w = pu[i];
    pu[i] = (w >> 1) | (unCarry << 31);
    unCarry = w & 1u;
  }
  // Negate and add: ~h + 1 + add.
  uint64 unSum = uint64(in_unAdd) + 1;
  for (ulong i = 0; i < unE; ++i) {
    unSum += uint64(~pu[i]);
    pu[i] = ulong(unSum);
    unSum >>= 32;
  }
  pu[unE - 1] ^= kQuarkSignBit;
}

// bIsConverged(32 M) of a correction c of layout {1, M + 1}, on whole words.
bool bIsNearOne(const SQuark& in_rC, ulong in_unM) {
  const ulong* pu = in_rC.puWords;
  const ulong unFirst = pu[1];
  if ((unFirst & kQuarkSignBit) == 0) return false;  // zero or negative
  // Mantissa bits 1 .. 32M − 1 all 0 (exponent 1), or bits 0 .. 32M − 1 all 1 (exponent 0): the
  // first word's low bits, M − 1 whole words, and bit 31 of word M.
  ulong unFill, unFirstMask;
  if (pu[0] == 0x80000001u) {
    unFill = 0;
    unFirstMask = 0x3FFFFFFFu;
  } else if (pu[0] == 0x80000000u) {
    unFill = 0xFFFFFFFFu;
    unFirstMask = 0x7FFFFFFFu;
  } else {
    return false;
  }
  if ((unFirst & unFirstMask) != (unFill & unFirstMask)) return false;
  for (ulong k = 2; k <= in_unM; ++k)
    if (pu[k] != unFill) return false;
  return (pu[in_unM + 1] & kQuarkSignBit) == (unFill & kQuarkSignBit);
}

// c := (3 − t) / 2 as roAssign(3), roSubtrUpdate(t) and roScaleUpdate(−1) form it, for a positive
// t of layout {1, W}, W <= kLimbProductWords, in [1/2, 2) (exponent 0 or 1): 3 − t is then the
// difference of magnitudes with t shifted right by a = 2 − x bits into one guard word, and it
// leads at bit 30 or 29; false for any other t.
bool bHalfOfThreeLess(SQuark& io_rC, const SQuark& in_rT) {
  const ulong unX = in_rT.puWords[0];
  if ((in_rT.unFirstMantissaWord() & kQuarkSignBit) == 0) return false;  // zero or negative
  if (unX != 0x80000000u && unX != 0x80000001u) return false;
  const unsigned a = unX == 0x80000001u ? 1 : 2;
  const ulong unMa = io_rC.unMantissaWords();
  const ulong* pt = in_rT.puMantissa();
  // The difference's words 0 .. Ma (the last the guard word), from the bottom up.
  ulong aunDiff[quark::kLimbProductWords + 1];
  uint64 unBorrow = 0;
  ulong unBelow = 0;  // word k of t, read on the way up
  for (ulong k = unMa; k >= 1; --k) {
    const ulong unAbove = k - 1 == 0 ? pt[0] & quark::kMagnitudeMask : pt[k - 1];
    const ulong unShifted = (unAbove << (32 - a)) | (unBelow >> a);
    const uint64 d = uint64(0) - unShifted - unBorrow;
    aunDiff[k] = ulong(d);
    unBorrow = d >> 63;
    unBelow = unAbove;
  }
  aunDiff[0] = ulong(0x60000000u - (unBelow >> a) - unBorrow);
  // Leading at bit 30 (p = 1): the words as they are; at bit 29 (p = 2): one bit up.
  const unsigned sh = (aunDiff[0] & kQuarkLeadBit) ? 0 : 1;
  ulong* pd = io_rC.puMantissa();
  for (ulong k = 0; k < unMa; ++k)
    pd[k] = (aunDiff[k] << sh) | (sh ? aunDiff[k + 1] >> 31 : 0u);
  pd[0] &= quark::kMagnitudeMask;
  const bool bRound = ((aunDiff[unMa] << sh) & kQuarkSignBit) != 0;
  // A carry out of an all-ones magnitude leaves 1/2 and raises the exponent by one.
  const bool bCarry = bRound && quark::bIncrementMagnitude(pd, unMa);
  // 3 has exponent 2; the difference's is 2 + 1 − p (+ 1 on a carry), then halved.
  io_rC.puWords[0] = 0x80000000u + 1 - sh + ulong(bCarry);
  pd[0] |= kQuarkSignBit;
  return true;
}

// A view of a value without its trailing zero mantissa words (at least one word kept).
struct CTrimmedView {
  UQuarkHead head;
  SQuark r;

  explicit CTrimmedView(const SQuark& in_r) : head(*in_r.pHead), r(in_r) {
    const ulong* pu = in_r.puMantissa();
    while (head.unMantissaWords > 1 && pu[head.unMantissaWords - 1] == 0) --head.unMantissaWords;
    r = SQuark(head, in_r.puWords);
  }
  CTrimmedView(const CTrimmedView&) = delete;
  CTrimmedView& operator=(const CTrimmedView&) = delete;
};

}  // namespace

bool SQuark::bIsConverged(ulong in_unBits) const {
  if (in_unBits == 0) return true;
  if (bIsZero() || in_unBits > 32 * unMantissaWords() - 1 || !bIsPositive()) return false;
  quark::sExp128 x = 0;
  if (!quark::bReadExponent(*this, x)) return false;
  if (x == 1) return quark::bMantissaRunIs(*this, 1, in_unBits, false);
  if (x == 0) return quark::bMantissaRunIs(*this, 0, in_unBits, true);
  return false;
}

SQuark& SQuark::roInverseSqrtUpdate() {
  if (bIsZero()) {
    RaiseFpException(2);
    return *this;
  }
  if (!bIsPositive()) {
    RaiseFpException(3);
    SetZero();
    return *this;
  }
  const ulong unE = unExponentWords(), unM = unMantissaWords();
  const bool bOdd = (puWords[0] & 1u) != 0;  // the bias is even, so the low bit is x's
  // The seed: 1/sqrt of the reduced argument (m, or 2m for an odd exponent) in double arithmetic.
  double dReduced = dGetDoubleShort();
  if (bOdd) dReduced *= 2.0;
  const double dSeed = dPassDouble(1.0 / std::sqrt(dPassDouble(dReduced)));
  const SQuarkM2 seed(dSeed);

  // The reduced argument and the iterate carry one guard word; their exponents are small.
  const UQuarkHead head(1, unM + 1);
  const ulong unWords = head.unGetWords();
  ulong* pu = theQuarkWideScratch.puGetWords(5 * unWords);
  SQuark y(head, pu), a(head, pu + unWords), t(head, pu + 2 * unWords), c(head, pu + 3 * unWords),
      three(head, pu + 4 * unWords);
  y.roAssign(seed);
  if (unM >= 2) {
    a.puWords[0] = bOdd ? 0x80000001u : 0x80000000u;
    for (ulong k = 0; k < unM; ++k) a.puWords[1 + k] = puWords[unE + k];
    a.puWords[1 + unM] = 0;
    std::fill_n(three.puWords, unWords, 0u);
    three.puWords[0] = 0x80000002u;
    three.puWords[1] = 0xE0000000u;
    // From five words to 64 the products run on 64-bit limbs (the same words as the core's),
    // compiled for the length up to 24 words. From 13 words on, the first step's products read
    // the seed and y² without their trailing zero words: the words formed are the same.
    const bool bOnLimbs = unM + 1 > 4 && unM + 1 <= quark::kLimbProductWords;
    const quark::FMultiplyOnLimbs Multiply =
        bOnLimbs ? quark::pfMultiplyOnLimbs(unM + 1) : quark::MultiplyInto;
    const bool bTrimFirst = bOnLimbs && unM + 1 > 12;
    for (int i = 0; i < kMaxNewtonSteps; ++i) {
      // c = (3 − a·y²) / 2, y = y·c: the kernels behind roMultUpdate and roSubtrUpdate, called
      // directly (t is positive, so 3 − t is a difference of magnitudes).
      if (bTrimFirst && i == 0) {
        const CTrimmedView seedView(y);
        quark::MultiplyOnLimbs(t, y, seedView.r);
        const CTrimmedView squareView(t);
        quark::MultiplyOnLimbs(t, a, squareView.r);  // the words do not depend on the order
      } else {
        Multiply(t, y, y);
        Multiply(t, t, a);
      }
      if (!bOnLimbs || !bHalfOfThreeLess(c, t)) {
        if (!t.bIsZero() && t.bIsPositive()) {
          quark::AddSubMagnitudes(c, three, t, true);
        } else {
          std::copy_n(three.puWords, unWords, c.puWords);
          c.roSubtrUpdate(t);
        }
        c.roScaleUpdate(-1);
      }
      if (bTrimFirst && i == 0) {
        const CTrimmedView seedView(y);
        quark::MultiplyOnLimbs(y, c, seedView.r);
      } else {
        Multiply(y, y, c);
      }
      if (bIsNearOne(c, unM)) break;
    }
  }
  // Round into this mantissa length; the exponent stays small.
  const UQuarkHead headOut(1, unM);
  SQuark out(headOut, pu + 2 * unWords);
  out.roAssign(y);
  const ulong unAdd = out.puWords[0] - 0x80000000u;  // 0, 1 or 2
  for (ulong k = 0; k < unM; ++k) puWords[unE + k] = out.puWords[1 + k];
  SetHalfNegatedExponent(*this, unAdd);
  return *this;
}

SQuark& SQuark::roComplexSqrtUpdate() {
  SQuark a, b;
  a.roSetPartView(*this, true);
  b.roSetPartView(*this, false);
  // The root of zero is zero; it is a valid input and raises nothing.
  if (a.bIsZero() && b.bIsZero()) return *this;

  const ulong unE = unExponentWords(), unM = unMantissaWords();
  const UQuarkHead head(unE, unM + 1);
  const ulong unWords = head.unGetWords();
  ulong* pu = theQuarkComplexScratch.puGetWords(7 * unWords);
  SQuark re(head, pu), im(head, pu + unWords), t(head, pu + 2 * unWords),
      z(head, pu + 3 * unWords), s(head, pu + 4 * unWords), w(head, pu + 5 * unWords),
      bound(*pHead, pu + 6 * unWords);
  // The bound: the largest value of this layout scaled by 2^-3.
  for (ulong i = 0; i < unE + unM; ++i) bound.puWords[i] = 0xFFFFFFFFu;
  bound.roScaleUpdate(-3);
  re.roAssign(a);
  im.roAssign(b);
  const bool bScaled = re.bIsAbsGreater(bound) || im.bIsAbsGreater(bound);
  if (bScaled) {
    re.roScaleUpdate(-3);
    im.roScaleUpdate(-3);
  }
  const bool bRealNegative = !re.bIsZero() && !re.bIsPositive();
  const bool bImagNegative = !im.bIsZero() && !im.bIsPositive();
  if (bRealNegative) re.roNegateUpdate();
  if (bImagNegative) im.roNegateUpdate();

  // |z| = p·sqrt(1 + (q/p)²) with p the larger part, q the other.
  const bool bRealLarger = re.bIsAbsGreater(im);
  const SQuark& p = bRealLarger ? re : im;
  const SQuark& q = bRealLarger ? im : re;
  t.roAssign(q).roDivUpdate(p);
  t.roMultUpdate(t).roAddUpdate(theQuarkOne);
  t.roInverseSqrtUpdate().roDivRevUpdate(theQuarkOne);
  z.roAssign(p).roMultUpdate(t);

  // s = (|z| + |a|) / 2, w = sqrt(s); the other part is |b| / (2w).
  s.roAssign(z).roAddUpdate(re).roScaleUpdate(-1);
  w.roAssign(s).roInverseSqrtUpdate().roDivRevUpdate(theQuarkOne);
  t.roAssign(im).roDivUpdate(w).roScaleUpdate(-1);
  if (!bRealNegative) {
    re.roAssign(w);
    im.roAssign(t);
  } else {
    re.roAssign(t);
    im.roAssign(w);
  }
  if (bImagNegative) im.roNegateUpdate();
  if (bScaled) {
    // sqrt(8) = 4 / sqrt(2)
    const SQuark two(theQuarkHeadM1, aunTwoWords);
    s.roAssign(two).roInverseSqrtUpdate().roScaleUpdate(2);
    re.roMultUpdate(s);
    im.roMultUpdate(s);
  }
  a.roAssign(re);
  b.roAssign(im);
  return *this;
}

}  // namespace velmora
