/*
 * Copies a number between layouts whose exponent and mantissa word counts may differ, and measures
 * how far apart two exponents lie. Exponent words run from lowest to highest, and the top bit of
 * the highest is set for exponents of zero and above; mantissa words run from the most significant
 * down. An assignment places the mantissa words before it converts a differing exponent, so a
 * range outcome is raised on a filled destination, and it rounds last.
 */
#include <cstring>

#include "mpcore/quark_head.h"
#include "mpcore/quark_words.h"

namespace velmora {

namespace quark {

// Narrowing fits only if the dropped words hold nothing but sign extension and the top bit of the
// highest kept word agrees with the sign. {5, 0x80000000} fits one word; {0x80000000, 0x80000000},
// which is 2^31, gives 1, and an exponent too far below zero gives -1.
int iExponentFits(const ulong* in_pu, ulong in_unC, ulong in_unA) {
  if (in_unC <= in_unA) return 0;
  const bool bNonNegative = (in_pu[in_unC - 1] & kQuarkSignBit) != 0;
  const ulong unFill = bNonNegative ? 0u : 0xFFFFFFFFu;
  bool bFits = in_pu[in_unC - 1] == (bNonNegative ? 0x80000000u : 0x7FFFFFFFu) &&
               ((in_pu[in_unA - 1] & kQuarkSignBit) != 0) != bNonNegative;
  for (ulong i = in_unA; i + 1 < in_unC && bFits; ++i) bFits = in_pu[i] == unFill;
  if (bFits) return 0;
  return bNonNegative ? 1 : -1;
}

int iConvertExponentWords(ulong* out_pu, ulong in_unA, const ulong* in_pu, ulong in_unC) {
  if (in_unC == in_unA) {
    std::memmove(out_pu, in_pu, in_unA * sizeof(ulong));
    return 0;
  }
  const bool bNonNegative = (in_pu[in_unC - 1] & kQuarkSignBit) != 0;
  if (in_unC < in_unA) {
    const ulong unTop = in_pu[in_unC - 1];
    std::memmove(out_pu, in_pu, (in_unC - 1) * sizeof(ulong));
    // The old top word becomes an inner one, so its bias bit turns into plain sign extension:
    // 0x80000003 widens to {3, 0x80000000}, and 0x7FFFFFFF (-1) to {0xFFFFFFFF, 0x7FFFFFFF}.
    out_pu[in_unC - 1] = bNonNegative ? unTop & kMagnitudeMask : unTop | kQuarkSignBit;
    for (ulong i = in_unC; i + 1 < in_unA; ++i) out_pu[i] = bNonNegative ? 0u : 0xFFFFFFFFu;
    out_pu[in_unA - 1] = bNonNegative ? 0x80000000u : 0x7FFFFFFFu;
    return 0;
  }
  const int iFits = iExponentFits(in_pu, in_unC, in_unA);
  if (iFits != 0) return iFits;
  const ulong unTop = in_pu[in_unA - 1];
  std::memmove(out_pu, in_pu, (in_unA - 1) * sizeof(ulong));
  out_pu[in_unA - 1] = bNonNegative ? unTop | kQuarkSignBit : unTop & kMagnitudeMask;
  return 0;
}

}  // namespace quark

using namespace quark;

SQuark& SQuark::roConvertExponent(const SQuark& in_rOther) {
  const int iOutcome = iConvertExponentWords(puWords, unExponentWords(), in_rOther.puWords,
                                             in_rOther.unExponentWords());
  if (iOutcome != 0) RaiseRange(iOutcome, *this);
  return *this;
}

SQuark& SQuark::roAssign(const SQuark& in_rOther) {
  if (&in_rOther == this) return *this;
  const ulong unEd = unExponentWords(), unMd = unMantissaWords();
  const ulong unEs = in_rOther.unExponentWords(), unMs = in_rOther.unMantissaWords();
  ulong* puD = puWords;
  const ulong* puS = in_rOther.puWords;
  // The first mantissa word alone marks a zero. The other destination words keep their old
  // contents, so the exponent of a zero means nothing.
  if (puS[unEs] == 0) {
    puD[unEd] = 0;
    return *this;
  }
  if (unEd == unEs && unMd == unMs) {
    std::memmove(puD, puS, (unEd + unMd) * sizeof(ulong));
    return *this;
  }
  if (unMd >= unMs) {
    if (unEd == unEs) {
      std::memmove(puD, puS, (unEs + unMs) * sizeof(ulong));
    } else {
      std::memmove(puD + unEd, puS + unEs, unMs * sizeof(ulong));
    }
    std::memset(puD + unEd + unMs, 0, (unMd - unMs) * sizeof(ulong));
    if (unEd != unEs) roConvertExponent(in_rOther);
    return *this;
  }
  // Narrower mantissa: the first dropped word alone decides the rounding.
  const ulong unDropped = puS[unEs + unMd];
  if (unEd == unEs) {
    std::memmove(puD, puS, (unEs + unMd) * sizeof(ulong));
  } else {
    std::memmove(puD + unEd, puS + unEs, unMd * sizeof(ulong));
    roConvertExponent(in_rOther);
    // A destination that is zero after the conversion stays unrounded, since an increment would
    // make it nonzero.
    if (bIsZero()) return *this;
  }
  // Halves round away from zero: a dropped word of 0x80000000 raises the magnitude, 0x7FFFFFFF
  // does not. A carry goes into the exponent, which may then leave its range.
  if ((unDropped & kQuarkSignBit) && bIncrementMagnitude(puD + unEd, unMd)) {
    const int iOutcome = iAddToExponent(puD, unEd, 1);
    if (iOutcome != 0) RaiseRange(iOutcome, *this);
  }
  return *this;
}

// The distance is capped at 0xFFFFFFFF. Read the flag only when the result is nonzero: for equal
// exponents the path for wide ones returns without writing it.
ulong SQuark::iCompareExponents(const SQuark& in_rOther, bool& out_bThisGreater) const {
  const ulong unEa = unExponentWords(), unEb = in_rOther.unExponentWords();
  const ulong* puA = puWords;
  const ulong* puB = in_rOther.puWords;
  if (unEa == 1 && unEb == 1) {
    out_bThisGreater = puA[0] > puB[0];
    return out_bThisGreater ? puA[0] - puB[0] : puB[0] - puA[0];
  }
  if (unEa <= 2 && unEb <= 2) {
    const auto Stored = [](const ulong* in_pu, ulong in_unE) {
      const sint64 x = in_unE == 1 ? sExponent1(in_pu) : sExponent2(in_pu);
      // Flipping the top bit makes unsigned order match signed order: 1 and -1 are 2 apart after
      // it as before.
      return uint64(x) ^ 0x8000000000000000ull;
    };
    const uint64 a = Stored(puA, unEa), b = Stored(puB, unEb);
    out_bThisGreater = a > b;
    const uint64 d = a > b ? a - b : b - a;
    return d < 0xFFFFFFFFull ? ulong(d) : 0xFFFFFFFFu;
  }
  // Both exponents read at the larger word count, as biased words.
  const ulong n = unEa > unEb ? unEa : unEb;
  const auto Word = [n](const ulong* in_pu, ulong in_unE, ulong i) {
    const ulong w = unExponentWord(in_pu, in_unE, i);
    return i + 1 == n ? w ^ kQuarkSignBit : w;
  };
  ulong i = n;
  while (i-- > 0) {
    const ulong a = Word(puA, unEa, i), b = Word(puB, unEb, i);
    if (a != b) {
      out_bThisGreater = a > b;
      break;
    }
    if (i == 0) return 0;
  }
  const ulong* puL = out_bThisGreater ? puA : puB;
  const ulong* puS = out_bThisGreater ? puB : puA;
  const ulong unEl = out_bThisGreater ? unEa : unEb, unEs = out_bThisGreater ? unEb : unEa;
  // The difference fits 32 bits only when every word above the lowest cancels.
  uint64 unBorrow = 0;
  ulong unLow = 0;
  for (ulong k = 0; k < n; ++k) {
    const uint64 t = uint64(Word(puL, unEl, k)) - Word(puS, unEs, k) - unBorrow;
    // A wrapped subtraction leaves bit 32 set, which is the borrow. {0, 1} less {0xFFFFFFFF, 0}
    // gives a low word of 1, and the borrow cancels the upper word.
    unBorrow = (t >> 32) & 1;
    if (k == 0) {
      unLow = ulong(t);
    } else if (ulong(t) != 0) {
      return 0xFFFFFFFFu;
    }
  }
  return unLow;
}

}  // namespace velmora
