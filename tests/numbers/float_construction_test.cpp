// Construction of floating numbers: the validating constructors, the multi-precision allocators
// with their vanishing check, machine and exact values into a layout, and the exponent magnitude.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/multi_views.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"

namespace velmora {
namespace {

// Every test starts with a current pool and cleared floating-point flags, so a flag seen in a test
// was raised by that test.
class FloatConstruction : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    uiClearFpStatus();
  }
  CPoolRef* ref = nullptr;
};

// Turns a library exception into its code, with 0 for a call that returns normally. Exceptions of
// other types pass through and fail the test.
template <class F>
int iCodeOf(F&& in_f) {
  try {
    in_f();
  } catch (const zb::AException& e) {
    return e.iCode();
  }
  return 0;
}

// Copies the whole number, exponent words first and then mantissa words, so a layout can be
// compared bit for bit.
std::vector<ulong> vWordsOf(const CFRealX& in_r) {
  return std::vector<ulong>(in_r.puWords(), in_r.puWords() + in_r.oHead.unGetWords());
}

TEST_F(FloatConstruction, ValidatingConstructorsRefuseWildValuesAndHeapMemory) {
  const float fDenormal = std::numeric_limits<float>::denorm_min();
  for (float f : {std::numeric_limits<float>::quiet_NaN(), fPlusInfinity, fMinusInfinity, fDenormal}) {
    float v = f;
    EXPECT_EQ(iCodeOf([&] { CFReal4 x(&v); }), 105) << f;
  }
  // Negative zero is accepted, with its sign kept, although subnormal values next to it are
  // refused.
  float fNegZero = -0.0f;
  CFReal4 z(&fNegZero);
  EXPECT_TRUE(std::signbit(z.fValue));
  EXPECT_TRUE(z.bIsZero());

  // The two sides of the limit: 2^-1074 is the smallest subnormal double and 2^-1022 the smallest
  // normal one.
  double dTiny = std::ldexp(1.0, -1074), dSmallest = std::ldexp(1.0, -1022);
  EXPECT_EQ(iCodeOf([&] { CFReal8 x(&dTiny); }), 105);
  EXPECT_EQ(CFReal8(&dSmallest).dValue, dSmallest);

  float fOne = 1.0f;
  double dOne = 1.0;
  // The value 1.0 is valid, so the flag alone causes the refusal. The constructor must also clear
  // the flag as it throws, which is why it is set again before the second case.
  CMemory::bIsHeapObject = true;
  EXPECT_EQ(iCodeOf([&] { CFReal4 x(&fOne); }), 10004);
  EXPECT_FALSE(CMemory::bIsHeapObject);
  CMemory::bIsHeapObject = true;
  EXPECT_EQ(iCodeOf([&] { CFReal8 x(&dOne); }), 10004);
  EXPECT_FALSE(CMemory::bIsHeapObject);
}

TEST_F(FloatConstruction, MachineIntegersIntoLayouts) {
  struct Row {
    ulong unValue;
    ulong unM;
    std::vector<ulong> vWords;
  };
  // The exponent word is offset by 0x80000000, and the mantissa starts with a set bit for a
  // positive sign, leaving 31 bits for the value when M = 1. There 2^31 + 1 lies midway between
  // 2^31 and 2^31 + 2 and goes up, so ties round away from zero. 2^32 - 1 carries into a new power
  // of two: 0.5 * 2^33.
  const Row rows[] = {
      {0xFFFFFFFFu, 1, {0x80000021u, 0xC0000000u}},               // 2^32, rounded up
      {0xFFFFFFFFu, 2, {0x80000020u, 0xFFFFFFFFu, 0x80000000u}},  // exact
      {0x80000001u, 1, {0x80000020u, 0xC0000001u}},               // 2^31 + 2
      {0x80000001u, 3, {0x80000020u, 0xC0000000u, 0x80000000u, 0}},
      {0x80000000u, 1, {0x80000020u, 0xC0000000u}},
      {1, 1, {0x80000001u, 0xC0000000u}},
      {0, 2, {0x7FFFFFFFu, 0, 0}},
  };
  for (const Row& row : rows) {
    CFRealX& x = CFRealX::roMake(UQuarkHead(1, row.unM), row.unValue, *ref);
    if (row.unValue == 0) {
      EXPECT_TRUE(x.bIsZero());
      continue;
    }
    EXPECT_EQ(vWordsOf(x), row.vWords) << row.unValue << " M=" << row.unM;
  }

  CFRealX& m = CFRealX::roMake(UQuarkHead(1, 1), slong{-2147483647 - 1}, *ref);
  // The exponent is that of +2^31 in the table; the negative sign shows as a clear top bit in the
  // mantissa word.
  EXPECT_EQ(vWordsOf(m), (std::vector<ulong>{0x80000020u, 0x40000000u}));
  EXPECT_TRUE(CFRealX::roMake(UQuarkHead(2, 1), slong{0}, *ref).bIsZero());
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; ++i) {
    // The random shift spreads the magnitudes over all bit lengths. A negative value needs a shift
    // of 0, as any other clears the sign bit.
    const auto s = static_cast<slong>(static_cast<ulong>(rng()) >> (rng() % 32));
    const SQuarkM1 q(s);
    EXPECT_EQ(q.dGetDouble(), double(s)) << s;
    CFRealX& x = CFRealX::roMake(UQuarkHead(2, 2), s, *ref);
    CRealXView view(x);
    EXPECT_EQ(view->dGetDouble(), double(s)) << s;
  }
}

TEST_F(FloatConstruction, MachineFloatsKeepTheirValueAndRefuseWildOnes) {
  for (float f : {1.0f, -2.5f, 3.0e38f, 1.2e-38f, 0.0f}) {
    CFRealX& x = CFRealX::roMake(UQuarkHead(1, 2), f, *ref);
    CRealXView view(x);
    EXPECT_EQ(view->fGetFloat(), f);
  }
  // The last value is the smallest normal double, so it must pass the check that refuses
  // subnormals.
  for (double d : {1.0 / 3, -1.0e300, 2.2250738585072014e-308}) {
    CFRealX& x = CFRealX::roMake(UQuarkHead(2, 3), d, *ref);
    CRealXView view(x);
    EXPECT_EQ(view->dGetDouble(), d);
  }
  // The refused calls must leave this count as it was, including the complex one, where the real
  // part is valid and the imaginary part is not.
  const ulong unBlocks = CMemory::unBlockCount;
  EXPECT_EQ(iCodeOf([&] { CFRealX::roMake(UQuarkHead(1, 1), fPlusInfinity, *ref); }), 105);
  EXPECT_EQ(iCodeOf([&] { CFRealX::roMake(UQuarkHead(1, 1), std::ldexp(1.0, -1074), *ref); }), 105);
  EXPECT_EQ(iCodeOf([&] { CFComplexX::roMake(UQuarkHead(1, 1), 1.0f, fMinusInfinity, *ref); }), 105);
  EXPECT_EQ(CMemory::unBlockCount, unBlocks);

  CFComplexX& c = CFComplexX::roMake(UQuarkHead(2, 3), 0.5, -4.0, *ref);
  CComplexXView view(c);
  EXPECT_EQ(view.rRe().dGetDouble(), 0.5);
  EXPECT_EQ(view.rIm().dGetDouble(), -4.0);
}

TEST_F(FloatConstruction, VanishingValuesFreeTheirBlockAndNameTheCause) {
  // {2,1} values whose exponents lie beyond one exponent word on either side.
  const ulong aTiny[] = {0x00000000u, 0x7FFFFFFFu, 0xC0000000u};   // 2^-2^32 / 2
  const ulong aHuge[] = {0x00000000u, 0x80000001u, 0xC0000000u};   // 2^2^32 / 2
  // A true zero has to pass as zero, and must not be reported as a value that vanished in the
  // conversion.
  ulong aZero[] = {0, 0x80000000u, 0};
  const UQuarkHead wide(2, 1);
  struct Row {
    const ulong* pu;
    int iCode;
  };
  // The one-word exponent of the target reaches from -2^31 to 2^31 - 1, so exponents of -2^32 and
  // 2^32 do not fit: the first gives code 201, the second 202.
  for (const Row& row : {Row{aTiny, 201}, Row{aHuge, 202}}) {
    const SQuark source(wide, const_cast<ulong*>(row.pu));
    const ulong unBlocks = CMemory::unBlockCount;
    const uint64 unBytes = CMemory::unBytesInUse;
    EXPECT_EQ(iCodeOf([&] { CFRealX::roAllocate(UQuarkHead(1, 2), source, *ref); }), row.iCode);
    // The real part converts well and the imaginary part fails, yet the block shared by both has
    // to go.
    EXPECT_EQ(iCodeOf([&] { CFComplexX::roAllocate(UQuarkHead(1, 2), theQuarkOne, source, *ref); }),
              row.iCode);
    EXPECT_EQ(CMemory::unBlockCount, unBlocks);
    EXPECT_EQ(CMemory::unBytesInUse, unBytes);
    // The failed conversion must leave no flag behind, or the next row would start with it.
    EXPECT_EQ(uiClearFpStatus(), 0u);
  }
  const SQuark zero(wide, aZero);
  EXPECT_TRUE(CFRealX::roAllocate(UQuarkHead(1, 1), zero, *ref).bIsZero());
  CFRealX& one = CFRealX::roAllocate(UQuarkHead(1, 3), theQuarkOne, *ref);
  // The exponent grows from one word to three while the mantissa shrinks from three words to one;
  // 1.0 is exact in either layout.
  CFRealX& copy = CFRealX::roAllocate(UQuarkHead(3, 1), one, *ref);
  CRealXView view(copy);
  EXPECT_EQ(view->dGetDouble(), 1.0);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(FloatConstruction, ExponentMagnitude) {
  struct Row {
    std::vector<ulong> vExponent;
    ulong unMagnitude;
    bool bNonNegative;
  };
  // Exponent words run from low to high, with the offset in the top bit of the last. A magnitude
  // beyond 32 bits is capped: words 5, 1, 0x80000000 mean 2^32 + 5 and give 0xFFFFFFFF, while 5,
  // 0, 0x80000000 give 5.
  const Row rows[] = {
      {{0x80000001u}, 1, true},                    // 1.0 = 0.5 * 2^1
      {{0x7FFFFFFFu}, 1, false},                   // 0.25
      {{0x00000000u}, 0x80000000u, false},
      {{0xFFFFFFFFu}, 0x7FFFFFFFu, true},
      {{0xFFFFFFFEu, 0x80000000u}, 0xFFFFFFFEu, true},
      {{0xFFFFFFFFu, 0x80000000u}, 0xFFFFFFFFu, true},
      {{0x00000000u, 0x80000001u}, 0xFFFFFFFFu, true},
      {{0x00000001u, 0x7FFFFFFFu}, 0xFFFFFFFFu, false},  // -(2^32 - 1)
      {{0x00000002u, 0x7FFFFFFFu}, 0xFFFFFFFEu, false},
      {{0x00000005u, 0, 0x80000000u}, 5, true},
      {{0x00000005u, 1, 0x80000000u}, 0xFFFFFFFFu, true},
      {{0xFFFFFFFBu, 0xFFFFFFFFu, 0x7FFFFFFFu}, 5, false},
      {{0, 0xFFFFFFFFu, 0x7FFFFFFFu}, 0xFFFFFFFFu, false},
  };
  for (const Row& row : rows) {
    std::vector<ulong> v = row.vExponent;
    // The mantissa word for +0.5 completes the number, so it is nonzero and its exponent has a
    // meaning.
    v.push_back(0xC0000000u);
    const UQuarkHead head(static_cast<ulong>(row.vExponent.size()), 1);
    const SQuark q(head, v.data());
    // Starts with the wrong answer, so a call that leaves the flag unwritten fails.
    bool bNonNegative = !row.bNonNegative;
    EXPECT_EQ(q.lGetExponent(&bNonNegative), row.unMagnitude) << row.vExponent[0];
    EXPECT_EQ(bNonNegative, row.bNonNegative) << row.vExponent[0];
  }
}


AFInteger& rIntegerOf(mpz_srcptr in_z, CPoolRef& in_rRef) {
  // Large enough for every length, and one limb too many when the bit count is a multiple of 32.
  // The count set by mpz_export is the one passed on, so no zero top limb gets through. The export
  // drops the sign, which is passed separately.
  std::vector<ulong> limbs(mpz_sizeinbase(in_z, 2) / 32 + 1);
  std::size_t unCount = 0;
  mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, in_z);
  return AFInteger::roMake(limbs.data(), unCount, mpz_sgn(in_z) >= 0, in_rRef);
}

TEST_F(FloatConstruction, ExactNumbersRoundOnceLikeMpfr) {
  std::mt19937_64 rng(2026);
  mpz_t n, d;
  mpq_t q;
  mpfr_t got, want;
  mpz_inits(n, d, nullptr);
  mpq_init(q);
  mpfr_inits2(64, got, want, nullptr);
  for (int i = 0; i < 3000; ++i) {
    const ulong unM = 1 + static_cast<ulong>(rng() % 4);
    // Builds the number from 32-bit pieces, a quarter of them all ones and a quarter zero, so that
    // long carries and near ties turn up in rounding. The bit count is rounded up to whole pieces,
    // and a zero result is replaced by 3, which keeps denominators valid.
    const auto Draw = [&](mpz_t z, unsigned bits) {
      mpz_set_ui(z, 0);
      for (unsigned k = 0; k < bits; k += 32) {
        mpz_mul_2exp(z, z, 32);
        const int kind = int(rng() % 4);
        mpz_add_ui(z, z, kind == 0 ? 0xFFFFFFFFu : kind == 1 ? 0u : static_cast<ulong>(rng()));
      }
      if (mpz_sgn(z) == 0) mpz_set_ui(z, 3);
    };
    const unsigned unBits = 33 + static_cast<unsigned>(rng() % 200);
    Draw(n, unBits);
    // Makes the magnitude at least 2^33, so the integer branch can cast to CFIntegerX. It must
    // precede the negation, because GMP sets bits of negative numbers as in two's complement.
    mpz_setbit(n, unBits);
    if (rng() % 2) mpz_neg(n, n);
    bool bFraction = rng() % 2 != 0;
    if (bFraction) {
      Draw(d, 2 + static_cast<unsigned>(rng() % 150));
      mpq_set_num(q, n);
      mpq_set_den(q, d);
      mpq_canonicalize(q);
      // The denominator may cancel to 1. Such a case goes to the integer branch, which converts n
      // itself and resets q to match.
      bFraction = mpz_cmp_ui(mpq_denref(q), 1) != 0;
    }
    const CPoolMark mark(*ref);
    CFRealX* pResult;
    if (bFraction) {
      auto& rN = rIntegerOf(mpq_numref(q), *ref);
      auto& rD = rIntegerOf(mpq_denref(q), *ref);
      CFFractional& f = CFFractional::roMake(rN, rD, *ref);
      pResult = &CFRealX::roMake(UQuarkHead(1, unM), f, *ref);
    } else {
      mpq_set_z(q, n);
      auto& x = static_cast<CFIntegerX&>(rIntegerOf(n, *ref));
      ASSERT_STREQ(x.zClassName(), "CFIntegerX");
      pResult = &CFRealX::roMake(UQuarkHead(1, unM), x, *ref);
    }
    CRealXView view(*pResult);
    test::ToMpfr(*view, got);
    // The expected value is derived from the exact rational q, so a conversion that rounded
    // numerator and denominator first and then divided could differ in the last bit.
    test::ExpectedExactRounding(q, unM, want);
    EXPECT_TRUE(mpfr_equal_p(got, want)) << "case " << i << " M=" << unM << " fraction=" << bFraction;
    ref->Release(mark, 1);
  }
  mpfr_clears(got, want, nullptr);
  mpq_clear(q);
  mpz_clears(n, d, nullptr);
}

TEST_F(FloatConstruction, PowerOfTwoBeyondTheMantissaKeepsItsExponent) {
  mpz_t z;
  mpz_init(z);
  mpz_setbit(z, 40000);
  auto& x = static_cast<CFIntegerX&>(rIntegerOf(z, *ref));
  UQuarkHead head(1, 1);
  ulong aWords[2] = {0, 0};
  SQuark q(head, aWords);
  q.roAssign(x);
  EXPECT_FALSE(q.bIsZero());
  // 2^40000 is 0.5 * 2^40001. The set bit lies in limb 1251 and one mantissa word is kept, so the
  // exponent must count all the zero limbs below it.
  EXPECT_EQ(aWords[0], 0x80000000u + 40001u);
  // Inexact is tolerated; overflow, underflow or any other flag fails the test.
  EXPECT_EQ(uiClearFpStatus() & ~kFpInexact, 0u);
  mpz_clear(z);
}

}  // namespace
}  // namespace velmora
