// Multi-precision element kernels beside GNU MPFR on the same values in the same run: the dot
// product d := d - sum a[k] b[k] (MultSubtrUpdateNAA) of two real runs of n = 100 elements of
// layout {1, M}, stride 1 or packed (increment 1), against mpfr_mul and mpfr_sub at 32 M - 1 bits
// (RNDN); and MultUpdateAN with n = 1 (a[0] := a[0] * b, as the Cholesky calls it) against
// mpfr_mul. Counters: ns_per_term, and mpfr_ratio = MPFR time / velmora time as the median over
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

constexpr int kTerms = 100;

// Two runs of kTerms values laid out along a walk (stride 1, or packed with increment 1), their
// MPFR twins in walking order, and D.
struct SDot {
  SDot(Word M, bool in_bPacked)
      : unM(M), bPacked(in_bPacked), a(M, kTerms, 11, 8, false), b(M, kTerms, 12, 8, false),
        d(M, 1, 13, 8, false) {
    const std::size_t w = 1 + M;
    std::size_t last = 0;
    for (int k = 0; k < kTerms; ++k) last = unPosition(k);
    vA.assign((last + 1) * w, 0);
    vB.assign((last + 1) * w, 0);
    for (int k = 0; k < kTerms; ++k) {
      std::copy_n(a.Q(k).puWords, w, &vA[unPosition(k) * w]);
      std::copy_n(b.Q(k).puWords, w, &vB[unPosition(k) * w]);
    }
    vD.assign(d.Q(0).puWords, d.Q(0).puWords + w);
    mpfr_inits2(mpfr_prec_t(32 * M - 1), md, mt, static_cast<mpfr_ptr>(nullptr));
  }
  ~SDot() { mpfr_clears(md, mt, static_cast<mpfr_ptr>(nullptr)); }
  std::size_t unPosition(int k) const { return std::size_t(k) + (bPacked ? std::size_t(k) * (k - 1) / 2 : 0); }

  void Velmora() {
    theIsotopRealX.SetLayout(1, unM);
    theIsotopRealX.roSetAtom(vA.data(), 1, bPacked ? 1 : 0);
    CIsotopCopy oa(theIsotopRealX);
    theIsotopRealX.roSetAtom(vB.data(), 1, bPacked ? 1 : 0);
    CIsotopCopy ob(theIsotopRealX);
    // D starts from d on every run, as MPFR's does (accumulated across runs, it would outgrow the
    // terms and skip their cancellations).
    std::copy_n(d.Q(0).puWords, 1 + unM, vD.begin());
    theIsotopRealX.roSetAtom(vD.data(), 1, 0);
    CIsotopCopy od(theIsotopRealX);
    oa->MultSubtrUpdateNAA(kTerms, *ob, *od);
    benchmark::DoNotOptimize(vD.data());
  }
  void Mpfr() {
    mpfr_set(md, d.Mpfr(0), MPFR_RNDN);
    for (int k = 0; k < kTerms; ++k) {
      mpfr_mul(mt, a.Mpfr(k), b.Mpfr(k), MPFR_RNDN);
      mpfr_sub(md, md, mt, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(md);
  }

  Word unM;
  bool bPacked;
  SQuarkValues a, b, d;
  std::vector<Word> vA, vB, vD;
  mpfr_t md, mt;
};

void BM_MultSubtrUpdateNAA_RX(benchmark::State& state) {
  SDot dot(Word(state.range(0)), state.range(1) != 0);
  for (auto _ : state) dot.Velmora();
  benchmark::DoNotOptimize(uiClearFpStatus());
  state.counters["ns_per_term"] =
      benchmark::Counter(double(state.iterations()) * kTerms * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["mpfr_ratio"] = bench::dPairedRatio([&](int) { dot.Velmora(); }, [&](int) { dot.Mpfr(); }, 31, 200);
}

void BM_MultSubtrUpdateNAA_Mpfr(benchmark::State& state) {
  SDot dot(Word(state.range(0)), state.range(1) != 0);
  for (auto _ : state) dot.Mpfr();
  state.counters["ns_per_term"] =
      benchmark::Counter(double(state.iterations()) * kTerms * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// a[0] := a[0] * b with n = 1, the element renewed every 64 calls so that it stays in range.
void BM_MultUpdateAN_RX_n1(benchmark::State& state) {
  const Word M = Word(state.range(0));
  SQuarkValues a(M, 64, 21, 8, false), b(M, 1, 22, 2, true);
  std::vector<Word> vA = a.vWords;
  mpfr_t r;
  mpfr_init2(r, mpfr_prec_t(32 * M - 1));
  const auto Velmora = [&](int i) {
    theIsotopRealX.SetLayout(1, M);
    theIsotopRealX.roSetAtom(&vA[std::size_t(i % 64) * (1 + M)], 1, 0);
    CIsotopCopy oa(theIsotopRealX);
    theIsotopRealX.roSetAtom(b.Q(0).puWords, 1, 0);
    CIsotopCopy ob(theIsotopRealX);
    oa->MultUpdateAN(1, *ob);
    if (i % 64 == 63) vA = a.vWords;
  };
  int i = 0;
  for (auto _ : state) Velmora(i++);
  state.counters["ns_per_call"] =
      benchmark::Counter(double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["mpfr_ratio"] = bench::dPairedRatio(
      Velmora, [&](int j) { mpfr_mul(r, a.Mpfr(j % 64), b.Mpfr(0), MPFR_RNDN); }, 31, 2000);
  mpfr_clear(r);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

BENCHMARK(BM_MultSubtrUpdateNAA_RX)->ArgsProduct({{2, 4, 8, 20}, {0, 1}});
BENCHMARK(BM_MultSubtrUpdateNAA_Mpfr)->ArgsProduct({{2, 4, 8, 20}, {0, 1}});
BENCHMARK(BM_MultUpdateAN_RX_n1)->Arg(2)->Arg(4)->Arg(8)->Arg(20);

}  // namespace
}  // namespace velmora
