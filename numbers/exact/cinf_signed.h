#pragma once
// CInfSigned: plus or minus infinity on the real line. On the left of an operator it does not
// dispatch: it decides from the right operand's predicates.
#include "numbers/areal.h"
#include "numbers/object_block.h"

namespace velmora {

class CInfSigned : public AReal {
 public:
  VELMORA_REAL_USING
  VELMORA_CLASS_IDENTITY(CInfSigned)

  constexpr explicit CInfSigned(bool in_bPositive) : bPositive(in_bPositive) {}
  constexpr CInfSigned(const CInfSigned&) = default;

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CInfSigned); }
  bool bIsZero() const override { return false; }
  bool bIsFloat() const override { return false; }
  bool bIsReal() const override { return true; }
  bool bIsFinite() const override { return false; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)

  // The sign occupies the low byte of a word: true for plus infinity.
  bool bPositive;
};

}  // namespace velmora
