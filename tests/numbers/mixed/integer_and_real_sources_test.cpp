// Integer sources into floating targets, single and double reals into complex targets, and the
// machine values and refused integer division of single and double reals.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "elements/isotop.h"
#include "numbers/afreal_exact.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/numbers/real/round_away_oracle.h"

namespace velmora {
namespace {

// Puts integers and single or double reals into real and complex targets and checks the stored
// value, the error code and often the message. iCodeOf runs a call and returns the code of what it
// threw, or 0, so success and failure are compared in the same way. The integer tests replay the
// rounding with MPFR on the same limbs, while the edge tests use values whose result can be worked
// out by hand. Several tests pass one target through a row of calls, and the message text belongs
// to the latest failure, so the order of the statements matters.
int iCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const zb::AException& e) {
    return e.iCode();
  }
  return 0;
}

class MixedSources : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ClearFpStatusStub();
  }
  // 2^e1 + s·(2^e2) + c as an integer object.
  CFIntegerX& rPower(ulong e, sint64 c = 0, bool bNonNegative = true) {
    // The magnitude is 2^e + c, so rPower(130, -1) is 2^130 - 1, and bNonNegative gives the sign.
    // It has to be too large for a 32-bit integer, because the cast to CFIntegerX is unchecked.
    mpz_t z;
    mpz_init(z);
    mpz_setbit(z, e);
    if (c >= 0) mpz_add_ui(z, z, static_cast<unsigned long>(c));
    else mpz_sub_ui(z, z, static_cast<unsigned long>(-c));
    // A GMP limb of 64 bits exports as two 32-bit words, hence the factor 2; n receives the count
    // really written, without leading zero words.
    std::vector<ulong> limbs(mpz_size(z) * 2 + 1, 0);
    size_t n = 0;
    mpz_export(limbs.data(), &n, -1, 4, 0, 0, z);
    mpz_clear(z);
    return static_cast<CFIntegerX&>(
        AFInteger::roMake(limbs.data(), n, bNonNegative, rCurrentPoolRef()));
  }
};

// A multi-word integer assigned to a single or double is rounded to 31 (63) bits, then to 24 (53),
// each time on the first dropped bit: MPFR's round to nearest, ties away, done twice.
TEST_F(MixedSources, IntegerAssignmentRoundsTwiceAgainstMpfr) {
  std::mt19937_64 rng(99);
  mpfr_t v;
  mpfr_init2(v, 4096);
  for (int i = 0; i < 300; ++i) {
    std::vector<ulong> limbs(2 + rng() % 4);
    // About a third of the limbs are all ones, so rounding up often has to carry through a long
    // run of bits.
    for (ulong& l : limbs) l = rng() % 3 == 0 ? 0xFFFFFFFFu : ulong(rng());
    // The shift moves the leading bit within the top limb, so the rounding position falls at
    // varying places. It can empty the limb, which the next line repairs to keep the length valid.
    if (rng() % 2) limbs.back() >>= rng() % 31;
    if (limbs.back() == 0) limbs.back() = 1;
    const bool bSign = (rng() & 1) != 0;
    auto& x = static_cast<CFIntegerX&>(
        AFInteger::roMake(limbs.data(), limbs.size(), bSign, rCurrentPoolRef()));
    mpz_t z;
    mpz_init(z);
    mpz_import(z, limbs.size(), -1, 4, 0, 0, limbs.data());
    if (!bSign) mpz_neg(z, z);
    for (int iDouble = 0; iDouble < 2; ++iDouble) {
      test::SetRoundAway(v, z, iDouble ? 63 : 31);
      test::RoundAwayInPlace(v, iDouble ? 53 : 24);
      // MPFR's exponent bounds the value by 2^exp, so 128 still fits a single and 129 does not.
      // The test comes after both roundings because they can carry over the limit: 2^128 - 1
      // becomes 2^128. With at most 5 limbs, or 160 bits, a double target cannot overflow here.
      const bool bOverflow = mpfr_get_exp(v) > (iDouble ? 1024 : 128);
      // v has been cut to 24 or 53 bits, so a value in range is read out exactly and this step
      // adds no third rounding.
      const double dExpected = mpfr_get_d(v, MPFR_RNDN);
      if (iDouble) {
        CFReal8 t(1.0);
        const int iCode = iCodeOf([&] { x.roHelpAssign(t); });
        EXPECT_EQ(iCode, bOverflow ? 202 : 0);
        if (!bOverflow) {
          EXPECT_EQ(t.dValue, dExpected) << std::hexfloat << t.dValue << " " << dExpected << " limbs " << limbs.size() << " " << std::hex << limbs.back();
        }
      } else {
        CFReal4 t(1.0f);
        const int iCode = iCodeOf([&] { x.roHelpAssign(t); });
        EXPECT_EQ(iCode, bOverflow ? 202 : 0);
        // After an overflow the target must still hold its start value 1.
        EXPECT_EQ(double(t.fValue), bOverflow ? 1.0 : dExpected);
      }
    }
    mpz_clear(z);
  }
  mpfr_clear(v);
}

// A multi-word integer into a multi-precision target: the integer enters with
// min(2M, b/32 + 1) words for + and -, min(M + 1, b/32 + 1) for * and / (rounded by MPFR on the
// first dropped bit), and the core's kernel updates the target's words.
TEST_F(MixedSources, IntegerIntoMultiPrecisionTargetsAgainstReplay) {
  std::mt19937_64 rng(7);
  mpfr_t v;
  mpfr_init2(v, 64);
  for (ulong E = 1; E <= 2; ++E)
    for (ulong M = 1; M <= 6; ++M)
      for (int i = 0; i < 10; ++i) {
        std::vector<ulong> limbs(2 + rng() % 8);
        for (ulong& l : limbs) l = rng() % 3 == 0 ? 0xFFFFFFFFu : ulong(rng());
        if (limbs.back() == 0) limbs.back() = 1;
        const bool bSign = (rng() & 1) != 0;
        auto& x = static_cast<CFIntegerX&>(
            AFInteger::roMake(limbs.data(), limbs.size(), bSign, rCurrentPoolRef()));
        mpz_t z;
        mpz_init(z);
        mpz_import(z, limbs.size(), -1, 4, 0, 0, limbs.data());
        if (!bSign) mpz_neg(z, z);
        // k mantissa words keep 32k - 1 bits, so this count is always enough for the integer. 64
        // bits need 64 / 32 + 1 = 3 words, since two would keep 63 and lose one.
        const ulong unExact = ulong(mpz_sizeinbase(z, 2)) / 32 + 1;
        for (int iOp = 0; iOp < 4; ++iOp) {
          // The integer never gets more words than it can use: for M = 6 and an integer of 64
          // bits, a sum takes min(12, 3) = 3.
          const ulong k = std::min(iOp < 2 ? 2 * M : M + 1, unExact);
          test::SetRoundAway(v, z, 32 * k - 1);
          // aw and tw are the storage behind the two SQuarkOver views, so they have to live as
          // long as the views do; tw holds the expected words at the end.
          std::vector<ulong> aw(E + k), tw(E + M);
          SQuarkOver a(UQuarkHead(E, k), aw.data());
          test::FromMpfr(v, a);
          CFRealX& t = CFRealX::roMake(UQuarkHead(E, M), 1.0 + double(rng() % 1000), rCurrentPoolRef());
          SQuarkOver expected(UQuarkHead(E, M), tw.data());
          // The start value is copied from t before the update changes it, so both sides begin
          // with the same words.
          expected.roAssign(SQuarkOfX(t));
          if (iOp == 0) { expected.roAddUpdate(a); x.roHelpAddUpdate(t); }
          if (iOp == 1) { expected.roSubtrUpdate(a); x.roHelpSubtrUpdate(t); }
          if (iOp == 2) { expected.roMultUpdate(a); x.roHelpMultUpdate(t); }
          if (iOp == 3) { expected.roDivUpdate(a); x.roHelpDivUpdate(t); }
          EXPECT_EQ(std::vector<ulong>(t.puWords(), t.puWords() + E + M), tw)
              << "E " << E << " M " << M << " op " << iOp;
        }
        mpz_clear(z);
      }
  mpfr_clear(v);
}

TEST_F(MixedSources, IntegerEdgeCases) {
  CFReal4 f(5.0f);
  // 2^200 is beyond the single range but an exact double, so the same integer fails here and
  // succeeds below.
  EXPECT_EQ(iCodeOf([&] { rPower(200).roHelpAssign(f); }), 202);
  EXPECT_STREQ(zMessageText(), "CFIntegerX::roHelpAssign(CFReal4&)");
  EXPECT_EQ(f.fValue, 5.0f);
  CFReal8 d(0.0);
  rPower(200).roHelpAssign(d);
  EXPECT_EQ(d.dValue, std::ldexp(1.0, 200));
  // Singles near 2^40 are 2^17 apart, so adding 65535 stays just under the halfway point 65536,
  // and a direct rounding would give 2^40. The first step works in units of 2^10: 65535 / 1024 =
  // 63.999 becomes 64, which is exactly halfway, and the second step rounds away from zero to 2^40
  // + 2^17.
  rPower(40, 0xFFFF).roHelpAssign(f);
  EXPECT_EQ(f.fValue, std::ldexp(1.0f, 40) + std::ldexp(1.0f, 17));
  CFReal4 one(1.0f);
  rPower(100, 1).roHelpAddUpdate(one);
  EXPECT_EQ(one.fValue, std::ldexp(1.0f, 100));
  CFReal8 zero(0.0);
  // 2^130 - 1 has 130 one bits, more than the working width, so it rounds up to 2^130 before it is
  // subtracted from 0.
  rPower(130, -1).roHelpSubtrUpdate(zero);
  EXPECT_EQ(zero.dValue, -std::ldexp(1.0, 130));
  CFComplex4 c(2.0f, 0.0f);
  rPower(40).roHelpMultUpdate(c);
  EXPECT_EQ(c.fRe, std::ldexp(2.0f, 40));
  EXPECT_EQ(c.fIm, 0.0f);
  EXPECT_FALSE(std::signbit(c.fIm));
  CFReal4 small(std::ldexp(1.0f, -120));
  // 2^-120 / 2^40 = 2^-160 lies below the single range, so the call throws 201 and the target
  // keeps its value.
  EXPECT_EQ(iCodeOf([&] { rPower(40).roHelpDivUpdate(small); }), 201);
  EXPECT_EQ(small.fValue, std::ldexp(1.0f, -120));
  // Into multi-precision targets: assignment reads no status; the imaginary part reads as zero.
  CFComplexX& cx = roAllocateComplexX(rCurrentPoolRef(), UQuarkHead(1, 2));
  // Both parts start with nonzero values, so the check below proves that the assignment clears the
  // imaginary part. The flag true selects the real part, false the imaginary one.
  SQuarkOfX(cx, true).roAssign(SQuarkM2(5.0));
  SQuarkOfX(cx, false).roAssign(SQuarkM2(7.0));
  rPower(70).roHelpAssign(cx);
  EXPECT_TRUE(SQuarkOfX(cx, false).bIsZero());
  EXPECT_EQ(SQuarkOfX(cx, true).dGetDouble(), std::ldexp(1.0, 70));
  CFRealX& x = CFRealX::roMake(UQuarkHead(1, 1), 1.0, rCurrentPoolRef());
  rPower(100, 1).roHelpAddUpdate(x);  // the integer enters with min(2, 4) words
  // One mantissa word keeps 31 bits, so both the added 1 and the target's old value 1 vanish
  // beside 2^100.
  EXPECT_EQ(x.dGetDouble(), std::ldexp(1.0, 100));
  rPower(33).roHelpMultUpdate(x);
  EXPECT_EQ(x.dGetDouble(), std::ldexp(1.0, 133));
  // A 32-bit integer hands its value to the target's own operation.
  CFInteger4 zero4(0);
  CFReal4 three(3.0f);
  EXPECT_EQ(iCodeOf([&] { zero4.roHelpDivUpdate(three); }), 203);
  // The message names the target's own operator, which shows that the division was handed on.
  EXPECT_STREQ(zMessageText(), "CFReal4::operator/=(long)");
  EXPECT_EQ(three.fValue, 3.0f);
  CFInteger4 seven(7);
  CFRealX& y = CFRealX::roMake(UQuarkHead(1, 2), 1.0, rCurrentPoolRef());
  seven.roHelpAddUpdate(y);
  EXPECT_TRUE(y == slong{8});
}

TEST_F(MixedSources, RealsIntoComplexTargets) {
  CFComplex4 a(1.0f, 2.0f);
  // The real product 3e38 would fit a single, but the imaginary one, 6e38, would not. Neither part
  // may be stored when one of them fails.
  EXPECT_EQ(iCodeOf([&] { CFReal4(3.0e38f).roHelpMultUpdate(a); }), 202);
  EXPECT_STREQ(zMessageText(), "CFReal4::roHelpMultUpdate(CFComplex4&)");
  EXPECT_EQ(a.fRe, 1.0f);
  EXPECT_EQ(a.fIm, 2.0f);
  CFComplex4 b(0.0f, 5.0f);
  CFReal4(-1.0f).roHelpMultUpdate(b);
  EXPECT_EQ(b.fRe, 0.0f);
  // Plain IEEE multiplication of 0 by -1 gives -0; the update has to store +0.
  EXPECT_FALSE(std::signbit(b.fRe));
  EXPECT_EQ(b.fIm, -5.0f);
  CFComplex8 c(1.0, 0.0);
  EXPECT_EQ(iCodeOf([&] { CFReal8(0.0).roHelpDivUpdate(c); }), 203);
  EXPECT_EQ(c.dRe, 1.0);
  CFComplexX& cx = roAllocateComplexX(rCurrentPoolRef(), UQuarkHead(1, 2));
  SQuarkOfX(cx, true).roAssign(SQuarkM2(1.0));
  SQuarkOfX(cx, false).roAssign(SQuarkM2(1.0));
  EXPECT_EQ(iCodeOf([&] { CFReal4(0.0f).roHelpDivUpdate(cx); }), 203);
  // Unlike the machine complex above, which keeps its value, the multi-precision target already
  // reads as zero when the division by zero is reported.
  EXPECT_TRUE(cx.bIsZero());
  CFComplex8 d(1.0, 2.0);
  CFReal4(1.0f).roHelpAddUpdate(d);
  EXPECT_EQ(d.dRe, 2.0);
  EXPECT_EQ(d.dIm, 2.0);
  CFComplex4 e(3.0f, 4.0f);
  EXPECT_EQ(iCodeOf([&] { CFReal8(1.0e300).roHelpAssign(e); }), 202);
  EXPECT_STREQ(zMessageText(), "CFReal8::roHelpAssign(CFComplex4&)");
  EXPECT_EQ(e.fRe, 3.0f);
  EXPECT_EQ(e.fIm, 4.0f);
  EXPECT_EQ(iCodeOf([&] { CFReal8(1.0e-50).roHelpAssignToIm(e); }), 201);
  EXPECT_STREQ(zMessageText(), "CFReal8::roHelpAssignToIm(CFComplex4&)");
  EXPECT_EQ(e.fIm, 4.0f);
  CFComplex8 g(1.0, 2.0);
  CFReal4(7.0f).roHelpAssignToRe(g);
  EXPECT_EQ(g.dRe, 7.0);
  EXPECT_EQ(g.dIm, 2.0);
  CFReal4(7.0f).roHelpAssignToIm(g);
  EXPECT_EQ(g.dRe, 7.0);
  EXPECT_EQ(g.dIm, 7.0);
  CFReal8(0.1).roHelpAssign(cx);
  EXPECT_TRUE(SQuarkOfX(cx, false).bIsZero());
  // Two mantissa words keep 63 bits, more than the 53 of a double, so 0.1 comes back unchanged.
  EXPECT_EQ(SQuarkOfX(cx, true).dGetDouble(), 0.1);
}

// Narrowings of doubles the optimiser sees as constants (written here; with link-time
// optimisation the members are inlined into these lambdas) still happen at run time: an overflow
// throws 202 and a total underflow 201 with the target unchanged, and an export turns them into
// an infinity or +0.
TEST_F(MixedSources, NarrowingsOfVisibleConstants) {
  struct SCase {
    const char* zCase;
    std::function<void(CFComplex4&)> f;
    int iWant;
  };
  // The last two entries have one part that fits and one that does not, in either order, so a part
  // stored too early would change t.
  const SCase cases[] = {
      {"1e300 assigned", [](CFComplex4& t) { CFReal8(1.0e300).roHelpAssign(t); }, 202},
      {"-1e-50 assigned", [](CFComplex4& t) { CFReal8(-1.0e-50).roHelpAssign(t); }, 201},
      {"times 1e300", [](CFComplex4& t) { CFReal8(1.0e300).roHelpMultUpdate(t); }, 202},
      {"(1e300, 0) assigned", [](CFComplex4& t) { CFComplex8(1.0e300, 0).roHelpAssign(t); }, 202},
      {"(0, 1e-50) assigned", [](CFComplex4& t) { CFComplex8(0, 1.0e-50).roHelpAssign(t); }, 201},
  };
  for (const SCase& c : cases) {
    CFComplex4 t(3, 4);
    // Clearing the status per case keeps a flag of one failure from deciding the code of the next.
    ClearFpStatusStub();
    EXPECT_EQ(iCodeOf([&] { c.f(t); }), c.iWant) << c.zCase;
    EXPECT_EQ(t.fRe, 3.0f) << c.zCase;
    EXPECT_EQ(t.fIm, 4.0f) << c.zCase;
  }
  CFReal4 r(3);
  EXPECT_EQ(iCodeOf([&] { CFReal8(1.0e300).roHelpAssign(r); }), 202);
  EXPECT_EQ(iCodeOf([&] { CFReal8(1.0e-50).roHelpAssign(r); }), 201);
  EXPECT_EQ(r.fValue, 3.0f);
  float f = 0;
  CFReal8(1.0e300).GetValue(&f);
  EXPECT_EQ(f, std::numeric_limits<float>::infinity());
  CFReal8(-1.0e-50).GetValue(&f);
  // The bits are compared to show that a negative value too small for a float is exported as +0,
  // not -0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f), 0u);
  float af[2] = {};
  CFComplex8(-1.0e300, 1.0e-50).GetValue(af);
  EXPECT_EQ(af[0], -std::numeric_limits<float>::infinity());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(af[1]), 0u);
  // The exports above must leave no flag pending, although they met overflow and underflow.
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(MixedSources, MachineValuesAndIntegerDivisionOfReals) {
  CFReal8 big(1.0e300);
  // This conversion does not throw: an overflow yields 0 and stays visible as a status flag,
  // whereas GetValue above stores an infinity.
  EXPECT_EQ(big.fGetFloat(), 0.0f);
  EXPECT_EQ(uiClearFpStatus() & kFpOverflow, kFpOverflow);
  // 1e-40 could still be held as a subnormal float, yet the conversion returns 0 and leaves an
  // underflow or denormal flag.
  CFReal8 tiny(1.0e-40);
  EXPECT_EQ(tiny.fGetFloat(), 0.0f);
  EXPECT_NE(uiClearFpStatus() & (kFpUnderflow | kFpDenormal), 0u);
  CFReal8 minute(-1.0e-50);
  const float f = minute.fGetFloat();
  EXPECT_EQ(f, 0.0f);
  // Here the sign of the tiny value survives as -0, unlike in the export through GetValue.
  EXPECT_TRUE(std::signbit(f));
  // The flag of this conversion is dropped so that it cannot reach the calls that follow.
  uiClearFpStatus();
  EXPECT_EQ(CFReal8(0.1).fGetFloat(), 0.1f);
  EXPECT_EQ(CFReal4(0.1f).dGetDouble(), 0.100000001490116119384765625);
  for (int iClass = 0; iClass < 2; ++iClass) {
    CFReal4 r4(7.0f);
    CFReal8 r8(7.0);
    // Calling through the base class runs the same checks on the single and the double.
    AFReal& r = iClass == 0 ? static_cast<AFReal&>(r4) : static_cast<AFReal&>(r8);
    EXPECT_EQ(iCodeOf([&] { r.roRemLong(slong{2}); }), 10005);
    EXPECT_STREQ(zMessageText(), "SQuark::roRem(SQuark&)");
    // Divisor 0 gives the same code as divisor 2, so the operation is refused as such and is not
    // reported as a division by zero.
    EXPECT_EQ(iCodeOf([&] { r.roRemLong(ulong{0}); }), 10005);
    EXPECT_EQ(iCodeOf([&] { r.roIntQuotLong(ulong{4294967295u}, false); }), 10005);
    EXPECT_STREQ(zMessageText(), "SQuark::roIntQuot(SQuark&)");
    EXPECT_EQ(iCodeOf([&] { r.sIntDivLong(slong{3}); }), 10005);
    EXPECT_STREQ(zMessageText(), "SQuark::sIntDiv(SQuark&)");
  }
}

TEST_F(MixedSources, RealXElementTypeObjects) {
  CFRealX& x = CFRealX::roMake(UQuarkHead(2, 3), 1.5, rCurrentPoolRef());
  AIsotop& iso = x.roGetIsotop();
  // Comparing addresses shows that the number refers to the one shared element type object; the
  // cast brings both pointers to the base type first.
  EXPECT_EQ(&iso, static_cast<AIsotop*>(&theIsotopRealX));
  // Two exponent words of 32 bits make 64.
  EXPECT_EQ(iso.unGetExponentLength(), 64u);
  // The requested mantissa length decides the type, not the number's own layout: 24 bits fit a
  // single, while 200 exceed a double and need multi-precision.
  EXPECT_EQ(&x.roGetIsotopForMantissa(24), static_cast<AIsotop*>(&theIsotopReal4));
  EXPECT_EQ(&x.roGetIsotopForMantissa(200), static_cast<AIsotop*>(&theIsotopRealX));
}

}  // namespace
}  // namespace velmora
