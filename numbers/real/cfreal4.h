#pragma once
// CFReal4: a real number of single precision.
#include "numbers/object_block.h"
#include "numbers/real/afreal_float.h"

namespace velmora {

class CFReal4 : public AFRealFloat {
 public:
  VELMORA_REAL_FLOAT_USING
  VELMORA_CLASS_IDENTITY(CFReal4)

  // Stores the value as given, without a test.
  constexpr explicit CFReal4(float in_fValue) : fValue(in_fValue) {}
  constexpr CFReal4(const CFReal4&) = default;
  // Refuses a NaN, an infinity or a denormal (zb::CInvalidData), and heap memory handed over
  // by a pool's operator new (zb::CWrongCtor); keeps a negative zero.
  explicit CFReal4(float* in_pfWildFloat);

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CFReal4); }
  // A negative zero is zero; a NaN is not.
  bool bIsZero() const override { return fValue == 0.0f; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREALFLOAT_OPS(VELMORA_OVERRIDE_REAL)

  float fValue;
};

}  // namespace velmora
