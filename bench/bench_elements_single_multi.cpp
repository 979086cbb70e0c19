// Single-precision runs into multi-precision runs beside GNU MPFR on the same values in the same
// run: AddUpdateAA of n = 1000 singles into a real run of layout {1, M} (a[k] := a[k] + b[k]),
// against mpfr_add_d at 32 M - 1 bits (RNDN). Calls alternate with SubtrUpdateAA (mpfr_sub_d), so
// that the run keeps its magnitudes. Counters: ns_per_element, and mpfr_ratio = MPFR time /
// velmora time as the median over alternating blocks.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/quark_bench_values.h"
#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

using bench::SQuarkValues;
using bench::Word;

constexpr int kElements = 1000;

struct SSingleIntoRun {
  explicit SSingleIntoRun(Word M) : unM(M), a(M, kElements, 31, 8, false), vA(a.vWords), vB(kElements) {
    std::mt19937_64 rng(32);
    std::uniform_real_distribution<float> draw(-4.0f, 4.0f);
    for (float& f : vB) f = draw(rng);
    vMpfr.resize(kElements);
    for (int k = 0; k < kElements; ++k) {
      mpfr_init2(&vMpfr[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      mpfr_set(&vMpfr[std::size_t(k)], a.Mpfr(k), MPFR_RNDN);
    }
  }
  ~SSingleIntoRun() {
    for (auto& v : vMpfr) mpfr_clear(&v);
  }

  void Velmora(int i) {
    theIsotopRealX.SetLayout(1, unM);
    theIsotopRealX.roSetAtom(vA.data(), 1, 0);
    CIsotopCopy oa(theIsotopRealX);
    theIsotopReal4.roSetAtom(vB.data(), 1, 0);
    CIsotopCopy ob(theIsotopReal4);
    if (i % 2 == 0)
      oa->AddUpdateAA(kElements, *ob);
    else
      oa->SubtrUpdateAA(kElements, *ob);
    benchmark::DoNotOptimize(vA.data());
  }
  void Mpfr(int i) {
    for (int k = 0; k < kElements; ++k) {
      mpfr_ptr r = &vMpfr[std::size_t(k)];
      if (i % 2 == 0)
        mpfr_add_d(r, r, double(vB[std::size_t(k)]), MPFR_RNDN);
      else
        mpfr_sub_d(r, r, double(vB[std::size_t(k)]), MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfr.data());
  }

  Word unM;
  SQuarkValues a;
  std::vector<Word> vA;
  std::vector<float> vB;
  std::vector<__mpfr_struct> vMpfr;
};

void BM_AddUpdateAA_R4_RX(benchmark::State& state) {
  SSingleIntoRun run(Word(state.range(0)));
  int i = 0;
  for (auto _ : state) run.Velmora(i++);
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * kElements * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["mpfr_ratio"] =
      bench::dPairedRatio([&](int j) { run.Velmora(j); }, [&](int j) { run.Mpfr(j); }, 31, 100);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

void BM_AddUpdateAA_Mpfr_add_d(benchmark::State& state) {
  SSingleIntoRun run(Word(state.range(0)));
  int i = 0;
  for (auto _ : state) run.Mpfr(i++);
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * kElements * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_AddUpdateAA_R4_RX)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_AddUpdateAA_Mpfr_add_d)->Arg(2)->Arg(4)->Arg(8);

}  // namespace
}  // namespace velmora
