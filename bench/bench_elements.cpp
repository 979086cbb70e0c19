// Element kernels beside plain loops, on single-precision runs as a container runs them (the
// shared instance aimed at each operand and copied, the group called on the copies, the status
// read once) against a plain float loop with the same roundings and one status read, on the same
// runs, n = 10, 100, 1000:
//   d[k] := d[k] - b * a[k], real and complex (the product and the difference in double, one
//   rounding to single per part);
//   delta := delta - a[k] * b[k], real, stride 1 and along a row of a packed triangle (one single
//   accumulator rounded after every step, in k order).
#include <benchmark/benchmark.h>

#include <vector>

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

void BM_MultSubtrUpdateAAN_R4_Group(benchmark::State& state) {
  SRuns runs(static_cast<int>(state.range(0)));
  const auto n = static_cast<ulong>(state.range(0));
  for (auto _ : state) {
    theIsotopReal4.roSetAtom(runs.a.data(), 1, 0);
    CIsotopCopy a(theIsotopReal4);
    theIsotopReal4.roSetAtom(&runs.fBeta, 1, 0);
    CIsotopCopy b(theIsotopReal4);
    theIsotopReal4.roSetAtom(runs.d.data(), 1, 0);
    CIsotopCopy d(theIsotopReal4);
    a->MultSubtrUpdateAAN(n, *b, *d);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] void PlainMultSubtr(std::size_t in_unCount, float in_fBeta, const float* in_pa, float* io_pd) {
  const double beta = in_fBeta;
  for (std::size_t k = 0; k < in_unCount; ++k)
    io_pd[k] = static_cast<float>(static_cast<double>(io_pd[k]) - beta * static_cast<double>(in_pa[k]));
}

void BM_MultSubtrUpdateAAN_R4_PlainLoop(benchmark::State& state) {
  SRuns runs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlainMultSubtr(runs.a.size(), runs.fBeta, runs.a.data(), runs.d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MultSubtrUpdateAAN_R4_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateAAN_R4_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);


// Complex runs: a, d of n pairs and beta = (1e-6, 2e-6).
struct SComplexRuns {
  explicit SComplexRuns(int in_iCount) : a(2 * static_cast<std::size_t>(in_iCount)), d(a.size()) {
    for (std::size_t k = 0; k < a.size(); ++k) {
      a[k] = 1.0f + static_cast<float>(k % 7) * 0.125f;
      d[k] = 1000.0f + static_cast<float>(k);
    }
  }
  std::vector<float> a, d;
  float aBeta[2] = {1.0e-6f, 2.0e-6f};
};

void BM_MultSubtrUpdateAAN_C4_Group(benchmark::State& state) {
  SComplexRuns runs(static_cast<int>(state.range(0)));
  const auto n = static_cast<ulong>(state.range(0));
  for (auto _ : state) {
    theIsotopCompl4.roSetAtom(runs.a.data(), 1, 0);
    CIsotopCopy a(theIsotopCompl4);
    theIsotopCompl4.roSetAtom(runs.aBeta, 1, 0);
    CIsotopCopy b(theIsotopCompl4);
    theIsotopCompl4.roSetAtom(runs.d.data(), 1, 0);
    CIsotopCopy d(theIsotopCompl4);
    a->MultSubtrUpdateAAN(n, *b, *d);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] void PlainComplexMultSubtr(std::size_t in_unCount, const float* in_pBeta, const float* in_pa,
                                             float* io_pd) {
  const double br = in_pBeta[0], bi = in_pBeta[1];
  for (std::size_t k = 0; k < in_unCount; ++k) {
    const double ar = in_pa[2 * k], ai = in_pa[2 * k + 1];
    const double dr = io_pd[2 * k], di = io_pd[2 * k + 1];
    io_pd[2 * k] = static_cast<float>(dr - (br * ar - bi * ai));
    io_pd[2 * k + 1] = static_cast<float>(di - (bi * ar + br * ai));
  }
}

void BM_MultSubtrUpdateAAN_C4_PlainLoop(benchmark::State& state) {
  SComplexRuns runs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlainComplexMultSubtr(runs.a.size() / 2, runs.aBeta, runs.a.data(), runs.d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The dot product's runs: b of n elements, a either of n adjacent elements or row n - 1 of a
// packed lower triangle of order n held by columns (steps n - 1, n - 2, ..., increment -1).
struct SDotRuns {
  SDotRuns(int in_iCount, bool in_bPacked)
      : n(static_cast<std::size_t>(in_iCount)), a(in_bPacked ? n * (n + 1) / 2 : n), b(n) {
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = 1.0f + static_cast<float>(k % 7) * 0.125f;
    for (std::size_t k = 0; k < n; ++k) b[k] = 0.5f + static_cast<float>(k % 5) * 0.25f;
    if (in_bPacked) {
      first = n - 1;
      stride = static_cast<slong>(n) - 1;
      increment = -1;
    }
  }
  std::size_t n;
  std::vector<float> a, b;
  std::size_t first = 0;
  slong stride = 1, increment = 0;
  float fDelta = 0.0f;
};

void DotGroup(benchmark::State& state, bool in_bPacked) {
  SDotRuns runs(static_cast<int>(state.range(0)), in_bPacked);
  const auto n = static_cast<ulong>(state.range(0));
  for (auto _ : state) {
    runs.fDelta = 0.0f;
    theIsotopReal4.roSetAtom(runs.a.data() + runs.first, runs.stride, runs.increment);
    CIsotopCopy a(theIsotopReal4);
    theIsotopReal4.roSetAtom(runs.b.data(), 1, 0);
    CIsotopCopy b(theIsotopReal4);
    theIsotopReal4.roSetAtom(&runs.fDelta, 1, 0);
    CIsotopCopy d(theIsotopReal4);
    a->MultSubtrUpdateNAA(n, *b, *d);
    benchmark::DoNotOptimize(runs.fDelta);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] float PlainDotSubtr(std::size_t in_unCount, const float* in_pa, std::ptrdiff_t in_sStride,
                                      std::ptrdiff_t in_sIncrement, const float* in_pb, float in_fDelta) {
  float acc = in_fDelta;
  for (std::size_t k = 0; k < in_unCount; ++k) {
    acc = static_cast<float>(static_cast<double>(acc) - static_cast<double>(*in_pa) * static_cast<double>(in_pb[k]));
    in_pa += in_sStride;
    in_sStride += in_sIncrement;
  }
  return acc;
}

void DotPlain(benchmark::State& state, bool in_bPacked) {
  SDotRuns runs(static_cast<int>(state.range(0)), in_bPacked);
  for (auto _ : state) {
    runs.fDelta = PlainDotSubtr(runs.n, runs.a.data() + runs.first, runs.stride, runs.increment, runs.b.data(), 0.0f);
    benchmark::DoNotOptimize(runs.fDelta);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultSubtrUpdateNAA_R4_Group(benchmark::State& state) { DotGroup(state, false); }
void BM_MultSubtrUpdateNAA_R4_PlainLoop(benchmark::State& state) { DotPlain(state, false); }
void BM_MultSubtrUpdateNAA_R4_PackedRow_Group(benchmark::State& state) { DotGroup(state, true); }
void BM_MultSubtrUpdateNAA_R4_PackedRow_PlainLoop(benchmark::State& state) { DotPlain(state, true); }

BENCHMARK(BM_MultSubtrUpdateAAN_C4_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateAAN_C4_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R4_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R4_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R4_PackedRow_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R4_PackedRow_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace velmora
