/*
 * Edits numbers in place, word by word. Scaling by a power of two touches the exponent alone and
 * hands a range failure to RaiseRange. Negation flips the sign bit in the first mantissa word.
 * Dropping whole bits masks the mantissa, guided by an exponent saturated to 64 bits, then
 * renormalises.
 */
#include <bit>

#include "mpcore/quark_head.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

ulong unCountLeadingZeros(ulong in_unWord) { return ulong(std::countl_zero(in_unWord)); }

SQuark& SQuark::roScaleUpdate(slong in_sPower) {
  if (bIsZero() || in_sPower == 0) return *this;
  const int iOutcome = iAddToExponent(puWords, unExponentWords(), in_sPower);
  if (iOutcome != 0) RaiseRange(iOutcome, *this);
  return *this;
}

SQuark& SQuark::roMultBy2Update() { return roScaleUpdate(1); }

SQuark& SQuark::roNegateUpdate() {
  ulong& w = puWords[unExponentWords()];
  // Zero is a clear first mantissa word, so a sign bit set here would make it read as non-zero.
  if (w != 0) w ^= kQuarkSignBit;
  return *this;
}

SQuark& SQuark::roComplexNegateUpdate() {
  SQuark part;
  part.roSetPartView(*this, false).roNegateUpdate();
  return roNegateUpdate();
}

namespace {

// The exponent as a signed 64-bit number, saturated (only its comparison with small bounds
// matters).
sint64 sExponentSaturated(const SQuark& in_r) {
  const ulong unE = in_r.unExponentWords();
  if (unE == 1) return sExponent1(in_r.puWords);
  if (unE == 2) return sExponent2(in_r.puWords);
  const ulong* pu = in_r.puWords;
  // The top word's bias bit is set for exponents from 0 up, so it picks the end to saturate to.
  if (iExponentFits(pu, unE, 2) != 0) return (pu[unE - 1] & kQuarkSignBit) ? INT64_MAX : INT64_MIN;
  const ulong aun[2] = {pu[0], pu[1] ^ kQuarkSignBit};  // the bias bit moves to word 1
  return sExponent2(aun);
}

}  // namespace

SQuark& SQuark::roFracPartUpdate() {
  if (bIsZero()) return *this;
  const ulong unM = unMantissaWords(), unE = unExponentWords();
  ulong* puM = puMantissa();
  const ulong unSign = puM[0] & kQuarkSignBit;
  const sint64 x = sExponentSaturated(*this);
  if (x >= 1) {
    // With 32 * unM - 1 magnitude bits (63 for two words), no fraction bit is left from here on.
    if (x >= sint64(32 * unM) - 1) {
      SetZero();
      return *this;
    }
    // Clear the sign and the x integer bits, then bring the first remaining one up to bit 30.
    const ulong unWhole = ulong(x) + 1;
    for (ulong k = 0; k < unM; ++k) {
      if (32 * (k + 1) <= unWhole) {
        puM[k] = 0;
      } else {
        if (32 * k < unWhole) puM[k] &= 0xFFFFFFFFu >> (unWhole - 32 * k);
        break;
      }
    }
    const sint64 p = sLeadingBit(puM, unM);
    if (p < 0) {
      SetZero();
      return *this;
    }
    // For 2.5 = 0.101b * 2^2, three bits are cleared, p = 3, the shift is 2 and the exponent 0:
    // 0.5.
    const sint64 sShift = p - 1;
    const SWordRun r(puM, unM);
    // Ascending order is needed in place: word k reads only words not yet rewritten.
    for (ulong k = 0; k < unM; ++k) puM[k] = unGet32(r, sShift + 32 * sint64(k));
    iStoreExponent(puWords, unE, x - sShift);
    puM[0] |= unSign;
  } else if (unSign) {
    return *this;
  }
  if (!unSign) roSubtrMagnitudeUpdate(theQuarkOne);
  return *this;
}

}  // namespace velmora
