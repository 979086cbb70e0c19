#include "mpcore/quark_convert.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "mpcore/quark_exponent.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

// Exponent and mantissa word of a normal or zero float; zero writes only the mantissa word.
void SetFromFloatBits(ulong* out_pu, std::uint32_t in_unBits) {
  if ((in_unBits & 0x7FFFFFFFu) == 0) {
    out_pu[1] = 0;
    return;
  }
  ulong unMantissa = ((in_unBits << 7) & 0x3FFFFFFFu) | kQuarkLeadBit;
  if ((in_unBits & 0x80000000u) == 0) unMantissa |= kQuarkSignBit;
  out_pu[0] = ((in_unBits >> 23) & 0xFFu) + 0x7FFFFF82u;
  out_pu[1] = unMantissa;
}

void SetFromDoubleBits(ulong* out_pu, std::uint64_t in_unBits) {
  if ((in_unBits & 0x7FFFFFFFFFFFFFFFull) == 0) {
    out_pu[1] = 0;
    return;
  }
  const std::uint64_t unFraction = (in_unBits & 0x000FFFFFFFFFFFFFull) << 10;
  ulong unHigh = ulong(unFraction >> 32) | kQuarkLeadBit;
  if ((in_unBits >> 63) == 0) unHigh |= kQuarkSignBit;
  out_pu[0] = ulong((in_unBits >> 52) & 0x7FFu) + 0x7FFFFC02u;
  out_pu[1] = unHigh;
  out_pu[2] = ulong(unFraction);
}

}  // namespace

SQuarkM1::SQuarkM1(const float* in_pfWildFloat) : SQuark(theQuarkHeadM1, aunWords), aunWords{0, 0} {
  if (bIsWildFloat(in_pfWildFloat))
    zb::Throw<zb::CInvalidData>("SQuarkM1::SQuarkM1(float*): *in_pfWildFloat is not legal");
  SetFromFloatBits(aunWords, std::bit_cast<std::uint32_t>(*in_pfWildFloat));
}

SQuarkM1& SQuarkM1::roSetFloat(const float* in_pfValue) {
  if (bIsWildFloat(in_pfValue)) {
    puWords[1] = 0;
  } else {
    SetFromFloatBits(puWords, std::bit_cast<std::uint32_t>(*in_pfValue));
  }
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
  static_cast<SQuarkM1&>(*this).roSetFloat(in_pfPair);
  // The imaginary half: the same rule on the next two words.
  if (bIsWildFloat(in_pfPair + 1)) {
    aunPairWords[3] = 0;
  } else {
    SetFromFloatBits(aunPairWords + 2, std::bit_cast<std::uint32_t>(in_pfPair[1]));
  }
  return *this;
}

SQuarkM2::SQuarkM2(const double* in_pfWildDouble) : SQuark(theQuarkHeadM2, aunWords), aunWords{0, 0, 0} {
  if (bIsWildDouble(in_pfWildDouble))
    zb::Throw<zb::CInvalidData>("SQuarkM2::SQuarkM2(double*): *in_pfWildDouble is not legal");
  SetFromDoubleBits(aunWords, std::bit_cast<std::uint64_t>(*in_pfWildDouble));
}

SQuarkM2::SQuarkM2(double in_dValue) : SQuark(theQuarkHeadM2, aunWords), aunWords{0, 0, 0} {
  SetFromDoubleBits(aunWords, std::bit_cast<std::uint64_t>(in_dValue));
}

float SQuark::fGetFloatShort() const {
  const ulong w = unFirstMantissaWord();
  if (w == 0) return 0.0f;
  const ulong unFlipped = w ^ kQuarkSignBit;
  ulong unBits = ulong(static_cast<slong>(unFlipped) >> 7) & 0x807FFFFFu;
  if (unFlipped & 0x40u) unBits += 1;  // a carry out of the fraction makes the value 1
  return std::bit_cast<float>(unBits | 0x3F000000u);
}

double SQuark::dGetDoubleShort() const {
  const ulong w = unFirstMantissaWord();
  if (w == 0) return 0.0;
  const ulong unSecond = unMantissaWords() > 1 ? puMantissa()[1] : 0u;
  const std::uint64_t unWide = (std::uint64_t(w ^ kQuarkSignBit) << 32) | unSecond;
  std::uint64_t unBits =
      std::uint64_t(static_cast<std::int64_t>(unWide) >> 10) & 0x800FFFFFFFFFFFFFull;
  if (unSecond & 0x200u) unBits += 1;
  return std::bit_cast<double>(unBits | 0x3FE0000000000000ull);
}

float SQuark::fGetFloat() const {
  if (bIsZero()) return 0.0f;
  bool bNegative = false;
  const ulong unX = quark::unExponentMagnitude(*this, bNegative);
  const float m = fGetFloatShort();
  const bool bUnit = std::fabs(m) == 1.0f;
  if (!bNegative) {
    if (unX < 128 || (unX == 128 && !bUnit)) return std::ldexp(m, int(unX));
    RaiseFpException(1);
    return 0.0f;
  }
  if (unX < 126 || (unX == 126 && bUnit)) return std::ldexp(m, -int(unX));
  RaiseFpException(0);
  return 0.0f;
}

double SQuark::dGetDouble() const {
  if (bIsZero()) return 0.0;
  bool bNegative = false;
  const ulong unX = quark::unExponentMagnitude(*this, bNegative);
  const double m = dGetDoubleShort();
  const bool bUnit = std::fabs(m) == 1.0;
  if (!bNegative) {
    if (unX < 1024 || (unX == 1024 && !bUnit)) return std::ldexp(m, int(unX));
    RaiseFpException(1);
    return 0.0;
  }
  if (unX < 1022 || (unX == 1022 && bUnit)) return std::ldexp(m, -int(unX));
  RaiseFpException(0);
  return 0.0;
}

}  // namespace velmora
