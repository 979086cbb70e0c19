#pragma once
// The multi-precision rungs of the complex operations and their zero-divisor test: the result made at a layout from its
// source and computed; on trouble the first result is freed and the work done once more with one
// more exponent word, unread.
#include <algorithm>

#include "numbers/complex/complex_machine.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

// in_make(layout, pool reference) makes the result, in_compute(result, bRetry) computes into it.
// An exception frees what was made since the mark and restores the class: CPoolMarkGuard's rule,
// written as a handler, which costs nothing on the way through (the guard asks the runtime for
// its uncaught exceptions twice, each a thread-local look-up).
template <class Make, class Compute>
ANumber& rMultiLadder(UQuarkHead in_layout, Make in_make, Compute in_compute) {
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  try {
    CFComplexX* pResult = &in_make(in_layout, ref);
    in_compute(*pResult, false);
    if (!bRungTrouble()) return *pResult;
    ref.Release(mark, 1);
    ++in_layout.unExponentWords;
    pResult = &in_make(in_layout, ref);
    in_compute(*pResult, true);
    return *pResult;
  } catch (...) {
    ref.ReleaseAll(mark);
    throw;
  }
}

// Both parts of a new multi-precision result negated in place (exact): x − y from y − x.
inline ANumber& rNegatedParts(ANumber& io_r) {
  auto& r = static_cast<CFComplexX&>(io_r);
  r.sRe().roNegateUpdate();
  r.sIm().roNegateUpdate();
  return r;
}

// A new number holding x in the layout: its words copied when the layout is x's own (exact, the
// common case of two operands of one layout), else each part rounded into it.
inline CFComplexX& roCopyInto(const UQuarkHead& in_rHead, const CFComplexX& in_x, CPoolRef& in_rRef) {
  if (in_rHead.unExponentWords != in_x.oHead.unExponentWords ||
      in_rHead.unMantissaWords != in_x.oHead.unMantissaWords)
    return CFComplexX::roAllocate(in_rHead, in_x, in_rRef);
  CFComplexX& r = CFComplexX::roAllocate(in_rHead, in_rRef);
  const ulong* puFrom = in_x.puRe();
  ulong* puTo = r.puRe();
  // A few words: copied in place rather than through a library call.
  for (uint64 k = 0, unWords = 2 * uint64{in_rHead.unGetWords()}; k < unWords; ++k) puTo[k] = puFrom[k];
  return r;
}

// At least {1, 2}: what a double operand needs.
inline UQuarkHead sAtLeastDouble(const UQuarkHead& in_rHead) {
  return UQuarkHead(in_rHead, theQuarkHeadM2);
}

// The zero divisor, tested before anything else: 0 / 0 throws with the member's text, any other
// dividend gives the unsigned infinity.
template <class... Parts>
ANumber* pZeroDivisor(bool in_bDivisorZero, bool in_bDividendZero, const Parts&... in_location) {
  if (!in_bDivisorZero) return nullptr;
  if (in_bDividendZero) zb::Throw<zb::CDivZeroByZero>(in_location..., ": 0 / 0");
  return &roNewInfUnsigned();
}

}  // namespace velmora
