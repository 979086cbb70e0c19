// Double-precision element kernels beside their peers in the same run, on runs aimed at as a
// container aims them (the shared instance aimed at each operand and copied, the group called on
// the copies, the status read once):
//   delta := delta - sum a[k] * b[k], real (stride 1 and along a row of a packed triangle) and
//   complex, beside a plain double loop of the same order and roundings;
//   d[k] := d[k] - b * a[k], real, beside a plain double loop;
//   the real dot product and update at n = 500 beside LAPACK's packed Cholesky factorisation
//   (dpptrf), all three counted per multiply-add;
//   MultUpdateAN and InverseSqrtUpdateN of one element, the calls' own cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"

extern "C" void dpptrf_(const char* uplo, const int* n, double* ap, int* info, std::size_t uplo_len);

namespace velmora {
namespace {

CIsotopCopy cAim(AIsotop& io_rInstance, double* in_p, slong in_sStride = 1, slong in_sIncrement = 0) {
  return CIsotopCopy(io_rInstance.roSetAtom(in_p, in_sStride, in_sIncrement));
}

// The dot product's runs: b of n elements, a either of n adjacent elements or row n - 1 of a
// packed lower triangle of order n held by columns (steps n - 1, n - 2, ..., increment -1);
// parts counts the doubles of one element.
struct SDotRuns {
  SDotRuns(int in_iCount, int in_iParts, bool in_bPacked)
      : n(static_cast<std::size_t>(in_iCount)), a(in_iParts * (in_bPacked ? n * (n + 1) / 2 : n)), b(in_iParts * n) {
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = 1.0 + static_cast<double>(k % 7) * 0.125;
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = 0.5 + static_cast<double>(k % 5) * 0.25;
    if (in_bPacked) {
      first = n - 1;
      stride = static_cast<slong>(n) - 1;
      increment = -1;
    }
  }
  std::size_t n;
  std::vector<double> a, b;
  std::size_t first = 0;
  slong stride = 1, increment = 0;
  double aDelta[2] = {0, 0};
};

void DotGroup(benchmark::State& state, AIsotop& io_rInstance, bool in_bPacked) {
  const bool bCx = io_rInstance.unElementType() == kElementCompl8;
  SDotRuns runs(static_cast<int>(state.range(0)), bCx ? 2 : 1, in_bPacked);
  const auto n = static_cast<ulong>(state.range(0));
  for (auto _ : state) {
    runs.aDelta[0] = runs.aDelta[1] = 0;
    CIsotopCopy a = cAim(io_rInstance, runs.a.data() + runs.first, runs.stride, runs.increment);
    CIsotopCopy b = cAim(io_rInstance, runs.b.data());
    CIsotopCopy d = cAim(io_rInstance, runs.aDelta);
    a->MultSubtrUpdateNAA(n, *b, *d);
    benchmark::DoNotOptimize(runs.aDelta);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] double PlainDotSubtr(std::size_t in_unCount, const double* in_pa, std::ptrdiff_t in_sStride,
                                       std::ptrdiff_t in_sIncrement, const double* in_pb, double in_dDelta) {
  double acc = in_dDelta;
  for (std::size_t k = 0; k < in_unCount; ++k) {
    acc = acc - *in_pa * in_pb[k];
    in_pa += in_sStride;
    in_sStride += in_sIncrement;
  }
  return acc;
}

[[gnu::noinline]] void PlainComplexDotSubtr(std::size_t in_unCount, const double* in_pa, const double* in_pb,
                                            double* io_pDelta) {
  double re = io_pDelta[0], im = io_pDelta[1];
  for (std::size_t k = 0; k < in_unCount; ++k) {
    const double ar = in_pa[2 * k], ai = in_pa[2 * k + 1], br = in_pb[2 * k], bi = in_pb[2 * k + 1];
    re = re - (ar * br - ai * bi);
    im = im - (ar * bi + ai * br);
  }
  io_pDelta[0] = re;
  io_pDelta[1] = im;
}

void DotPlain(benchmark::State& state, bool in_bComplex, bool in_bPacked) {
  SDotRuns runs(static_cast<int>(state.range(0)), in_bComplex ? 2 : 1, in_bPacked);
  for (auto _ : state) {
    runs.aDelta[0] = runs.aDelta[1] = 0;
    if (in_bComplex)
      PlainComplexDotSubtr(runs.n, runs.a.data(), runs.b.data(), runs.aDelta);
    else
      runs.aDelta[0] = PlainDotSubtr(runs.n, runs.a.data() + runs.first, runs.stride, runs.increment, runs.b.data(), 0);
    benchmark::DoNotOptimize(runs.aDelta);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultSubtrUpdateNAA_R8_Group(benchmark::State& state) { DotGroup(state, theIsotopReal8, false); }
void BM_MultSubtrUpdateNAA_R8_PlainLoop(benchmark::State& state) { DotPlain(state, false, false); }
void BM_MultSubtrUpdateNAA_R8_PackedRow_Group(benchmark::State& state) { DotGroup(state, theIsotopReal8, true); }
void BM_MultSubtrUpdateNAA_R8_PackedRow_PlainLoop(benchmark::State& state) { DotPlain(state, false, true); }
void BM_MultSubtrUpdateNAA_C8_Group(benchmark::State& state) { DotGroup(state, theIsotopCompl8, false); }
void BM_MultSubtrUpdateNAA_C8_PlainLoop(benchmark::State& state) { DotPlain(state, true, false); }

// d[k] := d[k] - b * a[k], real; d drifts slowly, so no run ever overflows.
struct SAanRuns {
  explicit SAanRuns(int in_iCount) : a(static_cast<std::size_t>(in_iCount)), d(a.size()) {
    for (std::size_t k = 0; k < a.size(); ++k) {
      a[k] = 1.0 + static_cast<double>(k % 7) * 0.125;
      d[k] = 1000.0 + static_cast<double>(k);
    }
  }
  std::vector<double> a, d;
  double dBeta = 1.0e-9;
};

void BM_MultSubtrUpdateAAN_R8_Group(benchmark::State& state) {
  SAanRuns runs(static_cast<int>(state.range(0)));
  const auto n = static_cast<ulong>(state.range(0));
  for (auto _ : state) {
    CIsotopCopy a = cAim(theIsotopReal8, runs.a.data());
    CIsotopCopy b = cAim(theIsotopReal8, &runs.dBeta);
    CIsotopCopy d = cAim(theIsotopReal8, runs.d.data());
    a->MultSubtrUpdateAAN(n, *b, *d);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] void PlainMultSubtr(std::size_t in_unCount, double in_dBeta, const double* in_pa, double* io_pd) {
  for (std::size_t k = 0; k < in_unCount; ++k) io_pd[k] = io_pd[k] - in_dBeta * in_pa[k];
}

void BM_MultSubtrUpdateAAN_R8_PlainLoop(benchmark::State& state) {
  SAanRuns runs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlainMultSubtr(runs.a.size(), runs.dBeta, runs.a.data(), runs.d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MultSubtrUpdateNAA_R8_Group)->Arg(10)->Arg(100)->Arg(500)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R8_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R8_PackedRow_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R8_PackedRow_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_C8_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_C8_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateAAN_R8_Group)->Arg(10)->Arg(100)->Arg(500)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateAAN_R8_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);

// LAPACK's packed Cholesky factorisation of order n (upper triangle of n + 1 on the diagonal
// and 1 elsewhere), items = its n^3 / 6 multiply-adds: the peer of the decompositions that
// these kernels drive.
void BM_Dpptrf_PerMultiplyAdd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> a0(static_cast<std::size_t>(n) * (n + 1) / 2, 1.0);
  for (int j = 0; j < n; ++j) a0[static_cast<std::size_t>(j) * (j + 1) / 2 + j] = n + 1.0;
  std::vector<double> a = a0;
  int info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    a = a0;
    state.ResumeTiming();
    dpptrf_("U", &n, a.data(), &info, 1);
    benchmark::DoNotOptimize(a.data());
  }
  if (info != 0) state.SkipWithError("dpptrf failed");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n * n / 6);
}
BENCHMARK(BM_Dpptrf_PerMultiplyAdd)->Arg(500);

// One element: the calls' own cost.
void BM_MultUpdateAN_R8_One(benchmark::State& state) {
  double a = 1.0, b = 1.0000001;
  for (auto _ : state) {
    CIsotopCopy ca = cAim(theIsotopReal8, &a), cb = cAim(theIsotopReal8, &b);
    ca->MultUpdateAN(1, *cb);
    if (a > 1e300) a = 1.0;
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
}
void BM_InverseSqrtUpdateN_R8_One(benchmark::State& state) {
  double a = 2.0;
  for (auto _ : state) {
    CIsotopCopy ca = cAim(theIsotopReal8, &a);
    ca->InverseSqrtUpdateN();
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
}
BENCHMARK(BM_MultUpdateAN_R8_One);
BENCHMARK(BM_InverseSqrtUpdateN_R8_One);

}  // namespace
}  // namespace velmora
