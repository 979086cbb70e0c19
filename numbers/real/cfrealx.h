#pragma once
// CFRealX: a multi-precision real number of layout {E, M}. The header holds E and M; the E
// exponent words and M mantissa words follow it inline.
#include "mpcore/quark_head.h"
#include "numbers/object_block.h"
#include "numbers/real/afreal_float.h"

namespace velmora {

class CFRealX : public AFRealFloat {
 public:
  VELMORA_REAL_FLOAT_USING
  VELMORA_CLASS_IDENTITY(CFRealX)

  // Sets the layout words only; the block must hold unBlockBytes(E, M) bytes and the caller
  // writes the value.
  constexpr CFRealX(ulong in_unExponentWords, ulong in_unMantissaWords)
      : oHead(in_unExponentWords, in_unMantissaWords) {}
  constexpr CFRealX(const CFRealX&) = default;
  // The layout of the head; the block must hold unBlockBytes of it. The second form also
  // assigns the value with rounding into that layout.
  explicit constexpr CFRealX(const UQuarkHead& in_rHead)
      : oHead(in_rHead) {}
  CFRealX(const UQuarkHead& in_rHead, const SQuark& in_rValue);

  // A new number of the layout, value not set.
  static CFRealX& roAllocate(const UQuarkHead& in_rHead, CPoolRef& in_rPoolRef);
  // A new number of the layout holding the value rounded into it; a non-zero value that
  // vanishes (its exponent does not fit) frees the block and throws 202 or 201 by the status.
  static CFRealX& roAllocate(const UQuarkHead& in_rHead, const SQuark& in_rValue,
                             CPoolRef& in_rPoolRef);
  static CFRealX& roAllocate(const UQuarkHead& in_rHead, const CFRealX& in_rValue,
                             CPoolRef& in_rPoolRef);
  // New numbers of the layout from machine and exact values, rounded into it. A NaN, an
  // infinity or a denormal is refused with zb::CInvalidData before anything is allocated.
  static CFRealX& roMake(const UQuarkHead& in_rHead, float in_fValue, CPoolRef& in_rPoolRef);
  static CFRealX& roMake(const UQuarkHead& in_rHead, double in_dValue, CPoolRef& in_rPoolRef);
  static CFRealX& roMake(const UQuarkHead& in_rHead, slong in_sValue, CPoolRef& in_rPoolRef);
  static CFRealX& roMake(const UQuarkHead& in_rHead, ulong in_unValue, CPoolRef& in_rPoolRef);
  static CFRealX& roMake(const UQuarkHead& in_rHead, const CFIntegerX& in_rValue,
                         CPoolRef& in_rPoolRef);
  static CFRealX& roMake(const UQuarkHead& in_rHead, const CFFractional& in_rValue,
                         CPoolRef& in_rPoolRef);

  static constexpr uint64 unBlockBytes(ulong in_unExponentWords, ulong in_unMantissaWords) {
    return velmora::unBlockBytes<CFRealX>(uint64{in_unExponentWords} + in_unMantissaWords);
  }

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override {
    return unBlockBytes(oHead.unExponentWords, oHead.unMantissaWords);
  }
  // Zero when the first mantissa word is 0.
  bool bIsZero() const override { return puWords()[oHead.unExponentWords] == 0; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREALFLOAT_OPS(VELMORA_OVERRIDE_REAL)
  // The fractional part in place; only the multi-precision class has it.
  virtual AFRealFloat& roFracPartUpdate();

  // E exponent words, then M mantissa words; a view of them shares the object's layout.
  ulong* puWords() { return puInlineWords(*this); }
  const ulong* puWords() const { return puInlineWords(*this); }
  SQuark sView() { return SQuark(oHead, puWords()); }

  UQuarkHead oHead;
};

}  // namespace velmora
