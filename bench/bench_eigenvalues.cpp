// Eigenvalues only, double precision, n = 200: the reduction to Hessenberg form and the complex LR
// search on a fresh copy of a random matrix, beside LAPACK's dgeev (no eigenvectors) on a fresh
// copy of the same matrix, in the same run. Counter lapack_ratio = dgeev time / velmora time (aim:
// above 0.1, within 10x).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/quark_bench_values.h"
#include "decomp/auhessenberg.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

extern "C" void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a,
                       const int* lda, double* wr, double* wi, double* vl, const int* ldvl,
                       double* vr, const int* ldvr, double* work, const int* lwork, int* info);

namespace velmora {
namespace {

struct SRandomMatrix {
  explicit SRandomMatrix(int n) : iN(n), vA(std::size_t(n) * n), vCopy(vA.size()) {
    std::mt19937_64 rng(200);
    std::uniform_real_distribution<double> u(-1, 1);
    for (double& d : vA) d = u(rng);
  }
  int iN;
  std::vector<double> vA, vCopy;
};

void RunVelmora(const SRandomMatrix& in_m) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  const CPoolMark mark = ref.sGetMark();
  CIsotopCopy type(theIsotopReal8);
  AUMatrixSqGen& a = AUMatrixSqGen::roMake(*type, ulong(in_m.iN), in_m.vA.data(), ref);
  AUVector& w = a.roMakeHessenberg().roFindEigenValues(nullptr);
  benchmark::DoNotOptimize(w.pvElements());
  ref.ReleaseAll(mark);
}

void RunLapack(SRandomMatrix& io_m, std::vector<double>& io_work) {
  io_m.vCopy = io_m.vA;
  std::vector<double> wr(std::size_t(io_m.iN)), wi(wr.size());
  const int one = 1, lwork = int(io_work.size());
  int info = 0;
  dgeev_("N", "N", &io_m.iN, io_m.vCopy.data(), &io_m.iN, wr.data(), wi.data(), nullptr, &one,
         nullptr, &one, io_work.data(), &lwork, &info);
  benchmark::DoNotOptimize(wr.data());
}

void BM_EigenvaluesDouble(benchmark::State& state) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  SRandomMatrix m(static_cast<int>(state.range(0)));
  std::vector<double> work(std::size_t(m.iN) * 34);
  for (auto _ : state) RunVelmora(m);
  state.counters["lapack_ratio"] = bench::dPairedRatio([&](int) { RunVelmora(m); },
                                                       [&](int) { RunLapack(m, work); }, 5, 2);
}
BENCHMARK(BM_EigenvaluesDouble)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_EigenvaluesDoubleLapack(benchmark::State& state) {
  SRandomMatrix m(static_cast<int>(state.range(0)));
  std::vector<double> work(std::size_t(m.iN) * 34);
  for (auto _ : state) RunLapack(m, work);
}
BENCHMARK(BM_EigenvaluesDoubleLapack)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
