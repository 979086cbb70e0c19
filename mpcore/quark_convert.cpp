#include "mpcore/quark_convert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "mpcore/quark_exponent.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

// The signed mantissa in [1/2, 1] of a non-zero value's first word (float: 24 bits, rounded by
// bit 6) or first two words (double: 53 bits, rounded by bit 9 of the second); 0 for zero.
inline float fMantissaOf(const SQuark& in_r) {
  const ulong w = in_r.unFirstMantissaWord();
  if (w == 0) return 0.0f;
  const ulong unFlipped = w ^ kQuarkSignBit;
  ulong unBits = ulong(static_cast<slong>(unFlipped) >> 7) & 0x807FFFFFu;
  if (unFlipped & 0x40u) unBits += 1;  // a carry out of the fraction makes the value 1
  return std::bit_cast<float>(unBits | 0x3F000000u);
}

inline double dMantissaOf(const SQuark& in_r) {
  const ulong w = in_r.unFirstMantissaWord();
  if (w == 0) return 0.0;
  const ulong unSecond = in_r.unMantissaWords() > 1 ? in_r.puMantissa()[1] : 0u;
  const std::uint64_t unWide = (std::uint64_t(w ^ kQuarkSignBit) << 32) | unSecond;
  std::uint64_t unBits =
      std::uint64_t(static_cast<std::int64_t>(unWide) >> 10) & 0x800FFFFFFFFFFFFFull;
  if (unSecond & 0x200u) unBits += 1;
  return std::bit_cast<double>(unBits | 0x3FE0000000000000ull);
}

// m · 2^x for a normal result: x added to m's exponent field, which is exact and raises nothing.
template <class T>
T Scaled(T in_m, sint64 in_sX) {
  using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  constexpr int kFractionBits = std::numeric_limits<T>::digits - 1;
  return std::bit_cast<T>(std::bit_cast<U>(in_m) + (U(in_sX) << kFractionBits));
}

// A non-zero value m · 2^x, m its signed mantissa in [1/2, 1] as a float or double (from the
// short conversion), in that format: from 2^max up it overflows, below 2^(2 − max) it underflows
// (no subnormals). Out of range gives zero and the flag.
template <class T>
T ScaleIntoFormat(const SQuark& in_r, T in_m, ulong in_unMax) {
  bool bNegative = false;
  ulong unX;
  if (in_r.unExponentWords() == 1) {
    const ulong w = in_r.puWords[0];
    bNegative = (w & kQuarkSignBit) == 0;
    unX = bNegative ? kQuarkSignBit - w : w & ~kQuarkSignBit;
  } else {
    unX = quark::unExponentMagnitude(in_r, bNegative);
  }
  const bool bUnit = std::fabs(in_m) == T(1);
  if (!bNegative) {
    if (unX < in_unMax || (unX == in_unMax && !bUnit)) return Scaled(in_m, sint64(unX));
    RaiseFpException(1);
    return T(0);
  }
  const ulong unMin = in_unMax - 2;
  if (unX < unMin || (unX == unMin && bUnit)) return Scaled(in_m, -sint64(unX));
  RaiseFpException(0);
  return T(0);
}

}  // namespace

SQuarkM1::SQuarkM1(const float* in_pfWildFloat) : SQuark(theQuarkHeadM1, aunWords), aunWords{0, 0} {
  if (bIsWildFloat(in_pfWildFloat))
    zb::Throw<zb::CInvalidData>("SQuarkM1::SQuarkM1(float*): *in_pfWildFloat is not legal");
  quark::SetFloatWords(aunWords, in_pfWildFloat);
}

SQuarkM1& SQuarkM1::roSetFloat(const float* in_pfValue) {
  quark::SetFloatWords(puWords, in_pfValue);
  return *this;
}

SQuarkM1Complex::SQuarkM1Complex() : aunPairWords{0, 0, 0, 0} { puWords = aunPairWords; }
SQuarkM1Complex::SQuarkM1Complex(const SQuarkM1Complex& in_rOther) : SQuarkM1() {
  for (int i = 0; i < 4; ++i) aunPairWords[i] = in_rOther.aunPairWords[i];
  puWords = aunPairWords;
}
SQuarkM1Complex& SQuarkM1Complex::operator=(const SQuarkM1Complex& in_rOther) {
  for (int i = 0; i < 4; ++i) aunPairWords[i] = in_rOther.aunPairWords[i];
  return *this;
}

SQuarkM1Complex& SQuarkM1Complex::roSetFloatPair(const float* in_pfPair) {
  quark::SetFloatWords(aunPairWords, in_pfPair);
  quark::SetFloatWords(aunPairWords + 2, in_pfPair + 1);
  return *this;
}

SQuarkM2::SQuarkM2(const double* in_pfWildDouble) : SQuark(theQuarkHeadM2, aunWords), aunWords{0, 0, 0} {
  if (bIsWildDouble(in_pfWildDouble))
    zb::Throw<zb::CInvalidData>("SQuarkM2::SQuarkM2(double*): *in_pfWildDouble is not legal");
  quark::SetDoubleBitsWords(aunWords, std::bit_cast<std::uint64_t>(*in_pfWildDouble));
}

SQuarkM2::SQuarkM2(double in_dValue) : SQuark(theQuarkHeadM2, aunWords), aunWords{0, 0, 0} {
  quark::SetDoubleBitsWords(aunWords, std::bit_cast<std::uint64_t>(in_dValue));
}

SQuarkM2& SQuarkM2::roSetDouble(const double* in_pdValue) {
  quark::SetDoubleWords(puWords, in_pdValue);
  return *this;
}

SQuarkM2Complex::SQuarkM2Complex() : aunPairWords{0, 0, 0, 0, 0, 0} { puWords = aunPairWords; }
SQuarkM2Complex::SQuarkM2Complex(const SQuarkM2Complex& in_rOther) : SQuarkM2() {
  std::copy_n(in_rOther.aunPairWords, 6, aunPairWords);
  puWords = aunPairWords;
}
SQuarkM2Complex& SQuarkM2Complex::operator=(const SQuarkM2Complex& in_rOther) {
  std::copy_n(in_rOther.aunPairWords, 6, aunPairWords);
  return *this;
}

SQuarkM2Complex& SQuarkM2Complex::roSetDoublePair(const double* in_pdPair) {
  quark::SetDoubleWords(aunPairWords, in_pdPair);
  quark::SetDoubleWords(aunPairWords + 3, in_pdPair + 1);
  return *this;
}

float SQuark::fGetFloatShort() const { return fMantissaOf(*this); }

double SQuark::dGetDoubleShort() const { return dMantissaOf(*this); }

float SQuark::fGetFloat() const {
  return bIsZero() ? 0.0f : ScaleIntoFormat(*this, fMantissaOf(*this), 128);
}

double SQuark::dGetDouble() const {
  return bIsZero() ? 0.0 : ScaleIntoFormat(*this, dMantissaOf(*this), 1024);
}

}  // namespace velmora
