// Multi-word integer arithmetic beside GMP at 10, 100 and 1,000 limbs: product, exact quotient
// (with its greatest common divisor) and decimal text. Each library case releases its results
// back to a pool mark, so the pool cost is part of what is measured.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <sstream>
#include <vector>

#include "numbers/exact/cfintegerx.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// Times products, reduced quotients and decimal output of CFIntegerX and of the matching GMP calls
// on equal operands. Limbs gives the same words for the same count and seed, and Make and SetMpz
// load them into either library. Operands are built before the timed loop, and the product and
// quotient cases take their pool mark after them, so a release drops the round's results and
// leaves the operands.
CPoolRef& DefaultRef() {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  return *CPoolRef::pCurrent;
}

std::vector<ulong> Limbs(std::size_t in_unCount, unsigned in_uSeed) {
  std::mt19937 gen(in_uSeed);
  std::vector<ulong> limbs(in_unCount);
  for (ulong& l : limbs) l = static_cast<ulong>(gen());
  // Keeps the top limb nonzero, so the number really has in_unCount limbs and a divisor is never
  // zero; in_unCount must be at least 1, because back() on an empty vector is undefined.
  limbs.back() |= 1u;
  return limbs;
}

CFIntegerX& Make(const std::vector<ulong>& in_aLimbs) {
  return CFIntegerX::roAllocate(static_cast<ulong>(in_aLimbs.size()), in_aLimbs.data(), true,
                                DefaultRef());
}

void SetMpz(mpz_t out, const std::vector<ulong>& in_aLimbs) {
  // Reads 4-byte words, least significant first (-1), in native byte order (0), using all their
  // bits (last 0).
  mpz_import(out, in_aLimbs.size(), -1, 4, 0, 0, in_aLimbs.data());
}

void BM_IntegerXMultiply(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  CFIntegerX& a = Make(Limbs(n, 1));
  CFIntegerX& b = Make(Limbs(n, 2));
  CPoolRef& ref = DefaultRef();
  for (auto _ : state) {
    const CPoolMark mark(ref);
    benchmark::DoNotOptimize(&(a * b));
    ref.Release(mark, 1);
  }
}

void BM_GmpMultiply(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  mpz_t a, b, r;
  mpz_inits(a, b, r, nullptr);
  SetMpz(a, Limbs(n, 1));
  SetMpz(b, Limbs(n, 2));
  for (auto _ : state) {
    mpz_mul(r, a, b);
    benchmark::DoNotOptimize(r);
  }
  mpz_clears(a, b, r, nullptr);
}

// A 2n-limb dividend by an n-limb divisor: the exact quotient in lowest terms.
void BM_IntegerXDivide(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  CFIntegerX& a = Make(Limbs(2 * n, 3));
  CFIntegerX& b = Make(Limbs(n, 4));
  CPoolRef& ref = DefaultRef();
  for (auto _ : state) {
    const CPoolMark mark(ref);
    benchmark::DoNotOptimize(&(a / b));
    ref.Release(mark, 1);
  }
}

void BM_GmpDivide(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  mpq_t q;
  mpq_init(q);
  mpz_t a, b;
  mpz_inits(a, b, nullptr);
  SetMpz(a, Limbs(2 * n, 3));
  SetMpz(b, Limbs(n, 4));
  for (auto _ : state) {
    // mpq_canonicalize reduces q in place, so both parts are loaded anew each round; otherwise
    // later rounds would find a fraction already in lowest terms.
    mpz_set(mpq_numref(q), a);
    mpz_set(mpq_denref(q), b);
    mpq_canonicalize(q);
    benchmark::DoNotOptimize(q);
  }
  mpz_clears(a, b, nullptr);
  mpq_clear(q);
}

void BM_IntegerXWrite(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  CFIntegerX& a = Make(Limbs(n, 5));
  for (auto _ : state) {
    std::ostringstream s;
    a.Write(s);
    benchmark::DoNotOptimize(s.str().size());
  }
}

void BM_GmpWrite(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  mpz_t a;
  mpz_init(a);
  SetMpz(a, Limbs(n, 5));
  // A 32-bit limb needs fewer than 10 decimal digits, and 16 more bytes cover sign and terminator:
  // 10 limbs give at most 97 digits in 116 bytes.
  std::vector<char> text(n * 10 + 16);
  for (auto _ : state) benchmark::DoNotOptimize(mpz_get_str(text.data(), 10, a));
  mpz_clear(a);
}

BENCHMARK(BM_IntegerXMultiply)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_GmpMultiply)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_IntegerXDivide)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_GmpDivide)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_IntegerXWrite)->Arg(10)->Arg(100)->Arg(1000)->Arg(1100);
BENCHMARK(BM_GmpWrite)->Arg(10)->Arg(100)->Arg(1000)->Arg(1100);

}  // namespace
}  // namespace velmora
