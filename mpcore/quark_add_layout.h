#pragma once
// The members' sum for one layout, as a template: the sum file builds those of the fixed layouts
// and the general one beside the table that calls them, the band files those of their lengths
// (declared there as built elsewhere, quark_add_kernels.h).
#include "mpcore/quark_add_kernels.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_register_sum.h"

namespace velmora::quark {

// x + y, or x - y for in_unNegateY = kQuarkSignBit (0: the sum), for one layout {1, kM} (kM = 0:
// {1, M} for the lengths without a kernel of their own); dst may share words with x.
template <ulong kM>
VELMORA_FORCE_INLINE inline SQuark& SignedSumOneLayout(SQuark& dst, const SQuark& x, const SQuark& y,
                                                       ulong in_unNegateY) {
  // One exponent word: the first mantissa words at a fixed place.
  const ulong wa = x.puWords[1], wb = y.puWords[1];
  if (wa == 0) {
    dst.roAssign(y);
    return in_unNegateY ? dst.roNegateUpdate() : dst;
  }
  if (wb == 0) return dst.puWords != x.puWords ? dst.roAssign(x) : dst;
  const bool bSubtract = ((wa ^ wb ^ in_unNegateY) & kQuarkSignBit) != 0;
  if constexpr (kM >= 1 && kM <= 4) {
    AddSubFixed<kM>(dst, x, y, bSubtract);
  } else if constexpr (kM != 0) {
    AddSubRegisters<kM>(dst, x, y, bSubtract);
  } else if (!bAddSubBetweenKernels(dst, x, y, bSubtract)) {
    AddSubGeneric(dst, x, y, bSubtract);
  }
  return dst;
}
// The lengths of the bands: one body for both signs.
template <ulong kM>
[[gnu::noinline, gnu::hot]] VELMORA_NO_CLONE SQuark& SumOfLength(SQuark& dst, const SQuark& x,
                                                                 const SQuark& y,
                                                                 ulong in_unNegateY) {
  return SignedSumOneLayout<kM>(dst, x, y, in_unNegateY);
}

// x + y, or x - y with bNegateY, for one layout as above. Out of line, so that the entries that
// find it in their table stay small; the short layouts and the general one keep a body of each
// sign, the band lengths share theirs.
template <ulong kM, bool bNegateY>
[[gnu::noinline, gnu::hot]] SQuark& SumOneLayout(SQuark& dst, const SQuark& x, const SQuark& y) {
  constexpr ulong kNegateY = bNegateY ? kQuarkSignBit : 0;
  if constexpr (kM > 4) {
    return SumOfLength<kM>(dst, x, y, kNegateY);
  } else {
    return SignedSumOneLayout<kM>(dst, x, y, kNegateY);
  }
}

}  // namespace velmora::quark
