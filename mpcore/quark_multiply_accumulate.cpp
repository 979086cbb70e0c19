#include <array>

#include "mpcore/quark_fixed_dot.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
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

// {1, M} with a mantissa length of its own: the one kernel of that length, which keeps its product
// on its own stack.
template <ulong M, bool bSubtract>
void RunTermOfLength(SQuark& t, const SQuark& a, const SQuark& b, SQuark&) {
  quark::MultAccumulateLongKernel<M, bSubtract>(t, a, b);
}

// The members' term for layouts other than {1, M <= kTableM}, and for mixed layouts.
template <bool bSubtract>
[[gnu::noinline]] SQuark& MultAccumulateAnyLayout(SQuark& io_rThis, const SQuark& in_rA,
                                                  const SQuark& in_rB) {
  if (in_rA.bIsZero() || in_rB.bIsZero()) return io_rThis;  // a zero term changes nothing
  const UQuarkHead& h = *io_rThis.pHead;
  const ulong unWords = h.unGetWords();
  ulong aunStack[kStackTermWords];
  SQuark p(h, unWords <= kStackTermWords ? aunStack : theQuarkTermScratch.puGetWords(unWords));
  // One layout: the term of that layout (the same bits as the two steps below).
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

// The members' term of {1, M}, M <= 4, its product on the stack.
template <unsigned M, bool bSubtract>
SQuark& MemberTermFixed(SQuark& t, const SQuark& a, const SQuark& b) {
  ulong aunProduct[1 + M];
  SQuark p(*t.pHead, aunProduct);
  kTermFixed<M, bSubtract>(t, a, b, p);
  return t;
}

// The terms of the layouts {1, M}, M <= kTableM, by M: for a run of terms of that layout
// (pfMultAccumulateTerm), and for the members, which find theirs at every term.
using FMemberTerm = SQuark& (*)(SQuark& t, const SQuark& a, const SQuark& b);
template <bool bSubtract>
constexpr auto kRunTerms = quark::aKernelsByLength<quark::FMultAccumulateTerm>(
    kTermAnyLayout<bSubtract>, []<ulong M>() -> quark::FMultAccumulateTerm {
      if constexpr (M <= 4) {
        return kTermFixed<unsigned(M), bSubtract>;
      } else {
        return &RunTermOfLength<M, bSubtract>;
      }
    });
template <bool bSubtract>
constexpr auto kMemberTerms = quark::aKernelsByLength<FMemberTerm>(
    &MultAccumulateAnyLayout<bSubtract>, []<ulong M>() -> FMemberTerm {
      if constexpr (M <= 4) {
        return &MemberTermFixed<unsigned(M), bSubtract>;
      } else {
        return &quark::MultAccumulateLongKernel<M, bSubtract>;
      }
    });

// this := this ± a * b as the element kernels take a term: the product rounded into this layout
// (the operand of this mantissa length copied, else the other rounded into it), then added or
// subtracted. The product lives on the stack, or in a buffer that neither step uses and no caller's
// operand lives in, so a and b may share words with this.
template <bool bSubtract>
VELMORA_FORCE_INLINE inline SQuark& roMultAccumulate(SQuark& io_rThis, const SQuark& in_rA,
                                                     const SQuark& in_rB) {
  if (quark::bOneTableLayout(io_rThis, in_rA, in_rB)) [[likely]]
    return kMemberTerms<bSubtract>[io_rThis.unMantissaWords()](io_rThis, in_rA, in_rB);
  return MultAccumulateAnyLayout<bSubtract>(io_rThis, in_rA, in_rB);
}

}  // namespace

quark::FMultAccumulateTerm quark::pfMultAccumulateTerm(const UQuarkHead& in_rHead,
                                                       bool in_bSubtract) {
  if (in_rHead.unExponentWords == 1 && in_rHead.unMantissaWords <= quark::kTableM) {
    return in_bSubtract ? kRunTerms<true>[in_rHead.unMantissaWords]
                        : kRunTerms<false>[in_rHead.unMantissaWords];
  }
  FMultAccumulateTerm f = in_bSubtract ? kTermAnyLayout<true> : kTermAnyLayout<false>;
  // The mantissa lengths with kernels of their own: those that the core chooses for them.
  quark::SLongKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
    f = in_bSubtract ? kTermLong<M, true> : kTermLong<M, false>;
  });
  return f;
}

quark::FMultAccumulateDot quark::pfMultAccumulateLongDot(const UQuarkHead& in_rHead,
                                                         bool in_bSubtract, bool in_bApart) {
  FMultAccumulateDot f = nullptr;
  if (in_rHead.unExponentWords != 1) return f;
  quark::SLongKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
    if constexpr (M >= 5) {
      if (in_bApart) {
        f = in_bSubtract ? &MultAccumulateLongDotApart<M, true>
                         : &MultAccumulateLongDotApart<M, false>;
      } else {
        f = in_bSubtract ? &MultAccumulateLongDot<M, true> : &MultAccumulateLongDot<M, false>;
      }
    }
  });
  return f;
}

SQuark& SQuark::roMultAddUpdate(const SQuark& in_rA, const SQuark& in_rB) {
  return roMultAccumulate<false>(*this, in_rA, in_rB);
}

SQuark& SQuark::roMultSubtrUpdate(const SQuark& in_rA, const SQuark& in_rB) {
  return roMultAccumulate<true>(*this, in_rA, in_rB);
}

}  // namespace velmora
