#pragma once
// Random values of layout {1,M} for the multi-precision core's benchmarks, and the same values in
// GNU MPFR at the same precision (32 M - 1 bits), so that both run side by side on equal operands.
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <random>
#include <vector>

#include "mpcore/quark_head.h"

namespace velmora::bench {

using Word = ulong;

struct SQuarkValues {
  // in_iCount values with exponents from -in_unSpan / 2 on (in_unSpan of them), random signs unless
  // in_bPositive.
  SQuarkValues(Word M, int in_iCount, uint64 in_unSeed, Word in_unSpan, bool in_bPositive)
      : head(1, M), vWords(std::size_t(in_iCount) * (1 + M)), vMpfr(std::size_t(in_iCount)) {
    std::mt19937_64 rng(in_unSeed);
    for (std::size_t i = 0; i < vMpfr.size(); ++i) {
      Word* pu = &vWords[i * (1 + M)];
      pu[0] = 0x80000000u + Word(rng() % in_unSpan) - in_unSpan / 2;
      for (Word k = 1; k <= M; ++k) pu[k] = Word(rng());
      // The leading one always; the sign bit (set for positive values) at random or set.
      pu[1] = in_bPositive ? pu[1] | 0xC0000000u : (pu[1] & 0xBFFFFFFFu) | 0x40000000u;
      mpz_t n;
      mpz_init(n);
      for (Word k = 1; k <= M; ++k) {
        mpz_mul_2exp(n, n, 32);
        mpz_add_ui(n, n, k == 1 ? (pu[1] & 0x7FFFFFFFu) : pu[k]);
      }
      mpfr_init2(&vMpfr[i], mpfr_prec_t(32 * M - 1));
      mpfr_set_z_2exp(&vMpfr[i], n, long(pu[0]) - 0x80000000L - long(32 * M - 1), MPFR_RNDN);
      if (!(pu[1] & 0x80000000u)) mpfr_neg(&vMpfr[i], &vMpfr[i], MPFR_RNDN);
      mpz_clear(n);
    }
  }
  ~SQuarkValues() {
    for (auto& v : vMpfr) mpfr_clear(&v);
  }
  SQuarkValues(const SQuarkValues&) = delete;
  SQuarkValues& operator=(const SQuarkValues&) = delete;

  SQuark Q(int i) { return SQuark(head, &vWords[std::size_t(i) * (1 + head.unMantissaWords)]); }
  mpfr_srcptr Mpfr(int i) const { return &vMpfr[std::size_t(i)]; }

  UQuarkHead head;
  std::vector<Word> vWords;
  std::vector<__mpfr_struct> vMpfr;
};

inline double dSecondsSince(std::chrono::steady_clock::time_point in_Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_Start).count();
}

// Time of in_fOther over time of in_fThis, each run in_iOps times per block, over in_iBlocks
// alternating blocks: the median of the blocks' ratios, so that a burst of load on a shared machine
// slows both sides of a pair instead of one side of the whole comparison.
template <class FThis, class FOther>
double dPairedRatio(FThis&& in_fThis, FOther&& in_fOther, int in_iBlocks = 101,
                    int in_iOps = 20000) {
  std::vector<double> vRatios;
  vRatios.reserve(std::size_t(in_iBlocks));
  for (int k = 0; k < in_iBlocks; ++k) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < in_iOps; ++i) in_fThis(i);
    const double dThis = dSecondsSince(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < in_iOps; ++i) in_fOther(i);
    vRatios.push_back(dSecondsSince(start) / dThis);
  }
  std::nth_element(vRatios.begin(), vRatios.begin() + in_iBlocks / 2, vRatios.end());
  return vRatios[std::size_t(in_iBlocks / 2)];
}

// Element positions of a run: strided (k) or along a row of a packed triangle (k + k(k - 1) / 2,
// a run of step 1 and increment 1).
inline std::size_t Position(int k, bool in_bPacked) {
  const auto u = std::size_t(k);
  return in_bPacked ? u + u * (u ? u - 1 : 0) / 2 : u;
}

}  // namespace velmora::bench
