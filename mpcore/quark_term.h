#pragma once
// One multiply-accumulate term t ±= a·b on given product and magnitude-sum kernels: the product
// rounded into p's layout, then the signed sum's rules (a zero t takes the product, negated for a
// subtraction; a zero product changes nothing). Shared by the terms chosen once per layout.
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_register_sum.h"

namespace velmora::quark {

template <bool bSubtract, auto Product, auto Sum>
[[gnu::hot]] inline void Term(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p) {
  if (a.bIsZero() || b.bIsZero()) return;
  Product(p, a, b);
  if (t.bIsZero()) {
    t.roAssign(p);
    if constexpr (bSubtract) t.roNegateUpdate();
  } else if (!p.bIsZero()) {
    Sum(t, t, p, bSubtract == (t.bIsPositive() == p.bIsPositive()));
  }
}

// The same term with its sign as a mask (t − a·b for in_unNegate = kQuarkSignBit, t + a·b for 0),
// for a loop that serves both signs with one body. Term keeps its own body: the compiler arranges
// the constant form's code differently when it comes through this one.
template <auto Product, auto Sum>
VELMORA_FORCE_INLINE inline void SignedTerm(SQuark& t, const SQuark& a, const SQuark& b, SQuark& p,
                                            ulong in_unNegate) {
  if (a.bIsZero() || b.bIsZero()) return;
  Product(p, a, b);
  if (t.bIsZero()) {
    t.roAssign(p);
    if (in_unNegate != 0) t.roNegateUpdate();
  } else if (!p.bIsZero()) {
    Sum(t, t, p, (in_unNegate != 0) == (t.bIsPositive() == p.bIsPositive()));
  }
}

// The term t ±= a·b of t, a and b of one layout {1, kM}, kM a mantissa length of its own, on that
// length's product kernel (inline: the product file instantiates this) and its sum of one exponent
// word in registers, also inline: t − a·b for in_unNegate = kQuarkSignBit, t + a·b for 0. The
// product lives on this kernel's stack, apart from every operand; zero tests on the words
// themselves; the product is the new t when t is zero.
template <ulong kM, auto Product>
VELMORA_FORCE_INLINE inline void TermOfLength(SQuark& t, const SQuark& a, const SQuark& b,
                                              ulong in_unNegate) {
  if (a.puWords[1] == 0 || b.puWords[1] == 0) return;
  ulong aunProduct[1 + kM];
  SQuark p(kHeadOfLength<kM>, aunProduct);
  Product(p, SQuark(kHeadOfLength<kM>, a.puWords), SQuark(kHeadOfLength<kM>, b.puWords));
  const ulong wt = t.puWords[1], wp = aunProduct[1];
  if (wp == 0) return;  // out of range: the product's flag, t unchanged
  if (wt == 0) {
    CopyQuarkWords<kM>(aunProduct, t.puWords);
    if (in_unNegate) t.puWords[1] = wp ^ in_unNegate;
    return;
  }
  // In the form of a constant sign's test, which a constant mask folds into.
  AddSubRegisters<kM>(t, t, p, (in_unNegate != 0) == (((wt ^ wp) & kQuarkSignBit) == 0));
}

// TermOfLength for a dot product whose sum lies apart from its runs: t held as a limb image from
// term to term and the product rounded where it lies (Product forms a·b into a TRoundedProduct),
// the same words and flags. A product no larger than t is normalised and aligned by one shift;
// the rest (t zero, a larger product, a long alignment, range trouble) goes through its image.
template <ulong kM, auto Product>
VELMORA_FORCE_INLINE inline void TermOfImage(TLimbImage<kM>& t, const SQuark& a, const SQuark& b,
                                             ulong in_unNegate) {
  if (a.puWords[1] == 0 || b.puWords[1] == 0) return;
  TRoundedProduct<kM> q;
  Product(q, SQuark(kHeadOfLength<kM>, a.puWords), SQuark(kHeadOfLength<kM>, b.puWords));
  const ulong wt = t.unFirst();
#if defined(__SSE2__)
  if (wt != 0) [[likely]] {
    const sint64 eq = q.e + sint64(q.bCarry);  // the product's exponent, unbiased
    const sint64 et = sint64(t.e) - 0x80000000LL;
    if (eq <= et && eq >= -0x80000000LL) [[likely]] {
      if (et - eq >= sint64(32 * kM)) return;  // t as it is
      const sint64 a_q = et - q.e - sint64(q.p - 1);
      if (a_q < 64) [[likely]] {
        return AddSubRoundedProduct<kM>(
            t, q, a_q, (in_unNegate != 0) == (((wt ^ q.unSign) & kQuarkSignBit) == 0));
      }
    }
  }
#endif
  TLimbImage<kM> p;
  q.ToImage(p);
  const ulong wp = p.unFirst();
  if (wp == 0) return;  // out of range: the product's flag, t unchanged
  if (wt == 0) {
    t = p;
    t.L[0] ^= uint64(in_unNegate) << 32;
    return;
  }
  AddSubImages<kM>(t, p, (in_unNegate != 0) == (((wt ^ wp) & kQuarkSignBit) == 0));
}

}  // namespace velmora::quark
