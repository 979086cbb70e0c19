#include <array>

#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_register_sum.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_term.h"

namespace velmora {

namespace {

// Terms of layouts up to this many words live on the stack; longer ones in their own buffer.
constexpr ulong kStackTermWords = 136;

// The term of {1, M}, M <= 4: the rounded product goes from registers into the sum, and is stored
// only as the new t when t is zero. A product outside the range raises its flag and leaves t as
// it is (a zero product changes nothing).
template <unsigned M, bool bSubtract>
[[gnu::hot]] void TermFixed(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p) {
  using F = quark::SFixedLayout<1, M>;
  // {1, 3} measures faster with the product stored and read back (its three-word values split
  // badly across registers when passed on).
  if constexpr (M == 3) {
    return quark::Term<bSubtract, &quark::MultFixed<M>, &quark::AddSubFixed<M>>(t, a, b, p);
  }
  if (a.bIsZero() || b.bIsZero()) return;
  const ulong unSignP = ((a.puWords[1] ^ b.puWords[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e;
  const typename F::U m = quark::uMultFixedMagnitude<M>(a, b, e);
  if (e < -0x80000000LL || e > 0x7FFFFFFFLL) [[unlikely]]
    return quark::RaiseRange(e > 0 ? 1 : -1, p);
  quark::AccumulateFixedProduct<M, bSubtract>(t, m, e, unSignP);
}

// The term of {1, M} for the mantissa lengths with kernels of their own: the product kernel, then
// the sum of one exponent word in registers, inline (AddSubLongKernel's case for that layout), with
// the zero tests on the words themselves.
template <ulong M, bool bSubtract>
[[gnu::hot, gnu::flatten]] void TermLong(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p) {
  if (a.puWords[1] == 0 || b.puWords[1] == 0) return;
  quark::MultLongKernel<M>(p, a, b);
  const ulong wt = t.puWords[1], wp = p.puWords[1];
  if (wp == 0) return;  // out of range: the product's flag, t unchanged
  if (wt == 0) {
    quark::CopyQuarkWords<M>(p.puWords, t.puWords);
    if constexpr (bSubtract) t.puWords[1] = wp ^ kQuarkSignBit;
    return;
  }
  const bool bSum = bSubtract == (((wt ^ wp) & kQuarkSignBit) == 0);
  quark::AddSubRegisters<M>(t, t, p, bSum);
}

// {1, M} with M <= 4: the fused term above; {1, M} with a mantissa length of its own: the term
// above; any other layout: the kernels as the core chooses them.
template <unsigned M, bool bSubtract>
constexpr quark::FMultAccumulateTerm kTermFixed = &TermFixed<M, bSubtract>;
template <ulong M, bool bSubtract>
constexpr quark::FMultAccumulateTerm kTermLong =
    &quark::Term<bSubtract, &quark::MultLongKernel<M>, &quark::AddSubLongKernel<M>>;
template <bool bSubtract>
constexpr quark::FMultAccumulateTerm kTermAnyLayout =
    &quark::Term<bSubtract, &quark::MultiplyInto, &quark::AddSubMagnitudes>;

// The terms of the layouts {1, M}, M <= kTermTableM, by M.
constexpr ulong kTermTableM = 64;
template <bool bSubtract>
constexpr std::array<quark::FMultAccumulateTerm, kTermTableM + 1> kTermsOfOneExponentWord = [] {
  std::array<quark::FMultAccumulateTerm, kTermTableM + 1> a{};
  for (auto& f : a) f = kTermAnyLayout<bSubtract>;
  a[1] = kTermFixed<1, bSubtract>;
  a[2] = kTermFixed<2, bSubtract>;
  a[3] = kTermFixed<3, bSubtract>;
  a[4] = kTermFixed<4, bSubtract>;
#define VELMORA_TERM_OF_SIZE(k) a[k] = &TermLong<k, bSubtract>;
  VELMORA_QUARK_LONG_SIZES(VELMORA_TERM_OF_SIZE)
#undef VELMORA_TERM_OF_SIZE
  return a;
}();
static_assert(quark::SLongKernelSizes::bHas(kTermTableM));

// The members' term for layouts other than those of the table, and for mixed layouts.
template <bool bSubtract>
[[gnu::noinline]] void MultAccumulateAnyLayout(SQuark& io_rThis, const SQuark& in_rA,
                                               const SQuark& in_rB) {
  if (in_rA.bIsZero() || in_rB.bIsZero()) return;  // a zero term changes nothing
  const UQuarkHead& h = *io_rThis.pHead;
  const ulong unWords = h.unGetWords();
  ulong aunStack[kStackTermWords];
  SQuark p(h, unWords <= kStackTermWords ? aunStack : theQuarkTermScratch.puGetWords(unWords));
  if (quark::bDispatchLayout(io_rThis, in_rA, in_rB, [&]<ulong M>() {
        if constexpr (M != 0) {
          kTermLong<M, bSubtract>(io_rThis, in_rA, in_rB, p);
        } else {
          kTermAnyLayout<bSubtract>(io_rThis, in_rA, in_rB, p);
        }
      }))
    return;
  p.roAssignProduct(in_rA, in_rB);
  bSubtract ? io_rThis.roSubtrUpdate(p) : io_rThis.roAddUpdate(p);
}

// this := this ± a * b as the element kernels take a term: the product rounded into this layout
// (the operand of this mantissa length copied, else the other rounded into it), then added or
// subtracted. The product lives on the stack, or in a buffer that neither step uses and no caller's
// operand lives in, so a and b may share words with this.
template <bool bSubtract>
SQuark& roMultAccumulate(SQuark& io_rThis, const SQuark& in_rA, const SQuark& in_rB) {
  const UQuarkHead* h = io_rThis.pHead;
  const auto bSame = [h](const UQuarkHead* o) {
    return o == h ||
           (o->unExponentWords == h->unExponentWords && o->unMantissaWords == h->unMantissaWords);
  };
  if (h->unExponentWords == 1 && h->unMantissaWords <= kTermTableM && bSame(in_rA.pHead) &&
      bSame(in_rB.pHead)) [[likely]] {
    // One layout {1, M}: the term of that layout (the same bits as the product, then the sum).
    ulong aunProduct[1 + kTermTableM];
    SQuark p(*h, aunProduct);
    kTermsOfOneExponentWord<bSubtract>[h->unMantissaWords](io_rThis, in_rA, in_rB, p);
    return io_rThis;
  }
  MultAccumulateAnyLayout<bSubtract>(io_rThis, in_rA, in_rB);
  return io_rThis;
}

}  // namespace

quark::FMultAccumulateTerm quark::pfMultAccumulateTerm(const UQuarkHead& in_rHead,
                                                       bool in_bSubtract) {
  if (in_rHead.unExponentWords == 1 && in_rHead.unMantissaWords <= kTermTableM) {
    return in_bSubtract ? kTermsOfOneExponentWord<true>[in_rHead.unMantissaWords]
                        : kTermsOfOneExponentWord<false>[in_rHead.unMantissaWords];
  }
  FMultAccumulateTerm f = in_bSubtract ? kTermAnyLayout<true> : kTermAnyLayout<false>;
  // The mantissa lengths with kernels of their own: those that the core chooses for them.
  quark::SLongKernelSizes::bDispatch(in_rHead.unMantissaWords, [&]<ulong M>() {
    f = in_bSubtract ? kTermLong<M, true> : kTermLong<M, false>;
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
