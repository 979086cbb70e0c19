// A multi-precision operand B with a single- or double-precision operand A, one of them complex,
// into a complex multi-precision destination D (the complex three-operand groups of the X·4 and
// X·8 blocks): every computing overload replayed on the test kit's MPFR models of the core's
// steps, bit and flag for flag, also with D sharing B's words; the worked cases. The refusals of
// the complex assemblies are shown with the real pairs' (multi_machine_three_test.cpp).
#include <gtest/gtest.h>
#include <mpc.h>


#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/elements/kernels/multi_machine_kit.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

const SThreeGroup& rGroup(const char* in_z) {
  for (const SThreeGroup& g : aThreeGroups)
    if (std::string(g.zName) == in_z) return g;
  throw std::logic_error(in_z);
}

bool bComputing(const SThreeGroup& g) { return g.e != EThree::Assign || g.eAssign != EAssign::Parts; }

template <class P>
void ReplayGroups(std::uint64_t in_unSeed, int in_nCases) {
  ReplayThreeGroups<P>(in_unSeed, in_nCases, [](const SThreeGroup& g, CQuarkSource& src) {
    if (!bComputing(g)) return;
    switch (src.Below(3)) {
      case 0: return ReplayThreeCall<P, true>(g, false, src);
      case 1: return ReplayThreeCall<P, false>(g, true, src);
      default: return ReplayThreeCall<P, true>(g, true, src);
    }
  });
}

TEST(MultiMachineComplexThree, SingleOperandsReplayTheCoreSteps) {
  ReplayGroups<float>(4400, nCasesOf(300, 30));
}

TEST(MultiMachineComplexThree, DoubleOperandsReplayTheCoreSteps) {
  ReplayGroups<double>(8400, nCasesOf(300, 30));
}

// The complex products and quotients against MPC's, a complex double a with a complex b of D's
// layout (both then enter exactly): within the normwise bound of a few roundings at D's
// precision p = 32 M - 1, |q' - q| below 32 · 2^-p · |q|, by the reciprocal too.
void ExpectNearMpc(const SThreeGroup& g, const SRunShape& s, const CQuarkValue& b, const std::vector<double>& v) {
  CRun B(s, 1), D(s, 1);
  B.SetElement(0, b);
  TMachineRun<double, true> A(v);
  unFlagsOf([&] {
    CIsotopCopy ob(B.rObject(0)), od(D.rObject(0));
    CallThree(g, A.Object(), 1, *ob, *od);
  });
  const mpfr_prec_t p = mpfr_prec_t(32 * s.M - 1), w = 4 * p + 200;
  mpc_t x, y, q, r;
  for (mpc_ptr z : {x, y, q, r}) mpc_init2(z, w);
  mpc_set_d_d(x, v[0], v[1], MPC_RNDNN);
  ToMpc(b, y);
  if (g.eAssign == EAssign::MultANA) mpc_mul(q, x, y, MPC_RNDNN); else mpc_div(q, x, y, MPC_RNDNN);
  ToMpc(D.Element(0), r);
  mpc_sub(r, r, q, MPC_RNDNN);
  CMp err(w), bound(w);
  mpc_abs(err.v, r, MPFR_RNDU);
  mpc_abs(bound.v, q, MPFR_RNDD);
  mpfr_mul_2si(bound.v, bound.v, 5 - long(p), MPFR_RNDD);
  EXPECT_LE(mpfr_cmp(err.v, bound.v), 0) << g.zName << " M " << s.M;
  for (mpc_ptr z : {x, y, q, r}) mpc_clear(z);
}

TEST(MultiMachineComplexThree, ComplexProductsAndQuotientsAgreeWithMpc) {
  const char* const azGroups[] = {"MultAssignANA", "DivAssignAAN", "DivAssignANA", "DivAssignAAA"};
  // (1 + 2i) / (3 + 4i) = 0.44 + 0.08i directly and by the reciprocal, and at random.
  for (const char* z : azGroups) {
    CQuarkValue b(1, 4, 2);
    SetPart(b, true, Value("3", 1, 4));
    SetPart(b, false, Value("4", 1, 4));
    ExpectNearMpc(rGroup(z), SRunShape{1, 4, true}, b, {1, 2});
  }
  ForEachSeed(8480, 400, [&](CQuarkSource& src) {
    SRunShape s = kShapes[src.Below(std::size(kShapes))];
    s.M = std::max<ulong>(s.M, 2);
    s.bComplex = true;
    const SThreeGroup& g = rGroup(azGroups[src.Below(4)]);
    const CQuarkValue b = Draw(src, s, s128(src.Below(40)) - 20, true);
    if (GetPart(b, true).bIsZero() && GetPart(b, false).bIsZero()) return;
    std::vector<double> v(2);
    for (double& x : v) x = std::ldexp(double(int(src.Word() % 2000001) - 1000000) + 0.5, -int(src.Below(40)));
    ExpectNearMpc(g, s, b, v);
  });
}

// ---------------------------------------------------------------------------------------------
// Worked cases. A's values are parts (a complex element two); B's and D's values are exact
// binary numbers in MPFR's syntax, "x, y" a run or the parts of complex elements.

struct SCase {
  const char* zGroup;
  std::vector<double> vA;  // A's parts
  bool bComplexA;
  const char* zB;
  bool bComplexB;
  ulong MB, MD;          // layouts {1, MB} and {1, MD}
  EShare eShare;         // DIsB: D is B's run; BInD: B is D's first element
  const char* zD;        // D's parts before the call, if any
  const char* zExpected; // D's parts after it
  ulong unFlags;
};

const double kN = std::numeric_limits<double>::quiet_NaN();
constexpr ulong kZI = kFpZeroDivide | kFpInvalid;

const SCase aCases[] = {
    // A wild part enters as zero, silently.
    {"AddAssignANA", {kN, 2}, true, "3", false, 2, 2, EShare::Apart, "", "3, 2", 0},
    // Each half divided by zero: 0/0 invalid, 5/0 zero-divide, zeros stored.
    {"DivAssignAAN", {5, 0}, true, "0", false, 2, 2, EShare::Apart, "", "0, 0", kZI},
    // 10 - (3 + 4i): Z copied first, the real part less 10, then negated whole.
    {"SubtrAssignAAN", {10}, false, "3, 4", true, 2, 2, EShare::Apart, "", "7, -4", 0},
    {"SubtrAssignANA", {10}, false, "3, 4", true, 3, 1, EShare::Apart, "", "7, -4", 0},
    // 4 / 2i directly (reversed division) and by the reciprocal.
    {"DivAssignANA", {4}, false, "0, 2", true, 2, 2, EShare::Apart, "", "0, -2", 0},
    {"DivAssignAAN", {4}, false, "0, 2", true, 2, 2, EShare::Apart, "", "0, -2", 0},
    {"DivAssignAAN", {4, 0}, true, "0, 2", true, 2, 3, EShare::Apart, "", "0, -2", 0},
    // 1 + 2i with 3 + 4i in the groups with an exact result.
    {"AddAssignANA", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "", "4, 6", 0},
    {"SubtrAssignAAN", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "", "-2, -2", 0},
    {"SubtrAssignANA", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "", "-2, -2", 0},
    {"SubtrAssignAAA", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "", "-2, -2", 0},
    {"MultAssignANA", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "", "-5, 10", 0},
    {"MultAddUpdateAAN", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "1, 1", "-4, 11", 0},
    {"MultSubtrUpdateAAN", {1, 2}, true, "3, 4", true, 2, 2, EShare::Apart, "1, 1", "6, -9", 0},
    {"MultAddUpdateAAN", {3}, false, "1, 2", true, 2, 1, EShare::Apart, "1, 1", "4, 7", 0},
    {"MultSubtrUpdateAAN", {1, 2}, true, "3", false, 2, 1, EShare::Apart, "1, 1", "-2, -5", 0},
    // Z copied into a {1, 1} D first, then the sum: twice rounded (once would give 1 + 2^-31).
    {"AddAssignANA", {0x1p-32 - 0x1p-40}, false, "0x1.0000000001p0, 0", true, 2, 1, EShare::Apart, "", "1, 0", 0},
    {"AddAssignANA", {0x1p-32 - 0x1p-40}, false, "0x1.0000000001p0, 0", true, 2, 2, EShare::Apart, "",
     "0x1.00000001p0, 0", 0},
    // Zero divisors (an earlier zero-divide shown as invalid by a later complex quotient); the
    // reciprocal of 0 once, its zero-divide shown as invalid by a later
    // complex product, both flags for n = 0.
    {"DivAssignANA", {1}, false, "0, 0", true, 2, 2, EShare::Apart, "", "0, 0", kZI},
    {"DivAssignANA", {1}, false, "0, 0, 2, 0", true, 2, 2, EShare::Apart, "", "0, 0, 0.5, 0", kFpInvalid},
    {"DivAssignAAA", {1, 1, 0, 0}, true, "0, 0, 0, 0", true, 2, 2, EShare::Apart, "", "0, 0, 0, 0", kFpInvalid},
    {"DivAssignAAA", {0, 0}, true, "0, 0", true, 2, 2, EShare::Apart, "", "0, 0", kFpInvalid},
    {"DivAssignAAN", {3, 1, 1, 1}, true, "0, 0", true, 2, 2, EShare::Apart, "", "0, 0, 0, 0", kFpInvalid},
    {"DivAssignAAN", {3}, false, "0, 0", true, 2, 2, EShare::Apart, "", "0, 0", kZI},
    {"DivAssignAAN", {}, true, "0, 0", true, 2, 2, EShare::Apart, "", "", kZI},
    // D sharing B's words: B read first (a difference and a quotient not 0 and 1), a single B
    // inside D's run read afresh at every step.
    {"SubtrAssignAAA", {1, 2}, true, "3, 4", true, 2, 2, EShare::DIsB, "", "-2, -2", 0},
    {"DivAssignAAA", {2, 4}, true, "1, 2", true, 2, 2, EShare::DIsB, "", "2, 0", 0},
    {"DivAssignANA", {4, 0}, true, "2, 0, 0, 2", true, 2, 2, EShare::DIsB, "", "2, 0, 0, -2", 0},
    {"MultAddUpdateAAN", {1, 0, 1, 0}, true, "1, 1", true, 2, 2, EShare::BInD, "1, 1, 0, 0", "2, 2, 2, 2", 0},
    {"AddAssignANA", {1, 1}, false, "1, 2", true, 2, 2, EShare::BInD, "1, 2, 0, 0", "2, 2, 3, 2", 0},
};

template <class P, bool bComplexA>
ulong unCallCase(const SCase& c, const SThreeGroup& g, ulong n, AIsotop& b, AIsotop& d) {
  std::vector<P> v;
  for (const double x : c.vA) v.push_back(P(x));
  v.resize(std::max<std::size_t>(v.size(), 2));
  TMachineRun<P, bComplexA> A(v);
  return unFlagsOf([&] { CallThree(g, A.Object(), n, b, d); });
}

template <class P>
ulong unCallCase(const SCase& c, const SThreeGroup& g, ulong n, AIsotop& b, AIsotop& d) {
  return c.bComplexA ? unCallCase<P, true>(c, g, n, b, d) : unCallCase<P, false>(c, g, n, b, d);
}

TEST(MultiMachineComplexThree, WorkedCases) {
  for (const bool bDouble : {false, true}) {
    for (const SCase& c : aCases) {
      SCOPED_TRACE(std::string(c.zGroup) + " B " + c.zB + " D " + c.zExpected + (bDouble ? " double" : " float"));
      const SThreeGroup& g = rGroup(c.zGroup);
      const std::vector<std::string> vB = Split(c.zB), vE = *c.zExpected ? Split(c.zExpected) : std::vector<std::string>{};
      const uint64 n = vE.size() / 2, unB = c.bComplexB ? vB.size() / 2 : vB.size();
      const SRunShape sb{1, c.MB, c.bComplexB};
      CRun B(sb, std::max(unB, n)), Dapart(SRunShape{1, c.MD, true}, n);
      const auto Set = [](CRun& r, uint64 k, const std::vector<std::string>& v, bool bCx, ulong M) {
        if (!bCx) return r.SetElement(k, Value(v[k], 1, M));
        CQuarkValue e(1, M, 2);
        SetPart(e, true, Value(v[2 * k], 1, M));
        SetPart(e, false, Value(v[2 * k + 1], 1, M));
        r.SetElement(k, e);
      };
      for (uint64 k = 0; k < unB; ++k) Set(B, k, vB, c.bComplexB, c.MB);
      CRun& D = c.eShare == EShare::Apart ? Dapart : B;
      if (*c.zD != 0) {
        const std::vector<std::string> vD = Split(c.zD);
        for (uint64 k = 0; k < vD.size() / 2; ++k) Set(D, k, vD, true, c.MD);
      }
      CIsotopCopy ob(B.rObject(0)), od(D.rObject(0));
      const ulong unGot = bDouble ? unCallCase<double>(c, g, ulong(n), *ob, *od) : unCallCase<float>(c, g, ulong(n), *ob, *od);
      for (uint64 k = 0; k < n; ++k) {
        CQuarkValue e(1, c.MD, 2);
        SetPart(e, true, Value(vE[2 * k], 1, c.MD));
        SetPart(e, false, Value(vE[2 * k + 1], 1, c.MD));
        EXPECT_EQ(Words(D.Element(k)), Words(e)) << "step " << k;
      }
      EXPECT_EQ(unGot, c.unFlags);
    }
  }
}

}  // namespace
}  // namespace velmora::test
