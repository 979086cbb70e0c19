// Sums, differences and products of two multi-word integers, by magnitudes in the integer
// scratch buffer; every result is made in its narrowest class.
#include <algorithm>
#include <cstring>

#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/exact_temporaries.h"
#include "numbers/exact/magnitude_division.h"
#include "runtime/exceptions.h"
#include "runtime/word_buffer.h"

namespace velmora {

namespace {

struct SMagnitude {
  const ulong* puLimbs;
  uint64 unCount;
};

SMagnitude sMagnitudeOf(const CFIntegerX& in_rX) {
  return {in_rX.puLimbs(), CFIntegerX::unLimbs(in_rX.sLimbCount)};
}

// -1, 0 or 1 as |a| is below, equal to or above |b| (no zero top limbs).
int iCompareMagnitudes(SMagnitude in_a, SMagnitude in_b) {
  if (in_a.unCount != in_b.unCount) return in_a.unCount < in_b.unCount ? -1 : 1;
  for (uint64 i = in_a.unCount; i-- > 0;)
    if (in_a.puLimbs[i] != in_b.puLimbs[i]) return in_a.puLimbs[i] < in_b.puLimbs[i] ? -1 : 1;
  return 0;
}

// |a| + |b| with the given sign.
ANumber& roAddMagnitudes(SMagnitude in_a, SMagnitude in_b, bool in_bNonNegative) {
  if (in_a.unCount < in_b.unCount) std::swap(in_a, in_b);
  ulong* puSum = theIntegerScratch.puGetWords(static_cast<ulong>(in_a.unCount + 1));
  uint64 unCarry = 0;
  for (uint64 i = 0; i < in_a.unCount; ++i) {
    const uint64 unSum = uint64{in_a.puLimbs[i]} + (i < in_b.unCount ? in_b.puLimbs[i] : 0) + unCarry;
    puSum[i] = static_cast<ulong>(unSum);
    unCarry = unSum >> 32;
  }
  puSum[in_a.unCount] = static_cast<ulong>(unCarry);
  return AFInteger::roMake(puSum, in_a.unCount + 1, in_bNonNegative, rCurrentPoolRef());
}

// |a| - |b| for |a| >= |b|, with the given sign.
ANumber& roSubtractMagnitudes(SMagnitude in_a, SMagnitude in_b, bool in_bNonNegative) {
  ulong* puDiff = theIntegerScratch.puGetWords(static_cast<ulong>(in_a.unCount));
  ulong unBorrow = 0;
  for (uint64 i = 0; i < in_a.unCount; ++i) {
    const uint64 unSubtrahend = uint64{i < in_b.unCount ? in_b.puLimbs[i] : 0} + unBorrow;
    puDiff[i] = static_cast<ulong>(in_a.puLimbs[i] - unSubtrahend);
    unBorrow = in_a.puLimbs[i] < unSubtrahend ? 1 : 0;
  }
  return AFInteger::roMake(puDiff, in_a.unCount, in_bNonNegative, rCurrentPoolRef());
}

// a + b for signed magnitudes.
ANumber& roSignedSum(SMagnitude in_a, bool in_bANonNegative, SMagnitude in_b,
                     bool in_bBNonNegative) {
  if (in_bANonNegative == in_bBNonNegative) return roAddMagnitudes(in_a, in_b, in_bANonNegative);
  const int iOrder = iCompareMagnitudes(in_a, in_b);
  if (iOrder == 0) return AFInteger::roMake(ulong{0}, true, rCurrentPoolRef());
  return iOrder > 0 ? roSubtractMagnitudes(in_a, in_b, in_bANonNegative)
                    : roSubtractMagnitudes(in_b, in_a, in_bBNonNegative);
}

// q := |a| / |d| for a divisor that divides a exactly; returns the limb count of q.
uint64 unExactQuotient(SMagnitude in_a, const ulong* in_puD, uint64 in_unD, ulong* out_puQ,
                       ulong* io_puWork) {
  if (in_unD == 1) {
    uint64 unRemainder = 0;
    for (uint64 i = in_a.unCount; i-- > 0;) {
      const uint64 unPart = (unRemainder << 32) | in_a.puLimbs[i];
      out_puQ[i] = static_cast<ulong>(unPart / in_puD[0]);
      unRemainder = unPart % in_puD[0];
    }
    return in_a.unCount;
  }
  DivideMagnitudes(in_a.puLimbs, in_a.unCount, in_puD, in_unD, out_puQ, nullptr, io_puWork);
  return in_a.unCount - in_unD + 1;
}

}  // namespace

// A fraction x = p/q on the left: + and * commute into the fraction's own second stages;
// x - n = (p - q·n)/q needs no reduction; x / n = t/q for t = p / n, or r/(q·s) for t = r/s.
bool CFIntegerX::bHelpEqual(CFFractional&) { return false; }
ANumber& CFIntegerX::roHelpAddAssign(CFFractional& in_rX) { return in_rX.roHelpAddAssign(*this); }
ANumber& CFIntegerX::roHelpMultAssign(CFFractional& in_rX) {
  return in_rX.roHelpMultAssign(*this);
}

ANumber& CFIntegerX::roHelpSubtrAssign(CFFractional& in_rX) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pNumerator;
    {
      CToggleClassGuard toggle(rRef);
      pNumerator = &(in_rX.roNumerator() - (in_rX.roDenominator() * *this));
    }
    return CFFractional::roMake(rInteger(*pNumerator), in_rX.roDenominator(), rRef);
  });
}

ANumber& CFIntegerX::roHelpDivAssign(CFFractional& in_rX) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pT;
    ANumber* pDenominator = nullptr;
    {
      CToggleClassGuard toggle(rRef);
      pT = &(in_rX.roNumerator() / *this);
      if (!bIsExactInteger(*pT))
        pDenominator = &(in_rX.roDenominator() * static_cast<CFFractional&>(*pT).roDenominator());
    }
    if (pDenominator == nullptr) return CFFractional::roMake(rInteger(*pT), in_rX.roDenominator(), rRef);
    return CFFractional::roMake(static_cast<CFFractional&>(*pT).roNumerator(),
                                rInteger(*pDenominator), rRef);
  });
}

bool CFIntegerX::bHelpEqual(CFIntegerX& in_rX) {
  return in_rX.sLimbCount == sLimbCount &&
         std::memcmp(in_rX.puLimbs(), puLimbs(),
                     static_cast<std::size_t>(unLimbs(sLimbCount) * 4)) == 0;
}

ANumber& CFIntegerX::roHelpAddAssign(CFIntegerX& in_rX) {
  return roSignedSum(sMagnitudeOf(in_rX), in_rX.sLimbCount > 0, sMagnitudeOf(*this),
                     sLimbCount > 0);
}

ANumber& CFIntegerX::roHelpSubtrAssign(CFIntegerX& in_rX) {
  return roSignedSum(sMagnitudeOf(in_rX), in_rX.sLimbCount > 0, sMagnitudeOf(*this),
                     sLimbCount < 0);
}

// Schoolbook: every row adds the multiplicand times one multiplier limb.
ANumber& CFIntegerX::roHelpMultAssign(CFIntegerX& in_rX) {
  const SMagnitude a = sMagnitudeOf(in_rX);
  const SMagnitude b = sMagnitudeOf(*this);
  const uint64 unCount = a.unCount + b.unCount;
  ulong* puProduct = theIntegerScratch.puGetWords(static_cast<ulong>(unCount));
  std::memset(puProduct, 0, static_cast<std::size_t>(unCount * 4));
  for (uint64 i = 0; i < b.unCount; ++i) {
    uint64 unCarry = 0;
    for (uint64 j = 0; j < a.unCount; ++j) {
      const uint64 unPart = uint64{a.puLimbs[j]} * b.puLimbs[i] + puProduct[i + j] + unCarry;
      puProduct[i + j] = static_cast<ulong>(unPart);
      unCarry = unPart >> 32;
    }
    puProduct[i + a.unCount] = static_cast<ulong>(unCarry);
  }
  return AFInteger::roMake(puProduct, unCount, (in_rX.sLimbCount > 0) == (sLimbCount > 0),
                           rCurrentPoolRef());
}

// One-limb operands go to the machine-operand arithmetic and two two-limb ones to the 64-bit
// fraction maker; otherwise both are divided by their greatest common divisor, which leaves an
// integer when the divisor divides out, else a fraction in lowest terms.
ANumber& CFIntegerX::roHelpDivAssign(CFIntegerX& in_rX) {
  const uint64 unXCount = unLimbs(in_rX.sLimbCount);
  const uint64 unCount = unLimbs(sLimbCount);
  if (unXCount == 1) return roDivRevSigned(in_rX.puLimbs()[0], in_rX.sLimbCount > 0);
  if (unCount == 1) return in_rX.roDivSigned(puLimbs()[0], sLimbCount > 0);
  if (unXCount == 2 && unCount == 2) {
    const uint64 unX = (uint64{in_rX.puLimbs()[1]} << 32) | in_rX.puLimbs()[0];
    const uint64 unThis = (uint64{puLimbs()[1]} << 32) | puLimbs()[0];
    return AFRealExact::roMake(unX, unThis, (in_rX.sLimbCount > 0) == (sLimbCount > 0),
                               rCurrentPoolRef());
  }
  const SMagnitude a = sMagnitudeOf(in_rX);
  const SMagnitude b = sMagnitudeOf(*this);
  const bool bNonNegative = (in_rX.sLimbCount > 0) == (sLimbCount > 0);
  const uint64 unMax = std::max(a.unCount, b.unCount);
  // Counted in 64 bits: near the largest integers the scratch would not fit a word count.
  const uint64 unScratch = 7 * unMax + 8;
  if (unScratch > 0xFFFFFFFFu)
    zb::Throw<zb::CHeapOverflow>("CFIntegerX::roHelpDivAssign(CFIntegerX&)");
  ulong* puG = theIntegerScratch.puGetWords(static_cast<ulong>(unScratch));
  ulong* puWork = puG + unMax;
  const uint64 unG = unGreatestCommonDivisor(a.puLimbs, a.unCount, b.puLimbs, b.unCount, puG, puWork);
  ulong* puNum = puWork;
  ulong* puDen = puNum + unMax + 1;
  ulong* puDivision = puDen + unMax + 1;
  const uint64 unNum = unExactQuotient(a, puG, unG, puNum, puDivision);
  const uint64 unDen = unSignificantLimbCount(puDen, unExactQuotient(b, puG, unG, puDen, puDivision));
  if (unDen == 1 && puDen[0] == 1)
    return AFInteger::roMake(puNum, unNum, bNonNegative, rCurrentPoolRef());
  const uint64 unBytes = sizeof(CFFractional) + AFInteger::unBytesFor(puNum, unNum, bNonNegative) +
                         AFInteger::unBytesFor(puDen, unDen, true);
  CFFractional& rFraction = roMakeInBlock<CFFractional>(rCurrentPoolRef(), unBytes);
  AFInteger::roBuildAt(rFraction.pvNumeratorStorage(), puNum, unNum, bNonNegative);
  AFInteger::roBuildAt(rFraction.pvDenominatorStorage(), puDen, unDen, true);
  return rFraction;
}

}  // namespace velmora
