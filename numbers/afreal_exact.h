#pragma once
// AFRealExact: the exact numbers (integers and fractions), and AFInteger: the integers.
// A machine-integer operand of the exact classes is passed as a 32-bit magnitude and a flag that
// is true when it is not negative.
#include <string_view>

#include "numbers/afreal.h"

#define VELMORA_AFREALEXACT_OPS(X)                      \
  X(PURE, AFInteger&, roNumerator, ())                  \
  X(PURE, AFInteger&, roDenominator, ())                \
  X(PURE, ANumber&, roAddSigned, (ulong,bool))         \
  X(PURE, ANumber&, roSubtrRevSigned, (ulong,bool))    \
  X(PURE, ANumber&, roMultSigned, (ulong,bool))        \
  X(PURE, ANumber&, roDivRevSigned, (ulong,bool))      \
  X(PURE, ANumber&, roDivSigned, (ulong,bool))

#define VELMORA_AFINTEGER_OPS(X)               \
  X(PURE, bool, bIsMultiWord, ())              \
  X(PURE, bool, bIsEven, ())                   \
  X(PURE, ulong, unLeadingZeros, ())           \
  X(PURE, ulong, unTrailingZeros, ())          \
  X(PURE, uint64, unBitLength, ())

namespace velmora {

class AFRealExact : public AFReal {
 public:
  bool bIsFloat() const override { return false; }

  // The exact quotient of two magnitudes with the sign given by the flag (true: not negative),
  // in lowest terms: a CFInteger4 or CFIntegerX when it is an integer, else a CFFractional; a
  // non-zero numerator over 0 gives a new CInfUnsigned, 0 / 0 throws zb::CDivZeroByZero.
  static ANumber& roMake(ulong in_unNumerator, ulong in_unDenominator, bool in_bNonNegative,
                         CPoolRef& in_rPoolRef);
  static ANumber& roMake(ulong in_unNumerator, uint64 in_unDenominator, bool in_bNonNegative,
                         CPoolRef& in_rPoolRef);
  static ANumber& roMake(uint64 in_unNumerator, ulong in_unDenominator, bool in_bNonNegative,
                         CPoolRef& in_rPoolRef);
  static ANumber& roMake(uint64 in_unNumerator, uint64 in_unDenominator, bool in_bNonNegative,
                         CPoolRef& in_rPoolRef);

  // The exact integer or fraction equal to a multi-precision value, through the current pool
  // reference; an exponent beyond 32 bits is refused with zb::CTooBigExponent.
  static ANumber& roMake(const SQuark& in_rValue);

  virtual bool bIsInteger() = 0;
  VELMORA_AFREALEXACT_OPS(VELMORA_DECLARE)

  // This number as a new real floating number of the element type's precision, widened when it
  // does not fit; the element-type object becomes a copy of the result's, aimed at its value.
  AFRealFloat& roConvertForElementType(CIsotopCopy& io_rIsotop, CPoolRef& in_rPoolRef);

 protected:
  constexpr AFRealExact() = default;
  constexpr AFRealExact(const AFRealExact&) = default;
};

class AFInteger : public AFRealExact {
 public:
  bool bIsInteger() override { return true; }

  // The integer of a 32-bit magnitude and a sign: a CFInteger4 when it fits, else a one-limb
  // CFIntegerX.
  static AFInteger& roMake(ulong in_unMagnitude, bool in_bNonNegative, CPoolRef& in_rPoolRef);
  static AFInteger& roMake(uint64 in_unMagnitude, bool in_bNonNegative, CPoolRef& in_rPoolRef);
  // The signed 64-bit value of two words (two's complement), negated when the flag is false.
  static AFInteger& roMake(slong in_sLow, slong in_sHigh, bool in_bKeepSign, CPoolRef& in_rPoolRef);

  // The integer of a magnitude given as limbs (least significant first, zero top limbs allowed)
  // and a sign, in its narrowest class.
  static AFInteger& roMake(const ulong* in_puLimbs, uint64 in_unCount, bool in_bNonNegative,
                           CPoolRef& in_rPoolRef);

  // The integer a text in integer syntax denotes (optional sign, decimal digits or "0x" and
  // hexadecimal digits); nothing is trimmed. The view form reads exactly its characters.
  static AFInteger& roMake(const char* in_zSource, CPoolRef& in_rPoolRef);
  static AFInteger& roMake(std::string_view in_sSource, CPoolRef& in_rPoolRef);

  // Storage an integer of this magnitude and sign takes, and its construction there.
  static uint64 unBytesFor(uint64 in_unMagnitude, bool in_bNonNegative);
  static AFInteger& roBuildAt(void* in_pvStorage, uint64 in_unMagnitude, bool in_bNonNegative);
  static uint64 unBytesFor(const ulong* in_puLimbs, uint64 in_unCount, bool in_bNonNegative);
  static AFInteger& roBuildAt(void* in_pvStorage, const ulong* in_puLimbs, uint64 in_unCount,
                              bool in_bNonNegative);

  VELMORA_AFINTEGER_OPS(VELMORA_DECLARE)

 protected:
  constexpr AFInteger() = default;
  constexpr AFInteger(const AFInteger&) = default;
};

}  // namespace velmora
