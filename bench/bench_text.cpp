// Reading numbers from text beside GMP and MPFR: decimal integers of up to a million digits and
// floating texts of up to a hundred thousand digits (the floating reader's product and power of
// ten are quadratic in the digits written, so a million-digit mantissa takes minutes; see the
// reader). Each library case releases its result back to a pool mark.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <random>
#include <string>

#include "numbers/anumber.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

CPoolRef& DefaultRef() {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  return *CPoolRef::pCurrent;
}

std::string Digits(std::size_t in_unCount, unsigned in_uSeed) {
  std::mt19937 gen(in_uSeed);
  std::string s(in_unCount, '0');
  for (char& c : s) c = static_cast<char>('0' + gen() % 10);
  s[0] = '7';
  return s;
}

void BM_TextInteger(benchmark::State& state) {
  const std::string s = Digits(static_cast<std::size_t>(state.range(0)), 1);
  CPoolRef& ref = DefaultRef();
  for (auto _ : state) {
    const CPoolMark mark(ref);
    benchmark::DoNotOptimize(&ANumber::roMake(s.c_str(), ref));
    ref.Release(mark, 1);
  }
}
BENCHMARK(BM_TextInteger)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GmpInteger(benchmark::State& state) {
  const std::string s = Digits(static_cast<std::size_t>(state.range(0)), 1);
  mpz_t z;
  mpz_init(z);
  for (auto _ : state) benchmark::DoNotOptimize(mpz_set_str(z, s.c_str(), 10));
  mpz_clear(z);
}
BENCHMARK(BM_GmpInteger)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TextFloat(benchmark::State& state) {
  const std::string s = "0." + Digits(static_cast<std::size_t>(state.range(0)), 2) + "e-17";
  CPoolRef& ref = DefaultRef();
  for (auto _ : state) {
    const CPoolMark mark(ref);
    benchmark::DoNotOptimize(&ANumber::roMake(s.c_str(), ref));
    ref.Release(mark, 1);
  }
}
BENCHMARK(BM_TextFloat)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MpfrFloat(benchmark::State& state) {
  const std::string s = "0." + Digits(static_cast<std::size_t>(state.range(0)), 2) + "e-17";
  mpfr_t v;
  mpfr_init2(v, static_cast<mpfr_prec_t>(state.range(0) * 4 + 64));
  for (auto _ : state) benchmark::DoNotOptimize(mpfr_set_str(v, s.c_str(), 10, MPFR_RNDN));
  mpfr_clear(v);
}
BENCHMARK(BM_MpfrFloat)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
