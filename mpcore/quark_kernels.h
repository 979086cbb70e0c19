#pragma once
// The kernels behind the SQuark members, for the members themselves and for the tests that run
// every path against a word-at-a-time reference. AddSubMagnitudes, MultiplyInto and DivideInto
// choose the layout's kernel (a fixed layout, a mantissa length of its own, else the general limb
// loop); the *Generic ones are that general loop for any layouts. dst has the mantissa word count
// of x (which plays "this") and x's exponent fits dst's exponent words; dst may share words with
// x or with y.
#include <array>
#include <utility>

#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"

namespace velmora::quark {

void AddSubMagnitudes(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
void AddSubGeneric(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
// The mantissa lengths between the long kernels' last two (SLongKernelSizes, quark_limbs.h): their
// sums and products have kernels of their own too, their terms and dots take the general paths.
inline constexpr ulong kFirstBetweenKernels = 33, kLastBetweenKernels = 63;
inline constexpr bool bIsBetweenKernels(ulong in_unM) {
  return in_unM >= kFirstBetweenKernels && in_unM <= kLastBetweenKernels;
}
// The kernels of those lengths as a table indexed by M - kFirstBetweenKernels: Pick is a
// captureless lambda whose operator()<M>() gives the kernel of length M.
template <class F, class Pick>
constexpr auto aBetweenKernels(Pick) {
  return []<ulong... k>(std::integer_sequence<ulong, k...>) {
    return std::array<F, sizeof...(k)>{Pick{}.template operator()<kFirstBetweenKernels + k>()...};
  }(std::make_integer_sequence<ulong, kLastBetweenKernels - kFirstBetweenKernels + 1>());
}
// AddSubMagnitudes's kernel for x, y and dst of one layout {1, M} with M between the kernels, both
// operands non-zero: false (nothing done) for any other layouts.
bool bAddSubBetweenKernels(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
// MultiplyInto's kernel for mantissas of one length M between the kernels (any exponent words),
// both operands non-zero: false (nothing done) for other lengths.
bool bMultBetweenKernels(SQuark& dst, const SQuark& x, const SQuark& y);
void MultiplyInto(SQuark& dst, const SQuark& x, const SQuark& y);
void MultGeneric(SQuark& dst, const SQuark& x, const SQuark& y);
void DivideInto(SQuark& dst, const SQuark& x, const SQuark& y);
void DivGeneric(SQuark& dst, const SQuark& x, const SQuark& y);
// DivGeneric with every quotient digit formed against the whole divisor (no short division first).
void DivLongDivision(SQuark& dst, const SQuark& x, const SQuark& y);
// The kernels that AddSubMagnitudes and MultiplyInto choose for x, y and dst all of one mantissa
// length kM of SLongKernelSizes (quark_limbs.h), for callers that choose once for many operations.
template <ulong kM>
void AddSubLongKernel(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
// The same sum with y a float or a double entered exactly ({1, kMy}, kMy = 1 or 2) and one
// exponent word throughout: the words of AddSubLongKernel with y widened to kM words.
template <ulong kM, ulong kMy>
void AddSubEnteredKernel(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract);
template <ulong kM>
void MultLongKernel(SQuark& dst, const SQuark& x, const SQuark& y);
// MultLongKernel without the processor-specific row form that some lengths take where the
// processor has it (the portable path, for the tests that hold the two to each other).
template <ulong kM>
void MultLongPortableKernel(SQuark& dst, const SQuark& x, const SQuark& y);

// t := t + a·b or t − a·b with t, a, b and p of one layout, as the element kernels take a term:
// nothing for a zero factor, else the product into p (a is of t's length, so the product alone
// rounds), then the sum by the rules of roAddUpdate and roSubtrUpdate: the bits and flags of
// roMultAddUpdate and roMultSubtrUpdate. Chosen once for a run of terms of that layout, so that
// the layout's kernels are not chosen again for every product and every sum.
using FMultAccumulateTerm = void (*)(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p);
FMultAccumulateTerm pfMultAccumulateTerm(const UQuarkHead& in_rHead, bool in_bSubtract);
// That term for t, a and b of one layout {1, kM}, kM of SLongKernelSizes, in one kernel (its
// product on its own stack): the product file's, with its product inline.
template <ulong kM, bool bSubtract>
SQuark& MultAccumulateLongKernel(SQuark& t, const SQuark& a, const SQuark& b);

// A run as the core's loops over runs walk it: its first unit (a value's first word, a float, a
// double) and its steps in units, p(k + 1) = p(k) + stride + k * increment.
template <class Unit>
struct TUnitRun {
  Unit* pu;
  sint64 sStride;
  sint64 sIncrement;
};
using SQuarkRun = TUnitRun<ulong>;
// The position after p on the run, its step moved on.
template <class Unit>
VELMORA_FORCE_INLINE inline void StepOn(Unit*& io_p, sint64& io_sStep, const TUnitRun<Unit>& in_r) {
  io_p += io_sStep;
  io_sStep += in_r.sIncrement;
}
// d[k] := a[k] + b[k] (bDifference: a[k] − b[k]) for k = 0 .. n − 1, a and d runs of one layout
// {1, kM} (in_rHead), b floats or doubles entered exactly as roSetFloat and roSetDouble enter them:
// each step roAssignSum's or roAssignDifference's words and flags, in walk order. a[k] that shares
// words with d[k] is read through io_puCopy (kM + 1 words) first.
template <ulong kM, class Part, bool bDifference>
void AssignEnteredSums(const UQuarkHead& in_rHead, uint64 n, const TUnitRun<const Part>& b,
                       const SQuarkRun& a, const SQuarkRun& d, ulong* io_puCopy);

// t ±= a[k]·b[k] for k = 0 .. n - 1, each term MultAccumulateLongKernel's, for t, a and b of one
// layout {1, kM}: one call for the whole walk. Each term reads t afresh, so t may lie in a run.
template <ulong kM, bool bSubtract>
void MultAccumulateLongDot(SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b);
// The same for a t that lies apart from both runs: its words are read once and written once, the
// sum held as limbs in between.
template <ulong kM, bool bSubtract>
void MultAccumulateLongDotApart(SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b);
using FMultAccumulateDot = void (*)(SQuark& t, uint64 n, const SQuarkRun& a, const SQuarkRun& b);
// That dot product for the layout (in_bApart: the one for a t apart from the runs), or nullptr
// where the layout has no such kernel (E > 1, M <= 4 or a mantissa length without a kernel of its
// own).
FMultAccumulateDot pfMultAccumulateLongDot(const UQuarkHead& in_rHead, bool in_bSubtract,
                                           bool in_bApart);

}  // namespace velmora::quark
