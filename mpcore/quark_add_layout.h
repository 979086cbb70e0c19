#pragma once
// The members' sum for one layout, as a template: the sum file builds those of the fixed layouts
// and the general one beside the table that calls them, the band files those of their lengths
// (declared there as built elsewhere, quark_add_kernels.h).
#include "mpcore/quark_add_kernels.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_register_sum.h"

namespace velmora::quark {

// x + y, or x - y with bNegateY, for one layout {1, kM} (kM = 0: {1, M} for the lengths without a
// kernel of their own); dst may share words with x. Out of line, so that the entries that find it
// in their table stay small.
template <ulong kM, bool bNegateY>
[[gnu::noinline, gnu::hot]] SQuark& SumOneLayout(SQuark& dst, const SQuark& x, const SQuark& y) {
  // One exponent word: the first mantissa words at a fixed place.
  const ulong wa = x.puWords[1], wb = y.puWords[1];
  if (wa == 0) {
    dst.roAssign(y);
    return bNegateY ? dst.roNegateUpdate() : dst;
  }
  if (wb == 0) return dst.puWords != x.puWords ? dst.roAssign(x) : dst;
  const bool bSubtract = (((wa ^ wb) & kQuarkSignBit) != 0) != bNegateY;
  if constexpr (kM >= 1 && kM <= 4) {
    AddSubFixed<kM>(dst, x, y, bSubtract);
  } else if constexpr (kM != 0) {
    AddSubRegisters<kM>(dst, x, y, bSubtract);
  } else if (!bAddSubBetweenKernels(dst, x, y, bSubtract)) {
    AddSubGeneric(dst, x, y, bSubtract);
  }
  return dst;
}

}  // namespace velmora::quark
