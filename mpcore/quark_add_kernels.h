#pragma once
// The sum kernels by mantissa length, as the sum file's tables and dispatch call them, and the
// bands of lengths whose files build them (quark_add_limbs.h): small files that build in
// parallel, none long, instead of one that builds them all. Each length lies in exactly one band
// of each kind.
#include <array>

#include "mpcore/quark_head.h"
#include "mpcore/quark_limbs.h"

namespace velmora::quark {

// x + y, or x - y with bNegateY, for one layout {1, kM} (kM = 0: {1, M} for the lengths without a
// kernel of their own); dst may share words with x.
template <ulong kM, bool bNegateY>
SQuark& SumOneLayout(SQuark& dst, const SQuark& x, const SQuark& y);
// The limb kernel for one mantissa length of its own, any exponent words.
template <ulong kM>
void AddSubLong(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);

}  // namespace velmora::quark

// The bands of the members' kernels (SumOneLayout, AddSubLong, AddSubLongKernel) and of those
// with a float or a double entered (AddSubEnteredKernel, AssignEnteredSums).
#define VELMORA_QUARK_SUMS_5_24(X)                                                            \
  X(5)                                                                                        \
  X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) \
      X(22) X(23) X(24)
#define VELMORA_QUARK_SUMS_25_64(X) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(64)

namespace velmora::quark {
// The layouts' sums of the bands are built by the band files, those of the fixed layouts and the
// general one beside the table that calls them (quark_add.cpp).
#define VELMORA_QUARK_BAND_SUMS(k)                                                       \
  extern template SQuark& SumOneLayout<k, false>(SQuark&, const SQuark&, const SQuark&); \
  extern template SQuark& SumOneLayout<k, true>(SQuark&, const SQuark&, const SQuark&);
VELMORA_QUARK_SUMS_5_24(VELMORA_QUARK_BAND_SUMS)
VELMORA_QUARK_SUMS_25_64(VELMORA_QUARK_BAND_SUMS)
#undef VELMORA_QUARK_BAND_SUMS
inline constexpr ulong kSumBands[] = {VELMORA_QUARK_SUMS_5_24(VELMORA_QUARK_SIZE_ENTRY)
                                          VELMORA_QUARK_SUMS_25_64(VELMORA_QUARK_SIZE_ENTRY)};
static_assert(bAreLongSizes(kSumBands));
}  // namespace velmora::quark
