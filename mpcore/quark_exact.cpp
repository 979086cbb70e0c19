// Machine and exact integers and fractions into the multi-precision format, and the exponent of a
// value as a number.
#include <cstring>

#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/integer_magnitude.h"
#include "numbers/exact/magnitude_division.h"
#include "runtime/pool_ref.h"

namespace velmora {

using namespace quark;

SQuarkM1::SQuarkM1(slong in_sValue) : SQuark(theQuarkHeadM1, aunWords), aunWords{0, 0} {
  if (in_sValue == 0) return;
  // The magnitude in unsigned arithmetic, so that -2^31 needs no special path.
  const ulong unMagnitude =
      in_sValue < 0 ? 0u - static_cast<ulong>(in_sValue) : static_cast<ulong>(in_sValue);
  const ulong unLeading = unCountLeadingZeros(unMagnitude);
  aunWords[0] = (32 - unLeading) | kQuarkSignBit;
  // b = 0 only for 2^31, whose one bit lands on the leading-one position.
  const ulong unShifted = unLeading == 0 ? unMagnitude >> 1 : unMagnitude << (unLeading - 1);
  aunWords[1] = in_sValue > 0 ? unShifted | kQuarkSignBit : unShifted;
}

ulong SQuark::lGetExponent(bool* out_pbNonNegative) const {
  bool bNegative = false;
  const ulong unMagnitude = unExponentMagnitude(*this, bNegative);
  if (out_pbNonNegative != nullptr) *out_pbNonNegative = !bNegative;
  return unMagnitude;
}

namespace {

// this := the magnitude held big-endian in in_pu (n words, non-zero) times 2^(in_sScale),
// rounded into this layout by the first dropped bit.
void AssignBigEndian(SQuark& io_r, const ulong* in_pu, uint64 in_unCount, sint64 in_sScale,
                     bool in_bNonNegative) {
  const auto sCount = static_cast<sint64>(in_unCount);
  const sint64 sLead = sLeadingBit(in_pu, sCount);
  const SWordRun run(in_pu, sCount);
  const bool bCarry = bRoundInto(run, sLead, io_r.puMantissa(), io_r.unMantissaWords());
  // Value 0.1... * 2^x with x the bit length of the run plus the scale.
  const sint64 sExponent = 32 * sCount - sLead + in_sScale + (bCarry ? 1 : 0);
  const int iOutcome = iStoreExponent(io_r.puWords, io_r.unExponentWords(), sExponent);
  if (iOutcome != 0) {
    RaiseRange(iOutcome, io_r);
    return;
  }
  if (in_bNonNegative) io_r.puMantissa()[0] |= kQuarkSignBit;
}

// The limbs of a magnitude reversed into big-endian order at out.
void ReverseLimbs(const ulong* in_pu, uint64 in_unCount, ulong* out_pu) {
  for (uint64 i = 0; i < in_unCount; ++i) out_pu[i] = in_pu[in_unCount - 1 - i];
}

}  // namespace

SQuark& SQuark::roAssign(const CFIntegerX& in_rInteger) {
  const SIntegerMagnitude s(in_rInteger);
  ulong* pu = theQuarkScratch.puGetWords(static_cast<ulong>(s.unCount));
  ReverseLimbs(s.puLimbs, s.unCount, pu);
  AssignBigEndian(*this, pu, s.unCount, 0, s.bNonNegative);
  return *this;
}

SQuark& SQuark::roAssign(const CFFractional& in_rFraction) {
  const SIntegerMagnitude a(in_rFraction.rNumerator());
  const SIntegerMagnitude d(in_rFraction.rDenominator());
  const uint64 unA = unSignificantLimbCount(a.puLimbs, a.unCount);
  const uint64 unD = unSignificantLimbCount(d.puLimbs, d.unCount);
  // Shift the numerator by k whole limbs so that the quotient has at least 32 M + 1 bits: the
  // kept bits and the first dropped one; the bits beyond never take part in the rounding.
  const uint64 unWanted = uint64{unMantissaWords()} + 2 + unD;
  const uint64 unShift = unWanted > unA ? unWanted - unA : 0;
  const uint64 unU = unA + unShift;
  const uint64 unQ = unU - unD + 1;
  ulong* puU = theQuarkScratch.puGetWords(static_cast<ulong>(2 * unU + 2 * unD + unQ + 2));
  ulong* puQ = puU + unU;
  ulong* puWork = puQ + unQ;
  std::memset(puU, 0, static_cast<std::size_t>(unShift * 4));
  std::memcpy(puU + unShift, a.puLimbs, static_cast<std::size_t>(unA * 4));
  if (unD == 1) {
    uint64 unRest = 0;
    const uint64 unDivisor = d.puLimbs[0];
    for (uint64 i = unU; i-- > 0;) {
      const uint64 unCurrent = (unRest << 32) | puU[i];
      puQ[i] = static_cast<ulong>(unCurrent / unDivisor);
      unRest = unCurrent % unDivisor;
    }
  } else {
    DivideMagnitudes(puU, unU, d.puLimbs, unD, puQ, nullptr, puWork);
  }
  const uint64 unQCount = unSignificantLimbCount(puQ, unQ);
  ulong* puBig = puWork;
  ReverseLimbs(puQ, unQCount, puBig);
  AssignBigEndian(*this, puBig, unQCount, -static_cast<sint64>(32 * unShift), a.bNonNegative);
  return *this;
}

ANumber& SQuark::roGetExponent(CPoolRef& in_rPoolRef) const {
  const ulong unE = unExponentWords();
  if (unE == 1) {
    const sint64 sX = sExponent1(puWords);
    return AFInteger::roMake(static_cast<uint64>(sX < 0 ? -sX : sX), sX >= 0, in_rPoolRef);
  }
  // Two's complement words of x, least significant first, and its magnitude.
  ulong* pu = theQuarkScratch.puGetWords(unE);
  for (ulong i = 0; i < unE; ++i) pu[i] = unExponentWord(puWords, unE, i);
  const bool bNegative = (pu[unE - 1] & kQuarkSignBit) != 0;
  if (bNegative) NegateWords(pu, unE);
  return AFInteger::roMake(pu, unE, !bNegative, in_rPoolRef);
}

}  // namespace velmora
