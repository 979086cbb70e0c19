// Matrix products A·B of square general matrices, each beside its peer in the same run:
// - double, n = 200, beside a plain triple loop adding the same terms in the same order (the
//   results are compared word for word: counter equal = 1); counters ns_per_madd (the library's
//   time per multiply-add; goal 1.2 ns) and plain_ratio = library time / loop time (target <= 1.2);
// - multi-precision {1, M}, beside MPFR at 32 M - 1 bits doing the same terms (mpfr_mul, then
//   mpfr_add into the sum); counters ns_per_madd (target <= 15 ns at M = 4) and mpfr_ratio =
//   MPFR time / library time (targets >= 1.5 at M = 4, >= 2 at M = 20; aim 3).
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/quark_bench_values.h"
#include "containers/aumatrix.h"
#include "elements/isotop.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// The two operands of layout io_rType, made once outside the timed loop.
struct SOperands {
  SOperands(AIsotop& io_rType, ulong n, const void* in_pvA, const void* in_pvB)
      : ref(*CPoolRef::pCurrent), mark(ref.sGetMark()), t(io_rType),
        a(AUMatrix::roMake(*t, n, n, in_pvA, ref)), b(AUMatrix::roMake(*t, n, n, in_pvB, ref)) {}
  ~SOperands() { ref.ReleaseAll(mark); }
  // A·B as a new matrix, released at once: the result's allocation is part of the product.
  void Run() {
    const CPoolMark m = ref.sGetMark();
    AUMatrix& p = a * b;
    benchmark::DoNotOptimize(p.pvElements());
    ref.ReleaseAll(m);
  }
  CPoolRef& ref;
  CPoolMark mark;
  CIsotopCopy t;
  AUMatrix& a;
  AUMatrix& b;
};

// Z(i, j) = Σ_k A(i, k)·B(k, j), k from 0, column-major, in the library's loop order.
void PlainProduct(ulong n, const double* a, const double* b, double* z) {
  for (ulong j = 0; j < n; ++j)
    for (ulong i = 0; i < n; ++i) {
      double acc = 0;
      for (ulong k = 0; k < n; ++k) acc = acc + a[uint64{k} * n + i] * b[uint64{j} * n + k];
      z[uint64{j} * n + i] = acc;
    }
}

void BM_ProductDouble(benchmark::State& state) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong n = static_cast<ulong>(state.range(0));
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<double> a(uint64{n} * n), b(a.size()), z(a.size());
  for (double& x : a) x = d(rng);
  for (double& x : b) x = d(rng);
  SOperands ops(theIsotopReal8, n, a.data(), b.data());
  const auto run = [&] { ops.Run(); };
  for (auto _ : state) run();
  {
    const CPoolMark mark = ops.ref.sGetMark();
    AUMatrix& p = ops.a * ops.b;
    PlainProduct(n, a.data(), b.data(), z.data());
    state.counters["equal"] = std::memcmp(p.pvElements(), z.data(), z.size() * sizeof(double)) == 0;
    ops.ref.ReleaseAll(mark);
  }
  const double dMadds = double(n) * n * n;
  state.counters["ns_per_madd"] =
      benchmark::Counter(dMadds * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                            benchmark::Counter::kInvert);
  state.counters["plain_ratio"] = 1.0 / bench::dPairedRatio(
      [&](int) { run(); }, [&](int) { PlainProduct(n, a.data(), b.data(), z.data()); }, 9, 3);
}
BENCHMARK(BM_ProductDouble)->Arg(200)->Unit(benchmark::kMillisecond);

// The plain loop alone, for its own ns_per_madd.
void BM_PlainProductDouble(benchmark::State& state) {
  const ulong n = static_cast<ulong>(state.range(0));
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<double> a(uint64{n} * n), b(a.size()), z(a.size());
  for (double& x : a) x = d(rng);
  for (double& x : b) x = d(rng);
  for (auto _ : state) {
    PlainProduct(n, a.data(), b.data(), z.data());
    benchmark::DoNotOptimize(z.data());
  }
  state.counters["ns_per_madd"] =
      benchmark::Counter(double(n) * n * n * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainProductDouble)->Arg(200)->Unit(benchmark::kMillisecond);

void MpfrProduct(ulong n, bench::SQuarkValues& a, bench::SQuarkValues& b, std::vector<__mpfr_struct>& z,
                 mpfr_ptr p) {
  for (ulong j = 0; j < n; ++j)
    for (ulong i = 0; i < n; ++i) {
      mpfr_ptr acc = &z[uint64{j} * n + i];
      mpfr_set_zero(acc, 1);
      for (ulong k = 0; k < n; ++k) {
        mpfr_mul(p, a.Mpfr(int(uint64{k} * n + i)), b.Mpfr(int(uint64{j} * n + k)), MPFR_RNDN);
        mpfr_add(acc, acc, p, MPFR_RNDN);
      }
    }
}

void BM_ProductMulti(benchmark::State& state) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong M = static_cast<ulong>(state.range(0)), n = static_cast<ulong>(state.range(1));
  bench::SQuarkValues a(M, int(n * n), 2, 16, false), b(M, int(n * n), 3, 16, false);
  SOperands ops(roGetIsotop(32, 32 * M, true), n, a.vWords.data(), b.vWords.data());
  const auto run = [&] { ops.Run(); };
  std::vector<__mpfr_struct> z(uint64{n} * n);
  for (auto& v : z) mpfr_init2(&v, mpfr_prec_t(32 * M - 1));
  mpfr_t p;
  mpfr_init2(p, mpfr_prec_t(32 * M - 1));
  for (auto _ : state) run();
  const double dMadds = double(n) * n * n;
  state.counters["ns_per_madd"] =
      benchmark::Counter(dMadds * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                            benchmark::Counter::kInvert);
  state.counters["mpfr_ratio"] =
      bench::dPairedRatio([&](int) { run(); }, [&](int) { MpfrProduct(n, a, b, z, p); }, 5, 1);
  for (auto& v : z) mpfr_clear(&v);
  mpfr_clear(p);
}
BENCHMARK(BM_ProductMulti)->Args({4, 100})->Args({20, 100})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
