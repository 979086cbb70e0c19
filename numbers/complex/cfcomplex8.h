#pragma once
// CFComplex8: a complex number of two double-precision parts.
#include "numbers/complex/afcomplex.h"
#include "numbers/object_block.h"

namespace velmora {

class CFComplex8 : public AFComplexFloat {
 public:
  VELMORA_COMPLEX_FLOAT_USING
  VELMORA_CLASS_IDENTITY(CFComplex8)

  // Stores the parts as given, without a test.
  constexpr CFComplex8(double in_dRe, double in_dIm) : dRe(in_dRe), dIm(in_dIm) {}
  constexpr CFComplex8(const CFComplex8&) = default;

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return sizeof(CFComplex8); }
  bool bIsZero() const override { return dRe == 0.0 && dIm == 0.0; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE)
  VELMORA_AFCOMPLEX_OPS(VELMORA_OVERRIDE)
  VELMORA_AFCOMPLEXFLOAT_OPS(VELMORA_OVERRIDE)

  double dRe;
  double dIm;
};

}  // namespace velmora
