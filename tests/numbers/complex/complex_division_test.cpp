// Division with a complex divisor. Single and double members against a plain C++ replay with the
// fixed rounding points (each attempt's class is the first whose replay raises no flag and leaves no
// denormal), their {1, 2} rung against the core's kernels narrowed by the MPFR model; the
// multi-precision members against a replay of their steps word for word and within the kernels'
// bound of mpc_div; then the edge cases, zero divisors, pending flags and the pool.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/real/realx_support.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

// Later tests divide this again by 20 and 40 with integer division, so a kCaseDivisor above 100
// would leave the kCases / 40 loop without a single pass.
constexpr int kCases = 4000 / kCaseDivisor;

// A machine dividend: exact doubles, b = 0 for a real one; integers and floats count as single.
struct SDividend {
  double a;
  double b;
  bool bComplex;
  // Decides whether the single attempt is open at all: a double dividend starts at the double
  // attempt whatever the divisor is.
  bool bSingle;
};

// Replays x / (c + di) by Smith's scaling, which divides the smaller divisor part by the larger so
// that no square of c or d is formed. Each value passed to r_ is one fixed rounding point, and R
// collects the trouble met there. c and d must not both be zero, because the second branch would
// then form 0 / 0.
std::pair<double, double> Replay(CAttempt& R, bool in_bSingle, const SDividend& x, double c, double d) {
  auto r_ = [&](double v) { return in_bSingle ? R.Round<float>(v) : R.Round<double>(v); };
  const double a = x.a, b = x.b;
  if (x.bComplex) return SmithQuotient(a, b, c, d, r_);
  // The comparison is strict, so equal magnitudes take the second branch, as in the complex case
  // of the edge tests. For 5 / (3 + 4i) it is also the second: r = 0.75, the denominator is 4 + 3
  // * 0.75 = 6.25, im = -5 / 6.25 = -0.8 and re = 0.8 * 0.75 = 0.6.
  if (std::fabs(d) < std::fabs(c)) {
    const double r = r_(d / c);
    // Denominator and quotient are one double expression rounded once, even at single. Rounding
    // the denominator through r_ as well would add a rounding point and could change the last bit.
    const double re = r_(a / (c + d * r));
    // The second part is built from the already rounded re and r, so their order matters.
    return {re, r_(-re * r)};
  }
  const double r = r_(c / d);
  const double im = r_(-a / (d + c * r));
  return {r_(-im * r), im};
}

// The expected result of a single- or double-precision member.
std::string sExpected(const SDividend& x, double c, double d, bool in_bSingleDivisor) {
  // The single attempt needs both operands single. Each attempt gets a fresh CAttempt, so trouble
  // in a failed attempt does not count against the next one.
  if (in_bSingleDivisor && x.bSingle) {
    {
      CAttempt R;
      const auto q = Replay(R, true, x, c, d);
      if (!R.bTrouble()) return sComplex4(fFlushed(q.first), fFlushed(q.second));
    }
    // The second attempt replays in double and then narrows both parts through the same R, so
    // trouble in either step rules out the single class.
    CAttempt R;
    const auto w = Replay(R, false, x, c, d);
    const float re = float(R.Round<float>(w.first)), im = float(R.Round<float>(w.second));
    if (!R.bTrouble()) return sComplex4(fFlushed(re), fFlushed(im));
    // The double parts are returned without another check: quotients and ratios of single operands
    // stay far inside the double range, since even the smallest float over the largest is about
    // 4e-84.
    return sComplex8(dFlushed(w.first), dFlushed(w.second));
  }
  {
    CAttempt R;
    const auto w = Replay(R, false, x, c, d);
    if (!R.bTrouble()) return sComplex8(dFlushed(w.first), dFlushed(w.second));
  }
  // {1, 2}: the core's kernels on the exact operands, each part narrowed by the MPFR model.
  ClearFpStatusStub();
  CValue q = ComplexValue(1, 2, c, d);
  CValue n = ComplexValue(1, 2, x.a, x.b);
  CValue* pResult = &n;
  // The two kernels leave the quotient in different places. A complex dividend is divided in
  // place, so the result is in n; for a real dividend the reverse kernel overwrites the divisor q.
  // pResult follows whichever holds it.
  if (x.bComplex) {
    n.View().roComplexDivUpdate(q.View());
  } else {
    CValue a(1, 2);
    SetPart(a.View(), x.a);
    q.View().roComplexDivRevUpdate(a.View());
    pResult = &q;
  }
  const SNarrowedPair w = NarrowPair(*pResult);
  // Without flags from the narrowing both parts fit double, so the narrower class is expected;
  // otherwise the {1, 2} value itself is.
  if (w.unFlags == 0) return sComplex8(dFlushed(w.re), dFlushed(w.im));
  return sComplexX(*pResult);
}

class ComplexDivision : public ComplexFixture {};

// Every single and double member over random operands, wide and near 1.
TEST_F(ComplexDivision, MachineMembersAgainstReplay) {
  // The fixed seed makes a failing case reproducible from the kind and case number in the message.
  std::mt19937_64 rng(3141);
  for (bool bSingleDivisor : {true, false}) {
    for (int iKind = 0; iKind < 6; ++iKind) {
      for (int i = 0; i < kCases; ++i) {
        const bool bWide = i % 2 == 0;
        const double c = dRandomPart(rng, bSingleDivisor, bWide);
        const double d = dRandomPart(rng, bSingleDivisor, bWide);
        // A zero divisor has no quotient to replay; the ZeroDivisor test covers its results.
        if (c == 0.0 && d == 0.0) continue;
        SDividend x{};
        // The object is the divisor and the argument the dividend, so y.roHelpDivAssign(n) yields
        // n / y. The lambdas capture the operands of this iteration by reference and must be
        // called before it ends.
        std::function<ANumber&(AFComplexFloat&)> call;
        const slong sN = static_cast<slong>(rng());
        const ulong unN = static_cast<ulong>(rng());
        const float fa = float(dRandomPart(rng, true, bWide)), fb = float(dRandomPart(rng, true, bWide));
        const double da = dRandomPart(rng, false, bWide), db = dRandomPart(rng, false, bWide);
        CFReal4 r4(fa);
        CFReal8 r8(da);
        CFComplex4 c4(fa, fb);
        CFComplex8 c8(da, db);
        switch (iKind) {
          case 0: x = {double(sN), 0, false, true}; call = [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(sN); }; break;
          case 1: x = {double(unN), 0, false, true}; call = [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(unN); }; break;
          case 2: x = {fa, 0, false, true}; call = [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(r4); }; break;
          case 3: x = {da, 0, false, false}; call = [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(r8); }; break;
          case 4: x = {fa, fb, true, true}; call = [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(c4); }; break;
          case 5: x = {da, db, true, false}; call = [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(c8); }; break;
        }
        if (x.a == 0.0 && x.b == 0.0) continue;
        const std::string sWant = sExpected(x, c, d, bSingleDivisor);
        // Drawing the operands and computing sWant may leave flags behind, and a pending flag
        // would count against the member's first attempt.
        ClearFpStatusStub();
        // The unused single divisor is set to zero in the double pass, because converting a wide
        // double such as 1e300 to float would overflow and could raise a flag just after they were
        // cleared.
        CFComplex4 y4(bSingleDivisor ? static_cast<float>(c) : 0.0f, bSingleDivisor ? static_cast<float>(d) : 0.0f);
        CFComplex8 y8(c, d);
        AFComplexFloat& y = bSingleDivisor ? static_cast<AFComplexFloat&>(y4) : y8;
        ASSERT_EQ(sDescribe(call(y)), sWant)
            << "divisor " << (bSingleDivisor ? 4 : 8) << " kind " << iKind << " case " << i << " c=" << c
            << " d=" << d << " a=" << x.a << " b=" << x.b;
      }
    }
  }
}

// The cases that name the branches, the zero rule and each rung.
TEST_F(ComplexDivision, EdgeCases) {
  CFComplex4 d4(3.0f, 4.0f), n4(1.0f, 2.0f);
  CFComplex8 d8(3.0, 4.0), n8(1.0, 2.0);
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& dX = CFComplexX::roMake(UQuarkHead(1, 2), 3.0, 4.0, ref);
  CFComplexX& nX = CFComplexX::roMake(UQuarkHead(1, 2), 1.0, 2.0, ref);
  // 0.44 + 0.08i through the second branch (r = 0.75, den = 6.25).
  EXPECT_EQ(sDescribe(d4.roHelpDivAssign(n4)), sComplex4(float(2.75 / 6.25), float(0.5 / 6.25)));
  EXPECT_EQ(sDescribe(d8.roHelpDivAssign(n8)), sComplex8(2.75 / 6.25, 0.5 / 6.25));
  // The {1, 2} quotient is read back as two doubles and must match 0.44 and 0.08 exactly, not just
  // within a tolerance.
  auto& qX = static_cast<CFComplexX&>(dX.roHelpDivAssign(nX));
  CFComplex8 back(qX.sRe().dGetDouble(), qX.sIm().dGetDouble());
  EXPECT_EQ(sDescribe(back), sComplex8(0.44, 0.08));

  struct SCase {
    double c, d;
    bool bSingle;
    std::function<ANumber&(AFComplexFloat&)> call;
    std::string sWant;
  };
  CFReal4 big4(1e30f);
  CFReal8 big8(1e300);
  const SCase cases[] = {
      // Equal magnitudes take the second branch: 2 / (1 + i) = 1 − i.
      {1, 1, true, [](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(slong{2}); }, sComplex4(1, -1)},
      // Real and imaginary divisors: r = 0 in either branch.
      {2, 0, true, [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(n4); }, sComplex4(0.5f, 1)},
      {0, 2, false, [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(n8); }, sComplex8(1, -0.5)},
      // A −0 part is stored as +0.
      {-2, 0, true, [](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(ulong{1}); }, sComplex4(-0.5f, 0)},
      // Overflow at single, 1e60 does not fit single: the double parts.
      {1e-30, 0, true, [&](AFComplexFloat& y) -> ANumber& { return y.roHelpDivAssign(big4); },
       sComplex8(double(1e30f) / double(1e-30f), 0)},
      // r = 1e-40 underflows at single; the double attempt fits single.
      {1e20, 1e-20, true, [&](AFComplexFloat& y) -> ANumber& {
         // Being static, the dividend still exists after the lambda returns, while the caller
         // reads the returned reference.
         static CFComplex4 one(1, 1);
         return y.roHelpDivAssign(one);
       },
       sComplex4(float((1.0 + double(1e-20f) / double(1e20f)) / double(1e20f)), float(1.0 / double(1e20f)))},
  };
  for (const SCase& k : cases) {
    // Both divisors are built for every case, so c and d must fit float even where bSingle is
    // false.
    CFComplex4 y4(static_cast<float>(k.c), static_cast<float>(k.d));
    CFComplex8 y8(k.c, k.d);
    AFComplexFloat& y = k.bSingle ? static_cast<AFComplexFloat&>(y4) : y8;
    EXPECT_EQ(sDescribe(k.call(y)), k.sWant) << k.c << " " << k.d;
  }
  // 1e300 / 1e-300 leaves the double range: {1, 2}.
  CFComplex8 tiny(1e-300, 0);
  auto& huge = static_cast<CFComplexX&>(tiny.roHelpDivAssign(big8));
  EXPECT_EQ(huge.oHead.unExponentWords, 1u);
  EXPECT_EQ(huge.oHead.unMantissaWords, 2u);
  // The quotient is about 1e600, which no double can hold, so it is compared through its
  // logarithm. The tolerance of 1e-9 on log10 allows a relative error of about 2.3e-9 in the
  // value.
  mpfr_t v;
  mpfr_init2(v, 64);
  ToMpfr(huge.sRe(), v);
  mpfr_log10(v, v, MPFR_RNDN);
  EXPECT_NEAR(mpfr_get_d(v, MPFR_RNDN), 600, 1e-9);
  mpfr_clear(v);
  ClearFpStatusStub();
}

TEST_F(ComplexDivision, ZeroDivisor) {
  CPoolRef& ref = rCurrentPoolRef();
  CFComplex4 z4(-0.0f, -0.0f), n4(0, 0), one4(1, 0);
  CFComplex8 z8(0, -0.0);
  CFComplexX& zX = CFComplexX::roMake(UQuarkHead(1, 1), 0.0f, 0.0f, ref);
  CFReal8 zero8(0.0);
  // Taken after the operands exist, so the comparison below shows that none of the six throwing
  // calls leaves an allocation behind.
  const uint64 unBefore = unLiveBytes();
  EXPECT_EQ(sThrown([&] { z4.roHelpDivAssign(n4); }), "601 CFComplex4::roHelpDivAssign(CFComplex4&): 0 / 0");
  EXPECT_EQ(sThrown([&] { z8.roHelpDivAssign(slong{0}); }), "601 CFComplex8::roHelpDivAssign(long): 0 / 0");
  EXPECT_EQ(sThrown([&] { z8.roHelpDivAssign(ulong{0}); }), "601 CFComplex8::roHelpDivAssign(ulong): 0 / 0");
  EXPECT_EQ(sThrown([&] { zX.roHelpDivAssign(zero8); }), "601 CFComplexX::roHelpDivAssign(CFReal8&): 0 / 0");
  // Divisor and dividend are the same object here, and the zero rule has to hold for that too.
  EXPECT_EQ(sThrown([&] { zX.roHelpDivAssign(zX); }), "601 CFComplexX::roHelpDivAssign(CFComplexX&): 0 / 0");
  EXPECT_EQ(sThrown([&] { z4.roHelpDivAssign(zX); }), "601 CFComplex4::roHelpDivAssign(CFComplexX&): 0 / 0");
  EXPECT_EQ(unLiveBytes(), unBefore);
  // A nonzero dividend over zero gives the unsigned infinity instead of an exception, whatever the
  // signs of the zero parts.
  EXPECT_STREQ(z4.roHelpDivAssign(one4).zClassName(), "CInfUnsigned");
  EXPECT_STREQ(zX.roHelpDivAssign(slong{5}).zClassName(), "CInfUnsigned");
  EXPECT_STREQ(z8.roHelpDivAssign(ulong{5}).zClassName(), "CInfUnsigned");
}

// A pending flag counts against the first attempt: the machine members still return the narrower
// class when the wider attempt fits it; a multi-precision member gets one more exponent word.
TEST_F(ComplexDivision, PendingFlag) {
  CFComplex4 y4(3, 4), x4(1, 2);
  RaiseFpException(0);
  // The pending flag spoils the single attempt, but the double attempt gives 0.44 + 0.08i, which
  // narrows to float without trouble.
  EXPECT_EQ(sDescribe(y4.roHelpDivAssign(x4)), sComplex4(float(2.75 / 6.25), float(0.5 / 6.25)));
  CFComplex8 y8(3, 4), x8(1, 2);
  RaiseFpException(3);
  // The same one rung up: the double attempt is charged with the flag, and the {1, 2} quotient
  // then narrows to double.
  EXPECT_EQ(sDescribe(y8.roHelpDivAssign(x8)), sComplex8(2.75 / 6.25, 0.5 / 6.25));
  CFComplexX& yX = CFComplexX::roMake(UQuarkHead(1, 2), 3.0, 4.0, rCurrentPoolRef());
  RaiseFpException(1);
  auto& r = static_cast<CFComplexX&>(yX.roHelpDivAssign(x8));
  // The value 0.44 needs only one exponent word; the second comes from the flag alone, as
  // multi-precision results are not narrowed back.
  EXPECT_EQ(r.oHead.unExponentWords, 2u);
  // The flag raised before the call must not survive it, or it would count against the next
  // operation.
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(ComplexDivision, MultiMembersAgainstReplayAndMpc) {
  std::mt19937_64 rng(2718);
  CPoolRef& ref = rCurrentPoolRef();
  mpc_t mx, my, mz;
  mpfr_t pr, pi;
  // Operands have at most four mantissa words, so these temporaries and the 192-bit mx and my have
  // bits to spare. mz gets 128 bits beyond the result's mantissa, which keeps its own rounding
  // negligible in the error measured below.
  mpfr_inits2(512, pr, pi, nullptr);
  for (ulong unE : {1u, 2u})
    for (ulong unM = 1; unM <= 4; ++unM) {
      mpc_init2(mx, 32 * 4 + 64);
      mpc_init2(my, 32 * 4 + 64);
      mpc_init2(mz, 32 * unM + 128);
      for (int i = 0; i < kCases / 40; ++i) {
        // Exponents near the one-word limits now and then, so that retries happen.
        const sint64 lo = i % 4 == 0 ? -0x7FFFFF00 : -60, hi = i % 4 == 0 ? 0x7FFFFF00 : 60;
        CFComplexX& y = CFComplexX::roAllocate(UQuarkHead(unE, unM), ref);
        CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(1, 1 + rng() % 4), ref);
        for (CFComplexX* p : {&y, &x})
          for (bool bRe : {true, false}) {
            // The part is a view into the number, so randomising, negating or zeroing it changes y
            // or x itself.
            SQuark part = bRe ? p->sRe() : p->sIm();
            Randomise(rng, part, lo, hi);
            if (rng() & 1) part.roNegateUpdate();
            if (rng() % 8 == 0) part.SetZero();
          }
        if (y.bIsZero() || x.bIsZero()) continue;
        const UQuarkHead layout(y.oHead, x.oHead);
        // The division overwrites r with the quotient, so loading the dividend is a separate
        // callback and can be repeated for another attempt.
        const CValue want = ReplayMulti(
            layout,
            [&](CValue& r) {
              r.Part(true).roAssign(x.sRe());
              r.Part(false).roAssign(x.sIm());
            },
            [&](CValue& r) { r.View().roComplexDivUpdate(SQuark(y.oHead, y.puRe())); });
        // Flags left by the replay would otherwise be charged to the member and widen its
        // exponent.
        ClearFpStatusStub();
        const uint64 unBefore = unLiveBytes();
        const bool bClass = ref.bGetClass();
        auto& got = static_cast<CFComplexX&>(y.roHelpDivAssign(x));
        ClearFpStatusStub();
        // After a retry too, just the returned number may remain allocated, and the pool's class
        // setting must be as it was before the call.
        EXPECT_EQ(unLiveBytes(), unBefore + got.unSizeOf());
        EXPECT_EQ(ref.bGetClass(), bClass);
        CValue w = want;
        ASSERT_EQ(sDescribe(got), sComplexX(w)) << "E=" << unE << " M=" << unM << " i=" << i;
        // Extreme exponents and two-word exponents are checked word for word only; the comparison
        // with MPC is kept to moderate values.
        if (i % 4 == 0 || unE > 1) continue;
        ToMpfr(x.sRe(), pr);
        ToMpfr(x.sIm(), pi);
        mpc_set_fr_fr(mx, pr, pi, MPC_RNDNN);
        // pr and pi can be reused for the divisor because mpc_set_fr_fr has copied the dividend's
        // parts into mx.
        ToMpfr(y.sRe(), pr);
        ToMpfr(y.sIm(), pi);
        mpc_set_fr_fr(my, pr, pi, MPC_RNDNN);
        mpc_div(mz, mx, my, MPC_RNDNN);
        // The error is measured in units of the result's own mantissa length, so the bound of 8
        // means the same for one word as for four.
        EXPECT_LE(dUlpError(got.sRe(), got.sIm(), mz, got.oHead.unMantissaWords), 8.0) << i;
      }
      mpc_clear(mx);
      mpc_clear(my);
      mpc_clear(mz);
    }
  mpfr_clears(pr, pi, nullptr);
}

// The other multi-precision members: each against its steps, with the layout its table gives.
TEST_F(ComplexDivision, MultiMembersLayouts) {
  CPoolRef& ref = rCurrentPoolRef();
  std::mt19937_64 rng(99);
  for (int i = 0; i < kCases / 20; ++i) {
    const ulong unE = 1 + rng() % 2, unM = 1 + rng() % 3;
    CFComplexX& y = CFComplexX::roAllocate(UQuarkHead(unE, unM), ref);
    for (bool bRe : {true, false}) {
      SQuark part = bRe ? y.sRe() : y.sIm();
      // Every third divisor lies just below the upper limit of a one-word exponent, so that
      // intermediate steps can leave the range and the retry is exercised.
      Randomise(rng, part, i % 3 == 0 ? 0x7FFFFF00 : -100, i % 3 == 0 ? 0x7FFFFFFF : 100);
      if (rng() & 1) part.roNegateUpdate();
    }
    // A view of y's words, not a copy; the complex rows divide by it, so y must stay unchanged
    // while they run.
    const SQuark yv(y.oHead, y.puRe());
    const float f = float(dRandomPart(rng, true, true));
    const double d = dRandomPart(rng, false, true);
    // Setting the highest and lowest of 32 bits makes the value span all of them, so that one
    // mantissa word cannot hold it exactly.
    const ulong un = ulong(rng()) | 0x80000001u;
    if (f == 0.0f || d == 0.0) continue;
    CFReal4 r4(f);
    CFReal8 r8(d);
    CFComplex4 c4(f, -f);
    CFComplex8 c8(d, d);
    // A single operand keeps the divisor's layout, while a double needs at least two mantissa
    // words: a divisor with one gives a result with two, and one with three keeps three.
    const UQuarkHead own(unE, unM), wide(unE, std::max<ulong>(unM, 2));
    auto real = [&](double v, ulong m) {
      CValue a(1, m);
      SetPart(a.View(), v);
      return a;
    };
    CValue a4 = real(f, 1), a8 = real(d, 2), an = real(double(un), 2);
    // For real dividends r starts as the divisor, since the reverse kernel replaces it by dividend
    // / r.
    auto fromThis = [&](CValue& r) {
      r.Part(true).roAssign(y.sRe());
      r.Part(false).roAssign(y.sIm());
    };
    // One member under test: its call, the expected first layout, the callback that loads r and
    // the one that performs the division on it.
    struct SRow {
      const char* zName;
      std::function<ANumber&()> call;
      UQuarkHead head;
      std::function<void(CValue&)> make;
      std::function<void(CValue&, int)> compute;
    };
    int iPass = 0;
    const SRow rows[] = {
        {"CFReal4", [&]() -> ANumber& { return y.roHelpDivAssign(r4); }, own, fromThis,
         [&](CValue& r, int) { r.View().roComplexDivRevUpdate(a4.View()); }},
        {"CFReal8", [&]() -> ANumber& { return y.roHelpDivAssign(r8); }, wide, fromThis,
         [&](CValue& r, int) { r.View().roComplexDivRevUpdate(a8.View()); }},
        // An odd unsigned dividend of 32 bits: two mantissa words; the retry always two.
        {"ulong", [&]() -> ANumber& { return y.roHelpDivAssign(un); }, own, fromThis,
         [&](CValue& r, int) { r.View().roComplexDivRevUpdate(an.View()); }},
        {"CFComplex4", [&]() -> ANumber& { return y.roHelpDivAssign(c4); }, own,
         [&](CValue& r) {
           SetPart(r.Part(true), f);
           SetPart(r.Part(false), -f);
         },
         [&](CValue& r, int) { r.View().roComplexDivUpdate(yv); }},
        {"CFComplex8", [&]() -> ANumber& { return y.roHelpDivAssign(c8); }, wide,
         [&](CValue& r) {
           SetPart(r.Part(true), d);
           SetPart(r.Part(false), d);
         },
         [&](CValue& r, int) { r.View().roComplexDivUpdate(yv); }},
    };
    for (const SRow& row : rows) {
      iPass = 0;
      ClearFpStatusStub();
      CValue want = ReplayMulti(row.head, row.make, [&](CValue& r) { row.compute(r, iPass++); });
      ClearFpStatusStub();
      ANumber& got = row.call();
      ClearFpStatusStub();
      ASSERT_EQ(sDescribe(got), sComplexX(want)) << row.zName << " case " << i;
    }
  }
}

// Machine divisors with multi-precision dividends, and integers into {1, 1}.
TEST_F(ComplexDivision, MachineDivisorsOfMultiDividends) {
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 3), 1.0, 2.0, ref);
  CFRealX& xr = CFRealX::roMake(UQuarkHead(2, 1), 5.0, ref);
  CFComplex4 y4(3, 4);
  CFComplex8 y8(3, 4);
  auto& q1 = static_cast<CFComplexX&>(y4.roHelpDivAssign(x));
  auto& q2 = static_cast<CFComplexX&>(y8.roHelpDivAssign(xr));
  auto& q3 = static_cast<CFComplexX&>(y4.roHelpDivAssign(xr));
  // The wider operand sets the layout. q1 takes three mantissa words from x; q2 takes two exponent
  // words from xr and two mantissa words from the double divisor; q3 stays at one mantissa word
  // because the divisor is single.
  EXPECT_EQ(q1.oHead.unMantissaWords, 3u);
  EXPECT_EQ(q2.oHead.unExponentWords, 2u);
  EXPECT_EQ(q2.oHead.unMantissaWords, 2u);
  EXPECT_EQ(q3.oHead.unMantissaWords, 1u);
  EXPECT_NEAR(q1.sRe().dGetDouble(), 0.44, 1e-15);
  // Doubles between 0.5 and 1 are about 1.1e-16 apart, so this tolerance accepts nothing but the
  // double nearest to 0.6.
  EXPECT_NEAR(q2.sRe().dGetDouble(), 0.6, 1e-16);
  EXPECT_NEAR(q2.sIm().dGetDouble(), -0.8, 1e-16);
  // 4294967295 enters exactly with two mantissa words; the result keeps the divisor's {1, 1}.
  CFComplexX& one = CFComplexX::roMake(UQuarkHead(1, 1), 1.0f, 0.0f, ref);
  auto& q4 = static_cast<CFComplexX&>(one.roHelpDivAssign(ulong{4294967295u}));
  EXPECT_EQ(q4.oHead.unMantissaWords, 1u);
  // One mantissa word cannot hold 2^32 - 1, so the quotient by 1 is rounded up to 2^32.
  EXPECT_EQ(q4.sRe().dGetDouble(), 4294967296.0);
  ClearFpStatusStub();
}

// A quotient beyond one exponent word comes back with two; only the result stays allocated.
TEST_F(ComplexDivision, RetryFreesTheFirstResult) {
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& y = CFComplexX::roAllocate(UQuarkHead(1, 2), ref);
  CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(1, 2), ref);
  for (CFComplexX* p : {&y, &x}) {
    p->sRe().roAssign(SQuarkM2(1.5));
    p->sIm().SetZero();
  }
  // The first word of a part is its exponent, biased by 0x80000000. The divisor stores 0x10 and
  // the dividend 0xFFFFFFF0, so the quotient's exponent is about 0xFFFFFFE0, well above the
  // 0x7FFFFFFF that one word can express.
  y.puRe()[0] = 0x80000000u - 0x7FFFFFF0u;  // 2^-0x7FFFFFF0
  x.puRe()[0] = 0x80000000u + 0x7FFFFFF0u;
  const uint64 unBefore = unLiveBytes();
  auto& q = static_cast<CFComplexX&>(y.roHelpDivAssign(x));
  EXPECT_EQ(q.oHead.unExponentWords, 2u);
  // Growth by exactly the size of the returned number shows that the one-word result of the failed
  // attempt was freed.
  EXPECT_EQ(unLiveBytes(), unBefore + q.unSizeOf());
  // The overflow that caused the retry is consumed by the member and must not reach the caller.
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

}  // namespace
}  // namespace velmora
