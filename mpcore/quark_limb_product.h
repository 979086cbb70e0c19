#pragma once
// The core's truncated product of layouts {1, Ma} by {1, Mb ≤ Ma} formed on 64-bit limbs, for the
// inverse square root's Newton steps: the same words and flags as quark::MultiplyInto.
#include "mpcore/quark_head.h"

namespace velmora::quark {

// dst := x * y; dst has x's layout {1, Ma}, y is {1, Mb} with Mb ≤ Ma, Ma ≤ kLimbProductWords;
// dst may share words with x or y.
inline constexpr ulong kLimbProductWords = 64;
void MultiplyOnLimbs(SQuark& dst, const SQuark& x, const SQuark& y);
// The same for x and y both of layout {1, Ma}, compiled for that length from 5 to
// kLimbProductFixedWords words: chosen once for a run of products.
inline constexpr ulong kLimbProductFixedWords = 24;
using FMultiplyOnLimbs = void (*)(SQuark& dst, const SQuark& x, const SQuark& y);
FMultiplyOnLimbs pfMultiplyOnLimbs(ulong in_unMa);

}  // namespace velmora::quark
