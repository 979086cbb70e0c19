#pragma once
// The kernels behind the SQuark members, for the members themselves and for the tests that run
// every path against a word-at-a-time reference. AddSubMagnitudes, MultiplyInto and DivideInto
// choose the layout's kernel (a fixed layout, a mantissa length of its own, else the general limb
// loop); the *Generic ones are that general loop for any layouts. dst has the mantissa word count
// of x (which plays "this") and x's exponent fits dst's exponent words; dst may share words with
// x or with y.
#include "mpcore/quark_head.h"

namespace velmora::quark {

void AddSubMagnitudes(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
void AddSubGeneric(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
void MultiplyInto(SQuark& dst, const SQuark& x, const SQuark& y);
void MultGeneric(SQuark& dst, const SQuark& x, const SQuark& y);
void DivideInto(SQuark& dst, const SQuark& x, const SQuark& y);
void DivGeneric(SQuark& dst, const SQuark& x, const SQuark& y);

}  // namespace velmora::quark
