// Single- and double-precision runs meeting multi-precision runs beside GNU MPFR on the same values
// in the same run, at 32 M - 1 bits (RNDN), layout {1, M}:
// - AddUpdateAA of n floats or doubles into a real run (a[k] := a[k] + b[k]) against mpfr_add_d;
//   calls alternate with SubtrUpdateAA (mpfr_sub_d), so that the run keeps its magnitudes;
// - the dot product CIsotopReal8::HelpMultAddUpdateNAA(CIsotopRealX&) (d += a[k] · b[k]) against
//   mpfr_mul_d and then mpfr_add, runs of stride 1 and along a row of a packed triangle; calls
//   alternate with MultSubtrUpdateNAA (mpfr_sub).
// Counters: ns_per_element, and mpfr_ratio = MPFR time / velmora time as the median over
// alternating blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/quark_bench_values.h"
#include "elements/isotop.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

using bench::SQuarkValues;
using bench::Word;

using bench::Position;

template <class Part>
struct TMachineIntoRun {
  TMachineIntoRun(Word M, int in_iCount, bool in_bPacked = false)
      : unM(M), iCount(in_iCount), bPacked(in_bPacked), a(M, in_iCount + 1, 31, 8, false),
        vB(Position(in_iCount, in_bPacked)) {
    // a[0 .. n - 1] at their positions, the dot product's sum after the last slot.
    const std::size_t unSlots = Position(in_iCount, in_bPacked), w = 1 + M;
    vA.assign((unSlots + 1) * w, 0);
    for (int k = 0; k <= in_iCount; ++k) {
      const std::size_t p = k < in_iCount ? Position(k, in_bPacked) : unSlots;
      std::copy_n(a.vWords.begin() + std::ptrdiff_t(std::size_t(k) * w), w, vA.begin() + std::ptrdiff_t(p * w));
    }
    std::mt19937_64 rng(32);
    std::uniform_real_distribution<Part> draw(Part(-4), Part(4));
    for (int k = 0; k < in_iCount; ++k) vB[Position(k, in_bPacked)] = draw(rng);
    vMpfr.resize(std::size_t(in_iCount) + 1);
    for (int k = 0; k <= in_iCount; ++k) {
      mpfr_init2(&vMpfr[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      mpfr_set(&vMpfr[std::size_t(k)], a.Mpfr(k), MPFR_RNDN);
    }
    mpfr_init2(term, mpfr_prec_t(32 * M - 1));
  }
  ~TMachineIntoRun() {
    for (auto& v : vMpfr) mpfr_clear(&v);
    mpfr_clear(term);
  }
  Part B(int k) const { return vB[Position(k, bPacked)]; }

  AIsotop& Machine() {
    const ulong unIncrement = bPacked ? 1 : 0;
    if constexpr (std::is_same_v<Part, float>)
      return theIsotopReal4.roSetAtom(vB.data(), 1, unIncrement);
    else
      return theIsotopReal8.roSetAtom(vB.data(), 1, unIncrement);
  }
  // The run a[0 .. n - 1].
  AIsotop& Run(Word* in_pu) {
    theIsotopRealX.SetLayout(1, unM);
    return theIsotopRealX.roSetAtom(in_pu, 1, bPacked ? 1 : 0);
  }
  // The dot product's sum.
  AIsotop& Sum() {
    theIsotopRealX.SetLayout(1, unM);
    return theIsotopRealX.roSetAtom(vA.data() + Position(iCount, bPacked) * (1 + unM), 1, 0);
  }

  void Add(int i) {
    CIsotopCopy oa(Run(vA.data())), ob(Machine());
    if (i % 2 == 0)
      oa->AddUpdateAA(ulong(iCount), *ob);
    else
      oa->SubtrUpdateAA(ulong(iCount), *ob);
    benchmark::DoNotOptimize(vA.data());
  }
  void MpfrAdd(int i) {
    for (int k = 0; k < iCount; ++k) {
      mpfr_ptr r = &vMpfr[std::size_t(k)];
      if (i % 2 == 0)
        mpfr_add_d(r, r, double(B(k)), MPFR_RNDN);
      else
        mpfr_sub_d(r, r, double(B(k)), MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfr.data());
  }
  void Dot(int i) {
    CIsotopCopy oa(Run(vA.data())), od(Sum()), ob(Machine());
    if (i % 2 == 0)
      ob->MultAddUpdateNAA(ulong(iCount), *oa, *od);
    else
      ob->MultSubtrUpdateNAA(ulong(iCount), *oa, *od);
    benchmark::DoNotOptimize(vA.data());
  }
  void MpfrDot(int i) {
    mpfr_ptr d = &vMpfr[std::size_t(iCount)];
    for (int k = 0; k < iCount; ++k) {
      mpfr_mul_d(term, &vMpfr[std::size_t(k)], double(B(k)), MPFR_RNDN);
      if (i % 2 == 0)
        mpfr_add(d, d, term, MPFR_RNDN);
      else
        mpfr_sub(d, d, term, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfr.data());
  }

  Word unM;
  int iCount;
  bool bPacked;
  SQuarkValues a;
  std::vector<Word> vA;
  std::vector<Part> vB;
  std::vector<__mpfr_struct> vMpfr;
  mpfr_t term;
};

void PerElement(benchmark::State& state, int in_iCount) {
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * in_iCount * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// in_bOurs: velmora's loop, with the paired ratio against MPFR's; else MPFR's alone.
template <class Part, void (TMachineIntoRun<Part>::*Ours)(int), void (TMachineIntoRun<Part>::*Peer)(int)>
void Measure(benchmark::State& state, int in_iCount, bool in_bOurs, bool in_bPacked = false) {
  TMachineIntoRun<Part> run(Word(state.range(0)), in_iCount, in_bPacked);
  int i = 0;
  for (auto _ : state) (run.*(in_bOurs ? Ours : Peer))(i++);
  PerElement(state, in_iCount);
  if (in_bOurs)
    state.counters["mpfr_ratio"] =
        bench::dPairedRatio([&](int j) { (run.*Ours)(j); }, [&](int j) { (run.*Peer)(j); }, 31, 100);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

using F4 = TMachineIntoRun<float>;
using F8 = TMachineIntoRun<double>;

void BM_AddUpdateAA_R4_RX(benchmark::State& s) { Measure<float, &F4::Add, &F4::MpfrAdd>(s, 1000, true); }
void BM_AddUpdateAA_Mpfr_add_d(benchmark::State& s) { Measure<float, &F4::Add, &F4::MpfrAdd>(s, 1000, false); }
void BM_AddUpdateAA_R8_RX(benchmark::State& s) { Measure<double, &F8::Add, &F8::MpfrAdd>(s, 100, true); }
void BM_AddUpdateAA_R8_Mpfr_add_d(benchmark::State& s) { Measure<double, &F8::Add, &F8::MpfrAdd>(s, 100, false); }
void BM_MultAddUpdateNAA_R8_RX(benchmark::State& s) { Measure<double, &F8::Dot, &F8::MpfrDot>(s, 100, true); }
void BM_MultAddUpdateNAA_Mpfr_mul_d_add(benchmark::State& s) { Measure<double, &F8::Dot, &F8::MpfrDot>(s, 100, false); }
void BM_MultAddUpdateNAA_R8_RX_Packed(benchmark::State& s) { Measure<double, &F8::Dot, &F8::MpfrDot>(s, 100, true, true); }
void BM_MultAddUpdateNAA_Mpfr_mul_d_add_Packed(benchmark::State& s) {
  Measure<double, &F8::Dot, &F8::MpfrDot>(s, 100, false, true);
}

BENCHMARK(BM_AddUpdateAA_R4_RX)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_AddUpdateAA_Mpfr_add_d)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_AddUpdateAA_R8_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_AddUpdateAA_R8_Mpfr_add_d)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultAddUpdateNAA_R8_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultAddUpdateNAA_Mpfr_mul_d_add)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultAddUpdateNAA_R8_RX_Packed)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultAddUpdateNAA_Mpfr_mul_d_add_Packed)->Arg(2)->Arg(4)->Arg(8)->Arg(20);

}  // namespace
}  // namespace velmora
