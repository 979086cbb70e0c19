#pragma once
// Floats and doubles into the multi-precision format and back.
#include <bit>
#include <cstdint>

#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"

namespace velmora {

namespace quark {

// The two words of a float's exact {1, 1} value, as SQuarkM1::roSetFloat writes them, formed in
// registers from the bit pattern (nothing is raised): a zero, a denormal, an infinity or a NaN has
// mantissa word 0, and then its exponent word is not written.
struct SFloatWords {
  ulong unExponent;
  ulong unMantissa;
};

VELMORA_FORCE_INLINE inline SFloatWords sFloatWords(std::uint32_t in_unBits) {
  const ulong unBiased = (in_unBits >> 23) & 0xFFu;
  if (unBiased == 0 || unBiased == 0xFFu) return {0, 0};
  ulong unMantissa = ((in_unBits << 7) & 0x3FFFFFFFu) | kQuarkLeadBit;
  if ((in_unBits & 0x80000000u) == 0) unMantissa |= kQuarkSignBit;
  return {unBiased + 0x7FFFFF82u, unMantissa};
}

// The same words stored as SQuarkM1::roSetFloat stores them: a zero or wild float writes only the
// mantissa word. Inline, so that a loop that enters floats keeps them in registers.
VELMORA_FORCE_INLINE inline void SetFloatWords(ulong* out_pu, const float* in_pf) {
  const SFloatWords w = sFloatWords(std::bit_cast<std::uint32_t>(*in_pf));
  if (w.unMantissa != 0) out_pu[0] = w.unExponent;
  out_pu[1] = w.unMantissa;
}

// The words of a double's value from its bit pattern: exact for a normal double, mantissa word 0
// alone for either zero.
VELMORA_FORCE_INLINE inline void SetDoubleBitsWords(ulong* out_pu, std::uint64_t in_unBits) {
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

// The three words of a double's exact {1, 2} value as SQuarkM2::roSetDouble stores them, inline
// for the loops that enter a double per element: a zero, a denormal, an infinity or a NaN writes
// only mantissa word 0 (nothing is raised).
VELMORA_FORCE_INLINE inline void SetDoubleWords(ulong* out_pu, const double* in_pd) {
  const std::uint64_t unBits = std::bit_cast<std::uint64_t>(*in_pd);
  const ulong unBiased = ulong(unBits >> 52) & 0x7FFu;
  if (unBiased == 0 || unBiased == 0x7FFu) {
    out_pu[1] = 0;
    return;
  }
  SetDoubleBitsWords(out_pu, unBits);
}

}  // namespace quark

// A complex {1,1} value with its own storage (real part first), for pairs of floats.
class SQuarkM1Complex : public SQuarkM1 {
 public:
  SQuarkM1Complex();
  SQuarkM1Complex(const SQuarkM1Complex& in_rOther);
  SQuarkM1Complex& operator=(const SQuarkM1Complex& in_rOther);

  // Real and imaginary part from two consecutive floats, each as SQuarkM1::roSetFloat.
  SQuarkM1Complex& roSetFloatPair(const float* in_pfPair);

  ulong aunPairWords[4];
};

// A complex {1,2} value with its own storage (real part first), for pairs of doubles.
class SQuarkM2Complex : public SQuarkM2 {
 public:
  SQuarkM2Complex();
  SQuarkM2Complex(const SQuarkM2Complex& in_rOther);
  SQuarkM2Complex& operator=(const SQuarkM2Complex& in_rOther);

  // Real and imaginary part from two consecutive doubles, each as SQuarkM2::roSetDouble.
  SQuarkM2Complex& roSetDoublePair(const double* in_pdPair);

  ulong aunPairWords[6];
};

}  // namespace velmora
