// Conjugated dot products of single and double complex runs with multi-precision runs beside MPC
// on the same values in the same run, at 32 M - 1 bits (RNDN), layout {1, M}; d starts from the
// same value every call:
// - ConjMultAddUpdateNAA of a C8 run with an X complex run into an X element, n = 1000:
//   d += conj(a[k]) · b[k] against mpc_conj, mpc_mul and mpc_add;
// - CIsotopComplX::HelpConjMultSubtrUpdateNAA(CIsotopCompl4&) and
//   CIsotopRealX::HelpConjMultSubtrUpdateNAA(CIsotopCompl4&), n = 100: d -= conj(a[k]) · b[k]
//   against the exactly held float parts, mpc_conj, mpc_mul (mpc_mul_fr, two mpfr_mul, for a real
//   b) and mpc_sub.
// Counters: ns_per_element, and peer_ratio = peer time / velmora time as the median over
// alternating blocks.
#include <benchmark/benchmark.h>
#include <mpc.h>

#include <random>
#include <vector>

#include "bench/quark_bench_values.h"
#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

using bench::SQuarkValues;
using bench::Word;

// d ±= Σ conj(a[k]) · b[k]: a a float or double complex run, b a run of {1, M} (complex or real),
// d one complex element of {1, M}.
template <class Part, bool bComplexB, bool bSubtr>
struct TConjDot {
  TConjDot(Word M, int in_iCount)
      : unM(M), iCount(in_iCount), re(M, in_iCount + 1, 46, 8, false), im(M, in_iCount + 1, 47, 8, false),
        vA(2 * std::size_t(in_iCount)), vMpcA(std::size_t(in_iCount)), vMpcB(std::size_t(in_iCount) + 1) {
    const std::size_t w = 1 + M, p = bComplexB ? 2 : 1;
    vB.resize(std::size_t(in_iCount + 1) * p * w);
    for (int k = 0; k <= in_iCount; ++k) {
      std::copy_n(&re.vWords[std::size_t(k) * w], w, &vB[std::size_t(k) * p * w]);
      if (bComplexB) std::copy_n(&im.vWords[std::size_t(k) * w], w, &vB[std::size_t(k) * p * w + w]);
      mpc_init2(&vMpcB[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      if (bComplexB)
        mpc_set_fr_fr(&vMpcB[std::size_t(k)], re.Mpfr(k), im.Mpfr(k), MPC_RNDNN);
      else
        mpc_set_fr(&vMpcB[std::size_t(k)], re.Mpfr(k), MPC_RNDNN);
    }
    // d's start: the last complex element (its imaginary part from im when b is real).
    vD0.assign(2 * w, 0);
    std::copy_n(&re.vWords[std::size_t(in_iCount) * w], w, vD0.begin());
    std::copy_n(&im.vWords[std::size_t(in_iCount) * w], w, vD0.begin() + std::ptrdiff_t(w));
    vD = vD0;
    mpc_init2(d0, mpfr_prec_t(32 * M - 1));
    mpc_set_fr_fr(d0, re.Mpfr(in_iCount), im.Mpfr(in_iCount), MPC_RNDNN);
    std::mt19937_64 rng(48);
    std::uniform_real_distribution<Part> draw(Part(-4), Part(4));
    for (Part& x : vA) x = draw(rng);
    for (int k = 0; k < in_iCount; ++k) {
      mpc_init2(&vMpcA[std::size_t(k)], 53);  // the parts exactly
      mpc_set_d_d(&vMpcA[std::size_t(k)], double(vA[2 * std::size_t(k)]), double(vA[2 * std::size_t(k) + 1]),
                  MPC_RNDNN);
    }
    mpc_init2(d, mpfr_prec_t(32 * M - 1));
    mpc_init2(term, mpfr_prec_t(32 * M - 1));
    mpc_init2(conjA, 53);
  }
  ~TConjDot() {
    for (auto& v : vMpcA) mpc_clear(&v);
    for (auto& v : vMpcB) mpc_clear(&v);
    mpc_clear(d0);
    mpc_clear(d);
    mpc_clear(term);
    mpc_clear(conjA);
  }

  AIsotop& Machine() {
    if constexpr (std::is_same_v<Part, float>)
      return theIsotopCompl4.roSetAtom(vA.data(), 1, 0);
    else
      return theIsotopCompl8.roSetAtom(vA.data(), 1, 0);
  }

  void Dot(int) {
    std::copy(vD0.begin(), vD0.end(), vD.begin());
    std::conditional_t<bComplexB, CIsotopComplX, CIsotopRealX> rb;
    CIsotopComplX rd;
    rb.SetLayout(1, unM);
    rd.SetLayout(1, unM);
    rb.roSetAtom(vB.data(), 1, 0);
    rd.roSetAtom(vD.data(), 1, 0);
    if constexpr (bSubtr)
      Machine().ConjMultSubtrUpdateNAA(ulong(iCount), rb, rd);
    else
      Machine().ConjMultAddUpdateNAA(ulong(iCount), rb, rd);
    benchmark::DoNotOptimize(vD.data());
  }
  void MpcDot(int) {
    mpc_set(d, d0, MPC_RNDNN);
    for (int k = 0; k < iCount; ++k) {
      mpc_conj(conjA, &vMpcA[std::size_t(k)], MPC_RNDNN);
      if constexpr (bComplexB)
        mpc_mul(term, conjA, &vMpcB[std::size_t(k)], MPC_RNDNN);
      else
        mpc_mul_fr(term, conjA, mpc_realref(&vMpcB[std::size_t(k)]), MPC_RNDNN);
      if constexpr (bSubtr)
        mpc_sub(d, d, term, MPC_RNDNN);
      else
        mpc_add(d, d, term, MPC_RNDNN);
    }
    benchmark::DoNotOptimize(d);
  }

  Word unM;
  int iCount;
  SQuarkValues re, im;
  std::vector<Part> vA;
  std::vector<Word> vB, vD0, vD;
  std::vector<__mpc_struct> vMpcA, vMpcB;
  mpc_t d0, d, term, conjA;
};

template <class T>
void Measure(benchmark::State& state, int in_iCount, bool in_bOurs) {
  T run(Word(state.range(0)), in_iCount);
  int i = 0;
  for (auto _ : state) in_bOurs ? run.Dot(i++) : run.MpcDot(i++);
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * in_iCount * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (in_bOurs)
    state.counters["peer_ratio"] =
        bench::dPairedRatio([&](int j) { run.Dot(j); }, [&](int j) { run.MpcDot(j); }, 31, 40);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

using C8 = TConjDot<double, true, false>;
using C4C = TConjDot<float, true, true>;
using C4R = TConjDot<float, false, true>;

void BM_ConjMultAddUpdateNAA_C8_CX(benchmark::State& s) { Measure<C8>(s, 1000, true); }
void BM_ConjMultAddUpdateNAA_Mpc_conj_mul_add(benchmark::State& s) { Measure<C8>(s, 1000, false); }
void BM_ConjMultSubtrUpdateNAA_C4_CX(benchmark::State& s) { Measure<C4C>(s, 100, true); }
void BM_ConjMultSubtrUpdateNAA_C4_CX_Mpc_conj_mul_sub(benchmark::State& s) { Measure<C4C>(s, 100, false); }
void BM_ConjMultSubtrUpdateNAA_C4_RX(benchmark::State& s) { Measure<C4R>(s, 100, true); }
void BM_ConjMultSubtrUpdateNAA_C4_RX_Mpc_conj_mul_fr_sub(benchmark::State& s) { Measure<C4R>(s, 100, false); }

BENCHMARK(BM_ConjMultAddUpdateNAA_C8_CX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_ConjMultAddUpdateNAA_Mpc_conj_mul_add)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_ConjMultSubtrUpdateNAA_C4_CX)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_ConjMultSubtrUpdateNAA_C4_CX_Mpc_conj_mul_sub)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_ConjMultSubtrUpdateNAA_C4_RX)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_ConjMultSubtrUpdateNAA_C4_RX_Mpc_conj_mul_fr_sub)->Arg(2)->Arg(4)->Arg(8);

}  // namespace
}  // namespace velmora
