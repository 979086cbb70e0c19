// The Cholesky path and its solve at multi-precision: Hilbert systems against their exact
// rational solution (GMP), and the failure of too little precision.
#include <gmp.h>
#include <mpfr.h>

#include <vector>

#include "decomp/aoctahednorm.h"
#include "decomp/aucompletelu.h"
#include "runtime/exceptions.h"
#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

// Solves H·x = e_1 for Hilbert matrices at multi-precision and compares x with the integer first
// column of the inverse. Entries and right sides are built as word strings, factored by
// roLUDecomposition and solved in place by roRightMultUpdate, and the overwritten vector is then
// measured in MPFR. Mode word 1 takes the Cholesky path, while general matrices and mode word 0
// take the pivoted one. Further tests cover a factorization that runs out of precision and a
// row-norm table at two mantissa words. The precision M counts 32-bit mantissa words, and each
// element occupies 1 + M words.
class CholeskyMultiTest : public ContainerTest {
 protected:
  // The words of q = 1/in_unDenominator (0: the value 0) rounded to {1, M}.
  static std::vector<ulong> vWordsOfReciprocal(ulong in_unDenominator, ulong in_unM) {
    mpfr_t v;
    // The quotient carries 64 bits beyond the 32·M of the target, so the final rounding to M words
    // starts from a much closer value.
    mpfr_init2(v, static_cast<mpfr_prec_t>(32 * in_unM + 64));
    mpfr_set_zero(v, 1);
    if (in_unDenominator != 0) {
      mpfr_set_ui(v, 1, MPFR_RNDN);
      mpfr_div_ui(v, v, in_unDenominator, MPFR_RNDN);
    }
    const SExpected e = RoundFirstBit(v, 0, 1, in_unM);
    mpfr_clear(v);
    return FromExpected(e, 1, in_unM).vWords;
  }

  // The packed n by n Hilbert matrix with mode word 1 at {1, M}.
  AUMatrixSqHerm& rHilbert(ulong n, ulong in_unM) {
    // Upper triangle column by column: (0,0), (0,1), (1,1), (0,2) and so on, which gives n(n+1)/2
    // elements of 1 + M words.
    std::vector<ulong> words;
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r <= c; ++r) {
        const auto w = vWordsOfReciprocal(r + c + 1, in_unM);
        words.insert(words.end(), w.begin(), w.end());
      }
    CIsotopCopy type = sIsotopOf(kElementRealX, 1, in_unM);
    return AUMatrixSqHerm::roMake(*type, n, words.data(), 1, true, *ref);
  }
};

// x* = H⁻¹·e_1: x*_i = (-1)^i (i+1) C(n+i, n-1) C(n, i+1) (0-based i).
void ExactFirstColumn(ulong n, ulong i, mpz_t out) {
  // The caller must have initialized out. For n = 2 the results are 2·2·1 = 4 and -(3·1·2) = -6,
  // the first column of the inverse of H_2.
  mpz_t t;
  mpz_init(t);
  mpz_bin_uiui(out, n + i, n - 1);
  mpz_bin_uiui(t, n, i + 1);
  mpz_mul(out, out, t);
  mpz_mul_ui(out, out, i + 1);
  if (i % 2 == 1) mpz_neg(out, out);
  mpz_clear(t);
}

// max |x - x*| <= 2^-40 max |x*| for x* = H⁻¹·e_1.
void ExpectFirstColumn(AUVector& in_rX, ulong n, ulong in_unM) {
  mpfr_t got, want, diff, worst, scale;
  for (mpfr_t* p : {&got, &want, &diff, &worst, &scale}) mpfr_init2(*p, 32 * in_unM + 256);
  mpfr_set_zero(worst, 1);
  mpfr_set_zero(scale, 1);
  mpz_t exact;
  mpz_init(exact);
  const auto* pWords = static_cast<const ulong*>(in_rX.pvElements());
  for (ulong i = 0; i < n; ++i) {
    CQuarkValue value(1, in_unM);
    // Element i starts at word i·(1 + M), because the vector stores its elements without gaps.
    value.vWords.assign(pWords + i * (1 + in_unM), pWords + (i + 1) * (1 + in_unM));
    if (value.bIsZero()) {
      mpfr_set_zero(got, 1);
    } else {
      GetMantissa(value, got);
      mpfr_mul_2si(got, got, static_cast<long>(sGetExponent(value)), MPFR_RNDN);
    }
    ExactFirstColumn(n, i, exact);
    mpfr_set_z(want, exact, MPFR_RNDN);
    mpfr_sub(diff, got, want, MPFR_RNDN);
    mpfr_abs(diff, diff, MPFR_RNDN);
    mpfr_max(worst, worst, diff, MPFR_RNDN);
    mpfr_abs(want, want, MPFR_RNDN);
    mpfr_max(scale, scale, want, MPFR_RNDN);
  }
  // The bound is relative to the largest exact entry, not to each entry, so it can be formed only
  // after the loop has seen them all.
  mpfr_mul_2si(scale, scale, -40, MPFR_RNDN);
  EXPECT_LE(mpfr_cmp(worst, scale), 0) << "n = " << n << ", M = " << in_unM;
  mpz_clear(exact);
  for (mpfr_t* p : {&got, &want, &diff, &worst, &scale}) mpfr_clear(*p);
}

TEST_F(CholeskyMultiTest, PivotedHilbertSystemsMeetTheirExactSolution) {
  for (ulong n : {6u, 12u}) {
    // The condition number of a Hilbert matrix grows roughly as 2^(5.1·n), so those bits are added
    // to 64 more and rounded up to whole words: n = 6 gives (30 + 95) / 32 = 3 and n = 12 gives
    // (61 + 95) / 32 = 4.
    const ulong unM = (static_cast<ulong>(5.1 * n) + 64 + 31) / 32;
    CIsotopCopy type = sIsotopOf(kElementRealX, 1, unM);
    std::vector<ulong> full, packed, b;
    for (ulong c = 0; c < n; ++c)
      for (ulong r = 0; r < n; ++r) {
        const auto w = vWordsOfReciprocal(r + c + 1, unM);
        full.insert(full.end(), w.begin(), w.end());
        // Both forms receive the same rounded words, so the two solves start from identical
        // entries.
        if (r <= c) packed.insert(packed.end(), w.begin(), w.end());
      }
    for (ulong i = 0; i < n; ++i) {
      const auto w = vWordsOfReciprocal(i == 0 ? 1 : 0, unM);
      b.insert(b.end(), w.begin(), w.end());
    }
    AUCompleteLU& gen = AUMatrixSqGen::roMake(*type, n, full.data(), *ref).roLUDecomposition();
    AUVector& x = AUVector::roMake(*type, n, b.data(), *ref);
    gen.roRightMultUpdate(x);
    ExpectFirstColumn(x, n, unM);
    AUCompleteLU& herm =
        AUMatrixSqHerm::roMake(*type, n, packed.data(), 0, true, *ref).roLUDecomposition();
    // Pivoting needs the full square: 36 elements for n = 6, where the packed triangle has 21.
    EXPECT_EQ(herm.unGetCount(), uint64{n} * n);
    AUVector& y = AUVector::roMake(*type, n, b.data(), *ref);
    herm.roRightMultUpdate(y);
    ExpectFirstColumn(y, n, unM);
  }
}

TEST_F(CholeskyMultiTest, HilbertSystemsMeetTheirExactSolution) {
#if defined(__SANITIZE_ADDRESS__)
  // With AddressSanitizer the larger orders are left out, so only other builds exercise n = 30 to
  // 50.
  const ulong aOrders[] = {10, 20};
#else
  const ulong aOrders[] = {10, 20, 30, 40, 50};
#endif
  for (ulong n : aOrders) {
    const ulong unM = (static_cast<ulong>(5.1 * n) + 64 + 31) / 32;
    AUCompleteLU& lu = rHilbert(n, unM).roLUDecomposition();
    std::vector<ulong> b;
    for (ulong i = 0; i < n; ++i) {
      const auto w = vWordsOfReciprocal(i == 0 ? 1 : 0, unM);
      b.insert(b.end(), w.begin(), w.end());
    }
    CIsotopCopy type = sIsotopOf(kElementRealX, 1, unM);
    AUVector& x = AUVector::roMake(*type, n, b.data(), *ref);
    lu.roRightMultUpdate(x);

    ExpectFirstColumn(x, n, unM);
  }
}

TEST_F(CholeskyMultiTest, TooLittlePrecisionFailsWithAZeroHermitianMatrix) {
  // Two words give 64 mantissa bits, whereas the sizing used in the tests above would give H_30
  // seven words.
  AUMatrixSqHerm& m = rHilbert(30, 2);
  const SPoolState before = sPoolState();
  try {
    m.roLUDecomposition();
    ADD_FAILURE() << "the factor of H_30 at 64 bits";
  } catch (const zb::AMatrixError& e) {
    // A zero pivot raises 502 and a negative one 503; rounding decides which of them the
    // elimination meets first.
    EXPECT_TRUE(e.iCode() == 503 || e.iCode() == 502) << e.iCode();
  }
  // The pool's bytes (the core's scratch words may grow on first use, outside the pool).
  EXPECT_EQ(sPoolState().aunBytes[0], before.aunBytes[0]);
  EXPECT_EQ(sPoolState().aunBytes[1], before.aunBytes[1]);
  EXPECT_STREQ(m.zClassName(), "CUMatrixSqHermRealX");
  // With M = 2 an element takes three words, the exponent word first, so its leading mantissa word
  // is at 3k + 1.
  const auto* pWords = static_cast<const ulong*>(m.pvElements());
  // Zero in the format: the first mantissa word 0.
  for (uint64 k = 0; k < m.unGetCount(); ++k) EXPECT_EQ(pWords[3 * k + 1], 0u) << k;
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(CholeskyMultiTest, MultiPrecisionRowNormTable) {
  // Row (2, -1/2): weight 5/2; inverted 2/5; the tolerance of the un-inverted row at M = 2 is
  // 2^63 / (5/2), ε being encoded as 2^(1 - 32M).
  const ulong unM = 2;
  CQuarkValue two(1, unM), half(1, unM);
  two.vWords = vWordsOfReciprocal(1, unM);
  // Raising the exponent by one doubles the stored 1 exactly.
  SetExponent(two, sGetExponent(two) + 1);
  half.vWords = vWordsOfReciprocal(2, unM);
  // A set sign bit marks a positive value in this format, so clearing it turns 1/2 into -1/2. The
  // row weight must therefore add magnitudes: 2 + 1/2 = 5/2.
  half.vWords[1] &= ~kQuarkSignBit;  // negative
  std::vector<ulong> words = two.vWords;
  words.insert(words.end(), half.vWords.begin(), half.vWords.end());
  CIsotopCopy run = sIsotopOf(kElementRealX, 1, unM);
  run->roSetAtom(words.data(), 1, 0);
  AOctahedNorm& t = AOctahedNorm::roMake(*run, 1, *ref);
  EXPECT_STREQ(t.zClassName(), "COctahedNormX");
  EXPECT_FALSE(t.SetRowNorm(2, 0, *run));

  CQuarkValue target(1, unM);
  CIsotopCopy view = sIsotopOf(kElementRealX, 1, unM);
  view->roSetAtom(target.vWords.data(), 1, 0);
  t.roRowTolerance(0, *view);
  mpfr_t got, want;
  mpfr_inits2(256, got, want, static_cast<mpfr_ptr>(nullptr));
  GetMantissa(target, got);
  mpfr_mul_2si(got, got, static_cast<long>(sGetExponent(target)), MPFR_RNDN);
  // 2·2^63 divided by 5 equals 2^63 / (5/2), built from integers so that only the division rounds.
  mpfr_set_ui_2exp(want, 2, 63, MPFR_RNDN);
  mpfr_div_ui(want, want, 5, MPFR_RNDN);
  mpfr_sub(want, want, got, MPFR_RNDN);
  // The difference becomes relative to the computed tolerance, and the two checks that follow
  // bound it on either side by 1e-18, a few units of 2^-62.
  mpfr_div(want, want, got, MPFR_RNDN);
  EXPECT_LT(mpfr_get_d(want, MPFR_RNDN), 1e-18);
  EXPECT_GT(mpfr_get_d(want, MPFR_RNDN), -1e-18);
  mpfr_clears(got, want, static_cast<mpfr_ptr>(nullptr));
  // Inversion comes last because the tolerance above is read from the un-inverted weight.
  EXPECT_FALSE(t.bInvert());
}

}  // namespace
}  // namespace velmora::test
