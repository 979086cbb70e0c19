// The core's members that meet exact numbers — comparison with and assignment of multi-word
// integers and fractions of 1 to 40 limbs, powers with an integer object as exponent, the exponent
// as an integer object — against GMP and MPFR.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using test::CValue;

// Each test takes its exact operands from the pool behind ref and brackets them with a CPoolMark
// and Release. The values under test sit in ordinary memory outside the pool (a CValue, a local
// array or a vector) and an SQuark works on those words, so a result can still be read after the
// pool has been released.
class QuarkExactHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool is created only when none is current, so later tests in the same process go on
    // using the first one.
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    // Status flags accumulate until cleared; without this, a flag raised by an earlier test would
    // show up in the checks of PowerWithAnIntegerObjectMatchesMpfr.
    uiClearFpStatus();
  }
  CPoolRef* ref = nullptr;
};

// Exports the magnitude as 32-bit limbs, least significant first; mpz_export ignores the sign, so
// it is passed separately. The buffer may have a spare limb (a 32-bit number reserves 32 / 32 + 1
// = 2), so the count passed on is unCount, not the vector's size.
AFInteger& rIntegerOf(mpz_srcptr in_z, CPoolRef& in_rRef) {
  std::vector<ulong> limbs(mpz_sizeinbase(in_z, 2) / 32 + 1);
  std::size_t unCount = 0;
  mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, in_z);
  return AFInteger::roMake(limbs.data(), unCount, mpz_sgn(in_z) >= 0, in_rRef);
}

// A magnitude of the given limbs, biased to all-ones and zero limbs, with its top limb non-zero.
void DrawLimbs(std::mt19937_64& io_rng, mpz_t out, unsigned in_unLimbs) {
  mpz_set_ui(out, 0);
  for (unsigned k = 0; k < in_unLimbs; ++k) {
    mpz_mul_2exp(out, out, 32);
    // One limb in four is all ones, one in four zero and the rest random. The first limb drawn
    // ends up on top, because each later one shifts the number up by 32 bits.
    const int iKind = static_cast<int>(io_rng() % 4);
    mpz_add_ui(out, out, iKind == 0 ? 0xFFFFFFFFu : iKind == 1 ? 0u : static_cast<ulong>(io_rng()));
  }
  // Sets one of bits 31 to 1 of the top limb, so the number really has in_unLimbs limbs even when
  // that limb was drawn as zero.
  mpz_setbit(out, 32 * in_unLimbs - 1 - static_cast<unsigned>(io_rng() % 31));
}

// Candidate values of layout {1, M} around the exact value q: q rounded, one unit either side,
// the opposite sign, the same binary order with random words, far smaller and far larger, zero.
std::vector<CValue> vCandidates(std::mt19937_64& io_rng, mpq_srcptr in_q, ulong in_unM) {
  std::vector<CValue> v;
  mpfr_t r;
  // The sign occupies one bit of the first mantissa word, which leaves 32 * M - 1 significant
  // bits. With r at that precision, nextabove and nextbelow move by one unit of the layout's last
  // place.
  mpfr_init2(r, static_cast<mpfr_prec_t>(32 * in_unM - 1));
  mpfr_set_q(r, in_q, MPFR_RNDN);
  const auto Push = [&](mpfr_srcptr in_v) {
    CValue c(1, in_unM);
    SQuark s = c.View();
    test::FromMpfr(in_v, s);
    v.push_back(c);
  };
  Push(r);
  mpfr_nextabove(r);
  Push(r);
  // The first step undoes the nextabove and the second goes one unit below the rounded value.
  mpfr_nextbelow(r);
  mpfr_nextbelow(r);
  Push(r);
  mpfr_neg(r, r, MPFR_RNDN);
  Push(r);
  const sint64 sX = mpfr_get_exp(r);
  for (sint64 sAt : {sX, sX, sX - 1, sX + 1, sX - 300, sX + 300}) {
    CValue c(1, in_unM);
    SQuark s = c.View();
    test::Randomise(io_rng, s, sAt, sAt);
    if (mpq_sgn(in_q) < 0) s.roNegateUpdate();
    v.push_back(c);
  }
  v.emplace_back(1, in_unM);
  mpfr_clear(r);
  return v;
}

// Each exact number is also assigned into every layout and checked against MPFR's rounding.
TEST_F(QuarkExactHooks, ComparisonsAndAssignmentAgreeWithMpfrOnManyLimbs) {
  std::mt19937_64 rng(8);
  mpz_t n, d;
  mpq_t q;
  mpfr_t x, want;
  mpz_inits(n, d, nullptr);
  mpq_init(q);
  mpfr_inits2(64, x, want, nullptr);
  for (int iCase = 0; iCase < 300; ++iCase) {
    const unsigned unLimbs = 1 + static_cast<unsigned>(rng() % 40);
    DrawLimbs(rng, n, unLimbs);
    mpz_setbit(n, 31);  // never a 32-bit integer
    if (rng() % 2) mpz_neg(n, n);
    const int iKind = iCase % 3;  // integer, fraction, fraction with a power-of-two denominator
    if (iKind == 0) {
      mpq_set_z(q, n);
    } else {
      if (iKind == 1)
        DrawLimbs(rng, d, 1 + static_cast<unsigned>(rng() % 40));
      else
        mpz_set_ui(d, 0), mpz_setbit(d, static_cast<mp_bitcnt_t>(1 + rng() % 1200));
      // Setting the parts directly leaves the quotient unreduced, while GMP's rational functions
      // expect lowest terms.
      mpq_set_num(q, n);
      mpq_set_den(q, d);
      mpq_canonicalize(q);
      if (mpz_cmp_ui(mpq_denref(q), 1) == 0) mpz_mul_ui(mpq_denref(q), mpq_denref(q), 3);
      mpq_canonicalize(q);
    }
    // Everything made from here on is given back at the end of the case, so pExact must not be
    // used after the Release.
    const CPoolMark mark(*ref);
    ANumber* pExact;
    if (iKind == 0) {
      pExact = &rIntegerOf(n, *ref);
    } else {
      pExact = &CFFractional::roMake(rIntegerOf(mpq_numref(q), *ref),
                                     rIntegerOf(mpq_denref(q), *ref), *ref);
    }
    // The narrow layouts force rounding of long operands. The last one holds an integer or a
    // dyadic fraction exactly: 5 limbs need at most 160 bits, and 7 words offer 223.
    for (ulong unM : {1u, 2u, 3u, unLimbs + 2}) {
      CValue assigned(1, unM);
      SQuark a = assigned.View();
      if (iKind == 0)
        a.roAssign(static_cast<CFIntegerX&>(*pExact));
      else
        a.roAssign(static_cast<CFFractional&>(*pExact));
      test::ToMpfr(a, x);
      test::ExpectedExactRounding(q, unM, want);
      EXPECT_TRUE(mpfr_equal_p(x, want)) << "assignment, case " << iCase << " M=" << unM;
      for (CValue& c : vCandidates(rng, q, unM)) {
        const SQuark s = c.View();
        test::ToMpfr(s, x);
        // MPFR compares with the exact n or q without rounding either, so candidates one unit
        // apart are still ordered correctly.
        const int iOrder = iKind == 0 ? mpfr_cmp_z(x, n) : mpfr_cmp_q(x, q);
        bool bEqual, bGreater, bLess;
        if (iKind == 0) {
          // static_cast checks nothing, so iKind has to select the same type here as when pExact
          // was built.
          auto& rN = static_cast<CFIntegerX&>(*pExact);
          bEqual = s.bIsEqual(rN), bGreater = s.bIsGreater(rN), bLess = s.bIsLess(rN);
        } else {
          auto& rF = static_cast<CFFractional&>(*pExact);
          bEqual = s.bIsEqual(rF), bGreater = s.bIsGreater(rF), bLess = s.bIsLess(rF);
        }
        // The three predicates are checked separately, so a value for which two hold, or none,
        // also fails.
        EXPECT_EQ(bEqual, iOrder == 0) << "case " << iCase << " M=" << unM;
        EXPECT_EQ(bGreater, iOrder > 0) << "case " << iCase << " M=" << unM;
        EXPECT_EQ(bLess, iOrder < 0) << "case " << iCase << " M=" << unM;
      }
    }
    ref->Release(mark, 1);
  }
  mpfr_clears(x, want, nullptr);
  mpq_clear(q);
  mpz_clears(n, d, nullptr);
}

TEST_F(QuarkExactHooks, ComparisonsLeaveNoBlockAndDecideFarValuesAlone) {
  // 2^62 + 1 against {1, 2} values: equal only to itself; 2^62 (same order) is below.
  auto& rN = static_cast<CFIntegerX&>(AFInteger::roMake(uint64{0x4000000000000001u}, true, *ref));
  // The exponent word is 63 above 0x80000000 and the mantissa is a fraction from 1/2 up, so the
  // leading bit is worth 2^62. The last of the 63 mantissa bits is worth 1, which makes this 2^62
  // + 1.
  ulong aEqual[3] = {0x8000003Fu, 0xC0000000u, 0x00000001u};
  ulong aBelow[3] = {0x8000003Fu, 0xC0000000u, 0x00000000u};
  ulong aHuge[3] = {0xFFFFFFFFu, 0xC0000000u, 0};
  const SQuark equal(theQuarkHeadM2, aEqual), below(theQuarkHeadM2, aBelow),
      huge(theQuarkHeadM2, aHuge);
  // Read after rN is made and before f is, so only the comparisons lie between the two byte
  // counts.
  const uint64 unBefore = ref->pGetPool()->unGetBytes(ref->bGetClass());
  EXPECT_TRUE(equal.bIsEqual(rN));
  EXPECT_FALSE(equal.bIsGreater(rN) || equal.bIsLess(rN));
  EXPECT_TRUE(below.bIsLess(rN));
  EXPECT_TRUE(huge.bIsGreater(rN));
  EXPECT_EQ(ref->pGetPool()->unGetBytes(ref->bGetClass()), unBefore);
  // Zero against a negative fraction: greater.
  CFFractional& f =
      static_cast<CFFractional&>(AFRealExact::roMake(uint64{1}, uint64{3}, false, *ref));
  ulong aZero[2] = {0x80000000u, 0};
  const SQuark zero(theQuarkHeadM1, aZero);
  EXPECT_TRUE(zero.bIsGreater(f));
  EXPECT_FALSE(zero.bIsEqual(f) || zero.bIsLess(f));
}

// this^n for an integer object n, checked against MPFR's power to within the last place of this
// layout (the working layout carries two more words per limb of n).
TEST_F(QuarkExactHooks, PowerWithAnIntegerObjectMatchesMpfr) {
  struct Row {
    const char* zBase;  // a dyadic base, exactly representable
    const char* zN;     // the exponent in decimal
    ulong unM;
  };
  // Bases close to one keep huge exponents in range: (1 + 2^-28)^3000000000 is about e^11.2.
  const Row rows[] = {
      {"0x1.0000001p0", "3000000000", 2},
      {"0x1.00000000001p0", "3000000000", 3},
      {"0x1.0000000000000000000001p0", "1099511640123", 3},
      {"0x1.0000000000000000000001p0", "-1099511640123", 3},
      {"0x1.0000000000000000000000000000001p0", "79228162514264337593543950337", 4},
      {"0x0.ffffffffffffffffffffffffffffp0", "-18446744073709551617", 4},
      {"0x1.8p0", "-7", 2},
      {"0x1.8p0", "100", 1},
  };
  mpfr_t base, want, got;
  mpz_t n;
  mpz_init(n);
  mpfr_inits2(512, base, want, got, nullptr);
  for (const Row& row : rows) {
    mpfr_set_str(base, row.zBase, 0, MPFR_RNDN);
    mpz_set_str(n, row.zN, 10);
    mpfr_pow_z(want, base, n, MPFR_RNDN);
    CValue c(1, row.unM);
    SQuark s = c.View();
    mpfr_t b;
    mpfr_init2(b, static_cast<mpfr_prec_t>(32 * row.unM - 1));
    // A zero return means the base fitted without rounding. An error in the base would grow
    // roughly n-fold in the power and swamp the tolerance.
    ASSERT_EQ(mpfr_set(b, base, MPFR_RNDN), 0) << row.zBase;
    test::FromMpfr(b, s);
    mpfr_clear(b);
    const CPoolMark mark(*ref);
    s.roPowerUpdate(rIntegerOf(n, *ref));
    ref->Release(mark, 1);
    test::ToMpfr(s, got);
    mpfr_sub(got, got, want, MPFR_RNDN);
    mpfr_div(got, got, want, MPFR_RNDN);
    mpfr_abs(got, got, MPFR_RNDN);
    // The bound on the relative error, 2^-63 for two words, is between half a unit and one unit of
    // the last place. Rounding up to double keeps the conversion from hiding an excess.
    EXPECT_LE(mpfr_get_d(got, MPFR_RNDU), std::ldexp(1.0, -static_cast<int>(32 * row.unM - 1)))
        << row.zBase << " ^ " << row.zN;
    EXPECT_EQ(uiClearFpStatus() & (kFpOverflow | kFpUnderflow), 0u) << row.zN;
  }
  mpfr_clears(base, want, got, nullptr);
  mpz_clear(n);
}

TEST_F(QuarkExactHooks, PowerWithAnIntegerObjectAtTheEdges) {
  struct Row {
    ulong unMantissa;  // first mantissa word of a {1, 1} value; 0 is zero
    ulong unExponent;
    const char* zN;
    ulong unFlag;       // the range flag expected
    const char* zWant;  // the result's words, or "zero"
  };
  // The exponent word is biased by 0x80000000 and the top mantissa bit is set for positive values:
  // 80000001 c0000000 is 1/2 * 2^1 = 1, and 7ffffffe c0000000 is 1/2 * 2^-2 = 2^-3. Exponents of
  // magnitude 2^64 and above take three limbs.
  const Row rows[] = {
      {0x40000000u, 0x80000001u, "18446744073709551617", 0, "80000001 40000000"},   // (-1)^odd
      {0x40000000u, 0x80000001u, "-18446744073709551616", 0, "80000001 c0000000"},  // (-1)^even
      {0xC0000000u, 0x80000002u, "18446744073709551616", kFpOverflow, "zero"},      // 2^(2^64)
      {0xC0000000u, 0x80000000u, "18446744073709551616", kFpUnderflow, "zero"},     // 2^-(2^64)
      {0xC0000000u, 0x80000002u, "-18446744073709551616", kFpUnderflow, "zero"},
      {0, 0, "-18446744073709551616", kFpZeroDivide, "zero"},         // 1 / 0
      {0xC0000000u, 0x80000002u, "3000000000", kFpOverflow, "zero"},  // one limb
      {0xC0000000u, 0x80000002u, "-3", 0, "7ffffffe c0000000"},       // 2^-3
  };
  mpz_t n;
  mpz_init(n);
  for (const Row& row : rows) {
    // The exponent word comes first in memory, the reverse of the order in Row. The power
    // overwrites these words in place.
    ulong aWords[2] = {row.unExponent, row.unMantissa};
    SQuark s(theQuarkHeadM1, aWords);
    mpz_set_str(n, row.zN, 10);
    const CPoolMark mark(*ref);
    uiClearFpStatus();
    s.roPowerUpdate(rIntegerOf(n, *ref));
    const ulong unStatus = uiClearFpStatus();
    ref->Release(mark, 1);
    char z[32];
    std::snprintf(z, sizeof z, "%x %x", aWords[0], aWords[1]);
    // A zero is recognised by bIsZero rather than by its words. Overflow also leaves zero here, so
    // only the flag checked next tells it from underflow.
    EXPECT_EQ(s.bIsZero() ? std::string("zero") : std::string(z), row.zWant) << row.zN;
    EXPECT_EQ(unStatus & (kFpOverflow | kFpUnderflow | kFpZeroDivide), row.unFlag) << row.zN;
  }
  mpz_clear(n);
}

TEST_F(QuarkExactHooks, ExponentAsAnIntegerObject) {
  struct Row {
    std::vector<ulong> vExponent;
    const char* zWant;
  };
  // Exponent words run from least to most significant, and only the top one carries the bias. For
  // {0xFFFFFFFD, 0x7FFFFFFE} that gives -2 * 2^32 + 4294967293 = -4294967299.
  const Row rows[] = {
      {{0x80000065u}, "101"},
      {{0x7FFFFFFFu}, "-1"},
      {{0x00000000u}, "-2147483648"},
      {{0x00000000u, 0x80000001u}, "4294967296"},
      {{0xFFFFFFFDu, 0x7FFFFFFEu}, "-4294967299"},
      {{0, 0, 0x80000001u}, "18446744073709551616"},
      {{0, 0, 0x00000000u}, "-39614081257132168796771975168"},
  };
  for (const Row& row : rows) {
    std::vector<ulong> v = row.vExponent;
    // The mantissa word follows the exponent words; a normalised, non-zero one keeps the value
    // from being zero.
    v.push_back(0xC0000000u);
    // The head has to describe exactly the words in v: all the exponent words plus one of
    // mantissa.
    const UQuarkHead head(static_cast<ulong>(row.vExponent.size()), 1);
    const SQuark s(head, v.data());
    const CPoolMark mark(*ref);
    EXPECT_EQ(test::sOutcome([&]() -> ANumber& { return s.roGetExponent(*ref); }), row.zWant);
    ref->Release(mark, 1);
  }
}

}  // namespace
}  // namespace velmora
