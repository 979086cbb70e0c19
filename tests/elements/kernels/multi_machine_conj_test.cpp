// Conjugated products of single and double complex runs A with multi-precision operands B into
// multi-precision complex destinations (the X·4 and X·8 blocks), through their groups: every
// overload replayed on the test kit's MPFR models of the core's steps, word and flag for flag;
// the cases worked by hand; the products against MPC's exact ones within their rounding bound.
#include <gtest/gtest.h>
#include <mpc.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/elements/kernels/machine_draws.h"
#include "tests/elements/kernels/machine_runs.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

struct SGroup {
  const char* zName;
  bool bSubtr, bDot;
};
constexpr SGroup aGroups[] = {
    {"ConjMultAddUpdateAAN", false, false},
    {"ConjMultSubtrUpdateAAN", true, false},
    {"ConjMultAddUpdateNAA", false, true},
    {"ConjMultSubtrUpdateNAA", true, true},
};

// The group called as the containers call it: on A, the conjugated operand, with B and D.
void Call(const SGroup& g, AIsotop& a, ulong n, AIsotop& b, AIsotop& d) {
  if (g.bDot) {
    if (g.bSubtr) return a.ConjMultSubtrUpdateNAA(n, b, d);
    return a.ConjMultAddUpdateNAA(n, b, d);
  }
  if (g.bSubtr) return a.ConjMultSubtrUpdateAAN(n, b, d);
  a.ConjMultAddUpdateAAN(n, b, d);
}

SRunShape Shape(CQuarkSource& src, bool in_bComplex) {
  SRunShape s = kLayouts[src.Below(std::size(kLayouts))];
  s.bComplex = in_bComplex;
  s.sStride = src.Below(2) ? 1 : 3;
  s.sIncrement = src.Below(3) == 0 ? 1 : 0;  // packed
  return s;
}

constexpr ulong kCounts[] = {0, 1, 17};

// Every overload (four groups, a real and a complex B) of both blocks against the replay: D's
// layout equal to B's or another, fewer or more words than the entry; strides 1, 3 and packed;
// n = 0, 1, 17; A's parts wild, zero and random.
template <class Part>
void ReplayEveryOverload(std::uint64_t in_unSeed) {
  const int nCases = nCasesOf(100, 12);
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    for (const bool bB : {false, true}) {
      const SGroup& gr = aGroups[g];
      ForEachSeed(in_unSeed + 10 * g + (bB ? 5 : 0), nCases, [&](CQuarkSource& src) {
        const uint64 n = kCounts[src.Below(3)];
        const SRunShape sd = Shape(src, true);
        SRunShape sb = Shape(src, bB);
        if (src.Below(2)) sb.E = sd.E, sb.M = sd.M;
        const slong s = src.Below(2) ? 1 : 3, inc = src.Below(3) == 0 ? 1 : 0;
        const uint64 m = std::max<uint64>(n, 1);
        std::vector<Part> v(std::size_t(2 * (m * s + inc * m * m)) + 2);
        for (Part& x : v) x = xDraw<Part>(src);
        TMachineRun<Part> A(true, v, s, inc);
        CRun B(sb, gr.bDot ? n : 1), D(sd, gr.bDot ? 1 : n);
        for (uint64 k = 0; k < m; ++k) B.SetElement(gr.bDot ? k : 0, Draw(src, sb, 0, src.Below(2)));
        for (uint64 k = 0; k < m; ++k) D.SetElement(gr.bDot ? 0 : k, Draw(src, sd, 0, src.Below(2)));
        const std::vector<ulong> vB = B.vWords, vD = D.vWords;
        ulong unFlags = 0;
        std::vector<CQuarkValue> vExpected;
        CQuarkValue sum = D.Element(0);
        for (uint64 k = 0; k < n; ++k) {
          const CQuarkValue a = Entered(A.pd(k), true), b = B.Element(gr.bDot ? k : 0);
          if (gr.bDot) {
            ModelTerm(sum, a, b, gr.bSubtr, true, unFlags);
            continue;
          }
          CQuarkValue d = D.Element(k);
          ModelTerm(d, a, b, gr.bSubtr, true, unFlags);
          vExpected.push_back(d);
        }
        const std::vector<Part> vA = A.v;
        const ulong unGot = unFlagsOf([&] { Call(gr, A.Object(), ulong(n), B.rObject(), D.rObject()); });
        const std::string sWhere = std::string(gr.zName) + (bB ? " complex B" : " real B") + " n " + std::to_string(n);
        if (gr.bDot) {
          EXPECT_EQ(Words(D.Element(0)), Words(sum)) << sWhere;
          if (n == 0) {
            EXPECT_EQ(D.vWords, vD) << sWhere;
          }
        } else {
          for (uint64 k = 0; k < n; ++k) ASSERT_EQ(Words(D.Element(k)), Words(vExpected[k])) << sWhere << " step " << k;
        }
        EXPECT_EQ(unGot, unFlags) << sWhere;
        EXPECT_EQ(B.vWords, vB) << sWhere;
        EXPECT_EQ(std::memcmp(A.v.data(), vA.data(), sizeof(Part) * vA.size()), 0) << sWhere;
      });
    }
  }
}

TEST(MultiMachineConj, SingleOverloadsReplayTheCoreSteps) { ReplayEveryOverload<float>(42000); }
TEST(MultiMachineConj, DoubleOverloadsReplayTheCoreSteps) { ReplayEveryOverload<double>(40000); }

// One hand-worked case: A's parts (walked with its stride and increment, in elements), B's
// elements, D's elements before and expected after.
struct SCase {
  const char* zName;
  std::size_t unGroup;
  std::vector<double> vA;
  slong sStride, sIncrement;
  SRunShape sb, sd;
  std::vector<CQuarkValue> vB, vD, vExpected;
};

template <class Part>
void RunCase(const SCase& c) {
  const SGroup& gr = aGroups[c.unGroup];
  const uint64 n = gr.bDot ? c.vB.size() : c.vD.size();
  TMachineRun<Part> A(true, std::vector<Part>(c.vA.begin(), c.vA.end()), c.sStride, c.sIncrement);
  CRun B(c.sb, c.vB.size()), D(c.sd, c.vD.size());
  for (std::size_t k = 0; k < c.vB.size(); ++k) B.SetElement(k, c.vB[k]);
  for (std::size_t k = 0; k < c.vD.size(); ++k) D.SetElement(k, c.vD[k]);
  unFlagsOf([&] { Call(gr, A.Object(), ulong(n), B.rObject(), D.rObject()); });
  for (std::size_t k = 0; k < c.vExpected.size(); ++k)
    EXPECT_EQ(Words(D.Element(k)), Words(c.vExpected[k])) << c.zName << " element " << k;
}

TEST(MultiMachineConj, WorkedCases) {
  const SRunShape r12{1, 2}, c12{1, 2, true}, r11{1, 1}, c11{1, 1, true}, c23{2, 3, true};
  const double nan = std::nan(""), dA = 1 + std::ldexp(1.0, -31) - std::ldexp(1.0, -45);
  const CQuarkValue z12 = Q(1, 2, 0, 0);
  const auto Run = [&](const SCase& c, bool bBoth) {
    RunCase<double>(c);
    if (bBoth) RunCase<float>(c);
  };
  // Add AAN, Subtr AAN, Add NAA, Subtr NAA.
  const SCase aCases[] = {
      {"conj(1 + 2i) * 3", 0, {1, 2}, 1, 0, r12, c12, {Q(1, 2, 3)}, {z12}, {Q(1, 2, 3, -6)}},
      {"-conj(1 + 2i) * 3", 1, {1, 2}, 1, 0, r12, c12, {Q(1, 2, 3)}, {z12}, {Q(1, 2, -3, 6)}},
      {"conj(1 + 2i) * (3 + 4i)", 0, {1, 2}, 1, 0, c12, c12, {Q(1, 2, 3, 4)}, {z12}, {Q(1, 2, 11, -2)}},
      {"conj(1 + 2i) * (3 + 4i) into {2, 3}", 0, {1, 2}, 1, 0, c11, c23, {Q(1, 1, 3, 4)}, {Q(2, 3, 0, 0)},
       {Q(2, 3, 11, -2)}},
      {"conj(3 - 4i) * 1", 0, {3, -4}, 1, 0, r11, c11, {Q(1, 1, 1)}, {Q(1, 1, 0, 0)}, {Q(1, 1, 3, 4)}},
      {"(1, 1) + conj(1) * 2", 2, {1, 0}, 1, 0, r12, c12, {Q(1, 2, 2)}, {Q(1, 2, 1, 1)}, {Q(1, 2, 3, 1)}},
      {"(1, 1) - conj(1) * 2", 3, {1, 0}, 1, 0, r12, c12, {Q(1, 2, 2)}, {Q(1, 2, 1, 1)}, {Q(1, 2, -1, 1)}},
      {"NaN + 2i as 2i", 0, {nan, 2}, 1, 0, r12, c12, {Q(1, 2, 3)}, {z12}, {Q(1, 2, 0, -6)}},
      // Packed, stride and increment one element: A's elements 0, 2 and 6 doubles on.
      {"packed A", 2, {1, 0, 2, 0, 99, 99, 4, 0, 99, 99, 99, 99}, 1, 1, r12, c12,
       {Q(1, 2, 1), Q(1, 2, 1), Q(1, 2, 1)}, {z12}, {Q(1, 2, 7, 0)}},
      // NAA rounds the sum into D after every term: 2^60 + 1 - 2^60 is 0 at {1, 1}.
      {"NAA rounds every term", 2, {0x1p60, 0, 1, 0, -0x1p60, 0}, 1, 0, r11, c11, {Q(1, 1, 1), Q(1, 1, 1), Q(1, 1, 1)},
       {Q(1, 1, 0, 0)}, {Q(1, 1, 0, 0)}},
  };
  for (const SCase& c : aCases) Run(c, true);
  // A double rounds to 31 bits when D has one mantissa word, before the product: once, 3·dA
  // would round up to 3 + 2^-29.
  Run({"{1, 1} rounds the entry", 0, {dA, 0}, 1, 0, r11, c11, {Q(1, 1, 3)}, {Q(1, 1, 0, 0)}, {Q(1, 1, 3, 0)}}, false);

  // Zero terms leave D bit for bit (its other words too), a real B's zero part its matching part.
  for (const std::size_t g : {0u, 1u, 2u, 3u}) {
    for (const bool bB : {false, true}) {
      TMachineRun<double> A(true, {0.0, -0.0, -0.0, 0.0});
      CRun B(SRunShape{1, 3, bB}, 2), D(c12, 2);
      B.SetElement(0, bB ? Q(1, 3, 5, 7) : Q(1, 3, 5));
      B.SetElement(1, bB ? Q(1, 3, 5, 7) : Q(1, 3, 5));
      D.SetElement(0, Q(1, 2, 1.5, -2.5));
      D.SetElement(1, Q(1, 2, 1.5, -2.5));
      const std::vector<ulong> vD = D.vWords;
      const ulong unGot = unFlagsOf([&] { Call(aGroups[g], A.Object(), 2, B.rObject(), D.rObject()); });
      EXPECT_EQ(D.vWords, vD) << aGroups[g].zName << " complex B " << bB;
      EXPECT_EQ(unGot, 0u);
    }
  }
  TMachineRun<float> A(true, {0.0f, 2.0f});
  CRun B(r12, 1), D(c12, 1);
  B.SetElement(0, Q(1, 2, 3));
  D.SetElement(0, Q(1, 2, 1.5, 1));
  const CQuarkValue re0 = GetPart(D.Element(0), true);
  A.Object().ConjMultAddUpdateAAN(1, B.rObject(), D.rObject());
  EXPECT_EQ(Describe(GetPart(D.Element(0), true).vWords), Describe(re0.vWords));
  EXPECT_EQ(Words(GetPart(D.Element(0), false)), Words(Q(1, 2, -5)));

  // A single B inside D's run is read afresh at every step: D[k] += conj(1) * D[0].
  TMachineRun<double> ones(true, {1, 0, 1, 0, 1, 0});
  CRun run(c12, 3);
  run.SetElement(0, Q(1, 2, 1, 1));
  ones.Object().ConjMultAddUpdateAAN(3, run.rObject(0), run.rObject());
  for (const uint64 k : {0u, 1u, 2u}) EXPECT_EQ(Words(run.Element(k)), Words(Q(1, 2, 2, 2))) << k;

  // A real b that is D's own imaginary part: the whole term is formed before D is written, so
  // (1 + 3i) + conj(1 + 2i)·3 = 4 - 3i, in both groups' shapes.
  for (const bool bDot : {false, true}) {
    TMachineRun<double> a(true, {1, 2});
    CRun d(c12, 1);
    d.SetElement(0, Q(1, 2, 1, 3));
    CIsotopRealX b;
    b.SetLayout(1, 2);
    b.roSetAtom(d.vWords.data() + 3, 1, 0);
    if (bDot)
      a.Object().ConjMultAddUpdateNAA(1, b, d.rObject());
    else
      a.Object().ConjMultAddUpdateAAN(1, b, d.rObject());
    EXPECT_EQ(Words(d.Element(0)), Words(Q(1, 2, 4, -3))) << bDot;
  }
}

// Pending flags survive every overload; a complex B's product (the core's complex kernel) raises a
// pending zero-divide again as invalid. Layouts {1, 2} (widened paths) and {2, 3} (general).
TEST(MultiMachineConj, PendingFlagsSurvive) {
  for (const ulong unPending : {kFpUnderflow, kFpOverflow, kFpInvalid, kFpZeroDivide}) {
    for (const SGroup& g : aGroups) {
      for (const bool bB : {false, true}) {
        for (const ulong E : {1u, 2u}) {
          TMachineRun<double> A(true, {1, 2, 3, 4});
          CRun B(SRunShape{E, E + 1, bB}, 2), D(SRunShape{E, E + 1, true}, 2);
          for (const uint64 k : {0u, 1u}) B.SetElement(k, bB ? Q(E, E + 1, 1, 2) : Q(E, E + 1, 3));
          uiClearFpStatus();
          RaiseFpException(unPending == kFpOverflow ? 1 : unPending == kFpUnderflow ? 0 : unPending == kFpInvalid ? 3 : 2);
          Call(g, A.Object(), 2, B.rObject(), D.rObject());
          EXPECT_EQ(uiClearFpStatus(), bB && unPending == kFpZeroDivide ? kFpInvalid : unPending)
              << g.zName << " complex B " << bB << " E " << E;
        }
      }
    }
  }
}

// The terms where D, B and the entered pair share a layout {1, M}, at the exponents where the
// core's run of complex terms stops taking them, with pending flags.
TEST(MultiMachineConj, TermsAtTheBoundReplayTheCoreSteps) {
  const auto Call3 = [](AIsotop& a, AIsotop& b, ulong n, AIsotop& d, bool bSubtr, bool bDot) {
    Call(aGroups[2 * std::size_t(bDot) + std::size_t(bSubtr)], a, n, b, d);
  };
  ReplayTermsAtTheBound<double, true>(47000, true, Call3);
  ReplayTermsAtTheBound<float, true>(47500, true, Call3);
}

// One term conj(a)·b of a double pair and a complex B (D of B's layout {1, M}) against MPC's exact
// product: each part within the bound of its roundings at 32 M - 1 bits.
TEST(MultiMachineConj, ComplexProductsAgreeWithMpc) {
  ExpectTermsWithinBound<double, true>(40950, [](AIsotop& b, AIsotop& a, AIsotop& d) {
    a.ConjMultAddUpdateAAN(1, b, d);
  });
}

}  // namespace
}  // namespace velmora::test
