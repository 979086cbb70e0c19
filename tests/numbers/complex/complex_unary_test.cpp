// New-number unary operations of complex numbers, decimal output and the modulus into real
// targets: the modulus against mpfr_hypot, the scaling ladder rung by rung, the field layout of
// the output, and the status rules of each target. Also the platform's ldexp and hypot, whose
// flags the ladders rely on.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "numbers/real/realx_support.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

// The inherited set-up creates a pool only when none is current, clears the status before and
// after each case, and opens MPFR's exponent range fully, so that reference values far beyond the
// double range neither overflow nor underflow.
class ComplexUnary : public ComplexFixture {};

// (r − hypot(x, y)) / hypot(x, y), by MPFR.
double dRelativeToHypot(const SQuark& in_r, double in_x, double in_y) {
  mpfr_t v, w, y;
  // 300 bits leave ample room: the quotient lies close to 1, so subtracting 1 cancels about 50
  // leading bits and the remaining error is still exact enough for a 1e-15 bound. The pair in_x,
  // in_y must not be (0, 0), since the hypot is the divisor.
  mpfr_inits2(300, v, w, y, nullptr);
  ToMpfr(in_r, v);
  mpfr_set_d(w, in_x, MPFR_RNDN);
  mpfr_set_d(y, in_y, MPFR_RNDN);
  mpfr_hypot(w, w, y, MPFR_RNDN);
  mpfr_div(v, v, w, MPFR_RNDN);
  mpfr_sub_ui(v, v, 1, MPFR_RNDN);
  const double d = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clears(v, w, y, nullptr);
  return d;
}

TEST_F(ComplexUnary, LibmRaisesTheFlagsTheLaddersRead) {
  auto flags = [](const std::function<double()>& f) {
    // Cleared before every call, so the returned flags belong to f alone. The volatile store keeps
    // the call from being dropped, and inexact is left out of the mask because most roundings
    // raise it.
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double d = f();
    (void)d;
    return std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW);
  };
  // The exact modulus is about 2.12e308, above the largest double of about 1.80e308.
  EXPECT_EQ(flags([] { return std::hypot(1.5e308, 1.5e308); }), FE_OVERFLOW);
  EXPECT_EQ(flags([] { return std::hypot(3.0, 4.0); }), 0);
  EXPECT_EQ(flags([] { return std::ldexp(1.5, 1024); }), FE_OVERFLOW);
  // 1.5·2^-1080 is below half the smallest denormal, 2^-1074, so the result is inexact as well as
  // tiny, which is what raises underflow.
  EXPECT_EQ(flags([] { return std::ldexp(1.5, -1080); }), FE_UNDERFLOW);
  // An exact denormal raises nothing: the read-back of the stored part makes it count.
  EXPECT_EQ(flags([] { return std::ldexp(1.0, -1074); }), 0);
  ClearFpStatusStub();
  volatile double dDenormal = std::ldexp(1.0, -1074);
  (void)dPassDouble(dDenormal);
  // Either flag will do, since both decode to the same code 201.
  EXPECT_NE(uiClearFpStatus() & (kFpDenormal | kFpUnderflow), 0u);
}

TEST_F(ComplexUnary, PartsConjugateNegation) {
  CFComplex4 a(1.0f, 0.0f);
  // Descriptions compare exact bits, so a lost sign on the zero imaginary part fails here, where a
  // float comparison would take 0.0 and -0.0 as equal.
  EXPECT_EQ(sDescribe(a.roConj()), sComplex4(1.0f, -0.0f));
  // sDescribe needs a non-const lvalue, which a temporary cannot supply. The expected number is
  // therefore built in stack memory that lasts until the test body returns.
  EXPECT_EQ(sDescribe(a.roIm()), sDescribe(*new (alloca(sizeof(CFReal4))) CFReal4(0.0f)));
  CFComplex8 b(-0.0, 2.5);
  EXPECT_EQ(sDescribe(-b), sComplex8(0.0, -2.5));
  EXPECT_EQ(sDescribe(b.roRe()), sDescribe(*new (alloca(sizeof(CFReal8))) CFReal8(-0.0)));
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 3), 0.0, 2.0, ref);
  auto& n = static_cast<CFComplexX&>(-x);
  EXPECT_TRUE(n.sRe().bIsZero());
  EXPECT_EQ(n.sIm().dGetDouble(), -2.0);
  // This is the imaginary part, 2.0, and it keeps the three mantissa words of its source.
  auto& re = static_cast<CFRealX&>(x.roIm());
  EXPECT_EQ(re.oHead.unMantissaWords, 3u);
  EXPECT_EQ(re.sView().dGetDouble(), 2.0);
  EXPECT_EQ(static_cast<CFComplexX&>(x.roConj()).sIm().dGetDouble(), -2.0);
  // The source must be unchanged by the negation and conjugate above.
  EXPECT_EQ(x.sIm().dGetDouble(), 2.0);
}

// The modulus: single with double fallback, double with the {1, 2} rung, multi-precision against
// MPFR's hypot.
TEST_F(ComplexUnary, Modulus) {
  // The second modulus is about 4.24e38: above the largest float, about 3.40e38, but well inside
  // the double range.
  CFComplex4 a(3, 4), b(3e38f, 3e38f);
  EXPECT_EQ(sDescribe(a.roAbs()), sDescribe(*new (alloca(sizeof(CFReal4))) CFReal4(5.0f)));
  EXPECT_EQ(sDescribe(b.roAbs()),
            sDescribe(*new (alloca(sizeof(CFReal8))) CFReal8(std::hypot(double(3e38f), double(3e38f)))));
  CFComplex8 c(-3, 4), d(1.5e308, 1.5e308);
  EXPECT_EQ(sDescribe(c.roAbs()), sDescribe(*new (alloca(sizeof(CFReal8))) CFReal8(5.0)));
  auto& big = static_cast<CFRealX&>(d.roAbs());
  EXPECT_EQ(big.oHead.unExponentWords, 1u);
  EXPECT_EQ(big.oHead.unMantissaWords, 2u);
  EXPECT_LT(std::fabs(dRelativeToHypot(big.sView(), 1.5e308, 1.5e308)), 1e-15);
  mpfr_t v, w;
  mpfr_inits2(300, v, w, nullptr);

  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& z = CFComplexX::roMake(UQuarkHead(2, 2), 0.0, 0.0, ref);
  auto& rz = static_cast<CFRealX&>(z.roAbs());
  EXPECT_TRUE(rz.bIsZero());
  EXPECT_EQ(rz.oHead.unExponentWords, 2u);
  EXPECT_EQ(uiClearFpStatus(), 0u);
  // With one part zero, the modulus is the other part's magnitude, exactly 4.
  CFComplexX& m4 = CFComplexX::roMake(UQuarkHead(1, 2), 0.0, -4.0, ref);
  EXPECT_EQ(static_cast<CFRealX&>(m4.roAbs()).sView().dGetDouble(), 4.0);

  // The fixed seed makes the table repeat, so the index i printed on failure identifies a case.
  std::mt19937_64 rng(404);
  for (ulong unM = 1; unM <= 4; ++unM)
    for (int i = 0; i < 200; ++i) {
      CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(1, unM), ref);
      // Every tenth case draws exponents just below the top of one exponent word. Only these may
      // return two exponent words; the others must stay at one.
      const bool bEdge = i % 10 == 0;
      for (bool bRe : {true, false}) {
        SQuark p = bRe ? x.sRe() : x.sIm();
        Randomise(rng, p, bEdge ? 0x7FFFFFF0 : -80, bEdge ? 0x7FFFFFFF : 80);
        if (rng() & 1) p.roNegateUpdate();
      }
      const uint64 unBefore = unLiveBytes();
      auto& r = static_cast<CFRealX&>(x.roAbs());
      // Read directly after the modulus, so that the value cannot pick up flags from the checks
      // below.
      const ulong unStatus = uiClearFpStatus();
      // Only the result may remain allocated: working storage and an abandoned first attempt must
      // have been released.
      EXPECT_EQ(unLiveBytes(), unBefore + r.unSizeOf());
      // Beyond one exponent word: one more, and its result within the bound as well.
      EXPECT_EQ(r.oHead.unExponentWords, 1u + (bEdge && r.oHead.unExponentWords == 2)) << i;
      EXPECT_EQ(unStatus, 0u);
      EXPECT_TRUE(r.sView().bIsPositive());
      mpfr_set_prec(v, 32 * unM + 64);
      mpfr_set_prec(w, 32 * unM + 64);
      ToMpfr(x.sRe(), v);
      ToMpfr(x.sIm(), w);
      // The reference goes into w, which frees v to take the computed modulus next.
      mpfr_hypot(w, v, w, MPFR_RNDN);
      ToMpfr(r.sView(), v);
      mpfr_sub(v, v, w, MPFR_RNDN);
      mpfr_div(v, v, w, MPFR_RNDN);
      // The relative bound is 4·2^-(32M-1), for example 2^-29 for M = 1 and 2^-125 for M = 4.
      EXPECT_LE(std::fabs(mpfr_get_d(v, MPFR_RNDN)), std::ldexp(4.0, -int(32 * unM - 1))) << i;
    }
  mpfr_clears(v, w, nullptr);
}

TEST_F(ComplexUnary, ScalingLadder) {
  CFComplex4 a(1.5f, 0.0f), b(1.0f, 1.0f);
  // 1.5·2^200 is past the float range, so the result moves up to double.
  EXPECT_EQ(sDescribe(a.roMultByPwr2(200)), sComplex8(std::ldexp(1.5, 200), 0.0));
  auto& x1 = static_cast<CFComplexX&>(a.roMultByPwr2(2000));
  EXPECT_EQ(x1.oHead.unExponentWords, 1u);
  EXPECT_EQ(x1.oHead.unMantissaWords, 1u);
  // 1.5 is 0.75·2^1, so scaling by 2^2000 gives exponent 2001, stored with 0x80000000 added.
  EXPECT_EQ(x1.puRe()[0], 0x80000000u + 2001);
  auto& x2 = static_cast<CFComplexX&>(a.roMultByPwr2(INT32_MAX));
  // The exponent becomes 1 + (2^31 - 1) = 2^31. With the offset 2^31 added that is 2^32, one more
  // than a single word holds.
  EXPECT_EQ(x2.oHead.unExponentWords, 2u);
  EXPECT_EQ(x2.oHead.unMantissaWords, 1u);
  // 2^-140 exists as a denormal float, but the smallest normal one is 2^-126, so the result must
  // be double.
  EXPECT_EQ(sDescribe(b.roMultByPwr2(-140)), sComplex8(std::ldexp(1.0, -140), std::ldexp(1.0, -140)));
  EXPECT_EQ(sDescribe(b.roMultByPwr2(-3)), sComplex4(0.125f, 0.125f));
  CFComplex8 c(1.0, -3.0);
  auto& y1 = static_cast<CFComplexX&>(c.roMultByPwr2(5000));
  // A double source leads to two mantissa words, where the single source above led to one.
  EXPECT_EQ(y1.oHead.unMantissaWords, 2u);
  EXPECT_EQ(y1.oHead.unExponentWords, 1u);
  // 2^-2^31 still fits one exponent word for 1 = 0.5·2^1.
  auto& y2 = static_cast<CFComplexX&>(c.roMultByPwr2(INT32_MIN));
  EXPECT_EQ(y2.oHead.unExponentWords, 1u);
  // Stored exponent: 2^31 + 1 - 2^31 = 1.
  EXPECT_EQ(y2.puRe()[0], 1u);
  EXPECT_FALSE(y2.sIm().bIsPositive());
  // The multi-precision number: its own layout, then one more exponent word; a second range error
  // throws from the in-place scaling.
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 2), 1.0, 2.0, ref);
  EXPECT_EQ(static_cast<CFComplexX&>(x.roMultByPwr2(7)).sIm().dGetDouble(), 256.0);
  const uint64 unBefore = unLiveBytes();
  auto& z = static_cast<CFComplexX&>(x.roMultByPwr2(INT32_MAX));
  EXPECT_EQ(z.oHead.unExponentWords, 2u);
  // The attempt at the original layout must be gone, leaving just the wider result.
  EXPECT_EQ(unLiveBytes(), unBefore + z.unSizeOf());
  EXPECT_EQ(uiClearFpStatus(), 0u);
  CFComplexX& w = CFComplexX::roMake(UQuarkHead(1, 1), 1.0f, 0.0f, ref);
  // The largest one-word exponent, 2^31 - 1. Adding INT32_MAX gives 2^32 - 2, which two words hold
  // with the low word first.
  w.puRe()[0] = 0xFFFFFFFFu;
  auto& w2 = static_cast<CFComplexX&>(w.roMultByPwr2(INT32_MAX));
  EXPECT_EQ(w2.oHead.unExponentWords, 2u);
  EXPECT_EQ(w2.puRe()[0], 0xFFFFFFFEu);  // X = 2^32 - 2
  EXPECT_EQ(w2.puRe()[1], 0x80000000u);
}

// Builds the expected text of one part with the part's own writer, so the output test checks
// brackets, comma and padding rather than digits.
std::string sPart(const SQuark& in_r, int w, int p, int d, int e) {
  std::ostringstream s;
  in_r.Write(s, w, p, d, e);
  return s.str();
}

TEST_F(ComplexUnary, Output) {
  CFComplex4 a(1.5f, -0.0f);
  std::ostringstream s1, s2, s3, s4, s5;
  a.WriteFormatted(s1, 30, 1, 8, 2);
  // Two parts of 14 characters with brackets and comma need 31, so a field of 30 is filled with
  // asterisks, while 35 gives four leading blanks.
  EXPECT_EQ(s1.str(), std::string(30, '*'));
  a.WriteFormatted(s2, 35, 1, 8, 2);
  const std::string sRe = sPart(SQuarkM1(1.5f), 14, 1, 8, 2);
  // The expected text comes from a positive zero: the sign of -0.0f is not printed.
  const std::string sIm = sPart(SQuarkM1(0.0f), 14, 1, 8, 2);
  EXPECT_EQ(sRe.size(), 14u);
  EXPECT_EQ(s2.str(), "    (" + sRe + "," + sIm + ")");
  a.Write(s3);
  EXPECT_EQ(s3.str().size(), 31u);
  CFComplex8 b(0.1, 1e300);
  b.Write(s4);
  EXPECT_EQ(s4.str().size(), 51u);
  EXPECT_EQ(s4.str(), '(' + sPart(SQuarkM2(0.1), 24, 1, 17, 3) + "," + sPart(SQuarkM2(1e300), 24, 1, 17, 3) + ")");
  // Counts the writer cannot use, and counts whose sum would wrap in 32 bits: asterisks.
  b.WriteFormatted(s5, 40, 1, 0x7FFFFFFF, 0x7FFFFFFF);
  EXPECT_EQ(s5.str(), std::string(40, '*'));
  std::ostringstream s6, s7;
  b.WriteFormatted(s6, -5, 1, 8, 2);
  // A negative field width writes nothing, not even asterisks.
  EXPECT_EQ(s6.str(), "");
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 2), 2.0, -3.0, ref);
  x.Write(s7);
  EXPECT_EQ(s7.str(), '(' + sPart(x.sRe(), 0, 1, 0, 0) + "," + sPart(x.sIm(), 0, 1, 0, 0) + ")");
}

// The modulus into real targets: single and double targets unchanged when they throw, the
// temporary modulus of a multi-precision source released on every exit.
TEST_F(ComplexUnary, ModulusIntoTargets) {
  CPoolRef& ref = rCurrentPoolRef();
  CFReal4 t4(7.0f);
  CFReal8 t8(7.0);
  CFRealX& tx = CFRealX::roMake(UQuarkHead(1, 1), 7.0f, ref);
  CFComplex4 a(3, 4);
  CFComplex8 b(3, -4);
  CFComplexX& c = CFComplexX::roMake(UQuarkHead(2, 3), -3.0, 4.0, ref);
  // The 3-4-5 triangle is exact in all the formats, so each source and target pair can be compared
  // for equality.
  for (AFComplexFloat* p : {static_cast<AFComplexFloat*>(&a), static_cast<AFComplexFloat*>(&b),
                            static_cast<AFComplexFloat*>(&c)}) {
    const uint64 unBefore = unLiveBytes();
    p->roHelpAbsUpdate(t4);
    p->roHelpAbsUpdate(t8);
    p->roHelpAbsUpdate(tx);
    EXPECT_EQ(t4.fValue, 5.0f);
    EXPECT_EQ(t8.dValue, 5.0);
    EXPECT_EQ(tx.sView().fGetFloat(), 5.0f);
    EXPECT_EQ(unLiveBytes(), unBefore);
    EXPECT_EQ(uiClearFpStatus(), 0u);
  }
  CFComplex8 zero(-0.0, 0.0);
  zero.roHelpAbsUpdate(t4);
  zero.roHelpAbsUpdate(tx);
  // Comparing bits demands +0, although the source's real part is -0.0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(t4.fValue), 0u);
  EXPECT_TRUE(tx.bIsZero());

  CFComplex8 huge(1.5e308, 1.5e308);
  // Set to a value the modulus cannot produce, so that a write before the throw would show.
  t8.dValue = 7.0;
  EXPECT_EQ(sThrown([&] { huge.roHelpAbsUpdate(t8); }), "202 CFComplex8::roHelpAbsUpdate(CFReal8&)");
  EXPECT_EQ(t8.dValue, 7.0);
  CFRealX& wide = CFRealX::roMake(UQuarkHead(1, 2), 1.0, ref);
  // The same source succeeds here because the target's exponent word reaches past the double
  // range.
  huge.roHelpAbsUpdate(wide);
  EXPECT_EQ(uiClearFpStatus(), 0u);
  EXPECT_LT(std::fabs(dRelativeToHypot(wide.sView(), 1.5e308, 1.5e308)), 1e-15);

  CFComplex4 f(3e38f, 3e38f);
  t4.fValue = 7.0f;
  EXPECT_EQ(sThrown([&] { f.roHelpAbsUpdate(t4); }), "202 CFComplex4::roHelpAbsUpdate(CFReal4&)");
  EXPECT_EQ(t4.fValue, 7.0f);
  // Leaves about 4.24e38 in t8, the value the later throwing case expects to find kept.
  f.roHelpAbsUpdate(t8);
  EXPECT_EQ(t8.dValue, std::hypot(double(3e38f), double(3e38f)));
  CFComplex8 tiny(1e-300, 0.0);
  // 1e-300 is a normal double but far below the float range, hence the underflow code.
  EXPECT_EQ(sThrown([&] { tiny.roHelpAbsUpdate(t4); }), "201 CFComplex8::roHelpAbsUpdate(CFReal4&)");
  EXPECT_EQ(t4.fValue, 7.0f);

  // A multi-precision modulus beyond the double range: 202, target kept, temporary released.
  CFComplexX& g = CFComplexX::roMake(UQuarkHead(1, 2), 1.0, 1.0, ref);
  // Each part becomes 0.5·2^2000. The modulus is about 0.707·2^2000, so its exponent word is still
  // 0x80000000 + 2000, as checked at the end.
  g.puRe()[0] = g.puIm()[0] = 0x80000000u + 2000;
  const uint64 unBefore = unLiveBytes();
  EXPECT_EQ(sThrown([&] { g.roHelpAbsUpdate(t8); }), "202 CFComplexX::roHelpAbsUpdate(CFReal8&)");
  EXPECT_EQ(t8.dValue, std::hypot(double(3e38f), double(3e38f)));
  EXPECT_EQ(unLiveBytes(), unBefore);
  g.roHelpAbsUpdate(wide);
  EXPECT_EQ(wide.sView().puWords[0], 0x80000000u + 2000);
  EXPECT_EQ(unLiveBytes(), unBefore);
}

}  // namespace
}  // namespace velmora
