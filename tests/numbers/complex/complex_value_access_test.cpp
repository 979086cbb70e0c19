// Element types of complex values, export to machine numbers and the unary operations in place:
// the reciprocal against a plain C++ replay (its {1, 2} rung against the core narrowed by the MPFR
// model), scaling with its carry and borrow across exponent words, and the sign operations.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "elements/isotop.h"
#include "numbers/real/realx_support.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kCases = 20000 / kCaseDivisor;

class ComplexValueAccess : public ComplexFixture {};

// 1 / (c + di) as the library must give it: the parts, or the code it throws.
std::string sExpectedInverse(double c, double d, bool in_bSingle) {
  // The step type is a parameter of its own, so that a single number can be replayed in double on
  // its second attempt. The caller supplies R and so decides which attempt the flags belong to.
  auto replay = [&](CAttempt& R, bool bSingle) -> std::pair<double, double> {
    auto r_ = [&](double v) { return bSingle ? R.Round<float>(v) : R.Round<double>(v); };
    // Dividing by the larger part keeps the ratio at most 1 in size; equal parts take the second
    // branch. For 3 - 4i that branch gives r = -0.75, im = -1 / -6.25 = 0.16 and re = -0.16 *
    // -0.75 = 0.12.
    if (std::fabs(d) < std::fabs(c)) {
      const double r = r_(d / c);
      const double re = r_(1.0 / (c + d * r));
      return {re, r_(-re * r)};
    }
    const double r = r_(c / d);
    const double im = r_(-1.0 / (d + c * r));
    return {r_(-im * r), im};
  };
  bool bTrouble = false;
  std::pair<double, double> q;
  {
    CAttempt R;
    q = replay(R, in_bSingle);
    // The trouble is read out while the recorder is still in scope; the attempts below start with
    // fresh flags.
    bTrouble = R.bTrouble();
  }
  const char* zName = in_bSingle ? "CFComplex4" : "CFComplex8";
  if (!bTrouble) return in_bSingle ? sComplex4(fFlushed(q.first), fFlushed(q.second)) : sComplex8(dFlushed(q.first), dFlushed(q.second));
  ulong unCode = 0;
  if (in_bSingle) {
    CAttempt R;
    // The steps now round to double and the two results are narrowed to float once. An
    // intermediate outside the float range is thereby forgiven, but a result outside it is not.
    const auto w = replay(R, false);
    q = {R.Round<float>(w.first), R.Round<float>(w.second)};
    unCode = ulong(iCodeOf(R));
  } else {
    ClearFpStatusStub();
    CValue v = ComplexValue(1, 2, c, d);
    // This is the reversed division: the value in place is the divisor and one the dividend, so v
    // becomes its own reciprocal.
    v.View().roComplexDivRevUpdate(theQuarkOne);
    ulong unFlags = uiClearFpStatus();
    mpfr_t m;
    mpfr_init2(m, 128);
    double parts[2];
    for (int i = 0; i < 2; ++i) {
      ToMpfr(v.Part(i == 0), m);
      const SExpectedMachine e = NarrowFirstBit(m, 0, 53);
      parts[i] = e.dValue;
      // Kernel and narrowing flags end up in one mask, so trouble in either of them makes the
      // whole inverse throw.
      unFlags |= e.unFlags;
    }
    mpfr_clear(m);
    q = {parts[0], parts[1]};
    if (unFlags != 0) unCode = ulong(iDecodeFpStatus(unFlags));
  }
  // The answer holds either the parts or the thrown text, never both. That the old value is kept
  // is checked separately by the caller.
  if (unCode != 0) return std::to_string(unCode) + " " + zName + "::roInverseUpdate";
  return in_bSingle ? sComplex4(fFlushed(q.first), fFlushed(q.second)) : sComplex8(dFlushed(q.first), dFlushed(q.second));
}

TEST_F(ComplexValueAccess, InverseAgainstReplay) {
  std::mt19937_64 rng(1618);
  for (bool bSingle : {true, false})
    for (int i = 0; i < kCases; ++i) {
      const double c = dRandomPart(rng, bSingle, true), d = dRandomPart(rng, bSingle, true);
      // The replay would compute 0 / 0 here. Zero inputs have their own expectations in
      // InverseEdges.
      if (c == 0.0 && d == 0.0) continue;
      const std::string sWant = sExpectedInverse(c, d, bSingle);
      ClearFpStatusStub();
      // In the double rounds the single object gets zeros, since the drawn values may lie outside
      // the float range.
      CFComplex4 x4(bSingle ? static_cast<float>(c) : 0.0f, bSingle ? static_cast<float>(d) : 0.0f);
      CFComplex8 x8(c, d);
      AFComplexFloat& x = bSingle ? static_cast<AFComplexFloat&>(x4) : x8;
      const std::string sBefore = sDescribe(x);
      const std::string sThrow = sThrown([&] { x.roInverseUpdate(); });
      if (sThrow == "no throw") {
        ASSERT_EQ(sDescribe(x), sWant) << c << " " << d;
      } else {
        // sWant may be a description or a code. An unexpected throw, or a missing one, therefore
        // shows up as a text mismatch in whichever branch is taken.
        ASSERT_EQ(sThrow, sWant) << c << " " << d;
        ASSERT_EQ(sDescribe(x), sBefore);
      }
    }
}

TEST_F(ComplexValueAccess, InverseEdges) {
  CFComplex4 z4(-0.0f, 0.0f);
  CFComplex8 z8(0.0, -0.0);
  EXPECT_EQ(sThrown([&] { z4.roInverseUpdate(); }), "203 CFComplex4::roInverseUpdate");
  EXPECT_EQ(sThrown([&] { z8.roInverseUpdate(); }), "203 CFComplex8::roInverseUpdate");
  EXPECT_EQ(sDescribe(z4), sComplex4(-0.0f, 0.0f));
  // The reciprocal of 2^126 is 2^-126, the smallest normal float, and is accepted. One power
  // further, 2^-127 is denormal in float, so even the double attempt ends in 201 at its narrowing
  // and the old value stays.
  CFComplex4 a(std::ldexp(1.0f, 126), 0.0f);
  a.roInverseUpdate();
  EXPECT_EQ(sDescribe(a), sComplex4(std::ldexp(1.0f, -126), 0.0f));
  CFComplex4 b(std::ldexp(1.0f, 127), 0.0f);
  EXPECT_EQ(sThrown([&] { b.roInverseUpdate(); }), "201 CFComplex4::roInverseUpdate");
  EXPECT_EQ(sDescribe(b), sComplex4(std::ldexp(1.0f, 127), 0.0f));
  CFComplex8 e(1, 1);
  e.roInverseUpdate();
  EXPECT_EQ(sDescribe(e), sComplex8(0.5, -0.5));
  // The multi-precision number: the kernel in place; a zero is refused before it, unchanged.
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& zX = CFComplexX::roMake(UQuarkHead(1, 2), 0.0, 0.0, ref);
  const std::string sZero = sDescribe(zX);
  EXPECT_EQ(sThrown([&] { zX.roInverseUpdate(); }), "203 CFComplexX::roInverseUpdate");
  EXPECT_EQ(sDescribe(zX), sZero);
  // The expected value comes from the same kernel at the same layout, so this checks that the
  // member adds no further change to the kernel's result.
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(2, 3), 3.0, -4.0, ref);
  CValue want = ComplexValue(2, 3, 3.0, -4.0);
  want.View().roComplexDivRevUpdate(theQuarkOne);
  x.roInverseUpdate();
  EXPECT_EQ(sDescribe(x), sComplexX(want));
  // The reciprocal of the smallest one-word exponent leaves the range: 202, the kernel's output kept.
  CFComplexX& tiny = CFComplexX::roAllocate(UQuarkHead(1, 1), ref);
  // Assigning 1.5 first gives a normalised mantissa; the exponent word is then overwritten with 0,
  // its lowest value. The value is about 1.5 * 2^-(2^31 + 1), so its reciprocal needs exponent
  // 2^31, past the 2^31 - 2 that the word can reach.
  tiny.sRe().roAssign(SQuarkM1(1.5f));
  tiny.sIm().SetZero();
  tiny.puRe()[0] = 0;
  EXPECT_EQ(sThrown([&] { tiny.roInverseUpdate(); }), "202 CFComplexX::roInverseUpdate");
}

TEST_F(ComplexValueAccess, SignsAndScaling) {
  CFComplex4 z4(0, 0);
  // A machine zero takes the sign change and becomes -0. The multi-precision zero below has no
  // sign, so its mantissa word must stay 0.
  z4.roNegateUpdate();
  EXPECT_EQ(sDescribe(z4), sComplex4(-0.0f, -0.0f));
  CFComplex8 c8(1, 0);
  c8.roConjUpdate();
  EXPECT_EQ(sDescribe(c8), sComplex8(1, -0.0));
  CPoolRef& ref = rCurrentPoolRef();
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 1), 0.0f, 2.0f, ref);
  x.roNegateUpdate();
  EXPECT_TRUE(x.sRe().bIsZero());
  EXPECT_EQ(x.puRe()[1], 0u);
  EXPECT_EQ(x.sIm().fGetFloat(), -2.0f);
  x.roConjUpdate();
  EXPECT_EQ(x.sIm().fGetFloat(), 2.0f);

  // Single and double scaling: the old value kept on trouble, computed zeros stored as +0.
  CFComplex4 s(1.5f, -0.0f);
  // The factor is 2^3, so 1.5 becomes 12, while the -0 part is stored as +0. The two calls that
  // follow throw, and both must leave the 12 as it was.
  s.roMultByPwr2Update(3);
  EXPECT_EQ(sDescribe(s), sComplex4(12.0f, 0.0f));
  EXPECT_EQ(sThrown([&] { s.roMultByPwr2Update(200); }), "202 CFComplex4::roMultByPwr2Update(long)");
  EXPECT_EQ(sThrown([&] { s.roMultByPwr2Update(-140); }), "201 CFComplex4::roMultByPwr2Update(long)");
  EXPECT_EQ(sDescribe(s), sComplex4(12.0f, 0.0f));
  CFComplex8 t(1.0, 3.0);
  // 2^-1074 is a double, but a denormal one, so the scaling is refused although it would be exact.
  // The halving below then still starts from 1 and 3.
  EXPECT_EQ(sThrown([&] { t.roMultByPwr2Update(-1074); }), "201 CFComplex8::roMultByPwr2Update(long)");
  t.roMultByPwr2Update(-1);
  EXPECT_EQ(sDescribe(t), sComplex8(0.5, 1.5));
}

// The exponent words as one number of 32E bits: carries and borrows across words, overflow and
// underflow at the top, n = −2^31 taken as 2^31.
TEST_F(ComplexValueAccess, ScalingCarriesAcrossExponentWords) {
  // Cases give the raw exponent words, so limits can be set that no machine number reaches. An
  // empty vWant goes with a code: the part that left the range becomes zero, after overflow as
  // well as underflow.
  struct SCase {
    ulong unE;
    std::vector<ulong> vExponent;  // least significant first
    slong sPower;
    std::vector<ulong> vWant;  // empty: the part becomes zero
    const char* zThrow;
  };
  // In two words, adding 1 to {FFFFFFFF, 80000000} wraps the low word to 0 and carries into the
  // high one. Taking 2^31 from {7FFFFFFF, 80000000} leaves FFFFFFFF and borrows, giving 7FFFFFFF
  // on top.
  const SCase cases[] = {
      {1, {0x80000000u}, 1, {0x80000001u}, nullptr},
      {1, {0xFFFFFFFFu}, 1, {}, "202"},
      {1, {0x00000000u}, -1, {}, "201"},
      {1, {0x80000005u}, -1, {0x80000004u}, nullptr},
      {1, {0x80000000u}, INT32_MIN, {0x00000000u}, nullptr},
      {1, {0x7FFFFFFFu}, INT32_MIN, {}, "201"},
      {1, {0x80000000u}, INT32_MAX, {0xFFFFFFFFu}, nullptr},
      {2, {0xFFFFFFFFu, 0x80000000u}, 1, {0x00000000u, 0x80000001u}, nullptr},
      {2, {0x00000000u, 0x80000001u}, -1, {0xFFFFFFFFu, 0x80000000u}, nullptr},
      {2, {0xFFFFFFFFu, 0xFFFFFFFFu}, 1, {}, "202"},
      {2, {0x00000000u, 0x00000000u}, -2, {}, "201"},
      {2, {0x80000000u, 0x80000000u}, INT32_MIN, {0x00000000u, 0x80000000u}, nullptr},
      {2, {0x7FFFFFFFu, 0x80000000u}, INT32_MIN, {0xFFFFFFFFu, 0x7FFFFFFFu}, nullptr},
      {2, {0x80000001u, 0x80000000u}, INT32_MAX, {0x00000000u, 0x80000001u}, nullptr},
  };
  CPoolRef& ref = rCurrentPoolRef();
  for (const SCase& k : cases) {
    CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(k.unE, 1), ref);
    x.sRe().roAssign(SQuarkM1(1.5f));
    x.sIm().SetZero();
    // The exponent words come first, least significant at index 0, and the mantissa follows at
    // index unE. They are written after the assignment of 1.5, which would otherwise overwrite
    // them.
    for (ulong i = 0; i < k.unE; ++i) x.puRe()[i] = k.vExponent[i];
    const std::string sThrow = sThrown([&] { x.roMultByPwr2Update(k.sPower); });
    EXPECT_EQ(sThrow, k.zThrow ? std::string(k.zThrow) + " CFComplexX::roMultByPwr2Update(long)" : "no throw")
        << k.sPower;
    if (k.vWant.empty()) {
      EXPECT_TRUE(x.sRe().bIsZero());
    } else {
      for (ulong i = 0; i < k.unE; ++i) EXPECT_EQ(x.puRe()[i], k.vWant[i]) << k.sPower << " word " << i;
      // Scaling may touch the exponent only: the mantissa word must still be the one that 1.5 was
      // given.
      EXPECT_EQ(x.puRe()[k.unE], 0xE0000000u);
    }
    EXPECT_TRUE(x.sIm().bIsZero());
  }
  // n = 0 reads nothing: a pending flag stays for the caller.
  CFComplexX& y = CFComplexX::roMake(UQuarkHead(1, 1), 1.0f, 1.0f, ref);
  // Scaling by 1 would fit easily, so the 202 of the second call can come only from the flag that
  // the first call left alone.
  RaiseFpException(1);
  EXPECT_EQ(sThrown([&] { y.roMultByPwr2Update(0); }), "no throw");
  EXPECT_EQ(sThrown([&] { y.roMultByPwr2Update(1); }), "202 CFComplexX::roMultByPwr2Update(long)");
}

TEST_F(ComplexValueAccess, Export) {
  float f[2];
  double d[2];
  CFComplex8 a(1e300, -1e300);
  // Export does not throw on a value outside the float range: overflow turns into an infinity with
  // the part's sign and underflow into zero.
  a.GetValue(f);
  EXPECT_EQ(f[0], fPlusInfinity);
  EXPECT_EQ(f[1], fMinusInfinity);
  CFComplex8 b(1e-300, 1.0);
  b.GetValue(f);
  // The bits are compared because +0 and -0 are equal as floats, and the underflowed part must be
  // +0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f[0]), 0u);
  EXPECT_EQ(f[1], 1.0f);
  // A pending zero-divide flag alone: each part is still written.
  f[0] = f[1] = 7.0f;
  RaiseFpException(2);
  CFComplex8 c(0.1, 3.0);
  c.GetValue(f);
  EXPECT_EQ(f[0], 0.1f);
  EXPECT_EQ(f[1], 3.0f);
  CFComplex4 e(0.5f, -2.0f);
  e.GetValue(d);
  EXPECT_EQ(d[0], 0.5);
  EXPECT_EQ(d[1], -2.0);
  EXPECT_EQ(uiClearFpStatus(), 0u);

  // Multi-precision parts against the MPFR model of the narrowing, with the range rules.
  std::mt19937_64 rng(77);
  CPoolRef& ref = rCurrentPoolRef();
  mpfr_t v;
  mpfr_init2(v, 256);
  for (int i = 0; i < kCases / 20; ++i) {
    CFComplexX& x = CFComplexX::roAllocate(UQuarkHead(1 + rng() % 2, 1 + rng() % 3), ref);
    for (bool bRe : {true, false}) {
      SQuark p = bRe ? x.sRe() : x.sIm();
      // The exponents reach beyond both ends of the double range, so the float and the double
      // export each meet overflow, underflow and ordinary values.
      Randomise(rng, p, -1100, 1100);
      if (rng() & 1) p.roNegateUpdate();
    }
    x.GetValue(f);
    x.GetValue(d);
    for (int k = 0; k < 2; ++k) {
      SQuark p = k == 0 ? x.sRe() : x.sIm();
      ToMpfr(p, v);
      for (int iBits : {24, 53}) {
        const SExpectedMachine m = NarrowFirstBit(v, 0, iBits);
        double dWant = m.dValue;
        // Underflow and denormal results both export as +0, whatever the sign of the part; an
        // overflow keeps the sign.
        if (m.unFlags & (kFpUnderflow | kFpDenormal)) dWant = 0.0;
        else if (m.unFlags & kFpOverflow) dWant = p.bIsPositive() ? HUGE_VAL : -HUGE_VAL;
        if (iBits == 24)
          EXPECT_EQ(f[k], float(dWant)) << i;
        else
          EXPECT_EQ(d[k], dWant) << i;
      }
    }
    EXPECT_EQ(uiClearFpStatus(), 0u);
  }
  mpfr_clear(v);
}

TEST_F(ComplexValueAccess, ElementTypes) {
  CPoolRef& ref = rCurrentPoolRef();
  CFComplex8 tiny(1.0, 1e-40);
  // 1e-40 lies below the smallest normal float, about 1.18e-38, so 24 bits of mantissa are not
  // enough reason to choose single. A zero part, as in the next case, does not force the wider
  // type.
  EXPECT_EQ(&tiny.roGetIsotopForMantissa(24), static_cast<AIsotop*>(&theIsotopCompl8));
  CFComplex8 zero(0.0, -0.0);
  EXPECT_EQ(&zero.roGetIsotopForMantissa(24), static_cast<AIsotop*>(&theIsotopCompl4));
  CFComplex4 c4(1, 2);
  EXPECT_EQ(&c4.roGetIsotopForMantissa(53), static_cast<AIsotop*>(&theIsotopCompl8));
  // Lengths near 2^32 bits count their words in 64 bits.
  AIsotop& w = c4.roGetIsotopForMantissa(0xFFFFFFFFu);
  EXPECT_EQ(&w, static_cast<AIsotop*>(&theIsotopComplX));
  EXPECT_EQ(w.unGetMantissaLength(), 32u * 134217728u);
  // Each part's choice is copied before the other's: a small and a large part give the wider.
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 3), 1.0, 0.0, ref);
  // The imaginary part was made as zero, so exponent and mantissa are both set by hand. At about
  // 2^4999 it lies far outside the double range, so the multi-precision type is needed although 24
  // bits were asked for.
  x.puIm()[0] = 0x80000000u + 5000;
  x.sIm().puMantissa()[0] = kQuarkSignBit | kQuarkLeadBit;
  AIsotop& m = x.roGetIsotopForMantissa(24);
  EXPECT_EQ(m.unElementType(), 5u);
  CFComplexX& small = CFComplexX::roMake(UQuarkHead(1, 3), 1.0, 1e-40, ref);
  EXPECT_EQ(&small.roGetIsotopForMantissa(24), static_cast<AIsotop*>(&theIsotopCompl8));
  EXPECT_EQ(&small.roGetIsotopForMantissa(200), static_cast<AIsotop*>(&theIsotopComplX));
  // The type object is shared and carries the length of the latest request: 200 bits take 7 words,
  // hence 224. It must be read before another value aims it anew.
  EXPECT_EQ(theIsotopComplX.unGetMantissaLength(), 224u);
  // Aimed at the value.
  AIsotop& i = x.roGetIsotop();
  EXPECT_TRUE(i.bIsAt(x.puRe()));
  EXPECT_EQ(i.unGetExponentLength(), 32u);
  EXPECT_EQ(i.unGetMantissaLength(), 96u);
  EXPECT_EQ(x.unElementType(), 5u);
  EXPECT_EQ(x.unGetMantissaLength(), 96u);
  EXPECT_TRUE(c4.roGetIsotop().bIsAt(&c4.fRe));
}

// Square roots through the element operations; the inverse root of a zero keeps the zero and
// leaves a zero-divide flag.
TEST_F(ComplexValueAccess, SquareRoots) {
  CPoolRef& ref = rCurrentPoolRef();
  // The check runs after the root has succeeded, and the flags are cleared last so that one root
  // cannot disturb the next. The name of the element operation only labels a failure.
  auto expectRoot = [](const std::function<void()>& f, const char* zElementOp,
                       const std::function<void()>& check) {
    EXPECT_EQ(sThrown(f), "no throw") << zElementOp;
    check();
    ClearFpStatusStub();
  };
  // The principal root of -4 is 2i, and the real part must come out as exactly 0.
  CFComplex8 a(-4.0, 0.0);
  expectRoot([&] { a.roSqrtUpdate(); }, "CIsotopCompl8::SqrtUpdateN()", [&] {
    EXPECT_EQ(sDescribe(a), sComplex8(0.0, 2.0));
  });
  CFComplex8 b(0.0, 2.0);
  expectRoot([&] { b.roInverseSqrtUpdate(); }, "CIsotopCompl8::InverseSqrtUpdateN()", [&] {
    // 1 / sqrt(2i) = 1 / (1 + i) = 0.5 - 0.5i. The tolerance allows one step of 2^-54 towards zero
    // but not the step of 2^-53 away from it.
    EXPECT_NEAR(b.dRe, 0.5, 1e-16);
    EXPECT_NEAR(b.dIm, -0.5, 1e-16);
  });
  CFComplex4 c(-4.0f, 0.0f);
  expectRoot([&] { c.roSqrtUpdate(); }, "CIsotopCompl4::SqrtUpdateN()", [&] {
    EXPECT_EQ(sDescribe(c), sComplex4(0.0f, 2.0f));
  });
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 2), -4.0, 0.0, ref);
  expectRoot([&] { x.roSqrtUpdate(); }, "CIsotopComplX::SqrtUpdateN()", [&] {
    EXPECT_TRUE(x.sRe().bIsZero());
    EXPECT_EQ(x.sIm().dGetDouble(), 2.0);
  });
  CFComplex8 z(0.0, -0.0);
  z.roInverseSqrtUpdate();
  EXPECT_EQ(sDescribe(z), sComplex8(0.0, -0.0));
  // Nothing is thrown here; the zero divisor shows only in the status. Reading it also clears it,
  // so the next root starts without a flag.
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 203);
  CFComplex4 z4(-0.0f, 0.0f);
  z4.roInverseSqrtUpdate();
  EXPECT_EQ(sDescribe(z4), sComplex4(-0.0f, 0.0f));
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 203);
  CFComplexX& zx = CFComplexX::roMake(UQuarkHead(1, 2), 0.0, 0.0, ref);
  zx.roInverseSqrtUpdate();
  EXPECT_TRUE(zx.bIsZero());
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 203);
}

}  // namespace
}  // namespace velmora
