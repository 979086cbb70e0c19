#pragma once
// A 128-bit unsigned integer held as two 64-bit limbs: the mantissas of {1, 3} and {1, 4} in the
// fused multiply-accumulate terms and their dot products. GCC 12 allocates an unsigned __int128 as
// a register pair, and where a loop holds several (a dot product's running sum, the product on its
// way in) it moved them through the stack, a store and a reload on the sum's dependency chain; two
// limbs are allocated one at a time. Arithmetic as on unsigned __int128, modulo 2^128; shift
// counts below 128.
#include <concepts>
#include <type_traits>

#include "mpcore/quark_inline.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

struct UDoubleLimb {
  uint64 unLo = 0, unHi = 0;

  constexpr UDoubleLimb() = default;
  // From a non-negative integer, as the built-in type converts one.
  template <std::integral T>
  constexpr UDoubleLimb(T in_v) : unLo(uint64(in_v)) {}
  constexpr UDoubleLimb(u128 in_v) : unLo(uint64(in_v)), unHi(uint64(in_v >> 64)) {}
  static constexpr UDoubleLimb sOf(uint64 in_unHi, uint64 in_unLo) {
    UDoubleLimb r;
    r.unHi = in_unHi;
    r.unLo = in_unLo;
    return r;
  }

  explicit constexpr operator u128() const { return (u128(unHi) << 64) | unLo; }
  template <std::integral T>
  explicit constexpr operator T() const {
    return T(unLo);
  }
  explicit constexpr operator bool() const { return (unHi | unLo) != 0; }

  // Carries through the overflow builtins: add and add-with-carry in registers (the carry
  // intrinsics return their sum through memory).
  friend constexpr UDoubleLimb operator+(UDoubleLimb a, UDoubleLimb b) {
    uint64 lo;
    const bool c = __builtin_add_overflow(a.unLo, b.unLo, &lo);
    return sOf(a.unHi + b.unHi + c, lo);
  }
  friend constexpr UDoubleLimb operator-(UDoubleLimb a, UDoubleLimb b) {
    uint64 lo;
    const bool c = __builtin_sub_overflow(a.unLo, b.unLo, &lo);
    return sOf(a.unHi - b.unHi - c, lo);
  }
  friend constexpr UDoubleLimb operator&(UDoubleLimb a, UDoubleLimb b) {
    return sOf(a.unHi & b.unHi, a.unLo & b.unLo);
  }
  friend constexpr UDoubleLimb operator|(UDoubleLimb a, UDoubleLimb b) {
    return sOf(a.unHi | b.unHi, a.unLo | b.unLo);
  }
  friend constexpr UDoubleLimb operator<<(UDoubleLimb a, unsigned s) {
    const unsigned t = s & 63;
    const uint64 hi = (a.unHi << t) | ((a.unLo >> 1) >> (63 - t)), lo = a.unLo << t;
    return s & 64 ? sOf(lo, 0) : sOf(hi, lo);
  }
  friend constexpr UDoubleLimb operator>>(UDoubleLimb a, unsigned s) {
    const unsigned t = s & 63;
    const uint64 lo = (a.unLo >> t) | ((a.unHi << 1) << (63 - t)), hi = a.unHi >> t;
    return s & 64 ? sOf(0, hi) : sOf(hi, lo);
  }
  constexpr UDoubleLimb& operator+=(UDoubleLimb b) { return *this = *this + b; }
  constexpr UDoubleLimb& operator-=(UDoubleLimb b) { return *this = *this - b; }
  constexpr UDoubleLimb& operator&=(UDoubleLimb b) { return *this = *this & b; }
  constexpr UDoubleLimb& operator|=(UDoubleLimb b) { return *this = *this | b; }

  friend constexpr bool operator==(UDoubleLimb a, UDoubleLimb b) {
    return ((a.unHi ^ b.unHi) | (a.unLo ^ b.unLo)) == 0;
  }
  // A comparison of the two as one built-in value: compare and subtract-with-borrow.
  friend constexpr bool operator<(UDoubleLimb a, UDoubleLimb b) { return u128(a) < u128(b); }
  friend constexpr bool operator>(UDoubleLimb a, UDoubleLimb b) { return b < a; }
  friend constexpr bool operator<=(UDoubleLimb a, UDoubleLimb b) { return !(b < a); }
  friend constexpr bool operator>=(UDoubleLimb a, UDoubleLimb b) { return !(a < b); }
};

// hi · 2^64 + lo as V: UDoubleLimb or unsigned __int128.
template <class V>
VELMORA_FORCE_INLINE constexpr V vOfLimbs(uint64 in_unHi, uint64 in_unLo) {
  if constexpr (std::is_same_v<V, UDoubleLimb>) {
    return UDoubleLimb::sOf(in_unHi, in_unLo);
  } else {
    return (V(in_unHi) << 64) | in_unLo;
  }
}

}  // namespace velmora::quark
