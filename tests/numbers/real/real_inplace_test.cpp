// In-place operations of single and double reals: the status protocol (compute, read, throw 202,
// 201 or 203 with the target unchanged), the zero rule, the second stages from single and double
// sources into every real target, and the operand kinds that have no second stage.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "elements/isotop.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// The outcome of an in-place call: the target's bits afterwards, after the thrown code if any.
template <class Real, class F>
std::string sRun(Real& io_r, F in_call) {
  // s stays empty on success, so the text is just the target's value; a caught code goes in front
  // of it. The target is read after the catch in both cases, which is how a throwing row proves
  // that its target was left alone.
  std::string s;
  try {
    in_call(io_r);
  } catch (const zb::AException& e) {
    s = "throw " + std::to_string(e.iCode()) + " ";
  }
  char buf[24];
  if constexpr (std::is_same_v<Real, CFReal4>)
    snprintf(buf, sizeof buf, "%a", double(io_r.fValue));
  else
    snprintf(buf, sizeof buf, "%a", io_r.dValue);
  s += buf;
  return s;
}

// The pool is created only if none exists yet and is then kept. The status flags are shared state
// as well: SetUp clears them, and TearDown fails a test that leaves one pending.
class RealInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ClearFpStatusStub();
  }
  void TearDown() override { EXPECT_EQ(uiClearFpStatus(), 0u); }
};

std::string sHex(double d) {
  char buf[32];
  snprintf(buf, sizeof buf, "%a", d);
  return buf;
}

TEST_F(RealInPlace, SingleTargetTable) {
  using Op = std::function<void(CFReal4&)>;
  // A result below the smallest normal single, 2^-126, is refused with 201 rather than stored as a
  // denormal: 1 / 2^127 throws, 1 / 2^126 is just in range. AssignExponent counts for a fraction
  // in [0.5, 1): 6 is 0.75 * 2^3, so exponent 1 gives 1.5. For 1.0 = 0.5 * 2^1, exponent 128 gives
  // 2^127, while 129 would be 2^128, hence 202.
  struct {
    // The sign of a zero is part of the expectation: 0 *= -3.0 must stay +0 where IEEE gives -0,
    // and AssignExponent turns -0 into +0, but -3 *= 0 gives -0.
    float fStart;
    // Rows with a roHelp call run the second stage on the source x with the target as argument;
    // the Rev form stores source minus target, so x = 0 and t = 2 leave -2. An exact fraction is
    // accepted by roAssignRe but refused with 102 by roAssignAbs.
    Op call;
    // Sums round to double and then to single. In 2^-30 + 16777217 the double step drops the
    // 2^-30, and the single step then breaks a tie to the even 16777216; one direct rounding would
    // give 16777218.
    std::string sExpected;
  } cases[] = {
      {1.0f, [](CFReal4& t) { t += slong{16777216}; }, sHex(16777216.0)},
      {std::ldexp(1.0f, -30), [](CFReal4& t) { t += slong{16777217}; }, sHex(16777216.0)},
      {-3.0f, [](CFReal4& t) { t *= slong{0}; }, "-0x0p+0"},
      {-3.0f, [](CFReal4& t) { t /= slong{0}; }, "throw 203 " + sHex(-3.0)},
      {1e-30f, [](CFReal4& t) { t /= ulong{1000000000}; }, "throw 201 " + sHex(double(1e-30f))},
      {0.0f, [](CFReal4& t) { t = ulong{4294967295u}; }, sHex(4294967296.0)},
      {2.0f, [](CFReal4& t) { t = std::numeric_limits<float>::quiet_NaN(); }, "throw 105 " + sHex(2.0)},
      {2.0f, [](CFReal4& t) { t = 1e300; }, "throw 202 " + sHex(2.0)},
      {2.0f, [](CFReal4& t) { t = 1e-50; }, "throw 201 " + sHex(2.0)},
      {3.0e38f, [](CFReal4& t) { t += 3.0e38f; }, "throw 202 " + sHex(double(3.0e38f))},
      {1.0f, [](CFReal4& t) { t += std::ldexp(1.0, -24) + std::ldexp(1.0, -60); }, sHex(1.0)},
      {std::ldexp(1.0f, -100), [](CFReal4& t) { t *= std::ldexp(1.0f, -40); },
       "throw 201 " + sHex(std::ldexp(1.0, -100))},
      {0.0f, [](CFReal4& t) { t *= -3.0; }, "0x0p+0"},
      {1.0f, [](CFReal4& t) { t -= 1.0f; }, "0x0p+0"},
      {0.0f, [](CFReal4& t) { t.roInverseUpdate(); }, "throw 203 0x0p+0"},
      {std::ldexp(1.0f, 127), [](CFReal4& t) { t.roInverseUpdate(); }, "throw 201 " + sHex(std::ldexp(1.0, 127))},
      {std::ldexp(1.0f, 126), [](CFReal4& t) { t.roInverseUpdate(); }, sHex(std::ldexp(1.0, -126))},
      {-1.0f, [](CFReal4& t) { t.roSqrtUpdate(); }, "throw 404 " + sHex(-1.0)},
      {-0.0f, [](CFReal4& t) { t.roSqrtUpdate(); }, "-0x0p+0"},
      {0.0f, [](CFReal4& t) { t.roInverseSqrtUpdate(); }, "throw 203 0x0p+0"},
      {4.0f, [](CFReal4& t) { t.roInverseSqrtUpdate(); }, sHex(0.5)},
      {1.0f, [](CFReal4& t) { t.roMultByPwr2Update(200); }, "throw 202 " + sHex(1.0)},
      {1.0f, [](CFReal4& t) { t.roMultByPwr2Update(-126); }, sHex(std::ldexp(1.0, -126))},
      {1.0f, [](CFReal4& t) { t.roMultByPwr2Update(-127); }, "throw 201 " + sHex(1.0)},
      {-0.0f, [](CFReal4& t) { t.roMultByPwr2Update(5); }, "-0x0p+0"},
      {6.0f, [](CFReal4& t) { t.AssignExponent(1); }, sHex(1.5)},
      {-6.0f, [](CFReal4& t) { t.AssignExponent(0); }, sHex(-0.75)},
      {-0.0f, [](CFReal4& t) { t.AssignExponent(7); }, "0x0p+0"},
      {1.0f, [](CFReal4& t) { t.AssignExponent(129); }, "throw 202 " + sHex(1.0)},
      {1.0f, [](CFReal4& t) { t.AssignExponent(128); }, sHex(std::ldexp(1.0, 127))},
      {0.0f, [](CFReal4& t) { t.roNegateUpdate(); }, "-0x0p+0"},
      {-0.0f, [](CFReal4& t) { t.roAbsUpdate(); }, "0x0p+0"},
      {2.0f, [](CFReal4& t) { CFReal4 x(0.0f); x.roHelpSubtrRevUpdate(t); }, sHex(-2.0)},
      {1.0f, [](CFReal4& t) { CFReal4 x(1.0f); x.roHelpSubtrRevUpdate(t); }, "0x0p+0"},
      {5.0f, [](CFReal4& t) { CFReal8 x(-1e300); x.roHelpAbsUpdate(t); }, "throw 202 " + sHex(5.0)},
      {5.0f, [](CFReal4& t) { CFReal8 x(1e-300); x.roHelpAbsUpdate(t); }, "throw 201 " + sHex(5.0)},
      {5.0f, [](CFReal4& t) { t.roAssignRe(CFFractional::roMake(CFInteger4(1), CFInteger4(4), *CPoolRef::pCurrent)); }, sHex(0.25)},
      {5.0f, [](CFReal4& t) { CFReal8 x(3.0); t.roAssignIm(static_cast<ANumber&>(x)); }, "0x0p+0"},
      {5.0f, [](CFReal4& t) { t.roAssignAbs(static_cast<ANumber&>(CFFractional::roMake(CFInteger4(1), CFInteger4(4), *CPoolRef::pCurrent))); },
       "throw 102 " + sHex(5.0)},
      {5.0f, [](CFReal4& t) { CFReal4 x(-2.0f); t.roAssignAbs(static_cast<ANumber&>(x)); }, sHex(2.0)},
      {5.0f, [](CFReal4& t) { t.roAssignRe(roNewInfSigned(true)); }, "throw 102 " + sHex(5.0)},
      {5.0f, [](CFReal4& t) { t.roAssignAbs(roNewInfSigned(false)); }, "throw 102 " + sHex(5.0)},
      {5.0f, [](CFReal4& t) { t.roAssignRe(roNewInfUnsigned()); }, "throw 102 " + sHex(5.0)},
      {5.0f, [](CFReal4& t) { t.roAssignAbs(roNewInfUnsigned()); }, "throw 102 " + sHex(5.0)},
  };
  for (const auto& c : cases) {
    CFReal4 t(c.fStart);
    EXPECT_EQ(sRun(t, c.call), c.sExpected) << "start " << c.fStart << " expected " << c.sExpected;
    // A flag left by this row would be charged to the next one, so none may remain, even after a
    // throw.
    EXPECT_EQ(uiClearFpStatus(), 0u) << c.sExpected;
  }
}

// The edges are now those of double: for 1.0 = 0.5 * 2^1, exponent 1025 means 2^1024 and -1022
// means 2^-1023, both outside the normal range. Subtracting 4294967295 must give its exact
// negative, with no 32-bit wrap.
TEST_F(RealInPlace, DoubleTargetTable) {
  using Op = std::function<void(CFReal8&)>;
  struct {
    double dStart;
    Op call;
    std::string sExpected;
  } cases[] = {
      {1e-300, [](CFReal8& t) { t /= ulong{1000000000}; }, "throw 201 " + sHex(1e-300)},
      {0.0, [](CFReal8& t) { t = ulong{4294967295u}; }, sHex(4294967295.0)},
      {0.0, [](CFReal8& t) { t -= ulong{4294967295u}; }, sHex(-4294967295.0)},
      {1.0, [](CFReal8& t) { t /= 0.0f; }, "throw 203 " + sHex(1.0)},
      {0.0, [](CFReal8& t) { CFReal8 x(0.0); x.roHelpDivRevUpdate(t); }, "throw 203 0x0p+0"},
      {4.0, [](CFReal8& t) { CFReal8 x(1.0); x.roHelpDivRevUpdate(t); }, sHex(0.25)},
      {1.0, [](CFReal8& t) { t.AssignExponent(1025); }, "throw 202 " + sHex(1.0)},
      {1.0, [](CFReal8& t) { t.AssignExponent(-1022); }, "throw 201 " + sHex(1.0)},
  };
  for (const auto& c : cases) {
    CFReal8 t(c.dStart);
    EXPECT_EQ(sRun(t, c.call), c.sExpected) << c.sExpected;
    EXPECT_EQ(uiClearFpStatus(), 0u) << c.sExpected;
  }
}

TEST_F(RealInPlace, PendingFlagIsChargedAndTextNamesTheOperation) {
  CFReal4 t(1.0f);
  CFReal4 y(2.0f);
  // 1 + 2 cannot overflow, so the 202 comes from the flag raised here: the operation reads the
  // status after computing and does not discard older flags first.
  RaiseFpException(1);
  EXPECT_EQ(sRun(t, [&](CFReal4& r) { y.roHelpAddUpdate(r); }), "throw 202 " + sHex(1.0));
  EXPECT_STREQ(zMessageText(), "CFReal4::roHelpAddUpdate(CFReal4&)");
  CFReal8 d(1.0);
  EXPECT_EQ(sRun(d, [&](CFReal8& r) { CFReal4 z(0.0f); z.roHelpDivUpdate(r); }), "throw 203 " + sHex(1.0));
  EXPECT_STREQ(zMessageText(), "CFReal4::roHelpDivUpdate(CFReal8&)");
}

TEST_F(RealInPlace, LimitsDescriptorsAndValues) {
  CFReal4 s(0.0f);
  CFReal8 d(0.0);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<CFReal4&>(s.roSetMax()).fValue), 0x7F7FFFFFu);
  // Exponents refer to a fraction in [0.5, 1): the largest single lies just under 2^128, and the
  // smallest normal, 2^-126, is 0.5 * 2^-125.
  EXPECT_EQ(s.lGetExponent(), 128);
  s.roSetMinPositive();
  EXPECT_EQ(s.lGetExponent(), -125);
  s.roSetEpsilon();
  EXPECT_EQ(s.fValue, std::ldexp(1.0f, 1 - slong(s.unGetMantissaLength())));
  d.roSetEpsilon();
  EXPECT_EQ(d.dValue, std::ldexp(1.0, 1 - slong(d.unGetMantissaLength())));
  d.roSetMax();
  EXPECT_EQ(d.lGetExponent(), 1024);
  EXPECT_EQ(static_cast<CFInteger4&>(d.roGetExponent()).sValue, 1024);
  // GetValue saturates instead of throwing: too large becomes an infinity with its sign, too small
  // becomes +0, even for -1e-50 and for 2^-140, which a denormal single could hold.
  struct {
    double d;
    std::uint32_t unBits;
  } narrow[] = {{0.1, 0x3DCCCCCDu}, {1e300, 0x7F800000u}, {-1e300, 0xFF800000u},
                {1e-50, 0u},       {-1e-50, 0u},         {std::ldexp(1.0, -140), 0u},
                {std::ldexp(1.0, -126), 0x00800000u}};
  for (const auto& c : narrow) {
    CFReal8 x(c.d);
    float f = 99.0f;
    x.GetValue(&f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), c.unBits) << c.d;
  }
  // A flag left pending by earlier work: the rounded single is written before the status decides.
  CFReal8 x(0.5);
  float f = 99.0f;
  // Nothing after GetValue clears the status, so the check in TearDown also requires GetValue to
  // have consumed this flag.
  RaiseFpException(2);
  x.GetValue(&f);
  EXPECT_EQ(f, 0.5f);
}

TEST_F(RealInPlace, MultiPrecisionTargets) {
  // The exponent words come first, then the mantissa words. Clearing them makes the value zero,
  // which the later 3 - y step relies on.
  auto makeX = [](ulong in_unE, ulong in_unM) -> CFRealX& {
    CFRealX& x = roMakeInBlock<CFRealX>(*CPoolRef::pCurrent, CFRealX::unBlockBytes(in_unE, in_unM),
                                        in_unE, in_unM);
    for (ulong i = 0; i < in_unE + in_unM; ++i) x.puWords()[i] = 0;
    return x;
  };
  CFRealX& x = makeX(1, 3);
  CFReal4(-2.5f).roHelpAbsUpdate(x);
  // The top bit of the first mantissa word is set for positive values and the fraction follows:
  // 0.625 is binary .101, so 0x50000000 plus 0x80000000. The exponent word is biased by
  // 0x80000000.
  EXPECT_EQ(x.puWords()[1], 0xD0000000u);  // +0.625 * 2^2
  EXPECT_EQ(x.puWords()[0], 0x80000002u);
  CFRealX& y = makeX(1, 2);
  CFReal8(3.0).roHelpSubtrRevUpdate(y);
  EXPECT_EQ(y.puWords()[1], 0xE0000000u);  // 3
  CFReal4(2.0f).roHelpAssign(y);
  CFReal8(5.0).roHelpAddUpdate(y);  // 7
  CFReal8(5.0).roHelpSubtrRevUpdate(y);  // -2
  EXPECT_EQ(y.puWords()[1], 0x40000000u);
  EXPECT_EQ(y.puWords()[0], 0x80000002u);
  CFRealX& z = makeX(1, 2);
  CFReal4(5.0f).roHelpAssign(z);
  CFReal4 dummy(0.0f);
  // sRun prints only single or double targets, so z is captured and a dummy passed; the cut to 9
  // characters drops the dummy's value.
  EXPECT_EQ(sRun(dummy, [&](CFReal4&) { CFReal4(0.0f).roHelpDivUpdate(z); }).substr(0, 9),
            "throw 203");
  // Unlike a single or double target, z does not keep its 5 when the division throws.
  EXPECT_TRUE(z.bIsZero());
  // A double with a one in its last place rounds into one mantissa word, exactly into two.
  CFRealX& w1 = makeX(1, 1);
  CFReal8(1.0 + std::ldexp(1.0, -52)).roHelpAssign(w1);
  // 1 + 2^-52 is (0.5 + 2^-53) * 2. One word has 31 fraction bits and loses the small part; a
  // second word starts at 2^-32, which puts 2^-53 at bit 10, 0x400.
  EXPECT_EQ(w1.puWords()[1], 0xC0000000u);
  CFRealX& w2 = makeX(1, 2);
  CFReal8(1.0 + std::ldexp(1.0, -52)).roHelpAssign(w2);
  EXPECT_EQ(w2.puWords()[2], 0x00000400u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(RealIsotop, ElementTypeForMantissa) {
  CFReal4 s(1.0f);
  EXPECT_EQ(&s.roGetIsotopForMantissa(0), &theIsotopReal4);
  EXPECT_EQ(&s.roGetIsotopForMantissa(24), &theIsotopReal4);
  EXPECT_EQ(&s.roGetIsotopForMantissa(25), &theIsotopReal8);
  EXPECT_EQ(&s.roGetIsotopForMantissa(53), &theIsotopReal8);
  for (ulong unBits : {54u, 64u, 65u}) {
    AIsotop& r = s.roGetIsotopForMantissa(unBits);
    // The same object comes back for 64 and for 96 bits, so its length is shared state set by the
    // request and must be read before the next one. The size includes one exponent word: 4 * (1 +
    // 2) = 12 bytes.
    EXPECT_EQ(&r, &theIsotopRealX);
    EXPECT_EQ(r.unGetMantissaLength(), unBits <= 64 ? 64u : 96u);
    EXPECT_EQ(r.unElementSize(), unBits <= 64 ? 12u : 16u);
  }
  // The value counts as well as the bit length: zero and magnitudes in the normal single range
  // give single, while values outside it stay double although only 24 bits were asked for.
  for (double d : {0.0, -3.40282346638528859812e+38, 1.17549435082228750797e-38})
    EXPECT_EQ(&CFReal8(d).roGetIsotopForMantissa(24), &theIsotopReal4) << d;
  for (double d : {1e-40, 3.5e+38, -1e-300})
    EXPECT_EQ(&CFReal8(d).roGetIsotopForMantissa(24), &theIsotopReal8) << d;
  EXPECT_TRUE(s.roGetIsotop().bIsAt(&s.fValue));
}

}  // namespace
}  // namespace velmora
