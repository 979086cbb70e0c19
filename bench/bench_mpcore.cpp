// The multi-precision core beside GNU MPFR at the same precision (32 M - 1 bits), E = 1:
// add, multiply, divide, a multiply-add step and a multiply-subtract term (MPFR: a product, then a
// difference) on the same random operands. Each velmora row also
// reports mpfr_ratio = (MPFR time) / (velmora time) on the same operands in the same run, the
// median over alternating blocks of both: above 1 means velmora is faster.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <vector>

#include "bench/quark_bench_values.h"
#include "mpcore/quark_head.h"

namespace {

using velmora::SQuark;
using velmora::theQuarkOne;
using velmora::UQuarkHead;
using velmora::bench::dPairedRatio;
using velmora::bench::Word;

constexpr int kOperands = 256;

// Operands a at 0 .. kOperands - 1, b at kOperands .. 2 kOperands - 1 (a third run is spare).
struct SOperands : velmora::bench::SQuarkValues {
  explicit SOperands(Word M) : SQuarkValues(M, 3 * kOperands, 12345 + M, 64, false) {}
};

enum EOp { kAdd, kMult, kDiv, kMultAdd, kMultSubtr };

void RunVelmora(SOperands& o, EOp op, int i, SQuark& r, SQuark& t) {
  const SQuark a = o.Q(i % kOperands), b = o.Q(kOperands + i % kOperands);
  switch (op) {
    case kAdd:
      r.roAssignSum(a, b);
      break;
    case kMult:
      r.roAssignProduct(a, b);
      break;
    case kDiv:
      r.roAssign(a).roDivUpdate(b);
      break;
    case kMultAdd:
      r.roAddUpdate(t.roAssignProduct(a, b));
      break;
    case kMultSubtr:
      r.roMultSubtrUpdate(a, b);
      break;
  }
}

void RunMpfr(SOperands& o, EOp op, int i, mpfr_t r, mpfr_t t) {
  mpfr_srcptr a = o.Mpfr(i % kOperands);
  mpfr_srcptr b = o.Mpfr(kOperands + i % kOperands);
  switch (op) {
    case kAdd:
      mpfr_add(r, a, b, MPFR_RNDN);
      break;
    case kMult:
      mpfr_mul(r, a, b, MPFR_RNDN);
      break;
    case kDiv:
      mpfr_div(r, a, b, MPFR_RNDN);
      break;
    case kMultAdd:
      mpfr_mul(t, a, b, MPFR_RNDN);
      mpfr_add(r, r, t, MPFR_RNDN);
      break;
    case kMultSubtr:
      mpfr_mul(t, a, b, MPFR_RNDN);
      mpfr_sub(r, r, t, MPFR_RNDN);
      break;
  }
}

void BM_Velmora(benchmark::State& state, EOp op) {
  const Word M = static_cast<Word>(state.range(0));
  SOperands o(M);
  std::vector<Word> rw(1 + M), tw(1 + M);
  SQuark r(o.head, rw.data()), t(o.head, tw.data());
  r.roAssign(theQuarkOne);
  int i = 0;
  for (auto _ : state) {
    RunVelmora(o, op, i++ & 0xFFFF, r, t);
    benchmark::DoNotOptimize(rw.data());
  }
  mpfr_t mr, mt;
  mpfr_inits2(static_cast<mpfr_prec_t>(32 * M - 1), mr, mt, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ui(mr, 1, MPFR_RNDN);
  state.counters["mpfr_ratio"] = dPairedRatio(
      [&](int k) {
        RunVelmora(o, op, k, r, t);
        benchmark::DoNotOptimize(rw.data());
      },
      [&](int k) {
        RunMpfr(o, op, k, mr, mt);
        benchmark::DoNotOptimize(mr);
      });
  mpfr_clears(mr, mt, static_cast<mpfr_ptr>(nullptr));
}

void BM_Mpfr(benchmark::State& state, EOp op) {
  SOperands o(static_cast<Word>(state.range(0)));
  mpfr_t r, t;
  mpfr_inits2(static_cast<mpfr_prec_t>(32 * state.range(0) - 1), r, t,
              static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ui(r, 1, MPFR_RNDN);
  int i = 0;
  for (auto _ : state) {
    RunMpfr(o, op, i++ & 0xFFFF, r, t);
    benchmark::DoNotOptimize(r);
  }
  mpfr_clears(r, t, static_cast<mpfr_ptr>(nullptr));
}

void MantissaLengths(benchmark::internal::Benchmark* b) {
  for (int M : {1, 2, 4, 8, 10, 16, 20, 32, 64}) b->Arg(M);
}

#define VELMORA_BENCH_PAIR(name, op)                               \
  BENCHMARK_CAPTURE(BM_Velmora, name, op)->Apply(MantissaLengths); \
  BENCHMARK_CAPTURE(BM_Mpfr, name, op)->Apply(MantissaLengths);

VELMORA_BENCH_PAIR(add, kAdd)
VELMORA_BENCH_PAIR(multiply, kMult)
VELMORA_BENCH_PAIR(divide, kDiv)
VELMORA_BENCH_PAIR(multiply_add, kMultAdd)
VELMORA_BENCH_PAIR(multiply_subtract, kMultSubtr)

}  // namespace
