#pragma once
// CFIntegerX: an integer that does not fit 32 signed bits. The header holds the signed limb
// count n (its sign is the value's); abs(n) limbs follow inline, least significant first.
#include "numbers/afreal_exact.h"
#include "numbers/object_block.h"

namespace velmora {

class CFIntegerX : public AFInteger {
 public:
  VELMORA_REAL_USING
  VELMORA_CLASS_IDENTITY(CFIntegerX)

  // Sets the limb count only; the block must hold unBlockBytes(n) bytes and the caller writes
  // the limbs.
  constexpr explicit CFIntegerX(slong in_sLimbCount) : sLimbCount(in_sLimbCount) {}
  constexpr CFIntegerX(const CFIntegerX&) = default;

  // A new integer of in_unLength limbs in one block: copied from in_puSource, or left for the
  // caller to write when it is null; negative when the flag is false. A count of 0 or above
  // kMaxLimbs is refused with zb::CInvalidArg.
  static constexpr ulong kMaxLimbs = 0x40000000;
  static CFIntegerX& roAllocate(ulong in_unLength, const ulong* in_puSource, bool in_bNonNegative,
                                CPoolRef& in_rPoolRef);

  static constexpr uint64 unLimbs(slong in_sLimbCount) {
    return in_sLimbCount < 0 ? uint64{0} - static_cast<uint64>(sint64{in_sLimbCount})
                             : static_cast<uint64>(in_sLimbCount);
  }
  static constexpr uint64 unBlockBytes(slong in_sLimbCount) {
    return velmora::unBlockBytes<CFIntegerX>(unLimbs(in_sLimbCount));
  }

  AObject& roClone(CPoolRef& in_rPoolRef) const override { return roCloneBlock(*this, in_rPoolRef); }
  uint64 unSizeOf() const override { return unBlockBytes(sLimbCount); }
  // A multi-word integer is never zero.
  bool bIsZero() const override { return false; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREALEXACT_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFINTEGER_OPS(VELMORA_OVERRIDE_REAL)

  ulong* puLimbs() { return puInlineWords(*this); }
  const ulong* puLimbs() const { return puInlineWords(*this); }

  slong sLimbCount;
};

}  // namespace velmora
