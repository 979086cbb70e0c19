// Multi-word integers with a machine operand given as a magnitude n and a sign. Magnitudes are
// worked on limb by limb in the integer scratch buffer; every result is made in its narrowest
// class, so a value that shrinks to 64 or 32 bits becomes a one- or two-limb CFIntegerX or a
// CFInteger4.
#include <bit>
#include <cstring>
#include <numeric>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/infinity_results.h"
#include "runtime/exceptions.h"
#include "runtime/word_buffer.h"

namespace velmora {

namespace {

// m + n into out (count + 1 words, the last one the carry).
void AddMagnitude(const ulong* in_puM, uint64 in_unCount, ulong in_unN, ulong* out_puSum) {
  uint64 unCarry = in_unN;
  for (uint64 i = 0; i < in_unCount; ++i) {
    const uint64 unSum = uint64{in_puM[i]} + unCarry;
    out_puSum[i] = static_cast<ulong>(unSum);
    unCarry = unSum >> 32;
  }
  out_puSum[in_unCount] = static_cast<ulong>(unCarry);
}

// m - n into out, for m >= n.
void SubtractMagnitude(const ulong* in_puM, uint64 in_unCount, ulong in_unN, ulong* out_puDiff) {
  uint64 unBorrow = in_unN;
  for (uint64 i = 0; i < in_unCount; ++i) {
    const ulong unLimb = in_puM[i];
    out_puDiff[i] = static_cast<ulong>(unLimb - unBorrow);
    unBorrow = unLimb < unBorrow ? 1 : 0;
  }
}

// m * n into out (count + 1 words).
void MultiplyMagnitude(const ulong* in_puM, uint64 in_unCount, ulong in_unN, ulong* out_puProduct) {
  uint64 unCarry = 0;
  for (uint64 i = 0; i < in_unCount; ++i) {
    const uint64 unProduct = uint64{in_puM[i]} * in_unN + unCarry;
    out_puProduct[i] = static_cast<ulong>(unProduct);
    unCarry = unProduct >> 32;
  }
  out_puProduct[in_unCount] = static_cast<ulong>(unCarry);
}

// m / d into out (when given), most significant limb first; returns m mod d.
ulong unDivideMagnitude(const ulong* in_puM, uint64 in_unCount, ulong in_unD, ulong* out_puQuot) {
  uint64 unRemainder = 0;
  for (uint64 i = in_unCount; i-- > 0;) {
    const uint64 unPart = (unRemainder << 32) | in_puM[i];
    if (out_puQuot != nullptr) out_puQuot[i] = static_cast<ulong>(unPart / in_unD);
    unRemainder = unPart % in_unD;
  }
  return static_cast<ulong>(unRemainder);
}

ulong* puScratch(uint64 in_unCount) {
  return theIntegerScratch.puGetWords(static_cast<ulong>(in_unCount));
}

// numerator / denominator, each built in place from limbs; both already in lowest terms.
ANumber& roMakeFraction(const ulong* in_puNum, uint64 in_unNumCount, bool in_bNonNegative,
                        const ulong* in_puDen, uint64 in_unDenCount) {
  const uint64 unBytes = sizeof(CFFractional) +
                         AFInteger::unBytesFor(in_puNum, in_unNumCount, in_bNonNegative) +
                         AFInteger::unBytesFor(in_puDen, in_unDenCount, true);
  CFFractional& rFraction = roMakeInBlock<CFFractional>(rCurrentPoolRef(), unBytes);
  AFInteger::roBuildAt(rFraction.pvNumeratorStorage(), in_puNum, in_unNumCount, in_bNonNegative);
  AFInteger::roBuildAt(rFraction.pvDenominatorStorage(), in_puDen, in_unDenCount, true);
  return rFraction;
}

}  // namespace

CFIntegerX& CFIntegerX::roAllocate(ulong in_unLength, const ulong* in_puSource,
                                   bool in_bNonNegative, CPoolRef& in_rPoolRef) {
  if (in_unLength == 0)
    zb::Throw<zb::CInvalidArg>("CFIntegerX::operator new(ulong): in_unLength == 0");
  if (in_unLength > kMaxLimbs)
    zb::Throw<zb::CInvalidArg>("CFIntegerX::operator new(ulong): in_unLength == ", in_unLength,
                               " > 0x40000000");
  const auto sCount = static_cast<slong>(in_unLength);
  CFIntegerX& rInteger = roMakeInBlock<CFIntegerX>(
      in_rPoolRef, unBlockBytes(sCount), in_bNonNegative ? sCount : -sCount);
  if (in_puSource != nullptr)
    std::memcpy(rInteger.puLimbs(), in_puSource, static_cast<std::size_t>(in_unLength) * 4);
  return rInteger;
}

ANumber& CFIntegerX::roIm() { return roNewIntegerZero(); }

// The negation of +2^31 fits 32 bits again.
ANumber& CFIntegerX::operator-() {
  return AFInteger::roMake(puLimbs(), unLimbs(sLimbCount), sLimbCount < 0, rCurrentPoolRef());
}

ulong CFIntegerX::unTrailingZeros() {
  const ulong* puLimb = puLimbs();
  ulong unZeros = 0;
  for (; *puLimb == 0; ++puLimb) unZeros += 32;
  return unZeros + static_cast<ulong>(std::countr_zero(*puLimb));
}

// x + a: the magnitudes add when a has the sign of x, else they subtract (m > n as soon as there
// are two limbs, and a one-limb m may fall below n, which flips the sign).
ANumber& CFIntegerX::roAddSigned(ulong in_unN, bool in_bPositive) {
  const uint64 unCount = unLimbs(sLimbCount);
  const bool bNonNegative = sLimbCount > 0;
  if (in_unN == 0) return roClone();
  ulong* puWork = puScratch(unCount + 1);
  if (in_bPositive == bNonNegative) {
    AddMagnitude(puLimbs(), unCount, in_unN, puWork);
    return AFInteger::roMake(puWork, unCount + 1, bNonNegative, rCurrentPoolRef());
  }
  if (unCount == 1 && puLimbs()[0] < in_unN)
    return AFInteger::roMake(in_unN - puLimbs()[0], !bNonNegative, rCurrentPoolRef());
  SubtractMagnitude(puLimbs(), unCount, in_unN, puWork);
  return AFInteger::roMake(puWork, unCount, bNonNegative, rCurrentPoolRef());
}

// a - x = a + (-x).
ANumber& CFIntegerX::roSubtrRevSigned(ulong in_unN, bool in_bPositive) {
  const uint64 unCount = unLimbs(sLimbCount);
  const bool bNegatedNonNegative = sLimbCount < 0;
  if (in_unN == 0) return operator-();
  ulong* puWork = puScratch(unCount + 1);
  if (in_bPositive == bNegatedNonNegative) {
    AddMagnitude(puLimbs(), unCount, in_unN, puWork);
    return AFInteger::roMake(puWork, unCount + 1, bNegatedNonNegative, rCurrentPoolRef());
  }
  if (unCount == 1 && puLimbs()[0] < in_unN)
    return AFInteger::roMake(in_unN - puLimbs()[0], !bNegatedNonNegative, rCurrentPoolRef());
  SubtractMagnitude(puLimbs(), unCount, in_unN, puWork);
  return AFInteger::roMake(puWork, unCount, bNegatedNonNegative, rCurrentPoolRef());
}

ANumber& CFIntegerX::roMultSigned(ulong in_unN, bool in_bPositive) {
  const bool bSameSign = in_bPositive == (sLimbCount > 0);
  if (in_unN == 0) return roNewIntegerZero();
  if (in_unN == 1) return in_bPositive ? roClone() : operator-();
  const uint64 unCount = unLimbs(sLimbCount);
  ulong* puWork = puScratch(unCount + 1);
  MultiplyMagnitude(puLimbs(), unCount, in_unN, puWork);
  return AFInteger::roMake(puWork, unCount + 1, bSameSign, rCurrentPoolRef());
}

// a / x: never an integer beyond two limbs, since |x| > n; reduced by g = gcd(n, m mod n).
ANumber& CFIntegerX::roDivRevSigned(ulong in_unN, bool in_bPositive) {
  const bool bSameSign = in_bPositive == (sLimbCount > 0);
  const uint64 unCount = unLimbs(sLimbCount);
  if (unCount == 1)
    return AFRealExact::roMake(in_unN, puLimbs()[0], bSameSign, rCurrentPoolRef());
  if (unCount == 2) {
    const uint64 unM = (uint64{puLimbs()[1]} << 32) | puLimbs()[0];
    return AFRealExact::roMake(in_unN, unM, bSameSign, rCurrentPoolRef());
  }
  if (in_unN == 0) return roNewIntegerZero();
  const ulong unG = std::gcd(in_unN, unDivideMagnitude(puLimbs(), unCount, in_unN, nullptr));
  ulong* puDen = puScratch(unCount);
  unDivideMagnitude(puLimbs(), unCount, unG, puDen);
  const ulong unNum = in_unN / unG;
  return roMakeFraction(&unNum, 1, bSameSign, puDen, unCount);
}

// x / a: an integer when n divides m, else reduced by g = gcd(n, m mod n).
ANumber& CFIntegerX::roDivSigned(ulong in_unN, bool in_bPositive) {
  const bool bSameSign = in_bPositive == (sLimbCount > 0);
  const uint64 unCount = unLimbs(sLimbCount);
  if (unCount == 1)
    return AFRealExact::roMake(puLimbs()[0], in_unN, bSameSign, rCurrentPoolRef());
  if (unCount == 2) {
    const uint64 unM = (uint64{puLimbs()[1]} << 32) | puLimbs()[0];
    return AFRealExact::roMake(unM, in_unN, bSameSign, rCurrentPoolRef());
  }
  if (in_unN == 0) return roNewInfUnsigned();
  const ulong unR = unDivideMagnitude(puLimbs(), unCount, in_unN, nullptr);
  ulong* puNum = puScratch(unCount);
  if (unR == 0) {
    unDivideMagnitude(puLimbs(), unCount, in_unN, puNum);
    return AFInteger::roMake(puNum, unCount, bSameSign, rCurrentPoolRef());
  }
  const ulong unG = std::gcd(in_unN, unR);
  unDivideMagnitude(puLimbs(), unCount, unG, puNum);
  const ulong unDen = in_unN / unG;
  return roMakeFraction(puNum, unCount, bSameSign, &unDen, 1);
}

}  // namespace velmora
