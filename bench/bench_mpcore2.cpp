// The decimal writer (30 significant digits of {1,4} values) and the inverse square root at
// M = 1, 2, 4, 8 (E = 1), each beside GNU MPFR at the same precision on the same values. Each
// velmora row also reports mpfr_ratio = (MPFR time) / (velmora time) for the same number of calls
// in the same run: above 1 means velmora is faster.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <streambuf>
#include <vector>

#include "mpcore/quark_head.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace {

using velmora::SQuark;
using velmora::UQuarkHead;
using Word = velmora::ulong;

constexpr int kValues = 256;

// Positive values near 1 (exponents -40 .. 40) in {1,M} and the same values in MPFR.
struct SValues {
  explicit SValues(Word M) : head(1, M), vWords(kValues * (1 + M)), vMpfr(kValues) {
    std::mt19937_64 rng(777 + M);
    for (int i = 0; i < kValues; ++i) {
      Word* pu = &vWords[std::size_t(i) * (1 + M)];
      pu[0] = 0x80000000u + Word(rng() % 81) - 40;
      for (Word k = 1; k <= M; ++k) pu[k] = Word(rng());
      pu[1] |= 0xC0000000u;
      mpz_t n;
      mpz_init(n);
      for (Word k = 1; k <= M; ++k) {
        mpz_mul_2exp(n, n, 32);
        mpz_add_ui(n, n, k == 1 ? (pu[1] & 0x7FFFFFFFu) : pu[k]);
      }
      mpfr_init2(&vMpfr[std::size_t(i)], mpfr_prec_t(32 * M - 1));
      mpfr_set_z_2exp(&vMpfr[std::size_t(i)], n, long(pu[0]) - 0x80000000L - long(32 * M - 1), MPFR_RNDN);
      mpz_clear(n);
    }
  }
  ~SValues() {
    for (auto& v : vMpfr) mpfr_clear(&v);
  }
  SQuark Q(int i) { return SQuark(head, &vWords[std::size_t(i) * (1 + head.unMantissaWords)]); }

  UQuarkHead head;
  std::vector<Word> vWords;
  std::vector<__mpfr_struct> vMpfr;
};

double dSeconds(std::chrono::steady_clock::time_point in_Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_Start).count();
}

double dMpfrWriteSeconds(SValues& v, std::int64_t n) {
  char ac[64];
  mpfr_exp_t e;
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i)
    benchmark::DoNotOptimize(mpfr_get_str(ac, &e, 10, 30, &v.vMpfr[std::size_t(i % kValues)], MPFR_RNDN));
  return dSeconds(start);
}

double dMpfrInverseSqrtSeconds(SValues& v, Word M, std::int64_t n) {
  mpfr_t r;
  mpfr_init2(r, mpfr_prec_t(32 * M - 1));
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i) {
    mpfr_rec_sqrt(r, &v.vMpfr[std::size_t(i % kValues)], MPFR_RNDN);
    benchmark::DoNotOptimize(r);
  }
  const double d = dSeconds(start);
  mpfr_clear(r);
  return d;
}

// A stream that drops what it is given.
class CNullBuf : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void BM_WriteVelmora(benchmark::State& state) {
  if (velmora::CPoolRef::pCurrent == nullptr) velmora::CreateDefaultPool();
  SValues v(4);
  CNullBuf buf;
  std::ostream os(&buf);
  int i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    v.Q(i).Write(os, 36, 1, 30, 2);
    i = (i + 1) % kValues;
  }
  const double d = dSeconds(start);
  state.counters["mpfr_ratio"] = dMpfrWriteSeconds(v, std::int64_t(state.iterations())) / d;
}

void BM_WriteMpfr(benchmark::State& state) {
  SValues v(4);
  char ac[64];
  mpfr_exp_t e;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mpfr_get_str(ac, &e, 10, 30, &v.vMpfr[std::size_t(i)], MPFR_RNDN));
    i = (i + 1) % kValues;
  }
}

void BM_InverseSqrtVelmora(benchmark::State& state) {
  const Word M = Word(state.range(0));
  SValues v(M);
  std::vector<Word> r(1 + M);
  SQuark q(v.head, r.data());
  int i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    q.roAssign(v.Q(i)).roInverseSqrtUpdate();
    benchmark::DoNotOptimize(r.data());
    i = (i + 1) % kValues;
  }
  const double d = dSeconds(start);
  state.counters["mpfr_ratio"] = dMpfrInverseSqrtSeconds(v, M, std::int64_t(state.iterations())) / d;
}

void BM_InverseSqrtMpfr(benchmark::State& state) {
  const Word M = Word(state.range(0));
  SValues v(M);
  mpfr_t r;
  mpfr_init2(r, mpfr_prec_t(32 * M - 1));
  int i = 0;
  for (auto _ : state) {
    mpfr_rec_sqrt(r, &v.vMpfr[std::size_t(i)], MPFR_RNDN);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kValues;
  }
  mpfr_clear(r);
}

}  // namespace

BENCHMARK(BM_WriteVelmora);
BENCHMARK(BM_WriteMpfr);
BENCHMARK(BM_InverseSqrtVelmora)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_InverseSqrtMpfr)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
