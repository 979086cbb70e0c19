// In-place arithmetic of a complex target with a complex source, reached through the target's
// operators: every source × target × operation against a plain C++ replay of the rounding points
// (the second attempts included) for single and double numbers, and against the MPFR models of the
// core's steps where a multi-precision number takes part; then the edges: zero divisors, one object
// in both roles, pending flags, the two roundings into a single target, a failing scratch growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "numbers/complex/afcomplex.h"
#include "numbers/object_block.h"
#include "runtime/memory.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

// The first test runs this many draws per source, target and operation; the multi-precision test
// takes a quarter of it for each of its combinations.
constexpr int kCases = 6000 / kCaseDivisor;

enum class EOp { kAdd, kSubtr, kMult, kDiv };
constexpr EOp kOps[] = {EOp::kAdd, EOp::kSubtr, EOp::kMult, EOp::kDiv};

// These names become part of the expected error text, so they must match the text the library
// throws letter for letter. Division leaves the switch and takes the last return, which gives the
// function a value on every path.
const char* zMember(EOp in_eOp) {
  switch (in_eOp) {
    case EOp::kAdd: return "roHelpAddUpdate";
    case EOp::kSubtr: return "roHelpSubtrUpdate";
    case EOp::kMult: return "roHelpMultUpdate";
    case EOp::kDiv: break;
  }
  return "roHelpDivUpdate";
}

// The operator is called on the target, yet the expected location built by sLocation names the
// source's class with the target as its argument. Going through the base class references
// therefore tests that the dispatch on both classes reaches the right member.
void Apply(AFComplexFloat& io_t, AFComplex& in_s, EOp in_eOp) {
  switch (in_eOp) {
    case EOp::kAdd: io_t += in_s; break;
    case EOp::kSubtr: io_t -= in_s; break;
    case EOp::kMult: io_t *= in_s; break;
    case EOp::kDiv: io_t /= in_s; break;
  }
}

// What the operation left: the target's contents, then the code and text it threw, if any.
std::string sOutcome(AFComplexFloat& io_t, AFComplex& in_s, EOp in_eOp) {
  // The operation runs in its own statement before the target is described, so the text shows what
  // was left behind even when the operation threw.
  const std::string sThrow = sThrown([&] { Apply(io_t, in_s, in_eOp); });
  return sDescribe(io_t) + (sThrow == "no throw" ? "" : " / " + sThrow);
}

std::string sClass(int in_iKind) { return in_iKind == 0 ? "CFComplex4" : in_iKind == 1 ? "CFComplex8" : "CFComplexX"; }

// The source is the class that owns the member and the target is its parameter: source 0, target 1
// and kAdd give "CFComplex4::roHelpAddUpdate(CFComplex8&)".
std::string sLocation(int in_iSource, int in_iTarget, EOp in_eOp) {
  return sClass(in_iSource) + "::" + zMember(in_eOp) + "(" + sClass(in_iTarget) + "&)";
}

// The zero-divisor outcome, or "" when the divisor is not zero.
std::string sZeroDivisor(bool in_bSourceZero, bool in_bTargetZero, const std::string& in_sLocation,
                         const char* in_zDetail) {
  // An empty answer tells the caller to go on with the arithmetic. The 601 text is fixed, while
  // the detail after 203 comes from the caller because it differs between members.
  if (!in_bSourceZero) return "";
  return in_bTargetZero ? "601 " + in_sLocation + ": 0 / 0" : "203 " + in_sLocation + in_zDetail;
}

// Used for results that were stored: computed zeros are expected as +0, so both parts pass through
// the flush helpers. A target that was refused goes through sUnflushed instead.
std::string sMachine(bool in_bSingle, double in_re, double in_im) {
  return in_bSingle ? sComplex4(fFlushed(in_re), fFlushed(in_im)) : sComplex8(dFlushed(in_re), dFlushed(in_im));
}

// A target's parts as they stand, −0 included.
std::string sUnflushed(bool in_bSingle, double in_re, double in_im) {
  // After a refused operation the target must be exactly what it was, so the sign of a zero has to
  // survive into the expected text.
  return in_bSingle ? sComplex4(float(in_re), float(in_im)) : sComplex8(in_re, in_im);
}

bool bIsZeroPair(CValue& io_v) { return io_v.Part(true).bIsZero() && io_v.Part(false).bIsZero(); }

// Both parts narrowed to 24 or 53 bits by the core's rule, with the flags this raises.
std::pair<double, double> NarrowBoth(CValue& io_v, int in_iBits, ulong& io_unFlags) {
  CMp m(4096);
  double parts[2];
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the real part and index 1 the imaginary one, which fixes the order of the
    // returned pair.
    ToMpfr(io_v.Part(i == 0), m.v);
    const SExpectedMachine e = NarrowFirstBit(m.v, 0, in_iBits);
    parts[i] = e.dValue;
    // Flags are added to what the caller already gathered, so trouble in the kernel and trouble in
    // the narrowing are decoded together into one code.
    io_unFlags |= e.unFlags;
  }
  return {parts[0], parts[1]};
}

// The {1, 2} product or quotient by the core's kernels (checked against MPC elsewhere), narrowed.
std::pair<double, double> WideAttempt(double a, double b, double c, double d, bool in_bSourceSingle,
                                      bool in_bTargetSingle, EOp in_eOp, ulong& out_unFlags) {
  // The target's pair has two mantissa words even for a single target, while a single source keeps
  // one. A word pair holds 63 bits below the sign and one word holds 31, so 53-bit and 24-bit
  // parts enter exactly.
  CValue t = ComplexValue(1, 2, a, b);
  CValue s = ComplexValue(1, in_bSourceSingle ? 1 : 2, c, d);
  // Cleared here and read right after the kernel, so that the flags returned belong to the kernel
  // and not to the conversions or to earlier work.
  ClearFpStatusStub();
  if (in_eOp == EOp::kMult)
    t.View().roComplexMultUpdate(s.View());
  else
    t.View().roComplexDivUpdate(s.View());
  out_unFlags = uiClearFpStatus();
  return NarrowBoth(t, in_bTargetSingle ? 24 : 53, out_unFlags);
}

// t op= s for single and double numbers, as the library must leave it.
std::string sExpectedMachine(double a, double b, double c, double d, bool in_bSourceSingle,
                             bool in_bTargetSingle, EOp in_eOp) {
  const std::string sLoc = sLocation(in_bSourceSingle ? 0 : 1, in_bTargetSingle ? 0 : 1, in_eOp);
  const std::string sBefore = sUnflushed(in_bTargetSingle, a, b);
  // The zero divisor is settled before any arithmetic: the replay below would divide by zero, and
  // the refusal carries its own detail text and keeps the target.
  if (in_eOp == EOp::kDiv) {
    const std::string s = sZeroDivisor(c == 0 && d == 0, a == 0 && b == 0, sLoc, ": c / 0");
    if (!s.empty()) return sBefore + " / " + s;
  }
  // The parameters are doubles, so an expression handed to this helper is evaluated in double and
  // rounded to the target's type once, at the end. R records the trouble met on the way.
  auto toTarget = [&](CAttempt& R, double v) {
    return in_bTargetSingle ? R.Round<float>(v) : R.Round<double>(v);
  };
  std::pair<double, double> q;
  int iCode = 0;
  {
    CAttempt R;
    auto tr = [&](double v) { return toTarget(R, v); };
    switch (in_eOp) {
      case EOp::kAdd: q = {tr(a + c), tr(b + d)}; break;
      case EOp::kSubtr: q = {tr(a - c), tr(b - d)}; break;
      // For two single operands the products are exact in double, as 24 + 24 = 48 bits fit into
      // 53; rounding starts with the sum of the two products.
      case EOp::kMult: q = {tr(a * c - b * d), tr(b * c + a * d)}; break;
      case EOp::kDiv:
        // Two single numbers round every step of the quotient to float. With a double on either
        // side the steps are rounded to double, and the target's rounding follows as a separate
        // last step.
        if (in_bSourceSingle && in_bTargetSingle) {
          q = SmithQuotient(a, b, c, d, [&](double v) { return R.Round<float>(v); });
        } else {
          q = SmithQuotient(a, b, c, d, [&](double v) { return R.Round<double>(v); });
          q = {tr(q.first), tr(q.second)};
        }
        break;
    }
    iCode = iCodeOf(R);
  }
  // Sums have no second attempt, so their first code stands. Products and quotients that met
  // trouble are computed again with more room, and the second code replaces the first.
  if (iCode != 0 && (in_eOp == EOp::kMult || in_eOp == EOp::kDiv)) {
    if (in_bSourceSingle && in_bTargetSingle) {
      // A fresh recorder is needed, since the flags of the first attempt must not count against
      // the second.
      CAttempt R;
      auto r8 = [&](double v) { return R.Round<double>(v); };
      // The quotient gains from this retry: a ratio that left the float range while being rounded
      // to float now stays in double, and trouble is left to the narrowing. The product was
      // evaluated in double before and comes out with the same value.
      q = in_eOp == EOp::kMult ? std::pair{a * c - b * d, b * c + a * d} : SmithQuotient(a, b, c, d, r8);
      q = {R.Round<float>(q.first), R.Round<float>(q.second)};
      iCode = iCodeOf(R);
    } else {
      ulong unFlags = 0;
      // A double operand leaves no wider machine type to retry in, so the second attempt moves to
      // a pair with a 32-bit exponent word. There 1e200 * 1e200 is representable and overflows
      // only when narrowed to the target.
      q = WideAttempt(a, b, c, d, in_bSourceSingle, in_bTargetSingle, in_eOp, unFlags);
      iCode = iCodeOf(unFlags);
    }
  }
  // A machine target is written after the check for trouble, so a code goes together with the old
  // contents.
  if (iCode != 0) return sBefore + " / " + std::to_string(iCode) + " " + sLoc;
  return sMachine(in_bTargetSingle, q.first, q.second);
}

// The object is built through the current pool reference and returned as a reference; the tests
// never delete it. For a single number the parts are cast to float, so callers must pass values a
// float holds exactly if a replay is to match.
AFComplexFloat& MakeMachine(bool in_bSingle, double in_re, double in_im) {
  CPoolRef& ref = rCurrentPoolRef();
  if (in_bSingle) return roMakeInBlock<CFComplex4>(ref, sizeof(CFComplex4), float(in_re), float(in_im));
  return roMakeInBlock<CFComplex8>(ref, sizeof(CFComplex8), in_re, in_im);
}

class ComplexUpdate : public ComplexFixture {};

TEST_F(ComplexUpdate, SingleAndDoubleAgainstReplay) {
  // A fixed seed repeats the same cases in each run. Adding or removing a draw shifts all later
  // cases, so the counts checked at the end of a table may shift with it.
  std::mt19937_64 rng(109);
  for (int iSource = 0; iSource < 2; ++iSource)
    for (int iTarget = 0; iTarget < 2; ++iTarget)
      for (EOp eOp : kOps) {
        // Each table reaches both outcomes: results stored and trouble thrown.
        int nThrown = 0;
        for (int i = 0; i < kCases; ++i) {
          const SCaseMark mark;
          // Even cases draw from the wide range and odd ones from the narrow, so a table gets both
          // troubled and ordinary results.
          const bool bWide = i % 2 == 0;
          double a = dRandomPart(rng, iTarget == 0, bWide), b = dRandomPart(rng, iTarget == 0, bWide);
          double c = dRandomPart(rng, iSource == 0, bWide), d = dRandomPart(rng, iSource == 0, bWide);
          // Sums at the ends of the target's range (a single source cannot reach a double
          // target's): beyond the top, or cancelled into a denormal.
          const bool bEnds = iSource == 1 || iTarget == 0;
          // 1.5 * 2^127 is a float, but doubled it is 1.5 * 2^128 and beyond the largest one, so
          // the sum must throw. The double limit is used when both sides are double. For a
          // difference the same pair cancels to zero.
          if (bEnds && i % 8 == 5) a = c = iTarget == 0 || iSource == 0 ? 0x1.8p127 : 0x1.8p1023;
          if (bEnds && i % 8 == 6) {
            a = iTarget == 0 ? 0x1.8p-126 : 0x1.8p-1022;
            // The sign is chosen so that both sum and difference cancel: 1.5 * 2^-126 less 2^-126
            // leaves 2^-127, which is exact yet denormal in float. Dividing by 1.5 is exact here,
            // so c is the smallest normal number.
            c = (eOp == EOp::kAdd ? -a : a) / 1.5;
          }
          const std::string sWant = sExpectedMachine(a, b, c, d, iSource == 0, iTarget == 0, eOp);
          AFComplexFloat& t = MakeMachine(iTarget == 0, a, b);
          AFComplexFloat& s = MakeMachine(iSource == 0, c, d);
          const std::string sSource = sDescribe(s);
          // The replay above raises flags of its own. They must be gone before the library runs,
          // because a sum would throw on them.
          ClearFpStatusStub();
          ASSERT_EQ(sOutcome(t, s, eOp), sWant) << sLocation(iSource, iTarget, eOp) << " " << a << " "
                                               << b << " " << c << " " << d;
          ASSERT_EQ(sDescribe(s), sSource);
          // The separator shows that a code is expected. This works for machine numbers; a
          // multi-precision description also puts " / " between its parts.
          nThrown += sWant.find(" / ") != std::string::npos;
        }
        const bool bSum = eOp == EOp::kAdd || eOp == EOp::kSubtr;
        // The sums of a single source into a double target are left out because the forced end
        // cases skip that table, so no throw is guaranteed there.
        if (iSource == 1 || iTarget == 0 || !bSum) {
          EXPECT_GT(nThrown, 0) << sLocation(iSource, iTarget, eOp);
        }
        EXPECT_LT(nThrown, kCases) << sLocation(iSource, iTarget, eOp);
      }
}

// A random multi-precision value near the double range (so that narrowings mostly fit) or anywhere
// in its own range.
CValue RandomX(std::mt19937_64& io_rng, CQuarkSource& io_src, ulong in_unE, ulong in_unM, bool in_bWide) {
  if (in_bWide) {
    // Here a part is left as constructed about one time in eight, which mixes zero parts into the
    // draws.
    CValue v(in_unE, in_unM, 2);
    for (bool bRe : {true, false})
      if (io_rng() % 8 != 0) SetPart(v, bRe, io_src.Draw(in_unE, in_unM));
    return v;
  }
  CValue v = ComplexValue(in_unE, in_unM, dRandomPart(io_rng, false, false), dRandomPart(io_rng, false, false));
  for (bool bRe : {true, false}) {
    SQuark p = v.Part(bRe);
    // A double's 53 bits fit into the first two words, so words from index 2 on would hold no bits
    // of their own. They get random ones, while word 0 with its sign and leading bit is left
    // alone. A zero is skipped because bits below it would spoil its representation.
    for (ulong k = 2; k < in_unM; ++k)
      if (!p.bIsZero()) p.puMantissa()[k] = ulong(io_rng());
  }
  return v;
}

// The core's steps of a member with a multi-precision side on the value w (the target's value, or
// the stack pair made from it), the other operand s; the flags gathered.
void ModelSteps(CValue& io_w, const CValue& in_s, EOp in_eOp, bool in_bImFirst, ulong& io_unFlags) {
  if (in_eOp == EOp::kAdd || in_eOp == EOp::kSubtr) {
    // The two parts of a sum do not feed each other and the flags are merged, so the order does
    // not alter the expected result. It merely follows the order asked for by the caller.
    const bool abOrder[2] = {!in_bImFirst, in_bImFirst};
    for (bool bRe : abOrder) {
      CValue part = GetPart(io_w, bRe);
      ModelAddUpdate(part, GetPart(in_s, bRe), in_eOp == EOp::kSubtr, io_unFlags);
      SetPart(io_w, bRe, part);
    }
  } else if (in_eOp == EOp::kMult) {
    ModelComplexMult(io_w, in_s, false, io_unFlags);
  } else {
    // The quotient runs the core's own kernel instead of an MPFR model, so this branch checks the
    // steps around the kernel. The copy is there because the source arrives as const and the
    // kernel is given a view of a modifiable value.
    CValue s = in_s;
    ClearFpStatusStub();
    io_w.View().roComplexDivUpdate(s.View());
    io_unFlags |= uiClearFpStatus();
  }
}

TEST_F(ComplexUpdate, MultiPrecisionPathsAgainstModels) {
  std::mt19937_64 rng(1109);
  CQuarkSource src(2109);
  // A layout is exponent words, then mantissa words. Source and target draw theirs independently,
  // so a wide source meets a narrow target and the other way round.
  constexpr UQuarkHead kLayouts[] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}};
  // (source, target): machine into multi-precision, multi-precision into machine, both.
  constexpr std::pair<int, int> kPairs[] = {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  for (const auto& [iSource, iTarget] : kPairs)
    for (EOp eOp : kOps)
      for (int i = 0; i < kCases / 4; ++i) {
        const SCaseMark mark;
        // The full exponent range is drawn only when both sides are multi-precision; against a
        // machine number nearly everything would fall outside its range.
        const bool bWide = iSource == 2 && iTarget == 2 && i % 2 == 0;
        const UQuarkHead hs = kLayouts[rng() % 4], ht = kLayouts[rng() % 4];
        const std::string sLoc = sLocation(iSource, iTarget, eOp);
        std::string sWant;
        AFComplexFloat* pT = nullptr;
        AFComplexFloat* pS = nullptr;
        if (iTarget == 2) {
          CValue t = RandomX(rng, src, ht.unExponentWords, ht.unMantissaWords, bWide);
          // For a machine source the {1, 1} value is a placeholder; it is replaced below once c
          // and d are drawn.
          CValue s = iSource == 2 ? RandomX(rng, src, hs.unExponentWords, hs.unMantissaWords, bWide) : CValue(1, 1, 2);
          double c = 0, d = 0;
          if (iSource < 2) {
            c = dRandomPart(rng, iSource == 0, i % 3 == 0);
            d = dRandomPart(rng, iSource == 0, i % 3 == 0);
            s = ComplexValue(1, iSource == 0 ? 1 : 2, c, d);
          }
          // The target object is made before ModelSteps runs, because the model turns t itself
          // into the expected value.
          pT = &MakeX(t);
          pS = iSource == 2 ? static_cast<AFComplexFloat*>(&MakeX(s)) : &MakeMachine(iSource == 0, c, d);
          // With a multi-precision target the detail depends on the source: a single one reports c
          // / 0, a double or multi-precision one r / 0.
          const std::string sZero = eOp == EOp::kDiv ? sZeroDivisor(bIsZeroPair(s), bIsZeroPair(t), sLoc, iSource == 0 ? ": c / 0" : ": r / 0") : "";
          ulong unFlags = 0;
          if (sZero.empty()) ModelSteps(t, s, eOp, false, unFlags);
          const int iCode = iCodeOf(unFlags);
          // Unlike a machine target, a multi-precision one is updated in place, so on overflow or
          // underflow the text expects the computed contents together with the code. After a zero
          // divisor ModelSteps is skipped and t is still the value drawn.
          sWant = sComplexX(t) + (!sZero.empty() ? " / " + sZero : iCode ? " / " + std::to_string(iCode) + " " + sLoc : "");
        } else {
          const bool bSingle = iTarget == 0;
          const double a = dRandomPart(rng, bSingle, false), b = dRandomPart(rng, bSingle, false);
          CValue s = RandomX(rng, src, hs.unExponentWords, hs.unMantissaWords, false);
          pT = &MakeMachine(bSingle, a, b);
          pS = &MakeX(s);
          const std::string sBefore = sUnflushed(bSingle, a, b);
          const std::string sZero = eOp == EOp::kDiv ? sZeroDivisor(bIsZeroPair(s), a == 0 && b == 0, sLoc, ": c / 0") : "";
          if (!sZero.empty()) {
            sWant = sBefore + " / " + sZero;
          } else {
            // The machine target is first copied into a pair of one mantissa word for single or
            // two for double, and the steps run at that width. The narrowing to 24 or 53 bits is
            // then a second rounding.
            CValue w = ComplexValue(1, bSingle ? 1 : 2, a, b);
            ulong unFlags = 0;
            ModelSteps(w, s, eOp, true, unFlags);
            const auto q = NarrowBoth(w, bSingle ? 24 : 53, unFlags);
            const int iCode = iCodeOf(unFlags);
            // A code from the steps or from the narrowing means that nothing was stored, so the
            // old parts are expected with their zero signs.
            sWant = iCode ? sBefore + " / " + std::to_string(iCode) + " " + sLoc : sMachine(bSingle, q.first, q.second);
          }
        }
        const std::string sSource = sDescribe(*pS);
        ClearFpStatusStub();
        ASSERT_EQ(sOutcome(*pT, *pS, eOp), sWant) << sLoc << " case " << i;
        ASSERT_EQ(sDescribe(*pS), sSource);
      }
}

// ---- edges ----

CFComplexX& MakeX(ulong in_unE, ulong in_unM, double in_re, double in_im) {
  return MakeX(ComplexValue(in_unE, in_unM, in_re, in_im));
}

// The layout is part of the description, so the expected value must be built with the target's own
// word counts, not merely with an equal value.
std::string sX(ulong in_unE, ulong in_unM, double in_re, double in_im) {
  CValue v = ComplexValue(in_unE, in_unM, in_re, in_im);
  return sComplexX(v);
}

// By hand: r = 3 / 4 = 0.75 and the divisor is 4 + 3 * 0.75 = 6.25, so the parts are (1 * 0.75 +
// 2) / 6.25 = 0.44 and (2 * 0.75 - 1) / 6.25 = 0.08.
TEST_F(ComplexUpdate, SmallValuesOfEveryClass) {
  // t = 1 + 2i, s = 3 + 4i: the quotient takes the branch |d| >= |c|.
  const std::string k4 = sComplex4(0.44f, 0.08f), k8 = sComplex8(0.44, 0.08);
  struct SCase {
    EOp eOp;
    double re, im;
  } cases[] = {{EOp::kAdd, 4, 6}, {EOp::kSubtr, -2, -2}, {EOp::kMult, -5, 10}};
  for (const SCase& c : cases) {
    CFComplex4 t4(1, 2), s4(3, 4);
    CFComplex8 t8(1, 2), s8(3, 4);
    Apply(t4, s4, c.eOp);
    Apply(t8, s8, c.eOp);
    EXPECT_EQ(sDescribe(t4), sComplex4(float(c.re), float(c.im)));
    EXPECT_EQ(sDescribe(t8), sComplex8(c.re, c.im));
    CFComplexX& tx = MakeX(1, 2, 1, 2);
    // The source has fewer mantissa words than the target; the result must keep the target's {1,
    // 2} layout.
    Apply(tx, MakeX(1, 1, 3, 4), c.eOp);
    EXPECT_EQ(sDescribe(tx), sX(1, 2, c.re, c.im));
  }
  CFComplex4 t4(1, 2), s4(3, 4);
  t4 /= s4;
  EXPECT_EQ(sDescribe(t4), k4);
  CFComplex8 t8(1, 2), s8(3, 4);
  t8 /= s8;
  EXPECT_EQ(sDescribe(t8), k8);
}

TEST_F(ComplexUpdate, OneObjectAsTargetAndSource) {
  CFComplex4 t(1, 2);
  // With one object in both roles the new real part must not be stored before the imaginary one is
  // computed: (1 + 2i)^2 is -3 + 4i, but reusing the stored -3 would give an imaginary part of
  // -12.
  t *= t;
  EXPECT_EQ(sDescribe(t), sComplex4(-3, 4));
  CFComplex8 u(1, 2);
  CFComplex8& uSame = u;  // one object in both roles, named twice so that no warning doubts it
  u /= uSame;
  EXPECT_EQ(sDescribe(u), sComplex8(1, 0));
  CFComplex4 v(1, -2);
  CFComplex4& vSame = v;
  v -= vSame;
  EXPECT_EQ(sDescribe(v), sComplex4(0, 0));
  CFComplex8 z(0, -0.0);
  EXPECT_EQ(sThrown([&] { z /= z; }), "601 CFComplex8::roHelpDivUpdate(CFComplex8&): 0 / 0");
  CFComplexX& x = MakeX(1, 2, 1.5, -0.25);
  x += x;
  EXPECT_EQ(sDescribe(x), sX(1, 2, 3, -0.5));
  // The steps on x build on each other: doubling gave 3 - 0.5i, whose square is 9 - 0.25 = 8.75
  // and 2 * 3 * -0.5 = -3. The difference then makes the zero that the last division needs.
  x *= x;
  EXPECT_EQ(sDescribe(x), sX(1, 2, 8.75, -3));
  CFComplexX& xSame = x;
  x -= xSame;
  EXPECT_TRUE(x.bIsZero());
  EXPECT_EQ(sThrown([&] { x /= x; }), "601 CFComplexX::roHelpDivUpdate(CFComplexX&): 0 / 0");
}

TEST_F(ComplexUpdate, FlushesTroubleAndZeroDivisors) {
  struct SCase {
    const char* zCase;
    std::function<std::string()> f;
    std::string sWant;
  };
  // The lambdas capture these objects by reference, so they must outlive the loop. Each target
  // serves one case, since a case may change it; zero4 can be shared because it is just a source.
  CFComplex4 denormalT(1.5f * 0x1p-126f, 0), flushT(1, -0.0f), bigT(1e20f, 0), smallT(1e-30f, 1e10f);
  CFComplex8 hugeT(1e200, 0), zeroT(0, 0);
  CFComplex4 zero4(0, -0.0f), one4(1, 0);
  CFComplexX& xOne = MakeX(1, 1, 1, 0);
  CFComplexX& x01 = MakeX(1, 1, 0, 0);
  // Expected texts are built with the table, before any lambda runs, so sDescribe(xOne) shows the
  // value before the division. In the tiny product, 1e-30 * 1e-20 = 1e-50 lies below the float
  // range but is formed in double, next to 1e-10, and causes no trouble.
  const SCase cases[] = {
      {"-0 parts are stored as +0",
       [&] { CFComplex4 s(1, -0.0f); flushT += s; return sDescribe(flushT); }, sComplex4(2, 0)},
      {"an exact denormal difference",
       [&] { CFComplex4 s(0x1p-126f, 0); return sOutcome(denormalT, s, EOp::kSubtr); },
       sComplex4(1.5f * 0x1p-126f, 0) + " / 201 CFComplex4::roHelpSubtrUpdate(CFComplex4&)"},
      {"single and double attempts overflow",
       [&] { CFComplex4 s(1e20f, 0); return sOutcome(bigT, s, EOp::kMult); },
       sComplex4(1e20f, 0) + " / 202 CFComplex4::roHelpMultUpdate(CFComplex4&)"},
      {"the {1, 2} attempt overflows in its narrowing",
       [&] { CFComplex8 s(1e200, 0); return sOutcome(hugeT, s, EOp::kMult); },
       sComplex8(1e200, 0) + " / 202 CFComplex8::roHelpMultUpdate(CFComplex8&)"},
      {"single and double attempts underflow totally",
       [&] { CFComplex4 t(1e-30f, 0), s(1e-30f, 0); return sOutcome(t, s, EOp::kMult); },
       sComplex4(1e-30f, 0) + " / 201 CFComplex4::roHelpMultUpdate(CFComplex4&)"},
      {"a tiny product inside the double evaluation",
       [&] { CFComplex4 s(1e-20f, 1e-20f); Apply(smallT, s, EOp::kMult); return sDescribe(smallT); },
       sComplex4(float(double(1e-30f) * 1e-20f - double(1e10f) * 1e-20f),
                 float(double(1e10f) * 1e-20f + double(1e-30f) * 1e-20f))},
      {"c / 0", [&] { return sOutcome(one4, zero4, EOp::kDiv); },
       sComplex4(1, 0) + " / 203 CFComplex4::roHelpDivUpdate(CFComplex4&): c / 0"},
      {"0 / 0", [&] { CFComplex4 t(0, 0); return sOutcome(t, zero4, EOp::kDiv); },
       sComplex4(0, 0) + " / 601 CFComplex4::roHelpDivUpdate(CFComplex4&): 0 / 0"},
      {"r / 0", [&] { return sOutcome(xOne, zeroT, EOp::kDiv); },
       sDescribe(xOne) + " / 203 CFComplex8::roHelpDivUpdate(CFComplexX&): r / 0"},
      {"0.1 into {1, 1}",
       [&] { CFComplex8 s(0.1, 0); x01 += s; return sDescribe(x01); },
       "CFComplexX {1,1} 7ffffffd e6666666 / 0"},
      {"two roundings into a single target",
       [&] {
         CFComplex4 t(0, 0);
         // 1 + 2^-24 - 2^-40: 2^-25 to 2^-40 set below the leading one.
         CValue v(1, 2, 2);
         // This exponent word goes with a leading bit worth 2^0. Rounding to the 31 bits of the
         // single target's pair carries the run of ones up to 1 + 2^-24. The second rounding, to
         // 24 bits, sees its first dropped bit set and goes up to 1 + 2^-23. A single rounding of
         // the original would have given 1.
         v.vWords[0] = 0x80000001u;
         v.vWords[1] = 0xC000003Fu;
         v.vWords[2] = 0xFFC00000u;
         t += MakeX(v);
         return sDescribe(t);
       },
       sComplex4(1 + 0x1p-23f, 0)},
  };
  for (const SCase& c : cases) {
    ClearFpStatusStub();
    EXPECT_EQ(c.f(), c.sWant) << c.zCase;
  }
}

TEST_F(ComplexUpdate, PendingFlags) {
  // Sums throw on a flag left by earlier work; products between machine numbers take their second
  // attempt, which is clean; a multi-precision side reads the flag once and throws.
  CFComplex4 t(1, 2), s(3, 4);
  // The test clears no flags between steps, so each operation has to consume the one raised before
  // it. The refused sum must also leave t at 1 + 2i, because the next product starts from there.
  RaiseFpException(0);
  EXPECT_EQ(sOutcome(t, s, EOp::kAdd), sComplex4(1, 2) + " / 201 CFComplex4::roHelpAddUpdate(CFComplex4&)");
  RaiseFpException(1);
  EXPECT_EQ(sOutcome(t, s, EOp::kMult), sComplex4(-5, 10));
  CFComplex8 t8(1, 2);
  RaiseFpException(3);
  EXPECT_EQ(sOutcome(t8, s, EOp::kMult), sComplex8(-5, 10));
  CFComplexX& x = MakeX(1, 2, 1, 2);
  RaiseFpException(1);
  EXPECT_EQ(sThrown([&] { x *= s; }), "202 CFComplex4::roHelpMultUpdate(CFComplexX&)");
  RaiseFpException(0);
  EXPECT_EQ(sThrown([&] { t8 -= x; }), "201 CFComplexX::roHelpSubtrUpdate(CFComplex8&)");
  EXPECT_EQ(sDescribe(t8), sComplex8(-5, 10));
}

TEST_F(ComplexUpdate, FailingScratchGrowthPassesThroughAndKeepsTheSource) {
  constexpr ulong kM = 6000;
  CValue v(1, kM, 2);
  std::mt19937_64 rng(7);
  for (bool bRe : {true, false}) {
    SQuark p = v.Part(bRe);
    // The exponent is set directly and the leading mantissa bit is forced on below, so the random
    // words form a normalised, nonzero number.
    p.puWords[0] = 0x80000001u;
    for (ulong k = 0; k < kM; ++k) p.puMantissa()[k] = ulong(rng());
    p.puMantissa()[0] |= 0x40000000u;
  }
  CFComplexX& t = MakeX(v);
  CFComplexX& s = MakeX(v);
  const std::string sSource = sDescribe(s);
  const ulong unLimit = CMemory::unHeapLimit;
  // Sixty-four bytes of headroom cannot hold scratch space for operands of 6000 words. The limit
  // is static and shared, and sThrown catches what the division throws, so the line that restores
  // it is reached.
  CMemory::unHeapLimit = CMemory::unBytesInUse + 64;
  const std::string sGot = sThrown([&] { t /= s; });
  CMemory::unHeapLimit = unLimit;
  // The comparison stops after the code, so the rest of the message is free. The target's contents
  // are not checked; the source must be intact.
  EXPECT_EQ(sGot.substr(0, 2), "2 ");
  EXPECT_EQ(sDescribe(s), sSource);
}

}  // namespace
}  // namespace velmora
