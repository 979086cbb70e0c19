/*
 * Builds and adjusts the words of multi-precision numbers: machine integers become exact working
 * values, exponents are scaled in place, and new number blocks are sized from a layout. The
 * exponent words come first, offset by kQuarkSignBit. The mantissa follows, its top bit set for a
 * positive value and its leading one just below that.
 */
#include "numbers/real/realx_support.h"

#include "mpcore/quark_exponent.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/word_buffer.h"

namespace velmora {

constinit CWordBuffer theRealXOperandScratch(0);

namespace {

// Words of a positive value whose bit length is 32 - z (z the leading zeros, 0 < z < 32).
void SetShortPositive(ulong* out_puWords, ulong in_unMagnitude) {
  // For 5, z is 29: the exponent word holds 3, and 5 << 28 puts the leading one at bit 30, leaving
  // bit 31 for the sign.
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
    // Unsigned negation also covers -2^31: m is then 2^31 and z is 0, where a shift by z - 1 would
    // be undefined, so the lead bit is stored directly.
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
  // The shift above dropped bit 0; an odd value keeps it at the top of a second mantissa word.
  if ((in_unValue & 1) != 0) {
    head.unMantissaWords = 2;
    aunWords[2] = in_unValue << 31;
  }
}

SQuarkScratch::SQuarkScratch(const UQuarkHead& in_rHead)
    : SQuarkOver(in_rHead, theRealXOperandScratch.puGetWords(in_rHead.unGetWords())) {}

namespace {

ulong unIntegerXBits(const CFIntegerX& in_rInteger) {
  const uint64 unLimbs = CFIntegerX::unLimbs(in_rInteger.sLimbCount);
  // The top limb must exist and be nonzero for the bit count to hold.
  const ulong unTop = in_rInteger.puLimbs()[unLimbs - 1];
  return static_cast<ulong>(32 * unLimbs - unCountLeadingZeros(unTop));
}

}  // namespace

void ScaleExponentWords(SQuark& io_r, slong in_sPower) {
  if (io_r.bIsZero() || in_sPower == 0) return;
  ulong* pu = io_r.puWords;
  const ulong unE = io_r.unExponentWords();
  bool bCarry = false;
  if (in_sPower > 0) {
    const ulong unAdd = static_cast<ulong>(in_sPower);
    pu[0] += unAdd;
    // An unsigned sum smaller than its addend has wrapped.
    bCarry = pu[0] < unAdd;
    for (ulong i = 1; bCarry && i < unE; ++i) bCarry = ++pu[i] == 0;
  } else {
    // -n as a 32-bit unsigned number, so that -2^31 subtracts 2^31.
    const ulong unSub = 0u - static_cast<ulong>(in_sPower);
    const ulong unOld = pu[0];
    pu[0] -= unSub;
    bCarry = unOld < unSub;
    // Only a word that was 0 before the decrement passes the borrow on.
    for (ulong i = 1; bCarry && i < unE; ++i) bCarry = pu[i]-- == 0;
  }
  if (bCarry) {
    RaiseFpException(in_sPower > 0 ? 1 : 0);
    io_r.SetZero();
  }
}

ulong unIntegerWordsBounded(const CFIntegerX& in_rInteger, ulong in_unBound) {
  // The sign takes one bit of the top word, so 31 bits fit one word and 32 bits need two.
  const ulong unExact = unIntegerXBits(in_rInteger) / 32 + 1;
  return unExact < in_unBound ? unExact : in_unBound;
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
