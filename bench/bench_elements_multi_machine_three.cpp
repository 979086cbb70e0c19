// Multi-precision runs updated by products of a single multi-precision element with a float or
// double run, beside GNU MPFR on the same values in the same run, at 32 M - 1 bits (RNDN), layout
// {1, M}, n = 1000:
// - CIsotopRealX::HelpMultSubtrUpdateAAN(CIsotopReal4&) (d[k] -= a[k] · b) against mpfr_mul and
//   mpfr_sub on the floats held in MPFR beforehand;
// - CIsotopRealX::HelpMultSubtrUpdateAAN(CIsotopReal8&) against mpfr_set_d, mpfr_mul and mpfr_sub.
// Calls alternate with MultAddUpdateAAN (mpfr_add), so that the run keeps its magnitudes.
// - CIsotopRealX::HelpSubtrAssignAAA(CIsotopReal8&) (d[k] := a[k] - b[k], a doubles, b and d of
//   {1, M}) against mpfr_set_d and mpfr_sub.
// - CIsotopComplX::HelpDivAssignAAA(CIsotopCompl8&) (d[k] := a[k] / b[k], a complex doubles, b and
//   d complex of {1, M}) against mpc_set_d_d and mpc_div.
// Counters: ns_per_element, and mpfr_ratio = MPFR time / velmora time as the median over
// alternating blocks.
#include <benchmark/benchmark.h>
#include <mpc.h>

#include <algorithm>

#include <random>
#include <type_traits>
#include <vector>

#include "bench/quark_bench_values.h"
#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

using bench::SQuarkValues;
using bench::Word;

// Both sides start from the same d but accumulate in separate storage, velmora in vD and MPFR in
// vMpfr, so neither changes the other's operands. Nothing is reset between calls: each one works
// on the results of the previous one.
template <class Part>
struct TMultAccumulateRun {
  static constexpr bool kFloat = std::is_same_v<Part, float>;

  TMultAccumulateRun(Word M, int in_iCount)
      : unM(M), iCount(in_iCount), d(M, in_iCount, 41, 8, false), b(M, 1, 42, 4, false), vD(d.vWords),
        vB(b.vWords), vA(std::size_t(in_iCount)), vMpfr(std::size_t(in_iCount)), vHeld(std::size_t(in_iCount)) {
    // The fixed seed gives velmora's and MPFR's benchmarks, which build separate objects, the same
    // factors.
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<Part> draw(Part(-4), Part(4));
    // Within this loop x is the vector element and hides the mpfr_t member of that name, which is
    // initialised further down.
    for (Part& x : vA) x = draw(rng);
    for (int k = 0; k < in_iCount; ++k) {
      mpfr_init2(&vMpfr[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      mpfr_set(&vMpfr[std::size_t(k)], d.Mpfr(k), MPFR_RNDN);
      // 53 bits hold any double, and so any widened float, without rounding; only the products and
      // sums round to 32 M - 1 bits.
      mpfr_init2(&vHeld[std::size_t(k)], 53);
      mpfr_set_d(&vHeld[std::size_t(k)], double(vA[std::size_t(k)]), MPFR_RNDN);
    }
    mpfr_init2(term, mpfr_prec_t(32 * M - 1));
    mpfr_init2(x, 53);
  }
  // The vectors free only the __mpfr_struct headers. The limbs belong to MPFR and need one
  // mpfr_clear for each mpfr_init2 of the constructor.
  ~TMultAccumulateRun() {
    for (auto& v : vMpfr) mpfr_clear(&v);
    for (auto& v : vHeld) mpfr_clear(&v);
    mpfr_clear(term);
    mpfr_clear(x);
  }

  // Points the shared theIsotopRealX at in_pu and returns that same object, so a second call
  // redirects the first call's result. The layout is set every time because benchmarks with other
  // M use the same global.
  AIsotop& Multi(Word* in_pu) {
    theIsotopRealX.SetLayout(1, unM);
    return theIsotopRealX.roSetAtom(in_pu, 1, 0);
  }
  AIsotop& Machine() {
    if constexpr (kFloat)
      return theIsotopReal4.roSetAtom(vA.data(), 1, 0);
    else
      return theIsotopReal8.roSetAtom(vA.data(), 1, 0);
  }

  void Ours(int i) {
    // The declarators are initialised from left to right: od is taken while theIsotopRealX points
    // at vD, before the call for vB redirects it. Passing two Multi() results straight to the
    // kernel would make b and d the same object.
    CIsotopCopy od(Multi(vD.data())), ob(Multi(vB.data())), oa(Machine());
    // Even calls subtract a[k] · b and odd calls add it back, so after each pair d is at its
    // earlier value up to rounding. The index must therefore advance by one per call.
    if (i % 2 == 0)
      oa->MultSubtrUpdateAAN(ulong(iCount), *ob, *od);
    else
      oa->MultAddUpdateAAN(ulong(iCount), *ob, *od);
    benchmark::DoNotOptimize(vD.data());
  }
  void Peer(int i) {
    for (int k = 0; k < iCount; ++k) {
      mpfr_srcptr a = &vHeld[std::size_t(k)];
      // Doubles are converted inside the timed loop, as velmora also starts from machine numbers
      // there; floats use the values converted in the constructor, so their loop times the
      // arithmetic alone.
      if constexpr (!kFloat) {
        mpfr_set_d(x, vA[std::size_t(k)], MPFR_RNDN);
        a = x;
      }
      mpfr_mul(term, a, b.Mpfr(0), MPFR_RNDN);
      mpfr_ptr r = &vMpfr[std::size_t(k)];
      if (i % 2 == 0)
        mpfr_sub(r, r, term, MPFR_RNDN);
      else
        mpfr_add(r, r, term, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfr.data());
  }

  Word unM;
  int iCount;
  // d and b must stay declared before vD and vB, which are initialised from their words: members
  // are initialised in declaration order.
  SQuarkValues d, b;
  std::vector<Word> vD, vB;
  std::vector<Part> vA;
  std::vector<__mpfr_struct> vMpfr, vHeld;
  mpfr_t term, x;
};

constexpr int kCount = 1000;

// in_bOurs: velmora's loop, with the paired ratio against the peer's (in_iOps calls a block);
// else the peer's alone.
template <class Run>
void Measure(benchmark::State& state, bool in_bOurs, const char* in_zRatio, int in_iOps) {
  // Built before the timed loop, so drawing the values and the MPFR or MPC initialisation are not
  // measured.
  Run run(Word(state.range(0)), kCount);
  int i = 0;
  for (auto _ : state) in_bOurs ? run.Ours(i++) : run.Peer(i++);
  // kIsRate divides by the measured time and kInvert takes the reciprocal. With 10000 iterations
  // in 0.1 s, the value 10000 · 1000 · 1e-9 = 0.01 becomes 0.1 per second, inverted 10 ns per
  // element.
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * kCount * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (in_bOurs)
    state.counters[in_zRatio] =
        bench::dPairedRatio([&](int j) { run.Ours(j); }, [&](int j) { run.Peer(j); }, 31, in_iOps);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

// d[k] := a[k] / b[k]: complex doubles a, complex b and d of {1, M}.
struct SComplexQuotients {
  // vD takes its size from vB, so vB must stay declared first. For M = 2 and 1000 elements both
  // have 1000 · 2 · 3 = 6000 words, and vA has 2000 doubles.
  SComplexQuotients(Word M, int in_iCount)
      : unM(M), iCount(in_iCount), re(M, in_iCount, 51, 8, false), im(M, in_iCount, 52, 8, false),
        vB(std::size_t(in_iCount) * 2 * (1 + M)), vD(vB.size()), vA(2 * std::size_t(in_iCount)),
        vMpcB(std::size_t(in_iCount)), vMpcD(std::size_t(in_iCount)) {
    const std::size_t w = 1 + M;
    std::mt19937_64 rng(53);
    std::uniform_real_distribution<double> draw(-4.0, 4.0);
    for (double& x : vA) x = draw(rng);
    for (int k = 0; k < in_iCount; ++k) {
      // Real and imaginary part lie side by side, w words each. For M = 2 (w = 3), element 5 has
      // its real part at word 30 and its imaginary part at word 33.
      std::copy_n(&re.vWords[std::size_t(k) * w], w, &vB[std::size_t(k) * 2 * w]);
      std::copy_n(&im.vWords[std::size_t(k) * w], w, &vB[std::size_t(k) * 2 * w + w]);
      mpc_init2(&vMpcB[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      mpc_set_fr_fr(&vMpcB[std::size_t(k)], re.Mpfr(k), im.Mpfr(k), MPC_RNDNN);
      mpc_init2(&vMpcD[std::size_t(k)], mpfr_prec_t(32 * M - 1));
    }
    mpc_init2(x, 53);
  }
  ~SComplexQuotients() {
    for (auto& v : vMpcB) mpc_clear(&v);
    for (auto& v : vMpcD) mpc_clear(&v);
    mpc_clear(x);
  }

  // Every call overwrites vD from unchanged operands, so the call index is not needed. rb and rd
  // are separate local objects, hence no CIsotopCopy as with the shared theIsotopRealX.
  void Ours(int) {
    CIsotopComplX rb, rd;
    rb.SetLayout(1, unM);
    rd.SetLayout(1, unM);
    rb.roSetAtom(vB.data(), 1, 0);
    rd.roSetAtom(vD.data(), 1, 0);
    theIsotopCompl8.roSetAtom(vA.data(), 1, 0).DivAssignAAA(ulong(iCount), rb, rd);
    benchmark::DoNotOptimize(vD.data());
  }
  void Peer(int) {
    for (int k = 0; k < iCount; ++k) {
      // Exact at 53 bits per part, so the only rounding is that of mpc_div. The conversion is part
      // of the measured time.
      mpc_set_d_d(x, vA[2 * std::size_t(k)], vA[2 * std::size_t(k) + 1], MPC_RNDNN);
      mpc_div(&vMpcD[std::size_t(k)], x, &vMpcB[std::size_t(k)], MPC_RNDNN);
    }
    benchmark::DoNotOptimize(vMpcD.data());
  }

  Word unM;
  int iCount;
  SQuarkValues re, im;
  std::vector<Word> vB, vD;
  std::vector<double> vA;
  std::vector<__mpc_struct> vMpcB, vMpcD;
  mpc_t x;
};

// d[k] := a[k] - b[k]: doubles a, b and d of {1, M}.
struct SDoubleDifferences {
  // vD has as many words as b, which must stay declared before it.
  SDoubleDifferences(Word M, int in_iCount)
      : unM(M), iCount(in_iCount), b(M, in_iCount, 61, 8, false), vD(b.vWords.size()), vA(std::size_t(in_iCount)),
        vMpfr(std::size_t(in_iCount)) {
    std::mt19937_64 rng(62);
    std::uniform_real_distribution<double> draw(-4.0, 4.0);
    for (double& x : vA) x = draw(rng);
    for (auto& v : vMpfr) mpfr_init2(&v, mpfr_prec_t(32 * M - 1));
    mpfr_init2(x, 53);
  }
  ~SDoubleDifferences() {
    for (auto& v : vMpfr) mpfr_clear(&v);
    mpfr_clear(x);
  }

  // As with the quotients, d is only written, so repeated calls do identical work and need no
  // alternation.
  void Ours(int) {
    CIsotopRealX rb, rd;
    rb.SetLayout(1, unM);
    rd.SetLayout(1, unM);
    rb.roSetAtom(b.vWords.data(), 1, 0);
    rd.roSetAtom(vD.data(), 1, 0);
    theIsotopReal8.roSetAtom(vA.data(), 1, 0).SubtrAssignAAA(ulong(iCount), rb, rd);
    benchmark::DoNotOptimize(vD.data());
  }
  void Peer(int) {
    for (int k = 0; k < iCount; ++k) {
      // x is reused for each element and holds the double exactly; the difference is rounded once,
      // to the precision of vMpfr[k].
      mpfr_set_d(x, vA[std::size_t(k)], MPFR_RNDN);
      mpfr_sub(&vMpfr[std::size_t(k)], x, b.Mpfr(k), MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfr.data());
  }

  Word unM;
  int iCount;
  SQuarkValues b;
  std::vector<Word> vD;
  std::vector<double> vA;
  std::vector<__mpfr_struct> vMpfr;
  mpfr_t x;
};

void BM_SubtrAssignAAA_RX_R8(benchmark::State& s) { Measure<SDoubleDifferences>(s, true, "mpfr_ratio", 50); }
// With in_bOurs false no ratio is computed, so the counter name and the block size have no effect
// here.
void BM_SubtrAssignAAA_Mpfr_set_d_sub(benchmark::State& s) { Measure<SDoubleDifferences>(s, false, "mpfr_ratio", 50); }

void BM_DivAssignAAA_CX_C8(benchmark::State& s) { Measure<SComplexQuotients>(s, true, "mpc_ratio", 10); }
void BM_DivAssignAAA_Mpc_set_d_d_div(benchmark::State& s) { Measure<SComplexQuotients>(s, false, "mpc_ratio", 10); }

using TFloatTerms = TMultAccumulateRun<float>;
using TDoubleTerms = TMultAccumulateRun<double>;

void BM_MultSubtrUpdateAAN_RX_R4(benchmark::State& s) { Measure<TFloatTerms>(s, true, "mpfr_ratio", 50); }
void BM_MultSubtrUpdateAAN_Mpfr_mul_sub(benchmark::State& s) { Measure<TFloatTerms>(s, false, "mpfr_ratio", 50); }
void BM_MultSubtrUpdateAAN_RX_R8(benchmark::State& s) { Measure<TDoubleTerms>(s, true, "mpfr_ratio", 50); }
void BM_MultSubtrUpdateAAN_Mpfr_set_d_mul_sub(benchmark::State& s) { Measure<TDoubleTerms>(s, false, "mpfr_ratio", 50); }

// The argument is M, read as state.range(0): 2, 4, 8 and 20 give 63, 127, 255 and 639 bits. Each
// kernel and its peer take the same list, so that their rows can be compared.
BENCHMARK(BM_MultSubtrUpdateAAN_RX_R4)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_MultSubtrUpdateAAN_Mpfr_mul_sub)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_MultSubtrUpdateAAN_RX_R8)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultSubtrUpdateAAN_Mpfr_set_d_mul_sub)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_SubtrAssignAAA_RX_R8)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_SubtrAssignAAA_Mpfr_set_d_sub)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_DivAssignAAA_CX_C8)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_DivAssignAAA_Mpc_set_d_d_div)->Arg(2)->Arg(4)->Arg(8)->Arg(20);

}  // namespace
}  // namespace velmora
