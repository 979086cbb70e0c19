// In-place operations of the multi-precision real and its second stages into floating targets of
// every class. Single and double targets are checked against a replay of their steps (exact
// widening, the core's kernel in the working layout) with the narrowing done by MPFR; then the
// edge cases of the descriptors, limits, unary updates and the status protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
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

using test::CValue;

enum class EOp { kAssign, kAdd, kSubtr, kMult, kDiv };

template <class Target>
ANumber& rSecondStage(CFRealX& y, Target& t, EOp op) {
  switch (op) {
    case EOp::kAssign: return y.roHelpAssign(t);
    case EOp::kAdd: return y.roHelpAddUpdate(t);
    case EOp::kSubtr: return y.roHelpSubtrUpdate(t);
    case EOp::kMult: return y.roHelpMultUpdate(t);
    case EOp::kDiv: return y.roHelpDivUpdate(t);
  }
  return t;
}

// A view narrowed by MPFR: rounded to nearest, ties away from zero, to `bits`; outside the normal
// range the result is +0 and the flag is overflow or underflow.
double dNarrowByMpfr(const SQuark& in_w, int in_iBits, int in_iMaxExp, int in_iMinExp,
                     int& out_iFlag) {
  out_iFlag = 0;
  if (in_w.bIsZero()) return 0.0;
  mpfr_t v;
  mpfr_init2(v, 4096);
  test::ToMpfr(in_w, v);
  test::RoundAwayInPlace(v, in_iBits);
  const long e = mpfr_get_exp(v);
  double d = 0.0;
  if (e > in_iMaxExp) out_iFlag = 202;
  else if (e < in_iMinExp + 1) out_iFlag = 201;
  else d = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return d;
}

// The single and double targets: working layout, exact widening of the target's value, and the
// range of the narrowing.
struct SSingleTarget {
  using Target = CFReal4;
  static constexpr ulong kM = 1;
  static constexpr int kBits = 24, kMaxExp = 128, kMinExp = -126;
  static void Widen(SQuark& out_w, float in_f) {
    SQuarkM1 v;
    v.roSetFloat(&in_f);
    out_w.roAssign(v);
  }
  static double dValue(const CFReal4& in_t) { return in_t.fValue; }
};
struct SDoubleTarget {
  using Target = CFReal8;
  static constexpr ulong kM = 2;
  static constexpr int kBits = 53, kMaxExp = 1024, kMinExp = -1022;
  static void Widen(SQuark& out_w, double in_d) { out_w.roAssign(SQuarkM2(in_d)); }
  static double dValue(const CFReal8& in_t) { return in_t.dValue; }
};

class RealXInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ClearFpStatusStub();
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(mpfr_get_emin_min());
  }
  CFRealX& rRandom(ulong E, ulong M, sint64 lo, sint64 hi) {
    CFRealX& r = roAllocateRealX(rCurrentPoolRef(), UQuarkHead(E, M));
    SQuarkOfX v(r);
    test::Randomise(rng, v, lo, hi);
    if (rng() & 1) v.roNegateUpdate();
    return r;
  }
  CFRealX& rMake(ulong E, ulong M, double d) {
    return CFRealX::roMake(UQuarkHead(E, M), d, rCurrentPoolRef());
  }
  int iCodeOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const zb::AException& e) {
      return e.iCode();
    }
    return 0;
  }
  // t op= y replayed: t widened exactly, combined by the core in the working layout, narrowed by
  // MPFR. A flag of the core's own step must make the operation fail; otherwise the code and the
  // value (kept on failure) must match the replay.
  template <class P, class V>
  void CheckIntoMachineTarget(CFRealX& y, V in_value, EOp op) {
    CValue wv(1, P::kM);
    SQuark wq = wv.View();
    if (op == EOp::kAssign) {
      wq.roAssign(SQuarkOfX(y));
    } else {
      P::Widen(wq, in_value);
      if (op == EOp::kAdd) wq.roAddUpdate(SQuarkOfX(y));
      if (op == EOp::kSubtr) wq.roSubtrUpdate(SQuarkOfX(y));
      if (op == EOp::kMult) wq.roMultUpdate(SQuarkOfX(y));
      if (op == EOp::kDiv) wq.roDivUpdate(SQuarkOfX(y));
    }
    const bool bKernelFlag = uiClearFpStatus() != 0;
    int iFlag = 0;
    const double dExpected =
        op == EOp::kAssign ? dNarrowByMpfr(SQuarkOfX(y), P::kBits, P::kMaxExp, P::kMinExp, iFlag)
                           : dNarrowByMpfr(wq, P::kBits, P::kMaxExp, P::kMinExp, iFlag);
    typename P::Target t(in_value);
    const int iCode = iCodeOf([&] { rSecondStage(y, t, op); });
    if (bKernelFlag) {
      EXPECT_NE(iCode, 0) << int(op);
    } else {
      EXPECT_EQ(iCode, iFlag) << int(op);
      EXPECT_EQ(P::dValue(t), iCode == 0 ? dExpected : double(in_value)) << int(op);
    }
  }
  std::mt19937_64 rng{1214};
};

// t op= y for single and double targets: widened exactly, combined by the core in {1, 1} or
// {1, 2}, narrowed on the first dropped bit; written only after a clear status.
TEST_F(RealXInPlace, IntoSingleAndDoubleAgainstMpfrNarrowing) {
  for (ulong E = 1; E <= 2; ++E)
    for (ulong M = 1; M <= 6; ++M)
      for (int i = 0; i < 40; ++i) {
        CFRealX& y = rRandom(E, M, -140, 140);
        const float f = std::ldexp(float(rng() % 0xFFFFFF + 1), int(rng() % 120) - 80);
        const double d = std::ldexp(double(rng() >> 11), int(rng() % 400) - 250);
        SCOPED_TRACE(testing::Message() << "E " << E << " M " << M);
        for (EOp op : {EOp::kAssign, EOp::kAdd, EOp::kSubtr, EOp::kMult, EOp::kDiv}) {
          CheckIntoMachineTarget<SSingleTarget>(y, f, op);
          CheckIntoMachineTarget<SDoubleTarget>(y, d, op);
        }
      }
}

// Multi-precision targets are combined in place in their own layout.
TEST_F(RealXInPlace, IntoMultiPrecisionTargets) {
  for (ulong M = 1; M <= 6; ++M) {
    CFRealX& y = rRandom(1 + M % 2, 7 - M, -50, 50);
    CFRealX& t = rRandom(2 - M % 2, M, -50, 50);
    CValue expected(t.oHead.unExponentWords, M);
    SQuark ev = expected.View();
    ev.roAssign(SQuarkOfX(t));
    ev.roMultUpdate(SQuarkOfX(y));
    t *= y;
    EXPECT_EQ(0, std::memcmp(t.puWords(), expected.vWords.data(), 4 * t.oHead.unGetWords()));
  }
  CFRealX& x = rMake(1, 2, 1.5);
  x += x;
  EXPECT_TRUE(x == slong{3});
  CFRealX& xSame = x;  // one object in both roles, named twice so that no warning doubts it
  x -= xSame;
  EXPECT_TRUE(x.bIsZero());
  EXPECT_EQ(uiClearFpStatus(), 0u);
  // Exponent beyond the target's words: 202 or 201 and zero.
  CFRealX& big = rMake(2, 2, 1.0);
  big.AssignExponent(0);
  SQuarkOfX bv(big);
  for (sint64 x40 : {sint64{1} << 40, -(sint64{1} << 40)}) {
    const uint64 u = uint64(x40) ^ 0x8000000000000000ull;
    bv.puWords[0] = ulong(u);
    bv.puWords[1] = ulong(u >> 32);
    CFRealX& t = rMake(1, 2, 7.0);
    EXPECT_EQ(iCodeOf([&] { t.roAssign(big); }), x40 > 0 ? 202 : 201);
    EXPECT_TRUE(t.bIsZero());
  }
  // Division by zero: a single or double target keeps its value, a multi-precision one is zero.
  CFRealX& zero = rMake(1, 2, 0.0);
  CFReal8 d5(5.0);
  EXPECT_EQ(iCodeOf([&] { zero.roHelpDivUpdate(d5); }), 203);
  EXPECT_STREQ(zMessageText(), "CFRealX::roHelpDivUpdate(CFReal8&)");
  EXPECT_EQ(d5.dValue, 5.0);
  CFRealX& x5 = rMake(1, 2, 5.0);
  EXPECT_EQ(iCodeOf([&] { x5 /= zero; }), 203);
  EXPECT_TRUE(x5.bIsZero());
}

TEST_F(RealXInPlace, SecondStageEdgeCases) {
  CPoolRef& ref = rCurrentPoolRef();
  // 1/3 with four words into a single; 2^200 overflows with the target kept.
  auto& rThird = static_cast<CFFractional&>(AFRealExact::roMake(ulong{1}, ulong{3}, true, ref));
  CFRealX& third = CFRealX::roMake(UQuarkHead(1, 4), rThird, ref);
  CFReal4 f(9.0f);
  third.roHelpAssign(f);
  EXPECT_EQ(f.fValue, 1.0f / 3.0f);
  CFRealX& huge = rMake(1, 2, std::ldexp(1.0, 200));
  EXPECT_EQ(iCodeOf([&] { huge.roHelpAssign(f); }), 202);
  EXPECT_STREQ(zMessageText(), "CFRealX::roHelpAssign(CFReal4&)");
  EXPECT_EQ(f.fValue, 1.0f / 3.0f);
  // 1 + 2^-24 - 2^-31 in two words: added to 0 it rounds twice to 1 + 2^-23; assigned, to 1.
  CFRealX& v = rMake(1, 2, 1.0 + std::ldexp(1.0, -24) - std::ldexp(1.0, -31));
  CFReal4 z(0.0f);
  v.roHelpAddUpdate(z);
  EXPECT_EQ(z.fValue, 1.0f + std::ldexp(1.0f, -23));
  v.roHelpAssign(z);
  EXPECT_EQ(z.fValue, 1.0f);
  // Complex single targets.
  CFRealX& x15 = rMake(1, 1, 1.5);
  CFComplex4 c(2.0f, 3.0f);
  x15.roHelpAssign(c);
  EXPECT_EQ(c.fRe, 1.5f);
  EXPECT_EQ(c.fIm, 0.0f);
  CFComplex4 c1(2.0f, 3.0f);
  x15.roHelpAddUpdate(c1);
  EXPECT_EQ(c1.fRe, 3.5f);
  EXPECT_EQ(c1.fIm, 3.0f);
  CFComplex4 c2(2.0f, 3.0f);
  rMake(1, 1, 2.0).roHelpMultUpdate(c2);
  EXPECT_EQ(c2.fRe, 4.0f);
  EXPECT_EQ(c2.fIm, 6.0f);
  CFComplex4 c3(2.0f, 3.0f);
  x15.roHelpAssignToIm(c3);
  EXPECT_EQ(c3.fRe, 2.0f);
  EXPECT_EQ(c3.fIm, 1.5f);
  CFComplex4 c4(1e30f, 1.0f);
  EXPECT_EQ(iCodeOf([&] { rMake(1, 2, 1e10).roHelpMultUpdate(c4); }), 202);
  EXPECT_EQ(c4.fRe, 1e30f);
  EXPECT_EQ(c4.fIm, 1.0f);
  // Complex multi-precision target: the imaginary part stays when the real part's exponent fails.
  CFComplexX& cx = roAllocateComplexX(ref, UQuarkHead(1, 2));
  SQuarkOfX(cx, true).roAssign(SQuarkM2(5.0));
  SQuarkOfX(cx, false).roAssign(SQuarkM2(7.0));
  CFRealX& far = rMake(2, 2, 1.0);
  far.puWords()[1] = 0x80000001u;  // exponent 2^32
  EXPECT_EQ(iCodeOf([&] { far.roHelpAssign(cx); }), 202);
  EXPECT_TRUE(SQuarkOfX(cx, true).bIsZero());
  EXPECT_TRUE(SQuarkOfX(cx, false).bIsEqual(SQuarkM2(7.0)));
  // A zero with a wild exponent assigns +0 without a flag.
  CFRealX& wildZero = rMake(2, 2, 0.0);
  wildZero.puWords()[1] = 0xFFFFFFFFu;
  CFReal4 w(3.0f);
  wildZero.roHelpAssign(w);
  EXPECT_EQ(w.fValue, 0.0f);
  EXPECT_FALSE(std::signbit(w.fValue));
}

TEST_F(RealXInPlace, DescriptorsLimitsAndExponents) {
  CFRealX& x23 = rMake(2, 3, 1.0);
  EXPECT_EQ(x23.unGetExponentLength(), 64u);
  EXPECT_EQ(x23.unGetMantissaLength(), 96u);
  EXPECT_EQ(x23.unElementType(), 2u);
  EXPECT_EQ(rMake(1, 1, 1.0).roSetEpsilon().dGetDouble(), std::ldexp(1.0, -31));
  EXPECT_EQ(rMake(1, 2, 1.0).roSetEpsilon().dGetDouble(), std::ldexp(1.0, -63));
  EXPECT_EQ(rMake(1, 1, 1.0).roSetMax().lGetExponent(), INT32_MAX);
  EXPECT_EQ(rMake(1, 1, 1.0).roSetMinPositive().lGetExponent(), INT32_MIN);
  CFRealX& six = rMake(1, 2, 6.0);
  six.AssignExponent(0);
  EXPECT_EQ(six.dGetDouble(), 0.75);
  for (ulong E = 1; E <= 4; ++E)
    for (slong n : {0, 1, -1, 12345, INT32_MAX, INT32_MIN}) {
      CFRealX& r = rMake(E, 1, 3.0);
      r.AssignExponent(n);
      EXPECT_EQ(r.lGetExponent(), n) << E;
      ANumber& rExp = r.roGetExponent();
      EXPECT_TRUE(rExp == static_cast<ANumber&>(AFInteger::roMake(
                              ulong(n < 0 ? 0u - ulong(n) : ulong(n)), n >= 0, rCurrentPoolRef())));
    }
  // Values beyond 32 bits clamp.
  CFRealX& far = rMake(2, 1, 1.0);
  far.puWords()[1] = 0x80000001u;
  EXPECT_EQ(far.lGetExponent(), INT32_MAX);
  far.puWords()[1] = 0x7FFFFFFEu;
  EXPECT_EQ(far.lGetExponent(), INT32_MIN);
}

TEST_F(RealXInPlace, MachineValues) {
  struct {
    double dIn;
    float fOut;
  } const aCases[] = {{std::ldexp(1.0, 200), INFINITY}, {-std::ldexp(1.0, 200), -INFINITY},
                      {std::ldexp(1.0, -200), 0.0f},  {1.0 - std::ldexp(1.0, -25), 1.0f}};
  for (const auto& c : aCases) {
    float f = 7.0f;
    rMake(1, 2, c.dIn).GetValue(&f);
    EXPECT_EQ(f, c.fOut) << c.dIn;
    EXPECT_EQ(uiClearFpStatus(), 0u);
  }
  float f = 0;
  rMake(1, 1, 1.0 + std::ldexp(1.0, -30)).GetValue(&f);
  EXPECT_EQ(f, 1.0f);
  // Narrowing at the range's edges: 2^127 is fine, a mantissa rounding to 1 at 2^128 overflows.
  CFRealX& edge = rMake(1, 1, 0.5);
  edge.AssignExponent(128);
  EXPECT_EQ(edge.fGetFloat(), std::ldexp(1.0f, 127));
  EXPECT_EQ(uiClearFpStatus(), 0u);
  edge.puWords()[1] = 0xFFFFFFC0u;
  EXPECT_EQ(edge.fGetFloat(), 0.0f);
  EXPECT_EQ(uiClearFpStatus() & kFpOverflow, kFpOverflow);
  double d = 1;
  CFRealX& tiny = rMake(1, 2, 1.0);
  tiny.AssignExponent(-2000);
  tiny.GetValue(&d);
  EXPECT_EQ(d, 0.0);
  // Integer division is not defined for floating numbers.
  EXPECT_EQ(iCodeOf([&] { rMake(1, 1, 7.0).roRemLong(slong{0}); }), 10005);
  EXPECT_STREQ(zMessageText(), "SQuark::roRem(SQuark&)");
  EXPECT_EQ(iCodeOf([&] { rMake(1, 1, 7.0).roIntQuotLong(ulong{4}, false); }), 10005);
  EXPECT_STREQ(zMessageText(), "SQuark::roIntQuot(SQuark&)");
  EXPECT_EQ(iCodeOf([&] { rMake(1, 1, 7.0).sIntDivLong(slong{2}); }), 10005);
  EXPECT_STREQ(zMessageText(), "SQuark::sIntDiv(SQuark&)");
}

TEST_F(RealXInPlace, UnaryUpdates) {
  CFRealX& zero = rMake(1, 2, 0.0);
  zero.roNegateUpdate();
  EXPECT_EQ(zero.puWords()[1], 0u);
  zero.roAbsUpdate();
  EXPECT_EQ(zero.puWords()[1], 0u);
  EXPECT_EQ(iCodeOf([&] { rMake(1, 2, 0.0).roInverseUpdate(); }), 203);
  EXPECT_EQ(rMake(1, 2, 4.0).roInverseUpdate().dGetDouble(), 0.25);
  rMake(1, 2, 0.0).roSqrtUpdate();
  EXPECT_EQ(uiClearFpStatus(), 0u);
  CFRealX& minus1 = rMake(1, 2, -1.0);
  EXPECT_EQ(iCodeOf([&] { minus1.roSqrtUpdate(); }), 404);
  EXPECT_STREQ(zMessageText(), "CFRealX::roSqrtUpdate");
  EXPECT_EQ(minus1.dGetDouble(), -1.0);
  EXPECT_NEAR(rMake(1, 2, 2.0).roSqrtUpdate().dGetDouble(), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(iCodeOf([&] { rMake(1, 2, 0.0).roInverseSqrtUpdate(); }), 203);
  // Powers of two by carry and borrow on the exponent words.
  EXPECT_EQ(rMake(1, 1, 1.0).roMultByPwr2Update(2147483646).lGetExponent(), INT32_MAX);
  CFRealX& one = rMake(1, 1, 1.0);
  EXPECT_EQ(iCodeOf([&] { one.roMultByPwr2Update(INT32_MAX); }), 202);
  EXPECT_STREQ(zMessageText(), "CFRealX::roMultByPwr2Update(long)");
  EXPECT_TRUE(one.bIsZero());
  EXPECT_EQ(rMake(2, 1, 1.0).roMultByPwr2Update(INT32_MAX).lGetExponent(), INT32_MAX);
  EXPECT_EQ(rMake(1, 1, 1.0).roMultByPwr2Update(INT32_MIN).lGetExponent(), INT32_MIN + 1);
  EXPECT_EQ(iCodeOf([&] { rMake(1, 1, 0.25).roMultByPwr2Update(INT32_MIN); }), 201);
  rMake(1, 1, 0.0).roMultByPwr2Update(INT32_MAX);
  EXPECT_EQ(uiClearFpStatus(), 0u);
  // Fractional parts.
  struct {
    double dIn, dOut;
  } const aFrac[] = {{2.75, 0.75}, {-2.75, 0.25}, {-3.0, 0.0}, {0.3, 0.3}, {-0.25, 0.75},
                     {536870912.5, 0.5}, {1073741824.0, 0.0}, {2147483647.0, 0.0}};
  for (const auto& c : aFrac) {
    CFRealX& r = rMake(1, 1, c.dIn);
    const double dBefore = r.dGetDouble();
    r.roFracPartUpdate();
    EXPECT_EQ(r.dGetDouble(), c.dIn == 0.3 ? dBefore : c.dOut) << c.dIn;
  }
  // Machine integers.
  CFRealX& x5 = rMake(1, 2, 5.0);
  EXPECT_EQ(iCodeOf([&] { x5 /= slong{0}; }), 203);
  EXPECT_STREQ(zMessageText(), "CFRealX::operator/=(long)");
  EXPECT_TRUE(x5.bIsZero());
  CFRealX& u1 = rMake(1, 1, 0.0);
  u1 = ulong{4294967295u};
  EXPECT_EQ(u1.dGetDouble(), 4294967296.0);
  CFRealX& u2 = rMake(1, 2, 0.0);
  u2 = ulong{4294967295u};
  EXPECT_EQ(u2.dGetDouble(), 4294967295.0);
  u2 -= ulong{4294967295u};
  EXPECT_TRUE(u2.bIsZero());
  // Second stages with this number as the source.
  CFReal4 t0(0.0f);
  EXPECT_EQ(iCodeOf([&] { rMake(1, 2, 1.0).roHelpDivRevUpdate(t0); }), 203);
  EXPECT_EQ(t0.fValue, 0.0f);
  CFReal4 t1(1.0f);
  EXPECT_EQ(iCodeOf([&] { rMake(1, 2, -std::ldexp(1.0, 200)).roHelpAbsUpdate(t1); }), 202);
  EXPECT_EQ(t1.fValue, 1.0f);
  CFRealX& t5 = rMake(1, 3, 5.0);
  rMake(1, 1, 3.0).roHelpSubtrRevUpdate(t5);
  EXPECT_TRUE(t5 == slong{-2});
  rMake(1, 1, 3.0).roHelpDivRevUpdate(t5);
  EXPECT_EQ(t5.dGetDouble(), -1.5);
  CFReal8 t8(4.0);
  rMake(1, 2, 1.0).roHelpDivRevUpdate(t8);
  EXPECT_EQ(t8.dValue, 0.25);
  CFRealX& ax = rMake(1, 3, 0.0);
  rMake(1, 1, -2.5).roHelpAbsUpdate(ax);
  EXPECT_EQ(ax.dGetDouble(), 2.5);
}

}  // namespace
}  // namespace velmora
