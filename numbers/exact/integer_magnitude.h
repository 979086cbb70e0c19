#pragma once
// The magnitude and sign of an integer of either class, as limbs least significant first.
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"

namespace velmora {

struct SIntegerMagnitude {
  const ulong* puLimbs;
  uint64 unCount;
  bool bNonNegative;
  ulong unOwn;  // the limb of a 32-bit integer

  SIntegerMagnitude(const SIntegerMagnitude&) = delete;
  explicit SIntegerMagnitude(const AFInteger& in_rInteger) : puLimbs(&unOwn), unCount(1), bNonNegative(true), unOwn(0) {
    if (in_rInteger.unTypeCode() == rClassInfo(EClass::CFInteger4).unTypeCode) {
      const slong sValue = static_cast<const CFInteger4&>(in_rInteger).sValue;
      bNonNegative = sValue >= 0;
      unOwn = sValue < 0 ? 0u - static_cast<ulong>(sValue) : static_cast<ulong>(sValue);
      return;
    }
    const auto& rX = static_cast<const CFIntegerX&>(in_rInteger);
    puLimbs = rX.puLimbs();
    unCount = CFIntegerX::unLimbs(rX.sLimbCount);
    bNonNegative = rX.sLimbCount > 0;
  }

  bool bIsZero() const { return unCount == 1 && puLimbs[0] == 0; }
  // The bit length of the magnitude (0 for zero).
  uint64 unBitLength() const {
    uint64 n = unCount;
    while (n > 1 && puLimbs[n - 1] == 0) --n;
    if (puLimbs[n - 1] == 0) return 0;
    return 32 * n - static_cast<uint64>(__builtin_clz(puLimbs[n - 1]));
  }
  // The magnitude when it fits 64 bits.
  bool bFits64(uint64& out_un) const {
    for (uint64 i = 2; i < unCount; ++i)
      if (puLimbs[i] != 0) return false;
    out_un = puLimbs[0] | (unCount > 1 ? uint64{puLimbs[1]} << 32 : 0);
    return true;
  }
};

}  // namespace velmora
