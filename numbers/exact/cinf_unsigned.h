#pragma once
// CInfUnsigned: the point at infinity of the complex plane, what a non-zero number divided by
// zero gives. On the left of an operator it does not dispatch: it decides from the right
// operand's predicates.
#include "numbers/acomplex.h"
#include "numbers/object_block.h"

namespace velmora {

class CInfUnsigned : public AComplex {
 public:
  VELMORA_NUMBER_USING
  VELMORA_CLASS_IDENTITY(CInfUnsigned)

  constexpr CInfUnsigned() = default;
  constexpr CInfUnsigned(const CInfUnsigned&) = default;

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CInfUnsigned); }
  bool bIsZero() const override { return false; }
  bool bIsFloat() const override { return false; }
  bool bIsReal() const override { return false; }
  bool bIsFinite() const override { return false; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE)
};

}  // namespace velmora
