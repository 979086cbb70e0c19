// Multi-precision runs updating single- and double-precision runs beside GNU MPFR on the same
// values in the same run, the source at layout {1, M} (32 M - 1 bits), n = 1000:
// - CIsotopRealX::HelpSubtrUpdateAA(CIsotopReal4&) (f[k] := f[k] - x[k]) against mpfr_set_flt,
//   mpfr_sub at 31 bits and mpfr_get_flt; calls alternate with AddUpdateAA (mpfr_add), so that
//   the floats keep their magnitudes;
// - CIsotopRealX::HelpAddUpdateAA(CIsotopReal8&) (d[k] := d[k] + x[k]) against mpfr_set_d,
//   mpfr_add at 63 bits and mpfr_get_d; calls alternate with SubtrUpdateAA (mpfr_sub).
// Counters: ns_per_element, and mpfr_ratio = MPFR time / velmora time as the median over
// alternating blocks.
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

constexpr int kCount = 1000;

template <class Part>
struct TRunFromMulti {
  explicit TRunFromMulti(Word M) : unM(M), x(M, kCount, 41, 8, false), vMachine(kCount) {
    std::mt19937_64 rng(39);
    std::uniform_real_distribution<Part> draw(Part(-4), Part(4));
    for (Part& f : vMachine) f = draw(rng);
    mpfr_init2(t, std::is_same_v<Part, float> ? 31 : 63);
  }
  ~TRunFromMulti() { mpfr_clear(t); }
  TRunFromMulti(const TRunFromMulti&) = delete;
  TRunFromMulti& operator=(const TRunFromMulti&) = delete;

  AIsotop& Machine() {
    if constexpr (std::is_same_v<Part, float>)
      return theIsotopReal4.roSetAtom(vMachine.data(), 1, 0);
    else
      return theIsotopReal8.roSetAtom(vMachine.data(), 1, 0);
  }

  void Ours(int i) {
    theIsotopRealX.SetLayout(1, unM);
    CIsotopCopy ox(theIsotopRealX.roSetAtom(x.vWords.data(), 1, 0)), om(Machine());
    // The subtraction first for floats, the sum first for doubles: the benchmarked group.
    if ((i % 2 == 0) == std::is_same_v<Part, float>)
      om->SubtrUpdateAA(ulong(kCount), *ox);
    else
      om->AddUpdateAA(ulong(kCount), *ox);
    benchmark::DoNotOptimize(vMachine.data());
  }
  void Peer(int i) {
    const bool bSubtr = (i % 2 == 0) == std::is_same_v<Part, float>;
    for (std::size_t k = 0; k < vMachine.size(); ++k) {
      Part& r = vMachine[k];
      if constexpr (std::is_same_v<Part, float>)
        mpfr_set_flt(t, r, MPFR_RNDN);
      else
        mpfr_set_d(t, r, MPFR_RNDN);
      if (bSubtr)
        mpfr_sub(t, t, x.Mpfr(int(k)), MPFR_RNDN);
      else
        mpfr_add(t, t, x.Mpfr(int(k)), MPFR_RNDN);
      if constexpr (std::is_same_v<Part, float>)
        r = mpfr_get_flt(t, MPFR_RNDN);
      else
        r = mpfr_get_d(t, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMachine.data());
  }

  Word unM;
  SQuarkValues x;
  std::vector<Part> vMachine;
  mpfr_t t;
};

// in_bOurs: velmora's loop, with the paired ratio against MPFR's; else MPFR's alone.
template <class Part>
void Measure(benchmark::State& state, bool in_bOurs) {
  TRunFromMulti<Part> run{Word(state.range(0))};
  int i = 0;
  for (auto _ : state) in_bOurs ? run.Ours(i++) : run.Peer(i++);
  state.counters["ns_per_element"] =
      benchmark::Counter(double(state.iterations()) * kCount * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (in_bOurs)
    state.counters["mpfr_ratio"] =
        bench::dPairedRatio([&](int j) { run.Ours(j); }, [&](int j) { run.Peer(j); }, 31, 40);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

void BM_SubtrUpdateAA_RX_R4(benchmark::State& s) { Measure<float>(s, true); }
void BM_SubtrUpdateAA_Mpfr_set_flt_sub_get_flt(benchmark::State& s) { Measure<float>(s, false); }
void BM_AddUpdateAA_RX_R8(benchmark::State& s) { Measure<double>(s, true); }
void BM_AddUpdateAA_Mpfr_set_d_add_get_d(benchmark::State& s) { Measure<double>(s, false); }

BENCHMARK(BM_SubtrUpdateAA_RX_R4)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_SubtrUpdateAA_Mpfr_set_flt_sub_get_flt)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_AddUpdateAA_RX_R8)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_AddUpdateAA_Mpfr_set_d_add_get_d)->Arg(2)->Arg(4)->Arg(8)->Arg(20);

}  // namespace
}  // namespace velmora
