#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "mpcore/quark_complex.h"
#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limb_product.h"
#include "mpcore/quark_limbs.h"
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
  if (unE == 1) {
    const sint64 x = quark::sExponent1(pu);
    pu[0] = ulong(0x80000000LL - (x >> 1) + sint64(in_unAdd));
    return;
  }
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

// Newton's steps on limbs (quark_limb_product.h): the iterate y, the reduced argument a, the
// square t and the correction c as W = M + 1 words each, their exponents apart (all within a few
// units of 0). The same products, difference, roundings and stopping rule as the steps on SQuark
// views below; for kW = 0 any W up to kLimbProductWords.
namespace nl = quark::limb_product;

// Leading zeros of a formed product buffer: 2 or 3.
inline unsigned unLead(const uint64* P) { return unsigned(__builtin_clzll(P[0])); }

// c := (3 − t) / 2 as roAssign(3), roSubtrUpdate(t) and roScaleUpdate(−1) form it, for t in
// [1/2, 2) (exponent 0 or 1): 3 − t is the difference of magnitudes with t shifted right by
// 2 − x bits into one guard word, leading at bit 62 or 61; the exponent of c is returned.
template <ulong kW>
[[gnu::always_inline]] inline int iHalfOfThreeLess(const uint64* T, int in_iT, uint64* C,
                                                   ulong in_unW) {
  const nl::SShape sh(kW ? kW : in_unW);
  const unsigned a = in_iT == 1 ? 1 : 2;
  uint64 D[quark::kLimbProductLimbs];
  // Limbs 0 .. n of t >> a (for odd W limb n − 1 holds the guard word and limb n is 0); below
  // limb 0, 3 − t is the negation ~s + 1 of those limbs, and limb 0 takes the borrow unless they
  // are all 0.
  const ulong nLow = sh.bOdd ? sh.n - 1 : sh.n;
  const auto Shifted = [&](ulong j) __attribute__((always_inline)) {
    return (j < sh.n ? T[j] >> a : 0) | (T[j - 1] << (64 - a));
  };
  if (sh.bOdd) D[sh.n] = 0;
  for (ulong j = 1; j <= nLow; ++j) D[j] = ~Shifted(j);
  unsigned char c = 1;
  for (ulong j = nLow; j >= 1 && c; --j) c = quark::ucAddCarry(D[j], 0, c, D[j]);
  D[0] = 0x6000000000000000ull - (T[0] >> a) - (c ^ 1);
  const unsigned s = (D[0] >> 62) & 1 ? 0 : 1;
  const bool bCarry = nl::bRoundInto<kW>(D, s, C, in_unW);
  // 3 has exponent 2; the difference's is 2 + 1 − p (+ 1 on a carry), then halved.
  return 1 - int(s) + int(bCarry);
}

// bIsConverged(32 M) of the correction: its mantissa bits 1 .. 32M − 1 all 0 (exponent 1) or
// bits 0 .. 32M − 1 all 1 (exponent 0): all words but the guard word, and the guard word's top
// bit.
template <ulong kW>
[[gnu::always_inline]] inline bool bIsNearOne(const uint64* C, int in_iC, ulong in_unW) {
  if (in_iC != 0 && in_iC != 1) return false;
  const nl::SShape sh(kW ? kW : in_unW);
  const uint64 unFill = in_iC == 1 ? 0 : ~uint64(0);
  if (C[0] != (unFill >> 1 | 0x4000000000000000ull)) return false;  // W >= 3: two whole words
  const uint64 unLastMask = sh.bOdd ? 0x8000000000000000ull : 0xFFFFFFFF80000000ull;
  for (ulong j = 1; j + 1 < sh.n; ++j)
    if (C[j] != unFill) return false;
  return ((C[sh.n - 1] ^ unFill) & unLastMask) == 0;
}

// Limbs of an operand that are not trailing zeros (at least one).
inline ulong nUsedLimbs(const uint64* A, ulong n) {
  while (n > 1 && A[n - 1] == 0) --n;
  return n;
}

// y := the last iterate from the seed y (its limbs and exponent) and the reduced argument a;
// false when a square left [1/2, 2) (it cannot after a 53-bit seed), y then undefined.
template <ulong kW>
[[gnu::flatten]] bool bNewtonOnLimbs(const uint64* A, int in_iA, uint64* Y, int& io_iY,
                                     ulong in_unW) {
  const nl::SShape sh(kW ? kW : in_unW);
  const ulong n = sh.n;
  uint64 T[quark::kLimbProductLimbs], C[quark::kLimbProductLimbs], P[quark::kLimbProductLimbs];
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    // t = y·y, then t = t·a. The first step's y is the seed, of one limb, and so its square of
    // two; the length-generic kernel reads every operand without its trailing zero limbs.
    constexpr ulong kF = kW ? kW : 3;
    const ulong nY = kW ? (i == 0 ? 1 : n) : nUsedLimbs(Y, n);
    if (kW != 0 && i == 0) {
      nl::FormProductFixed<kF, true, 1>(Y, Y, P);
    } else if (kW != 0) {
      nl::FormProductFixed<kF, true>(Y, Y, P);
    } else {
      nl::FormProductSparse(Y, nY, Y, nY, 0, false, P, in_unW);
    }
    unsigned p = unLead(P);
    int iT = 2 * io_iY + 2 - int(p) + nl::bRoundInto<kW>(P, p - 1, T, in_unW);
    if (kW != 0 && i == 0) {
      nl::FormProductFixed<kF, false, 2>(A, T, P);
    } else if (kW != 0) {
      nl::FormProductFixed<kF, false>(T, A, P);
    } else {
      nl::FormProductSparse(A, n, T, nUsedLimbs(T, n), 0, false, P, in_unW);
    }
    p = unLead(P);
    iT += in_iA + 2 - int(p) + nl::bRoundInto<kW>(P, p - 1, T, in_unW);
    if (iT != 0 && iT != 1) return false;
    // c = (3 − t) / 2, y = y·c: c near one has a run of zero or all-ones limbs after its first.
    const int iC = iHalfOfThreeLess<kW>(T, iT, C, in_unW);
    const uint64 unFill = C[1] == 0 ? 0 : ~uint64(0);
    ulong r = 0;
    while (r + 1 < n && C[r + 1] == unFill) ++r;
    if (kW != 0 && i == 0) {
      nl::FormProductFixed<kF, false, 1>(C, Y, P);
    } else if (kW != 0 && r == 0) {
      nl::FormProductFixed<kF, false>(Y, C, P);
    } else if (kW != 0) {
      nl::FormProductNearOne<kF>(Y, C, r, unFill != 0, P);
    } else {
      nl::FormProductSparse(Y, nY, C, n, r, unFill != 0, P, in_unW);
    }
    p = unLead(P);
    io_iY += iC + 2 - int(p) + nl::bRoundInto<kW>(P, p - 1, Y, in_unW);
    if (bIsNearOne<kW>(C, iC, in_unW)) break;
  }
  return true;
}

using FNewtonOnLimbs = bool (*)(const uint64*, int, uint64*, int&, ulong);

// By W: the unrolled steps for 3 .. kLimbProductFixedWords, the length-generic ones at 0.
template <ulong... kW>
constexpr auto aTable(std::integer_sequence<ulong, kW...>) {
  return std::array<FNewtonOnLimbs, quark::kLimbProductFixedWords + 1>{
      bNewtonOnLimbs<0>, bNewtonOnLimbs<0>, bNewtonOnLimbs<0>, bNewtonOnLimbs<kW + 3>...};
}
constexpr auto apfNewtonOnLimbs =
    aTable(std::make_integer_sequence<ulong, quark::kLimbProductFixedWords - 2>());

// The steps on SQuark views, for W beyond the limb kernels and for a square outside [1/2, 2).
void NewtonOnWords(SQuark& y, const SQuark& a, SQuark& t, SQuark& c, SQuark& three, ulong in_unM) {
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    quark::MultiplyInto(t, y, y);
    quark::MultiplyInto(t, t, a);
    if (!t.bIsZero() && t.bIsPositive()) {
      quark::AddSubMagnitudes(c, three, t, true);
    } else {
      std::copy_n(three.puWords, three.pHead->unGetWords(), c.puWords);
      c.roSubtrUpdate(t);
    }
    c.roScaleUpdate(-1);
    quark::MultiplyInto(y, y, c);
    if (c.bIsConverged(32 * in_unM)) break;
  }
}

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

  if (unM >= 2 && unM + 1 <= quark::kLimbProductWords) {
    // The steps on limbs; a = this's mantissa and a zero guard word, y = the seed.
    const ulong unW = unM + 1, n = (unW + 1) / 2;
    uint64 A[quark::kLimbProductLimbs], Y[quark::kLimbProductLimbs];
    quark::LoadMagnitude(puWords + unE, unM, A, n);
    quark::LoadMagnitude(seed.puMantissa(), 2, Y, n);
    int iY = int(quark::sExponent1(seed.puWords));
    if (apfNewtonOnLimbs[unW <= quark::kLimbProductFixedWords ? unW : 0](A, bOdd, Y, iY, unW)) {
      // Rounded into this mantissa length by the guard word's top bit.
      ulong* pm = puWords + unE;
      for (ulong j = 0; j < unM / 2; ++j) quark::StorePair(pm + 2 * j, Y[j]);
      if (unM % 2) pm[unM - 1] = ulong(Y[unM / 2] >> 32);
      pm[0] |= kQuarkSignBit;
      const uint64 unGuard = unW % 2 ? Y[n - 1] >> 63 : (Y[n - 1] >> 31) & 1;
      const bool bCarry = unGuard != 0 && quark::bIncrementMagnitude(pm, unM);
      SetHalfNegatedExponent(*this, ulong(iY + int(bCarry)));
      return *this;
    }
  }
  // The steps on views: one layout, one guard word; the exponents stay small.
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
    NewtonOnWords(y, a, t, c, three, unM);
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
  SQuark re(head, pu), im(head, pu + unWords), t(head, pu + 2 * unWords), z(head, pu + 3 * unWords),
      s(head, pu + 4 * unWords), w(head, pu + 5 * unWords), bound(*pHead, pu + 6 * unWords);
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
