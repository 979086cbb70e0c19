// Arithmetic of 32-bit integers: exact in 64 bits, handed to the makers, which keep a result
// that fits as a CFInteger4; quotients are exact fractions in lowest terms.
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/exact/machine_division.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

// abs(v) as an unsigned word: 2^31 for the most negative value.
ulong unMagnitude(slong in_sValue) {
  // The negation runs in unsigned arithmetic, which wraps, because negating -2^31 as an slong
  // would overflow.
  return in_sValue < 0 ? 0u - static_cast<ulong>(in_sValue) : static_cast<ulong>(in_sValue);
}

// The 64-bit value as the (low, high, flag) maker takes it.
AFInteger& roMakeExact(sint64 in_sValue, bool in_bKeepSign = true) {
  // Cuts the two's complement pattern into words: -1 becomes low -1 and high -1, while 2^32
  // becomes low 0 and high 1.
  const auto unBits = static_cast<uint64>(in_sValue);
  return AFInteger::roMake(static_cast<slong>(static_cast<ulong>(unBits)),
                           static_cast<slong>(static_cast<ulong>(unBits >> 32)), in_bKeepSign,
                           rCurrentPoolRef());
}

// Takes magnitudes with one common sign flag. A zero denominator is not caught here but goes on to
// AFRealExact::roMake.
ANumber& roMakeQuotient(ulong in_unNumerator, ulong in_unDenominator, bool in_bNonNegative) {
  return AFRealExact::roMake(in_unNumerator, in_unDenominator, in_bNonNegative, rCurrentPoolRef());
}

// v written exactly as a multi-precision value of one exponent word and one mantissa word.
SQuarkM1 sQuarkOf(slong in_sV) {
  SQuarkM1 q;
  // Zero has no leading one bit to line up, so the default value is returned for it.
  if (in_sV == 0) return q;
  const ulong unM = unMagnitude(in_sV);
  const int iLeadingZeros = std::countl_zero(unM);
  // The exponent is the bit length, with the top bit of the word set. For 5 there are 29 leading
  // zeros, so the word is 0x80000003.
  q.aunWords[0] = static_cast<ulong>(32 - iLeadingZeros) | 0x80000000u;
  // Moves the leading one to bit 30 and leaves bit 31 free: 5 becomes 0x50000000. Only -2^31 has
  // no leading zeros; it shifts right instead, since a left shift by -1 is undefined, and loses
  // nothing because its low bit is 0. The sign bit is set for positive values, not for negative
  // ones.
  q.aunWords[1] = (iLeadingZeros == 0 ? unM >> 1 : unM << (iLeadingZeros - 1)) |
                  (in_sV > 0 ? kQuarkSignBit : 0u);
  return q;
}

}  // namespace

// Multi-precision left operands are compared with the exact form of v, whatever their layout.
bool CFInteger4::bHelpEqual(CFRealX& in_rX) { return in_rX.sView().bIsEqual(sQuarkOf(sValue)); }
bool CFInteger4::bHelpEqual(CFComplexX& in_rX) {
  // A complex number equals an integer only if its imaginary part is zero.
  return in_rX.sRe().bIsEqual(sQuarkOf(sValue)) && in_rX.sIm().bIsZero();
}
bool CFInteger4::bHelpGreater(CFRealX& in_rX) {
  return in_rX.sView().bIsGreater(sQuarkOf(sValue));
}
// x < v is asked as v > x, so the one ordering test serves both directions.
bool CFInteger4::bHelpLess(CFRealX& in_rX) { return sQuarkOf(sValue).bIsGreater(in_rX.sView()); }

// Bit queries of abs(v).
ulong CFInteger4::unLeadingZeros() {
  // For 0 this gives 32, as does unTrailingZeros, and unBitLength then gives 0.
  return static_cast<ulong>(std::countl_zero(unMagnitude(sValue)));
}
ulong CFInteger4::unTrailingZeros() {
  return static_cast<ulong>(std::countr_zero(unMagnitude(sValue)));
}
uint64 CFInteger4::unBitLength() { return 32 - unLeadingZeros(); }

// Unary operations; -(-2^31) leaves the 32-bit range.
ANumber& CFInteger4::roIm() { return roNewIntegerZero(); }
// The flag is true for 0 as well, so the negated zero is made as a non-negative number.
ANumber& CFInteger4::operator-() { return AFInteger::roMake(unMagnitude(sValue), sValue <= 0, rCurrentPoolRef()); }

// Chooses among three results: an integer made from one shifted word, a CFIntegerX with its limbs
// filled here, or a fraction over a power of two when a negative n takes away more factors of two
// than v has.
ANumber& CFInteger4::roMultByPwr2(slong in_sN) {
  // Zero has to leave here, because the leading and trailing zero counts used below only make
  // sense for a magnitude with a set bit.
  if (in_sN == 0 || sValue == 0) return roClone();
  const ulong unM = unMagnitude(sValue);
  const bool bNonNegative = sValue > 0;
  const ulong unZ = unLeadingZeros();
  if (in_sN > 0) {
    const auto unN = static_cast<ulong>(in_sN);
    // With n no larger than the leading zeros no bit is lost. The magnitude may still reach bit
    // 31, so the maker, not this code, picks the integer class.
    if (unN <= unZ) return AFInteger::roMake(unM << unN, bNonNegative, rCurrentPoolRef());
    // L limbs, counted in 64 bits: n may be close to 2^31.
    const uint64 unLimbs = (uint64{unN} + 63 - unZ) / 32;
    // The result has n + 32 - z bits, rounded up to whole limbs. For v = 5 and n = 40, z is 29 and
    // (40 + 63 - 29) / 32 gives 2 limbs for 43 bits.
    const slong sLimbCount = static_cast<slong>(unLimbs);
    // The sign of the number travels as the sign of the limb count.
    const uint64 unBytes = CFIntegerX::unBlockBytes(bNonNegative ? sLimbCount : -sLimbCount);
    CFIntegerX& rResult = roMakeInBlock<CFIntegerX>(rCurrentPoolRef(), unBytes,
                                                    bNonNegative ? sLimbCount : -sLimbCount);
    ulong* puLimbs = rResult.puLimbs();
    // Only the top one or two limbs are written below, so the lower ones must be cleared first.
    std::memset(puLimbs, 0, static_cast<std::size_t>(unLimbs * 4));
    const ulong unS = unN % 32;
    if (unS == 0) {
      puLimbs[unLimbs - 1] = unM;
    } else if (unS <= unZ) {
      // The shifted magnitude still fits one limb: 5 · 2^40 puts 5 << 8 = 1280 in limb 1 and
      // leaves limb 0 at zero.
      puLimbs[unLimbs - 1] = unM << unS;
    } else {
      // The magnitude straddles two limbs. For 5 · 2^62 the shift is 30, so limb 2 gets 5 >> 2 = 1
      // and limb 1 gets 5 << 30 = 0x40000000, cut to 32 bits.
      puLimbs[unLimbs - 1] = unM >> (32 - unS);
      puLimbs[unLimbs - 2] = unM << unS;
    }
    return rResult;
  }
  // k = -n as an unsigned magnitude: 2^31 for the most negative n.
  const ulong unK = 0u - static_cast<ulong>(in_sN);
  const ulong unT = unTrailingZeros();
  // Enough factors of two are present, so the shift is exact: 12 · 2^-2 gives 3. As t is at most
  // 31 here, k is too, and the shift stays below the word width.
  if (unT >= unK) return AFInteger::roMake(unM >> unK, bNonNegative, rCurrentPoolRef());
  // An odd numerator over 2^(k - t): in lowest terms.
  const ulong unE = unK - unT;
  // Both sizes are needed before the block is allocated, since header, numerator and denominator
  // share it. For 12 · 2^-5, t is 2 and e is 3, giving 3 / 8.
  const uint64 unNumBytes = AFInteger::unBytesFor(unM >> unT, bNonNegative);
  uint64 unDenBytes;
  slong sDenLimbs = 0;
  // 2^30 is the largest power of two a CFInteger4 holds. From e = 31 on the denominator is a
  // CFIntegerX: one limb for 31, two for 32.
  if (unE < 31) {
    unDenBytes = sizeof(CFInteger4);
  } else {
    sDenLimbs = static_cast<slong>(unE / 32 + 1);
    unDenBytes = CFIntegerX::unBlockBytes(sDenLimbs);
  }
  CFFractional& rFraction = roMakeInBlock<CFFractional>(
      rCurrentPoolRef(), sizeof(CFFractional) + unNumBytes + unDenBytes);
  // The numerator goes in first, because pvDenominatorStorage finds its place from the numerator's
  // size.
  AFInteger::roBuildAt(rFraction.pvNumeratorStorage(), unM >> unT, bNonNegative);
  if (sDenLimbs == 0) {
    ::new (rFraction.pvDenominatorStorage()) CFInteger4(static_cast<slong>(1u << unE));
  } else {
    auto* pDen = ::new (rFraction.pvDenominatorStorage()) CFIntegerX(sDenLimbs);
    std::memset(pDen->puLimbs(), 0, static_cast<std::size_t>(sDenLimbs) * 4);
    // The single set bit lies in the top limb: for e = 40 there are two limbs and the top one is 1
    // << 8.
    pDen->puLimbs()[sDenLimbs - 1] = 1u << (unE % 32);
  }
  return rFraction;
}

// Equality and order with machine integers.
bool CFInteger4::operator==(slong in_sN) { return sValue == in_sN; }
// The sign is tested before the cast, which would turn -1 into 4294967295 and make it equal to
// that operand.
bool CFInteger4::operator==(ulong in_unU) { return sValue >= 0 && static_cast<ulong>(sValue) == in_unU; }
bool CFInteger4::operator>(slong in_sN) { return sValue > in_sN; }
bool CFInteger4::operator>(ulong in_unU) { return sValue >= 0 && static_cast<ulong>(sValue) > in_unU; }
bool CFInteger4::operator<(slong in_sN) { return sValue < in_sN; }
// A negative value is below every unsigned operand, so it is settled without the cast.
bool CFInteger4::operator<(ulong in_unU) { return sValue < 0 || static_cast<ulong>(sValue) < in_unU; }

// Sums, differences and products in 64 bits.
ANumber& CFInteger4::operator+(slong in_sN) { return roMakeExact(sint64{sValue} + in_sN); }
ANumber& CFInteger4::operator+(ulong in_unU) { return roMakeExact(sint64{sValue} + in_unU); }
ANumber& CFInteger4::operator-(slong in_sN) { return roMakeExact(sint64{sValue} - in_sN); }
ANumber& CFInteger4::operator-(ulong in_unU) { return roMakeExact(sint64{sValue} - in_unU); }
ANumber& CFInteger4::operator*(slong in_sN) { return roMakeExact(sint64{sValue} * in_sN); }
// Even the extreme product, -2^31 times 2^32 - 1, stays within 64 signed bits.
ANumber& CFInteger4::operator*(ulong in_unU) { return roMakeExact(sint64{sValue} * in_unU); }
// This number is the right operand here, so the result is n - v. CFInteger4::operator- reaches it
// through the dispatch on its right operand.
ANumber& CFInteger4::roHelpSubtrAssign(slong in_sN) { return roMakeExact(sint64{in_sN} - sValue); }
ANumber& CFInteger4::roHelpSubtrAssign(ulong in_unU) {
  return roMakeExact(sint64{in_unU} - sValue);
}

// Exact quotients.
ANumber& CFInteger4::operator/(slong in_sN) {
  // The flag is true when the signs agree, with 0 counted as non-negative: -6 / 4 passes 6, 4 and
  // false, for -3/2.
  return roMakeQuotient(unMagnitude(sValue), unMagnitude(in_sN), (sValue >= 0) == (in_sN >= 0));
}
ANumber& CFInteger4::operator/(ulong in_unU) {
  return roMakeQuotient(unMagnitude(sValue), in_unU, sValue >= 0);
}
// The reverse quotient n / v: the operand supplies the numerator and this value the denominator.
ANumber& CFInteger4::roHelpDivAssign(slong in_sN) {
  return roMakeQuotient(unMagnitude(in_sN), unMagnitude(sValue), (in_sN >= 0) == (sValue >= 0));
}
ANumber& CFInteger4::roHelpDivAssign(ulong in_unU) {
  return roMakeQuotient(in_unU, unMagnitude(sValue), sValue >= 0);
}

// Machine operands as magnitude and sign.
ANumber& CFInteger4::roAddSigned(ulong in_unN, bool in_bPositive) {
  return roMakeExact(in_bPositive ? sint64{sValue} + in_unN : sint64{sValue} - in_unN);
}
ANumber& CFInteger4::roSubtrRevSigned(ulong in_unN, bool in_bPositive) {
  // The operand is widened before it is negated, so a magnitude above 2^31 keeps its value.
  return roMakeExact(in_bPositive ? sint64{in_unN} - sValue : -sint64{in_unN} - sValue);
}
ANumber& CFInteger4::roMultSigned(ulong in_unN, bool in_bPositive) {
  // The product already carries the sign of v, and the operand's sign goes to the maker
  // separately: magnitude 3, negative, times -4 passes -12 with false, for 12.
  return roMakeExact(sint64{in_unN} * sValue, in_bPositive);
}
ANumber& CFInteger4::roDivRevSigned(ulong in_unN, bool in_bPositive) {
  // Computes a / v, while roDivSigned computes v / a; the sign rule is the same for both.
  return roMakeQuotient(in_unN, unMagnitude(sValue), in_bPositive == (sValue >= 0));
}
ANumber& CFInteger4::roDivSigned(ulong in_unN, bool in_bPositive) {
  return roMakeQuotient(unMagnitude(sValue), in_unN, in_bPositive == (sValue >= 0));
}

// Floating left operands are compared exactly: every 32-bit integer and every float is a double.
bool CFInteger4::bHelpEqual(CFReal4& in_rX) { return double{in_rX.fValue} == double(sValue); }
bool CFInteger4::bHelpEqual(CFReal8& in_rX) { return in_rX.dValue == double(sValue); }
bool CFInteger4::bHelpEqual(CFComplex4& in_rX) {
  // The real part is widened to double instead of rounding v to float, where 16777217 would become
  // 16777216 and compare equal to it.
  return double{in_rX.fRe} == double(sValue) && in_rX.fIm == 0.0f;
}
bool CFInteger4::bHelpEqual(CFComplex8& in_rX) {
  return in_rX.dRe == double(sValue) && in_rX.dIm == 0.0;
}
// A fraction is never an integer, and a multi-word integer never fits 32 bits.
bool CFInteger4::bHelpEqual(CFFractional&) { return false; }
bool CFInteger4::bHelpEqual(CFIntegerX&) { return false; }

// The argument is the left operand, so this answers x > v. With a NaN in x, both this and
// bHelpLess are false.
bool CFInteger4::bHelpGreater(CFReal4& in_rX) { return double{in_rX.fValue} > double(sValue); }
bool CFInteger4::bHelpGreater(CFReal8& in_rX) { return in_rX.dValue > double(sValue); }
// Exact left operands do the comparison themselves, with v as a machine integer.
bool CFInteger4::bHelpGreater(CFFractional& in_rX) { return in_rX.operator>(sValue); }
bool CFInteger4::bHelpGreater(CFIntegerX& in_rX) { return in_rX.operator>(sValue); }
bool CFInteger4::bHelpLess(CFReal4& in_rX) { return double{in_rX.fValue} < double(sValue); }
bool CFInteger4::bHelpLess(CFReal8& in_rX) { return in_rX.dValue < double(sValue); }
bool CFInteger4::bHelpLess(CFFractional& in_rX) { return in_rX.operator<(sValue); }
bool CFInteger4::bHelpLess(CFIntegerX& in_rX) { return in_rX.operator<(sValue); }

// Remainder and quotients with this number as the divisor. The multi-precision core offers
// remainder and quotient of floating values only as placeholders.
ANumber& CFInteger4::roHelpRem(slong in_sN) { return roRemainder(in_sN, sValue); }
// Works on magnitudes and gives the remainder the sign of the dividend: -7 by 3 leaves -1, and 7
// by -3 leaves 1.
ANumber& CFInteger4::roHelpRem(ulong in_unM, bool in_bNonNegative) {
  // The test must come before the %, which is undefined for a zero divisor.
  if (sValue == 0) zb::Throw<zb::CRemDivByZero>("CFInteger4::roHelpRem(ulong): mod(n, 0)");
  const ulong unR = in_unM % unMagnitude(sValue);
  return AFInteger::roMake(unR, in_bNonNegative, rCurrentPoolRef());
}
// For a fraction or a multi-word integer the dividend does the work and this value is passed as
// the divisor.
ANumber& CFInteger4::roHelpRem(CFFractional& in_rX) { return in_rX.roRemLong(sValue); }
ANumber& CFInteger4::roHelpRem(CFIntegerX& in_rX) { return in_rX.roRemLong(sValue); }

ANumber& CFInteger4::roHelpIntQuot(slong in_sN) { return roIntQuotient(in_sN, sValue); }
ANumber& CFInteger4::roHelpIntQuot(ulong in_unM, bool in_bNonNegative) {
  if (sValue == 0) zb::Throw<zb::CIntQuotDivByZero>("CFInteger4::roHelpIntQuot(ulong): [n / 0]");
  // Dividing magnitudes cuts toward zero: -7 by 2 gives 3, and the flag below makes it -3.
  const ulong unQ = in_unM / unMagnitude(sValue);
  // A negative divisor flips the sign of the dividend.
  return AFInteger::roMake(unQ, sValue > 0 ? in_bNonNegative : !in_bNonNegative,
                           rCurrentPoolRef());
}
ANumber& CFInteger4::roHelpIntQuot(CFFractional& in_rX) { return in_rX.roIntQuotLong(sValue); }
ANumber& CFInteger4::roHelpIntQuot(CFIntegerX& in_rX) { return in_rX.roIntQuotLong(sValue); }

SIntDivPair CFInteger4::sHelpIntDiv(slong in_sN) { return sIntDivide(in_sN, sValue); }
// One division yields both parts, which satisfy n = q · v + r with r taking the sign of n: -7 by 2
// gives -3 and -1.
SIntDivPair CFInteger4::sHelpIntDiv(ulong in_unM, bool in_bNonNegative) {
  if (sValue == 0) zb::Throw<zb::CIntQuotDivByZero>("CFInteger4::sHelpIntDiv(ulong): n / 0");
  const ulong unD = unMagnitude(sValue);
  const ulong unQ = in_unM / unD;
  ANumber& rQuotient = AFInteger::roMake(unQ, sValue > 0 ? in_bNonNegative : !in_bNonNegative,
                                         rCurrentPoolRef());
  // unQ · unD never exceeds the dividend, so neither the product nor the difference wraps.
  return {&rQuotient, &AFInteger::roMake(in_unM - unQ * unD, in_bNonNegative, rCurrentPoolRef())};
}
SIntDivPair CFInteger4::sHelpIntDiv(CFFractional& in_rX) { return in_rX.sIntDivLong(sValue); }
SIntDivPair CFInteger4::sHelpIntDiv(CFIntegerX& in_rX) { return in_rX.sIntDivLong(sValue); }

// Defines the three division stages for one real floating class. Each throws whatever the operands
// are, and the message names the SQuark operation, not this class.
#define VELMORA_CFINTEGER4_FLOAT_DIVISION(Float)                                          \
  ANumber& CFInteger4::roHelpRem(Float&) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); } \
  ANumber& CFInteger4::roHelpIntQuot(Float&) {                                            \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                              \
  }                                                                                       \
  SIntDivPair CFInteger4::sHelpIntDiv(Float&) {                                           \
    zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)");                                \
  }
VELMORA_CFINTEGER4_FLOAT_DIVISION(CFRealX)
VELMORA_CFINTEGER4_FLOAT_DIVISION(CFReal8)
VELMORA_CFINTEGER4_FLOAT_DIVISION(CFReal4)
#undef VELMORA_CFINTEGER4_FLOAT_DIVISION

// Text.
std::ostream& CFInteger4::Write(std::ostream& in_rStream) { return in_rStream << sValue; }

// Right-aligns the number in the field: -42 in width 5 gets three... two leading blanks, and in
// width 2 it becomes two asterisks. A width below 1 writes nothing.
std::ostream& CFInteger4::WriteFormatted(std::ostream& in_rStream, slong in_sWidth, slong, slong,
                                         slong) {
  if (in_sWidth < 1) return in_rStream;
  // The longest text, -2147483648, has 11 characters, so the conversion cannot run out of room. It
  // adds no terminator; the length comes from the returned end pointer.
  char aText[16];
  const auto result = std::to_chars(aText, aText + sizeof(aText), sValue);
  const auto unLength = static_cast<uint64>(result.ptr - aText);
  // The field lives in a pool block for the call, as every temporary does.
  CPoolRef& rRef = rCurrentPoolRef();
  // The mark is taken before the field is allocated, so that the release below gives the block
  // back.
  const CPoolMark mark(rRef);
  const auto unWidth = static_cast<uint64>(in_sWidth);
  // The extra byte holds the terminator set below, which is not written to the stream.
  char* pcField = static_cast<char*>(pvAllocObjectBlock(rRef, unWidth + 1));
  if (unLength > unWidth) {
    std::memset(pcField, '*', static_cast<std::size_t>(unWidth));
  } else {
    std::memset(pcField, ' ', static_cast<std::size_t>(unWidth - unLength));
    std::memcpy(pcField + (unWidth - unLength), aText, static_cast<std::size_t>(unLength));
  }
  pcField[unWidth] = '\0';
  // An unformatted write of exactly the field's width, so the stream's own width and fill settings
  // play no part.
  in_rStream.write(pcField, static_cast<std::streamsize>(unWidth));
  // The field may be released only after the stream has taken its characters.
  rRef.Release(mark, 1);
  return in_rStream;
}

}  // namespace velmora
