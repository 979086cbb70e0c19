// Multi-precision real numbers: a + b, a · b and t += a · b at M = 2, 4, 8 (E = 1), beside GNU
// MPFR (mpfr_add, mpfr_mul, and mpfr_mul then mpfr_add) at the same precision, and beside the bare
// core kernels on the same words. Each row reports
//   mpfr_ratio   = MPFR time / velmora time (above 1: velmora is faster),
//   core_ns      = the core kernels' time per operation (copy into the result, then combine),
//   overhead_ns  = velmora's time per operation minus core_ns: what a number object costs, that is
//                  the pool allocation of the result block, the double dispatch and the status read.
// Results are released back to a pool mark every 1024 operations, as an interface routine would.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "numbers/real/realx_support.h"
#include "runtime/pool.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace {

using namespace velmora;
using Word = std::uint32_t;

constexpr int kValues = 256;

enum class EKind { kAdd, kMult, kMultAdd };

struct SValues {
  explicit SValues(Word M) : vMpfr(kValues) {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    std::mt19937_64 rng(4242 + M);
    CToggleClassGuard toggled(rCurrentPoolRef());  // kept apart from the released results
    for (int i = 0; i < kValues; ++i) {
      CFRealX& x = roAllocateRealX(rCurrentPoolRef(), UQuarkHead(1, M));
      Word* pu = x.puWords();
      pu[0] = 0x80000000u + Word(rng() % 81) - 40;
      for (Word k = 1; k <= M; ++k) pu[k] = Word(rng());
      pu[1] |= 0xC0000000u;
      vNumbers.push_back(&x);
      mpz_t n;
      mpz_init(n);
      for (Word k = 1; k <= M; ++k) {
        mpz_mul_2exp(n, n, 32);
        mpz_add_ui(n, n, k == 1 ? (pu[1] & 0x7FFFFFFFu) : pu[k]);
      }
      mpfr_init2(&vMpfr[std::size_t(i)], mpfr_prec_t(32 * M - 1));
      mpfr_set_z_2exp(&vMpfr[std::size_t(i)], n, long(pu[0]) - 0x80000000L - long(32 * M - 1),
                      MPFR_RNDN);
      mpz_clear(n);
    }
  }
  ~SValues() {
    for (auto& v : vMpfr) mpfr_clear(&v);
  }
  std::vector<CFRealX*> vNumbers;
  std::vector<__mpfr_struct> vMpfr;
};

double dSeconds(std::chrono::steady_clock::time_point in_Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_Start).count();
}

double dMpfrSeconds(SValues& v, Word M, EKind eKind, std::int64_t n) {
  mpfr_t r, t;
  mpfr_inits2(mpfr_prec_t(32 * M - 1), r, t, nullptr);
  mpfr_set_ui(t, 0, MPFR_RNDN);
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i) {
    mpfr_srcptr a = &v.vMpfr[std::size_t(i % kValues)];
    mpfr_srcptr b = &v.vMpfr[std::size_t((i + 1) % kValues)];
    if (eKind == EKind::kAdd) mpfr_add(r, a, b, MPFR_RNDN);
    else mpfr_mul(r, a, b, MPFR_RNDN);
    if (eKind == EKind::kMultAdd) mpfr_add(t, t, r, MPFR_RNDN);
    benchmark::DoNotOptimize(r);
  }
  const double d = dSeconds(start);
  mpfr_clears(r, t, nullptr);
  return d;
}

// The same arithmetic on the core alone: result words in a local buffer, no object, no status.
double dCoreSeconds(SValues& v, Word M, EKind eKind, std::int64_t n) {
  std::vector<Word> words(2 * (1 + M), 0);
  SQuarkOver r(UQuarkHead(1, M), words.data());
  SQuarkOver t(UQuarkHead(1, M), words.data() + 1 + M);
  t.SetZero();
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i) {
    const SQuarkOfX a(*v.vNumbers[std::size_t(i % kValues)]);
    const SQuarkOfX b(*v.vNumbers[std::size_t((i + 1) % kValues)]);
    r.roAssign(a);
    if (eKind == EKind::kAdd) r.roAddUpdate(b);
    else r.roMultUpdate(b);
    if (eKind == EKind::kMultAdd) t.roAddUpdate(r);
    benchmark::DoNotOptimize(words.data());
  }
  const double d = dSeconds(start);
  uiClearFpStatus();
  return d;
}

void Run(benchmark::State& state, EKind eKind) {
  const Word M = Word(state.range(0));
  SValues v(M);
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  CFRealX& t = roAllocateRealX(ref, UQuarkHead(1, M));
  t = slong{0};
  std::int64_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ANumber& a = *v.vNumbers[std::size_t(i % kValues)];
    ANumber& b = *v.vNumbers[std::size_t((i + 1) % kValues)];
    if (eKind == EKind::kAdd) {
      benchmark::DoNotOptimize(&(a + b));
    } else if (eKind == EKind::kMult) {
      benchmark::DoNotOptimize(&(a * b));
    } else {
      t += static_cast<AFReal&>(a * b);
    }
    if (++i % 1024 == 0) ref.Release(mark, 1);
  }
  const double dVelmora = dSeconds(start);
  ref.Release(mark, 1);
  const std::int64_t n = state.iterations();
  const double dMpfr = dMpfrSeconds(v, M, eKind, n);
  const double dCore = dCoreSeconds(v, M, eKind, n);
  state.counters["mpfr_ratio"] = dMpfr / dVelmora;
  state.counters["core_ns"] = 1e9 * dCore / double(n);
  state.counters["overhead_ns"] = 1e9 * (dVelmora - dCore) / double(n);
}

void BM_RealXAdd(benchmark::State& state) { Run(state, EKind::kAdd); }
void BM_RealXMult(benchmark::State& state) { Run(state, EKind::kMult); }
void BM_RealXMultAddUpdate(benchmark::State& state) { Run(state, EKind::kMultAdd); }

BENCHMARK(BM_RealXAdd)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_RealXMult)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK(BM_RealXMultAddUpdate)->Arg(2)->Arg(4)->Arg(8);

}  // namespace
