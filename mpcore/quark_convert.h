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

}  // namespace velmora
