#pragma once
// The multiply-accumulate term of {1, M}, M <= 4, fused (the rounded product goes from registers
// into the sum), one term at a time on a sum in memory, or a whole dot product on a sum held in
// registers: loaded once, each term added exactly as the one-term kernel adds it, stored once.
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_term.h"
#include "runtime/fp_status.h"

namespace velmora::quark {

// t ±= a·b (a, b the words of two values of {1, M}; t a view or unpacked words). A zero factor
// changes nothing; a product outside the range raises its flag, leaves t as it is and answers
// true (the caller clears its product view, as the unfused term leaves it).
template <unsigned M, bool bSubtract, class Sum>
VELMORA_FORCE_INLINE inline bool bFixedTermOutOfRange(Sum& t, const ulong* pa, const ulong* pb) {
  if (pa[1] == 0 || pb[1] == 0) return false;
  const ulong unSignP = ((pa[1] ^ pb[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e;
  const auto m = uMultFixedMagnitude<M, typename SFixedLayout<1, M>::R>(pa, pb, e);
  if (e < -0x80000000LL || e > 0x7FFFFFFFLL) [[unlikely]] {
    RaiseFpException(e > 0 ? 1 : 0);
    return true;
  }
  AccumulateFixedProduct<M, bSubtract>(t, m, e, unSignP);
  return false;
}

// The term of {1, M} that pfMultAccumulateTerm answers: p receives the product only where the
// unfused steps would leave one (a product outside the range clears it).
template <unsigned M, bool bSubtract>
[[gnu::hot]] void TermFixed(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p) {
  // {1, 3} measures faster with the product stored and read back (its three-word values split
  // badly across registers when passed on).
  if constexpr (M == 3) {
    return Term<bSubtract, &MultFixed<M>, &AddSubFixed<M>>(t, a, b, p);
  }
  if (bFixedTermOutOfRange<M, bSubtract>(t, a.puWords, b.puWords)) [[unlikely]] p.SetZero();
}

// t ±= Σ a[k]·b[k] over n terms, t's words at io_puT and the factors' words where the walks
// point (each walk has pCurrent() and Next()). t lies outside both runs: the sum lives in
// registers until the last term.
template <unsigned M, bool bSubtract, class WalkA, class WalkB>
[[gnu::hot]] void FixedDot(ulong* io_puT, uint64 n, WalkA a, WalkB b) {
  SFixedWords<M> t = SFixedWords<M>::sLoad(io_puT);
  for (; n != 0; --n) {
    bFixedTermOutOfRange<M, bSubtract>(t, a.pCurrent(), b.pCurrent());
    a.Next();
    b.Next();
  }
  t.Store(io_puT);
}

}  // namespace velmora::quark
