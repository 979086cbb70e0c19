#pragma once
// Products and quotients by a short factor or divisor: a mantissa of any length by one of one or
// two words (a float or a double entered exactly), formed on 64-bit limbs as one row of limb
// products or one limb division per limb. MultiplyInto and DivideInto choose them for such
// operands, so that every caller of the core's products and quotients takes them; the words and
// flags are those of the general paths.
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"

namespace velmora::quark {

// Whether a view's mantissa is short enough for these kernels.
inline bool bIsShortFactor(const SQuark& in_r) { return in_r.unMantissaWords() <= 2; }

// The mantissa lengths compiled for their own (those of the fixed and long kernels); any other
// takes the loop for any length.
using SShortKernelSizes = SLongSizes<1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 24, 32>;

// dst := x * y and dst := x / y on the contract of MultiplyInto and DivideInto (both operands
// non-zero), for a short y.
void MultiplyByShort(SQuark& dst, const SQuark& x, const SQuark& y);
void DivideByShort(SQuark& dst, const SQuark& x, const SQuark& y);

// The term of pfMultAccumulateTerm for a short factor b (t, a and p of the given layout).
FMultAccumulateTerm pfMultAccumulateShortTerm(const UQuarkHead& in_rHead, bool in_bSubtract);

}  // namespace velmora::quark
