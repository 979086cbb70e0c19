// Element kernels beside a plain loop: d[k] := d[k] - b * a[k] on single-precision runs as a
// container runs it (the shared instance aimed at each operand and copied, the group called on
// the copies, the status read once) against a plain float loop with the same roundings (the
// product and the difference in double, one rounding to single per element) and one status read,
// on the same runs. n = 10, 100, 1000. plain_ratio = (group time) / (plain loop time), the median
// over alternating blocks of both: the target is at most 1.5 from n = 100 on.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/quark_bench_values.h"
#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

struct SRuns {
  explicit SRuns(int in_iCount) : a(static_cast<std::size_t>(in_iCount)), d(a.size()) {
    for (std::size_t k = 0; k < a.size(); ++k) {
      a[k] = 1.0f + static_cast<float>(k % 7) * 0.125f;
      d[k] = 1000.0f + static_cast<float>(k);
    }
  }
  std::vector<float> a, d;
  float fBeta = 1.0e-6f;  // d drifts slowly: no overflow or subnormal however long the run
};

void GroupMultSubtr(SRuns& io_rRuns) {
  const auto n = static_cast<ulong>(io_rRuns.a.size());
  theIsotopReal4.roSetAtom(io_rRuns.a.data(), 1, 0);
  CIsotopCopy a(theIsotopReal4);
  theIsotopReal4.roSetAtom(&io_rRuns.fBeta, 1, 0);
  CIsotopCopy b(theIsotopReal4);
  theIsotopReal4.roSetAtom(io_rRuns.d.data(), 1, 0);
  CIsotopCopy d(theIsotopReal4);
  a->MultSubtrUpdateAAN(n, *b, *d);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

[[gnu::noinline]] void PlainMultSubtr(std::size_t in_unCount, float in_fBeta, const float* in_pa, float* io_pd) {
  const double beta = in_fBeta;
  for (std::size_t k = 0; k < in_unCount; ++k)
    io_pd[k] = static_cast<float>(static_cast<double>(io_pd[k]) - beta * static_cast<double>(in_pa[k]));
}

void PlainLoop(SRuns& io_rRuns) {
  PlainMultSubtr(io_rRuns.a.size(), io_rRuns.fBeta, io_rRuns.a.data(), io_rRuns.d.data());
  benchmark::DoNotOptimize(uiClearFpStatus());
}

void BM_MultSubtrUpdateAAN_R4_Group(benchmark::State& state) {
  SRuns runs(static_cast<int>(state.range(0)));
  for (auto _ : state) GroupMultSubtr(runs);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["plain_ratio"] = bench::dPairedRatio([&](int) { PlainLoop(runs); },
                                                      [&](int) { GroupMultSubtr(runs); }, 101,
                                                      static_cast<int>(200000 / state.range(0)));
}

void BM_MultSubtrUpdateAAN_R4_PlainLoop(benchmark::State& state) {
  SRuns runs(static_cast<int>(state.range(0)));
  for (auto _ : state) PlainLoop(runs);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MultSubtrUpdateAAN_R4_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateAAN_R4_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace velmora
