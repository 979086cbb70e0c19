#pragma once
// The sum and difference of a short value x of layout {1, kM} (a float or a double entered
// exactly: kM = 1 or 2) with a value y of another layout {1, Mb}, rounded into x's layout, as the
// element loops that hold a machine element in the core take them for every element of a run.
// Only the kM + 1 words of the frame (x's mantissa and the guard word) are formed, so of y's
// mantissa only its first kM + 1 words can reach the result unless y lies a whole mantissa of x or
// more above x: the kernel loads those words with the lengths fixed, aligns the smaller operand
// by one shift and ends as the one-layout kernel ends (quark_register_sum.h). A y that far above
// takes the general limb loop, whose result then depends on y's lower words. The same words and
// flags as roAddUpdate and roSubtrUpdate.
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_register_sum.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// dst := x ± y by magnitudes (x plays "this"), x and dst of layout {1, kM}, y of {1, Mb} with
// Mb != kM and kMy = min(Mb, kM + 1), both operands non-zero; dst may share words with x.
template <ulong kM, ulong kMy>
[[gnu::always_inline]] inline void AddSubMixed(SQuark& dst, const SQuark& x, const SQuark& y,
                                               bool in_bSubtract) {
  static_assert(kMy >= 1 && kMy <= kM + 1 && kMy != kM);
  constexpr ulong kF = kM / 2 + 1;  // frame limbs: kM + 1 words
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = px[1] & kQuarkSignBit;
  const bool bOtherLarger = py[0] > px[0];
  const ulong a = bOtherLarger ? py[0] - px[0] : px[0] - py[0];
  if (a >= 32 * kM) [[unlikely]] {
    if (!bOtherLarger) return CopyQuarkWords<kM>(px, dst.puWords);
    return AddSubGeneric(dst, x, y, in_bSubtract);
  }
  // Both operands as frames, zero below their words; the larger one plays L.
  uint64 X[kF], Y[kF];
  Unrolled<kF>(kF, [&](ulong j) { X[j] = Y[j] = 0; });
  LoadLimbsOf<kM>(px + 1, X);
  LoadLimbsOf<kMy>(py + 1, Y);
  uint64 L[kF], S[kF], Sh[kF];
  Unrolled<kF>(kF, [&](ulong j) {
    L[j] = bOtherLarger ? Y[j] : X[j];
    S[j] = bOtherLarger ? X[j] : Y[j];
  });
  // a < 64: the smaller operand moves by bits within the frame, and nothing below the guard word
  // (the last limb's low half for even kM) is formed.
  ShiftLimbsRight<kF>(S, unsigned(a), Sh);
  if constexpr (!(kM & 1)) Sh[kF - 1] &= 0xFFFFFFFF00000000ull;
  const uint64 unInvert = uint64(0) - uint64(in_bSubtract);
  uint64 R[kF];
  unsigned char c = in_bSubtract;
  Unrolled<kF>(kF, [&](ulong i) {
    const ulong j = kF - 1 - i;
    uint64 t;  // not R[j] itself, so that the frame stays in registers
    c = ucAddCarry(L[j], Sh[j] ^ unInvert, c, t);
    R[j] = t;
  });
  RoundFrameInto<kM>(dst, R, c, bOtherLarger, in_bSubtract, unSign, sint64(bOtherLarger ? py[0] : px[0]));
}

// io_x := io_x + y (bNegateY: io_x - y) by the rules of roAddUpdate and roSubtrUpdate, io_x of
// layout {1, kM} and y of {1, Mb} as for AddSubMixed, in different words.
template <ulong kM, ulong kMy, bool bNegateY>
[[gnu::always_inline]] inline void SumMixed(SQuark& io_x, const SQuark& y) {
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
