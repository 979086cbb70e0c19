// The decimal writer (30 significant digits of {1,4} values) and the inverse square root at
// M = 1, 2, 4, 8 (E = 1), each beside GNU MPFR at the same precision on the same values. Each
// velmora row also reports mpfr_ratio = (MPFR time) / (velmora time) for the same number of calls
// in the same run: above 1 means velmora is faster.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <vector>

#include "bench/quark_bench_values.h"
#include "mpcore/quark_head.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace {

using velmora::SQuark;
using velmora::UQuarkHead;
using velmora::bench::Word;
using velmora::bench::dSecondsSince;

constexpr int kValues = 256;

// Positive values near 1 (exponents -40 .. 40) in {1,M} and the same values in MPFR.
struct SValues : velmora::bench::SQuarkValues {
  explicit SValues(Word M) : SQuarkValues(M, kValues, 777 + M, 81, true) {}
};

double dMpfrWriteSeconds(SValues& v, std::int64_t n) {
  char ac[64];
  mpfr_exp_t e;
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i)
    benchmark::DoNotOptimize(mpfr_get_str(ac, &e, 10, 30, v.Mpfr(int(i % kValues)), MPFR_RNDN));
  return dSecondsSince(start);
}

double dMpfrInverseSqrtSeconds(SValues& v, Word M, std::int64_t n) {
  mpfr_t r;
  mpfr_init2(r, mpfr_prec_t(32 * M - 1));
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i) {
    mpfr_rec_sqrt(r, v.Mpfr(int(i % kValues)), MPFR_RNDN);
    benchmark::DoNotOptimize(r);
  }
  const double d = dSecondsSince(start);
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
  const double d = dSecondsSince(start);
  state.counters["mpfr_ratio"] = dMpfrWriteSeconds(v, std::int64_t(state.iterations())) / d;
}

void BM_WriteMpfr(benchmark::State& state) {
  SValues v(4);
  char ac[64];
  mpfr_exp_t e;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mpfr_get_str(ac, &e, 10, 30, v.Mpfr(i), MPFR_RNDN));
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
  const double d = dSecondsSince(start);
  state.counters["mpfr_ratio"] = dMpfrInverseSqrtSeconds(v, M, std::int64_t(state.iterations())) / d;
}

void BM_InverseSqrtMpfr(benchmark::State& state) {
  const Word M = Word(state.range(0));
  SValues v(M);
  mpfr_t r;
  mpfr_init2(r, mpfr_prec_t(32 * M - 1));
  int i = 0;
  for (auto _ : state) {
    mpfr_rec_sqrt(r, v.Mpfr(i), MPFR_RNDN);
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
