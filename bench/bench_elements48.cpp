// Element kernels where single and double runs meet, beside plain loops of the same roundings in
// the same run, on runs aimed at as a container aims them (the shared instance aimed at each
// operand and copied, the group called on the copies, the status read once):
//   delta := delta - sum a[k] * b[k], b single and a double (the 4·8 block's dot product);
//   d[k] := d[k] - s[k], s double and d single (rounded to double, then to single);
//   d[k] := s * d[k], s one double element and d a single complex run.
#include <benchmark/benchmark.h>

#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

template <class P>
CIsotopCopy cAim(AIsotop& io_rInstance, P* in_p) {
  return CIsotopCopy(io_rInstance.roSetAtom(in_p, 1, 0));
}

std::vector<double> vDoubles(std::size_t in_unCount) {
  std::vector<double> v(in_unCount);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = 1.0 + static_cast<double>(k % 7) * 0.125;
  return v;
}
std::vector<float> vSingles(std::size_t in_unCount) {
  std::vector<float> v(in_unCount);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = 0.5f + static_cast<float>(k % 5) * 0.25f;
  return v;
}

void BM_MultSubtrUpdateNAA_R4R8_Group(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> a = vDoubles(n);
  std::vector<float> b = vSingles(n);
  double delta = 0;
  for (auto _ : state) {
    delta = 0;
    CIsotopCopy ca = cAim(theIsotopReal8, a.data()), cb = cAim(theIsotopReal4, b.data());
    CIsotopCopy cd = cAim(theIsotopReal8, &delta);
    ca->MultSubtrUpdateNAA(static_cast<ulong>(n), *cb, *cd);
    benchmark::DoNotOptimize(delta);
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] double PlainDotSubtr(std::size_t in_unCount, const double* in_pa, const float* in_pb, double in_d) {
  for (std::size_t k = 0; k < in_unCount; ++k) in_d = in_d - in_pa[k] * static_cast<double>(in_pb[k]);
  return in_d;
}

void BM_MultSubtrUpdateNAA_R4R8_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> a = vDoubles(n);
  std::vector<float> b = vSingles(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainDotSubtr(n, a.data(), b.data(), 0));
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SubtrUpdateAA_R8toR4_Group(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> s(n, 1e-9);
  std::vector<float> d = vSingles(n);
  for (auto _ : state) {
    CIsotopCopy cs = cAim(theIsotopReal8, s.data()), cd = cAim(theIsotopReal4, d.data());
    cd->SubtrUpdateAA(static_cast<ulong>(n), *cs);
    benchmark::DoNotOptimize(d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] void PlainSubtr(std::size_t in_unCount, const double* in_ps, float* io_pd) {
  for (std::size_t k = 0; k < in_unCount; ++k)
    io_pd[k] = static_cast<float>(static_cast<double>(io_pd[k]) - in_ps[k]);
}

void BM_SubtrUpdateAA_R8toR4_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> s(n, 1e-9);
  std::vector<float> d = vSingles(n);
  for (auto _ : state) {
    PlainSubtr(n, s.data(), d.data());
    benchmark::DoNotOptimize(d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A factor of 1 + 2^-30 keeps the run's values for many rounds.
void BM_MultUpdateAN_R8intoC4_Group(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> d = vSingles(2 * n);
  double s = 1.0 + 0x1p-30;
  for (auto _ : state) {
    CIsotopCopy cs = cAim(theIsotopReal8, &s), cd = cAim(theIsotopCompl4, d.data());
    cd->MultUpdateAN(static_cast<ulong>(n), *cs);
    benchmark::DoNotOptimize(d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

[[gnu::noinline]] void PlainScale(std::size_t in_unCount, double in_s, float* io_pd) {
  for (std::size_t k = 0; k < in_unCount; ++k) {
    io_pd[2 * k] = static_cast<float>(in_s * static_cast<double>(io_pd[2 * k]));
    io_pd[2 * k + 1] = static_cast<float>(in_s * static_cast<double>(io_pd[2 * k + 1]));
  }
}

void BM_MultUpdateAN_R8intoC4_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> d = vSingles(2 * n);
  const double s = 1.0 + 0x1p-30;
  for (auto _ : state) {
    PlainScale(n, s, d.data());
    benchmark::DoNotOptimize(d.data());
    benchmark::DoNotOptimize(uiClearFpStatus());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MultSubtrUpdateNAA_R4R8_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultSubtrUpdateNAA_R4R8_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SubtrUpdateAA_R8toR4_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SubtrUpdateAA_R8toR4_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultUpdateAN_R8intoC4_Group)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_MultUpdateAN_R8intoC4_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace velmora
