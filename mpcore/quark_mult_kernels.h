#pragma once
// The product kernels by mantissa length, as the product file's tables and dispatch call them,
// and the bands of lengths whose files build them (quark_mult_limbs.h): small files that build in
// parallel, none long, instead of one that builds them all. Each length lies in exactly one band
// of each kind.
#include <array>

#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"

namespace velmora::quark {

// x * y for one layout: {1, kM} for kM <= 4, else of mantissa length kM (0: any length).
template <ulong kM>
SQuark& ProductOneLayout(SQuark& dst, const SQuark& x, const SQuark& y);
// x * y for mantissas of kM words (a length of its own or one between them), any exponent words.
template <ulong kM>
void MultLong(SQuark& dst, const SQuark& x, const SQuark& y);

}  // namespace velmora::quark

// The products' bands (ProductOneLayout, MultLong, MultLongKernel, MultLongPortableKernel).
#define VELMORA_QUARK_PRODUCTS_5_20(X) \
  X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20)
#define VELMORA_QUARK_PRODUCTS_21_28(X) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28)
#define VELMORA_QUARK_PRODUCTS_29_64(X) X(29) X(30) X(31) X(32) X(64)
// The terms' bands (MultAccumulateLongKernel, MultAccumulateLongDot, MultAccumulateLongDotApart).
#define VELMORA_QUARK_TERMS_5_16(X) \
  X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16)
#define VELMORA_QUARK_TERMS_17_22(X) X(17) X(18) X(19) X(20) X(21) X(22)
#define VELMORA_QUARK_TERMS_23_27(X) X(23) X(24) X(25) X(26) X(27)
#define VELMORA_QUARK_TERMS_28_31(X) X(28) X(29) X(30) X(31)
#define VELMORA_QUARK_TERMS_32_64(X) X(32) X(64)
// The bands of the lengths between (MultLong).
#define VELMORA_QUARK_BETWEEN_33_46(X) \
  X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46)
#define VELMORA_QUARK_BETWEEN_47_56(X) X(47) X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56)
#define VELMORA_QUARK_BETWEEN_57_63(X) X(57) X(58) X(59) X(60) X(61) X(62) X(63)

namespace velmora::quark {
inline constexpr ulong kProductBands[] = {
    VELMORA_QUARK_PRODUCTS_5_20(VELMORA_QUARK_SIZE_ENTRY)
        VELMORA_QUARK_PRODUCTS_21_28(VELMORA_QUARK_SIZE_ENTRY)
            VELMORA_QUARK_PRODUCTS_29_64(VELMORA_QUARK_SIZE_ENTRY)};
inline constexpr ulong kTermBands[] = {
    VELMORA_QUARK_TERMS_5_16(VELMORA_QUARK_SIZE_ENTRY)
        VELMORA_QUARK_TERMS_17_22(VELMORA_QUARK_SIZE_ENTRY)
            VELMORA_QUARK_TERMS_23_27(VELMORA_QUARK_SIZE_ENTRY)
                VELMORA_QUARK_TERMS_28_31(VELMORA_QUARK_SIZE_ENTRY)
                    VELMORA_QUARK_TERMS_32_64(VELMORA_QUARK_SIZE_ENTRY)};
inline constexpr ulong kBetweenBands[] = {
    VELMORA_QUARK_BETWEEN_33_46(VELMORA_QUARK_SIZE_ENTRY)
        VELMORA_QUARK_BETWEEN_47_56(VELMORA_QUARK_SIZE_ENTRY)
            VELMORA_QUARK_BETWEEN_57_63(VELMORA_QUARK_SIZE_ENTRY)};
static_assert(bAreLongSizes(kProductBands) && bAreLongSizes(kTermBands));
static_assert([] {
  for (ulong k = 0; k < std::size(kBetweenBands); ++k)
    if (kBetweenBands[k] != kFirstBetweenKernels + k) return false;
  return std::size(kBetweenBands) == kLastBetweenKernels - kFirstBetweenKernels + 1;
}());
}  // namespace velmora::quark
