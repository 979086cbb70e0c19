#pragma once
// The multi-precision format: a run of 32-bit words, E exponent words (least significant first,
// biased by 2^(32E-1)) followed by M mantissa words (most significant first). Bit 31 of the first
// mantissa word is the sign (set for a positive value), bit 30 the leading one of a normalised
// mantissa; a value is zero exactly when its first mantissa word is 0.
//
// Kernels write into "this" view, round to nearest with ties away from zero (decided by the first
// dropped bit), and report range trouble only through the processor status flags, leaving zero.
// Operands are never modified, also when they share words with "this".
#include <iosfwd>

#include "runtime/types.h"

namespace velmora {

class AFInteger;
class AIsotop;
class ANumber;
class CFFractional;
class CFIntegerX;
class CPoolRef;

struct UQuarkHead {
  ulong unExponentWords;
  ulong unMantissaWords;

  constexpr UQuarkHead(ulong in_unExponentWords, ulong in_unMantissaWords)
      : unExponentWords(in_unExponentWords), unMantissaWords(in_unMantissaWords) {}
  // The layout large enough for both: each count the larger of the two.
  constexpr UQuarkHead(const UQuarkHead& in_rFirst, const UQuarkHead& in_rSecond)
      : unExponentWords(in_rFirst.unExponentWords > in_rSecond.unExponentWords
                            ? in_rFirst.unExponentWords
                            : in_rSecond.unExponentWords),
        unMantissaWords(in_rFirst.unMantissaWords > in_rSecond.unMantissaWords
                            ? in_rFirst.unMantissaWords
                            : in_rSecond.unMantissaWords) {}
  constexpr UQuarkHead(const UQuarkHead&) = default;
  constexpr UQuarkHead& operator=(const UQuarkHead&) = default;

  constexpr ulong unGetWords() const { return unExponentWords + unMantissaWords; }
};

// Whether two heads describe one layout: views of one layout usually share one head, which is
// tested first.
inline bool bSameLayout(const UQuarkHead& x, const UQuarkHead& y) {
  return &x == &y ||
         (x.unExponentWords == y.unExponentWords && x.unMantissaWords == y.unMantissaWords);
}

inline constexpr ulong kQuarkSignBit = 0x80000000u;
inline constexpr ulong kQuarkLeadBit = 0x40000000u;

class SQuark {
 public:
  const UQuarkHead* pHead = nullptr;
  ulong* puWords = nullptr;

  constexpr SQuark() = default;
  constexpr SQuark(const UQuarkHead& in_rHead, ulong* in_puWords)
      : pHead(&in_rHead), puWords(in_puWords) {}
  constexpr SQuark(const SQuark&) = default;
  constexpr SQuark& operator=(const SQuark&) = default;

  ulong unExponentWords() const { return pHead->unExponentWords; }
  ulong unMantissaWords() const { return pHead->unMantissaWords; }
  ulong* puMantissa() const { return puWords + pHead->unExponentWords; }
  ulong unFirstMantissaWord() const { return puWords[pHead->unExponentWords]; }
  bool bIsZero() const { return unFirstMantissaWord() == 0; }
  bool bIsPositive() const { return (unFirstMantissaWord() & kQuarkSignBit) != 0; }
  void SetZero() { puWords[pHead->unExponentWords] = 0; }
  // |x| in place: sets the sign bit of a non-zero value; a zero stays zero.
  SQuark& SetPositive();

  // Assignment and exponents.
  SQuark& roAssign(const SQuark& in_rOther);
  // The exact integer, or numerator / denominator, rounded once into this layout.
  SQuark& roAssign(const CFIntegerX& in_rInteger);
  SQuark& roAssign(const CFFractional& in_rFraction);
  // |x| of the binary exponent (0xFFFFFFFF when it does not fit 32 bits) and whether x >= 0.
  ulong lGetExponent(bool* out_pbNonNegative) const;
  // The binary exponent as a new integer object through the pool reference.
  ANumber& roGetExponent(CPoolRef& in_rPoolRef) const;
  // The element-type singleton that holds this value at in_unBits mantissa bits.
  AIsotop& roGetIsotop(ulong in_unBits) const;
  SQuark& roConvertExponent(const SQuark& in_rOther);
  ulong iCompareExponents(const SQuark& in_rOther, bool& out_bThisGreater) const;

  // Comparisons.
  bool bIsEqual(const SQuark& in_rOther) const;
  bool bIsGreater(const SQuark& in_rOther) const;
  bool bIsAbsGreater(const SQuark& in_rOther) const;
  // Against exact numbers; only a value of the same binary order makes a temporary exact number.
  bool bIsEqual(CFIntegerX& in_rInteger) const;
  bool bIsGreater(CFIntegerX& in_rInteger) const;
  bool bIsLess(CFIntegerX& in_rInteger) const;
  bool bIsEqual(CFFractional& in_rFraction) const;
  bool bIsGreater(CFFractional& in_rFraction) const;
  bool bIsLess(CFFractional& in_rFraction) const;

  // Addition and subtraction.
  SQuark& roAddMagnitudeUpdate(const SQuark& in_rOther);
  SQuark& roSubtrMagnitudeUpdate(const SQuark& in_rOther);
  SQuark& roAddUpdate(const SQuark& in_rOther);
  SQuark& roSubtrUpdate(const SQuark& in_rOther);
  SQuark& roAssignSum(const SQuark& in_rFirst, const SQuark& in_rSecond);
  SQuark& roAssignDifference(const SQuark& in_rFirst, const SQuark& in_rSecond);
  SQuark& roComplexAssign(const SQuark& in_rOther);
  SQuark& roComplexAddUpdate(const SQuark& in_rOther);
  SQuark& roComplexSubtrUpdate(const SQuark& in_rOther);

  // Multiplication, division, powers and scaling.
  SQuark& roMultUpdate(const SQuark& in_rOther);
  SQuark& roDivUpdate(const SQuark& in_rOther);
  SQuark& roDivRevUpdate(const SQuark& in_rOther);
  SQuark& roAssignProduct(const SQuark& in_rFirst, const SQuark& in_rSecond);
  // this := this + a * b and this := this - a * b, the product first rounded into this layout
  // (roAssignProduct), then added (roAddUpdate) or subtracted (roSubtrUpdate): the terms of the
  // element kernels' products and dot products.
  SQuark& roMultAddUpdate(const SQuark& in_rA, const SQuark& in_rB);
  SQuark& roMultSubtrUpdate(const SQuark& in_rA, const SQuark& in_rB);
  SQuark& roPowerUpdate(ulong in_unPower, bool in_bPositive);
  SQuark& roPowerUpdate(AFInteger& in_rPower);
  SQuark& roScaleUpdate(slong in_sPower);
  SQuark& roMultBy2Update();
  SQuark& roNegateUpdate();
  // -z of the complex value this views: the imaginary part's sign, then the real part's, each
  // only when that part is not zero.
  SQuark& roComplexNegateUpdate();
  SQuark& roFracPartUpdate();

  // Complex kernels and square roots (quark_complex.cpp, quark_sqrt.cpp).
  SQuark& roComplexMultUpdate(const SQuark& in_rOther);
  SQuark& roComplexConjMultUpdate(const SQuark& in_rOther);
  SQuark& roComplexDivUpdate(const SQuark& in_rOther);
  SQuark& roComplexDivRevUpdate(const SQuark& in_rOther);
  SQuark& roComplexMultRealUpdate(const SQuark& in_rOther);
  // conj(z) * x for a real x of any layout: a non-zero imaginary part's sign flipped first, then
  // each part multiplied, imaginary first, rounded into this layout.
  SQuark& roComplexConjMultRealUpdate(const SQuark& in_rOther);
  SQuark& roComplexDivRealUpdate(const SQuark& in_rOther);
  SQuark& roComplexSqrtUpdate();
  SQuark& roInverseSqrtUpdate();
  bool bIsConverged(ulong in_unBits) const;

  // Conversions to float and double (quark_convert.cpp) and decimal output (quark_write.cpp).
  float fGetFloat() const;
  double dGetDouble() const;
  float fGetFloatShort() const;
  double dGetDoubleShort() const;
  std::ostream& Write(std::ostream& io_rStream, int in_iWidth, int in_iBefore, int in_iDigits,
                      int in_iExponentDigits) const;

  // Format helpers.
  SQuark& roSetPartView(const SQuark& in_rComplex, bool in_bRealPart);
};

// Views with their own storage for layouts {1,1} and {1,2}; they start as zero. A copy gets its
// own words (a plain copy would keep pointing at the source's storage).
class SQuarkM1 : public SQuark {
 public:
  SQuarkM1();
  // From a float, exactly; NaN, infinity and denormals throw (quark_convert.cpp).
  explicit SQuarkM1(const float* in_pfWildFloat);
  // The same without a check: NaN, infinity, denormals and zero give zero.
  SQuarkM1& roSetFloat(const float* in_pfValue);
  // From a float of either zero or normal value, exactly and without a test (a denormal, an
  // infinity or a NaN gives words of no meaning); a zero writes the mantissa word only.
  explicit SQuarkM1(float in_fValue);
  // From a 32-bit integer, exactly.
  explicit SQuarkM1(slong in_sValue);
  SQuarkM1(const SQuarkM1& in_rOther);
  SQuarkM1& operator=(const SQuarkM1& in_rOther);

  ulong aunWords[2];
};

class SQuarkM2 : public SQuark {
 public:
  SQuarkM2();
  // From a double, exactly; NaN, infinity and denormals throw (quark_convert.cpp).
  explicit SQuarkM2(const double* in_pfWildDouble);
  // From a finite normal or zero double, unchecked.
  explicit SQuarkM2(double in_dValue);
  // Without a check: NaN, infinity, denormals and zero give zero.
  SQuarkM2& roSetDouble(const double* in_pdValue);
  SQuarkM2(const SQuarkM2& in_rOther);
  SQuarkM2& operator=(const SQuarkM2& in_rOther);

  ulong aunWords[3];
};

ulong unCountLeadingZeros(ulong in_unWord);

extern constinit const UQuarkHead theQuarkHeadM1;
extern constinit const UQuarkHead theQuarkHeadM2;
extern constinit const UQuarkHead theQuarkHeadM3;
extern constinit const UQuarkHead theQuarkHeadM4;
extern constinit const SQuark theQuarkOne;

// The layout {1, kM} as an object that the compiler sees: the kernels of one length put their
// operands' words on it, so that the views' layout reads fold to constants.
template <ulong kM>
inline constexpr UQuarkHead kHeadOfLength(1, kM);

}  // namespace velmora
