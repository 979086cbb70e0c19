#pragma once
// Mantissas of the layouts {1, M}, M <= 4, as one machine integer, for the kernels' fast paths.
#include <type_traits>

#include "mpcore/quark_words.h"

namespace velmora::quark {

template <unsigned E, unsigned M>
struct SFixedLayout {
  static_assert(E == 1 && M >= 1 && M <= 4, "fast paths serve {1, 1} to {1, 4}");
  using U = std::conditional_t<(M <= 2), uint64, u128>;
  static constexpr unsigned kBits = 32 * M - 1;  // magnitude bits

  static bool bMatches(const SQuark& in_r) {
    return in_r.unExponentWords() == E && in_r.unMantissaWords() == M;
  }
  static U Load(const ulong* in_puMantissa) {
    U v = in_puMantissa[0] & kMagnitudeMask;
    for (unsigned k = 1; k < M; ++k) v = (v << 32) | in_puMantissa[k];
    return v;
  }
  static void Store(ulong* out_puMantissa, U in_v, ulong in_unSign) {
    for (unsigned k = M; k-- > 0;) {
      out_puMantissa[k] = ulong(in_v);
      if constexpr (M > 1) in_v >>= 32;
    }
    out_puMantissa[0] |= in_unSign;
  }
  static int iMostSignificantBit(U in_v) {
    if constexpr (M <= 2) {
      return 63 - __builtin_clzll(in_v);
    } else {
      const uint64 hi = uint64(in_v >> 64);
      return hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(uint64(in_v));
    }
  }
};

// Calls in_f with the fast-path layout that all the views share, or returns false.
template <class F>
inline bool bDispatchFixed(const SQuark& in_rA, const SQuark& in_rB, F&& in_f) {
  if (in_rA.unExponentWords() != 1 || in_rB.unExponentWords() != 1) return false;
  const ulong m = in_rA.unMantissaWords();
  if (m != in_rB.unMantissaWords()) return false;
  switch (m) {
    case 1: in_f.template operator()<1>(); return true;
    case 2: in_f.template operator()<2>(); return true;
    case 3: in_f.template operator()<3>(); return true;
    case 4: in_f.template operator()<4>(); return true;
    default: return false;
  }
}

}  // namespace velmora::quark
