/*
 * Orders and tests numbers of possibly different layouts. Zeros and signs are settled first,
 * because a zero's exponent words carry no meaning; then the exponents decide, and the mantissas
 * only when those are equal.
 */
#include "mpcore/quark_head.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// Orders two magnitudes of equal exponent word by word; the surplus words of the longer mantissa
// count against zero.
int iCompareMantissas(const SQuark& in_rA, const SQuark& in_rB) {
  const SWordRun a = SWordRun::Magnitude(in_rA), b = SWordRun::Magnitude(in_rB);
  const sint64 n = a.n > b.n ? a.n : b.n;
  for (sint64 k = 0; k < n; ++k) {
    const ulong x = a(k), y = b(k);
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

// +1 when |a| > |b|, -1 when smaller, 0 when equal (both non-zero).
int iCompareMagnitudes(const SQuark& in_rA, const SQuark& in_rB) {
  bool bAGreater = false;
  // Exponents can decide alone only because nonzero mantissas are normalized.
  if (in_rA.iCompareExponents(in_rB, bAGreater) != 0) return bAGreater ? 1 : -1;
  return iCompareMantissas(in_rA, in_rB);
}

}  // namespace

bool SQuark::bIsEqual(const SQuark& in_rOther) const {
  const ulong unA = unFirstMantissaWord(), unB = in_rOther.unFirstMantissaWord();
  // This word holds the sign too, so opposite signs end here and the later steps may compare
  // magnitudes.
  if (unA != unB) return false;
  if (unA == 0) return true;
  const ulong unE = unExponentWords(), unM = unMantissaWords();
  if (unE == in_rOther.unExponentWords() && unM == in_rOther.unMantissaWords()) {
    for (ulong i = 0; i < unE + unM; ++i)
      if (puWords[i] != in_rOther.puWords[i]) return false;
    return true;
  }
  bool bGreater = false;
  if (iCompareExponents(in_rOther, bGreater) != 0) return false;
  return iCompareMantissas(*this, in_rOther) == 0;
}

bool SQuark::bIsGreater(const SQuark& in_rOther) const {
  const bool bThisZero = bIsZero(), bOtherZero = in_rOther.bIsZero();
  // Zero exceeds only negative numbers.
  if (bThisZero) return !bOtherZero && !in_rOther.bIsPositive();
  if (bOtherZero) return bIsPositive();
  if (bIsPositive() != in_rOther.bIsPositive()) return bIsPositive();
  const int iOrder = iCompareMagnitudes(*this, in_rOther);
  // Between two negatives the smaller magnitude is the greater number: for -2 against -3 the order
  // is -1, which gives true.
  return bIsPositive() ? iOrder > 0 : iOrder < 0;
}

bool SQuark::bIsAbsGreater(const SQuark& in_rOther) const {
  // Equal magnitudes, two zeros included, give false.
  if (bIsZero()) return false;
  if (in_rOther.bIsZero()) return true;
  return iCompareMagnitudes(*this, in_rOther) > 0;
}

}  // namespace velmora
