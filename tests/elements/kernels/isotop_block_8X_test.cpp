// Double-precision runs and elements against multi-precision runs (the 8·X block) through their
// groups: every computing overload replayed on the test kit's MPFR models of the core's steps,
// bit and flag for flag; the ordered imaginary test, the reversed complex division's saved
// divisor and the refusals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "mpcore/quark_scratch.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/machine_runs.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormal = 1e-310;

using SDoubleRun = TMachineRun<double>;

// Doubles biased to the edges: wild values, both zeros, small integers, the range's ends and
// values near 1.
double dDraw(CQuarkSource& src) {
  static const double aEdges[] = {0.0, -0.0, 1.0, -1.0, kNaN, kInf, -kInf, kDenormal, -kDenormal,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 0.1,
                                  9007199254740991.0};
  switch (src.Below(4)) {
    case 0: return aEdges[src.Below(std::size(aEdges))];
    case 1: return double(int(src.Below(4097)) - 2048);
    case 2: return std::bit_cast<double>((std::uint64_t(src.Word()) << 32) | src.Word());
    default:
      return std::bit_cast<double>(((std::uint64_t(src.Word()) << 32 | src.Word()) & 0x800FFFFFFFFFFFFFull) |
                                   std::uint64_t(1013 + src.Below(20)) << 52);
  }
}

// The layouts the block's tests take, and a shape of one drawn for a run.
const SRunShape kShapes[] = {{1, 1}, {1, 2}, {1, 4}, {2, 3}, {1, 20}};
constexpr ulong kCounts[] = {0, 1, 17};

SRunShape Shape(CQuarkSource& src, bool in_bComplex) { return DrawShape(src, kShapes, in_bComplex); }

// A double run of n elements (at least one) on a random walk, its parts drawn.
SDoubleRun DrawDoubles(CQuarkSource& src, bool in_bComplex, uint64 n) {
  const slong s = src.Below(2) ? 1 : 3, d = src.Below(3) == 0 ? 1 : 0;
  const uint64 m = std::max<uint64>(n, 1);
  std::vector<double> v(std::size_t(2 * (m * s + d * m * m)) + 2);
  for (double& x : v) x = dDraw(src);
  return SDoubleRun(in_bComplex, v, s, d);
}

// An element near the double's exponent (a sum or quotient then meets it), or anywhere, or zero.
CQuarkValue DrawElement(CQuarkSource& src, const SRunShape& in_r, const CQuarkValue& in_near) {
  const s128 x = in_near.bIsZero() ? 0 : sGetExponent(in_near);
  return Draw(src, in_r, x + s128(src.Below(140)) - 70, src.Below(4) != 0);
}

TEST(Block8X, UpdatesReplayTheCoreSteps) {
  const int nCases = nCasesOf(150, 20);
  const auto& aGroups = aUpdateGroups;
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const auto e = aGroups[g].e;
    const bool bRunB = aGroups[g].bRunB;
    ForEachSeed(8800 + g, nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = bA && src.Below(2);  // no complex source into a real run
      const SRunShape sa = Shape(src, bA);
      const uint64 n = kCounts[src.Below(3)];
      CRun A(sa, n);
      SDoubleRun B = DrawDoubles(src, bB, bRunB ? n : 1);
      std::vector<CQuarkValue> vExpected;
      ulong unFlags = 0;
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue b = Entered(B.pd(bRunB ? k : 0), bB);
        A.SetElement(k, DrawElement(src, sa, bB ? GetPart(b, true) : b));
        CQuarkValue a = A.Element(k);
        ModelUpdate(e, a, b, unFlags);
        vExpected.push_back(a);
      }
      const std::vector<double> vB = B.v;
      const ulong unGot = unFlagsOf([&] { CallUpdate(e, bRunB, A.rObject(), ulong(n), B.Object()); });
      for (uint64 k = 0; k < n; ++k)
        ASSERT_EQ(Words(A.Element(k)), Words(vExpected[k])) << "group " << g << " step " << k;
      EXPECT_EQ(unGot, unFlags) << "group " << g;
      EXPECT_EQ(std::memcmp(B.v.data(), vB.data(), 8 * vB.size()), 0) << "group " << g;
    });
  }
}

// A real dot product of one {1, M} layout widens each double into it and takes the core's
// kernels of one layout: the same words and flags as the mixed-layout term, over mantissas on and
// beyond the stack's limit, with D inside A's run or apart.
TEST(Block8X, WidenedDotProductEqualsTheMixedLayoutTerm) {
  const int nCases = nCasesOf(8000, 500);
  ForEachSeed(8970, nCases, [&](CQuarkSource& src) {
    const ulong M = 1 + ulong(src.Below(8) == 0 ? 60 + src.Below(10) : src.Below(10));
    const bool bSubtr = src.Below(2), bInside = src.Below(4) == 0;
    const uint64 n = 1 + src.Below(4);
    const SRunShape s{1, M};
    CRun A(s, n), Dapart(s, 1);
    CRun& D = bInside ? A : Dapart;
    SDoubleRun B = DrawDoubles(src, false, n);
    for (uint64 k = 0; k < n; ++k) A.SetElement(k, DrawElement(src, s, Entered(*B.pd(k))));
    if (!bInside) D.SetElement(0, Draw(src, s, 0, src.Below(2)));
    if (src.Below(3) == 0) {  // cancellation against the sum so far
      CQuarkValue p(1, M), a = A.Element(0);
      ulong unIgnored = 0;
      ModelAssignProduct(p, a, Entered(*B.pd(0)), unIgnored);
      ModelNegate(p);
      if (!bInside) D.SetElement(0, p);
    }
    // The mixed-layout terms, one at a time, on a copy of D's words (A's when D lies in it).
    const UQuarkHead h(1, M);
    std::vector<ulong> w = D.vWords, vA = A.vWords;
    std::vector<ulong>& rA = bInside ? w : vA;
    const auto at = [&](CRun& r, std::vector<ulong>& v, uint64 k) { return v.data() + (r.puElement(k) - r.vWords.data()); };
    const ulong unRef = unFlagsOf([&] {
      for (uint64 k = 0; k < n; ++k) {
        SQuarkM2 t;
        t.roSetDouble(B.pd(k));
        SQuark v(h, at(D, w, 0));
        const SQuark x(h, at(A, rA, k));
        bSubtr ? v.roMultSubtrUpdate(x, t) : v.roMultAddUpdate(x, t);
      }
    });
    const ulong unGot = unFlagsOf([&] {
      bSubtr ? B.Object().MultSubtrUpdateNAA(ulong(n), A.rObject(), D.rObject())
             : B.Object().MultAddUpdateNAA(ulong(n), A.rObject(), D.rObject());
    });
    EXPECT_EQ(Describe(D.vWords), Describe(w)) << "M " << M;
    EXPECT_EQ(unGot, unRef);
  });
}

// The symmetric groups: sums, products and dot products into D (its own layout, or A itself),
// called from either side.
TEST(Block8X, SymmetricGroupsReplayTheCoreSteps) {
  const int nCases = nCasesOf(150, 20);
  enum class EGroup { Add, Mult, Dot, DotSubtr };
  for (const EGroup e : {EGroup::Add, EGroup::Mult, EGroup::Dot, EGroup::DotSubtr}) {
    ForEachSeed(8900 + std::uint64_t(e), nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = src.Below(2), bDot = e == EGroup::Dot || e == EGroup::DotSubtr;
      const SRunShape sa = Shape(src, bA);
      const bool bInPlace = !bDot && bA == (bA || bB) && src.Below(3) == 0;  // D = A
      const SRunShape sd = bInPlace ? sa : Shape(src, bA || bB);
      const uint64 n = kCounts[src.Below(3)];
      CRun A(sa, n), Dself(sd, bDot ? 1 : n);
      CRun& D = bInPlace ? A : Dself;
      SDoubleRun B = DrawDoubles(src, bB, n);
      if (!bInPlace) {
        for (uint64 k = 0; k < (bDot ? 1 : n); ++k) D.SetElement(k, Draw(src, sd, 0, true));
      }
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue b = Entered(B.pd(k), bB);
        A.SetElement(k, DrawElement(src, sa, bB ? GetPart(b, true) : b));
      }
      ulong unFlags = 0;
      std::vector<CQuarkValue> vExpected;
      CQuarkValue sum = D.Element(0);
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue a = A.Element(k), b = Entered(B.pd(k), bB);
        if (bDot) {
          ModelTerm(sum, a, b, e == EGroup::DotSubtr, false, unFlags);
        } else {
          CQuarkValue d = D.Element(k);
          ModelAssign3(e == EGroup::Add ? EAssign::AddAAA : EAssign::MultAAA, d, a, b, nullptr, unFlags);
          vExpected.push_back(d);
        }
      }
      const std::vector<double> vB = B.v;
      const bool bSwapped = src.Below(2);
      const ulong unGot = unFlagsOf([&] {
        AIsotop& a = A.rObject();
        AIsotop& b = B.Object();
        AIsotop& d = D.rObject();
        AIsotop& x = bSwapped ? b : a;
        AIsotop& y = bSwapped ? a : b;
        const ulong m = ulong(n);
        switch (e) {
          case EGroup::Add: return x.AddAssignAAA(m, y, d);
          case EGroup::Mult: return x.MultAssignAAA(m, y, d);
          case EGroup::Dot: return x.MultAddUpdateNAA(m, y, d);
          case EGroup::DotSubtr: return x.MultSubtrUpdateNAA(m, y, d);
        }
      });
      if (bDot) {
        EXPECT_EQ(Words(D.Element(0)), Words(sum));
      } else {
        for (uint64 k = 0; k < n; ++k) ASSERT_EQ(Words(D.Element(k)), Words(vExpected[k])) << "step " << k;
      }
      EXPECT_EQ(unGot, unFlags);
      EXPECT_EQ(std::memcmp(B.v.data(), vB.data(), 8 * vB.size()), 0);
    });
  }
}

// Whether two parts hold the same value, by MPFR (exponents within MPFR's range).
bool bSameValue(const CQuarkValue& x, const CQuarkValue& y) {
  if (x.bIsZero() || y.bIsZero()) return x.bIsZero() && y.bIsZero();
  CMp a(1), b(1);
  GetMantissa(x, a.v);
  GetMantissa(y, b.v);
  mpfr_mul_2si(a.v, a.v, long(sGetExponent(x)), MPFR_RNDN);
  mpfr_mul_2si(b.v, b.v, long(sGetExponent(y)), MPFR_RNDN);
  return mpfr_equal_p(a.v, b.v);
}

// The flags of the ordered comparison of an imaginary double with 0.0.
ulong unOrderedFlags(double d) {
  if (std::isnan(d)) return kFpInvalid;
  return std::fpclassify(d) == FP_SUBNORMAL ? kFpDenormal : 0;
}

// Equality of every pair of kinds, AN and AA, plain and conjugated, against MPFR's comparison of
// the values: elements of the double's value in their layout, some a bit away, some drawn.
TEST(Block8X, EqualityIsExact) {
  const int nCases = nCasesOf(3000, 300);
  ForEachSeed(8950, nCases, [&](CQuarkSource& src) {
    const bool bA = src.Below(2), bB = src.Below(2), bConj = bA && bB && src.Below(2), bRunB = src.Below(2);
    const SRunShape sa = Shape(src, bA);
    const uint64 n = kCounts[src.Below(3)];
    CRun A(sa, n);
    SDoubleRun B = DrawDoubles(src, bB, n);
    if (bB && src.Below(2))  // mostly zero imaginary parts
      for (uint64 k = 0; k < std::max<uint64>(n, 1); ++k) B.v[std::size_t(B.pd(k) - B.v.data()) + 1] = src.Below(2) ? 0.0 : -0.0;
    const auto part = [](const CQuarkValue& v, bool bComplex, bool bReal) {
      return bComplex ? GetPart(v, bReal) : bReal ? v : CQuarkValue(v.E(), v.M());
    };
    bool bExpected = true;
    ulong unFlags = 0;
    if (bB && !bA && !bRunB) {  // the element's imaginary double, once before the walk
      unFlags = unOrderedFlags(B.pd(0)[1]);
      bExpected = B.pd(0)[1] == 0.0;
    }
    for (uint64 k = 0; k < n; ++k) {
      const double* pd = B.pd(bRunB ? k : 0);
      const CQuarkValue b = Entered(pd, bB);
      CQuarkValue a(sa.E, sa.M, bA ? 2 : 1);
      ulong unIgnored = 0;
      for (const bool bReal : {false, true}) {
        if (!bA && !bReal) continue;
        CQuarkValue p(sa.E, sa.M);
        CQuarkValue x = part(b, bB, bReal);
        if (!bReal && bConj) ModelNegate(x);
        ModelAssign(p, x, unIgnored);
        if (src.Below(8) == 0) {  // a bit away, or no longer zero
          if (p.bIsZero()) p.vWords[sa.E] = 0xC0000000u; else p.vWords[sa.E + src.Below(sa.M)] ^= 1u << src.Below(30);
        }
        if (src.Below(12) == 0) p = src.DrawNear(sa.E, sa.M, 0);
        if (bA) SetPart(a, bReal, p); else a = p;
      }
      A.SetElement(k, a);
      if (!bExpected) continue;
      if (bB && !bA && bRunB) {
        unFlags |= unOrderedFlags(pd[1]);
        if (!(pd[1] == 0.0)) {
          bExpected = false;
          continue;
        }
      }
      CQuarkValue bi = part(b, bB, false);
      if (bConj) ModelNegate(bi);
      bExpected = bSameValue(part(a, bA, true), part(b, bB, true)) && (!bA || bSameValue(part(a, bA, false), bi));
    }
    bool bGot = false;
    const ulong m = ulong(n);
    const ulong unGot = unFlagsOf([&] {
      AIsotop& a = A.rObject();
      AIsotop& x = B.Object();
      if (bRunB)
        bGot = bConj ? a.bConjIsEqualAA(m, x) : src.Below(2) ? a.bIsEqualAA(m, x) : x.bIsEqualAA(m, a);
      else
        bGot = bConj ? a.bConjIsEqualAN(m, x) : a.bIsEqualAN(m, x);
    });
    EXPECT_EQ(bGot, bExpected) << bA << bB << bConj << bRunB << " n " << n;
    EXPECT_EQ(unGot, unFlags);
  });
}

TEST(Block8X, ImaginaryTestAgainstARealRun) {
  CRun two(SRunShape{1, 2}, 2);
  const double dTwoAndHalf = 2.5;
  SDoubleRun r(false, {dTwoAndHalf});
  two.rObject().UpdateAN(2, r.Object());
  CRun zeros(SRunShape{2, 3}, 2);
  const struct {
    double re, im;
    CRun* pRun;
    bool bEqual;
    ulong unFlags;
  } aRows[] = {{2.5, 0.0, &two, true, 0},         {2.5, -0.0, &two, true, 0},
               {2.5, kDenormal, &two, false, kFpDenormal}, {2.5, kNaN, &two, false, kFpInvalid},
               {2.5, 1.0, &two, false, 0},        {2.5, -kInf, &two, false, 0},
               {kNaN, 0.0, &zeros, true, 0},      {kDenormal, -0.0, &zeros, true, 0}};
  for (const auto& row : aRows) {
    SDoubleRun c(true, {row.re, row.im, row.re, row.im});
    for (const ulong n : {0u, 2u}) {
      bool bAN = false, bAA = false, bSwapped = false;
      const ulong unAN = unFlagsOf([&] { bAN = row.pRun->rObject().bIsEqualAN(n, c.Object()); });
      const ulong unAA = unFlagsOf([&] { bAA = row.pRun->rObject().bIsEqualAA(n, c.Object()); });
      unFlagsOf([&] { bSwapped = c.Object().bIsEqualAA(n, row.pRun->rObject()); });
      // AN tests before the walk, also for n = 0; AA per step.
      EXPECT_EQ(bAN, row.bEqual) << row.re << " " << row.im << " n " << n;
      EXPECT_EQ(unAN, row.unFlags) << row.im;
      EXPECT_EQ(bAA, n == 0 || row.bEqual) << row.im;
      EXPECT_EQ(bSwapped, bAA) << row.im;
      EXPECT_EQ(unAA, n == 0 ? 0 : row.unFlags) << row.im;
    }
  }
}

// The reversed division of a complex element saves it as the divisor in the layer's scratch:
// the same words whatever the scratch buffers held and whether they grow during the call.
TEST(Block8X, ReversedComplexDivisionKeepsItsDivisor) {
  CQuarkSource src(8960);
  for (const ulong M : {2u, 300u, 700u}) {  // the longer layouts make the buffers grow
    const SRunShape s{1, M, true, 1, 0};
    CRun A(s, 3);
    const double aPair[2] = {1.5, -0.75};
    SDoubleRun B(true, {aPair[0], aPair[1]});
    std::vector<CQuarkValue> vExpected;
    ulong unFlags = 0;
    for (uint64 k = 0; k < 3; ++k) {
      A.SetElement(k, Draw(src, s, 0, true));
      CQuarkValue a = A.Element(k);
      ModelUpdate(EUpdate::DivRev, a, Entered(aPair, true), unFlags);
      vExpected.push_back(a);
    }
    const std::vector<ulong> vBefore = A.vWords;
    for (const bool bFilled : {false, true}) {
      if (bFilled) {
        A.vWords = vBefore;
        for (CWordBuffer* p : {&theIsotopScratch, &theQuarkScratch, &theQuarkWideScratch}) {
          ulong* pu = p->puGetWords(8 * (M + 1));
          std::fill_n(pu, 8 * (M + 1), 0xC3C3C3C3u);
        }
      }
      const ulong unGot = unFlagsOf([&] { A.rObject().DivRevUpdateAN(3, B.Object()); });
      for (uint64 k = 0; k < 3; ++k) EXPECT_EQ(Words(A.Element(k)), Words(vExpected[k])) << "M " << M << " step " << k;
      EXPECT_EQ(unGot, unFlags) << "M " << M;
    }
  }
}

TEST(Block8X, RefusalsThrowBeforeTouchingAnything) {
  using F = std::function<void(AIsotop& r, AIsotop& c, AIsotop& dr, AIsotop& dc)>;
  const struct {
    int iCode;
    const char* zText;
    F f;
  } aRows[] = {
      {302, "CIsotopReal8::HelpUpdateImNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop& dr, AIsotop&) { r.UpdateImNN(dr); }},
      {301, "CIsotopCompl8::HelpAssignNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.AssignNN(dc); }},
      {301, "CIsotopCompl8::HelpUpdateReNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.UpdateReNN(dc); }},
      {302, "CIsotopCompl8::HelpUpdateImNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.UpdateImNN(dc); }},
      {301, "CIsotopCompl8::HelpUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.UpdateAN(0, dc); }},
      {301, "CIsotopCompl8::HelpUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.UpdateAA(1, dc); }},
      {301, "CIsotopCompl8::HelpConjUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.ConjUpdateAN(1, dc); }},
      {301, "CIsotopCompl8::HelpConjUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.ConjUpdateAA(0, dc); }},
      {301, "CIsotopCompl8::HelpAddUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.AddUpdateAN(1, dc); }},
      {301, "CIsotopCompl8::HelpAddUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.AddUpdateAA(0, dc); }},
      {301, "CIsotopCompl8::HelpConjAddUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.ConjAddUpdateAA(1, dc); }},
      {301, "CIsotopCompl8::HelpSubtrUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.SubtrUpdateAN(0, dc); }},
      {301, "CIsotopCompl8::HelpSubtrRevUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.SubtrRevUpdateAN(1, dc); }},
      {301, "CIsotopCompl8::HelpSubtrUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.SubtrUpdateAA(1, dc); }},
      {301, "CIsotopCompl8::HelpConjSubtrUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.ConjSubtrUpdateAA(0, dc); }},
      {301, "CIsotopCompl8::HelpMultUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.MultUpdateAN(1, dc); }},
      {301, "CIsotopCompl8::HelpMultUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.MultUpdateAA(0, dc); }},
      {301, "CIsotopCompl8::HelpDivUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.DivUpdateAN(1, dc); }},
      {301, "CIsotopCompl8::HelpDivRevUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.DivRevUpdateAN(0, dc); }},
      {301, "CIsotopCompl8::HelpDivUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& dc) { r.DivUpdateAA(1, dc); }},
      {301, "CIsotopCompl8::HelpUpdateReNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop&, AIsotop& dc) { c.UpdateReNN(dc); }},
      {301, "CIsotopCompl8::HelpUpdateImNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop&, AIsotop& dc) { c.UpdateImNN(dc); }},
  };
  for (const auto& row : aRows) {
    CRun r(SRunShape{1, 2}, 1), c(SRunShape{1, 2, true}, 1);
    SDoubleRun dr(false, {1.0}), dc(true, {2.0, 0.0});  // a zero imaginary part is refused all the same
    const std::vector<ulong> vR = r.vWords, vC = c.vWords;
    EXPECT_EQ(iCodeOf([&] { row.f(r.rObject(), c.rObject(), dr.Object(), dc.Object()); }), row.iCode) << row.zText;
    EXPECT_STREQ(zMessageText(), row.zText);
    EXPECT_EQ(r.vWords, vR) << row.zText;
    EXPECT_EQ(c.vWords, vC) << row.zText;
  }
}

}  // namespace
}  // namespace velmora::test
