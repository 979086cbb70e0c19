// A real multi-precision operand B with a real single- or double-precision operand A into a
// multi-precision destination D (the three-operand groups of the X·4 and X·8 blocks): every
// computing overload replayed on the test kit's MPFR models of the core's steps, bit and flag for
// flag, also with D sharing B's words; the multiply-accumulate terms of one layout word for word
// against the core's mixed-layout path; the worked cases; the refusals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/multi_machine_kit.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

template <class P>
void ReplayGroups(std::uint64_t in_unSeed, int in_nCases) {
  ReplayThreeGroups<P>(in_unSeed, in_nCases,
                       [](const SThreeGroup& g, CQuarkSource& src) { ReplayThreeCall<P, false>(g, false, src); });
}

TEST(MultiMachineThree, SingleOperandsReplayTheCoreSteps) {
  ReplayGroups<float>(4100, nCasesOf(200, 20));
}

TEST(MultiMachineThree, DoubleOperandsReplayTheCoreSteps) {
  ReplayGroups<double>(8100, nCasesOf(200, 20));
}

// The multiply-accumulate terms of one {1, M} layout (a[k] widened on the stack where the core
// has fixed kernels) against the core's mixed-layout entry on the entered value, word for word,
// with B inside D's run or apart.
template <class P>
void FastTermsAgainstMixedLayouts(std::uint64_t in_unSeed, int in_nCases) {
  ForEachSeed(in_unSeed, in_nCases, [&](CQuarkSource& src) {
    const ulong M = kEntryWords<P> + ulong(src.Below(8) == 0 ? 3 + src.Below(20) : src.Below(4));
    const bool bSubtr = src.Below(2), bInside = src.Below(4) == 0;
    const uint64 n = 1 + src.Below(5);
    const SRunShape s{1, M};
    CRun D(s, n), Bapart(s, 1);
    std::vector<P> v(static_cast<std::size_t>(n));
    for (P& x : v) x = Draw<P>(src);
    TMachineRun<P> A(v);
    const uint64 j = bInside ? src.Below(n) : 0;
    CRun& B = bInside ? D : Bapart;
    for (uint64 k = 0; k < n; ++k) D.SetElement(k, Draw(src, s, 0, true));
    B.SetElement(j, Draw(src, s, 0, true));
    if (src.Below(3) == 0 && (!bInside || j != 0)) {  // D[0] cancels its term
      CQuarkValue p(1, M), b = B.Element(j);
      ulong unIgnored = 0;
      ModelAssignProduct(p, b, Entered(v[0]), unIgnored);
      if (!bSubtr) ModelNegate(p);
      D.SetElement(0, p);
    }
    std::vector<ulong> w = D.vWords;
    const UQuarkHead h(1, M);
    const auto at = [&](uint64 k) { return w.data() + (D.puElement(k) - D.vWords.data()); };
    const ulong unRef = unFlagsOf([&] {
      for (uint64 k = 0; k < n; ++k) {
        std::conditional_t<std::is_same_v<P, float>, SQuarkM1, SQuarkM2> x;
        if constexpr (std::is_same_v<P, float>) x.roSetFloat(&v[k]); else x.roSetDouble(&v[k]);
        SQuark d(h, at(k));
        const SQuark b(h, bInside ? at(j) : B.puElement(j));
        bSubtr ? d.roMultSubtrUpdate(x, b) : d.roMultAddUpdate(x, b);
      }
    });
    const ulong unGot = unFlagsOf([&] {
      CIsotopCopy ob(B.rObject(j)), od(D.rObject(0));
      bSubtr ? A.Object().MultSubtrUpdateAAN(ulong(n), *ob, *od) : A.Object().MultAddUpdateAAN(ulong(n), *ob, *od);
    });
    EXPECT_EQ(Describe(D.vWords), Describe(w)) << "M " << M;
    EXPECT_EQ(unGot, unRef);
  });
}

TEST(MultiMachineThree, OneLayoutTermsEqualTheMixedLayoutTerms) {
  FastTermsAgainstMixedLayouts<float>(4190, nCasesOf(5000, 300));
  FastTermsAgainstMixedLayouts<double>(8190, nCasesOf(5000, 300));
}

// ---------------------------------------------------------------------------------------------
// Worked cases. Values are exact binary numbers in MPFR's syntax ("-0x1p200"); a run of B or D
// is written "x, y, z".

struct SCase {
  const char* zGroup;
  bool bDouble;
  std::vector<double> vA;  // A's values (a single A: one)
  const char* zB;          // B's values, layout {1, MB}
  ulong MB, MD;            // D's layout {1, MD}
  EShare eShare;           // DIsB: D is B's run; BInD: B is D's first element
  const char* zD;          // D's values before the call, if any
  const char* zExpected;   // D's values after it
  ulong unFlags;
};

const double kN = std::numeric_limits<double>::quiet_NaN();
const double kDenormal = 1e-310;

const SCase aCases[] = {
    // The sign rule however far apart the exponents lie, the double copied first (M_D = 2) or B (3).
    {"SubtrAssignAAN", true, {1.0}, "0x1p200", 2, 2, EShare::Apart, "", "-0x1p200", 0},
    {"SubtrAssignAAN", true, {1.0}, "0x1p200", 2, 3, EShare::Apart, "", "-0x1p200", 0},
    {"AddAssignANA", true, {1.0}, "-0x1p200", 2, 2, EShare::Apart, "", "-0x1p200", 0},
    {"AddAssignANA", true, {1.0}, "-0x1p200", 2, 3, EShare::Apart, "", "-0x1p200", 0},
    {"AddAssignANA", true, {0x1p-80}, "1", 3, 2, EShare::Apart, "", "1", 0},
    {"AddAssignANA", true, {0x1p-80}, "1", 3, 3, EShare::Apart, "", "0x1.00000000000000000001p0", 0},
    // 1 - 2^40: the float copied first into one mantissa word and rounded there, or exact.
    {"SubtrAssignAAN", false, {1.0}, "0x1p40", 1, 1, EShare::Apart, "", "-0x1p40", 0},
    {"SubtrAssignAAN", false, {1.0}, "0x1p40", 1, 2, EShare::Apart, "", "-0xffffffffffp0", 0},
    {"SubtrAssignAAN", false, {0x1p40}, "1", 1, 1, EShare::Apart, "", "0x1p40", 0},
    {"SubtrAssignAAN", false, {0x1p40}, "1", 1, 2, EShare::Apart, "", "0xffffffffffp0", 0},
    {"SubtrAssignANA", false, {1.0}, "1, 2, 3", 1, 1, EShare::Apart, "", "0, -1, -2", 0},
    {"SubtrAssignAAN", false, {1.0, 2.0, 3.0}, "1", 1, 1, EShare::Apart, "", "0, 1, 2", 0},
    {"DivAssignANA", false, {1.0}, "2, 4", 1, 1, EShare::Apart, "", "0.5, 0.25", 0},
    {"DivAssignAAN", false, {2.0, 4.0}, "2", 1, 1, EShare::Apart, "", "1, 2", 0},
    // Zeros of quotients, wild and negative zero operands.
    {"DivAssignAAN", true, {0.0}, "0", 2, 2, EShare::Apart, "", "0", kFpInvalid},
    {"DivAssignAAN", false, {1.0}, "0", 1, 2, EShare::Apart, "", "0", kFpZeroDivide},
    {"DivAssignAAN", true, {0.0, -0.0, kN}, "5", 2, 2, EShare::Apart, "", "0, 0, 0", 0},
    {"DivAssignANA", false, {kN}, "0, 3", 1, 1, EShare::Apart, "", "0, 0", kFpInvalid},
    {"DivAssignAAA", true, {kDenormal, 2.0}, "0, 0", 2, 3, EShare::Apart, "", "0, 0", kFpInvalid | kFpZeroDivide},
    {"AddAssignANA", false, {-0.0}, "-3", 1, 2, EShare::Apart, "", "-3", 0},
    {"SubtrAssignAAN", true, {kN}, "3", 2, 1, EShare::Apart, "", "-3", 0},
    {"MultAssignANA", true, {-0.0}, "3", 2, 2, EShare::Apart, "", "0", 0},
    // The imaginary part rounded (first dropped bit), the real part exact.
    {"ComplexAssignAAA", false, {0.75}, "0x1.00000001p0", 3, 1, EShare::Apart, "", "0.75, 1", 0},
    {"ComplexAssignAAA", false, {-0.75}, "0x1.00000002p0", 3, 1, EShare::Apart, "", "-0.75, 0x1.00000004p0", 0},
    {"ComplexAssignNNN", true, {1.5}, "-2", 2, 3, EShare::Apart, "", "1.5, -2", 0},
    // Accumulation: into zero, a zero product keeps D's words, subtraction from zero.
    {"MultAddUpdateAAN", false, {3.0}, "0.5", 1, 2, EShare::Apart, "0", "1.5", 0},
    {"MultAddUpdateAAN", true, {0.0, kN}, "5", 2, 2, EShare::Apart, "7, -7", "7, -7", 0},
    {"MultSubtrUpdateAAN", true, {3.0}, "0.5", 2, 3, EShare::Apart, "0", "-1.5", 0},
    {"MultSubtrUpdateAAN", false, {3.0, 1.0}, "0.5", 1, 1, EShare::Apart, "2, 2", "0.5, 1.5", 0},
    // D sharing B's words: each step reads its operands first; a single B is read afresh.
    {"DivAssignAAA", true, {1.0, 1.0}, "2, 4", 2, 2, EShare::DIsB, "", "0.5, 0.25", 0},
    {"DivAssignANA", false, {1.0}, "2, 4", 1, 1, EShare::DIsB, "", "0.5, 0.25", 0},
    {"DivAssignAAA", false, {3.0, 1.0}, "2, 4", 3, 3, EShare::DIsB, "", "1.5, 0.25", 0},
    {"SubtrAssignAAA", true, {1.0, 1.0}, "2, 4", 2, 2, EShare::DIsB, "", "-1, -3", 0},
    {"AddAssignANA", false, {1.0, 1.0}, "2", 1, 1, EShare::BInD, "2, 2", "3, 4", 0},
    {"DivAssignAAN", true, {2.0, 4.0, 8.0}, "2", 2, 2, EShare::BInD, "2, 0, 0", "1, 4, 8", 0},
    {"MultSubtrUpdateAAN", true, {1.0, 1.0}, "2", 2, 2, EShare::BInD, "2, 5", "0, 5", 0},
    {"ComplexAssignAAA", true, {1.0, 1.0}, "2, 4", 2, 2, EShare::Apart, "", "1, 2, 1, 4", 0},
};

TEST(MultiMachineThree, WorkedCases) {
  for (const SCase& c : aCases) {
    SCOPED_TRACE(std::string(c.zGroup) + " A[0] " + std::to_string(c.vA[0]) + " B " + c.zB + " M " +
                 std::to_string(c.MB) + "/" + std::to_string(c.MD));
    const SThreeGroup* pg = nullptr;
    for (const SThreeGroup& g : aThreeGroups)
      if (std::string(g.zName) == c.zGroup) pg = &g;
    ASSERT_NE(pg, nullptr);
    const std::vector<std::string> vB = Split(c.zB), vE = Split(c.zExpected);
    const bool bCx = pg->bComplexD;
    const uint64 n = bCx ? vE.size() / 2 : vE.size();
    CRun B(SRunShape{1, c.MB}, std::max<uint64>(vB.size(), n));
    for (std::size_t k = 0; k < vB.size(); ++k) B.SetElement(k, Value(vB[k], 1, c.MB));
    CRun Dapart(SRunShape{1, c.MD, bCx}, n);
    CRun& D = c.eShare == EShare::Apart ? Dapart : B;
    if (*c.zD != 0) {
      const std::vector<std::string> vD = Split(c.zD);
      for (std::size_t k = 0; k < vD.size(); ++k) D.SetElement(k, Value(vD[k], 1, c.MD));
    }
    const ulong unGot = unFlagsOf([&] {
      CIsotopCopy ob(B.rObject(0)), od(D.rObject(0));
      if (c.bDouble) {
        TMachineRun<double> A(c.vA);
        CallThree(*pg, A.Object(), ulong(n), *ob, *od);
      } else {
        std::vector<float> vf;
        for (const double x : c.vA) vf.push_back(float(x));
        TMachineRun<float> A(vf);
        CallThree(*pg, A.Object(), ulong(n), *ob, *od);
      }
    });
    for (uint64 k = 0; k < n; ++k) {
      if (bCx) {
        CQuarkValue e(1, c.MD, 2);
        SetPart(e, true, Value(vE[2 * k], 1, c.MD));
        SetPart(e, false, Value(vE[2 * k + 1], 1, c.MD));
        EXPECT_EQ(Words(D.Element(k)), Words(e)) << "step " << k;
      } else {
        EXPECT_EQ(Words(D.Element(k)), Words(Value(vE[k], 1, c.MD))) << "step " << k;
      }
    }
    EXPECT_EQ(unGot, c.unFlags);
  }
}

// A zero product leaves D's element word for word, a zero's junk words included; n = 0 writes
// nothing, also with a single A that is wild.
TEST(MultiMachineThree, UntouchedElements) {
  for (const bool bSubtr : {false, true}) {
    CRun B(SRunShape{1, 3}, 1), D(SRunShape{2, 2}, 3);
    B.SetElement(0, Value("5", 1, 3));
    D.SetElement(1, Value("-7", 2, 2));
    D.vWords[0] = 0x12345678u;  // a zero whose exponent words hold junk
    D.vWords[2] = 0;
    const std::vector<ulong> vBefore = D.vWords;
    TMachineRun<float> A({0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-40f});
    const ulong unGot = unFlagsOf([&] {
      CIsotopCopy ob(B.rObject(0)), od(D.rObject(0));
      bSubtr ? A.Object().MultSubtrUpdateAAN(3, *ob, *od) : A.Object().MultAddUpdateAAN(3, *ob, *od);
    });
    EXPECT_EQ(D.vWords, vBefore);
    EXPECT_EQ(unGot, 0u);
  }
  for (const SThreeGroup& g : aThreeGroups) {
    if (!g.bRunA && !g.bRunB) continue;
    CRun B(SRunShape{1, 2}, 1), D(SRunShape{1, 2, g.bComplexD}, 1);
    const std::vector<ulong> vBefore = D.vWords;
    TMachineRun<double> A({std::numeric_limits<double>::quiet_NaN()});
    const ulong unGot = unFlagsOf([&] {
      CIsotopCopy ob(B.rObject(0)), od(D.rObject(0));
      CallThree(g, A.Object(), 0, *ob, *od);
    });
    EXPECT_EQ(D.vWords, vBefore) << g.zName;
    EXPECT_EQ(unGot, 0u) << g.zName;
  }
}

// The complex assemblies with a complex operand are refused before anything is read, n = 0 too.
TEST(MultiMachineThree, ComplexAssembliesOfComplexOperandsAreRefused) {
  struct SRow {
    bool bComplexB, bComplexA, bDouble, bRun;
    const char* zText;
  };
  const SRow aRows[] = {
      {true, false, false, false, "CIsotopComplX::HelpComplexAssignNNN(CIsotopReal4&)"},
      {true, false, false, true, "CIsotopComplX::HelpComplexAssignAAA(CIsotopReal4&)"},
      {false, true, false, false, "CIsotopRealX::HelpComplexAssignNNN(CIsotopCompl4&)"},
      {false, true, false, true, "CIsotopRealX::HelpComplexAssignAAA(CIsotopCompl4&)"},
      {true, true, false, false, "CIsotopComplX::HelpComplexAssignNNN(CIsotopCompl4&)"},
      {true, true, false, true, "CIsotopComplX::HelpComplexAssignAAA(CIsotopCompl4&)"},
      {true, false, true, false, "CIsotopComplX::HelpComplexAssignNNN(CIsotopReal8&)"},
      {true, false, true, true, "CIsotopComplX::HelpComplexAssignAAA(CIsotopReal8&)"},
      {false, true, true, false, "CIsotopRealX::HelpComplexAssignNNN(CIsotopCompl8&)"},
      {false, true, true, true, "CIsotopRealX::HelpComplexAssignAAA(CIsotopCompl8&)"},
      {true, true, true, false, "CIsotopComplX::HelpComplexAssignNNN(CIsotopCompl8&)"},
      {true, true, true, true, "CIsotopComplX::HelpComplexAssignAAA(CIsotopCompl8&)"},
  };
  for (const SRow& row : aRows) {
    for (const ulong n : {0u, 2u}) {
      if (!row.bRun && n == 0) continue;
      CRun B(SRunShape{1, 2, row.bComplexB}, 2), D(SRunShape{1, 2, true}, 2);
      std::vector<float> vf(4, 1.0f);
      std::vector<double> vd(4, 1.0);
      CIsotopReal4 r4;
      CIsotopCompl4 c4;
      CIsotopReal8 r8;
      CIsotopCompl8 c8;
      AIsotop& a = row.bDouble ? (row.bComplexA ? static_cast<AIsotop&>(c8) : r8).roSetAtom(vd.data(), row.bComplexA ? 2 : 1, 0)
                               : (row.bComplexA ? static_cast<AIsotop&>(c4) : r4).roSetAtom(vf.data(), row.bComplexA ? 2 : 1, 0);
      const std::vector<ulong> vD = D.vWords, vB = B.vWords;
      const int iCode = iCodeOf([&] {
        if (row.bRun)
          a.ComplexAssignAAA(n, B.rObject(), D.rObject());
        else
          a.ComplexAssignNNN(B.rObject(), D.rObject());
      });
      EXPECT_EQ(iCode, 301) << row.zText;
      EXPECT_STREQ(zMessageText(), row.zText);
      EXPECT_EQ(D.vWords, vD) << row.zText;
      EXPECT_EQ(B.vWords, vB) << row.zText;
    }
  }
}

}  // namespace
}  // namespace velmora::test
