// Scaling of multi-word integers by powers of two, and their decimal text.
#include <bit>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/exceptions.h"
#include "runtime/pool_ref.h"
#include "runtime/word_buffer.h"

namespace velmora {

namespace {

// out := in << in_unShift bits (out has room for the in_unCount words plus the shifted-out bits).
void ShiftLeft(const ulong* in_puIn, uint64 in_unCount, uint64 in_unShift, ulong* out_puOut,
               uint64 in_unOutCount) {
  const uint64 unWords = in_unShift / 32;
  const auto unBits = static_cast<ulong>(in_unShift % 32);
  // Every output word must start at 0, because each limb is ORed into two neighbouring words and
  // the low unWords words receive nothing at all.
  std::memset(out_puOut, 0, static_cast<std::size_t>(in_unOutCount * 4));
  for (uint64 i = 0; i < in_unCount; ++i) {
    const uint64 unPart = uint64{in_puIn[i]} << unBits;
    out_puOut[i + unWords] |= static_cast<ulong>(unPart);
    // The guard fails only for the top limb, and only when its upper half is 0: roMultByPwr2 sizes
    // the output from the exact bit length, so no set bit is lost.
    if (i + unWords + 1 < in_unOutCount) out_puOut[i + unWords + 1] |= static_cast<ulong>(unPart >> 32);
  }
}

// out := in >> in_unShift bits, in_unCount words (the top ones may become 0).
void ShiftRight(const ulong* in_puIn, uint64 in_unCount, uint64 in_unShift, ulong* out_puOut) {
  const uint64 unWords = in_unShift / 32;
  const auto unBits = static_cast<ulong>(in_unShift % 32);
  for (uint64 i = 0; i < in_unCount; ++i) {
    // Words above the top limb read as 0. Joining two neighbours in 64 bits keeps a shift of 0
    // well defined, where the cast simply returns unLow.
    const uint64 unLow = i + unWords < in_unCount ? in_puIn[i + unWords] : 0;
    const uint64 unHigh = i + unWords + 1 < in_unCount ? in_puIn[i + unWords + 1] : 0;
    out_puOut[i] = static_cast<ulong>(((unHigh << 32) | unLow) >> unBits);
  }
}

}  // namespace

// For x = 3 * 2^40, k = -38 stays within the 40 trailing zeros and gives the integer 12, while k =
// -45 exceeds them by 5 and gives 3/32.
ANumber& CFIntegerX::roMultByPwr2(slong in_sK) {
  if (in_sK == 0) return roClone();
  const uint64 unCount = unLimbs(sLimbCount);
  const bool bNonNegative = sLimbCount > 0;
  if (in_sK > 0) {
    // The value only grows: ceil((b + k) / 32) words, counted in 64 bits.
    const uint64 unBits = 32 * unCount - unLeadingZeros() + static_cast<uint64>(in_sK);
    // A single limb holding 2^31 with k = 1 needs 33 bits, hence 2 words.
    const uint64 unOutCount = (unBits + 31) / 32;
    if (unOutCount > kMaxLimbs)
      zb::Throw<zb::CInvalidArg>("CFIntegerX::operator new(ulong): in_unLength == ", unOutCount,
                                 " > 0x40000000");
    // The limbs are left unwritten here and ShiftLeft fills all of them. No narrowing is needed,
    // since the magnitude was at least 2^31 and has at least doubled.
    CFIntegerX& rResult = roAllocate(static_cast<ulong>(unOutCount), nullptr, bNonNegative,
                                     rCurrentPoolRef());
    ShiftLeft(puLimbs(), unCount, static_cast<uint64>(in_sK), rResult.puLimbs(), unOutCount);
    return rResult;
  }
  // m = -k as an unsigned magnitude: 2^31 for the most negative k.
  const uint64 unM = 0u - static_cast<ulong>(in_sK);
  const uint64 unT = unTrailingZeros();
  ulong* puWork = theIntegerScratch.puGetWords(static_cast<ulong>(unCount));
  // Only zero bits are shifted out, so the division is exact. The quotient may become small, as
  // 2^32 with k = -4 becomes 2^28, so roMake picks the class.
  if (unM <= unT) {
    ShiftRight(puLimbs(), unCount, unM, puWork);
    return AFInteger::roMake(puWork, unCount, bNonNegative, rCurrentPoolRef());
  }
  // An odd numerator over 2^d: in lowest terms, both parts built in place.
  ShiftRight(puLimbs(), unCount, unT, puWork);
  const uint64 unD = unM - unT;
  // 2^d has its single set bit in limb d / 32: d = 40 takes two limbs, the upper one being 1 << 8.
  const uint64 unDenCount = unD / 32 + 1;
  const uint64 unBytes = sizeof(CFFractional) + AFInteger::unBytesFor(puWork, unCount, bNonNegative) +
                         (unD <= 31 ? AFInteger::unBytesFor(uint64{1} << unD, true)
                                    : CFIntegerX::unBlockBytes(static_cast<slong>(unDenCount)));
  CFFractional& rFraction = roMakeInBlock<CFFractional>(rCurrentPoolRef(), unBytes);
  AFInteger::roBuildAt(rFraction.pvNumeratorStorage(), puWork, unCount, bNonNegative);
  if (unD <= 31) {
    AFInteger::roBuildAt(rFraction.pvDenominatorStorage(), uint64{1} << unD, true);
  } else {
    // The constructor sets only the limb count, so the limbs behind it must be written here. The
    // positive count keeps the sign in the numerator.
    auto* pDen = ::new (rFraction.pvDenominatorStorage()) CFIntegerX(static_cast<slong>(unDenCount));
    std::memset(pDen->puLimbs(), 0, static_cast<std::size_t>(unDenCount * 4));
    pDen->puLimbs()[unDenCount - 1] = 1u << (unD % 32);
  }
  return rFraction;
}

// Base-10^9 groups, least significant first, each the remainder of one division of the
// magnitude by 10^9; the groups live in a pool block for the call.
std::ostream& CFIntegerX::Write(std::ostream& in_rStream) {
  constexpr ulong unGroupBase = 1000000000u;
  uint64 unCount = unLimbs(sLimbCount);
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  // Upper bound on the groups: a limb carries about 1.070329 groups of nine digits. Two limbs
  // reserve 4, though 2^64 - 1 needs only 3.
  const uint64 unMaxGroups = (unCount * 1070329 + 999999) / 1000000 + 1;
  auto* puGroups = static_cast<ulong*>(pvAllocObjectBlock(rRef, unMaxGroups * 4));
  // The division overwrites its operand, so it works on a copy and leaves this integer unchanged.
  ulong* puWork = theIntegerScratch.puGetWords(static_cast<ulong>(unCount));
  std::memcpy(puWork, puLimbs(), static_cast<std::size_t>(unCount * 4));
  uint64 unGroups = 0;
  // Each pass replaces the magnitude by its quotient and drops zero top words, so the last group
  // is nonzero. 2^32 yields 294967296, then 4.
  while (unCount > 0) {
    uint64 unRemainder = 0;
    for (uint64 i = unCount; i-- > 0;) {
      // The remainder stays below 10^9, so the quotient of each step fits one limb.
      const uint64 unPart = (unRemainder << 32) | puWork[i];
      puWork[i] = static_cast<ulong>(unPart / unGroupBase);
      unRemainder = unPart % unGroupBase;
    }
    puGroups[unGroups++] = static_cast<ulong>(unRemainder);
    while (unCount > 0 && puWork[unCount - 1] == 0) --unCount;
  }
  const char cFill = in_rStream.fill('0');
  const std::ios_base::fmtflags flags = in_rStream.flags();
  if (sLimbCount < 0) in_rStream << '-';
  // The top group is printed without padding; the lower ones need all nine digits, or inner zeros
  // would vanish.
  in_rStream << std::dec << puGroups[unGroups - 1];
  for (uint64 i = unGroups - 1; i-- > 0;) in_rStream << std::setw(9) << std::right << puGroups[i];
  in_rStream.fill(cFill);
  in_rStream.flags(flags);
  rRef.Release(mark, 1);
  return in_rStream;
}

// Right-aligns the text in exactly in_sWidth characters: 4294967296 gets two leading spaces at
// width 12 and becomes eight asterisks at width 8.
std::ostream& CFIntegerX::WriteFormatted(std::ostream& in_rStream, slong in_sWidth, slong, slong,
                                         slong) {
  if (in_sWidth <= 0) return in_rStream;
  const auto unWidth = static_cast<uint64>(in_sWidth);
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  char* pcField = static_cast<char*>(pvAllocObjectBlock(rRef, unWidth + 1));
  std::ostringstream text;
  // Writing to a separate stream gives the length before anything reaches the caller's stream, and
  // keeps that stream's format flags out of the digits.
  Write(text);
  const std::string sText = text.str();
  if (sText.size() > unWidth) {
    std::memset(pcField, '*', static_cast<std::size_t>(unWidth));
  } else {
    std::memset(pcField, ' ', static_cast<std::size_t>(unWidth - sText.size()));
    std::memcpy(pcField + (unWidth - sText.size()), sText.data(), sText.size());
  }
  in_rStream.write(pcField, static_cast<std::streamsize>(unWidth));
  rRef.Release(mark, 1);
  return in_rStream;
}

}  // namespace velmora
