#pragma once
// The general paths of the multi-precision core's sums, products and quotients formed one 32-bit
// word at a time: the tests' reference for the library's limb kernels, which must give the same
// words and flags for every layout. The reference takes its temporaries from theQuarkScratch,
// as the kernels it models did.
#include "mpcore/quark_head.h"

namespace velmora::test::wordwise {

// dst := x ± y by magnitudes (dst has x's mantissa word count; x's exponent fits dst's words).
void AddSub(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
// dst := x * y from a product buffer of Ma + 2 words (Ma the mantissa words of dst).
void Mult(SQuark& dst, const SQuark& x, const SQuark& y);
// dst := x / y, the exact quotient rounded once.
void Div(SQuark& dst, const SQuark& x, const SQuark& y);

}  // namespace velmora::test::wordwise
