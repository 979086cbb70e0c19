#pragma once
// Floats and doubles into the multi-precision format and back.
#include "mpcore/quark_head.h"

namespace velmora {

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
