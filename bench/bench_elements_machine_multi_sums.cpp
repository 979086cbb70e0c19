// Sums and accumulated products of single and double runs with multi-precision runs beside GNU
// MPFR and MPC on the same values in the same run, at 32 M - 1 bits (RNDN), layout {1, M}:
// - (R4, RX) MultSubtrUpdateNAA, n = 100, runs strided and packed: d -= a[k] · b[k] against
//   mpfr_mul by the exactly held float, then mpfr_sub; d starts from the same value every call;
// - (R4, RX) AddAssignAAA, n = 1000: d[k] := a[k] + b[k] against mpfr_add;
// - (R4, RX) AddAssignANA and SubtrAssignANA, n = 1000: d[k] := a[k] + b with the first float b,
//   and d[k] := a - b[k] with the first element a, against mpfr_add and mpfr_sub;
// - CIsotopReal8::HelpMultSubtrUpdateAAN(CIsotopRealX&), n = 1000: d[k] -= a[k] · b against
//   mpfr_mul_d, then mpfr_sub; calls alternate with MultAddUpdateAAN (mpfr_add), so that d keeps
//   its magnitudes;
// - CIsotopCompl8::HelpConjMultAddUpdateNAA(CIsotopComplX&), n = 1000: d += conj(a[k]) · b[k]
//   against mpc_conj, mpc_mul and mpc_add; d starts from the same value every call.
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

using bench::Position;

struct SRealRuns {
  SRealRuns(Word M, int in_iCount, bool in_bPacked)
      : unM(M), iCount(in_iCount), bPacked(in_bPacked), iSlots(int(Position(in_iCount, in_bPacked))),
        a(M, iSlots + 1, 31, 8, false), vA(a.vWords), vD(vA), vF(std::size_t(iSlots)), vX(std::size_t(iSlots)),
        vMpfrD(std::size_t(iSlots) + 1) {
    std::mt19937_64 rng(35);
    std::uniform_real_distribution<float> draw(-4.0f, 4.0f);
    for (float& f : vF) f = draw(rng);
    for (std::size_t k = 0; k < vF.size(); ++k) {
      vX[k] = double(vF[k]);
      mpfr_init2(&vMpfrF[k], 24);
      mpfr_set_flt(&vMpfrF[k], vF[k], MPFR_RNDN);
    }
    for (std::size_t k = 0; k < vMpfrD.size(); ++k) {
      mpfr_init2(&vMpfrD[k], mpfr_prec_t(32 * M - 1));
      mpfr_set(&vMpfrD[k], a.Mpfr(int(k)), MPFR_RNDN);
    }
    mpfr_init2(term, mpfr_prec_t(32 * M - 1));
  }
  ~SRealRuns() {
    for (auto& v : vMpfrF) mpfr_clear(&v);
    for (auto& v : vMpfrD) mpfr_clear(&v);
    mpfr_clear(term);
  }

  // Strides and increments count elements.
  AIsotop& Run(CIsotopRealX& io_r, Word* in_pu) {
    io_r.SetLayout(1, unM);
    return io_r.roSetAtom(in_pu, 1, bPacked ? 1 : 0);
  }
  AIsotop& Floats() { return theIsotopReal4.roSetAtom(vF.data(), 1, bPacked ? 1 : 0); }
  Word* puSum() { return vD.data() + std::size_t(iSlots) * (1 + unM); }

  // d -= Σ a[k] · b[k], d reset to a[n].
  void Dot(int) {
    std::copy_n(vA.data() + std::size_t(iSlots) * (1 + unM), 1 + unM, puSum());
    CIsotopRealX ra, rd;
    AIsotop& oa = Run(ra, vA.data());
    rd.SetLayout(1, unM);
    rd.roSetAtom(puSum(), 1, 0);
    oa.MultSubtrUpdateNAA(ulong(iCount), Floats(), rd);
    benchmark::DoNotOptimize(vD.data());
  }
  void MpfrDot(int) {
    mpfr_ptr d = &vMpfrD[std::size_t(iSlots)];
    mpfr_set(d, a.Mpfr(iSlots), MPFR_RNDN);
    for (int k = 0; k < iCount; ++k) {
      const std::size_t p = Position(k, bPacked);
      mpfr_mul(term, a.Mpfr(int(p)), &vMpfrF[p], MPFR_RNDN);
      mpfr_sub(d, d, term, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfrD.data());
  }
  // d[k] := a[k] + b[k].
  void Sum(int) {
    CIsotopRealX ra, rd;
    Run(ra, vA.data()).AddAssignAAA(ulong(iCount), Floats(), Run(rd, vD.data()));
    benchmark::DoNotOptimize(vD.data());
  }
  void MpfrSum(int) {
    for (int k = 0; k < iCount; ++k) mpfr_add(&vMpfrD[std::size_t(k)], a.Mpfr(k), &vMpfrF[std::size_t(k)], MPFR_RNDN);
    benchmark::DoNotOptimize(vMpfrD.data());
  }
  // d[k] := a[k] + b and d[k] := a - b[k], the single operand the first element.
  void SumOfElement(int) {
    CIsotopRealX ra, rd;
    Run(ra, vA.data()).AddAssignANA(ulong(iCount), Floats(), Run(rd, vD.data()));
    benchmark::DoNotOptimize(vD.data());
  }
  void MpfrSumOfElement(int) {
    for (int k = 0; k < iCount; ++k) mpfr_add(&vMpfrD[std::size_t(k)], a.Mpfr(k), &vMpfrF[0], MPFR_RNDN);
    benchmark::DoNotOptimize(vMpfrD.data());
  }
  void DifferenceFromElement(int) {
    CIsotopRealX ra, rd;
    Run(ra, vA.data()).SubtrAssignANA(ulong(iCount), Floats(), Run(rd, vD.data()));
    benchmark::DoNotOptimize(vD.data());
  }
  void MpfrDifferenceFromElement(int) {
    for (int k = 0; k < iCount; ++k)
      mpfr_sub(&vMpfrD[std::size_t(k)], a.Mpfr(0), &vMpfrF[Position(k, bPacked)], MPFR_RNDN);
    benchmark::DoNotOptimize(vMpfrD.data());
  }
  // d[k] -= a[k] · b, alternating with +=.
  void Accumulate(int i) {
    CIsotopRealX ra, rd;
    AIsotop& oa = Run(ra, vA.data());
    AIsotop& od = Run(rd, vD.data());
    AIsotop& ob = theIsotopReal8.roSetAtom(vX.data(), 1, 0);
    if (i % 2 == 0)
      oa.MultSubtrUpdateAAN(ulong(iCount), ob, od);
    else
      oa.MultAddUpdateAAN(ulong(iCount), ob, od);
    benchmark::DoNotOptimize(vD.data());
  }
  void MpfrAccumulate(int i) {
    for (int k = 0; k < iCount; ++k) {
      mpfr_mul_d(term, a.Mpfr(k), vX[0], MPFR_RNDN);
      mpfr_ptr d = &vMpfrD[std::size_t(k)];
      if (i % 2 == 0)
        mpfr_sub(d, d, term, MPFR_RNDN);
      else
        mpfr_add(d, d, term, MPFR_RNDN);
    }
    benchmark::DoNotOptimize(vMpfrD.data());
  }

  Word unM;
  int iCount;
  bool bPacked;
  int iSlots;
  SQuarkValues a;
  std::vector<Word> vA, vD;
  std::vector<float> vF;
  std::vector<double> vX;
  std::vector<__mpfr_struct> vMpfrF = std::vector<__mpfr_struct>(vF.size());
  std::vector<__mpfr_struct> vMpfrD;
  mpfr_t term;
};

// d += Σ conj(a[k]) · b[k], complex a of {1, M}, complex doubles b.
struct SConjDot {
  SConjDot(Word M, int in_iCount)
      : unM(M), iCount(in_iCount), re(M, in_iCount + 1, 36, 8, false), im(M, in_iCount + 1, 37, 8, false),
        vA(std::size_t(in_iCount + 1) * 2 * (1 + M)), vB(2 * std::size_t(in_iCount)), vMpcA(std::size_t(in_iCount) + 1),
        vMpcB(std::size_t(in_iCount)) {
    const std::size_t w = 1 + M;
    for (int k = 0; k <= in_iCount; ++k) {
      std::copy_n(&re.vWords[std::size_t(k) * w], w, &vA[std::size_t(k) * 2 * w]);
      std::copy_n(&im.vWords[std::size_t(k) * w], w, &vA[std::size_t(k) * 2 * w + w]);
      mpc_init2(&vMpcA[std::size_t(k)], mpfr_prec_t(32 * M - 1));
      mpc_set_fr_fr(&vMpcA[std::size_t(k)], re.Mpfr(k), im.Mpfr(k), MPC_RNDNN);
    }
    vD.assign(vA.end() - std::ptrdiff_t(2 * w), vA.end());
    std::mt19937_64 rng(38);
    std::uniform_real_distribution<double> draw(-4.0, 4.0);
    for (double& x : vB) x = draw(rng);
    for (int k = 0; k < in_iCount; ++k) {
      mpc_init2(&vMpcB[std::size_t(k)], 53);
      mpc_set_d_d(&vMpcB[std::size_t(k)], vB[2 * std::size_t(k)], vB[2 * std::size_t(k) + 1], MPC_RNDNN);
    }
    mpc_init2(d, mpfr_prec_t(32 * M - 1));
    mpc_init2(term, mpfr_prec_t(32 * M - 1));
  }
  ~SConjDot() {
    for (auto& v : vMpcA) mpc_clear(&v);
    for (auto& v : vMpcB) mpc_clear(&v);
    mpc_clear(d);
    mpc_clear(term);
  }

  void Dot(int) {
    const std::size_t w = 2 * (1 + unM);
    std::copy_n(vA.end() - std::ptrdiff_t(w), w, vD.begin());
    CIsotopComplX ra, rd;
    ra.SetLayout(1, unM);
    rd.SetLayout(1, unM);
    ra.roSetAtom(vA.data(), 1, 0);
    rd.roSetAtom(vD.data(), 1, 0);
    ra.ConjMultAddUpdateNAA(ulong(iCount), theIsotopCompl8.roSetAtom(vB.data(), 1, 0), rd);
    benchmark::DoNotOptimize(vD.data());
  }
  void MpcDot(int) {
    mpc_set(d, &vMpcA[std::size_t(iCount)], MPC_RNDNN);
    for (int k = 0; k < iCount; ++k) {
      mpc_conj(term, &vMpcA[std::size_t(k)], MPC_RNDNN);
      mpc_mul(term, term, &vMpcB[std::size_t(k)], MPC_RNDNN);
      mpc_add(d, d, term, MPC_RNDNN);
    }
    benchmark::DoNotOptimize(d);
  }

  Word unM;
  int iCount;
  SQuarkValues re, im;
  std::vector<Word> vA, vD;
  std::vector<double> vB;
  std::vector<__mpc_struct> vMpcA, vMpcB;
  mpc_t d, term;
};

template <class T, void (T::*Ours)(int), void (T::*Peer)(int), class... Args>
void Measure(benchmark::State& state, int in_iCount, bool in_bOurs, Args... in_args) {
  T run(Word(state.range(0)), in_iCount, in_args...);
  int i = 0;
  for (auto _ : state) (run.*(in_bOurs ? Ours : Peer))(i++);
  state.counters["ns_per_element"] = benchmark::Counter(double(state.iterations()) * in_iCount * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (in_bOurs)
    state.counters["peer_ratio"] =
        bench::dPairedRatio([&](int j) { (run.*Ours)(j); }, [&](int j) { (run.*Peer)(j); }, 31, 40);
  benchmark::DoNotOptimize(uiClearFpStatus());
}

using R = SRealRuns;
using C = SConjDot;

void BM_MultSubtrUpdateNAA_R4_RX(benchmark::State& s) { Measure<R, &R::Dot, &R::MpfrDot>(s, 100, true, false); }
void BM_MultSubtrUpdateNAA_R4_RX_Packed(benchmark::State& s) { Measure<R, &R::Dot, &R::MpfrDot>(s, 100, true, true); }
void BM_MultSubtrUpdateNAA_Mpfr_mul_sub(benchmark::State& s) { Measure<R, &R::Dot, &R::MpfrDot>(s, 100, false, false); }
void BM_AddAssignAAA_R4_RX(benchmark::State& s) { Measure<R, &R::Sum, &R::MpfrSum>(s, 1000, true, false); }
void BM_AddAssignAAA_Mpfr_add(benchmark::State& s) { Measure<R, &R::Sum, &R::MpfrSum>(s, 1000, false, false); }
void BM_AddAssignANA_R4_RX(benchmark::State& s) { Measure<R, &R::SumOfElement, &R::MpfrSumOfElement>(s, 1000, true, false); }
void BM_AddAssignANA_Mpfr_add(benchmark::State& s) { Measure<R, &R::SumOfElement, &R::MpfrSumOfElement>(s, 1000, false, false); }
void BM_SubtrAssignANA_R4_RX(benchmark::State& s) {
  Measure<R, &R::DifferenceFromElement, &R::MpfrDifferenceFromElement>(s, 1000, true, false);
}
void BM_SubtrAssignANA_Mpfr_sub(benchmark::State& s) {
  Measure<R, &R::DifferenceFromElement, &R::MpfrDifferenceFromElement>(s, 1000, false, false);
}
void BM_MultSubtrUpdateAAN_R8_RX(benchmark::State& s) { Measure<R, &R::Accumulate, &R::MpfrAccumulate>(s, 1000, true, false); }
void BM_MultSubtrUpdateAAN_Mpfr_mul_d_sub(benchmark::State& s) {
  Measure<R, &R::Accumulate, &R::MpfrAccumulate>(s, 1000, false, false);
}
void BM_ConjMultAddUpdateNAA_C8_CX(benchmark::State& s) { Measure<C, &C::Dot, &C::MpcDot>(s, 1000, true); }
void BM_ConjMultAddUpdateNAA_Mpc_conj_mul_add(benchmark::State& s) { Measure<C, &C::Dot, &C::MpcDot>(s, 1000, false); }

BENCHMARK(BM_MultSubtrUpdateNAA_R4_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultSubtrUpdateNAA_R4_RX_Packed)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultSubtrUpdateNAA_Mpfr_mul_sub)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_AddAssignAAA_R4_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_AddAssignAAA_Mpfr_add)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_AddAssignANA_R4_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_AddAssignANA_Mpfr_add)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_SubtrAssignANA_R4_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_SubtrAssignANA_Mpfr_sub)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultSubtrUpdateAAN_R8_RX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_MultSubtrUpdateAAN_Mpfr_mul_d_sub)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_ConjMultAddUpdateNAA_C8_CX)->Arg(2)->Arg(4)->Arg(8)->Arg(20);
BENCHMARK(BM_ConjMultAddUpdateNAA_Mpc_conj_mul_add)->Arg(2)->Arg(4)->Arg(8)->Arg(20);

}  // namespace
}  // namespace velmora
