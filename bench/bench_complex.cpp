// Multi-precision complex division and multiplication at M = 4 (127 bits), beside GNU MPC's
// mpc_div and mpc_mul at the same precision in the same run:
//   BM_ComplexXDivide       x / y of two CFComplexX numbers (first stage, second stage, result
//                           block from the pool, status read, Smith's quotient by the core);
//   BM_ComplexDivKernel     the bare core kernel roComplexDivUpdate on words, the dividend copied
//                           into the result first;
//   BM_ComplexXMultiply     x · y of two CFComplexX numbers, the same way;
//   BM_ComplexMultKernel    the bare roComplexMultUpdate;
//   BM_ComplexXMultUpdate   t *= s in place (the target's operator, the source's second stage,
//                           the status step), beside mpc_mul(t, t, s);
//   BM_ComplexXDivUpdate    t /= s in place, beside mpc_div(t, t, s).
// Each row reports mpc_ratio = MPC time / velmora time (above 1: velmora is faster). Results are
// released back to a pool mark every 1024 operations, as an interface routine would.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpc.h>
#include <mpfr.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace {

using namespace velmora;
using Word = std::uint32_t;

constexpr int kValues = 256;
constexpr Word kM = 4;

void ToMpfr(const Word* pu, mpfr_ptr out) {
  mpz_t n;
  mpz_init(n);
  for (Word k = 1; k <= kM; ++k) {
    mpz_mul_2exp(n, n, 32);
    mpz_add_ui(n, n, k == 1 ? (pu[1] & 0x7FFFFFFFu) : pu[k]);
  }
  mpfr_set_z_2exp(out, n, long(pu[0]) - 0x80000000L - long(32 * kM - 1), MPFR_RNDN);
  if ((pu[1] & 0x80000000u) == 0) mpfr_neg(out, out, MPFR_RNDN);
  mpz_clear(n);
}

struct SValues {
  SValues() : vMpc(kValues) {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    std::mt19937_64 rng(1717);
    CToggleClassGuard toggled(rCurrentPoolRef());  // kept apart from the released results
    for (int i = 0; i < kValues; ++i) {
      CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(1, kM), rCurrentPoolRef());
      mpc_init2(&vMpc[std::size_t(i)], mpfr_prec_t(32 * kM - 1));
      for (Word* pu : {x.puRe(), x.puIm()}) {
        pu[0] = 0x80000000u + Word(rng() % 81) - 40;
        for (Word k = 1; k <= kM; ++k) pu[k] = Word(rng());
        pu[1] |= 0x40000000u;
      }
      ToMpfr(x.puRe(), mpc_realref(&vMpc[std::size_t(i)]));
      ToMpfr(x.puIm(), mpc_imagref(&vMpc[std::size_t(i)]));
      vNumbers.push_back(&x);
    }
  }
  ~SValues() {
    for (auto& v : vMpc) mpc_clear(&v);
  }
  std::vector<CFComplexX*> vNumbers;
  std::vector<__mpc_struct> vMpc;
};

double dSeconds(std::chrono::steady_clock::time_point in_Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_Start).count();
}

// The two operations measured: the number operator, the core kernel and MPC's function.
enum class EOp { kMult, kDiv };

// MPC on the same values: r = x_i op x_(i+1), or in place t = t op x_(i+1) with one t.
template <EOp Op, bool bInPlace = false>
double dMpcSeconds(SValues& v, std::int64_t n) {
  mpc_t r;
  mpc_init2(r, mpfr_prec_t(32 * kM - 1));
  mpc_set(r, &v.vMpc[0], MPC_RNDNN);
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i) {
    mpc_srcptr x = bInPlace ? r : &v.vMpc[std::size_t(i % kValues)];
    mpc_srcptr y = &v.vMpc[std::size_t((i + 1) % kValues)];
    if constexpr (Op == EOp::kMult) mpc_mul(r, x, y, MPC_RNDNN);
    else mpc_div(r, x, y, MPC_RNDNN);
    benchmark::DoNotOptimize(r);
  }
  const double d = dSeconds(start);
  mpc_clear(r);
  return d;
}

template <EOp Op>
void BM_ComplexX(benchmark::State& state) {
  SValues v;
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  std::int64_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ANumber& x = *v.vNumbers[std::size_t(i % kValues)];
    ANumber& y = *v.vNumbers[std::size_t((i + 1) % kValues)];
    if constexpr (Op == EOp::kMult) benchmark::DoNotOptimize(&(x * y));
    else benchmark::DoNotOptimize(&(x / y));
    if (++i % 1024 == 0) ref.Release(mark, 1);
  }
  const double dVelmora = dSeconds(start);
  ref.Release(mark, 1);
  state.counters["mpc_ratio"] = dMpcSeconds<Op>(v, state.iterations()) / dVelmora;
}

template <EOp Op>
void BM_ComplexKernel(benchmark::State& state) {
  SValues v;
  std::vector<Word> words(2 * (1 + kM), 0);
  const UQuarkHead head(1, kM);
  SQuark r(head, words.data());
  std::int64_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const CFComplexX& x = *v.vNumbers[std::size_t(i % kValues)];
    const CFComplexX& y = *v.vNumbers[std::size_t((i + 1) % kValues)];
    for (Word k = 0; k < 2 * (1 + kM); ++k) words[k] = x.puRe()[k];
    const SQuark sY(y.oHead, const_cast<Word*>(y.puRe()));
    if constexpr (Op == EOp::kMult) r.roComplexMultUpdate(sY);
    else r.roComplexDivUpdate(sY);
    benchmark::DoNotOptimize(words.data());
    ++i;
  }
  const double dVelmora = dSeconds(start);
  uiClearFpStatus();
  state.counters["mpc_ratio"] = dMpcSeconds<Op>(v, state.iterations()) / dVelmora;
}

// t op= s in place: one target walks through the values as the source.
template <EOp Op>
void BM_ComplexXUpdate(benchmark::State& state) {
  SValues v;
  CFComplexX& t = CFComplexX::roAllocate(UQuarkHead(1, kM), *v.vNumbers[0], rCurrentPoolRef());
  std::int64_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    AFComplex& s = *v.vNumbers[std::size_t((i + 1) % kValues)];
    if constexpr (Op == EOp::kMult) t *= s;
    else t /= s;
    benchmark::DoNotOptimize(t.puRe());
    ++i;
  }
  const double dVelmora = dSeconds(start);
  state.counters["mpc_ratio"] = dMpcSeconds<Op, true>(v, state.iterations()) / dVelmora;
}

BENCHMARK(BM_ComplexX<EOp::kDiv>)->Name("BM_ComplexXDivide");
BENCHMARK(BM_ComplexKernel<EOp::kDiv>)->Name("BM_ComplexDivKernel");
BENCHMARK(BM_ComplexX<EOp::kMult>)->Name("BM_ComplexXMultiply");
BENCHMARK(BM_ComplexKernel<EOp::kMult>)->Name("BM_ComplexMultKernel");
BENCHMARK(BM_ComplexXUpdate<EOp::kMult>)->Name("BM_ComplexXMultUpdate");
BENCHMARK(BM_ComplexXUpdate<EOp::kDiv>)->Name("BM_ComplexXDivUpdate");

}  // namespace
