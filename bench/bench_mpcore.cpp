// The multi-precision core beside GNU MPFR at the same precision (32 M - 1 bits), E = 1:
// add, multiply, divide, a multiply-add step and a multiply-subtract term (MPFR: a product, then a
// difference) on the same random operands. Each velmora row also
// reports mpfr_ratio = (MPFR time) / (velmora time) on the same operands in the same run, the
// median over alternating blocks of both: above 1 means velmora is faster.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

#include "bench/quark_bench_values.h"
#include "mpcore/quark_head.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace {

using velmora::SQuark;
using velmora::theQuarkOne;
using velmora::UQuarkHead;
using velmora::bench::dPairedRatio;
using velmora::bench::Word;

// Measures multi-precision operations one call at a time, with a velmora and an MPFR case for
// each. A call index picks the operands modulo kOperands, so both sides see the same values for
// the same index. The velmora cases first run their timed loop and then, outside it, hand one
// callable per library to dPairedRatio to get mpfr_ratio; the MPFR cases only time their own loop.
// Three groups follow this scheme: basic arithmetic, inverse square root with decimal output, and
// arithmetic with a double or float operand.
constexpr int kOperands = 256;

// Operands a at 0 .. kOperands - 1, b at kOperands .. 2 kOperands - 1 (a third run is spare).
struct SOperands : velmora::bench::SQuarkValues {
  explicit SOperands(Word M) : SQuarkValues(M, 3 * kOperands, 12345 + M, 64, false) {}
};

// The first three operations overwrite r on each call, while kMultAdd and kMultSubtr accumulate
// into it, so r must hold a value before their first call.
enum EOp { kAdd, kMult, kDiv, kMultAdd, kMultSubtr };

// Performs one operation on pair i, which must not be negative: i = 300 takes a from index 44 and
// b from index 300. Only kMultAdd uses t.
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
      // The division works in place, so a is first copied into r; that copy is part of the
      // measured step.
      r.roAssign(a).roDivUpdate(b);
      break;
    case kMultAdd:
      r.roAddUpdate(t.roAssignProduct(a, b));
      break;
    case kMultSubtr:
      // One call does the product and the difference without t, whereas the MPFR side needs two
      // calls and rounds the product into t first.
      r.roMultSubtrUpdate(a, b);
      break;
  }
}

// Mirrors RunVelmora operation by operation with the same indexing, rounding to nearest at every
// step.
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
  // Each number takes one word for E = 1 and M words of mantissa, so M = 4 needs 5 words.
  std::vector<Word> rw(1 + M), tw(1 + M);
  SQuark r(o.head, rw.data()), t(o.head, tw.data());
  // Gives the accumulating operations a defined start; the MPFR accumulators start from 1 as well.
  r.roAssign(theQuarkOne);
  int i = 0;
  for (auto _ : state) {
    // The mask passes on 0 .. 65535, and as 65536 is a multiple of kOperands the operand sequence
    // wraps without a jump.
    RunVelmora(o, op, i++ & 0xFFFF, r, t);
    benchmark::DoNotOptimize(rw.data());
  }
  mpfr_t mr, mt;
  // The variable argument list must end in a null mpfr_ptr, hence the cast. The precision is 127
  // bits for M = 4.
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

// Both cases of a pair are registered with this one list, so each velmora row has an MPFR row of
// the same length.
void MantissaLengths(benchmark::internal::Benchmark* b) {
  for (int M : {1, 2, 4, 5, 6, 7, 8, 9, 10, 16, 18, 20, 32, 34, 64}) b->Arg(M);
}

// Binds op as the second argument of both cases and puts name into the row label, as in
// BM_Velmora/add/4. The expansion ends in a semicolon, so the uses below have none.
#define VELMORA_BENCH_PAIR(name, op)                               \
  BENCHMARK_CAPTURE(BM_Velmora, name, op)->Apply(MantissaLengths); \
  BENCHMARK_CAPTURE(BM_Mpfr, name, op)->Apply(MantissaLengths);

VELMORA_BENCH_PAIR(add, kAdd)
VELMORA_BENCH_PAIR(multiply, kMult)
VELMORA_BENCH_PAIR(divide, kDiv)
VELMORA_BENCH_PAIR(multiply_add, kMultAdd)
VELMORA_BENCH_PAIR(multiply_subtract, kMultSubtr)

}  // namespace

// ---------------------------------------------------------------------------------------------
// The inverse square root beside mpfr_rec_sqrt, and the decimal writer (30 significant digits)
// beside mpfr_get_str, at M = 1, 2, 4, 8, 10, 16, 20 (E = 1), on positive values with exponents
// -40 .. 40; mpfr_ratio as above (paired median, above 1: velmora faster).
namespace {

// A stream that drops what it is given.
class CNullBuf : public std::streambuf {
 protected:
  // No put area is set, so each character arrives here; returning it, not end-of-file, reports
  // success and keeps the stream from going bad.
  int overflow(int c) override { return c; }
};

struct SRootOperands : velmora::bench::SQuarkValues {
  explicit SRootOperands(Word M) : SQuarkValues(M, kOperands, 777 + M, 81, true) {}
};

void BM_VelmoraInverseSqrt(benchmark::State& state) {
  const Word M = static_cast<Word>(state.range(0));
  SRootOperands o(M);
  std::vector<Word> rw(1 + M);
  SQuark r(o.head, rw.data());
  // The timed loop and the ratio share this callable, so both measure the same work.
  const auto fThis = [&](int k) {
    // The root is taken in place, so the operand is copied into r first and stays intact for later
    // rounds.
    r.roAssign(o.Q(k % kOperands)).roInverseSqrtUpdate();
    benchmark::DoNotOptimize(rw.data());
  };
  int i = 0;
  for (auto _ : state) fThis(i++);
  mpfr_t mr;
  mpfr_init2(mr, static_cast<mpfr_prec_t>(32 * M - 1));
  state.counters["mpfr_ratio"] = dPairedRatio(fThis, [&](int k) {
    mpfr_rec_sqrt(mr, o.Mpfr(k % kOperands), MPFR_RNDN);
    benchmark::DoNotOptimize(mr);
  }, 51, 4000);
  mpfr_clear(mr);
}

void BM_MpfrInverseSqrt(benchmark::State& state) {
  const Word M = static_cast<Word>(state.range(0));
  SRootOperands o(M);
  mpfr_t r;
  mpfr_init2(r, static_cast<mpfr_prec_t>(32 * M - 1));
  int i = 0;
  for (auto _ : state) {
    mpfr_rec_sqrt(r, o.Mpfr(i++ % kOperands), MPFR_RNDN);
    benchmark::DoNotOptimize(r);
  }
  mpfr_clear(r);
}

void BM_VelmoraWrite30(benchmark::State& state) {
  if (velmora::CPoolRef::pCurrent == nullptr) velmora::CreateDefaultPool();
  const Word M = static_cast<Word>(state.range(0));
  SRootOperands o(M);
  CNullBuf buf;
  std::ostream os(&buf);
  const auto fThis = [&](int k) { o.Q(k % kOperands).Write(os, 36, 1, 30, 2); };
  int i = 0;
  for (auto _ : state) fThis(i++);
  // mpfr_get_str needs max(n + 2, 7) bytes, 32 for n = 30 digits, and returns the exponent apart
  // in e.
  char ac[64];
  mpfr_exp_t e;
  state.counters["mpfr_ratio"] = dPairedRatio(fThis, [&](int k) {
    benchmark::DoNotOptimize(mpfr_get_str(ac, &e, 10, 30, o.Mpfr(k % kOperands), MPFR_RNDN));
  }, 51, 4000);
}

void BM_MpfrWrite30(benchmark::State& state) {
  const Word M = static_cast<Word>(state.range(0));
  SRootOperands o(M);
  char ac[64];
  mpfr_exp_t e;
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(mpfr_get_str(ac, &e, 10, 30, o.Mpfr(i++ % kOperands), MPFR_RNDN));
}

#define VELMORA_BENCH_LONG(fn) \
  BENCHMARK(fn)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(10)->Arg(16)->Arg(20);
VELMORA_BENCH_LONG(BM_VelmoraInverseSqrt)
VELMORA_BENCH_LONG(BM_MpfrInverseSqrt)
VELMORA_BENCH_LONG(BM_VelmoraWrite30)
VELMORA_BENCH_LONG(BM_MpfrWrite30)

}  // namespace

// ---------------------------------------------------------------------------------------------
// A {1, M} value times a double ({1, 2}, entered exactly at every step) beside mpfr_mul_d, and
// divided by a float ({1, 1}) beside mpfr_div_d, at the lengths above (E = 1, RNDN, 32 M - 1
// bits); mpfr_ratio as above.
namespace {

enum EShortOp { kMultDouble, kDivFloat };

// Adds one machine number per index to the inherited operands; of those, this group uses only the
// first kOperands.
struct SShortOperands : SOperands {
  explicit SShortOperands(Word M) : SOperands(M), vdMachine(kOperands) {
    // The seed depends on M alone, so the velmora and MPFR cases of one length draw the same
    // numbers.
    std::mt19937_64 rng(4242 + M);
    std::uniform_real_distribution<double> dist(-64.0, 64.0);
    for (double& d : vdMachine) {
      d = dist(rng);
      // These values also serve as divisors, so a zero draw is replaced.
      if (d == 0) d = 1;
    }
  }
  std::vector<double> vdMachine;
};

void RunVelmoraShort(SShortOperands& o, EShortOp op, int i, SQuark& r) {
  const SQuark a = o.Q(i % kOperands);
  const double d = o.vdMachine[std::size_t(i % kOperands)];
  if (op == kMultDouble) {
    // Two mantissa words give 64 bits, enough for the 53 of a double; the conversion is repeated,
    // and timed, on every call.
    velmora::SQuarkM2 q;
    q.roSetDouble(&d);
    r.roAssignProduct(a, q);
  } else {
    // Narrowing rounds the draw to 24 bits, which fit one mantissa word. The MPFR side narrows the
    // same way, so both divide by the same value: 0.1 becomes about 0.1000000015.
    const float f = static_cast<float>(d);
    velmora::SQuarkM1 q;
    q.roSetFloat(&f);
    r.roAssign(a).roDivUpdate(q);
  }
}

void RunMpfrShort(SShortOperands& o, EShortOp op, int i, mpfr_t r) {
  const double d = o.vdMachine[std::size_t(i % kOperands)];
  if (op == kMultDouble)
    mpfr_mul_d(r, o.Mpfr(i % kOperands), d, MPFR_RNDN);
  else
    mpfr_div_d(r, o.Mpfr(i % kOperands), static_cast<float>(d), MPFR_RNDN);
}

void BM_VelmoraShort(benchmark::State& state, EShortOp op) {
  const Word M = static_cast<Word>(state.range(0));
  SShortOperands o(M);
  std::vector<Word> rw(1 + M);
  SQuark r(o.head, rw.data());
  int i = 0;
  for (auto _ : state) {
    RunVelmoraShort(o, op, i++ & 0xFFFF, r);
    benchmark::DoNotOptimize(rw.data());
  }
  mpfr_t mr;
  mpfr_init2(mr, static_cast<mpfr_prec_t>(32 * M - 1));
  // Both operations overwrite their result, so no state carries over from one block to the next.
  state.counters["mpfr_ratio"] = dPairedRatio(
      [&](int k) {
        RunVelmoraShort(o, op, k, r);
        benchmark::DoNotOptimize(rw.data());
      },
      [&](int k) {
        RunMpfrShort(o, op, k, mr);
        benchmark::DoNotOptimize(mr);
      });
  mpfr_clear(mr);
}

void BM_MpfrShort(benchmark::State& state, EShortOp op) {
  const Word M = static_cast<Word>(state.range(0));
  SShortOperands o(M);
  mpfr_t r;
  mpfr_init2(r, static_cast<mpfr_prec_t>(32 * M - 1));
  int i = 0;
  for (auto _ : state) {
    RunMpfrShort(o, op, i++ & 0xFFFF, r);
    benchmark::DoNotOptimize(r);
  }
  mpfr_clear(r);
}

// Labels differ within a pair: the velmora row is named after the operation, the MPFR row after
// the function it calls.
BENCHMARK_CAPTURE(BM_VelmoraShort, multiply_double, kMultDouble)->Apply(MantissaLengths);
BENCHMARK_CAPTURE(BM_MpfrShort, mpfr_mul_d, kMultDouble)->Apply(MantissaLengths);
BENCHMARK_CAPTURE(BM_VelmoraShort, divide_float, kDivFloat)->Apply(MantissaLengths);
BENCHMARK_CAPTURE(BM_MpfrShort, mpfr_div_d, kDivFloat)->Apply(MantissaLengths);

}  // namespace
