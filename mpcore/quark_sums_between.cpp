// Sums of one layout {1, M} for the mantissa lengths between the long kernels' last two (33 ... 63
// words, the test driver's lengths from n = 190 on): the register sum of each length, where they
// took the general limb loop at a third of its speed. Built in seconds, where the terms and dots
// of every length took minutes.
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_register_sum.h"

namespace velmora::quark {

namespace {

template <ulong kM>
[[gnu::noinline]] void SumBetween(SQuark& dst, const SQuark& x, const SQuark& y,
                                  bool in_bSubtract) {
  AddSubRegisters<kM>(dst, x, y, in_bSubtract);
}

using FSumBetween = void (*)(SQuark&, const SQuark&, const SQuark&, bool);
constexpr auto kSumsBetween =
    aBetweenKernels<FSumBetween>([]<ulong M>() -> FSumBetween { return &SumBetween<M>; });

}  // namespace

bool bAddSubBetweenKernels(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract) {
  const ulong unM = x.unMantissaWords();
  if (!bIsBetweenKernels(unM) || y.unMantissaWords() != unM || dst.unMantissaWords() != unM)
    return false;
  if (x.unExponentWords() != 1 || y.unExponentWords() != 1 || dst.unExponentWords() != 1)
    return false;
  kSumsBetween[unM - kFirstBetweenKernels](dst, x, y, in_bSubtract);
  return true;
}

}  // namespace velmora::quark
