// Sums and scaling of vectors beside their peers in the same run: single precision in place
// (v -= w, v *= x) against a plain float loop, and a new sum with its allocation; multi-precision
// {1, M} in place against an MPFR loop at 32M - 1 bits. The container pays one dispatch and one
// status read per call; per element it should stay within a small factor of the plain loop.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <random>
#include <vector>

#include "containers/auvector.h"
#include "elements/isotop.h"
#include "numbers/real/cfreal4.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

CPoolRef& rPool() {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  return *CPoolRef::pCurrent;
}

std::vector<float> vFloats(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(1.0f, 2.0f);
  std::vector<float> v(n);
  for (float& f : v) f = d(rng);
  return v;
}

// v -= w on single vectors (w's values keep v in range across iterations: v drifts by n·w).
void BM_SubtrUpdateSingle(benchmark::State& state) {
  const ulong n = static_cast<ulong>(state.range(0));
  CPoolRef& ref = rPool();
  const CPoolMark mark = ref.sGetMark();
  CIsotopCopy type(theIsotopReal4);
  std::vector<float> a = vFloats(n, 1), b = vFloats(n, 2);
  for (float& f : b) f *= 1e-30f;
  AUVector& v = AUVector::roMake(*type, n, a.data(), ref);
  AUVector& w = AUVector::roMake(*type, n, b.data(), ref);
  uiClearFpStatus();
  for (auto _ : state) {
    v -= w;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  ref.ReleaseAll(mark);
}
void BM_SubtrUpdatePlainLoop(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<float> a = vFloats(n, 1), b = vFloats(n, 2);
  for (float& f : b) f *= 1e-30f;
  for (auto _ : state) {
    for (std::size_t k = 0; k < n; ++k) a[k] -= b[k];
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// v *= x alternating x and 1/x (both exact powers of two), so that v stays put.
void BM_MultUpdateSingle(benchmark::State& state) {
  const ulong n = static_cast<ulong>(state.range(0));
  CPoolRef& ref = rPool();
  const CPoolMark mark = ref.sGetMark();
  CIsotopCopy type(theIsotopReal4);
  std::vector<float> a = vFloats(n, 3);
  AUVector& v = AUVector::roMake(*type, n, a.data(), ref);
  CFReal4 up(2.0f), down(0.5f);
  bool bUp = true;
  uiClearFpStatus();
  for (auto _ : state) {
    v *= static_cast<AFFloat&>(bUp ? up : down);
    bUp = !bUp;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  ref.ReleaseAll(mark);
}
void BM_MultUpdatePlainLoop(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<float> a = vFloats(n, 3);
  bool bUp = true;
  for (auto _ : state) {
    const float x = bUp ? 2.0f : 0.5f;
    for (std::size_t k = 0; k < n; ++k) a[k] *= x;
    bUp = !bUp;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// A new sum: one allocation, two element operations, the status read and the wild-value test.
void BM_NewSumSingle(benchmark::State& state) {
  const ulong n = static_cast<ulong>(state.range(0));
  CPoolRef& ref = rPool();
  const CPoolMark mark = ref.sGetMark();
  CIsotopCopy type(theIsotopReal4);
  std::vector<float> a = vFloats(n, 4), b = vFloats(n, 5);
  AUVector& v = AUVector::roMake(*type, n, a.data(), ref);
  AUVector& w = AUVector::roMake(*type, n, b.data(), ref);
  uiClearFpStatus();
  for (auto _ : state) {
    const CPoolMark each = ref.sGetMark();
    benchmark::DoNotOptimize(&(v + w));
    ref.Release(each, 1);
  }
  state.SetItemsProcessed(state.iterations() * n);
  ref.ReleaseAll(mark);
}

// {1, M}: v -= w and back (v += w), against mpfr_sub and mpfr_add at the same precision.
std::vector<ulong> vWordsOf(ulong n, ulong M, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<ulong> w;
  for (ulong k = 0; k < n; ++k) {
    w.push_back(0x80000000u + 1 + static_cast<ulong>(rng() % 8));  // exponents 1 to 8
    for (ulong m = 0; m < M; ++m) w.push_back(static_cast<ulong>(rng()));
    w[w.size() - M] |= 0xC0000000u;  // positive, normalised
  }
  return w;
}
void BM_SubtrAddUpdateMulti(benchmark::State& state) {
  const ulong n = static_cast<ulong>(state.range(0)), M = static_cast<ulong>(state.range(1));
  CPoolRef& ref = rPool();
  const CPoolMark mark = ref.sGetMark();
  theIsotopRealX.SetLayout(1, M);
  CIsotopCopy type(theIsotopRealX);
  const std::vector<ulong> a = vWordsOf(n, M, 6), b = vWordsOf(n, M, 7);
  AUVector& v = AUVector::roMake(*type, n, a.data(), ref);
  AUVector& w = AUVector::roMake(*type, n, b.data(), ref);
  uiClearFpStatus();
  for (auto _ : state) {
    v -= w;
    v += w;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n * 2);
  ref.ReleaseAll(mark);
}
void BM_SubtrAddUpdateMpfr(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const mpfr_prec_t p = static_cast<mpfr_prec_t>(32 * state.range(1) - 1);
  std::vector<__mpfr_struct> v(n), w(n);
  std::mt19937 rng(8);
  for (std::size_t k = 0; k < n; ++k) {
    mpfr_init2(&v[k], p);
    mpfr_init2(&w[k], p);
    mpfr_set_d(&v[k], 1.0 + rng() % 200, MPFR_RNDN);
    mpfr_set_d(&w[k], 0.75 + rng() % 100, MPFR_RNDN);
    mpfr_div_ui(&v[k], &v[k], 3, MPFR_RNDN);
    mpfr_div_ui(&w[k], &w[k], 7, MPFR_RNDN);
  }
  for (auto _ : state) {
    for (std::size_t k = 0; k < n; ++k) mpfr_sub(&v[k], &v[k], &w[k], MPFR_RNDN);
    for (std::size_t k = 0; k < n; ++k) mpfr_add(&v[k], &v[k], &w[k], MPFR_RNDN);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n * 2);
  for (std::size_t k = 0; k < n; ++k) {
    mpfr_clear(&v[k]);
    mpfr_clear(&w[k]);
  }
}

BENCHMARK(BM_SubtrUpdateSingle)->Arg(1000);
BENCHMARK(BM_SubtrUpdatePlainLoop)->Arg(1000);
BENCHMARK(BM_MultUpdateSingle)->Arg(1000);
BENCHMARK(BM_MultUpdatePlainLoop)->Arg(1000);
BENCHMARK(BM_NewSumSingle)->Arg(1000);
BENCHMARK(BM_SubtrAddUpdateMulti)->Args({1000, 2})->Args({1000, 8});
BENCHMARK(BM_SubtrAddUpdateMpfr)->Args({1000, 2})->Args({1000, 8});

}  // namespace
}  // namespace velmora
