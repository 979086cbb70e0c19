// Single and double reals beside MPFR: the Hilbert element 1/k assigned into a double and into a
// {1, 4} multi-precision number (MPFR at 53 and 127 bits from the same rational), and the binary
// operators' first rung, which must stay a processor operation and one status read.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include "numbers/exact/cffractional.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

CPoolRef& DefaultRef() {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  return *CPoolRef::pCurrent;
}

void BM_FractionIntoDouble(benchmark::State& state) {
  CFFractional& f =
      static_cast<CFFractional&>(AFRealExact::roMake(uint64{1}, uint64{2731}, true, DefaultRef()));
  CFReal8 t(0.0);
  for (auto _ : state) benchmark::DoNotOptimize(&f.roHelpAssign(t));
}

void BM_MpfrRationalIntoDouble(benchmark::State& state) {
  mpq_t q;
  mpq_init(q);
  mpq_set_ui(q, 1, 2731);
  mpfr_t r;
  mpfr_init2(r, 53);
  for (auto _ : state) {
    mpfr_set_q(r, q, MPFR_RNDN);
    benchmark::DoNotOptimize(r);
  }
  mpfr_clear(r);
  mpq_clear(q);
}

void BM_FractionIntoRealX4(benchmark::State& state) {
  CFFractional& f =
      static_cast<CFFractional&>(AFRealExact::roMake(uint64{1}, uint64{2731}, true, DefaultRef()));
  CFRealX& t = CFRealX::roMake(UQuarkHead(1, 4), 0.0, DefaultRef());
  for (auto _ : state) benchmark::DoNotOptimize(&f.roHelpAssign(t));
}

void BM_MpfrRationalInto127Bits(benchmark::State& state) {
  mpq_t q;
  mpq_init(q);
  mpq_set_ui(q, 1, 2731);
  mpfr_t r;
  mpfr_init2(r, 127);
  for (auto _ : state) {
    mpfr_set_q(r, q, MPFR_RNDN);
    benchmark::DoNotOptimize(r);
  }
  mpfr_clear(r);
  mpq_clear(q);
}

void BM_Real4TimesReal4(benchmark::State& state) {
  CPoolRef& ref = DefaultRef();
  CFReal4 a(1.5f), b(3.25f);
  for (auto _ : state) {
    const CPoolMark mark(ref);
    benchmark::DoNotOptimize(&(static_cast<ANumber&>(a) * static_cast<ANumber&>(b)));
    ref.Release(mark, 1);
  }
}

void BM_Real8PlusEqualsReal8(benchmark::State& state) {
  CFReal8 t(1.0), y(1e-3);
  for (auto _ : state) {
    t += static_cast<AFReal&>(y);
    benchmark::DoNotOptimize(t.dValue);
  }
}

BENCHMARK(BM_FractionIntoDouble);
BENCHMARK(BM_MpfrRationalIntoDouble);
BENCHMARK(BM_FractionIntoRealX4);
BENCHMARK(BM_MpfrRationalInto127Bits);
BENCHMARK(BM_Real4TimesReal4);
BENCHMARK(BM_Real8PlusEqualsReal8);

}  // namespace
}  // namespace velmora
