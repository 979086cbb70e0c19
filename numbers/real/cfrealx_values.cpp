// The multi-precision real's value as a machine number, its exponent, descriptors and the limits
// of its layout; floating numbers have no integer division.
#include "elements/isotop.h"
#include "numbers/afreal_exact.h"
#include "numbers/real/realx_support.h"
#include "numbers/sintdiv_pair.h"
#include "runtime/exceptions.h"

namespace velmora {

float CFRealX::fGetFloat() { return SQuarkOfX(*this).fGetFloat(); }
double CFRealX::dGetDouble() { return SQuarkOfX(*this).dGetDouble(); }

// Underflow is tested before overflow: an out-of-range value becomes +0 or an infinity of its sign.
void CFRealX::GetValue(float* out_pfValue) {
  *out_pfValue = fPassFloat(fGetFloat());
  const ulong unStatus = uiClearFpStatus();
  if ((unStatus & (kFpUnderflow | kFpDenormal)) != 0)
    *out_pfValue = 0.0f;
  else if ((unStatus & kFpOverflow) != 0)
    *out_pfValue = bIsPositive() ? fPlusInfinity : fMinusInfinity;
}

void CFRealX::GetValue(double* out_pdValue) {
  *out_pdValue = dPassDouble(dGetDouble());
  const ulong unStatus = uiClearFpStatus();
  if ((unStatus & (kFpUnderflow | kFpDenormal)) != 0)
    *out_pdValue = 0.0;
  else if ((unStatus & kFpOverflow) != 0)
    *out_pdValue = bIsPositive() ? dPlusInfinity : dMinusInfinity;
}

ANumber& CFRealX::roRemLong(ulong) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }
ANumber& CFRealX::roRemLong(slong) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }
ANumber& CFRealX::roIntQuotLong(ulong, bool) {
  zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");
}
ANumber& CFRealX::roIntQuotLong(slong) { zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)"); }
SIntDivPair CFRealX::sIntDivLong(ulong, bool) {
  zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)");
}
SIntDivPair CFRealX::sIntDivLong(slong) { zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)"); }
ANumber& CFRealX::roHelpIntQuot(ulong, bool) {
  zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");
}
SIntDivPair CFRealX::sHelpIntDiv(ulong, bool) {
  zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)");
}

ulong CFRealX::unElementType() { return 2; }
ulong CFRealX::unGetExponentLength() { return 32 * oHead.unExponentWords; }
ulong CFRealX::unGetMantissaLength() { return 32 * oHead.unMantissaWords; }

// X as a number: the exponent words with the bias bit flipped are X in two's complement.
ANumber& CFRealX::roGetExponent() {
  const ulong unE = oHead.unExponentWords;
  ulong* puLimbs = theRealXOperandScratch.puGetWords(unE);
  const ulong* puExponent = puWords();
  for (ulong i = 0; i < unE; ++i) puLimbs[i] = puExponent[i];
  puLimbs[unE - 1] ^= kQuarkSignBit;
  const bool bNonNegative = (puLimbs[unE - 1] & kQuarkSignBit) == 0;
  if (!bNonNegative) {
    bool bCarry = true;
    for (ulong i = 0; i < unE; ++i) {
      puLimbs[i] = ~puLimbs[i];
      if (bCarry) bCarry = ++puLimbs[i] == 0;
    }
  }
  return AFInteger::roMake(puLimbs, unE, bNonNegative, rCurrentPoolRef());
}

void CFRealX::AssignExponent(slong in_sExponent) {
  ulong* pu = puWords();
  const ulong unFill = in_sExponent < 0 ? 0xFFFFFFFFu : 0u;
  pu[0] = static_cast<ulong>(in_sExponent);
  for (ulong i = 1; i < oHead.unExponentWords; ++i) pu[i] = unFill;
  pu[oHead.unExponentWords - 1] ^= kQuarkSignBit;
}

// X clamped to the 32-bit range.
slong CFRealX::lGetExponent() {
  const ulong* pu = puWords();
  const ulong unE = oHead.unExponentWords;
  const bool bNonNegative = (pu[unE - 1] & kQuarkSignBit) != 0;
  const ulong unFill = bNonNegative ? 0u : 0xFFFFFFFFu;
  // Two's complement of X: the words with the bias bit flipped; it fits 32 bits when every word
  // above the lowest is the sign fill and the lowest word's sign agrees.
  bool bFits = true;
  for (ulong i = 1; i < unE; ++i) {
    const ulong w = (i + 1 == unE) ? (pu[i] ^ kQuarkSignBit) : pu[i];
    if (w != unFill) bFits = false;
  }
  const ulong unLow = unE == 1 ? (pu[0] ^ kQuarkSignBit) : pu[0];
  if (bFits && ((unLow & kQuarkSignBit) != 0) == !bNonNegative) return static_cast<slong>(unLow);
  return bNonNegative ? INT32_MAX : INT32_MIN;
}

AFRealFloat& CFRealX::roSetMinPositive() {
  ulong* pu = puWords();
  for (ulong i = 0; i < oHead.unExponentWords + oHead.unMantissaWords; ++i) pu[i] = 0;
  pu[oHead.unExponentWords] = kQuarkSignBit | kQuarkLeadBit;
  return *this;
}

AFRealFloat& CFRealX::roSetMax() {
  ulong* pu = puWords();
  for (ulong i = 0; i < oHead.unExponentWords + oHead.unMantissaWords; ++i) pu[i] = 0xFFFFFFFFu;
  return *this;
}

AFRealFloat& CFRealX::roSetEpsilon() {
  ulong* pu = puWords();
  pu[oHead.unExponentWords] = kQuarkSignBit | kQuarkLeadBit;
  for (ulong i = 1; i < oHead.unMantissaWords; ++i) pu[oHead.unExponentWords + i] = 0;
  AssignExponent(2 - static_cast<slong>(32 * oHead.unMantissaWords));
  return *this;
}

}  // namespace velmora

namespace velmora {

// The shared element-type object set to this layout and aimed at this value; its base, stride and
// increment stay as they were.
AIsotop& CFRealX::roGetIsotop() {
  theIsotopRealX.SetLayout(oHead.unExponentWords, oHead.unMantissaWords);
  return theIsotopRealX.roSetPointer(puWords());
}

AIsotop& CFRealX::roGetIsotopForMantissa(ulong in_unBits) {
  return SQuarkOfX(*this).roGetIsotop(in_unBits);
}

}  // namespace velmora
