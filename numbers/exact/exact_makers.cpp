/*
 * Turns a sign and a magnitude, or a quotient of two magnitudes, into a new exact number object in
 * its smallest form. Sizing and building are separate steps: unBytesFor tells how many bytes a
 * value needs and roBuildAt constructs it in storage of that size, so both must choose the same
 * class for the same value. The integer makers allocate and then build. The quotient makers share
 * one template that reduces first and then builds numerator and denominator inside the fraction's
 * own block.
 */
#include <cstring>
#include <type_traits>
#include <utility>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cinf_unsigned.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

constexpr uint64 unLargestPositive = 0x7FFFFFFFu;
constexpr uint64 unLargestNegative = 0x80000000u;

// The range is lopsided, as in two's complement: 2^31 fits with a minus sign but not without one,
// so +2^31 becomes a CFIntegerX of one limb.
bool bFitsInteger4(uint64 in_unMagnitude, bool in_bNonNegative) {
  return in_unMagnitude <= (in_bNonNegative ? unLargestPositive : unLargestNegative);
}

// The sign of the count carries the sign of the number, so -2^32 gives -2. A magnitude of 0 still
// counts as one limb.
slong sLimbCountFor(uint64 in_unMagnitude, bool in_bNonNegative) {
  const slong sLimbs = (in_unMagnitude >> 32) != 0 ? 2 : 1;
  return in_bNonNegative ? sLimbs : -sLimbs;
}

// The exact quotient of two magnitudes of the widths N and D (ulong or uint64).
template <class N, class D>
ANumber& roMakeQuotient(N in_unNumerator, D in_unDenominator, bool in_bNonNegative,
                        CPoolRef& in_rPoolRef, const char* in_zZeroByZero) {
  // A nonzero numerator over zero gives the unsigned infinity whatever the sign flag says. The two
  // zero tests also keep the % operations below from dividing by zero.
  if (in_unDenominator == 0) {
    if (in_unNumerator == 0) zb::Throw<zb::CDivZeroByZero>(in_zZeroByZero);
    return roMakeInBlock<CInfUnsigned>(rCurrentPoolRef(), sizeof(CInfUnsigned));
  }
  if (in_unNumerator == 0)
    return roMakeInBlock<CFInteger4>(rCurrentPoolRef(), sizeof(CFInteger4), slong{0});

  // Euclid, arranged so that an integer quotient is caught by the first remainder.
  using W = std::conditional_t<(sizeof(N) > sizeof(D)) || (sizeof(D) > sizeof(N)), uint64, N>;
  W unG, unR;
  if (W{in_unNumerator} >= W{in_unDenominator}) {
    unR = W{in_unNumerator} % W{in_unDenominator};
    // The quotient is no larger than the numerator, so the cast back to N loses nothing. 12 / 4
    // leaves here as 3, hence a fraction built below has a denominator of at least 2.
    if (unR == 0)
      return AFInteger::roMake(static_cast<N>(in_unNumerator / in_unDenominator), in_bNonNegative,
                               in_rPoolRef);
    unG = in_unDenominator;
  } else {
    // For 4 / 6 this starts with unG 4 and unR 2; the loop ends with unG 2, which gives 2 / 3.
    unG = in_unNumerator;
    unR = W{in_unDenominator} % W{in_unNumerator};
  }
  while (unR != 0) unG = std::exchange(unR, unG % unR);
  const uint64 unNum = uint64{in_unNumerator} / unG;
  const uint64 unDen = uint64{in_unDenominator} / unG;

  // Both integers are built in place, so no temporaries are needed.
  const uint64 unBytes = sizeof(CFFractional) + AFInteger::unBytesFor(unNum, in_bNonNegative) +
                         AFInteger::unBytesFor(unDen, true);
  CFFractional& rFraction = roMakeInBlock<CFFractional>(in_rPoolRef, unBytes);
  // The numerator alone carries the sign and the denominator is built positive: -6 / 4 is stored
  // as -3 and 2.
  AFInteger::roBuildAt(rFraction.pvNumeratorStorage(), unNum, in_bNonNegative);
  AFInteger::roBuildAt(rFraction.pvDenominatorStorage(), unDen, true);
  return rFraction;
}

}  // namespace

uint64 AFInteger::unBytesFor(uint64 in_unMagnitude, bool in_bNonNegative) {
  if (bFitsInteger4(in_unMagnitude, in_bNonNegative)) return sizeof(CFInteger4);
  return CFIntegerX::unBlockBytes(sLimbCountFor(in_unMagnitude, in_bNonNegative));
}

// The storage must hold at least unBytesFor bytes for the same value and sign; nothing here checks
// it.
AFInteger& AFInteger::roBuildAt(void* in_pvStorage, uint64 in_unMagnitude, bool in_bNonNegative) {
  if (bFitsInteger4(in_unMagnitude, in_bNonNegative)) {
    // Negated in unsigned arithmetic: 2^31 becomes the most negative value without overflow.
    const auto unBits = static_cast<ulong>(in_bNonNegative ? in_unMagnitude : 0 - in_unMagnitude);
    return *::new (in_pvStorage) CFInteger4(static_cast<slong>(unBits));
  }
  const slong sLimbCount = sLimbCountFor(in_unMagnitude, in_bNonNegative);
  auto* pInteger = ::new (in_pvStorage) CFIntegerX(sLimbCount);
  // Limbs are stored low first: 5000000000 becomes 705032704 and 1.
  pInteger->puLimbs()[0] = static_cast<ulong>(in_unMagnitude);
  if (CFIntegerX::unLimbs(sLimbCount) == 2) pInteger->puLimbs()[1] = static_cast<ulong>(in_unMagnitude >> 32);
  return *pInteger;
}

namespace {

// {5, 0, 0} counts as 1, and an empty or all-zero array as 0, so high zero limbs do not reach a
// stored number.
uint64 unSignificantLimbs(const ulong* in_puLimbs, uint64 in_unCount) {
  while (in_unCount > 0 && in_puLimbs[in_unCount - 1] == 0) --in_unCount;
  return in_unCount;
}

uint64 unLowTwoLimbs(const ulong* in_puLimbs, uint64 in_unCount) {
  uint64 unValue = in_unCount > 0 ? in_puLimbs[0] : 0;
  if (in_unCount > 1) unValue |= uint64{in_puLimbs[1]} << 32;
  return unValue;
}

}  // namespace

uint64 AFInteger::unBytesFor(const ulong* in_puLimbs, uint64 in_unCount, bool in_bNonNegative) {
  const uint64 unCount = unSignificantLimbs(in_puLimbs, in_unCount);
  // Up to two limbs go to the magnitude version, so an array holding 5 is sized as a CFInteger4,
  // just like the number 5.
  if (unCount <= 2) return unBytesFor(unLowTwoLimbs(in_puLimbs, unCount), in_bNonNegative);
  return unRoundToBlock(sizeof(CFIntegerX) + 4 * unCount);
}

AFInteger& AFInteger::roBuildAt(void* in_pvStorage, const ulong* in_puLimbs, uint64 in_unCount,
                                bool in_bNonNegative) {
  const uint64 unCount = unSignificantLimbs(in_puLimbs, in_unCount);
  if (unCount <= 2)
    return roBuildAt(in_pvStorage, unLowTwoLimbs(in_puLimbs, unCount), in_bNonNegative);
  const auto sCount = static_cast<slong>(unCount);
  auto* pInteger = ::new (in_pvStorage) CFIntegerX(in_bNonNegative ? sCount : -sCount);
  std::memmove(pInteger->puLimbs(), in_puLimbs, static_cast<std::size_t>(unCount * 4));
  return *pInteger;
}

AFInteger& AFInteger::roMake(const ulong* in_puLimbs, uint64 in_unCount, bool in_bNonNegative,
                             CPoolRef& in_rPoolRef) {
  void* pvBlock =
      pvAllocObjectBlock(in_rPoolRef, unBytesFor(in_puLimbs, in_unCount, in_bNonNegative));
  return roBuildAt(pvBlock, in_puLimbs, in_unCount, in_bNonNegative);
}

AFInteger& AFInteger::roMake(uint64 in_unMagnitude, bool in_bNonNegative, CPoolRef& in_rPoolRef) {
  void* pvBlock = pvAllocObjectBlock(in_rPoolRef, unBytesFor(in_unMagnitude, in_bNonNegative));
  return roBuildAt(pvBlock, in_unMagnitude, in_bNonNegative);
}

AFInteger& AFInteger::roMake(ulong in_unMagnitude, bool in_bNonNegative, CPoolRef& in_rPoolRef) {
  // The explicit widening picks the uint64 overload; passing the ulong unchanged would make this
  // method call itself.
  return roMake(uint64{in_unMagnitude}, in_bNonNegative, in_rPoolRef);
}

AFInteger& AFInteger::roMake(slong in_sLow, slong in_sHigh, bool in_bKeepSign,
                             CPoolRef& in_rPoolRef) {
  // The low word goes through ulong first, since a negative one would otherwise sign-extend over
  // the high half.
  const uint64 unBits = (uint64{static_cast<ulong>(in_sHigh)} << 32) | static_cast<ulong>(in_sLow);
  const bool bNegativeWords = (unBits >> 63) != 0;
  // The magnitude of the 64-bit value, 2^63 included, taken in unsigned arithmetic.
  const uint64 unMagnitude = bNegativeWords ? 0 - unBits : unBits;
  // Without in_bKeepSign the value is negated: words -1 and -1 have magnitude 1, made as -1 with
  // the flag and as +1 without it. Zero is forced non-negative.
  return roMake(unMagnitude, bNegativeWords != in_bKeepSign || unMagnitude == 0, in_rPoolRef);
}

ANumber& AFRealExact::roMake(ulong in_unNumerator, ulong in_unDenominator, bool in_bNonNegative,
                             CPoolRef& in_rPoolRef) {
  return roMakeQuotient(in_unNumerator, in_unDenominator, in_bNonNegative, in_rPoolRef,
                        "AFRealExact::roMake(ulong,ulong): 0 / 0");
}

ANumber& AFRealExact::roMake(ulong in_unNumerator, uint64 in_unDenominator, bool in_bNonNegative,
                             CPoolRef& in_rPoolRef) {
  return roMakeQuotient(in_unNumerator, in_unDenominator, in_bNonNegative, in_rPoolRef,
                        "AFRealExact::roMake(ulong,uverylong): 0 / 0");
}

ANumber& AFRealExact::roMake(uint64 in_unNumerator, ulong in_unDenominator, bool in_bNonNegative,
                             CPoolRef& in_rPoolRef) {
  return roMakeQuotient(in_unNumerator, in_unDenominator, in_bNonNegative, in_rPoolRef,
                        "AFRealExact::roMake(uverylong,ulong): 0 / 0");
}

ANumber& AFRealExact::roMake(uint64 in_unNumerator, uint64 in_unDenominator, bool in_bNonNegative,
                             CPoolRef& in_rPoolRef) {
  return roMakeQuotient(in_unNumerator, in_unDenominator, in_bNonNegative, in_rPoolRef,
                        "AFRealExact::roMake(uverylong,uverylong): 0 / 0");
}

}  // namespace velmora
