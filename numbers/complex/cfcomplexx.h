#pragma once
// CFComplexX: a complex number of two multi-precision parts of one layout {E, M}. The header holds
// E and M; the real part's E + M words follow it inline, then the imaginary part's.
#include "mpcore/quark_head.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/object_block.h"

namespace velmora {

class CFComplexX : public AFComplexFloat {
 public:
  VELMORA_COMPLEX_FLOAT_USING
  VELMORA_CLASS_IDENTITY(CFComplexX)

  // Sets the layout words only; the block must hold unBlockBytes(E, M) bytes and the caller
  // writes the parts.
  constexpr CFComplexX(ulong in_unExponentWords, ulong in_unMantissaWords)
      : oHead(in_unExponentWords, in_unMantissaWords) {}
  constexpr CFComplexX(const CFComplexX&) = default;
  explicit constexpr CFComplexX(const UQuarkHead& in_rHead)
      : oHead(in_rHead) {}

  // A new number of the layout, parts not set.
  static CFComplexX& roAllocate(const UQuarkHead& in_rHead, CPoolRef& in_rPoolRef);
  // A new number of the layout holding the two parts rounded into it; a non-zero part that
  // vanishes frees the block and throws 202 or 201 by the status.
  static CFComplexX& roAllocate(const UQuarkHead& in_rHead, const SQuark& in_rRe,
                                const SQuark& in_rIm, CPoolRef& in_rPoolRef);
  static CFComplexX& roAllocate(const UQuarkHead& in_rHead, const CFComplexX& in_rValue,
                                CPoolRef& in_rPoolRef);
  // From machine parts; a NaN, infinite or denormal part is refused with zb::CInvalidData
  // before anything is allocated.
  static CFComplexX& roMake(const UQuarkHead& in_rHead, float in_fRe, float in_fIm,
                            CPoolRef& in_rPoolRef);
  static CFComplexX& roMake(const UQuarkHead& in_rHead, double in_dRe, double in_dIm,
                            CPoolRef& in_rPoolRef);

  static constexpr uint64 unBlockBytes(ulong in_unExponentWords, ulong in_unMantissaWords) {
    return velmora::unBlockBytes<CFComplexX>(2 * (uint64{in_unExponentWords} + in_unMantissaWords));
  }

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override {
    return unBlockBytes(oHead.unExponentWords, oHead.unMantissaWords);
  }
  // Zero when the first mantissa word of both parts is 0.
  bool bIsZero() const override {
    return puRe()[oHead.unExponentWords] == 0 && puIm()[oHead.unExponentWords] == 0;
  }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE)
  VELMORA_AFCOMPLEX_OPS(VELMORA_OVERRIDE)
  VELMORA_AFCOMPLEXFLOAT_OPS(VELMORA_OVERRIDE)

  // The words of each part: E exponent words, then M mantissa words; views of the parts share
  // the object's layout.
  ulong* puRe() { return puInlineWords(*this); }
  const ulong* puRe() const { return puInlineWords(*this); }
  ulong* puIm() { return puRe() + oHead.unGetWords(); }
  const ulong* puIm() const { return puRe() + oHead.unGetWords(); }
  SQuark sRe() { return SQuark(oHead, puRe()); }
  SQuark sIm() { return SQuark(oHead, puIm()); }

  UQuarkHead oHead;
};

}  // namespace velmora
