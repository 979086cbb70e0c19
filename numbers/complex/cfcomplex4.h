#pragma once
// CFComplex4: a complex number of two single-precision parts.
#include "numbers/complex/afcomplex.h"
#include "numbers/object_block.h"

namespace velmora {

class CFComplex4 : public AFComplexFloat {
 public:
  VELMORA_COMPLEX_FLOAT_USING
  VELMORA_CLASS_IDENTITY(CFComplex4)

  // Stores the parts as given, without a test.
  constexpr CFComplex4(float in_fRe, float in_fIm) : fRe(in_fRe), fIm(in_fIm) {}
  constexpr CFComplex4(const CFComplex4&) = default;

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CFComplex4); }
  bool bIsZero() const override { return fRe == 0.0f && fIm == 0.0f; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE)
  VELMORA_AFCOMPLEX_OPS(VELMORA_OVERRIDE)
  VELMORA_AFCOMPLEXFLOAT_OPS(VELMORA_OVERRIDE)

  float fRe;
  float fIm;
};

}  // namespace velmora
