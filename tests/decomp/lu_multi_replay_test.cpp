// Multi-precision factors and solves (from both sides) at layouts {E, M}, E = 1, 2 and M = 1 ... 6, word for word
// against a replay by the shared test kit's MPFR models of the core's steps: row weights and their
// reciprocals, the pivot products, every multiply-subtract term, reciprocals and scalings. The
// reciprocal square roots of the Cholesky diagonal are not modelled: each is checked to lie
// within one unit in the last place of 1/√d and then taken from the factor.
#include <gmp.h>
#include <mpfr.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "decomp/aucompletelu.h"
#include "runtime/exceptions.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

using CValues = std::vector<CQuarkValue>;

// The exact rational q rounded into {E, M} as the core converts a fraction.
CQuarkValue vOfRational(const mpq_t q, ulong E, ulong M) {
  if (mpq_sgn(q) == 0) return CQuarkValue(E, M);
  return FromExpected(RoundExactQuotient(mpq_numref(q), mpq_denref(q), E, M), E, M);
}

void ToMpfr(const CQuarkValue& in_r, mpfr_t out) {
  if (in_r.bIsZero()) {
    mpfr_set_zero(out, 1);
    return;
  }
  GetMantissa(in_r, out);
  mpfr_mul_2si(out, out, static_cast<long>(sGetExponent(in_r)), MPFR_RNDN);
}

CQuarkValue vAbs(CQuarkValue v) {
  if (!v.bIsZero()) v.vWords[v.E()] |= kQuarkSignBit;
  return v;
}

void SubtractTerm(CQuarkValue& io_t, const CQuarkValue& a, const CQuarkValue& b) {
  ulong unFlags = 0;
  ModelMultAccumulate(io_t, a, b, true, unFlags);
}
void Scale(CQuarkValue& io_t, const CQuarkValue& in_d) {
  ulong unFlags = 0;
  ModelMultUpdate(io_t, in_d, unFlags);
}
// 1/x in x's layout.
CQuarkValue vReciprocal(const CQuarkValue& x) {
  CQuarkValue one(x.E(), x.M());
  mpq_t q;
  mpq_init(q);
  mpq_set_ui(q, 1, 1);
  one = vOfRational(q, x.E(), x.M());
  mpq_clear(q);
  ulong unFlags = 0;
  ModelDivUpdate(one, x, unFlags);
  return one;
}

// The weights table: 1/Σ|a_rc| in {E + 1, M}, each sum taken in row order.
CValues vWeights(const CValues& a, ulong n) {
  CValues w;
  for (ulong r = 0; r < n; ++r) {
    CQuarkValue s(a[0].E() + 1, a[0].M());
    ulong unFlags = 0;
    for (ulong c = 0; c < n; ++c) ModelAddUpdate(s, vAbs(a[c * n + r]), false, unFlags);
    w.push_back(vReciprocal(s));
  }
  return w;
}

// Crout with scaled pivoting on the column-major array: false on a zero pivot.
bool bReplayCrout(CValues& a, ulong n, std::vector<ulong>& out_piv) {
  CValues w = vWeights(a, n);
  auto at = [&](ulong r, ulong c) -> CQuarkValue& { return a[c * n + r]; };
  out_piv.assign(n, 0);
  CMp best(1024), cand(1024);
  for (ulong j = 0; j < n; ++j) {
    for (ulong i = j; i < n; ++i)
      for (ulong k = 0; k < j; ++k) SubtractTerm(at(i, j), at(i, k), at(k, j));
    ulong p = j;
    mpfr_set_zero(best.v, 1);
    for (ulong r = j; r < n && j + 1 < n; ++r) {
      CQuarkValue v(w[r].E(), w[r].M());
      ulong unFlags = 0;
      ModelAssign(v, vAbs(at(r, j)), unFlags);
      ModelMultUpdate(v, w[r], unFlags);
      ToMpfr(v, cand.v);
      if (mpfr_greater_p(cand.v, best.v)) {
        mpfr_set(best.v, cand.v, MPFR_RNDN);
        p = r;
      }
    }
    out_piv[j] = p;
    if (p != j) {
      for (ulong c = 0; c < n; ++c) std::swap(at(j, c), at(p, c));
      std::swap(w[j], w[p]);
    }
    if (at(j, j).bIsZero()) return false;
    at(j, j) = vReciprocal(at(j, j));
    for (ulong m = j + 1; m < n; ++m)
      for (ulong k = 0; k < j; ++k) SubtractTerm(at(j, m), at(j, k), at(k, m));
    for (ulong m = j + 1; m < n; ++m) Scale(at(j, m), at(j, j));
  }
  return true;
}

void ReplayCroutSolve(const CValues& a, ulong n, const std::vector<ulong>& piv, CValues& x) {
  auto at = [&](ulong r, ulong c) -> const CQuarkValue& { return a[c * n + r]; };
  for (ulong i = 0; i + 1 < n; ++i) std::swap(x[i], x[piv[i]]);
  for (ulong k = 0; k < n; ++k) {
    for (ulong j = 0; j < k; ++j) SubtractTerm(x[k], at(k, j), x[j]);
    Scale(x[k], at(k, k));
  }
  for (ulong r = n - 1; r-- > 0;)
    for (ulong c = r + 1; c < n; ++c) SubtractTerm(x[r], at(r, c), x[c]);
}

// The packed Cholesky factor; each diagonal 1/√d checked against MPFR and taken from in_factor.
// False on a zero or negative pivot.
bool bReplayCholesky(CValues& u, ulong n, const CValues& in_factor) {
  auto at = [&](ulong r, ulong c) -> CQuarkValue& { return u[c * (c + 1) / 2 + r]; };
  for (ulong l = 0; l < n; ++l) {
    CQuarkValue& d = at(l, l);
    for (ulong k = 0; k < l; ++k) SubtractTerm(d, at(k, l), at(k, l));
    if (d.bIsZero() || iSign(d) < 0) return false;
    const CQuarkValue& f = in_factor[l * (l + 1) / 2 + l];
    CMp exact(32 * d.M() + 128), got(32 * d.M() + 128);
    ToMpfr(d, exact.v);
    mpfr_rec_sqrt(exact.v, exact.v, MPFR_RNDN);
    ToMpfr(f, got.v);
    mpfr_sub(got.v, got.v, exact.v, MPFR_RNDN);
    mpfr_abs(got.v, got.v, MPFR_RNDN);
    // One unit in the last place of f = m·2^e, m in [1/2, 1): 2^(e - (32M - 1)).
    mpfr_mul_2si(got.v, got.v, static_cast<long>(32 * d.M() - 1) - static_cast<long>(sGetExponent(f)),
                 MPFR_RNDN);
    EXPECT_LE(mpfr_cmp_ui(got.v, 1), 0) << "diagonal " << l;
    d = f;
    for (ulong m = l + 1; m < n; ++m) {
      for (ulong k = 0; k < l; ++k) SubtractTerm(at(l, m), at(k, l), at(k, m));
      Scale(at(l, m), d);
    }
  }
  return true;
}

void ReplayCholeskySolve(const CValues& u, ulong n, CValues& x) {
  auto at = [&](ulong r, ulong c) -> const CQuarkValue& { return u[c * (c + 1) / 2 + r]; };
  for (ulong k = 0; k < n; ++k) {
    for (ulong j = 0; j < k; ++j) SubtractTerm(x[k], at(j, k), x[j]);
    Scale(x[k], at(k, k));
  }
  Scale(x[n - 1], at(n - 1, n - 1));
  for (ulong r = n - 1; r-- > 0;) {
    for (ulong c = r + 1; c < n; ++c) SubtractTerm(x[r], at(r, c), x[c]);
    Scale(x[r], at(r, r));
  }
}

// x·A⁻¹: y·U = x by columns of U, z·L = y by columns of L, then the columns exchanged backwards.
void ReplayCroutLeftSolve(const CValues& a, ulong n, const std::vector<ulong>& piv, CValues& x) {
  auto at = [&](ulong r, ulong c) -> const CQuarkValue& { return a[c * n + r]; };
  for (ulong k = 0; k < n; ++k)
    for (ulong j = 0; j < k; ++j) SubtractTerm(x[k], at(j, k), x[j]);
  for (ulong r = n; r-- > 0;) {
    for (ulong j = r + 1; j < n; ++j) SubtractTerm(x[r], at(j, r), x[j]);
    Scale(x[r], at(r, r));
  }
  for (ulong i = n; i-- > 0;) std::swap(x[i], x[piv[i]]);
}

std::vector<ulong> vWordsOf(const CValues& in_v) {
  std::vector<ulong> w;
  for (const CQuarkValue& v : in_v) w.insert(w.end(), v.vWords.begin(), v.vWords.end());
  return w;
}
CValues vValuesOf(const void* in_pv, uint64 in_unCount, ulong E, ulong M) {
  const auto* pu = static_cast<const ulong*>(in_pv);
  CValues v(in_unCount, CQuarkValue(E, M));
  for (uint64 k = 0; k < in_unCount; ++k) v[k].vWords.assign(pu + k * (E + M), pu + (k + 1) * (E + M));
  return v;
}

class LUMultiReplayTest : public ContainerTest {};

// Random rationals: entries of a general matrix, of B for B·Bᵀ + n·I, and right-hand sides.
struct SRandomRationals {
  std::mt19937_64 gen{1026};
  void Draw(mpq_t out) {
    const long num = static_cast<long>(gen() % (2u << 30)) - (1L << 30);
    mpq_set_si(out, num, 1 + static_cast<unsigned long>(gen() % 999983));
    mpq_canonicalize(out);
  }
};

TEST_F(LUMultiReplayTest, FactorsAndSolvesMatchTheModelsWordForWord) {
  SRandomRationals rng;
  mpq_t q, t;
  mpq_inits(q, t, static_cast<mpq_ptr>(nullptr));
  for (ulong E : {1u, 2u})
    for (ulong M = 1; M <= 6; ++M)
      for (ulong n : {1u, 2u, 5u, 9u}) {
        SCOPED_TRACE(testing::Message() << "{" << E << ", " << M << "}, n = " << n);
        CIsotopCopy type = sIsotopOf(kElementRealX, E, M);
        // A general matrix, an SPD one (packed upper and full) and a right-hand side.
        std::vector<mpq_t> b(n * n);
        for (auto& x : b) {
          mpq_init(x);
          rng.Draw(x);
        }
        CValues gen, packed, full(n * n, CQuarkValue(E, M)), rhs;
        for (ulong k = 0; k < n * n; ++k) gen.push_back(vOfRational(b[k], E, M));
        for (ulong c = 0; c < n; ++c)
          for (ulong r = 0; r <= c; ++r) {
            mpq_set_ui(q, r == c ? n : 0, 1);
            for (ulong k = 0; k < n; ++k) {
              mpq_mul(t, b[k * n + r], b[k * n + c]);
              mpq_add(q, q, t);
            }
            packed.push_back(vOfRational(q, E, M));
            full[c * n + r] = full[r * n + c] = packed.back();
          }
        for (ulong i = 0; i < n; ++i) {
          rng.Draw(q);
          rhs.push_back(vOfRational(q, E, M));
        }
        for (auto& x : b) mpq_clear(x);

        // Crout on the general and on the SPD matrix.
        for (const CValues* pA : {&gen, &full}) {
          CValues a = *pA, x = rhs;
          std::vector<ulong> piv;
          ASSERT_TRUE(bReplayCrout(a, n, piv));
          AUCompleteLU& lu = AUMatrixSqGen::roMake(*type, n, vWordsOf(*pA).data(), *ref)
                                 .roLUDecomposition();
          EXPECT_EQ(vWordsOf(vValuesOf(lu.pvElements(), n * n, E, M)), vWordsOf(a));
          EXPECT_EQ(std::vector<ulong>(lu.piPivots(), lu.piPivots() + n), piv);
          AUVector& v = AUVector::roMake(*type, n, vWordsOf(rhs).data(), *ref);
          lu.roRightMultUpdate(v);
          ReplayCroutSolve(a, n, piv, x);
          EXPECT_EQ(vWordsOf(vValuesOf(v.pvElements(), n, E, M)), vWordsOf(x));
          CValues y = rhs;
          AUVector& w = AUVector::roMake(*type, n, vWordsOf(rhs).data(), *ref);
          lu.roLeftMultUpdate(w);
          ReplayCroutLeftSolve(a, n, piv, y);
          EXPECT_EQ(vWordsOf(vValuesOf(w.pvElements(), n, E, M)), vWordsOf(y));
        }
        // The packed Cholesky factor of the SPD matrix.
        AUCompleteLU& lu = AUMatrixSqHerm::roMake(*type, n, vWordsOf(packed).data(), 1, true, *ref)
                               .roLUDecomposition();
        const CValues factor = vValuesOf(lu.pvElements(), packed.size(), E, M);
        CValues u = packed, x = rhs;
        ASSERT_TRUE(bReplayCholesky(u, n, factor));
        EXPECT_EQ(vWordsOf(factor), vWordsOf(u));
        AUVector& v = AUVector::roMake(*type, n, vWordsOf(rhs).data(), *ref);
        lu.roRightMultUpdate(v);
        ReplayCholeskySolve(u, n, x);
        EXPECT_EQ(vWordsOf(vValuesOf(v.pvElements(), n, E, M)), vWordsOf(x));
        CValues y = rhs;
        AUVector& w = AUVector::roMake(*type, n, vWordsOf(rhs).data(), *ref);
        lu.roLeftMultUpdate(w);
        ReplayCholeskySolve(u, n, y);  // from the left the same steps, the factor being real
        EXPECT_EQ(vWordsOf(vValuesOf(w.pvElements(), n, E, M)), vWordsOf(y));
      }
  mpq_clears(q, t, static_cast<mpq_ptr>(nullptr));
}

}  // namespace
}  // namespace velmora::test
