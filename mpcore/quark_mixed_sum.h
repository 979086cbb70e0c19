#pragma once
// The sum and difference of a short value x of layout {1, kM} (a float or a double entered
// exactly: kM = 1 or 2) with a value y of another layout {1, Mb}, rounded into x's layout, as the
// element loops that hold a machine element in the core take them for every element of a run.
// Only the kM + 1 words of the frame (x's mantissa and the guard word) are formed, so of y's
// mantissa only its first kM + 1 words can reach the result unless y lies a whole mantissa of x or
// more above x: the one-layout register sum (quark_register_sum.h) takes those words with the
// lengths fixed. The same words and flags as roAddUpdate and roSubtrUpdate.
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_register_sum.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// dst := x ± y by magnitudes (x plays "this"), x and dst of layout {1, kM}, y of {1, Mb} with
// Mb != kM and kMy = min(Mb, kM + 1), both operands non-zero; dst may share words with x: the
// register sum of those lengths.
template <ulong kM, ulong kMy>
VELMORA_FORCE_INLINE inline void AddSubMixed(SQuark& dst, const SQuark& x, const SQuark& y,
                                             bool in_bSubtract) {
  static_assert(kM <= 2 && kMy != kM);
  AddSubRegisters<kM, kMy>(dst, x, y, in_bSubtract);
}

// io_x := io_x + y (bNegateY: io_x - y) by the rules of roAddUpdate and roSubtrUpdate, io_x of
// layout {1, kM} and y of {1, Mb} as for AddSubMixed, in different words.
template <ulong kM, ulong kMy, bool bNegateY>
VELMORA_FORCE_INLINE inline void SumMixed(SQuark& io_x, const SQuark& y) {
  const ulong wa = io_x.puWords[1], wb = y.puWords[1];
  if (wa == 0) [[unlikely]] {
    io_x.roAssign(y);
    if constexpr (bNegateY) io_x.roNegateUpdate();
    return;
  }
  if (wb == 0) [[unlikely]]
    return;
  const bool bSubtract = (((wa ^ wb) & kQuarkSignBit) != 0) != bNegateY;
  AddSubMixed<kM, kMy>(io_x, io_x, y, bSubtract);
}

// Calls in_f.template operator()<kM, kMy>() and answers true when a value of layout in_rX takes
// the mixed kernels above with values of layout in_rY: {1, 1} or {1, 2} with another {1, Mb}.
template <class F>
bool bDispatchMixedSum(const UQuarkHead& in_rX, const UQuarkHead& in_rY, F&& in_f) {
  if (in_rX.unExponentWords != 1 || in_rY.unExponentWords != 1) return false;
  const ulong unMb = in_rY.unMantissaWords;
  switch (in_rX.unMantissaWords) {
    case 1:
      if (unMb == 1) return false;
      in_f.template operator()<1, 2>();
      return true;
    case 2:
      if (unMb == 2) return false;
      if (unMb == 1)
        in_f.template operator()<2, 1>();
      else
        in_f.template operator()<2, 3>();
      return true;
    default:
      return false;
  }
}

}  // namespace velmora::quark
