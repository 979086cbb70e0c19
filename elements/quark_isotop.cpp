// The element type that holds a multi-precision value at a given mantissa length.
#include "elements/isotop.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_words.h"

namespace velmora {

namespace {

AIsotop& rRealX(ulong in_unE, ulong in_unM) {
  theIsotopRealX.SetLayout(in_unE, in_unM);
  return theIsotopRealX;
}

// x as a signed 32-bit number, when it fits.
bool bExponent32(const SQuark& in_r, slong& out_sX) {
  const ulong unE = in_r.unExponentWords();
  const ulong unFill = (in_r.puWords[unE - 1] & kQuarkSignBit) != 0 ? 0u : 0xFFFFFFFFu;
  for (ulong i = 1; i < unE; ++i)
    if (quark::unExponentWord(in_r.puWords, unE, i) != unFill) return false;
  const ulong unLow = quark::unExponentWord(in_r.puWords, unE, 0);
  if (((unLow & kQuarkSignBit) != 0) != (unFill != 0)) return false;
  out_sX = static_cast<slong>(unLow);
  return true;
}

// Bits 30..0 of the first mantissa word and bits 31..9 of the second all set: the value rounds
// up to the next power of two at double precision.
bool bRoundsUpAtDouble(const SQuark& in_r) {
  return (in_r.puMantissa()[0] & 0x7FFFFFFFu) == 0x7FFFFFFFu &&
         (in_r.puMantissa()[1] & 0xFFFFFE00u) == 0xFFFFFE00u;
}

}  // namespace

AIsotop& SQuark::roGetIsotop(ulong in_unBits) const {
  const ulong g = static_cast<ulong>((uint64{in_unBits} + 31) / 32);
  slong x = 0;
  const bool bFits = bIsZero() || bExponent32(*this, x);
  bool bDoubleRules = in_unBits <= 53;
  if (in_unBits <= 24) {
    if (bIsZero()) return theIsotopReal4;
    const bool bFloatBitsSet = (puMantissa()[0] & 0x7FFFFFC0u) == 0x7FFFFFC0u;
    if (bFits && x > -126 && x < 128) return theIsotopReal4;
    if (bFits && x == -126) return bFloatBitsSet ? static_cast<AIsotop&>(theIsotopReal4) : theIsotopReal8;
    if (bFits && x == 128) return bFloatBitsSet ? static_cast<AIsotop&>(theIsotopReal8) : theIsotopReal4;
    bDoubleRules = true;
  }
  if (bDoubleRules && bFits) {
    if (bIsZero()) return theIsotopReal8;
    if (x > -1022 && x < 1024) return theIsotopReal8;
    if (unMantissaWords() == 1) {
      if (x == 1024) return theIsotopReal8;
      return rRealX(1, g);
    }
    if (x == -1022) return bRoundsUpAtDouble(*this) ? static_cast<AIsotop&>(theIsotopReal8) : rRealX(1, g);
    if (x == 1024) return bRoundsUpAtDouble(*this) ? rRealX(1, g) : static_cast<AIsotop&>(theIsotopReal8);
    return rRealX(1, g);
  }
  if (bIsZero() || bFits) return rRealX(1, g);
  // An exponent beyond 32 bits: as many words as its magnitude needs, one more where the
  // magnitude fills its words and the value cannot be held there.
  const ulong unE = unExponentWords();
  ulong* pu = theIsotopScratch.puGetWords(unE);
  for (ulong i = 0; i < unE; ++i) pu[i] = quark::unExponentWord(puWords, unE, i);
  const bool bNegative = (pu[unE - 1] & kQuarkSignBit) != 0;
  if (bNegative) {
    uint64 unCarry = 1;
    for (ulong i = 0; i < unE; ++i) {
      const uint64 t = uint64{static_cast<ulong>(~pu[i])} + unCarry;
      pu[i] = static_cast<ulong>(t);
      unCarry = t >> 32;
    }
  }
  ulong unTop = unE;
  while (unTop > 1 && pu[unTop - 1] == 0) --unTop;
  const uint64 b = 32 * uint64{unTop} - unCountLeadingZeros(pu[unTop - 1]);
  auto l = static_cast<ulong>((b + 31) / 32);
  if (b % 32 == 0) {
    // A negative exponent of magnitude exactly 2^(b-1) is the most negative of l words.
    bool bPowerOfTwo = pu[unTop - 1] == kQuarkSignBit;
    for (ulong i = 0; i + 1 < unTop && bPowerOfTwo; ++i) bPowerOfTwo = pu[i] == 0;
    if (!bNegative || !bPowerOfTwo) ++l;
  } else if (!bNegative && g < unMantissaWords() && (puMantissa()[g] & kQuarkSignBit) != 0) {
    // x = 2^(32 l - 1) - 1 and the rounding to g words carries into the exponent.
    bool bLargest = b == 32 * uint64{l} - 1;
    for (ulong i = 0; i < unTop && bLargest; ++i)
      bLargest = pu[i] == (i + 1 == unTop ? 0x7FFFFFFFu : 0xFFFFFFFFu);
    if (bLargest) ++l;
  }
  return rRealX(l, g);
}

}  // namespace velmora
