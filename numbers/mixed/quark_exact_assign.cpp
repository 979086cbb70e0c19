// Exact integers and fractions rounded once into a multi-precision layout: the leading 32M - 1
// bits of |numerator| / denominator by long division, then the first dropped bit rounds the
// magnitude up (ties away from zero). The exponent is fitted to the target's exponent words by the
// ordinary assignment, which raises the range flags.
#include <vector>

#include "mpcore/quark_head.h"
#include "numbers/cffractional.h"
#include "numbers/cfinteger4.h"
#include "numbers/cfintegerx.h"
#include "numbers/magnitude_division.h"

namespace velmora {
namespace {

// The magnitude of an integer of either class as limbs, least significant first.
struct SMagnitude {
  const ulong* puLimbs;
  uint64 unCount;
  bool bNonNegative;
  ulong unSmall;
};

SMagnitude sMagnitudeOf(const AFInteger& in_rInteger) {
  SMagnitude s{nullptr, 0, true, 0};
  if (const auto* pSmall = dynamic_cast<const CFInteger4*>(&in_rInteger)) {
    const slong v = pSmall->sValue;
    s.bNonNegative = v >= 0;
    s.unSmall = v < 0 ? ulong(0) - ulong(v) : ulong(v);
    s.puLimbs = &s.unSmall;
    s.unCount = s.unSmall == 0 ? 0 : 1;
    return s;
  }
  const auto& rLarge = static_cast<const CFIntegerX&>(in_rInteger);
  s.bNonNegative = rLarge.sLimbCount >= 0;
  s.puLimbs = rLarge.puLimbs();
  s.unCount = unSignificantLimbCount(s.puLimbs, CFIntegerX::unLimbs(rLarge.sLimbCount));
  return s;
}

uint64 unBitLength(const ulong* in_puLimbs, uint64 in_unCount) {
  if (in_unCount == 0) return 0;
  return 32 * (in_unCount - 1) + (32 - unCountLeadingZeros(in_puLimbs[in_unCount - 1]));
}

// out := in shifted by s bits (left for s > 0, right for s < 0), out holding unOutCount limbs.
void ShiftLimbs(const ulong* in_puIn, uint64 in_unCount, sint64 in_sShift, ulong* out_puOut,
                uint64 in_unOutCount) {
  for (uint64 i = 0; i < in_unOutCount; ++i) out_puOut[i] = 0;
  for (uint64 i = 0; i < in_unCount; ++i) {
    const sint64 sBit = sint64(32 * i) + in_sShift;  // position of the limb's bit 0
    const uint64 unWord = in_puIn[i];
    for (int iHalf = 0; iHalf < 2; ++iHalf) {
      // The limb lands on at most two output limbs.
      const sint64 sBase = sBit >= 0 ? sBit / 32 : -((-sBit + 31) / 32);
      const sint64 sTarget = sBase + iHalf;
      const int iOffset = int(sBit - 32 * sBase);  // 0 .. 31
      if (sTarget < 0 || uint64(sTarget) >= in_unOutCount) continue;
      const uint64 unPart = iHalf == 0 ? (unWord << iOffset) : (unWord << iOffset) >> 32;
      out_puOut[sTarget] |= ulong(unPart & 0xFFFFFFFFu);
    }
  }
}

// this := numerator / denominator (magnitudes, the sign apart) rounded into this layout.
void AssignQuotient(SQuark& io_rTarget, const SMagnitude& in_rNum, const SMagnitude& in_rDen) {
  if (in_rNum.unCount == 0) {
    io_rTarget.SetZero();
    return;
  }
  const ulong unM = io_rTarget.unMantissaWords();
  const uint64 unK = 32 * uint64{unM};  // 32M - 1 kept bits and the first dropped one
  const uint64 unNumBits = unBitLength(in_rNum.puLimbs, in_rNum.unCount);
  const uint64 unDenBits = unBitLength(in_rDen.puLimbs, in_rDen.unCount);
  // (|n| 2^s) / d lies in [2^(K-1), 2^(K+1)).
  sint64 sShift = sint64(unK + unDenBits) - sint64(unNumBits);

  const uint64 unShiftedBits = sint64(unNumBits) + sShift;
  const uint64 unU = (unShiftedBits + 31) / 32 + 1;
  const uint64 unN = in_rDen.unCount;
  std::vector<ulong> auU(unU), auQ(unU + 1), auWork(unU + unN + 2);
  ShiftLimbs(in_rNum.puLimbs, in_rNum.unCount, sShift, auU.data(), unU);
  const uint64 unUsed = unSignificantLimbCount(auU.data(), unU);
  if (unN == 1) {
    uint64 unRem = 0;
    for (uint64 i = unUsed; i-- > 0;) {
      const uint64 unCur = (unRem << 32) | auU[i];
      auQ[i] = ulong(unCur / in_rDen.puLimbs[0]);
      unRem = unCur % in_rDen.puLimbs[0];
    }
  } else {
    DivideMagnitudes(auU.data(), unUsed, in_rDen.puLimbs, unN, auQ.data(), nullptr,
                     auWork.data());
  }
  uint64 unQBits = unBitLength(auQ.data(), unSignificantLimbCount(auQ.data(), unU + 1));
  // A quotient of K + 1 bits loses its last bit: floor(floor(x) / 2) = floor(x / 2).
  std::vector<ulong> auBits(unM + 1, 0);
  ShiftLimbs(auQ.data(), unU + 1, -sint64(unQBits - unK), auBits.data(), unM + 1);
  sShift -= sint64(unQBits - unK);
  sint64 sExponent = sint64(unK) - sShift;

  // Drop the rounding bit and round up on it: the mantissa has 32M - 1 bits.
  const bool bRoundUp = (auBits[0] & 1u) != 0;
  std::vector<ulong> auMant(unM, 0);
  ShiftLimbs(auBits.data(), unM + 1, -1, auMant.data(), unM);
  if (bRoundUp) {
    for (uint64 i = 0; i < unM; ++i)
      if (++auMant[i] != 0) break;
    if (auMant[unM - 1] & kQuarkSignBit) {  // the carry reached 2^(32M - 1)
      auMant[unM - 1] = kQuarkLeadBit;
      ++sExponent;
    }
  }

  // The exact value in two exponent words, then fitted to the target's exponent words.
  const UQuarkHead head(2, unM);
  std::vector<ulong> auWide(2 + uint64{unM});
  auWide[0] = ulong(uint64(sExponent) & 0xFFFFFFFFu);
  auWide[1] = ulong(uint64(sExponent) >> 32) ^ kQuarkSignBit;
  for (uint64 i = 0; i < unM; ++i) auWide[2 + i] = auMant[unM - 1 - i];
  if (in_rNum.bNonNegative == in_rDen.bNonNegative) auWide[2] |= kQuarkSignBit;
  io_rTarget.roAssign(SQuark(head, auWide.data()));
}

}  // namespace

SQuark& SQuark::roAssign(const CFIntegerX& in_rInteger) {
  static const ulong unOne = 1;
  AssignQuotient(*this, sMagnitudeOf(in_rInteger), SMagnitude{&unOne, 1, true, 1});
  return *this;
}

SQuark& SQuark::roAssign(const CFFractional& in_rFraction) {
  AssignQuotient(*this, sMagnitudeOf(in_rFraction.rNumerator()),
                 sMagnitudeOf(in_rFraction.rDenominator()));
  return *this;
}

}  // namespace velmora
