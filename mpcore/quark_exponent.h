#pragma once
// Exponents of any word count read and written as 128-bit integers, for the kernels that need the
// exponent as a number (conversions, square roots, decimal output).
#include "mpcore/quark_head.h"

namespace velmora::quark {

__extension__ typedef __int128 sExp128;
__extension__ typedef unsigned __int128 uExp128;

// The exponent of a view; false when it needs more than 128 bits (only with five or more words).
inline bool bReadExponent(const SQuark& in_r, sExp128& out_x) {
  const ulong unE = in_r.unExponentWords();
  const ulong* pu = in_r.puWords;
  const bool bNonNegative = (pu[unE - 1] & kQuarkSignBit) != 0;
  const ulong unFill = bNonNegative ? 0u : 0xFFFFFFFFu;
  uExp128 u = 0;
  for (ulong i = 0; i < unE; ++i) {
    const ulong w = (i + 1 == unE) ? (pu[i] ^ kQuarkSignBit) : pu[i];
    if (i < 4) {
      u |= uExp128(w) << (32 * i);
    } else if (w != unFill) {
      return false;
    }
  }
  if (unE < 4 && !bNonNegative) u |= ~uExp128(0) << (32 * unE);  // sign-extend
  if (unE > 4 && ((u >> 127) != 0) != !bNonNegative) return false;
  out_x = static_cast<sExp128>(u);
  return true;
}

// |x| as an unsigned 32-bit number, 0xFFFFFFFF when it does not fit; the sign apart.
inline ulong unExponentMagnitude(const SQuark& in_r, bool& out_bNegative) {
  sExp128 x = 0;
  if (!bReadExponent(in_r, x)) {
    out_bNegative = (in_r.puWords[in_r.unExponentWords() - 1] & kQuarkSignBit) == 0;
    return 0xFFFFFFFFu;
  }
  out_bNegative = x < 0;
  const uExp128 m = x < 0 ? uExp128(0) - uExp128(x) : uExp128(x);
  return m > 0xFFFFFFFFu ? 0xFFFFFFFFu : ulong(m);
}

}  // namespace velmora::quark
