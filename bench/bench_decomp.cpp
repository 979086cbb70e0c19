// The decompositions and solves beside their peers in the same run.
//   Multi-precision Cholesky + solve against an MPFR replay of the same steps at 32M - 1 bits
//   (each product rounded, then subtracted): the Hilbert system H·x = e_1 (M = 20, n = 100; aim
//   5, at least 3) and a random SPD system (M = 4, n = 200; at least 2). Counter mpfr_ratio =
//   MPFR time / velmora time.
//   Double Cholesky + solve at n = 500 against LAPACK dpptrf + dpptrs (lapack_ratio = LAPACK time
//   / velmora time, at least 1/3), and Crout + solve against the same peer per multiply-add
//   (madd_ratio = peer's time per multiply-add / Crout's, at least 1/3).
//   Solving from the left in place, x := x·A⁻¹ with a general factor: at double, n = 1000,
//   against LAPACK dgetrs('T') on the same factor shape (lapack_ratio, at least 1/3); at M = 20,
//   n = 100, against the right solve x := A⁻¹·x with the same factor (right_ratio = right solve
//   time / left solve time, at least 1/1.2).
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <chrono>
#include <cstring>
#include <random>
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

// A packed SPD system at {1, M}, as words and as MPFR numbers: the Hilbert matrix, or a random
// B·Bᵀ + n·I (B's entries in [-1, 1)); right-hand side e_1.
struct SSpdSystem {
  SSpdSystem(ulong n, ulong M, bool in_bHilbert) : unN(n), unM(M), vMpfr(n * (n + 1) / 2) {
    std::mt19937_64 gen(500);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> b(in_bHilbert ? 0 : n * n);
    for (double& x : b) x = dist(gen);
    mpfr_t t;
    mpfr_init2(t, 256);
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r <= c; ++r) {
        __mpfr_struct& v = vMpfr[c * (c + 1) / 2 + r];
        mpfr_init2(&v, mpfr_prec_t(32 * M - 1));
        if (in_bHilbert) {
          mpfr_set_ui(&v, 1, MPFR_RNDN);
          mpfr_div_ui(&v, &v, r + c + 1, MPFR_RNDN);
        } else {
          mpfr_set_ui(t, r == c ? n : 0, MPFR_RNDN);
          for (ulong k = 0; k < n; ++k) {
            mpfr_set_d(&v, b[k * n + r], MPFR_RNDN);
            mpfr_mul_d(&v, &v, b[k * n + c], MPFR_RNDN);
            mpfr_add(t, t, &v, MPFR_RNDN);
          }
          mpfr_set(&v, t, MPFR_RNDN);
        }
        AppendWords(&v, M, vWords);
      }
    mpfr_clear(t);
    mpfr_t one, zero;
    mpfr_inits2(mpfr_prec_t(32 * M - 1), one, zero, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(one, 1, MPFR_RNDN);
    mpfr_set_zero(zero, 1);
    for (ulong i = 0; i < n; ++i) AppendWords(i == 0 ? one : zero, M, vRhs);
    mpfr_clears(one, zero, static_cast<mpfr_ptr>(nullptr));
  }
  ~SSpdSystem() {
    for (auto& v : vMpfr) mpfr_clear(&v);
  }
  ulong unN, unM;
  std::vector<__mpfr_struct> vMpfr;
  std::vector<ulong> vWords, vRhs;
};

void RunVelmora(SSpdSystem& h) {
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
void RunMpfr(SSpdSystem& h, std::vector<__mpfr_struct>& u, std::vector<__mpfr_struct>& x,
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

void MultiCholeskySolve(benchmark::State& state, bool in_bHilbert) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong M = static_cast<ulong>(state.range(0)), n = static_cast<ulong>(state.range(1));
  SSpdSystem h(n, M, in_bHilbert);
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
void BM_CholeskySolveHilbert(benchmark::State& state) { MultiCholeskySolve(state, true); }
void BM_CholeskySolveRandomSpd(benchmark::State& state) { MultiCholeskySolve(state, false); }
BENCHMARK(BM_CholeskySolveHilbert)->Args({20, 100})->Args({9, 40})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CholeskySolveRandomSpd)->Args({4, 200})->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Double precision against LAPACK.

}  // namespace
}  // namespace velmora

extern "C" {
void dpptrf_(const char* uplo, const int* n, double* ap, int* info, std::size_t);
void dpptrs_(const char* uplo, const int* n, const int* nrhs, const double* ap, double* b,
             const int* ldb, int* info, std::size_t);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t);
}

namespace velmora {
namespace {

// A random SPD matrix B·Bᵀ + n·I (packed upper and full) and a right-hand side.
struct SDoubleSystem {
  explicit SDoubleSystem(ulong n) : unN(n), vFull(n * n), vRhs(n) {
    std::mt19937_64 gen(500);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> b(n * n);
    for (double& x : b) x = dist(gen);
    for (double& x : vRhs) x = dist(gen);
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r <= c; ++r) {
        double t = r == c ? double(n) : 0.0;
        for (ulong k = 0; k < n; ++k) t += b[k * n + r] * b[k * n + c];
        vPacked.push_back(t);
        vFull[c * n + r] = vFull[r * n + c] = t;
      }
  }
  ulong unN;
  std::vector<double> vPacked, vFull, vRhs;
};

void RunDouble(const SDoubleSystem& in_r, bool in_bCholesky) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  const CPoolMark mark = ref.sGetMark();
  CIsotopCopy t(theIsotopReal8);
  AUCompleteLU& lu =
      in_bCholesky
          ? AUMatrixSqHerm::roMake(*t, in_r.unN, in_r.vPacked.data(), 1, true, ref).roLUDecomposition()
          : AUMatrixSqGen::roMake(*t, in_r.unN, in_r.vFull.data(), ref).roLUDecomposition();
  AUVector& x = AUVector::roMake(*t, in_r.unN, in_r.vRhs.data(), ref);
  lu.roRightMultUpdate(x);
  benchmark::DoNotOptimize(x.pvElements());
  ref.ReleaseAll(mark);
}

void RunLapack(const SDoubleSystem& in_r, std::vector<double>& io_ap, std::vector<double>& io_x) {
  const int n = static_cast<int>(in_r.unN), one = 1;
  int info = 0;
  io_ap = in_r.vPacked;
  io_x = in_r.vRhs;
  dpptrf_("U", &n, io_ap.data(), &info, 1);
  dpptrs_("U", &n, &one, io_ap.data(), io_x.data(), &n, &info, 1);
  benchmark::DoNotOptimize(io_x.data());
}

// Multiply-adds of the factor and one solve: Cholesky n³/6 + n², Crout n³/3 + n².
double dMultiplyAdds(double n, bool in_bCholesky) {
  return (in_bCholesky ? n * n * n / 6 : n * n * n / 3) + n * n;
}

void DoubleSolve(benchmark::State& state, bool in_bCholesky) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong n = static_cast<ulong>(state.range(0));
  const SDoubleSystem s(n);
  std::vector<double> ap, x;
  for (auto _ : state) RunDouble(s, in_bCholesky);
  const double dRatio = bench::dPairedRatio([&](int) { RunDouble(s, in_bCholesky); },
                                            [&](int) { RunLapack(s, ap, x); }, 9, 3);
  if (in_bCholesky) {
    state.counters["lapack_ratio"] = dRatio;
  } else {
    // (peer time / peer's multiply-adds) / (Crout time / Crout's multiply-adds)
    state.counters["madd_ratio"] =
        dRatio * dMultiplyAdds(double(n), false) / dMultiplyAdds(double(n), true);
  }
}
void BM_DoubleCholeskySolve(benchmark::State& state) { DoubleSolve(state, true); }
void BM_DoubleCroutSolve(benchmark::State& state) { DoubleSolve(state, false); }
BENCHMARK(BM_DoubleCholeskySolve)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleCroutSolve)->Arg(500)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Solving from the left in place, the factor made once.

// A general LU object of order n over random entries in [-1, 1] (words of the element type given
// by the caller's converter), and the right-hand side's words.
struct SLeftSolve {
  AUCompleteLU* pLU = nullptr;
  AUVector* pX = nullptr;
  std::vector<ulong> vRhs;
  uint64 unRhsBytes = 0;
  // x := the right-hand side, then solved from in_bLeft's side.
  void Run(bool in_bLeft) {
    std::memcpy(pX->pvElements(), vRhs.data(), unRhsBytes);
    if (in_bLeft)
      pLU->roLeftMultUpdate(*pX);
    else
      pLU->roRightMultUpdate(*pX);
    benchmark::DoNotOptimize(pX->pvElements());
  }
};

// Entries by in_fWords(value, words), in the element type of in_rType.
template <class Words>
SLeftSolve sMakeLeftSolve(AIsotop& in_rType, ulong n, Words&& in_fWords) {
  std::mt19937_64 gen(104);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<ulong> a;
  SLeftSolve s;
  for (ulong k = 0; k < n * n; ++k) in_fWords(dist(gen), a);
  for (ulong k = 0; k < n; ++k) in_fWords(dist(gen), s.vRhs);
  s.unRhsBytes = s.vRhs.size() * sizeof(ulong);
  CPoolRef& ref = *CPoolRef::pCurrent;
  CIsotopCopy t(in_rType);
  s.pLU = &AUMatrixSqGen::roMake(*t, n, a.data(), ref).roLUDecomposition();
  s.pX = &AUVector::roMake(*t, n, s.vRhs.data(), ref);
  return s;
}

void BM_DoubleLeftSolve(benchmark::State& state) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong n = static_cast<ulong>(state.range(0));
  CPoolRef& ref = *CPoolRef::pCurrent;
  const CPoolMark mark = ref.sGetMark();
  SLeftSolve s = sMakeLeftSolve(theIsotopReal8, n, [](double d, std::vector<ulong>& io_w) {
    ulong w[2];
    std::memcpy(w, &d, 8);
    io_w.insert(io_w.end(), w, w + 2);
  });
  // The peer: dgetrf once on a copy of A, then dgetrs('T') per solve.
  const int in = static_cast<int>(n), one = 1;
  std::vector<double> lu(n * n), x(n), rhs(n);
  std::mt19937_64 gen(104);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (double& v : lu) v = dist(gen);
  for (double& v : rhs) v = dist(gen);
  std::vector<int> piv(n);
  int info = 0;
  dgetrf_(&in, &in, lu.data(), &in, piv.data(), &info);
  auto lapack = [&](int) {
    x = rhs;
    dgetrs_("T", &in, &one, lu.data(), &in, piv.data(), x.data(), &in, &info, 1);
    benchmark::DoNotOptimize(x.data());
  };
  for (auto _ : state) s.Run(true);
  state.counters["lapack_ratio"] = bench::dPairedRatio([&](int) { s.Run(true); }, lapack, 21, 5);
  ref.ReleaseAll(mark);
}
BENCHMARK(BM_DoubleLeftSolve)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MultiLeftSolve(benchmark::State& state) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  const ulong M = static_cast<ulong>(state.range(0)), n = static_cast<ulong>(state.range(1));
  CPoolRef& ref = *CPoolRef::pCurrent;
  const CPoolMark mark = ref.sGetMark();
  mpfr_t v;
  mpfr_init2(v, mpfr_prec_t(32 * M - 1));
  SLeftSolve s = sMakeLeftSolve(roGetIsotop(32, 32 * M, true), n,
                                [&](double d, std::vector<ulong>& io_w) {
                                  mpfr_set_d(v, d, MPFR_RNDN);
                                  AppendWords(v, M, io_w);
                                });
  mpfr_clear(v);
  for (auto _ : state) s.Run(true);
  state.counters["right_ratio"] =
      bench::dPairedRatio([&](int) { s.Run(true); }, [&](int) { s.Run(false); }, 21, 3);
  ref.ReleaseAll(mark);
}
BENCHMARK(BM_MultiLeftSolve)->Args({20, 100})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
