/*
 * Divides long magnitudes limb by limb and builds the greatest common divisor on that.
 * unGreatestCommonDivisor copies its inputs into the caller's work space and repeats unRemainder
 * there until nothing is left; unRemainder answers the small cases itself and hands the rest to
 * DivideMagnitudes. Nothing is allocated, so the caller's buffers must be large enough.
 */
#include "numbers/exact/magnitude_division.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

// An all-zero or empty array gives 0, which is what ends the loop in unGreatestCommonDivisor.
uint64 unSignificantLimbCount(const ulong* in_puLimbs, uint64 in_unCount) {
  while (in_unCount > 0 && in_puLimbs[in_unCount - 1] == 0) --in_unCount;
  return in_unCount;
}

void DivideMagnitudes(const ulong* in_puU, uint64 in_unM, const ulong* in_puV, uint64 in_unN,
                      ulong* out_puQ, ulong* out_puR, ulong* io_puWork) {
  ulong* puUn = io_puWork;               // m + 1 limbs
  ulong* puVn = io_puWork + in_unM + 1;  // n limbs
  // Normalise so that the divisor's top limb has its top bit set.
  const int iShift = std::countl_zero(in_puV[in_unN - 1]);
  // Shift 0 is kept apart because shifting a 32-bit limb by 32 is undefined.
  auto shifted = [iShift](ulong in_unHigh, ulong in_unLow) {
    return iShift == 0 ? in_unHigh
                       : static_cast<ulong>((in_unHigh << iShift) | (in_unLow >> (32 - iShift)));
  };
  for (uint64 i = in_unN - 1; i > 0; --i) puVn[i] = shifted(in_puV[i], in_puV[i - 1]);
  puVn[0] = in_puV[0] << iShift;
  // The bits pushed out of the top of u need this extra limb.
  puUn[in_unM] = iShift == 0 ? 0 : in_puU[in_unM - 1] >> (32 - iShift);
  for (uint64 i = in_unM - 1; i > 0; --i) puUn[i] = shifted(in_puU[i], in_puU[i - 1]);
  puUn[0] = in_puU[0] << iShift;

  constexpr uint64 unBase = uint64{1} << 32;
  for (uint64 j = in_unM - in_unN + 1; j-- > 0;) {
    // Estimate the quotient limb from the top two limbs, then correct it at most twice.
    const uint64 unTop = (uint64{puUn[j + in_unN]} << 32) | puUn[j + in_unN - 1];
    uint64 unQHat = unTop / puVn[in_unN - 1];
    uint64 unRHat = unTop % puVn[in_unN - 1];
    // The test reads the divisor's second limb, hence n >= 2. Once the partial remainder reaches
    // 2^32 the test can no longer hold and the shift would lose bits, so the loop stops.
    while (unQHat >= unBase ||
           unQHat * puVn[in_unN - 2] > ((unRHat << 32) | puUn[j + in_unN - 2])) {
      --unQHat;
      unRHat += puVn[in_unN - 1];
      if (unRHat >= unBase) break;
    }
    // Multiply and subtract.
    sint64 sBorrow = 0;
    for (uint64 i = 0; i < in_unN; ++i) {
      const uint64 unProduct = unQHat * puVn[i];
      const sint64 sDiff = sint64{puUn[i + j]} - sBorrow - static_cast<sint64>(unProduct & 0xFFFFFFFFu);
      puUn[i + j] = static_cast<ulong>(sDiff);
      // A negative difference shifts down to -1 and so adds one to the borrow: 0 - 1 stores
      // 0xFFFFFFFF and borrows 1.
      sBorrow = static_cast<sint64>(unProduct >> 32) - (sDiff >> 32);
    }
    const sint64 sTop = sint64{puUn[j + in_unN]} - sBorrow;
    puUn[j + in_unN] = static_cast<ulong>(sTop);
    if (sTop < 0) {
      // The estimate was one too large: add the divisor back.
      --unQHat;
      uint64 unCarry = 0;
      for (uint64 i = 0; i < in_unN; ++i) {
        const uint64 unSum = uint64{puUn[i + j]} + puVn[i] + unCarry;
        puUn[i + j] = static_cast<ulong>(unSum);
        unCarry = unSum >> 32;
      }
      // The carry wraps the top limb back to 0, cancelling the borrow that made it negative.
      puUn[j + in_unN] += static_cast<ulong>(unCarry);
    }
    if (out_puQ != nullptr) out_puQ[j] = static_cast<ulong>(unQHat);
  }
  // Undoes the normalising shift. Limb n of the working dividend is 0 by now, so the top limb of r
  // takes in zeros.
  if (out_puR != nullptr)
    for (uint64 i = 0; i < in_unN; ++i)
      out_puR[i] = iShift == 0 ? puUn[i]
                               : static_cast<ulong>((puUn[i] >> iShift) |
                                                    (uint64{puUn[i + 1]} << (32 - iShift)));
}

namespace {

// r := a mod b for significant magnitudes; returns the limb count of r.
uint64 unRemainder(const ulong* in_puA, uint64 in_unA, const ulong* in_puB, uint64 in_unB,
                   ulong* out_puR, ulong* io_puWork) {
  // Limbs are compared from the top down, so {5, 1} is below {3, 2}; a smaller a is its own
  // remainder.
  if (in_unA < in_unB || (in_unA == in_unB && std::lexicographical_compare(
                                                   std::reverse_iterator(in_puA + in_unA),
                                                   std::reverse_iterator(in_puA),
                                                   std::reverse_iterator(in_puB + in_unB),
                                                   std::reverse_iterator(in_puB)))) {
    std::memmove(out_puR, in_puA, static_cast<std::size_t>(in_unA * 4));
    return in_unA;
  }
  // DivideMagnitudes needs two divisor limbs. Here the running remainder stays below b, so with
  // the next limb it fits 64 bits: {1, 1} mod 3 goes 1, then (2^32 + 1) mod 3 = 2.
  if (in_unB == 1) {
    uint64 unRemainder = 0;
    for (uint64 i = in_unA; i-- > 0;) unRemainder = ((unRemainder << 32) | in_puA[i]) % in_puB[0];
    out_puR[0] = static_cast<ulong>(unRemainder);
    return unSignificantLimbCount(out_puR, 1);
  }
  DivideMagnitudes(in_puA, in_unA, in_puB, in_unB, nullptr, out_puR, io_puWork);
  return unSignificantLimbCount(out_puR, in_unB);
}

}  // namespace

uint64 unGreatestCommonDivisor(const ulong* in_puA, uint64 in_unM, const ulong* in_puB,
                               uint64 in_unN, ulong* out_puG, ulong* io_puWork) {
  const uint64 unMax = std::max(in_unM, in_unN);
  ulong* puA = io_puWork;
  ulong* puB = puA + unMax;
  ulong* puR = puB + unMax;
  ulong* puWork = puR + unMax;  // 2 max + 2 limbs for the division
  std::memcpy(puA, in_puA, static_cast<std::size_t>(in_unM * 4));
  std::memcpy(puB, in_puB, static_cast<std::size_t>(in_unN * 4));
  uint64 unA = unSignificantLimbCount(puA, in_unM);
  uint64 unB = unSignificantLimbCount(puB, in_unN);
  // (a, b) becomes (b, a mod b), and the buffer of the old a takes the next remainder. 12 and 18
  // go to (18, 12), (12, 6), (6, 0), so a first a < b costs one round that only swaps.
  while (unB != 0) {
    const uint64 unR = unRemainder(puA, unA, puB, unB, puR, puWork);
    std::swap(puA, puB);
    std::swap(puB, puR);
    unA = unB;
    unB = unR;
  }
  std::memcpy(out_puG, puA, static_cast<std::size_t>(unA * 4));
  return unA;
}

}  // namespace velmora
