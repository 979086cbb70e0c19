#pragma once
// CFReal8: a real number of double precision.
#include "numbers/object_block.h"
#include "numbers/real/afreal_float.h"

namespace velmora {

class CFReal8 : public AFRealFloat {
 public:
  VELMORA_REAL_FLOAT_USING
  VELMORA_CLASS_IDENTITY(CFReal8)

  // Stores the value as given, without a test.
  constexpr explicit CFReal8(double in_dValue) : dValue(in_dValue) {}
  constexpr CFReal8(const CFReal8&) = default;
  // Refuses a NaN, an infinity or a denormal (zb::CInvalidData), and heap memory handed over
  // by a pool's operator new (zb::CWrongCtor); keeps a negative zero.
  explicit CFReal8(double* in_pdWildDouble);

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CFReal8); }
  // A negative zero is zero; a NaN is not.
  bool bIsZero() const override { return dValue == 0.0; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREALFLOAT_OPS(VELMORA_OVERRIDE_REAL)

  double dValue;
};

}  // namespace velmora
