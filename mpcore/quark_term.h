#pragma once
// One multiply-accumulate term t ±= a·b on given product and magnitude-sum kernels: the product
// rounded into p's layout, then the signed sum's rules (a zero t takes the product, negated for a
// subtraction; a zero product changes nothing). Shared by the terms chosen once per layout.
#include "mpcore/quark_head.h"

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

}  // namespace velmora::quark
