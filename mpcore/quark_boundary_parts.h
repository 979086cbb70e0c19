#pragma once
// The boundary parts of a truncated product of two mantissas of one even length kM (m = kM / 2
// limbs): for A[I] = uh:ul of x and B[m - I] = vh:vl of y, I = 1 .. m - 1, the part
// uh vh + (uh vl >> 32) + (ul vh >> 32) that the product's rows add as their addends. Formed two
// at a time in vector registers straight from the words: a word pair loaded as it lies has its
// high word in the low half, where the vector multiply takes its factors, and the integer
// multipliers stay free for the rows.
#if defined(__SSE2__)
#include <emmintrin.h>

#include "mpcore/quark_inline.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_words.h"

namespace velmora::quark {

// out[I] for I = 1 .. kM / 2 - 1 from the mantissa words pa (x) and pb (y); reads no word beyond
// either mantissa.
template <ulong kM>
VELMORA_FORCE_INLINE inline void BoundaryParts(const ulong* pa, const ulong* pb, uint64* out) {
  static_assert(kM % 2 == 0 && kM >= 4);
  constexpr ulong m = kM / 2;
  const auto Part = [](__m128i X, __m128i Y) {
    const __m128i hh = _mm_mul_epu32(X, Y);
    const __m128i hl = _mm_srli_epi64(_mm_mul_epu32(X, _mm_srli_epi64(Y, 32)), 32);
    const __m128i lh = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(X, 32), Y), 32);
    return _mm_add_epi64(hh, _mm_add_epi64(hl, lh));
  };
  Unrolled<(m - 1) / 2>((m - 1) / 2, [&](ulong k) {
    const ulong I = 1 + 2 * k, J = m - I;  // parts I and I + 1 take B[J] and B[J - 1]
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + 2 * I));
    const __m128i Y =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + 2 * J - 2)), 0x4E);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + I), Part(X, Y));
  });
  if constexpr ((m - 1) % 2 != 0) {
    constexpr ulong I = m - 1;  // with B[1]
    const __m128i X = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + 2 * I));
    const __m128i Y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + 2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + I), Part(X, Y));
  }
}

}  // namespace velmora::quark
#endif
