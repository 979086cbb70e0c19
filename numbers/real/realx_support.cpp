#include "numbers/real/realx_support.h"

#include "mpcore/quark_exponent.h"
#include "numbers/cffractional.h"
#include "numbers/cfinteger4.h"
#include "numbers/cfintegerx.h"
#include "numbers/magnitude_division.h"
#include "numbers/type_codes.h"
#include "runtime/word_buffer.h"

namespace velmora {

constinit CWordBuffer theRealXOperandScratch(0);

namespace {

// Words of a positive value whose bit length is 32 - z (z the leading zeros, 0 < z < 32).
void SetShortPositive(ulong* out_puWords, ulong in_unMagnitude) {
  const ulong z = unCountLeadingZeros(in_unMagnitude);
  out_puWords[0] = (32 - z) | kQuarkSignBit;
  out_puWords[1] = (in_unMagnitude << (z - 1)) | kQuarkSignBit;
}

}  // namespace

SQuarkOfInteger::SQuarkOfInteger(slong in_sValue) : SQuarkOver(1, 1, nullptr) {
  puWords = aunWords;
  if (in_sValue > 0) {
    SetShortPositive(aunWords, static_cast<ulong>(in_sValue));
  } else if (in_sValue < 0) {
    const ulong m = 0u - static_cast<ulong>(in_sValue);
    const ulong z = unCountLeadingZeros(m);
    aunWords[0] = (32 - z) | kQuarkSignBit;
    aunWords[1] = z == 0 ? kQuarkLeadBit : m << (z - 1);
  }
}

SQuarkOfInteger::SQuarkOfInteger(ulong in_unValue) : SQuarkOver(1, 1, nullptr) {
  puWords = aunWords;
  if (in_unValue == 0) return;
  if ((in_unValue & kQuarkSignBit) == 0) {
    SetShortPositive(aunWords, in_unValue);
    return;
  }
  aunWords[0] = 32 | kQuarkSignBit;
  aunWords[1] = (in_unValue >> 1) | kQuarkSignBit;
  if ((in_unValue & 1) != 0) {
    head.unMantissaWords = 2;
    aunWords[2] = in_unValue << 31;
  }
}

SQuarkScratch::SQuarkScratch(const UQuarkHead& in_rHead)
    : SQuarkOver(in_rHead, theRealXOperandScratch.puGetWords(in_rHead.unGetWords())) {}

ulong unIntegerXBits(const CFIntegerX& in_rInteger) {
  const uint64 unLimbs = CFIntegerX::unLimbs(in_rInteger.sLimbCount);
  const ulong unTop = in_rInteger.puLimbs()[unLimbs - 1];
  return static_cast<ulong>(32 * unLimbs - unCountLeadingZeros(unTop));
}

ulong unIntegerWordsBounded(const CFIntegerX& in_rInteger, ulong in_unBound) {
  const ulong unExact = unIntegerXBits(in_rInteger) / 32 + 1;
  return unExact < in_unBound ? unExact : in_unBound;
}

namespace {

// Bits L .. L + 31 of the magnitude; bits outside it read as 0.
ulong unBitsAt(const ulong* in_puLimbs, uint64 in_unLimbs, sint64 in_sLow) {
  if (in_sLow <= -32) return 0;
  if (in_sLow < 0) return in_puLimbs[0] << static_cast<ulong>(-in_sLow);
  const uint64 unIndex = static_cast<uint64>(in_sLow) / 32;
  const ulong unShift = static_cast<ulong>(in_sLow % 32);
  if (unIndex >= in_unLimbs) return 0;
  ulong w = in_puLimbs[unIndex] >> unShift;
  if (unShift != 0 && unIndex + 1 < in_unLimbs) w |= in_puLimbs[unIndex + 1] << (32 - unShift);
  return w;
}

// Exponent words of the view := X + 2^(32E - 1); false when X does not fit them.
bool bWriteExponent(SQuark& io_rTarget, sint64 in_sExponent) {
  const ulong unE = io_rTarget.unExponentWords();
  if (unE == 1 && (in_sExponent < INT32_MIN || in_sExponent > INT32_MAX)) return false;
  for (ulong i = 0; i < unE; ++i) {
    ulong w;
    if (i < 2)
      w = static_cast<ulong>(static_cast<uint64>(in_sExponent) >> (32 * i));
    else
      w = in_sExponent < 0 ? 0xFFFFFFFFu : 0u;
    io_rTarget.puWords[i] = w;
  }
  io_rTarget.puWords[unE - 1] ^= kQuarkSignBit;
  return true;
}

}  // namespace

void AssignMagnitude(SQuark& io_rTarget, const ulong* in_puLimbs, uint64 in_unLimbs,
                     bool in_bNonNegative, sint64 in_sScale) {
  in_unLimbs = unSignificantLimbCount(in_puLimbs, in_unLimbs);
  if (in_unLimbs == 0) {
    io_rTarget.SetZero();
    return;
  }
  const sint64 b = static_cast<sint64>(32 * in_unLimbs) -
                   unCountLeadingZeros(in_puLimbs[in_unLimbs - 1]);
  const ulong unM = io_rTarget.unMantissaWords();
  ulong* puMantissa = io_rTarget.puMantissa();
  for (ulong j = 0; j < unM; ++j)
    puMantissa[j] = unBitsAt(in_puLimbs, in_unLimbs, b - 32 * sint64{j} - 31);
  puMantissa[0] &= ~kQuarkSignBit;
  sint64 sExponent = b + in_sScale;
  const sint64 sDropped = b - 32 * sint64{unM};
  if (sDropped >= 0 && ((unBitsAt(in_puLimbs, in_unLimbs, sDropped) & 1) != 0)) {
    ulong j = unM;
    while (j > 0 && ++puMantissa[j - 1] == 0) --j;
    if (puMantissa[0] == kQuarkSignBit) {
      puMantissa[0] = kQuarkLeadBit;
      ++sExponent;
    }
  }
  if (!bWriteExponent(io_rTarget, sExponent)) {
    RaiseFpException(sExponent > 0 ? 1 : 0);
    io_rTarget.SetZero();
    return;
  }
  if (in_bNonNegative) puMantissa[0] |= kQuarkSignBit;
}

SMagnitude::SMagnitude(const AFInteger& in_rInteger) {
  if (in_rInteger.unTypeCode() == rClassInfo(EClass::CFInteger4).unTypeCode) {
    const slong s = static_cast<const CFInteger4&>(in_rInteger).sValue;
    unShort = s < 0 ? 0u - static_cast<ulong>(s) : static_cast<ulong>(s);
    puLimbs = &unShort;
    unLimbs = 1;
    bNonNegative = s >= 0;
  } else {
    const auto& r = static_cast<const CFIntegerX&>(in_rInteger);
    puLimbs = r.puLimbs();
    unLimbs = CFIntegerX::unLimbs(r.sLimbCount);
    bNonNegative = r.sLimbCount > 0;
  }
}

CFRealX& roAllocateRealX(CPoolRef& in_rPoolRef, const UQuarkHead& in_rHead) {
  return roMakeInBlock<CFRealX>(in_rPoolRef,
                                CFRealX::unBlockBytes(in_rHead.unExponentWords,
                                                      in_rHead.unMantissaWords),
                                in_rHead.unExponentWords, in_rHead.unMantissaWords);
}

CFComplexX& roAllocateComplexX(CPoolRef& in_rPoolRef, const UQuarkHead& in_rHead) {
  return roMakeInBlock<CFComplexX>(in_rPoolRef,
                                   CFComplexX::unBlockBytes(in_rHead.unExponentWords,
                                                            in_rHead.unMantissaWords),
                                   in_rHead.unExponentWords, in_rHead.unMantissaWords);
}

}  // namespace velmora
