#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "mpcore/quark_complex.h"
#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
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
VELMORA_FORCE_INLINE inline int iHalfOfThreeLess(const uint64* T, int in_iT, uint64* C,
                                                 ulong in_unW) {
  const nl::SShape sh(kW ? kW : in_unW);
  const unsigned a = in_iT == 1 ? 1 : 2;
  uint64 D[quark::kLimbProductLimbs];
  // Limbs 0 .. n of t >> a (for odd W limb n − 1 holds the guard word and limb n is 0); below
  // limb 0, 3 − t is the negation ~s + 1 of those limbs, and limb 0 takes the borrow unless they
  // are all 0.
  const ulong nLow = sh.bOdd ? sh.n - 1 : sh.n;
  const auto Shifted = [&](ulong j) VELMORA_FORCE_INLINE {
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
VELMORA_FORCE_INLINE inline bool bIsNearOne(const uint64* C, int in_iC, ulong in_unW) {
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

// One step at W words, y := y·c with c := (3 − a·y²) / 2, c's limbs and exponent left in C and
// o_iC; false when the square a·y² left [1/2, 2) (it cannot after a 53-bit seed), y then
// undefined. The unrolled kernels read y as its first kNY limbs (the rest zero, as after the
// seed or a shorter step; 0: all of them) and its square as twice as many; the length-generic
// kernel reads every operand without its trailing zero limbs.
template <ulong kW, ulong kNY>
VELMORA_FORCE_INLINE inline bool bNewtonStep(const uint64* A, int in_iA, uint64* Y, int& io_iY,
                                             uint64* C, int& o_iC, ulong in_unW) {
  const nl::SShape sh(kW ? kW : in_unW);
  const ulong n = sh.n;
  constexpr ulong kF = kW ? kW : 3, kN = (kF + 1) / 2;
  constexpr ulong kY = kNY != 0 && kNY < kN ? kNY : kN, kT = 2 * kY < kN ? 2 * kY : kN;
  uint64 T[quark::kLimbProductLimbs], P[quark::kLimbProductLimbs];
  const ulong nY = kW ? kY : nUsedLimbs(Y, n);
  if constexpr (kW != 0) {
    nl::FormProductFixed<kF, true, kY>(Y, Y, P);
  } else {
    nl::FormProductSparse(Y, nY, Y, nY, 0, false, P, in_unW);
  }
  unsigned p = unLead(P);
  int iT = 2 * io_iY + 2 - int(p) + nl::bRoundInto<kW>(P, p - 1, T, in_unW);
  if constexpr (kW != 0 && kT < kN) {
    nl::FormProductFixed<kF, false, kT>(A, T, P);
  } else if constexpr (kW != 0) {
    nl::FormProductFixed<kF, false>(T, A, P);
  } else {
    nl::FormProductSparse(A, n, T, nUsedLimbs(T, n), 0, false, P, in_unW);
  }
  p = unLead(P);
  iT += in_iA + 2 - int(p) + nl::bRoundInto<kW>(P, p - 1, T, in_unW);
  if (iT != 0 && iT != 1) return false;
  // c near one has a run of zero or all-ones limbs after its first.
  const int iC = iHalfOfThreeLess<kW>(T, iT, C, in_unW);
  const uint64 unFill = C[1] == 0 ? 0 : ~uint64(0);
  ulong r = 0;
  while (r + 1 < n && C[r + 1] == unFill) ++r;
  if constexpr (kW != 0) {
    if (kY < kN && (kY == 1 || r == 0)) {
      nl::FormProductFixed<kF, false, kY>(C, Y, P);
    } else if (r == 0) {
      nl::FormProductFixed<kF, false>(Y, C, P);
    } else {
      nl::FormProductNearOne<kF, kY>(Y, C, r, unFill != 0, P);
    }
  } else {
    nl::FormProductSparse(Y, nY, C, n, r, unFill != 0, P, in_unW);
  }
  p = unLead(P);
  io_iY += iC + 2 - int(p) + nl::bRoundInto<kW>(P, p - 1, Y, in_unW);
  o_iC = iC;
  return true;
}

template <ulong kW, ulong kNY>
[[gnu::noinline]] VELMORA_FLATTEN bool bNewtonStepAt(const uint64* A, int in_iA, uint64* Y,
                                                     int& io_iY, uint64* C, int& o_iC,
                                                     ulong in_unW) {
  return bNewtonStep<kW, kNY>(A, in_iA, Y, io_iY, C, o_iC, in_unW);
}

// y := the last iterate of the specified steps at W words from the seed y (its limbs and
// exponent) and the reduced argument a; false when a square left [1/2, 2).
template <ulong kW>
VELMORA_FLATTEN bool bNewtonOnLimbs(const uint64* A, int in_iA, uint64* Y, int& io_iY,
                                    ulong in_unW) {
  uint64 C[quark::kLimbProductLimbs];
  int iC = 0;
  if (!bNewtonStep<kW, 1>(A, in_iA, Y, io_iY, C, iC, in_unW)) return false;
  for (int i = 1; i < kMaxNewtonSteps && !bIsNearOne<kW>(C, iC, in_unW); ++i)
    if (!bNewtonStep<kW, 0>(A, in_iA, Y, io_iY, C, iC, in_unW)) return false;
  return true;
}

// From this many words on, the rising steps form fewer products than the specified ones.
constexpr ulong kRisingFromWords = 5;

// Steps at rising lengths, each holding the good bits its input lets it form, the last at W: the
// seed's 53-bit quotient is good to 50 bits, and a step from b good bits forms 2b − 3 (the
// error's square, 3/2 e², and the step's own roundings, a few units of its last word, below
// 2^−(32 Wk − 6)). The step at W starts from 16 W + 6 good bits, so that its result is as good as
// its roundings let it be.
constexpr ulong kSeedBits = 50;
struct SRisingLengths {
  ulong k = 0;
  std::array<ulong, 12> aun{};
};
constexpr SRisingLengths RisingLengths(ulong in_unW) {
  SRisingLengths down;
  ulong unNeed = 16 * in_unW + 6;
  down.aun[down.k++] = in_unW;
  while (unNeed > kSeedBits) {
    down.aun[down.k++] = std::max<ulong>(3, (unNeed + 6 + 31) / 32);
    unNeed = (unNeed + 4) / 2;
  }
  SRisingLengths up;
  up.k = down.k;
  for (ulong j = 0; j < down.k; ++j) up.aun[j] = down.aun[down.k - 1 - j];
  return up;
}

// The reduced argument A at Wk words, and the iterate Y of nDone limbs extended to them.
inline void TakeToLength(const uint64* A, uint64* Ak, uint64* Y, ulong in_nDone, ulong in_unWk) {
  const ulong nk = (in_unWk + 1) / 2;
  for (ulong i = in_nDone; i < nk; ++i) Y[i] = 0;
  for (ulong i = 0; i < nk; ++i) Ak[i] = A[i];
  if (in_unWk % 2) Ak[nk - 1] &= 0xFFFFFFFF00000000ull;
}

// The rising steps' iterate at W words from the seed, for a W of unrolled kernels: each step
// reads the iterate as the limbs the step before formed.
template <ulong kW>
VELMORA_FLATTEN bool bRisingNewtonFixed(const uint64* A, int in_iA, uint64* Y, int& io_iY, ulong) {
  constexpr SRisingLengths ch = RisingLengths(kW);
  uint64 Ak[quark::kLimbProductLimbs], C[quark::kLimbProductLimbs];
  bool bGood = true;
  nl::ForEachConstant<ch.k>([&](auto j) VELMORA_FORCE_INLINE {
    // The limbs formed so far: the seed's one, then the step before's.
    constexpr ulong unWk = ch.aun[j], nPrev = j == 0 ? 1 : (ch.aun[j - (j != 0)] + 1) / 2;
    if (!bGood) return;
    TakeToLength(A, Ak, Y, nPrev, unWk);
    int iC = 0;
    bGood = bNewtonStepAt<unWk, nPrev>(Ak, in_iA, Y, io_iY, C, iC, unWk);
  });
  return bGood;
}

// The same for any W with the length-generic kernel.
bool bRisingNewtonGeneric(const uint64* A, int in_iA, uint64* Y, int& io_iY, ulong in_unW) {
  const SRisingLengths ch = RisingLengths(in_unW);
  uint64 Ak[quark::kLimbProductLimbs], C[quark::kLimbProductLimbs];
  ulong nDone = 1;  // the seed's one limb
  for (ulong j = 0; j < ch.k; ++j) {
    const ulong unWk = ch.aun[j];
    TakeToLength(A, Ak, Y, nDone, unWk);
    int iC = 0;
    if (!bNewtonStepAt<0, 0>(Ak, in_iA, Y, io_iY, C, iC, unWk)) return false;
    nDone = (unWk + 1) / 2;
  }
  return true;
}

// A table by W: the specified steps and the rising ones. The specified steps have unrolled
// kernels where they are the steps taken (W < kRisingFromWords); beyond, where they only decide
// the few arguments next to a rounding edge, the length-generic kernel forms the same words.
using FNewton = bool (*)(const uint64*, int, uint64*, int&, ulong);
struct SInverseSqrtAt {
  FNewton pfSpecified, pfRising;
};
template <ulong... kW>
constexpr auto aTable(std::integer_sequence<ulong, kW...>) {
  constexpr SInverseSqrtAt generic{bNewtonOnLimbs<0>, bRisingNewtonGeneric};
  return std::array<SInverseSqrtAt, quark::kLimbProductFixedWords + 1>{
      generic, generic, generic,
      SInverseSqrtAt{kW + 3 < kRisingFromWords ? bNewtonOnLimbs<kW + 3> : bNewtonOnLimbs<0>,
                     bRisingNewtonFixed<kW + 3>}...};
}
constexpr auto aInverseSqrtAt =
    aTable(std::make_integer_sequence<ulong, quark::kLimbProductFixedWords - 2>());
const SInverseSqrtAt& rInverseSqrtAt(ulong in_unW) {
  return aInverseSqrtAt[in_unW <= quark::kLimbProductFixedWords ? in_unW : 0];
}

// The guard word of an iterate at W words.
inline uint64 unGuardWord(const uint64* Y, ulong in_unW) {
  const uint64 unLast = Y[(in_unW + 1) / 2 - 1];
  return in_unW % 2 ? unLast >> 32 : unLast & 0xFFFFFFFFu;
}

// The rising steps and the specified ones each end within a few units of the guard word of
// 1/sqrt(a) (each product and difference rounded at W words; the two iterates lie within 3 units
// of each other in 5·10^6 trials), so where the rising iterate's guard word lies farther than
// this margin from the rounding edge 2^31, both round alike (across a power of two too: the
// rounded value is the same); nearer the edge, for some 2^−17 of the arguments, the specified
// steps are taken.
constexpr uint64 kGuardMargin = uint64(1) << 14;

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

namespace {

// The seed: 1/sqrt of the reduced argument (m, or 2m for an odd exponent x) in double arithmetic.
VELMORA_FORCE_INLINE inline SQuarkM2 SeedOf(const SQuark& in_r) {
  double dReduced = in_r.dGetDoubleShort();
  if (in_r.puWords[0] & 1u) dReduced *= 2.0;  // the bias is even, so the low bit is x's
  return SQuarkM2(dPassDouble(1.0 / std::sqrt(dPassDouble(dReduced))));
}

// y := the last iterate on limbs of the steps asked for; kChosen: the rising steps where they
// pay and their iterate rounds as the specified one, else the specified steps.
VELMORA_FORCE_INLINE inline bool bIterateOnLimbs(const SQuark& in_r,
                                                 quark::EInverseSqrtSteps in_eSteps, uint64* out_Y,
                                                 int& out_iY) {
  using quark::EInverseSqrtSteps, quark::kLimbProductLimbs;
  const ulong unM = in_r.unMantissaWords(), unW = unM + 1, n = (unW + 1) / 2;
  const bool bOdd = (in_r.puWords[0] & 1u) != 0;
  const SQuarkM2 seed = SeedOf(in_r);
  // a = the mantissa and a zero guard word, y = the seed.
  uint64 A[kLimbProductLimbs];
  quark::LoadMagnitude(in_r.puMantissa(), unM, A, n);
  quark::LoadMagnitude(seed.puMantissa(), 2, out_Y, n);
  out_iY = int(quark::sExponent1(seed.puWords));
  const SInverseSqrtAt& at = rInverseSqrtAt(unW);
  if (in_eSteps == EInverseSqrtSteps::kRising ||
      (in_eSteps == EInverseSqrtSteps::kChosen && unW >= kRisingFromWords)) {
    uint64 R[kLimbProductLimbs];
    std::copy_n(out_Y, n, R);
    int iR = out_iY;
    if (at.pfRising(A, bOdd, R, iR, unW)) {
      const uint64 unGuard = unGuardWord(R, unW), unEdge = uint64(1) << 31;
      if (in_eSteps == EInverseSqrtSteps::kRising || unGuard + kGuardMargin < unEdge ||
          unGuard > unEdge + kGuardMargin) {
        std::copy_n(R, n, out_Y);
        out_iY = iR;
        return true;
      }
    } else if (in_eSteps == EInverseSqrtSteps::kRising) {
      return false;
    }
  }
  return at.pfSpecified(A, bOdd, out_Y, out_iY, unW);
}

}  // namespace

bool quark::bInverseSqrtOnLimbs(const SQuark& in_r, EInverseSqrtSteps in_eSteps, uint64* out_Y,
                                int& out_iY) {
  return bIterateOnLimbs(in_r, in_eSteps, out_Y, out_iY);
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
  const bool bOdd = (puWords[0] & 1u) != 0;
  if (unM >= 2 && unM + 1 <= quark::kLimbProductWords) {
    const ulong unW = unM + 1, n = (unW + 1) / 2;
    uint64 Y[quark::kLimbProductLimbs];
    int iY = 0;
    if (bIterateOnLimbs(*this, quark::EInverseSqrtSteps::kChosen, Y, iY)) {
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
  const SQuarkM2 seed = SeedOf(*this);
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
