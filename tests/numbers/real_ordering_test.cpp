// Ordering of single, double and multi-precision reals against every real number: exact
// comparisons (no operand rounded) checked against MPFR, sign tests, and the refused remainder
// and integer quotients with their location texts.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"

namespace velmora {
namespace {

// The pool is made once, when no current one exists, and the fixture never destroys it, so later
// tests find the objects and the state that earlier ones left there.
class RealOrdering : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
  }
  CPoolRef* ref = nullptr;
};

// The head gives the layout as exponent words and mantissa words, so a test picks the storage size
// of a value independently of the double it starts from.
CFRealX& rRealX(CPoolRef& in_rRef, ulong in_unE, ulong in_unM, double in_d) {
  return CFRealX::roMake(UQuarkHead(in_unE, in_unM), in_d, in_rRef);
}

TEST_F(RealOrdering, MachineIntegersAreComparedWithoutRounding) {
  // 2^24 + 1 does not fit the 24-bit mantissa of a single. Converting the integer to float would
  // give 16777216 and make both sides equal, so the first check would fail.
  CFReal4 f24(16777216.0f);  // 2^24
  EXPECT_TRUE(f24 < slong{16777217});
  EXPECT_FALSE(f24 > slong{16777217});
  CFReal4 tenth(0.1f);
  CFReal8 dTenth(0.1);
  EXPECT_TRUE(static_cast<ANumber&>(tenth).operator==(tenth));
  // 0.1f is about 0.1000000015 and the double 0.1 lies nearer to a tenth, so the single is the
  // greater. Rounding the double to single first would lose that difference.
  EXPECT_TRUE(tenth.operator>(static_cast<ANumber&>(dTenth)));
  EXPECT_TRUE(dTenth.operator<(static_cast<ANumber&>(tenth)));

  // Converting -0.5 to unsigned would give 0, and comparing bit patterns would read a negative
  // number as a large one. Either would break the loop, which includes 0 and the largest ulong.
  CFReal4 negative(-0.5f), negZero(-0.0f);
  for (ulong n : {0u, 1u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(negative < n);
    EXPECT_FALSE(negative > n);
  }
  // Negative zero has its sign bit set but equals zero, so neither an order nor a sign test may
  // answer from that bit alone.
  EXPECT_FALSE(negZero < ulong{0});
  EXPECT_FALSE(negZero > ulong{0});
  EXPECT_FALSE(negZero.bIsPositive());
  EXPECT_FALSE(negZero.bIsNegative());
  // This value is half a unit above the largest ulong, so cutting off its fraction would turn
  // "greater" into "equal".
  CFReal8 big(4294967295.5);
  EXPECT_TRUE(big > ulong{0xFFFFFFFFu});

  // As a 32-bit pattern -1 is 0xFFFFFFFF, so comparing with that very ulong shows whether the sign
  // is looked at first.
  CFRealX& minusOne = rRealX(*ref, 1, 1, -1.0);
  EXPECT_TRUE(minusOne < ulong{0xFFFFFFFFu});
  EXPECT_TRUE(minusOne > slong{-2147483647 - 1});
  // 4294967294.5 has 32 integer bits and one fraction bit, 33 in all, hence two mantissa words. It
  // must fall strictly between two neighbouring ulong values.
  CFRealX& justBelow = rRealX(*ref, 1, 2, 4294967294.5);
  EXPECT_TRUE(justBelow < ulong{0xFFFFFFFFu});
  EXPECT_TRUE(justBelow > ulong{0xFFFFFFFEu});
  CFRealX& zero = rRealX(*ref, 2, 1, 0.0);
  EXPECT_FALSE(zero.bIsPositive());
  EXPECT_FALSE(zero.bIsNegative());
  EXPECT_FALSE(zero > slong{0});
  EXPECT_FALSE(zero < ulong{0});
}

// A random real of any of the five real operand classes, with its exact value in MPFR.
struct SOperand {
  ANumber* pNumber;
  std::string sText;
};

TEST_F(RealOrdering, EveryPairAgreesWithMpfr) {
  std::mt19937_64 rng(3114);
  mpfr_t a, b;
  mpfr_inits2(512, a, b, nullptr);
  mpz_t z;
  mpz_init(z);
  const auto Make = [&](mpfr_t out_v) -> ANumber& {
    // Values cluster around a few binades so that equal and adjacent values meet often.
    const double dBase = std::ldexp(static_cast<double>(rng() % 9) - 4.0, static_cast<int>(rng() % 5) * 20);
    // The jitter is up to two steps of 2^-30 relative to the base, or absolute when the base is 0.
    // Near 1 a double keeps such a step and a single drops it, which yields operands that are
    // almost equal.
    const double dJitter = static_cast<double>(static_cast<sint64>(rng() % 5) - 2) * std::ldexp(1.0, -30);
    const double d = dBase + dJitter * std::fabs(dBase == 0 ? 1 : dBase);
    mpfr_set_prec(out_v, 512);
    switch (rng() % 5) {
      case 0: {
        auto& r = roMakeInBlock<CFReal4>(*ref, sizeof(CFReal4), static_cast<float>(d));
        // The reference is taken from the stored float, not from d, because the conversion to
        // single has already rounded.
        mpfr_set_d(out_v, r.fValue, MPFR_RNDN);
        return r;
      }
      case 1: {
        auto& r = roMakeInBlock<CFReal8>(*ref, sizeof(CFReal8), d);
        mpfr_set_d(out_v, d, MPFR_RNDN);
        return r;
      }
      case 2: {
        CFRealX& r = rRealX(*ref, 1 + static_cast<ulong>(rng() % 2), 1 + static_cast<ulong>(rng() % 3), d);
        test::ToMpfr(r.sView(), out_v);
        return r;
      }
      case 3: {
        // A multi-word integer near the double.
        mpfr_set_d(out_v, std::ldexp(d, 40), MPFR_RNDN);
        mpfr_get_z(z, out_v, MPFR_RNDZ);
        {
          const unsigned long unStep = rng() % 3;
          if (unStep == 0) mpz_sub_ui(z, z, 1);
          if (unStep == 2) mpz_add_ui(z, z, 1);
        }
        // Integers of 32 bits or fewer are replaced by a fixed 67-bit one, so this case keeps to
        // several words.
        if (mpz_sizeinbase(z, 2) <= 32) mpz_set_str(z, "123456789012345678901", 10);
        mpfr_set_prec(out_v, 512);
        mpfr_set_z(out_v, z, MPFR_RNDN);
        std::vector<ulong> limbs(mpz_sizeinbase(z, 2) / 32 + 1);
        std::size_t unCount = 0;
        // The limbs go out least significant first. mpz_export drops the sign, so it is passed
        // separately.
        mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, z);
        return AFInteger::roMake(limbs.data(), unCount, mpz_sgn(z) >= 0, *ref);
      }
      default: {
        // n/3 with n near 3d: a fraction that no floating value equals.
        const auto n = static_cast<slong>(static_cast<sint64>(rng() % 2000) - 1000);
        // The magnitude is |n| + 1/3, so n = 5 gives 16/3 and n = -5 gives -16/3. The numerator is
        // never a multiple of 3.
        ANumber& r = AFRealExact::roMake(static_cast<ulong>(n < 0 ? -n : n) * 3 + 1, ulong{3}, n >= 0, *ref);
        mpfr_set_si(out_v, (n < 0 ? -n : n) * 3 + 1, MPFR_RNDN);
        mpfr_div_ui(out_v, out_v, 3, MPFR_RNDN);
        if (n < 0) mpfr_neg(out_v, out_v, MPFR_RNDN);
        return r;
      }
    }
  };
  int iFloatPairs = 0;
  for (int i = 0; i < 6000; ++i) {
    const CPoolMark mark(*ref);
    ANumber& x = Make(a);
    ANumber& y = Make(b);
    // Two exact operands are outside this test. That happens in about 4 of 25 pairs, leaving some
    // 5000 of the 6000, well over the minimum checked after the loop.
    if (!y.bIsFloat() && !x.bIsFloat()) {
      ref->Release(mark, 1);
      continue;
    }
    ++iFloatPairs;
    const int iCmp = mpfr_cmp(a, b);
    auto& rx = static_cast<AReal&>(x);
    // Both directions are asserted, so an equal pair passes only when both answers are false.
    EXPECT_EQ(rx.operator>(y), iCmp > 0) << i << " " << x.zClassName() << " > " << y.zClassName();
    EXPECT_EQ(rx.operator<(y), iCmp < 0) << i << " " << x.zClassName() << " < " << y.zClassName();
    ref->Release(mark, 1);
  }
  EXPECT_GT(iFloatPairs, 3000);
  mpz_clear(z);
  mpfr_clears(a, b, nullptr);
}

TEST_F(RealOrdering, RemainderAndQuotientsByAFloatAreRefused) {
  // Returns the text the refusing function left in the message stream. A normal return gives a
  // string that matches no expected location, and any other exception type escapes and fails the
  // test.
  const auto Location = [](const std::function<void()>& in_f) -> std::string {
    try {
      in_f();
    } catch (const zb::CDummyCall&) {
      return zMessageText();
    }
    return "no exception";
  };
  CFInteger4 seven(7);
  CFReal4 two(2.0f);
  CFReal8 three(3.0);
  CFRealX& x = rRealX(*ref, 1, 2, 5.0);
  // Three limbs are too many for a one-word integer, which the cast to CFIntegerX relies on.
  const ulong aLimbs[] = {1, 2, 3};
  auto& big = static_cast<CFIntegerX&>(AFInteger::roMake(aLimbs, 3, true, *ref));
  EXPECT_EQ(Location([&] { seven.roRem(two); }), "SQuark::roRem(SQuark&)");
  // With a multi-word integer on the left the refusal comes from the reversed function of the
  // floating operand, so the text also shows which way the call was dispatched.
  EXPECT_EQ(Location([&] { big.roRem(three); }), "SQuark::roRemRev(CFIntegerX&)");
  EXPECT_EQ(Location([&] { big.roIntQuot(x); }), "SQuark::roIntQuotRev(CFIntegerX&)");
  EXPECT_EQ(Location([&] { two.roHelpIntQuot(x); }), "SQuark::roIntQuot(SQuark&)");
  EXPECT_EQ(Location([&] { x.sHelpIntDiv(three); }), "SQuark::sIntDiv(SQuark&)");
  EXPECT_EQ(Location([&] { three.sHelpIntDiv(slong{4}); }), "SQuark::sIntDiv(SQuark&)");
  ANumber& half = AFRealExact::roMake(ulong{1}, ulong{2}, true, *ref);
  EXPECT_EQ(Location([&] { static_cast<AFReal&>(half).roIntQuot(two); }),
            "SQuark::roIntQuotRev(CFFractional&)");
  EXPECT_EQ(Location([&] { x.roHelpRem(slong{1}); }), "SQuark::roRem(SQuark&)");
}

}  // namespace
}  // namespace velmora
