#include "mpcore/quark_fixed_dot.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_term.h"

namespace velmora {

namespace {

// Terms of layouts up to this many words live on the stack; longer ones in their own buffer.
constexpr ulong kStackTermWords = 136;

// {1, M} with M <= 4: the fused term; any other layout: the kernels as the core chooses
// them.
template <unsigned M, bool bSubtract>
constexpr quark::FMultAccumulateTerm kTermFixed = &quark::TermFixed<M, bSubtract>;
template <ulong M, bool bSubtract>
constexpr quark::FMultAccumulateTerm kTermLong =
    &quark::Term<bSubtract, &quark::MultLongKernel<M>, &quark::AddSubLongKernel<M>>;
template <bool bSubtract>
constexpr quark::FMultAccumulateTerm kTermAnyLayout =
    &quark::Term<bSubtract, &quark::MultiplyInto, &quark::AddSubMagnitudes>;

// this := this ± a * b as the element kernels take a term: the product rounded into this layout
// (the operand of this mantissa length copied, else the other rounded into it), then added or
// subtracted. The product lives on the stack, or in a buffer that neither step uses and no caller's
// operand lives in, so a and b may share words with this.
template <bool bSubtract>
SQuark& roMultAccumulate(SQuark& io_rThis, const SQuark& in_rA, const SQuark& in_rB) {
  if (in_rA.bIsZero() || in_rB.bIsZero()) return io_rThis;  // a zero term changes nothing
  const ulong unWords = io_rThis.pHead->unGetWords();
  ulong aunStack[kStackTermWords];
  SQuark p(*io_rThis.pHead,
           unWords <= kStackTermWords ? aunStack : theQuarkTermScratch.puGetWords(unWords));
  // One layout: the term of that layout (the same bits as the two steps below).
  if (quark::bDispatchFixed(io_rThis, in_rA, in_rB, [&]<unsigned M>() {
        quark::TermFixed<M, bSubtract>(io_rThis, in_rA, in_rB, p);
      }))
    return io_rThis;
  if (quark::bDispatchLayout(io_rThis, in_rA, in_rB, [&]<ulong M>() {
        if constexpr (M != 0) {
          kTermLong<M, bSubtract>(io_rThis, in_rA, in_rB, p);
        } else {
          kTermAnyLayout<bSubtract>(io_rThis, in_rA, in_rB, p);
        }
      }))
    return io_rThis;
  p.roAssignProduct(in_rA, in_rB);
  return bSubtract ? io_rThis.roSubtrUpdate(p) : io_rThis.roAddUpdate(p);
}

}  // namespace

quark::FMultAccumulateTerm quark::pfMultAccumulateTerm(const UQuarkHead& in_rHead,
                                                       bool in_bSubtract) {
  FMultAccumulateTerm f = in_bSubtract ? kTermAnyLayout<true> : kTermAnyLayout<false>;
  // The fixed layouts as MultiplyInto and AddSubMagnitudes recognise them (only the head is read).
  const SQuark probe(in_rHead, nullptr);
  bDispatchFixed(probe, probe, probe, [&]<unsigned M>() {
    f = in_bSubtract ? kTermFixed<M, true> : kTermFixed<M, false>;
  });
  // The mantissa lengths with kernels of their own: those that the core chooses for them.
  if (in_rHead.unExponentWords != 1 || in_rHead.unMantissaWords > 4) {
    SLongKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
      f = in_bSubtract ? kTermLong<M, true> : kTermLong<M, false>;
    });
  }
  return f;
}

SQuark& SQuark::roMultAddUpdate(const SQuark& in_rA, const SQuark& in_rB) {
  return roMultAccumulate<false>(*this, in_rA, in_rB);
}

SQuark& SQuark::roMultSubtrUpdate(const SQuark& in_rA, const SQuark& in_rB) {
  return roMultAccumulate<true>(*this, in_rA, in_rB);
}

}  // namespace velmora
