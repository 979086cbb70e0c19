#pragma once
// AComplex: the unordered numbers (the unsigned infinity and the complex floating numbers).
#include "numbers/anumber.h"

namespace velmora {

class AComplex : public ANumber {
 public:
  bool bIsReal() const override { return false; }

 protected:
  constexpr AComplex() = default;
  constexpr AComplex(const AComplex&) = default;
};

}  // namespace velmora
