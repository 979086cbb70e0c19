// The promotion ladders of single and double reals against MPFR: the double rung is IEEE double
// (nearest even), the single rung double then single; a rung is in trouble exactly when its
// result is non-zero and below the normal range or at/above the overflow threshold, and then the
// next rung's result comes, with its class. The multi-precision rung replays the steps with the
// core itself. Then the mixed-class and negative-zero cases, one table.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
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

// The tests draw an operation with EOp(gen() % 4), so the enumerators must stay four and run from
// 0 without gaps.
enum EOp { kAdd, kSub, kMul, kDiv };

// A result as text: class and value bits (a multi-precision result by its words).
std::string sDescribe(ANumber& in_r) {
  std::ostringstream s;
  // A class without a branch below yields only its name and this space, which is why the tables
  // expect "CInfUnsigned " and "CFComplexX " with a trailing blank.
  s << in_r.zClassName() << " ";
  if (auto* p = dynamic_cast<CFReal4*>(&in_r)) {
    s << std::hex << std::bit_cast<std::uint32_t>(p->fValue);
  } else if (auto* q = dynamic_cast<CFReal8*>(&in_r)) {
    s << std::hex << std::bit_cast<std::uint64_t>(q->dValue);
  } else if (auto* x = dynamic_cast<CFRealX*>(&in_r)) {
    s << "{" << x->oHead.unExponentWords << "," << x->oHead.unMantissaWords << "}" << std::hex;
    // A zero leading mantissa word means the value is zero. Its exponent words then carry no
    // meaning and are printed as 0, so that two zeros with different leftovers there compare
    // equal.
    const ulong unFirst = x->puWords()[x->oHead.unExponentWords];
    for (ulong i = 0; i < x->oHead.unExponentWords + x->oHead.unMantissaWords; ++i)
      s << " " << (unFirst == 0 && i < x->oHead.unExponentWords ? 0u : x->puWords()[i]);
  } else if (auto* c = dynamic_cast<CFComplex4*>(&in_r)) {
    // Complex parts are printed in decimal with the stream's six digits, so these rows check class
    // and rough value, not the last bits.
    s << c->fRe << "," << c->fIm;
  } else if (auto* d = dynamic_cast<CFComplex8*>(&in_r)) {
    s << d->dRe << "," << d->dIm;
  }
  return s.str();
}

// The number lives in this function's stack frame; only the returned string outlasts the call.
std::string sReal4(float f) { return sDescribe(*new (alloca(sizeof(CFReal4))) CFReal4(f)); }
std::string sReal8(double d) { return sDescribe(*new (alloca(sizeof(CFReal8))) CFReal8(d)); }

// The {1, 2} multi-precision rung: a from its double exactly, then op b by the core.
std::string sMultiRung(double in_dA, double in_dB, EOp in_eOp) {
  // Since the expectation comes from the same core as the result, this rung checks that the ladder
  // hands over the right operands and precision, not the core's arithmetic.
  SQuarkM2 a(in_dA);
  SQuarkM2 b(in_dB);
  switch (in_eOp) {
    case kAdd: a.roAddUpdate(b); break;
    case kSub: a.roSubtrUpdate(b); break;
    case kMul: a.roMultUpdate(b); break;
    case kDiv: a.roDivUpdate(b); break;
  }
  CFRealX& x = CFRealX::roAllocate(theQuarkHeadM2, *CPoolRef::pCurrent);
  for (int i = 0; i < 3; ++i) x.puWords()[i] = a.aunWords[i];
  // The core steps may raise flags; left pending, they would disturb the next operation under
  // test.
  uiClearFpStatus();
  return sDescribe(x);
}

// The expected ladder result of a op b (exact machine values) starting at single or double.
std::string sExpected(double in_dA, double in_dB, EOp in_eOp, bool in_bSingleFirst) {
  mpfr_t a, b, r;
  // 64 bits hold a double exactly, so the only rounding of the operation is the one into the 53
  // bits of r.
  mpfr_inits2(64, a, b, nullptr);
  mpfr_init2(r, 53);
  mpfr_set_d(a, in_dA, MPFR_RNDN);
  mpfr_set_d(b, in_dB, MPFR_RNDN);
  switch (in_eOp) {
    case kAdd: mpfr_add(r, a, b, MPFR_RNDN); break;
    case kSub: mpfr_sub(r, a, b, MPFR_RNDN); break;
    case kMul: mpfr_mul(r, a, b, MPFR_RNDN); break;
    case kDiv: mpfr_div(r, a, b, MPFR_RNDN); break;
  }
  // Zero counts as a good result and has no exponent to test. 1e300 * 1e300 has exponent 1994,
  // above 1024, and so is in trouble at the double rung.
  auto trouble = [](const mpfr_t v, long lMinExp, long lMaxExp) {
    return !mpfr_zero_p(v) && (mpfr_get_exp(v) < lMinExp || mpfr_get_exp(v) > lMaxExp);
  };
  std::string s;
  if (in_bSingleFirst) {
    mpfr_t r24;
    mpfr_init2(r24, 24);
    // r24 is rounded from r and not from the exact result, to repeat the double-then-single
    // rounding. The exponent is tested after rounding, so a value just under 2^128 that rounds up
    // to it counts as overflow.
    mpfr_set(r24, r, MPFR_RNDN);
    // MPFR's exponent puts the value in [0.5, 1) times 2^e: normal singles have -125 <= e <= 128.
    if (!trouble(r24, -125, 128) && !trouble(r, -1021, 1024))
      s = sReal4(mpfr_zero_p(r24) ? 0.0f : mpfr_get_flt(r24, MPFR_RNDN));
    mpfr_clear(r24);
    // An empty s means the single rung was in trouble. No range test is needed here: with normal
    // singles the products and quotients lie between 2^-254 and 2^256, well within double.
    if (s.empty()) s = sReal8(mpfr_zero_p(r) ? 0.0 : mpfr_get_d(r, MPFR_RNDN));
  } else if (!trouble(r, -1021, 1024)) {
    // A zero of either sign is expected as +0, so -3 * 0 must not come back as -0.
    s = sReal8(mpfr_zero_p(r) ? 0.0 : mpfr_get_d(r, MPFR_RNDN));
  } else {
    s = sMultiRung(in_dA, in_dB, in_eOp);
  }
  mpfr_clears(a, b, r, nullptr);
  return s;
}

class RealLadder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // With the widest exponent range, a result beyond double keeps its true exponent for the
    // trouble test.
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ClearFpStatusStub();
  }
};

// Operands biased to the edges: powers of two near the range ends, all-ones mantissas, and
// random values of any exponent.
double dDraw(std::mt19937_64& io_gen, bool in_bSingle) {
  const int iMaxExp = in_bSingle ? 127 : 1023;
  const int iMinExp = in_bSingle ? -126 : -1022;
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_int_distribution<int> exp(iMinExp, iMaxExp);
  double d = 0;
  switch (pick(io_gen)) {
    case 0: d = std::ldexp(1.0, exp(io_gen)); break;
    // This is the largest finite value of the type, for single 2^127 * (2 - 2^-23).
    case 1: d = std::ldexp(1.0, iMaxExp) * (2.0 - std::ldexp(1.0, in_bSingle ? -23 : -52)); break;
    case 2: d = std::ldexp(1.0, iMinExp + int(io_gen() % 4)); break;
    case 3: d = double(io_gen() % 7); break;
    default: {
      const uint64 u = io_gen();
      // u >> 11 leaves 53 random bits, scaled into [0, 1). Adding 1 can round up to 2.0, which at
      // the top exponent makes d infinite; the test further down catches that.
      d = std::ldexp(1.0 + double(u >> 11) * std::ldexp(1.0, -53), exp(io_gen));
    }
  }
  if (in_bSingle) d = double(static_cast<float>(d));
  // Infinities and non-zero values below the normal range are replaced by 1.0, since the expected
  // results are worked out for normal operands and zeros.
  if (std::isinf(d) || (d != 0 && std::fabs(d) < (in_bSingle ? 1.17549435e-38 : 2.2250738585072014e-308)))
    d = 1.0;
  // The sign is also applied to zero, so -0 occurs as an operand.
  return (io_gen() & 1) ? -d : d;
}

TEST_F(RealLadder, MachineOperandRungsAgreeWithMpfr) {
  // The fixed seed repeats the same cases on each run, but uniform_int_distribution may draw
  // differently in another standard library, so a case number is only meaningful with the same
  // one.
  std::mt19937_64 gen(20261214);
  for (int iCase = 0; iCase < 20000; ++iCase) {
    const bool bLeftSingle = gen() & 1, bRightSingle = gen() & 1;
    const double dA = dDraw(gen, bLeftSingle), dB = dDraw(gen, bRightSingle);
    const EOp eOp = EOp(gen() % 4);
    // sExpected models finite results only; division by zero is left to the table in
    // MixedClassesAndZeros.
    if (eOp == kDiv && dB == 0) continue;
    CFReal4 a4(static_cast<float>(dA)), b4(static_cast<float>(dB));
    CFReal8 a8(dA), b8(dB);
    ANumber& a = bLeftSingle ? static_cast<ANumber&>(a4) : a8;
    ANumber& b = bRightSingle ? static_cast<ANumber&>(b4) : b8;
    ANumber* pR = nullptr;
    // A stale flag would look like trouble on the first rung and push the result up a class, as
    // the "pending flag" row shows.
    ClearFpStatusStub();
    switch (eOp) {
      case kAdd: pR = &a.operator+(b); break;
      case kSub: pR = &a.operator-(b); break;
      case kMul: pR = &a.operator*(b); break;
      case kDiv: pR = &a.operator/(b); break;
    }
    const std::string sGot = sDescribe(*pR);
    uiClearFpStatus();
    ASSERT_EQ(sGot, sExpected(dA, dB, eOp, bLeftSingle && bRightSingle))
        << "seed case " << iCase << ": " << dA << " op" << eOp << " " << dB;
  }
}

TEST_F(RealLadder, IntegerOperandRungsAgreeWithMpfr) {
  std::mt19937_64 gen(7);
  // These cover the ends of the 32-bit range; the last is written as a difference because
  // 2147483648 does not fit a 32-bit int. The gen() % 9 below must match the number of entries.
  const slong sInts[] = {0, 1, -1, 2, 3, 10, 1000000000, 2147483647, -2147483647 - 1};
  for (int iCase = 0; iCase < 8000; ++iCase) {
    const bool bSingle = gen() & 1;
    const double dX = dDraw(gen, bSingle);
    const bool bUnsigned = gen() & 1;
    const slong sN = sInts[gen() % 9];
    const ulong unN = static_cast<ulong>(gen());
    const double dN = bUnsigned ? double(unN) : double(sN);
    const EOp eOp = EOp(gen() % 4);
    const bool bLeft = gen() & 1;  // integer on the left: only - and / have such second stages
    // With the integer on the left the divisor is x, otherwise it is the integer.
    if (eOp == kDiv && (bLeft ? dX : dN) == 0) continue;
    if (bLeft && (eOp == kAdd || eOp == kMul)) continue;
    CFReal4 x4(static_cast<float>(dX));
    CFReal8 x8(dX);
    ANumber* pR = nullptr;
    // The roHelp...Assign(n) calls compute n - x and n / x, so the integer is the left operand
    // although x is the object called.
    auto call = [&](auto& x) {
      if (bLeft)
        pR = eOp == kSub ? (bUnsigned ? &x.roHelpSubtrAssign(unN) : &x.roHelpSubtrAssign(sN))
                         : (bUnsigned ? &x.roHelpDivAssign(unN) : &x.roHelpDivAssign(sN));
      else if (bUnsigned)
        pR = eOp == kAdd ? &x.operator+(unN) : eOp == kSub ? &x.operator-(unN)
           : eOp == kMul ? &x.operator*(unN) : &x.operator/(unN);
      else
        pR = eOp == kAdd ? &x.operator+(sN) : eOp == kSub ? &x.operator-(sN)
           : eOp == kMul ? &x.operator*(sN) : &x.operator/(sN);
    };
    ClearFpStatusStub();
    if (bSingle) call(x4); else call(x8);
    const std::string sGot = sDescribe(*pR);
    uiClearFpStatus();
    // The operands swap when the integer is on the left. The integer does not force a start at
    // double: a single x still begins at the single rung.
    ASSERT_EQ(sGot, bLeft ? sExpected(dN, dX, eOp, bSingle) : sExpected(dX, dN, eOp, bSingle))
        << iCase << ": " << dX << " op" << eOp << " " << dN << " left " << bLeft;
  }
}

std::string sOutcome(const std::function<ANumber&()>& in_call) {
  try {
    ANumber& r = in_call();
    const std::string s = sDescribe(r);
    // Only the success path clears the flags, after the result has been described. The check after
    // each table row therefore tests the throwing rows: an exception must leave no flag behind.
    uiClearFpStatus();
    return s;
  } catch (const zb::AException& e) {
    return "throw " + std::to_string(e.iCode()) + " " + zMessageText();
  }
}

TEST_F(RealLadder, MixedClassesAndZeros) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  auto frac = [&](uint64 n, uint64 d, bool bPos = true) -> ANumber& {
    return AFRealExact::roMake(n, d, bPos, ref);
  };
  auto big = [&](int iPower) -> ANumber& {  // 2^iPower as a multi-word integer
    // Words run from lowest to highest and the single bit sits in the last: 2^200 takes 200 / 32 +
    // 1 = 7 words with bit 8 set in the top one.
    std::vector<ulong> au(size_t(iPower / 32 + 1), 0);
    au.back() = 1u << (iPower % 32);
    return AFInteger::roMake(au.data(), au.size(), true, ref);
  };
  CFReal4 zero4(0.0f), mzero4(-0.0f), one4(1.0f), two4(2.0f), three4(3.0f), half4(0.5f);
  CFReal4 big4(3.0e38f), quarter4(0.25f);
  CFReal8 zero8(0.0), one8(1.0), big8(1e300), tiny8(1e-300), third8(1.0 / 3.0);
  CFReal4 mtwo4(-2.0f), mone4(-1.0f), tenth4(0.1f), big16(16777216.0f), onehalf4(1.5f);
  CFReal8 half8(0.5), tenth8(0.1);
  CFComplex8 c8a(0.5, 0), c8b(0.5, 1e-300);
  CFComplex4 c4a(1, 2), c4b(3.0e38f, 2), c4c(6, 3), c4d(0, 0);
  CFInteger4 i3(3), i24(16777217);
  CFReal8 two8(2.0);
  CFReal4 four4(4.0f), em30(1e-30f);
  CFComplex4 c4e(3.0e38f, 1);
  CFComplex8 c8c(1e300, 1);
  // in_au lists the exponent words, lowest first, and then the mantissa words. The top exponent
  // word carries the 0x80000000 bias, so {0, 0x80000000} is exponent 0.
  auto makeX = [&](ulong in_unE, ulong in_unM, std::vector<ulong> in_au) -> CFRealX& {
    CFRealX& x = CFRealX::roAllocate(UQuarkHead(in_unE, in_unM), ref);
    for (size_t i = 0; i < in_au.size(); ++i) x.puWords()[i] = in_au[i];
    return x;
  };
  CFRealX& x11 = makeX(1, 1, {0x80000001u, 0xC0000000u});           // 1
  CFRealX& x23 = makeX(2, 3, {0, 0x80000000u, 0xC0000000u, 0, 0});  // 0.5
  CFRealX& x13 = makeX(1, 3, {0x80000000u, 0, 0, 0});               // 0
  CFRealX& xhuge = makeX(1, 2, {0xFFFFFFFFu, 0xC0000000u, 0});      // 2^(2^31 - 2)
  // A non-zero number over a zero of either sign gives CInfUnsigned, while 0 / 0 throws 601 with a
  // text naming the stage that found it. The fraction 1/3 minus the double 1/3 gives 2^-54 / 3,
  // which shows that the fraction is not rounded to double first; that would give 0.
  struct {
    const char* zWhat;
    // The lambdas capture by reference, so operands are named locals that outlive the table.
    std::function<ANumber&()> call;
    // The result's mantissa follows the machine operand: 2^2000 plus a single gives {1,1}, plus a
    // double {1,2}. 2^2000 is 0.5 * 2^2001, hence exponent word 800007d1. When the exponent
    // outgrows one word a second is added: 2^(2^31 - 2) * 4 is 0.5 * 2^(2^31 + 1), stored as
    // 80000001 80000000.
    std::string sExpected;
  } cases[] = {
      {"3 - x", [&]() -> ANumber& { return i3.operator-(two4); }, sReal4(1.0f)},
      {"3 / x", [&]() -> ANumber& { return i3.operator/(two4); }, sReal4(1.5f)},
      {"3 - double", [&]() -> ANumber& { return i3.operator-(two8); }, sReal8(1.0)},
      {"3 / double", [&]() -> ANumber& { return i3.operator/(two8); }, sReal8(1.5)},
      {"3 / 0", [&]() -> ANumber& { return i3.operator/(zero4); }, "CInfUnsigned "},
      {"0 / 0 long", [&]() -> ANumber& { return zero8.roHelpDivAssign(slong{0}); },
       "throw 601 CFReal8::roHelpDivAssign(long): 0 / 0"},
      {"0 / -0", [&]() -> ANumber& { return zero4.operator/(mzero4); },
       "throw 601 CFReal4::roHelpDivAssign(CFReal4&): 0 / 0"},
      {"1 / -0", [&]() -> ANumber& { return one4.operator/(mzero4); }, "CInfUnsigned "},
      {"-0 / long 0", [&]() -> ANumber& { return mzero4.operator/(slong{0}); },
       "throw 601 CFReal4::operator/(long): 0 / 0"},
      {"-2 * long 0", [&]() -> ANumber& { return mtwo4.operator*(slong{0}); }, sReal4(0.0f)},
      {"x + -x", [&]() -> ANumber& { return one4.operator+(mone4); }, sReal4(0.0f)},
      {"-0 negated", [&]() -> ANumber& { return zero4.operator-(); }, sReal4(-0.0f)},
      {"float - fraction 1/3", [&]() -> ANumber& { return one4.operator-(frac(1, 3)); },
       sReal4(static_cast<float>(2.0 / 3.0))},
      {"1/3 - double 1/3", [&]() -> ANumber& { return frac(1, 3).operator-(third8); },
       sReal8(std::ldexp(1.0, -54) / 3.0)},
      {"2^200 + 1.5", [&]() -> ANumber& { return big(200).operator+(onehalf4); },
       sReal8(std::ldexp(1.0, 200))},
      {"2^200 / 1", [&]() -> ANumber& { return big(200).operator/(one4); }, sReal8(std::ldexp(1.0, 200))},
      {"1 / 2^200", [&]() -> ANumber& { return one4.operator/(big(200)); }, sReal8(std::ldexp(1.0, -200))},
      {"0 / 2^200", [&]() -> ANumber& { return zero4.operator/(big(200)); }, sReal4(0.0f)},
      {"2^200 / 0", [&]() -> ANumber& { return big(200).operator/(zero8); }, "CInfUnsigned "},
      {"2^2000 + 1", [&]() -> ANumber& { return big(2000).operator+(one4); },
       "CFRealX {1,1} 800007d1 c0000000"},
      {"2^2000 + 1.0", [&]() -> ANumber& { return big(2000).operator+(one8); },
       "CFRealX {1,2} 800007d1 c0000000 0"},
      {"3e38 * 2", [&]() -> ANumber& { return big4.operator*(two4); }, sReal8(double(3.0e38f) * 2)},
      {"1e300 * 1e300", [&]() -> ANumber& { return big8.operator*(big8); }, sMultiRung(1e300, 1e300, kMul)},
      {"1e-300 / 1e300", [&]() -> ANumber& { return tiny8.operator/(big8); }, sMultiRung(1e-300, 1e300, kDiv)},
      {"1 scaled 2^200", [&]() -> ANumber& { return one4.roMultByPwr2(200); }, sReal8(std::ldexp(1.0, 200))},
      {"1 scaled 2^2000", [&]() -> ANumber& { return one4.roMultByPwr2(2000); },
       "CFRealX {1,1} 800007d1 c0000000"},
      {"1.0 scaled 2^max", [&]() -> ANumber& { return one8.roMultByPwr2(2147483647); },
       "CFRealX {2,2} 80000000 80000000 c0000000 0"},
      {"0.25 - 1/4", [&]() -> ANumber& { return quarter4.operator-(frac(1, 4)); }, sReal4(-0.0f)},
      {"complex (1,2) + 0.5", [&]() -> ANumber& { return c4a.operator+(half4); },
       "CFComplex4 1.5,2"},
      {"complex (3e38,2) + 3e38", [&]() -> ANumber& { return c4b.operator+(big4); },
       [] { std::ostringstream o; o << "CFComplex8 " << double(3.0e38f) * 2 << ",2"; return o.str(); }()},
      {"complex (6,3) / 3", [&]() -> ANumber& { return c4c.operator/(three4); }, "CFComplex4 2,1"},
      {"complex (0,0) / 0", [&]() -> ANumber& { return c4d.operator/(zero4); },
       "throw 601 CFReal4::roHelpDivAssign(CFComplex4&): 0 / 0"},
      {"{1,1} + 1.0", [&]() -> ANumber& { return x11.operator+(one8); }, "CFRealX {1,2} 80000002 c0000000 0"},
      {"{2,3} + 1", [&]() -> ANumber& { return x23.operator+(one4); }, "CFRealX {2,3} 1 80000000 e0000000 0 0"},
      {"0 {1,3} - 2", [&]() -> ANumber& { return x13.operator-(two4); }, "CFRealX {1,3} 80000002 40000000 0 0"},
      {"huge {1,2} * 4", [&]() -> ANumber& { return xhuge.operator*(four4); },
       "CFRealX {2,2} 80000001 80000000 c0000000 0"},
      {"0 {1,3} / 0.0", [&]() -> ANumber& { return x13.operator/(zero8); },
       "throw 601 CFReal8::roHelpDivAssign(CFRealX&): 0 / 0"},
      {"2 * complex (3e38,1)", [&]() -> ANumber& { return c4e.operator*(two4); },
       [] { std::ostringstream o; o << "CFComplex8 " << double(3.0e38f) * 2 << ",2"; return o.str(); }()},
      {"complex8 (1e300,1) / 1e-30", [&]() -> ANumber& { return c8c.operator/(em30); }, "CFComplexX "},
      {"pending flag", [&]() -> ANumber& { RaiseFpException(0); return one4.operator+(two4); }, sReal8(3.0)},
  };
  for (const auto& c : cases) {
    ClearFpStatusStub();
    EXPECT_EQ(sOutcome(c.call), c.sExpected) << c.zWhat;
    EXPECT_EQ(uiClearFpStatus(), 0u) << c.zWhat;
  }
  // Equality is exact and a negative zero is zero.
  EXPECT_FALSE(big16.operator==(slong{16777217}));
  // Converting 16777217 to single would round it to 16777216 and report equality, so both operand
  // orders must compare exactly.
  EXPECT_FALSE(static_cast<ANumber&>(i24).operator==(static_cast<ANumber&>(big16)));
  EXPECT_FALSE(static_cast<ANumber&>(big16).operator==(static_cast<ANumber&>(i24)));
  EXPECT_FALSE(static_cast<ANumber&>(tenth4).operator==(static_cast<ANumber&>(tenth8)));
  // A complex number equals a real only if its imaginary part is exactly zero; 1e-300 is already
  // enough to differ.
  EXPECT_TRUE(static_cast<ANumber&>(c8a).operator==(static_cast<ANumber&>(half8)));
  EXPECT_FALSE(static_cast<ANumber&>(c8b).operator==(static_cast<ANumber&>(half8)));
  EXPECT_TRUE(mzero4.operator==(ulong{0}));
  // Exact operands equal a single or double only at their exact value.
  CFReal8 d40(std::ldexp(1.0, 40)), d40p(std::ldexp(1.0, 40) + 1), threeq(0.75), third(1.0 / 3.0);
  CFReal4 f2000(1.0f);
  EXPECT_TRUE(big(40).operator==(d40));
  EXPECT_FALSE(big(40).operator==(d40p));
  EXPECT_FALSE(big(2000).operator==(f2000));
  EXPECT_TRUE(frac(3, 4).operator==(threeq));
  EXPECT_FALSE(frac(3, 4, false).operator==(threeq));
  // The double nearest to 1/3 is not 1/3, so this is false, whereas -5 / 2^40 below has a power of
  // two as denominator and is held exactly.
  EXPECT_FALSE(frac(1, 3).operator==(third));
  CFReal8 tiny(-5.0 * std::ldexp(1.0, -40));
  EXPECT_TRUE(frac(5, uint64{1} << 40, false).operator==(tiny));
  std::ostringstream s4, s8;
  CFReal4(-0.0f).Write(s4);
  CFReal8(1.0).Write(s8);
  // Only the width of the written text is checked, 14 characters for a single and 24 for a double,
  // not its digits.
  EXPECT_EQ(s4.str().size(), 14u);
  EXPECT_EQ(s8.str().size(), 24u);
}

}  // namespace
}  // namespace velmora
