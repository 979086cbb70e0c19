/*
 * Compares exact numbers and divides integers, whichever of the two integer classes holds them.
 * Each operand is first viewed as a sign and an array of 32-bit limbs, so one set of magnitude
 * routines serves all pairings. Division works in the shared integer scratch buffer and then makes
 * the requested results from it.
 */
#include "numbers/exact/exact_division.h"

#include <algorithm>
#include <cstring>

#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/exact_temporaries.h"
#include "numbers/exact/magnitude_division.h"
#include "runtime/word_buffer.h"

namespace velmora {

namespace {

// A magnitude with a sign, viewing an integer object's limbs (or one word of its own).
struct SSigned {
  // Least significant limb first. Points into the integer object or at unOwnWord of this very
  // view, so neither may go away or move while the view is used.
  const ulong* puLimbs;
  uint64 unCount;
  bool bNonNegative;
  ulong unOwnWord;
};

// Callers use the view they pass in, not the returned copy: for a one-word integer the copy's
// pointer still leads to io_s.
SSigned sView(AFInteger& in_rN, SSigned& io_s) {
  if (in_rN.bIsMultiWord()) {
    auto& x = static_cast<CFIntegerX&>(in_rN);
    // The sign of a multi-word integer is the sign of its limb count.
    io_s = {x.puLimbs(), CFIntegerX::unLimbs(x.sLimbCount), x.sLimbCount > 0, 0};
  } else {
    const slong sValue = static_cast<CFInteger4&>(in_rN).sValue;
    // Negating in unsigned arithmetic avoids signed overflow: -2147483648 gives the magnitude
    // 2147483648.
    io_s.unOwnWord = sValue < 0 ? 0u - static_cast<ulong>(sValue) : static_cast<ulong>(sValue);
    io_s.puLimbs = &io_s.unOwnWord;
    // Zero has no limbs, which is how the sign tests below recognise it.
    io_s.unCount = sValue == 0 ? 0 : 1;
    io_s.bNonNegative = sValue >= 0;
  }
  return io_s;
}

int iCompareMagnitudes(const SSigned& in_a, const SSigned& in_b) {
  // The longer magnitude is taken as the larger, which holds only if top limbs are non-zero.
  if (in_a.unCount != in_b.unCount) return in_a.unCount < in_b.unCount ? -1 : 1;
  for (uint64 i = in_a.unCount; i-- > 0;)
    if (in_a.puLimbs[i] != in_b.puLimbs[i]) return in_a.puLimbs[i] < in_b.puLimbs[i] ? -1 : 1;
  return 0;
}

}  // namespace

int iCompareIntegers(AFInteger& in_rA, AFInteger& in_rB) {
  SSigned a{}, b{};
  sView(in_rA, a);
  sView(in_rB, b);
  const int iSignA = a.unCount == 0 ? 0 : a.bNonNegative ? 1 : -1;
  const int iSignB = b.unCount == 0 ? 0 : b.bNonNegative ? 1 : -1;
  if (iSignA != iSignB) return iSignA < iSignB ? -1 : 1;
  // For two negative numbers the order of the magnitudes is reversed: -5 against -3 gives 1 * -1 =
  // -1.
  return iSignA * iCompareMagnitudes(a, b);
}

// Integers compare directly, fractions by their signs first and then by cross products, made
// as temporaries and released.
int iCompareExactNumbers(AFRealExact& in_rA, AFRealExact& in_rB) {
  if (in_rA.bIsInteger() && in_rB.bIsInteger())
    return iCompareIntegers(static_cast<AFInteger&>(in_rA), static_cast<AFInteger&>(in_rB));
  const int iSignA = in_rA.bIsPositive() ? 1 : in_rA.bIsNegative() ? -1 : 0;
  const int iSignB = in_rB.bIsPositive() ? 1 : in_rB.bIsNegative() ? -1 : 0;
  if (iSignA != iSignB) return iSignA < iSignB ? -1 : 1;
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  // For 1/2 and 2/3 the products are 1 * 3 and 2 * 2, and 3 < 4 gives -1. Positive denominators
  // are required, since a negative one would reverse the order.
  ANumber& rAD = in_rA.roNumerator() * in_rB.roDenominator();
  ANumber& rCB = in_rB.roNumerator() * in_rA.roDenominator();
  const int iOrder = iCompareIntegers(rInteger(rAD), rInteger(rCB));
  // The order is already a plain int here; the products must not be used after this release.
  rRef.Release(mark, 1);
  return iOrder;
}

SIntDivPair sDivideIntegers(AFInteger& in_rX, AFInteger& in_rY, bool in_bQuotient,
                            bool in_bRemainder) {
  SSigned x{}, y{};
  sView(in_rX, x);
  sView(in_rY, y);
  const bool bQuotientNonNegative = x.bNonNegative == y.bNonNegative;
  CPoolRef& rRef = rCurrentPoolRef();
  SIntDivPair pair;
  // This case also guarantees that the limb count below does not wrap. 3 by -7 gives quotient 0
  // and remainder 3.
  if (iCompareMagnitudes(x, y) < 0) {
    if (in_bQuotient) pair.pQuotient = &AFInteger::roMake(ulong{0}, true, rRef);
    if (in_bRemainder)
      pair.pRemainder = &AFInteger::roMake(x.puLimbs, x.unCount, x.bNonNegative, rRef);
    return pair;
  }
  const uint64 unQCount = x.unCount - y.unCount + 1;
  // One request covers three adjacent areas: the quotient, the remainder and the working space of
  // x.unCount + y.unCount + 1 words.
  ulong* puQ = theIntegerScratch.puGetWords(
      static_cast<ulong>(unQCount + y.unCount + x.unCount + y.unCount + 1));
  ulong* puR = puQ + unQCount;
  ulong* puWork = puR + y.unCount;
  if (y.unCount == 1) {
    uint64 unRemainder = 0;
    // Schoolbook division from the top limb. The remainder stays below the divisor, so each
    // partial quotient fits one word: 2^32 by 3 gives limbs 0 and 1431655765, remainder 1.
    for (uint64 i = x.unCount; i-- > 0;) {
      const uint64 unPart = (unRemainder << 32) | x.puLimbs[i];
      puQ[i] = static_cast<ulong>(unPart / y.puLimbs[0]);
      unRemainder = unPart % y.puLimbs[0];
    }
    puR[0] = static_cast<ulong>(unRemainder);
  } else {
    DivideMagnitudes(x.puLimbs, x.unCount, y.puLimbs, y.unCount, puQ, puR, puWork);
  }
  if (in_bQuotient)
    pair.pQuotient = &AFInteger::roMake(puQ, std::min(unQCount, x.unCount), bQuotientNonNegative, rRef);
  // The remainder follows the dividend's sign: -7 by 2 gives -3 and -1.
  if (in_bRemainder) pair.pRemainder = &AFInteger::roMake(puR, y.unCount, x.bNonNegative, rRef);
  return pair;
}

}  // namespace velmora
