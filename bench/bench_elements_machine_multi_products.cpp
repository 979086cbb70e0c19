// A multi-precision run multiplied and divided in place by one single-precision element, beside
// GNU MPFR on the same values in the same run, at 32 M - 1 bits (RNDN), layout {1, M}, n = 1000:
// - CIsotopReal4::HelpMultUpdateAN(CIsotopRealX&) (a[k] := a[k] · f) against mpfr_mul by f held
//   exactly (24 bits);
// - CIsotopReal4::HelpDivUpdateAN(CIsotopRealX&) (a[k] := a[k] / f) against mpfr_div.
// Calls alternate between f and a factor near 1 / f, so that the run keeps its magnitudes.
// Counters: ns_per_element, and mpfr_ratio = MPFR time / velmora time as the median over
// alternating blocks.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/quark_bench_values.h"
#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

using bench::SQuarkValues;
using bench::Word;

constexpr int kCount = 1000;

struct SScaledRun {
  explicit SScaledRun(Word M) : unM(M), a(M, kCount, 36, 8, false), vA(a.vWords), vMpfr(std::size_t(kCount)) {
    for (int k = 0; k < kCount; ++k) {
      mpfr_init2(&vMpfr[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      mpfr_set(&vMpfr[std::size_t(k)], a.Mpfr(k), MPFR_RNDN);
    }
    for (int i = 0; i < 2; ++i) {
      mpfr_init2(aFactor[i], 24);
      mpfr_set_flt(aFactor[i], afFactor[i], MPFR_RNDN);
    }
  }
  ~SScaledRun() {
    for (auto& v : vMpfr) mpfr_clear(&v);
    for (auto& f : aFactor) mpfr_clear(f);
  }
  SScaledRun(const SScaledRun&) = delete;
  SScaledRun& operator=(const SScaledRun&) = delete;

  template <bool bDiv>
  void Ours(int i) {
    theIsotopRealX.SetLayout(1, unM);
    CIsotopCopy oa(theIsotopRealX.roSetAtom(vA.data(), 1, 0));
    CIsotopCopy of(theIsotopReal4.roSetAtom(&afFactor[i % 2], 1, 0));
    if constexpr (bDiv)
      oa->DivUpdateAN(ulong(kCount), *of);
    else
      oa->MultUpdateAN(ulong(kCount), *of);
    benchmark::DoNotOptimize(vA.data());
  }
  template <bool bDiv>
  void Peer(int i) {
    mpfr_srcptr f = aFactor[i % 2];
    for (auto& v : vMpfr) {
      if constexpr (bDiv)
        mpfr_div(&v, &v, f, MPFR_RNDN);
      else
        mpfr_mul(&v, &v, f, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfr.data());
  }

  Word unM;
  SQuarkValues a;
  std::vector<Word> vA;
  std::vector<__mpfr_struct> vMpfr;
  float afFactor[2] = {1.2345678f, 1.0f / 1.2345678f};
  mpfr_t aFactor[2];
};

template <bool bDiv>
void Measure(benchmark::State& state, bool in_bOurs) {
  SScaledRun run(Word(state.range(0)));
  int i = 0;
  for (auto _ : state) in_bOurs ? run.Ours<bDiv>(i++) : run.Peer<bDiv>(i++);
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * kCount * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (in_bOurs)
    state.counters["mpfr_ratio"] =
        bench::dPairedRatio([&](int j) { run.Ours<bDiv>(j); }, [&](int j) { run.Peer<bDiv>(j); }, 31, 40);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

void BM_MultUpdateAN_R4_RX(benchmark::State& s) { Measure<false>(s, true); }
void BM_MultUpdateAN_Mpfr_mul(benchmark::State& s) { Measure<false>(s, false); }
void BM_DivUpdateAN_R4_RX(benchmark::State& s) { Measure<true>(s, true); }
void BM_DivUpdateAN_Mpfr_div(benchmark::State& s) { Measure<true>(s, false); }

BENCHMARK(BM_MultUpdateAN_R4_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultUpdateAN_Mpfr_mul)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_DivUpdateAN_R4_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_DivUpdateAN_Mpfr_div)->Arg(2)->Arg(4)->Arg(8)->Arg(20);

}  // namespace
}  // namespace velmora
