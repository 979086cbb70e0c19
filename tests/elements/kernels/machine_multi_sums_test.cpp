// Sums, differences, complex assemblies and accumulated products of single and double operands
// with multi-precision runs (the 4·X and 8·X blocks) through their groups: every computing entry
// replayed on the test kit's MPFR models of the core's steps, word and flag for flag; the cases
// worked by hand against exact MPFR values; pending flags; the refusals; and the core's complex
// negation and conjugate-times-real product against their definitions.
#include <gtest/gtest.h>
#include <mpc.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "elements/isotop.h"
#include "mpcore/quark_head.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/machine_draws.h"
#include "tests/elements/kernels/machine_runs.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

template <class Part>
TMachineRun<Part> DrawMachine(CQuarkSource& src, bool in_bComplex, uint64 n) {
  return DrawMachineRun<Part>(src, in_bComplex, n, xDraw<Part>);
}

SRunShape Shape(CQuarkSource& src, bool in_bComplex) { return DrawShape(src, kLayouts, in_bComplex); }

constexpr ulong kCounts[] = {0, 1, 17};

// An element near the machine value's exponent (a sum then meets it), or anywhere, or zero.
CQuarkValue DrawElement(CQuarkSource& src, const SRunShape& in_r, const CQuarkValue& in_near) {
  const s128 x = in_near.bIsZero() ? 0 : sGetExponent(in_near);
  return Draw(src, in_r, x + s128(src.Below(140)) - 70, src.Below(4) != 0);
}

enum class EGroup {
  ComplexAAA, AddANA, AddAAA, SubtrAAN, SubtrANA, SubtrAAA,
  MultAddAAN, MultSubtrAAN, ConjMultAddAAN, ConjMultSubtrAAN,
  MultAddNAA, MultSubtrNAA, ConjMultAddNAA, ConjMultSubtrNAA
};
struct SGroup {
  EGroup e;
  bool bRunA, bRunB, bRunD;
  bool bSubtr, bConj;
  EAssign eModel;
};
constexpr SGroup aGroups[] = {
    {EGroup::ComplexAAA, true, true, true, false, false, EAssign::Parts},
    {EGroup::AddANA, true, false, true, false, false, EAssign::AddANA},
    {EGroup::AddAAA, true, true, true, false, false, EAssign::AddAAA},
    {EGroup::SubtrAAN, true, false, true, false, false, EAssign::SubtrAAN},
    {EGroup::SubtrANA, false, true, true, false, false, EAssign::SubtrANA},
    {EGroup::SubtrAAA, true, true, true, false, false, EAssign::SubtrAAA},
    {EGroup::MultAddAAN, true, false, true, false, false, EAssign::Parts},
    {EGroup::MultSubtrAAN, true, false, true, true, false, EAssign::Parts},
    {EGroup::ConjMultAddAAN, true, false, true, false, true, EAssign::Parts},
    {EGroup::ConjMultSubtrAAN, true, false, true, true, true, EAssign::Parts},
    {EGroup::MultAddNAA, true, true, false, false, false, EAssign::Parts},
    {EGroup::MultSubtrNAA, true, true, false, true, false, EAssign::Parts},
    {EGroup::ConjMultAddNAA, true, true, false, false, true, EAssign::Parts},
    {EGroup::ConjMultSubtrNAA, true, true, false, true, true, EAssign::Parts},
};

bool bAccumulates(EGroup e) { return e >= EGroup::MultAddAAN; }

// The group called as the containers call it: on A with B and D (a symmetric group also from
// B's side).
void Call(EGroup e, AIsotop& a, ulong n, AIsotop& b, AIsotop& d, bool bSwapped) {
  AIsotop& x = bSwapped ? b : a;
  AIsotop& y = bSwapped ? a : b;
  switch (e) {
    case EGroup::ComplexAAA: return a.ComplexAssignAAA(n, b, d);
    case EGroup::AddANA: return a.AddAssignANA(n, b, d);
    case EGroup::AddAAA: return x.AddAssignAAA(n, y, d);
    case EGroup::SubtrAAN: return a.SubtrAssignAAN(n, b, d);
    case EGroup::SubtrANA: return a.SubtrAssignANA(n, b, d);
    case EGroup::SubtrAAA: return a.SubtrAssignAAA(n, b, d);
    case EGroup::MultAddAAN: return a.MultAddUpdateAAN(n, b, d);
    case EGroup::MultSubtrAAN: return a.MultSubtrUpdateAAN(n, b, d);
    case EGroup::ConjMultAddAAN: return a.ConjMultAddUpdateAAN(n, b, d);
    case EGroup::ConjMultSubtrAAN: return a.ConjMultSubtrUpdateAAN(n, b, d);
    case EGroup::MultAddNAA: return x.MultAddUpdateNAA(n, y, d);
    case EGroup::MultSubtrNAA: return x.MultSubtrUpdateNAA(n, y, d);
    case EGroup::ConjMultAddNAA: return a.ConjMultAddUpdateNAA(n, b, d);
    case EGroup::ConjMultSubtrNAA: return a.ConjMultSubtrUpdateNAA(n, b, d);
  }
}

// Every computing entry of both blocks against the replay: layouts of D equal to, shorter and
// longer than A's, fewer exponent words; real and complex; strides 1, 3 and packed; n = 0, 1,
// 17; D = A where A has the result type.
template <class Part>
void ReplayEveryGroup(std::uint64_t in_unSeed) {
  const int nCases = nCasesOf(100, 12);
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const SGroup& gr = aGroups[g];
    ForEachSeed(in_unSeed + 100 * g, nCases, [&](CQuarkSource& src) {
      const bool bParts = gr.e == EGroup::ComplexAAA;
      const bool bA = !bParts && (gr.bConj ? src.Below(4) != 0 : src.Below(2)), bB = !bParts && src.Below(2);
      const bool bD = bParts || bA || bB;
      const SRunShape sa = Shape(src, bA);
      const bool bInPlace = !bParts && gr.bRunD && gr.bRunA && bA == bD && src.Below(3) == 0;
      SRunShape sd = bInPlace ? sa : Shape(src, bD);
      if (!bInPlace && src.Below(2)) sd.E = sa.E, sd.M = sa.M;  // one layout: the widened paths
      const uint64 n = kCounts[src.Below(3)];
      CRun A(sa, gr.bRunA ? n : 1), Dself(sd, gr.bRunD ? n : 1);
      CRun& D = bInPlace ? A : Dself;
      TMachineRun<Part> B = DrawMachine<Part>(src, bB, gr.bRunB ? n : 1);
      const auto b = [&](uint64 k) { return Entered(B.pd(gr.bRunB ? k : 0), bB); };
      const auto near = [&](uint64 k) { return bB ? GetPart(b(k), true) : b(k); };
      for (uint64 k = 0; k < std::max<uint64>(gr.bRunA ? n : 1, 1); ++k) A.SetElement(k, DrawElement(src, sa, near(k)));
      if (!bInPlace)
        for (uint64 k = 0; k < std::max<uint64>(gr.bRunD ? n : 1, 1); ++k) D.SetElement(k, Draw(src, sd, 0, src.Below(2)));
      ulong unFlags = 0;
      std::vector<CQuarkValue> vExpected;
      CQuarkValue sum = D.Element(0);
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue a = A.Element(gr.bRunA ? k : 0);
        if (!gr.bRunD) {
          ModelTerm(sum, a, b(k), gr.bSubtr, gr.bConj, unFlags);
          continue;
        }
        CQuarkValue d = D.Element(k);
        if (bAccumulates(gr.e))
          ModelTerm(d, a, b(k), gr.bSubtr, gr.bConj, unFlags);
        else
          ModelAssign3(gr.eModel, d, a, b(k), nullptr, unFlags);
        vExpected.push_back(d);
      }
      const std::vector<Part> vB = B.v;
      const std::vector<ulong> vA = A.vWords;
      const bool bSwapped = src.Below(2);
      const ulong unGot = unFlagsOf([&] {
        Call(gr.e, A.rObject(), ulong(n), B.Object(), D.rObject(), bSwapped);
      });
      if (gr.bRunD) {
        for (uint64 k = 0; k < n; ++k) ASSERT_EQ(Words(D.Element(k)), Words(vExpected[k])) << "group " << g << " step " << k;
      } else {
        EXPECT_EQ(Words(D.Element(0)), Words(sum)) << "group " << g;
      }
      EXPECT_EQ(unGot, unFlags) << "group " << g;
      EXPECT_EQ(std::memcmp(B.v.data(), vB.data(), sizeof(Part) * vB.size()), 0) << "group " << g;
      if (!bInPlace) {
        EXPECT_EQ(A.vWords, vA) << "group " << g;
      }
    });
  }
}

TEST(MachineMultiSums, SingleGroupsReplayTheCoreSteps) { ReplayEveryGroup<float>(35000); }
TEST(MachineMultiSums, DoubleGroupsReplayTheCoreSteps) { ReplayEveryGroup<double>(38000); }

// One hand-worked case: A's elements, B's parts, D's elements before and expected after.
struct SCase {
  const char* zName;
  EGroup e;
  SRunShape sa, sd;
  std::vector<CQuarkValue> vA;
  bool bB;
  std::vector<double> vB;
  std::vector<CQuarkValue> vD, vExpected;
};

template <class Part>
void RunCase(const SCase& c) {
  const SGroup& gr = aGroups[std::size_t(c.e)];
  const uint64 n = gr.bRunA ? c.vA.size() : c.vD.size();
  CRun A(c.sa, c.vA.size()), D(c.sd, c.vD.size());
  for (std::size_t k = 0; k < c.vA.size(); ++k) A.SetElement(k, c.vA[k]);
  for (std::size_t k = 0; k < c.vD.size(); ++k) D.SetElement(k, c.vD[k]);
  std::vector<Part> v(c.vB.begin(), c.vB.end());
  TMachineRun<Part> B(c.bB, v);
  unFlagsOf([&] { Call(c.e, A.rObject(), ulong(n), B.Object(), D.rObject(), false); });
  for (std::size_t k = 0; k < c.vExpected.size(); ++k) EXPECT_EQ(Words(D.Element(k)), Words(c.vExpected[k])) << c.zName;
}

TEST(MachineMultiSums, WorkedCases) {
  const SRunShape r11{1, 1}, r12{1, 2}, r14{1, 4}, r23{2, 3}, c11{1, 1, true}, c12{1, 2, true};
  const double d40 = std::ldexp(1.0, 40), d80 = std::ldexp(1.0, 80), d200 = std::ldexp(1.0, 200);
  const double dA = 1 + std::ldexp(1.0, -31);
  const SCase aSingle[] = {
      {"0.1f * 1 at {1, 2}", EGroup::MultAddNAA, r12, r12, {Q(1, 2, 1)}, false, {0.1}, {Q(1, 2, 0)}, {Q(1, 2, double(0.1f))}},
      {"NAA rounds every step", EGroup::MultAddNAA, r11, r11, {Q(1, 1, d40), Q(1, 1, 1), Q(1, 1, -d40)}, false, {1, 1, 1},
       {Q(1, 1, 0)}, {Q(1, 1, 0)}},
      {"i * i + 1", EGroup::MultAddNAA, c11, c11, {Q(1, 1, 0, 1)}, true, {0, 1}, {Q(1, 1, 1, 0)}, {Q(1, 1, 0, 0)}},
      {"conj(i) * i + 1", EGroup::ConjMultAddNAA, c11, c11, {Q(1, 1, 0, 1)}, true, {0, 1}, {Q(1, 1, 1, 0)}, {Q(1, 1, 2, 0)}},
      {"conj(1 + 3i) * 2", EGroup::ConjMultAddAAN, c11, c11, {Q(1, 1, 1, 3)}, false, {2}, {Q(1, 1, 0, 0)}, {Q(1, 1, 2, -6)}},
      {"-conj(1 + 3i) * 2", EGroup::ConjMultSubtrAAN, c11, c11, {Q(1, 1, 1, 3)}, false, {2}, {Q(1, 1, 0, 0)}, {Q(1, 1, -2, 6)}},
      {"P2 rounds twice", EGroup::MultAddAAN, c12, c11, {Q(1, 2, dA, 0)}, false, {3}, {Q(1, 1, 0, 0)},
       {Q(1, 1, 3 + std::ldexp(1.0, -28), 0)}},
      {"P1 rounds once", EGroup::MultAddAAN, r12, r11, {Q(1, 2, dA)}, false, {3}, {Q(1, 1, 0)}, {Q(1, 1, 3 + std::ldexp(1.0, -29))}},
      {"P3 rounds once", EGroup::MultAddAAN, r12, c11, {Q(1, 2, dA)}, true, {3, 0}, {Q(1, 1, 0, 0)},
       {Q(1, 1, 3 + std::ldexp(1.0, -29), 0)}},
      {"1 + 1.0", EGroup::AddANA, r11, r11, {Q(1, 1, 1)}, false, {1}, {Q(1, 1, 5)}, {Q(1, 1, 2)}},
      {"1 + 1.0 into {2, 3}", EGroup::AddANA, r11, r23, {Q(1, 1, 1)}, false, {1}, {Q(2, 3, 5)}, {Q(2, 3, 2)}},
      {"1 - 2^40", EGroup::SubtrAAN, r11, r11, {Q(1, 1, 1)}, false, {d40}, {Q(1, 1, 5)}, {Q(1, 1, -d40)}},
      {"2^40 - (-1)", EGroup::SubtrAAN, r11, r11, {Q(1, 1, d40)}, false, {-1}, {Q(1, 1, 5)}, {Q(1, 1, d40)}},
      {"0 - 2.5", EGroup::SubtrAAN, r12, r12, {Q(1, 2, 0)}, false, {2.5}, {Q(1, 2, 5)}, {Q(1, 2, -2.5)}},
      {"3 - NaN", EGroup::SubtrAAN, r12, r11, {Q(1, 2, 3)}, false, {std::nan("")}, {Q(1, 1, 5)}, {Q(1, 1, 3)}},
      {"3 - (1 + 2i)", EGroup::SubtrAAN, r12, c12, {Q(1, 2, 3)}, true, {1, 2}, {Q(1, 2, 5, 5)}, {Q(1, 2, 2, -2)}},
      {"(3 + 4i) - inf", EGroup::SubtrAAA, c12, c12, {Q(1, 2, 3, 4)}, false, {INFINITY}, {Q(1, 2, 5, 5)}, {Q(1, 2, 3, 4)}},
  };
  for (const SCase& c : aSingle) RunCase<float>(c);
  const SCase aDouble[] = {
      {"2 - (5, 3)", EGroup::SubtrAAN, r12, c12, {Q(1, 2, 2)}, true, {5, 3}, {Q(1, 2, 0, 0)}, {Q(1, 2, -3, -3)}},
      {"0 - (2, -1)", EGroup::SubtrANA, r12, c12, {Q(1, 2, 0)}, true, {2, -1}, {Q(1, 2, 7, 7)}, {Q(1, 2, -2, 1)}},
      {"-5 + (5, 3)", EGroup::AddANA, r12, c12, {Q(1, 2, -5)}, true, {5, 3}, {Q(1, 2, 7, 7)}, {Q(1, 2, 0, 3)}},
      {"conj(1 + 2i) * (3 + 4i)", EGroup::ConjMultAddAAN, c12, c12, {Q(1, 2, 1, 2)}, true, {3, 4}, {Q(1, 2, 0, 0)},
       {Q(1, 2, 11, -2)}},
      {"conj(1 + 2i) * 3", EGroup::ConjMultAddAAN, c12, c12, {Q(1, 2, 1, 2)}, false, {3}, {Q(1, 2, 0, 0)}, {Q(1, 2, 3, -6)}},
      {"conj(1 + 2i) * 3, NAA", EGroup::ConjMultAddNAA, c12, c12, {Q(1, 2, 1, 2)}, false, {3}, {Q(1, 2, 1, 1)}, {Q(1, 2, 4, -5)}},
      {"1 - 2^80", EGroup::SubtrAAN, r12, r12, {Q(1, 2, 1)}, false, {d80}, {Q(1, 2, 0)}, {Q(1, 2, -d80)}},
      {"2^200 + 1", EGroup::AddANA, r14, r12, {Q(1, 4, d200)}, false, {1}, {Q(1, 2, 0)}, {Q(1, 2, d200)}},
      {"(1.5, 4) * 2 - (1, 1)", EGroup::MultSubtrAAN, c12, c12, {Q(1, 2, 1.5, 4)}, false, {2}, {Q(1, 2, 1, 1)}, {Q(1, 2, -2, -7)}},
  };
  for (const SCase& c : aDouble) RunCase<double>(c);

  // The assembly's words, and a single A inside D's run read afresh at every step.
  CRun a(SRunShape{1, 1}, 1), d(SRunShape{1, 1, true}, 1);
  a.SetElement(0, Q(1, 1, 1));
  TMachineRun<float> b(false, {-2.5f});
  a.rObject().ComplexAssignNNN(b.Object(), d.rObject());
  EXPECT_EQ(Describe(d.vWords), Describe(std::vector<ulong>{0x80000001u, 0xC0000000u, 0x80000002u, 0x50000000u}));
  // {1, 8}: the core's loop of the long sums, the single A a run that does not move.
  for (const ulong M : {2u, 8u}) {
    CRun run(SRunShape{1, M}, 3);
    run.SetElement(0, Q(1, M, 10));
    TMachineRun<double> ones(false, {1, 1, 1});
    run.rObject(0).SubtrAssignANA(3, ones.Object(), run.rObject());  // D[k] := D[0] - 1
    for (const uint64 k : {0u, 1u, 2u})
      EXPECT_EQ(Words(run.Element(k)), Words(Q(1, M, k == 0 ? 9 : 8))) << M << " " << k;
  }
}

// The complex product of a single pair and a multi-precision element (P4) against MPC's exact
// product: each part within the bound of its roundings at 32 M - 1 bits (the two partial products
// and their sum or difference).
TEST(MachineMultiSums, ComplexProductsAgreeWithMpc) {
  ExpectTermsWithinBound<float, false>(35950, [](AIsotop& a, AIsotop& b, AIsotop& d) {
    a.MultAddUpdateAAN(1, b, d);
  });
}

// A product lost to range leaves D[k] as it was, with the flag; the walk goes on.
TEST(MachineMultiSums, AProductLostToRangeLeavesTheDestination) {
  CRun A(SRunShape{1, 2}, 2), D(SRunShape{1, 2}, 2);
  CQuarkValue huge(1, 2);
  huge.vWords = {0xFFFFFFFEu, 0xC0000000u, 0};
  A.SetElement(0, huge);
  A.SetElement(1, Q(1, 2, 3));
  D.SetElement(0, Q(1, 2, 5));
  D.SetElement(1, Q(1, 2, 5));
  TMachineRun<double> b(false, {1024});
  const ulong unGot = unFlagsOf([&] { A.rObject().MultAddUpdateAAN(2, b.Object(), D.rObject()); });
  EXPECT_EQ(Words(D.Element(0)), Words(Q(1, 2, 5)));
  EXPECT_EQ(Words(D.Element(1)), Words(Q(1, 2, 3077)));
  EXPECT_EQ(unGot, kFpOverflow);
}

// The conjugated dot products where A, D and the entered pair share a layout {1, M}, at the
// exponents where the core's run of complex terms stops taking them, with pending flags.
TEST(MachineMultiSums, ConjugatedDotsAtTheBoundReplayTheCoreSteps) {
  const auto Call3 = [](AIsotop& b, AIsotop& a, ulong n, AIsotop& d, bool bSubtr, bool) {
    Call(bSubtr ? EGroup::ConjMultSubtrNAA : EGroup::ConjMultAddNAA, a, n, b, d, false);
  };
  ReplayTermsAtTheBound<double, false>(48000, false, Call3);
  ReplayTermsAtTheBound<float, false>(48500, false, Call3);
}

// Pending flags: kept by the kernels that do not read the status, raised again (by kind) by the
// complex products that do.
TEST(MachineMultiSums, PendingFlagsSurvive) {
  for (const ulong unPending : {kFpUnderflow, kFpOverflow, kFpInvalid, kFpZeroDivide}) {
    for (std::size_t g = 0; g < std::size(aGroups); ++g) {
      for (const int iKinds : {0, 1, 2, 3}) {  // A complex, B complex
        const SGroup& gr = aGroups[g];
        const bool bA = iKinds & 1, bB = iKinds & 2;
        if (gr.e == EGroup::ComplexAAA && (bA || bB)) continue;  // refused
        CRun A(SRunShape{1, 2, bA}, 2), D(SRunShape{1, 2, bA || bB || gr.e == EGroup::ComplexAAA}, 2);
        A.SetElement(0, bA ? Q(1, 2, 1, 2) : Q(1, 2, 1));
        A.SetElement(1, bA ? Q(1, 2, 3, 4) : Q(1, 2, 3));
        TMachineRun<float> B(bB, {1, 2, 3, 4});
        uiClearFpStatus();
        RaiseFpException(unPending == kFpOverflow ? 1 : unPending == kFpUnderflow ? 0 : unPending == kFpInvalid ? 3 : 2);
        Call(gr.e, A.rObject(), 2, B.Object(), D.rObject(), false);
        // Only the complex products (P4) read the status; they raise a pending zero-divide again
        // as invalid.
        const bool bComplexProduct = bAccumulates(gr.e) && bA && bB;
        EXPECT_EQ(uiClearFpStatus(), bComplexProduct && unPending == kFpZeroDivide ? kFpInvalid : unPending)
            << "group " << g << " kinds " << iKinds;
      }
    }
  }
}

TEST(MachineMultiSums, RefusalsThrowBeforeTouchingAnything) {
  using F = std::function<void(AIsotop& a, ulong n, AIsotop& b, AIsotop& d)>;
  const F nnn = [](AIsotop& a, ulong, AIsotop& b, AIsotop& d) { a.ComplexAssignNNN(b, d); };
  const F aaa = [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.ComplexAssignAAA(n, b, d); };
  const struct {
    const char* zText;
    int iB;  // 0 Real4, 1 Compl4, 2 Real8, 3 Compl8
    bool bA;
    F f;
  } aRows[] = {
      {"CIsotopReal4::HelpComplexAssignNNN(CIsotopComplX&)", 0, true, nnn},
      {"CIsotopReal4::HelpComplexAssignAAA(CIsotopComplX&)", 0, true, aaa},
      {"CIsotopCompl4::HelpComplexAssignNNN(CIsotopRealX&)", 1, false, nnn},
      {"CIsotopCompl4::HelpComplexAssignAAA(CIsotopRealX&)", 1, false, aaa},
      {"CIsotopCompl4::HelpComplexAssignNNN(CIsotopComplX&)", 1, true, nnn},
      {"CIsotopCompl4::HelpComplexAssignAAA(CIsotopComplX&)", 1, true, aaa},
      {"CIsotopReal8::HelpComplexAssignNNN(CIsotopComplX&)", 2, true, nnn},
      {"CIsotopReal8::HelpComplexAssignAAA(CIsotopComplX&)", 2, true, aaa},
      {"CIsotopCompl8::HelpComplexAssignNNN(CIsotopRealX&)", 3, false, nnn},
      {"CIsotopCompl8::HelpComplexAssignAAA(CIsotopRealX&)", 3, false, aaa},
      {"CIsotopCompl8::HelpComplexAssignNNN(CIsotopComplX&)", 3, true, nnn},
      {"CIsotopCompl8::HelpComplexAssignAAA(CIsotopComplX&)", 3, true, aaa},
  };
  for (const auto& row : aRows) {
    for (const ulong n : {0u, 5u}) {
      CRun A(SRunShape{1, 2, row.bA}, 5), D(SRunShape{1, 2, true}, 5);
      TMachineRun<float> f(row.iB == 1, std::vector<float>(10, 1.0f));
      TMachineRun<double> d(row.iB == 3, std::vector<double>(10, 1.0));
      const std::vector<ulong> vA = A.vWords, vD = D.vWords;
      AIsotop& b = row.iB < 2 ? f.Object() : d.Object();
      EXPECT_EQ(iCodeOf([&] { row.f(A.rObject(), n, b, D.rObject()); }), 301) << row.zText;
      EXPECT_STREQ(zMessageText(), row.zText);
      EXPECT_EQ(A.vWords, vA) << row.zText;
      EXPECT_EQ(D.vWords, vD) << row.zText;
    }
  }
}

// The accumulated and dot products of a real machine run or element with runs of one layout
// {1, M} (a float's fused terms, the short-factor term of a double) against the core's member
// term step by step on the entered value, word and flag for flag: strides 1 and 3, packed,
// n = 0, 1, 17, wild parts, a cancelling first term, D inside A's run (a dot product's D one of
// A's elements, an accumulated product's D A itself).
template <class P>
void OneLayoutTermsAgainstTheMembers(std::uint64_t in_unSeed, int in_nCases) {
  ForEachSeed(in_unSeed, in_nCases, [&](CQuarkSource& src) {
    const ulong aM[] = {1, 2, 3, 4, 5, 6, 8, 12, 20};
    const ulong M = aM[src.Below(std::size(aM))];
    const bool bSubtr = src.Below(2), bDot = src.Below(2), bShare = src.Below(4) == 0;
    const uint64 n = kCounts[src.Below(std::size(kCounts))];
    const SRunShape s{1, M, false, src.Below(2) ? 1 : 3, src.Below(3) == 0 ? 1 : 0};
    const SRunShape sd{1, M, false, src.Below(2) ? 1 : 3, src.Below(3) == 0 ? 1 : 0};
    const uint64 nD = bDot ? 1 : n;
    CRun A(s, n), Dapart(sd, nD);
    for (uint64 k = 0; k < n; ++k) A.SetElement(k, Draw(src, s, 0, true));
    for (uint64 k = 0; k < nD; ++k) Dapart.SetElement(k, Draw(src, sd, 0, true));
    TMachineRun<P> B = DrawMachine<P>(src, false, n);
    const uint64 j = n ? src.Below(n) : 0;
    const bool bInA = bShare && n > 0;
    if (n > 0 && src.Below(3) == 0) {  // the first term cancels D (or D[0])
      CQuarkValue p(1, M);
      ulong unIgnored = 0;
      ModelAssignProduct(p, A.Element(0), Entered(*B.pd(0)), unIgnored);
      if (!bSubtr) ModelNegate(p);
      if (!p.bIsZero() && !(bInA && bDot)) (bDot ? Dapart : A).SetElement(0, p);
    }
    CRun& D = bInA ? A : Dapart;
    std::vector<ulong> w = D.vWords, wa = A.vWords;
    if (bInA) wa = w;
    std::vector<ulong>& rA = bInA ? w : wa;
    const auto at = [](std::vector<ulong>& v, CRun& r, ulong* pu) { return v.data() + (pu - r.vWords.data()); };
    const UQuarkHead h(1, M);
    const ulong unRef = unFlagsOf([&] {
      for (uint64 k = 0; k < n; ++k) {
        std::conditional_t<std::is_same_v<P, float>, SQuarkM1, SQuarkM2> x;
        const P* pb = B.pd(bDot ? k : 0);
        if constexpr (std::is_same_v<P, float>) x.roSetFloat(pb); else x.roSetDouble(pb);
        SQuark d(h, bDot ? at(w, D, D.puElement(bInA ? j : 0)) : at(w, D, D.puElement(k)));
        const SQuark a(h, at(rA, A, A.puElement(k)));
        bSubtr ? d.roMultSubtrUpdate(a, x) : d.roMultAddUpdate(a, x);
      }
    });
    const ulong unGot = unFlagsOf([&] {
      CIsotopCopy oa(A.rObject());  // copied first: D may be the same run object
      CIsotopCopy od(D.rObject(bDot && bInA ? j : 0));
      if (bDot) {
        bSubtr ? oa->MultSubtrUpdateNAA(ulong(n), B.Object(), *od) : oa->MultAddUpdateNAA(ulong(n), B.Object(), *od);
      } else {
        bSubtr ? oa->MultSubtrUpdateAAN(ulong(n), B.Object(), *od) : oa->MultAddUpdateAAN(ulong(n), B.Object(), *od);
      }
    });
    EXPECT_EQ(Describe(D.vWords), Describe(w)) << "M " << M << " dot " << bDot << " in A " << bInA;
    if (!bInA) {
      EXPECT_EQ(Describe(A.vWords), Describe(wa));
    }
    EXPECT_EQ(unGot, unRef);
  });
}

TEST(MachineMultiSums, OneLayoutTermsEqualTheMemberTerms) {
  OneLayoutTermsAgainstTheMembers<float>(35500, nCasesOf(6000, 300));
  OneLayoutTermsAgainstTheMembers<double>(38500, nCasesOf(3000, 300));
}

// A float dot product with its sum held in registers (D apart from A) meets a product outside the
// range: the members' terms one at a time, words and flags, for a zero sum (which takes the zero
// product's words) and a non-zero one, each way out of the range.
TEST(MachineMultiSums, FloatDotsPastTheRangeEqualTheMemberTerms) {
  CQuarkSource src(35700);
  for (ulong M : {1u, 2u, 3u, 4u})
    for (const bool bOverflow : {true, false})
      for (const bool bZeroSum : {true, false})
        for (const bool bSubtr : {false, true}) {
          const SRunShape s{1, M, false, 1, 0};
          CRun A(s, 3), D(s, 1);
          for (uint64 k = 0; k < 3; ++k) A.SetElement(k, Draw(src, s, 0, true));
          CQuarkValue edge = A.Element(2), d = Draw(src, s, 0, true);
          edge.vWords[0] = bOverflow ? 0xFFFFFFF0u : 0x00000010u;  // the product leaves the range
          edge.vWords[1] |= 0x40000000u;                            // a factor not zero
          A.SetElement(2, edge);
          if (bZeroSum) d.vWords[1] = 0;  // its other words stay, to be replaced or kept
          D.SetElement(0, d);
          // The last term leaves the range; before it a zero sum stays zero (zero factors).
          const float fEdge = bOverflow ? 3.0e30f : 1.0e-30f;
          TMachineRun<float> B(false, bZeroSum ? std::vector<float>{0.0f, 0.0f, fEdge}
                                               : std::vector<float>{1.5f, -0.75f, fEdge});
          const UQuarkHead h(1, M);
          std::vector<ulong> w = D.vWords;
          const ulong unRef = unFlagsOf([&] {
            for (uint64 k = 0; k < 3; ++k) {
              SQuarkM1 x;
              x.roSetFloat(B.pd(k));
              SQuark t(h, w.data());
              const SQuark a(h, A.puElement(k));
              bSubtr ? t.roMultSubtrUpdate(a, x) : t.roMultAddUpdate(a, x);
            }
          });
          const ulong unGot = unFlagsOf([&] {
            CIsotopCopy oa(A.rObject());
            CIsotopCopy od(D.rObject(0));
            bSubtr ? oa->MultSubtrUpdateNAA(3, B.Object(), *od) : oa->MultAddUpdateNAA(3, B.Object(), *od);
          });
          EXPECT_NE(unRef, 0u) << "M " << M << " overflow " << bOverflow << " zero sum " << bZeroSum << " subtract " << bSubtr;
          EXPECT_EQ(unGot, unRef);
          EXPECT_EQ(Describe(D.vWords), Describe(w))
              << "M " << M << " overflow " << bOverflow << " zero sum " << bZeroSum << " subtract " << bSubtr;
        }
}

// The core's complex negation and conjugate-times-real product against their definitions: the
// imaginary part's sign, then the real part's, a zero part untouched (no negative zero); the
// product's parts each rounded into the value's layout, on the kit's models.
TEST(MachineMultiSums, CoreComplexNegationAndConjugateRealProduct) {
  ForEachSeed(35900, 400, [&](CQuarkSource& src) {
    const SRunShape s = kLayouts[src.Below(std::size(kLayouts))];
    CQuarkValue z(s.E, s.M, 2);
    for (const bool bReal : {true, false}) {
      CQuarkValue p = src.Draw(s.E, s.M);
      if (src.Below(4) == 0) p.vWords[s.E] = 0;
      SetPart(z, bReal, p);
    }
    CQuarkValue neg = z, expected = z;
    for (const bool bReal : {false, true}) {
      CQuarkValue p = GetPart(expected, bReal);
      ModelNegate(p);
      SetPart(expected, bReal, p);
    }
    EXPECT_EQ(unFlagsOf([&] { neg.View().roComplexNegateUpdate(); }), 0u);
    EXPECT_EQ(Describe(neg.vWords), Describe(expected.vWords));  // every word, zero parts included

    const SRunShape sx = kLayouts[src.Below(std::size(kLayouts))];
    CQuarkValue x = src.Draw(sx.E, sx.M), prod = z;
    if (src.Below(8) == 0) x.vWords[sx.E] = 0;
    ulong unFlags = 0;
    CQuarkValue im = GetPart(z, false), re = GetPart(z, true);
    ModelNegate(im);
    ModelMultUpdate(im, x, unFlags);
    ModelMultUpdate(re, x, unFlags);
    const CQuarkValue x0 = x;
    EXPECT_EQ(unFlagsOf([&] { prod.View().roComplexConjMultRealUpdate(x.View()); }), unFlags);
    EXPECT_EQ(Words(GetPart(prod, false)), Words(im));
    EXPECT_EQ(Words(GetPart(prod, true)), Words(re));
    EXPECT_EQ(x.vWords, x0.vWords);
  });
}

}  // namespace
}  // namespace velmora::test
