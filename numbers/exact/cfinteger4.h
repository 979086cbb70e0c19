#pragma once
// CFInteger4: an integer that fits a signed 32-bit word. On the left of a binary operator it
// passes its value to the right operand's machine-integer operations; as a right operand with a
// floating left operand it passes its value to that operand's machine-integer operators.
#include "numbers/afreal_exact.h"
#include "numbers/object_block.h"

namespace velmora {

class CFInteger4 : public AFInteger {
 public:
  VELMORA_REAL_USING
  VELMORA_CLASS_IDENTITY(CFInteger4)

  constexpr explicit CFInteger4(slong in_sValue) : sValue(in_sValue) {}
  constexpr CFInteger4(const CFInteger4&) = default;

  // The constant 1 outside every pool: the denominator every integer reports.
  static CFInteger4& roMakeOne();

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CFInteger4); }
  bool bIsZero() const override { return sValue == 0; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREALEXACT_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFINTEGER_OPS(VELMORA_OVERRIDE_REAL)

  slong sValue;
};

}  // namespace velmora
