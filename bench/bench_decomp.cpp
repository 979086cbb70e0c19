// The Cholesky path and its solve at multi-precision beside an MPFR replay of the same steps in
// the same run: the Hilbert system H·x = e_1 of order n at layout {1, M}, factored in place and
// solved, against mpfr at 32M - 1 bits doing the same factorisation and solve (each product
// rounded, then subtracted). Counter mpfr_ratio = MPFR time / velmora time (aim: 5, at least 3 at
// M = 20, n = 100).
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <chrono>
#include <vector>

#include "bench/quark_bench_values.h"
#include "decomp/aucompletelu.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// The words of v (rounded to 32M - 1 bits) in layout {1, M}.
void AppendWords(mpfr_srcptr in_v, ulong M, std::vector<ulong>& io_w) {
  const std::size_t at = io_w.size();
  io_w.resize(at + 1 + M, 0);
  if (mpfr_zero_p(in_v)) return;
  mpz_t z;
  mpz_init(z);
  const long e = mpfr_get_z_2exp(z, in_v);  // |v| = |z|·2^e, z of 32M - 1 bits
  const bool bPositive = mpz_sgn(z) > 0;
  mpz_abs(z, z);
  for (ulong k = M; k >= 1; --k) {
    io_w[at + k] = static_cast<ulong>(mpz_get_ui(z) & 0xFFFFFFFFu);
    mpz_fdiv_q_2exp(z, z, 32);
  }
  if (bPositive) io_w[at + 1] |= 0x80000000u;
  io_w[at] = static_cast<ulong>(e + static_cast<long>(32 * M - 1)) + 0x80000000u;
  mpz_clear(z);
}

struct SHilbert {
  SHilbert(ulong n, ulong M) : unN(n), unM(M), vMpfr(n * (n + 1) / 2) {
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r <= c; ++r) {
        __mpfr_struct& v = vMpfr[c * (c + 1) / 2 + r];
        mpfr_init2(&v, mpfr_prec_t(32 * M - 1));
        mpfr_set_ui(&v, 1, MPFR_RNDN);
        mpfr_div_ui(&v, &v, r + c + 1, MPFR_RNDN);
        AppendWords(&v, M, vWords);
      }
    mpfr_t one, zero;
    mpfr_inits2(mpfr_prec_t(32 * M - 1), one, zero, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(one, 1, MPFR_RNDN);
    mpfr_set_zero(zero, 1);
    for (ulong i = 0; i < n; ++i) AppendWords(i == 0 ? one : zero, M, vRhs);
    mpfr_clears(one, zero, static_cast<mpfr_ptr>(nullptr));
  }
  ~SHilbert() {
    for (auto& v : vMpfr) mpfr_clear(&v);
  }
  ulong unN, unM;
  std::vector<__mpfr_struct> vMpfr;
  std::vector<ulong> vWords, vRhs;
};

void RunVelmora(SHilbert& h) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  const CPoolMark mark = ref.sGetMark();
  AIsotop& type = roGetIsotop(32, 32 * h.unM, true);
  CIsotopCopy t(type);
  AUMatrixSqHerm& m = AUMatrixSqHerm::roMake(*t, h.unN, h.vWords.data(), 1, true, ref);
  AUVector& x = AUVector::roMake(*t, h.unN, h.vRhs.data(), ref);
  AUCompleteLU& lu = m.roLUDecomposition();
  lu.roRightMultUpdate(x);
  benchmark::DoNotOptimize(x.pvElements());
  ref.ReleaseAll(mark);
}

// The same steps in MPFR: products rounded, then subtracted; 1/sqrt(d) as sqrt then 1/.
void RunMpfr(SHilbert& h, std::vector<__mpfr_struct>& u, std::vector<__mpfr_struct>& x,
             mpfr_ptr p) {
  const ulong n = h.unN;
  for (std::size_t k = 0; k < u.size(); ++k) mpfr_set(&u[k], &h.vMpfr[k], MPFR_RNDN);
  for (ulong i = 0; i < n; ++i) mpfr_set_ui(&x[i], i == 0 ? 1 : 0, MPFR_RNDN);
  auto at = [&](ulong r, ulong c) { return &u[c * (c + 1) / 2 + r]; };
  for (ulong l = 0; l < n; ++l) {
    for (ulong k = 0; k < l; ++k) {
      mpfr_mul(p, at(k, l), at(k, l), MPFR_RNDN);
      mpfr_sub(at(l, l), at(l, l), p, MPFR_RNDN);
    }
    mpfr_sqrt(at(l, l), at(l, l), MPFR_RNDN);
    mpfr_ui_div(at(l, l), 1, at(l, l), MPFR_RNDN);
    for (ulong m = l + 1; m < n; ++m) {
      for (ulong k = 0; k < l; ++k) {
        mpfr_mul(p, at(k, l), at(k, m), MPFR_RNDN);
        mpfr_sub(at(l, m), at(l, m), p, MPFR_RNDN);
      }
      mpfr_mul(at(l, m), at(l, m), at(l, l), MPFR_RNDN);
    }
  }
  for (ulong k = 0; k < n; ++k) {
    for (ulong j = 0; j < k; ++j) {
      mpfr_mul(p, at(j, k), &x[j], MPFR_RNDN);
      mpfr_sub(&x[k], &x[k], p, MPFR_RNDN);
    }
    mpfr_mul(&x[k], &x[k], at(k, k), MPFR_RNDN);
  }
  mpfr_mul(&x[n - 1], &x[n - 1], at(n - 1, n - 1), MPFR_RNDN);
  for (ulong r = n - 1; r-- > 0;) {
    for (ulong c = r + 1; c < n; ++c) {
      mpfr_mul(p, at(r, c), &x[c], MPFR_RNDN);
      mpfr_sub(&x[r], &x[r], p, MPFR_RNDN);
    }
    mpfr_mul(&x[r], &x[r], at(r, r), MPFR_RNDN);
  }
}

void BM_CholeskySolveHilbert(benchmark::State& state) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong M = static_cast<ulong>(state.range(0)), n = static_cast<ulong>(state.range(1));
  SHilbert h(n, M);
  std::vector<__mpfr_struct> u(h.vMpfr.size()), x(n);
  for (auto& v : u) mpfr_init2(&v, mpfr_prec_t(32 * M - 1));
  for (auto& v : x) mpfr_init2(&v, mpfr_prec_t(32 * M - 1));
  mpfr_t p;
  mpfr_init2(p, mpfr_prec_t(32 * M - 1));
  for (auto _ : state) RunVelmora(h);
  state.counters["mpfr_ratio"] = bench::dPairedRatio([&](int) { RunVelmora(h); },
                                                     [&](int) { RunMpfr(h, u, x, p); }, 9, 3);
  for (auto& v : u) mpfr_clear(&v);
  for (auto& v : x) mpfr_clear(&v);
  mpfr_clear(p);
}
BENCHMARK(BM_CholeskySolveHilbert)->Args({20, 100})->Args({9, 40})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
