// The multi-precision block's kernels through their groups: each group and pair of element types
// against a replay of its sequence of core steps on the test kit's MPFR models, the dot products'
// stack sums against the element-at-a-time form word for word, the edge cases and the refusals.
#include <gtest/gtest.h>
#include <mpc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "elements/kernels/multi_loops.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

// ---------------------------------------------------------------------------------------------
// Multiply-accumulate and dot products.

enum class EAccumulate { Add, Subtr, ConjAdd, ConjSubtr };

void CallAccumulate(EAccumulate e, bool bDot, AIsotop& a, ulong n, AIsotop& b, AIsotop& d) {
  switch (e) {
    case EAccumulate::Add: return bDot ? a.MultAddUpdateNAA(n, b, d) : a.MultAddUpdateAAN(n, b, d);
    case EAccumulate::Subtr: return bDot ? a.MultSubtrUpdateNAA(n, b, d) : a.MultSubtrUpdateAAN(n, b, d);
    case EAccumulate::ConjAdd: return bDot ? a.ConjMultAddUpdateNAA(n, b, d) : a.ConjMultAddUpdateAAN(n, b, d);
    case EAccumulate::ConjSubtr:
      return bDot ? a.ConjMultSubtrUpdateNAA(n, b, d) : a.ConjMultSubtrUpdateAAN(n, b, d);
  }
}

TEST(BlockXX, MultiplyAccumulateReplaysTheCoreSteps) {
  const int nCases = nCasesOf(400, 40);
  for (int iGroup = 0; iGroup < 8; ++iGroup) {
    const auto e = EAccumulate(iGroup % 4);
    const bool bDot = iGroup >= 4;
    const bool bSubtr = e == EAccumulate::Subtr || e == EAccumulate::ConjSubtr;
    const bool bConjGroup = e == EAccumulate::ConjAdd || e == EAccumulate::ConjSubtr;
    ForEachSeed(7100 + iGroup, nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = src.Below(2);
      const SRunShape sa = DrawShape(src, bA, nullptr), sb = DrawShape(src, bB, &sa);
      SRunShape sd = DrawShape(src, bA || bB, &sa);
      const uint64 n = src.Below(7);
      CRun A(sa, n), B(sb, bDot ? n : 1), D(sd, bDot ? 1 : n);
      const s128 x = sGetExponent(src.Draw(1, 1)) / 2;
      const bool bNear = src.Below(4) != 0;
      for (uint64 k = 0; k < n; ++k) A.SetElement(k, Draw(src, sa, x, bNear));
      for (uint64 k = 0; k < (bDot ? n : 1); ++k) B.SetElement(k, Draw(src, sb, x, bNear));
      for (uint64 k = 0; k < (bDot ? 1 : n); ++k) D.SetElement(k, Draw(src, sd, 2 * x, bNear));
      // Replay.
      std::vector<CQuarkValue> vExpected;
      ulong unFlags = 0;
      const bool bConj = bConjGroup && bA;
      if (bDot) {
        CQuarkValue t = D.Element(0);
        for (uint64 k = 0; k < n; ++k) ModelTerm(t, A.Element(k), B.Element(k), bSubtr, bConj, unFlags);
        vExpected.push_back(t);
      } else {
        for (uint64 k = 0; k < n; ++k) {
          CQuarkValue t = D.Element(k);
          ModelTerm(t, A.Element(k), B.Element(0), bSubtr, bConj, unFlags);
          vExpected.push_back(t);
        }
      }
      const std::vector<ulong> vA = A.vWords, vB = B.vWords;
      const ulong unGot = unFlagsOf([&] { CallAccumulate(e, bDot, A.rObject(), ulong(n), B.rObject(), D.rObject()); });
      for (std::size_t k = 0; k < vExpected.size(); ++k)
        EXPECT_EQ(Words(D.Element(k)), Words(vExpected[k])) << "group " << iGroup << " step " << k;
      EXPECT_EQ(unGot, unFlags) << "group " << iGroup;
      EXPECT_EQ(A.vWords, vA);
      EXPECT_EQ(B.vWords, vB);
    });
  }
}

// The dot product's sum on the stack and the in-place update of every other shape against the
// element-at-a-time form, the core's term on D's own words, word for word and flag for flag.
TEST(BlockXX, RealMultiplyAccumulateEqualsTheElementAtATimeForm) {
  const int nCases = nCasesOf(14000, 300);
  uint64 unTerms = 0;
  ForEachSeed(7200, nCases, [&](CQuarkSource& src) {
    // Half the layouts {1, M <= 4} (the sum held in registers), some with two exponent words.
    const SRunShape layout{src.Below(5) ? 1u : 2u, ulong(1 + src.Below(src.Below(2) ? 4 : 20))};
    SRunShape s = layout;
    s.sStride = slong(1 + src.Below(3));
    s.sIncrement = src.Below(2) ? 1 : 0;
    // Packed runs spread over n²/2 elements: shorter, so that the sweep stays quick.
    const uint64 n = src.Below(8) == 0 ? 17 : 1 + src.Below(s.sIncrement ? 40 : 250);
    const bool bSubtr = src.Below(2);
    // 0 none, 1 D in A's run, 2 AAN with D = A, 3 B in D's run, 4 a dot product of A with itself
    const int iAlias = int(src.Below(5));
    CRun A(s, n, 2), B(s, n);
    const s128 x = sGetExponent(src.Draw(1, 1)) / 4;
    // Elements from a small pool of drawn values: repeats cancel, and drawing stays cheap.
    std::vector<CQuarkValue> vPool;
    for (int i = 0; i < 12; ++i) vPool.push_back(Draw(src, s, x, true));
    for (uint64 k = 0; k < n; ++k) {
      A.SetElement(k, vPool[src.Below(vPool.size())]);
      B.SetElement(k, vPool[src.Below(vPool.size())]);
    }
    unTerms += n;
    std::vector<ulong> vRef = A.vWords;
    const UQuarkHead h(s.E, s.M);
    const auto Term = [&](ulong* t, ulong* a, ulong* b) {
      SQuark vt(h, t);
      bSubtr ? vt.roMultSubtrUpdate(SQuark(h, a), SQuark(h, b)) : vt.roMultAddUpdate(SQuark(h, a), SQuark(h, b));
    };
    const auto At = [&](std::vector<ulong>& v, const CRun& r, uint64 k) {
      return v.data() + (r.sPosition(k)) * sint64(r.unElementWords());
    };
    ulong unRefFlags = 0, unFlags = 0;
    if (iAlias <= 1 || iAlias == 4) {
      // Dot product: D outside the runs (its sum on the stack), or D one of A's elements (in place,
      // a later term reading the sum so far).
      CRun D(layout, 1);
      D.SetElement(0, Draw(src, layout, 2 * x, true));
      std::vector<ulong> vD = D.vWords;
      const uint64 kD = src.Below(n);
      ulong* pdRef = iAlias == 1 ? At(vRef, A, kD) : vD.data();
      unRefFlags = unFlagsOf([&] {
        for (uint64 k = 0; k < n; ++k) Term(pdRef, At(vRef, A, k), iAlias == 4 ? At(vRef, A, k) : B.puElement(k));
      });
      unFlags = unFlagsOf([&] {
        AIsotop& d = D.rObject();
        if (iAlias == 1) d.roSetPointer(A.puElement(kD));
        AIsotop& a = A.rObject();
        CIsotopRealX self = static_cast<CIsotopRealX&>(a);
        AIsotop& b = iAlias == 4 ? self : B.rObject();
        bSubtr ? a.MultSubtrUpdateNAA(ulong(n), b, d) : a.MultAddUpdateNAA(ulong(n), b, d);
      });
      if (iAlias != 1) {
        EXPECT_EQ(D.vWords, vD);
      }
      EXPECT_EQ(A.vWords, vRef);
    } else {
      // AAN with D = A, or with B inside the run written (its later steps see it updated).
      const uint64 kB = src.Below(n);
      ulong* pb = iAlias == 3 ? At(vRef, A, kB) : B.puElement(0);
      unRefFlags = unFlagsOf([&] {
        for (uint64 k = 0; k < n; ++k) Term(At(vRef, A, k), At(vRef, A, k), pb);
      });
      unFlags = unFlagsOf([&] {
        AIsotop& b = B.rObject();
        if (iAlias == 3) static_cast<CIsotopRealX&>(b).roSetPointer(A.puElement(kB));
        AIsotop& a = A.rObject();
        CIsotopRealX d = static_cast<CIsotopRealX&>(a);
        bSubtr ? a.MultSubtrUpdateAAN(ulong(n), b, d) : a.MultAddUpdateAAN(ulong(n), b, d);
      });
      EXPECT_EQ(A.vWords, vRef);
    }
    EXPECT_EQ(unFlags, unRefFlags);
  });
  // 66 terms a case on average, with a standard deviation of 71: a floor four deviations of the
  // mean below it holds for any seed, also at the sanitizer build's few cases.
  EXPECT_GE(double(unTerms), nCases * (66.0 - 4 * 71.0 / std::sqrt(double(nCases))));
}

// Whether D lies apart from a run (which puts the dot's sum on the stack): the quick form for
// runs whose steps never go back against the general one, and both never apart from an element
// they meet, for steps and increments of either sign and windows around the run's ends.
TEST(BlockXX, RunApartTestAgreesWithTheWalk) {
  std::vector<ulong> vWords(40000);
  ForEachSeed(7300, nCasesOf(20000, 2000), [&](CQuarkSource& src) {
    const auto Signed = [&](uint64 m) { return sint64(src.Below(2 * m + 1)) - sint64(m); };
    const sint64 s = Signed(src.Below(2) ? 2 : 9), d = src.Below(3) ? Signed(2) : 0;
    const uint64 n = src.Below(40);
    const ulong unWords = ulong(1 + src.Below(6)), w = ulong(1 + src.Below(6));
    const SRun<ulong> run{vWords.data() + 20000, s, d};
    // The positions the walk visits, their span, and a window in it or just beside it.
    std::vector<sint64> vAt;
    sint64 lo = 0, hi = 0;
    WalkRuns(n, [&](ulong* pu) {
      vAt.push_back(pu - run.pFirst);
      lo = std::min(lo, vAt.back());
      hi = std::max(hi, vAt.back());
    }, run);
    const sint64 q = lo - 8 + sint64(src.Below(uint64(hi - lo + unWords + 16)));
    const ulong* p = run.pFirst + q;
    const bool bApart = multi::bOutsideRun(p, w, run, n, unWords);
    EXPECT_EQ(bApart, multi::bOutsideRunGeneral(p, w, run, n, unWords))
        << s << " " << d << " " << n;
    if (bApart) {
      for (const sint64 x : vAt)
        EXPECT_TRUE(q + sint64(w) <= x || q >= x + sint64(unWords)) << s << " " << d;
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Two-operand updates and equality.


TEST(BlockXX, UpdatesReplayTheCoreSteps) {
  const int nCases = nCasesOf(120, 15);
  const auto& aGroups = aUpdateGroups;
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const auto e = aGroups[g].e;
    const bool bRunB = aGroups[g].bRunB;
    ForEachSeed(7300 + g, nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2);
      const bool bB = bA && src.Below(2);  // a complex source into a real run is refused
      const SRunShape sa = DrawShape(src, bA, nullptr), sb = DrawShape(src, bB, &sa);
      const uint64 n = src.Below(6);
      CRun A(sa, n), B(sb, bRunB ? n : 1);
      const s128 x = sGetExponent(src.Draw(1, 1)) / 2;
      for (uint64 k = 0; k < n; ++k) A.SetElement(k, Draw(src, sa, x, true));
      for (uint64 k = 0; k < (bRunB ? n : 1); ++k) B.SetElement(k, Draw(src, sb, x, true));
      std::vector<CQuarkValue> vExpected;
      ulong unFlags = 0;
      for (uint64 k = 0; k < n; ++k) {
        CQuarkValue a = A.Element(k);
        ModelUpdate(e, a, B.Element(bRunB ? k : 0), unFlags);
        vExpected.push_back(a);
      }
      const std::vector<ulong> vB = B.vWords;
      const ulong unGot = unFlagsOf([&] { CallUpdate(e, bRunB, A.rObject(), ulong(n), B.rObject()); });
      for (uint64 k = 0; k < n; ++k)
        EXPECT_EQ(Words(A.Element(k)), Words(vExpected[k])) << "group " << g << " step " << k;
      EXPECT_EQ(unGot, unFlags) << "group " << g;
      EXPECT_EQ(B.vWords, vB) << "group " << g << ": the source changed";
    });
  }
}

TEST(BlockXX, EqualityAcrossLayoutsAndKinds) {
  ForEachSeed(7400, 200, [&](CQuarkSource& src) {
    const bool bA = src.Below(2), bB = src.Below(2), bRunB = src.Below(2);
    const SRunShape sa = DrawShape(src, bA, nullptr);
    SRunShape sb = sa;
    sb.bComplex = bB;
    sb.M = sa.M + src.Below(3);  // longer mantissas holding the same values
    const uint64 n = src.Below(5);
    CRun A(sa, n), B(sb, bRunB ? n : 1);
    const CQuarkValue common = Draw(src, sa, 0, false);
    const auto Widen = [&](const CQuarkValue& v, const SRunShape& s) {
      CQuarkValue w(s.E, s.M, s.bComplex ? 2 : 1);
      ulong f = 0;
      for (bool bReal : {true, false}) {
        if (!s.bComplex && !bReal) break;
        CQuarkValue p(s.E, s.M);
        if (bIsComplexValue(v) || bReal) ModelAssign(p, bIsComplexValue(v) ? GetPart(v, bReal) : v, f);
        if (s.bComplex) SetPart(w, bReal, p); else w = p;
      }
      return w;
    };
    for (uint64 k = 0; k < n; ++k) A.SetElement(k, Widen(common, sa));
    for (uint64 k = 0; k < (bRunB ? n : 1); ++k) B.SetElement(k, Widen(common, sb));
    const bool bImaginary = bIsComplexValue(common) ? !GetPart(common, false).bIsZero() : false;
    bool bExpected = !(bImaginary && bA != bB);
    if (bImaginary && !bA && bB && !bRunB) bExpected = false;  // even for n = 0
    else if (n == 0) bExpected = true;
    // One differing step, sometimes.
    if (n > 0 && src.Below(3) == 0) {
      CQuarkValue v = A.Element(n - 1);
      v.vWords[v.E() + v.M() - 1] ^= 1;
      if (v.vWords[v.E()] != 0) {
        A.SetElement(n - 1, v);
        bExpected = false;
      }
    }
    const bool bGot = bRunB ? A.rObject().bIsEqualAA(ulong(n), B.rObject()) : A.rObject().bIsEqualAN(ulong(n), B.rObject());
    EXPECT_EQ(bGot, bExpected) << "n " << n << " A complex " << bA << " B complex " << bB;
  });
}

// ---------------------------------------------------------------------------------------------
// Edge cases of the groups and the mended conjugations, on small values of layout {1, 2}.

CQuarkValue Num(double re, double im = 0, bool bComplex = false) {
  CQuarkValue v(1, 2, bComplex ? 2 : 1);
  for (int iPart = 0; iPart < (bComplex ? 2 : 1); ++iPart) {
    SQuarkM2 q(iPart == 0 ? re : im);
    CQuarkValue p(1, 2);
    std::memcpy(p.vWords.data(), q.aunWords, sizeof q.aunWords);
    if (bComplex) SetPart(v, iPart == 0, p); else v = p;
  }
  return v;
}

double dPart(const CQuarkValue& v, bool bReal) {
  CQuarkValue p = bIsComplexValue(v) ? GetPart(v, bReal) : v;
  return SQuark(p.View()).dGetDouble();
}

struct SSmallRun {
  explicit SSmallRun(std::initializer_list<CQuarkValue> in_l)
      : run(SRunShape{1, 2, bIsComplexValue(*in_l.begin())}, in_l.size()) {
    uint64 k = 0;
    for (const CQuarkValue& v : in_l) run.SetElement(k++, v);
  }
  AIsotop& operator()() { return run.rObject(); }
  double re(uint64 k = 0) { return dPart(run.Element(k), true); }
  double im(uint64 k = 0) { return dPart(run.Element(k), false); }
  CRun run;
};

TEST(BlockXX, EdgeCases) {
  const auto C = [](double re, double im) { return Num(re, im, true); };
  {  // A dot product adds to D's value: 1 + 2·4 + 3·5 = 24, 1 - 23 = -22.
    SSmallRun a{Num(2), Num(3)}, b{Num(4), Num(5)}, d{Num(1)}, e{Num(1)};
    a().MultAddUpdateNAA(2, b(), d());
    a().MultSubtrUpdateNAA(2, b(), e());
    EXPECT_EQ(d.re(), 24);
    EXPECT_EQ(e.re(), -22);
  }
  {  // n = 0 leaves D; a single product 2 from zero gives -2; a zero product leaves zero.
    SSmallRun a{Num(2)}, b{Num(1)}, z{Num(0)}, d{Num(7)}, e{Num(0)}, f{Num(0)};
    a().MultSubtrUpdateNAA(0, b(), d());
    a().MultSubtrUpdateNAA(1, b(), e());
    z().MultSubtrUpdateNAA(1, b(), f());
    EXPECT_EQ(d.re(), 7);
    EXPECT_EQ(e.re(), -2);
    EXPECT_TRUE(f.run.Element(0).bIsZero());
  }
  {  // Conjugation applies to A only.
    SSmallRun a{C(0, 1)}, b{C(0, 1)}, one{C(1, 0)}, d{C(0, 0)}, e{C(0, 0)}, f{C(0, 0)};
    a().ConjMultAddUpdateNAA(1, b(), d());
    a().MultAddUpdateNAA(1, b(), e());
    one().ConjMultAddUpdateNAA(1, b(), f());
    EXPECT_EQ(d.re(), 1);
    EXPECT_EQ(e.re(), -1);
    EXPECT_EQ(f.im(), 1);
  }
  {  // A real and a complex run give the same dot product whichever the group is called on.
    SSmallRun r{Num(2), Num(3)}, c{C(1, 2), C(-3, 0.5)}, d{C(0, 0)}, e{C(0, 0)};
    r().MultAddUpdateNAA(2, c(), d());
    c().MultAddUpdateNAA(2, r(), e());
    EXPECT_EQ(d.run.vWords, e.run.vWords);
    EXPECT_EQ(d.re(), -7);
    EXPECT_EQ(e.im(), 5.5);
  }
  {  // A real source into a complex run: zero imaginary parts; a run onto itself doubles, from
     // itself gives zeros.
    SSmallRun a{C(1, 2), C(3, 4)}, b{Num(5)}, c{Num(1), Num(-2)}, d{Num(1), Num(-2)};
    a().UpdateAN(2, b());
    EXPECT_EQ(a.re(1), 5);
    EXPECT_EQ(a.im(1), 0);
    c().AddUpdateAA(2, c());
    d().SubtrUpdateAA(2, d());
    EXPECT_EQ(c.re(1), -4);
    EXPECT_TRUE(d.run.Element(1).bIsZero());
  }
  {  // b - a[k] of a real b and a complex a; b / a[k]; a source inside the run.
    SSmallRun a{C(2, 3)}, b{Num(5)}, c{C(0, 2)}, one{Num(1)};
    a().SubtrRevUpdateAN(1, b());
    c().DivRevUpdateAN(1, one());
    EXPECT_EQ(a.re(), 3);
    EXPECT_EQ(a.im(), -3);
    EXPECT_EQ(c.re(), 0);
    EXPECT_EQ(c.im(), -0.5);
    SSmallRun r{Num(1), Num(2), Num(3)};
    AIsotop& single = r.run.rObject(1);
    CIsotopRealX b1 = static_cast<CIsotopRealX&>(single);
    r().AddUpdateAN(3, b1);  // 1 + 2, 2 + 2, 3 + 4
    EXPECT_EQ(r.re(0), 3);
    EXPECT_EQ(r.re(1), 4);
    EXPECT_EQ(r.re(2), 7);
  }
  {  // Division by zero: zero and the zero-divide flag, and the walk goes on; 0/0 invalid.
    SSmallRun a{Num(1), Num(0)}, z{Num(0)};
    const ulong unFlags = unFlagsOf([&] { a().DivUpdateAN(2, z()); });
    EXPECT_TRUE(a.run.Element(0).bIsZero());
    EXPECT_EQ(unFlags, kFpZeroDivide | kFpInvalid);
  }
  {  // Doubling an element at the largest exponent: overflow and zero.
    CQuarkValue big = Num(1);
    SetExponent(big, sMaxExponent(1));
    SSmallRun a{big};
    const ulong unFlags = unFlagsOf([&] { a().AddUpdateAA(1, a()); });
    EXPECT_EQ(unFlags, kFpOverflow);
    EXPECT_TRUE(a.run.Element(0).bIsZero());
  }
}

// The conjugated groups never write their source: a run combined with its own conjugate.
TEST(BlockXX, ConjugatedGroupsOfARunWithItself) {
  const auto C = [](double re, double im) { return Num(re, im, true); };
  SSmallRun a{C(1, 2), C(-3, 0.5)}, b{C(1, 2), C(-3, 0.5)}, c{C(1, 2), C(4, 0)}, r{C(1, 0), C(4, 0)};
  a().ConjAddUpdateAA(2, a());
  EXPECT_EQ(a.re(0), 2);
  EXPECT_TRUE(GetPart(a.run.Element(0), false).bIsZero());
  EXPECT_EQ(a.re(1), -6);
  b().ConjSubtrUpdateAA(2, b());
  EXPECT_TRUE(GetPart(b.run.Element(0), true).bIsZero());
  EXPECT_EQ(b.im(0), 4);
  EXPECT_EQ(b.im(1), 1);
  EXPECT_FALSE(c().bConjIsEqualAA(2, c()));
  EXPECT_TRUE(r().bConjIsEqualAA(2, r()));
  const std::vector<ulong> vC = c.run.vWords;
  AIsotop& single = c.run.rObject(0);
  CIsotopComplX b0 = static_cast<CIsotopComplX&>(single);
  EXPECT_FALSE(c().bConjIsEqualAN(1, b0));
  EXPECT_EQ(c.run.vWords, vC);
  // conj(b) of an element inside the run written: every element gets conj of its old value.
  c().ConjUpdateAN(2, b0);
  EXPECT_EQ(c.re(1), 1);
  EXPECT_EQ(c.im(1), -2);
  EXPECT_EQ(c.im(0), -2);
  // A complex real-valued element against a real run, and one with an imaginary part for n = 0.
  SSmallRun real{Num(1)}, ci{C(1, 1)}, cr{C(1, 0)};
  EXPECT_FALSE(real().bIsEqualAN(0, ci()));
  EXPECT_TRUE(real().bIsEqualAN(1, cr()));
}

// Every refusal of the block, by its code and text, before anything is written.
TEST(BlockXX, RefusalsThrowBeforeTouchingAnything) {
  using F = std::function<void(AIsotop& r, AIsotop& c, AIsotop& d)>;
  const struct {
    int iCode;
    const char* zText;
    F f;
  } aRows[] = {
      {302, "CIsotopRealX::HelpUpdateImNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&) { r.UpdateImNN(r); }},
      {301, "CIsotopComplX::HelpAssignNN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.AssignNN(c); }},
      {301, "CIsotopComplX::HelpUpdateReNN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.UpdateReNN(c); }},
      {302, "CIsotopComplX::HelpUpdateImNN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.UpdateImNN(c); }},
      {301, "CIsotopComplX::HelpUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.UpdateAN(0, c); }},
      {301, "CIsotopComplX::HelpUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.UpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpConjUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.ConjUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpConjUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.ConjUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpAddUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.AddUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpAddUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.AddUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpConjAddUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.ConjAddUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpSubtrUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.SubtrUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpSubtrRevUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.SubtrRevUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpSubtrUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.SubtrUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpConjSubtrUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.ConjSubtrUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpMultUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.MultUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpMultUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.MultUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpDivUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.DivUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpDivRevUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.DivRevUpdateAN(1, c); }},
      {301, "CIsotopComplX::HelpDivUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop&) { r.DivUpdateAA(1, c); }},
      {301, "CIsotopComplX::HelpUpdateReNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop&) { c.UpdateReNN(c); }},
      {301, "CIsotopComplX::HelpUpdateImNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop&) { c.UpdateImNN(c); }},
      {301, "CIsotopRealX::HelpComplexAssignNNN(CIsotopComplX&)", [](AIsotop& r, AIsotop& c, AIsotop& d) { c.ComplexAssignNNN(r, d); }},
      {301, "CIsotopComplX::HelpComplexAssignNNN(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop& d) { r.ComplexAssignNNN(c, d); }},
      {301, "CIsotopComplX::HelpComplexAssignNNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop& d) { c.ComplexAssignNNN(c, d); }},
      {301, "CIsotopRealX::HelpComplexAssignAAA(CIsotopComplX&)", [](AIsotop& r, AIsotop& c, AIsotop& d) { c.ComplexAssignAAA(1, r, d); }},
      {301, "CIsotopComplX::HelpComplexAssignAAA(CIsotopRealX&)", [](AIsotop& r, AIsotop& c, AIsotop& d) { r.ComplexAssignAAA(1, c, d); }},
      {301, "CIsotopComplX::HelpComplexAssignAAA(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop& d) { c.ComplexAssignAAA(1, c, d); }},
  };
  for (const auto& row : aRows) {
    SSmallRun r{Num(1)}, c{Num(2, 3, true)}, d{Num(4, 5, true)};
    const std::vector<ulong> vR = r.run.vWords, vC = c.run.vWords, vD = d.run.vWords;
    int iCode = 0;
    std::string sText;
    try {
      row.f(r(), c(), d());
    } catch (const zb::AException& e) {
      iCode = e.iCode();
      sText = zMessageText();
    }
    EXPECT_EQ(iCode, row.iCode) << row.zText;
    EXPECT_EQ(sText, row.zText);
    EXPECT_EQ(r.run.vWords, vR);
    EXPECT_EQ(c.run.vWords, vC);
    EXPECT_EQ(d.run.vWords, vD);
  }
}

// ---------------------------------------------------------------------------------------------
// Three-operand assignments.

TEST(BlockXX, ThreeOperandEdgeCases) {
  const auto C = [](double re, double im) { return Num(re, im, true); };
  {
    SSmallRun a{Num(5)}, b{Num(1), Num(2)}, d{Num(0), Num(0)};
    a().SubtrAssignANA(2, b(), d());
    EXPECT_EQ(d.re(0), 4);
    EXPECT_EQ(d.re(1), 3);
    SSmallRun a2{Num(1), Num(2)}, b2{Num(5)}, d2{Num(0), Num(0)};
    a2().SubtrAssignAAN(2, b2(), d2());
    EXPECT_EQ(d2.re(0), -4);
    EXPECT_EQ(d2.re(1), -3);
  }
  {
    SSmallRun a{Num(1)}, b{Num(2), Num(4)}, d{Num(0), Num(0)};
    a().DivAssignANA(2, b(), d());
    EXPECT_EQ(d.re(0), 0.5);
    EXPECT_EQ(d.re(1), 0.25);
    SSmallRun a2{Num(2), Num(4)}, b2{Num(2)}, d2{Num(0), Num(0)};
    a2().DivAssignAAN(2, b2(), d2());
    EXPECT_EQ(d2.re(0), 1);
    EXPECT_EQ(d2.re(1), 2);
  }
  {  // x / 0 and 0 / 0: zero and the flag, and the walk goes on.
    SSmallRun a{Num(1), Num(0)}, z{Num(0)}, d{Num(7), Num(7)};
    EXPECT_EQ(unFlagsOf([&] { a().DivAssignAAN(1, z(), d()); }), kFpZeroDivide);
    EXPECT_TRUE(d.run.Element(0).bIsZero());
    SSmallRun a0{Num(0)}, d0{Num(7)};
    EXPECT_EQ(unFlagsOf([&] { a0().DivAssignAAA(1, z(), d0()); }), kFpInvalid);
    EXPECT_TRUE(d0.run.Element(0).bIsZero());
  }
  {  // Real less complex and complex less real.
    SSmallRun r{Num(1)}, c{C(2, 3)}, d{C(0, 0)}, e{C(0, 0)};
    r().SubtrAssignAAA(1, c(), d());
    c().SubtrAssignAAA(1, r(), e());
    EXPECT_EQ(d.re(), -1);
    EXPECT_EQ(d.im(), -3);
    EXPECT_EQ(e.re(), 1);
    EXPECT_EQ(e.im(), 3);
  }
  {  // Real parts into a complex run; 1 - 2^100 at one mantissa word is -2^100.
    SSmallRun a{Num(1)}, b{Num(2)}, d{C(9, 9)};
    a().ComplexAssignAAA(1, b(), d());
    EXPECT_EQ(d.re(), 1);
    EXPECT_EQ(d.im(), 2);
    CRun one(SRunShape{1, 1}, 1), big(SRunShape{1, 1}, 1), out(SRunShape{1, 1}, 1);
    CQuarkValue v(1, 1), w(1, 1);
    v.vWords = {0x80000001u, 0xC0000000u};  // 1
    w.vWords = {0x80000065u, 0xC0000000u};  // 2^100
    one.SetElement(0, v);
    big.SetElement(0, w);
    one.rObject().SubtrAssignAAN(1, big.rObject(), out.rObject());
    EXPECT_EQ(out.Element(0).vWords, (std::vector<ulong>{0x80000065u, 0x40000000u}));
  }
  {  // A complex divisor of DivAssignAAN is inverted once, also for n = 0.
    SSmallRun a{C(2, 4)}, b{C(0, 2)}, z{C(0, 0)}, d{C(0, 0)};
    EXPECT_NE(unFlagsOf([&] { a().DivAssignAAN(0, z(), d()); }), 0u);
    a().DivAssignAAN(1, b(), d());
    EXPECT_EQ(d.re(), 2);
    EXPECT_EQ(d.im(), -1);
  }
}

// Every three-operand group and pair of kinds against a replay of its rule on the models.

TEST(BlockXX, ThreeOperandAssignmentsReplayTheCoreSteps) {
  const struct {
    EAssign e;
    bool bRunA, bRunB;
  } aGroups[] = {{EAssign::Parts, true, true},     {EAssign::AddANA, true, false},  {EAssign::AddAAA, true, true},
                 {EAssign::SubtrAAN, true, false}, {EAssign::SubtrANA, false, true}, {EAssign::SubtrAAA, true, true},
                 {EAssign::MultANA, true, false},  {EAssign::MultAAA, true, true},  {EAssign::DivAAN, true, false},
                 {EAssign::DivANA, false, true},   {EAssign::DivAAA, true, true}};
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const auto e = aGroups[g].e;
    const bool bRunA = aGroups[g].bRunA, bRunB = aGroups[g].bRunB;
    ForEachSeed(7900 + g, 80, [&](CQuarkSource& src) {
      const bool bA = e != EAssign::Parts && src.Below(2), bB = e != EAssign::Parts && src.Below(2);
      const SRunShape sa = DrawShape(src, bA, nullptr), sb = DrawShape(src, bB, &sa);
      const SRunShape sd = DrawShape(src, bA || bB || e == EAssign::Parts, &sa);
      const uint64 n = src.Below(5);
      CRun A(sa, bRunA ? n : 1), B(sb, bRunB ? n : 1), D(sd, n);
      const s128 x = sGetExponent(src.Draw(1, 1)) / 2;
      for (uint64 k = 0; k < (bRunA ? n : 1); ++k) A.SetElement(k, Draw(src, sa, x, true));
      for (uint64 k = 0; k < (bRunB ? n : 1); ++k) B.SetElement(k, Draw(src, sb, x, true));
      for (uint64 k = 0; k < n; ++k) D.SetElement(k, Draw(src, sd, x, true));
      ulong unFlags = 0;
      // The reciprocal of a complex divisor, formed once.
      CQuarkValue s(sd.E, sd.M, 2);
      if (e == EAssign::DivAAN && bB) {
        const CQuarkValue b = B.Element(0);
        for (bool bReal : {false, true}) {
          CQuarkValue p(sd.E, sd.M);
          ModelAssign(p, GetPart(b, bReal), unFlags);
          SetPart(s, bReal, p);
        }
        unFlags = unRaisedAgain(unFlags);
        unFlags |= unFlagsOf([&] { SQuark(s.View()).roComplexDivRevUpdate(theQuarkOne); });
      }
      std::vector<CQuarkValue> vExpected;
      for (uint64 k = 0; k < n; ++k) {
        CQuarkValue d = D.Element(k);
        ModelAssign3(e, d, A.Element(bRunA ? k : 0), B.Element(bRunB ? k : 0), &s, unFlags);
        vExpected.push_back(d);
      }
      const std::vector<ulong> vA = A.vWords, vB = B.vWords;
      const ulong unGot = unFlagsOf([&] {
        AIsotop& a = A.rObject();
        AIsotop& b = B.rObject();
        AIsotop& d = D.rObject();
        const ulong m = ulong(n);
        switch (e) {
          case EAssign::Parts: return a.ComplexAssignAAA(m, b, d);
          case EAssign::AddANA: return a.AddAssignANA(m, b, d);
          case EAssign::AddAAA: return a.AddAssignAAA(m, b, d);
          case EAssign::SubtrAAN: return a.SubtrAssignAAN(m, b, d);
          case EAssign::SubtrANA: return a.SubtrAssignANA(m, b, d);
          case EAssign::SubtrAAA: return a.SubtrAssignAAA(m, b, d);
          case EAssign::MultANA: return a.MultAssignANA(m, b, d);
          case EAssign::MultAAA: return a.MultAssignAAA(m, b, d);
          case EAssign::DivAAN: return a.DivAssignAAN(m, b, d);
          case EAssign::DivANA: return a.DivAssignANA(m, b, d);
          case EAssign::DivAAA: return a.DivAssignAAA(m, b, d);
        }
      });
      for (uint64 k = 0; k < n; ++k) EXPECT_EQ(Words(D.Element(k)), Words(vExpected[k])) << "group " << g << " step " << k;
      EXPECT_EQ(unGot, unFlags) << "group " << g;
      EXPECT_EQ(A.vWords, vA);
      EXPECT_EQ(B.vWords, vB);
    });
  }
}

// D sharing its words with an operand gives what separate runs give: every operand of a step is
// read before D[k] is written.
TEST(BlockXX, ThreeOperandFormsReadTheirOperandsFirst) {
  using F = std::function<void(AIsotop& a, AIsotop& b, AIsotop& d)>;
  const struct {
    const char* zName;
    F f;
  } aGroups[] = {
      {"AddAssignAAA", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.AddAssignAAA(3, b, d); }},
      {"SubtrAssignAAA", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.SubtrAssignAAA(3, b, d); }},
      {"MultAssignAAA", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.MultAssignAAA(3, b, d); }},
      {"DivAssignAAA", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.DivAssignAAA(3, b, d); }},
      {"DivAssignAAN", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.DivAssignAAN(3, b, d); }},
      {"SubtrAssignANA", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.SubtrAssignANA(3, b, d); }},
  };
  for (const auto& g : aGroups) {
    ForEachSeed(7500, 40, [&](CQuarkSource& src) {
      const bool bComplex = src.Below(2);
      const SRunShape s{1, ulong(1 + src.Below(5)), bComplex};
      CRun A(s, 3), B(s, 3), D(s, 3), A2(s, 3), B2(s, 3);
      for (uint64 k = 0; k < 3; ++k) {
        A.SetElement(k, Draw(src, s, 0, true));
        B.SetElement(k, Draw(src, s, 0, true));
      }
      // D over a run operand (a single element written at step 0 is read anew by later steps).
      const std::string sName = g.zName;
      const bool bOntoB = sName == "SubtrAssignANA" || (sName != "DivAssignAAN" && src.Below(2));
      A2.vWords = A.vWords;
      B2.vWords = B.vWords;
      const ulong unSeparate = unFlagsOf([&] { g.f(A.rObject(), B.rObject(), D.rObject()); });
      const ulong unShared = unFlagsOf([&] {
        AIsotop& a = A2.rObject();
        AIsotop& b = B2.rObject();
        CIsotopCopy d(bOntoB ? b : a);
        g.f(a, b, *d);
      });
      CRun& shared = bOntoB ? B2 : A2;
      for (uint64 k = 0; k < 3; ++k)
        EXPECT_EQ(Words(shared.Element(k)), Words(D.Element(k))) << g.zName << (bOntoB ? " onto B" : " onto A");
      EXPECT_EQ(unShared, unSeparate) << g.zName;
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Run operations of one object.

// The exact value of a part as an MPFR number (exponents of a few words are drawn small enough).
void ValueOf(const CQuarkValue& v, CMp& out) {
  mpfr_set_prec(out.v, mpfr_prec_t(32 * v.M() + 8));
  if (v.bIsZero()) {
    mpfr_set_zero(out.v, 1);
    return;
  }
  GetMantissa(v, out.v);
  mpfr_mul_2si(out.v, out.v, long(sGetExponent(v)), MPFR_RNDN);
}

// The index the searches must find: the first strict improvement on the start, by MPFR values.
ulong uiExpectedSearch(const std::vector<CQuarkValue>& in_v, int in_iKind, bool in_bGreatest) {
  // Kinds: 0 value, 1 |x| (real) or |re| + |im| (complex), 2 re² + im².
  std::vector<CMp> vm(in_v.size());
  for (std::size_t k = 0; k < in_v.size(); ++k) {
    const CQuarkValue& v = in_v[k];
    if (!bIsComplexValue(v)) {
      ValueOf(v, vm[k]);
      if (in_iKind == 1) mpfr_abs(vm[k].v, vm[k].v, MPFR_RNDN);
      continue;
    }
    // The measure as the kernel forms it, one exponent word wider.
    const CQuarkValue re = GetPart(v, true), im = GetPart(v, false);
    CQuarkValue m(v.E() + 1, v.M()), t(v.E() + 1, v.M());
    ulong f = 0;
    ModelAssign(m, re, f);
    if (in_iKind == 1) {
      if (!m.bIsZero()) m.vWords[m.E()] |= 0x80000000u;
      ModelAddUpdate(m, im, !im.bIsZero() && iSign(im) < 0, f);
    } else {
      ModelMultUpdate(m, re, f);
      ModelAssign(t, im, f);
      ModelMultUpdate(t, im, f);
      ModelAddUpdate(m, t, false, f);
    }
    ValueOf(m, vm[k]);
  }
  ulong unBest = 0;
  const CMp* pBest = nullptr;
  for (std::size_t k = 0; k < vm.size(); ++k) {
    const bool bBetter = pBest == nullptr
                             ? (in_bGreatest ? (in_iKind == 0 || mpfr_sgn(vm[k].v) > 0) : true)
                             : (in_bGreatest ? mpfr_greater_p(vm[k].v, pBest->v) : mpfr_less_p(vm[k].v, pBest->v));
    if (bBetter) {
      pBest = &vm[k];
      unBest = ulong(k);
    }
  }
  return unBest;
}

TEST(BlockXX, SearchesFindTheFirstBest) {
  ForEachSeed(7600, 300, [&](CQuarkSource& src) {
    const bool bComplex = src.Below(2);
    SRunShape s = DrawShape(src, bComplex, nullptr);
    s.E = 1;
    const uint64 n = src.Below(9);
    CRun run(s, n);
    std::vector<CQuarkValue> v;
    for (uint64 k = 0; k < n; ++k) {
      // Repeats, zeros and sign changes make ties and near ties.
      CQuarkValue e = k > 0 && src.Below(4) == 0 ? v[src.Below(k)] : Draw(src, s, 0, true);
      if (src.Below(4) == 0) {
        const std::size_t w = s.E + s.M;
        for (std::size_t o = 0; o < e.vWords.size(); o += w)
          if (e.vWords[o + s.E] != 0) e.vWords[o + s.E] ^= 0x80000000u;
      }
      run.SetElement(k, e);
      v.push_back(e);
    }
    AIsotop& o = run.rObject();
    if (!bComplex) {
      EXPECT_EQ(o.uiGetTripOfMinA(ulong(n)), uiExpectedSearch(v, 0, false));
      EXPECT_EQ(o.uiGetTripOfMaxA(ulong(n)), uiExpectedSearch(v, 0, true));
    }
    EXPECT_EQ(o.uiGetTripOfMinAbsA(ulong(n)), uiExpectedSearch(v, 1, false));
    EXPECT_EQ(o.uiGetTripOfMaxAbsA(ulong(n)), uiExpectedSearch(v, 1, true));
    EXPECT_EQ(o.uiGetTripOfMinModA(ulong(n)), uiExpectedSearch(v, bComplex ? 2 : 1, false));
    EXPECT_EQ(o.uiGetTripOfMaxModA(ulong(n)), uiExpectedSearch(v, bComplex ? 2 : 1, true));
  });
}

// Copies and exchanges between runs of different layouts round every part into the target.
TEST(BlockXX, CopiesAndExchangesRoundIntoTheirTargets) {
  enum { kAssign, kNegate, kInverse, kConj, kRe, kIm, kSwap, kConjSwap, kCount };
  for (int iOp = 0; iOp < kCount; ++iOp) {
    ForEachSeed(7700 + iOp, 60, [&](CQuarkSource& src) {
      const bool bComplex = src.Below(2);
      const SRunShape sa = DrawShape(src, bComplex, nullptr);
      SRunShape sd = DrawShape(src, bComplex && iOp != kRe && iOp != kIm, &sa);
      if (iOp == kSwap || iOp == kConjSwap) sd.E = sa.E, sd.M = sa.M;
      const uint64 n = src.Below(5);
      CRun A(sa, n), D(sd, n);
      for (uint64 k = 0; k < n; ++k) {
        A.SetElement(k, Draw(src, sa, 0, true));
        D.SetElement(k, Draw(src, sd, 0, true));
      }
      std::vector<CQuarkValue> vA, vD;
      ulong unFlags = 0;
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue a = A.Element(k);
        CQuarkValue d = D.Element(k);
        const auto Each = [&](CQuarkValue& x, const std::function<void(CQuarkValue&, bool)>& f) {
          if (!bIsComplexValue(x)) return f(x, true);
          for (bool bReal : {false, true}) {
            CQuarkValue p = GetPart(x, bReal);
            f(p, bReal);
            SetPart(x, bReal, p);
          }
        };
        const auto Copy = [&](CQuarkValue& to, const CQuarkValue& from) {
          Each(to, [&](CQuarkValue& p, bool bReal) { ModelAssign(p, bIsComplexValue(from) ? GetPart(from, bReal) : from, unFlags); });
        };
        CQuarkValue newA = a;
        switch (iOp) {
          case kAssign: Copy(d, a); break;
          case kNegate: Copy(d, a); Each(d, [](CQuarkValue& p, bool) { ModelNegate(p); }); break;
          case kInverse:
            Copy(d, a);
            if (!bComplex) {
              CQuarkValue one(1, 1);
              one.vWords = {0x80000001u, 0xC0000000u};
              CQuarkValue q(d.E(), d.M());
              ModelAssign(q, one, unFlags);
              ModelDivUpdate(q, d, unFlags);
              d = q;
            } else {
              CQuarkValue c = d;
              unFlags = unRaisedAgain(unFlags) | unFlagsOf([&] { SQuark(c.View()).roComplexDivRevUpdate(theQuarkOne); });
              d = c;
            }
            break;
          case kConj:
            Copy(d, a);
            if (bComplex) Each(d, [](CQuarkValue& p, bool bReal) { if (!bReal) ModelNegate(p); });
            break;
          case kRe: ModelAssign(d, bComplex ? GetPart(a, true) : a, unFlags); break;
          case kIm:
            if (bComplex) ModelAssign(d, GetPart(a, false), unFlags);
            else d.vWords[d.E()] = 0;
            break;
          default: {
            const CQuarkValue oldD = d;
            Copy(d, a);
            Copy(newA, oldD);
            if (iOp == kConjSwap && bComplex) {
              Each(d, [](CQuarkValue& p, bool bReal) { if (!bReal) ModelNegate(p); });
              Each(newA, [](CQuarkValue& p, bool bReal) { if (!bReal) ModelNegate(p); });
            }
          }
        }
        vA.push_back(newA);
        vD.push_back(d);
      }
      const ulong unGot = unFlagsOf([&] {
        AIsotop& a = A.rObject();
        AIsotop& d = D.rObject();
        switch (iOp) {
          case kAssign: return a.AssignAA(ulong(n), d);
          case kNegate: return a.NegateAssignAA(ulong(n), d);
          case kInverse: return a.InverseAssignAA(ulong(n), d);
          case kConj: return a.ConjAssignAA(ulong(n), d);
          case kRe: return a.RePartAssignAA(ulong(n), d);
          case kIm: return a.ImPartAssignAA(ulong(n), d);
          case kSwap: return a.SwapAA(ulong(n), d);
          default: return a.ConjSwapAA(ulong(n), d);
        }
      });
      for (uint64 k = 0; k < n; ++k) {
        EXPECT_EQ(Words(D.Element(k)), Words(vD[k])) << "op " << iOp << " step " << k;
        EXPECT_EQ(Words(A.Element(k)), Words(vA[k])) << "op " << iOp << " step " << k;
      }
      EXPECT_EQ(unGot, unFlags) << "op " << iOp;
    });
  }
}

TEST(BlockXX, RunOperationEdgeCases) {
  const auto C = [](double re, double im) { return Num(re, im, true); };
  {  // n = 0, ties, zeros.
    SSmallRun r{Num(3), Num(1), Num(0), Num(-2), Num(0), Num(-2), Num(1)};
    EXPECT_EQ(r().uiGetTripOfMaxA(0), 0u);
    EXPECT_EQ(r().uiGetTripOfMinA(7), 3u);
    EXPECT_EQ(r().uiGetTripOfMinAbsA(7), 2u);
    EXPECT_EQ(r().uiGetTripOfMaxAbsA(7), 0u);
    SSmallRun z{Num(0), Num(0)};
    EXPECT_EQ(z().uiGetTripOfMaxAbsA(2), 0u);
    EXPECT_EQ(z().uiGetTripOfMaxModA(2), 0u);
  }
  {  // |re| + |im| against re² + im².
    SSmallRun c{C(3, 0), C(2, 2)};
    EXPECT_EQ(c().uiGetTripOfMaxAbsA(2), 1u);
    EXPECT_EQ(c().uiGetTripOfMaxModA(2), 0u);
    for (bool bMax : {false, true}) {
      int iCode = 0;
      std::string sText;
      try {
        bMax ? c().uiGetTripOfMaxA(0) : c().uiGetTripOfMinA(0);
      } catch (const zb::AException& e) {
        iCode = e.iCode();
        sText = zMessageText();
      }
      EXPECT_EQ(iCode, 303);
      EXPECT_EQ(sText, bMax ? "CIsotopComplX::uiGetTripOfMaxA" : "CIsotopComplX::uiGetTripOfMinA");
    }
  }
  {  // Zeros negate and conjugate to zeros with a clear sign bit; 1/sqrt(4) = 0.5.
    SSmallRun c{C(0, 0)}, r{Num(0)};
    c().NegateUpdateA(1);
    c().ConjUpdateA(1);
    r().NegateUpdateA(1);
    EXPECT_EQ(GetPart(c.run.Element(0), false).vWords[1], 0u);
    EXPECT_EQ(c.run.Element(0).vWords[1], 0u);
    EXPECT_EQ(r.run.Element(0).vWords[1], 0u);
    SSmallRun four{C(4, 0)};
    four.run.rObject().InverseSqrtUpdateN();
    EXPECT_EQ(four.re(), 0.5);
    EXPECT_EQ(four.im(), 0);
  }
  {  // Inverting a run with a zero: zero and the zero-divide flag, the others inverted.
    SSmallRun r{Num(4), Num(0), Num(-0.5)};
    EXPECT_EQ(unFlagsOf([&] { r().InverseUpdateA(3); }), kFpZeroDivide);
    EXPECT_EQ(r.re(0), 0.25);
    EXPECT_TRUE(r.run.Element(1).bIsZero());
    EXPECT_EQ(r.re(2), -2);
  }
  {  // A packed run: element k at k·s + d·k(k−1)/2.
    SRunShape s{1, 2};
    s.sStride = 2;
    s.sIncrement = 3;
    CRun run(s, 4);
    for (uint64 k = 0; k < 4; ++k) run.SetElement(k, Num(double(k + 1)));
    run.rObject().NegateUpdateA(4);
    EXPECT_EQ(run.sPosition(3), 3 * 2 + 3 * 3);
    for (uint64 k = 0; k < 4; ++k) EXPECT_EQ(dPart(run.Element(k), true), -double(k + 1));
  }
}

// ---------------------------------------------------------------------------------------------
// Complex groups against MPC: the dot products and the complex updates within a bound of a few
// units of the last place of the sum of the terms' sizes.

// max(|re(x) - re(z)|, |im(x) - im(z)|) in units of 2^(1 - 32 M) times in_scale.
double dUnitsOff(const CQuarkValue& x, mpc_srcptr z, mpfr_srcptr in_scale) {
  CMp re(512), im(512), dr(512), di(512);
  ValueOf(GetPart(x, true), re);
  ValueOf(GetPart(x, false), im);
  mpfr_prec_round(re.v, 512, MPFR_RNDN);
  mpfr_prec_round(im.v, 512, MPFR_RNDN);
  mpfr_sub(dr.v, re.v, mpc_realref(z), MPFR_RNDN);
  mpfr_sub(di.v, im.v, mpc_imagref(z), MPFR_RNDN);
  mpfr_abs(dr.v, dr.v, MPFR_RNDN);
  mpfr_abs(di.v, di.v, MPFR_RNDN);
  mpfr_max(dr.v, dr.v, di.v, MPFR_RNDN);
  if (mpfr_zero_p(dr.v)) return 0;
  mpfr_div(dr.v, dr.v, in_scale, MPFR_RNDN);
  mpfr_mul_2si(dr.v, dr.v, long(32 * x.M() - 1), MPFR_RNDN);
  return mpfr_get_d(dr.v, MPFR_RNDU);
}

// |re| + |im| of a complex value, exactly.
void Size(mpc_srcptr z, mpfr_t out) {
  mpfr_set_prec(out, 1024);
  mpfr_abs(out, mpc_realref(z), MPFR_RNDN);
  mpfr_t t;
  mpfr_init2(t, 1024);
  mpfr_abs(t, mpc_imagref(z), MPFR_RNDN);
  mpfr_add(out, out, t, MPFR_RNDN);
  mpfr_clear(t);
}

TEST(BlockXX, ComplexGroupsAgainstMpc) {
  for (int iGroup = 0; iGroup < 5; ++iGroup) {
    ForEachSeed(7800 + iGroup, 60, [&](CQuarkSource& src) {
      const SRunShape s{1, ulong(1 + src.Below(6)), true};
      const uint64 n = 1 + src.Below(4);
      CRun A(s, n), B(s, n), D(s, 1);
      std::vector<CQuarkValue> va, vb;
      for (uint64 k = 0; k < n; ++k) {
        va.push_back(Draw(src, s, 0, true));
        vb.push_back(Draw(src, s, 0, true));
        for (CQuarkValue* v : {&va.back(), &vb.back()})
          for (bool bReal : {true, false}) {
            CQuarkValue p = GetPart(*v, bReal);
            if (!p.bIsZero()) SetExponent(p, sGetExponent(p) % 40);
            SetPart(*v, bReal, p);
          }
        A.SetElement(k, va.back());
        B.SetElement(k, vb.back());
      }
      struct SMpc {
        SMpc() { mpc_init2(v, 2048); }
        ~SMpc() { mpc_clear(v); }
        SMpc(const SMpc&) = delete;
        SMpc& operator=(const SMpc&) = delete;
        mpc_t v;
      } mx, my, mz, mt;
      mpc_ptr x = mx.v, y = my.v, z = mz.v, t = mt.v;
      CMp scale(1024), size(1024);
      mpfr_set_zero(scale.v, 1);
      mpc_set_ui(z, 0, MPC_RNDNN);
      if (iGroup < 2) {  // D := sum a[k] b[k] or sum conj(a[k]) b[k], D starting at 0.
        for (uint64 k = 0; k < n; ++k) {
          ToMpc(va[k], x);
          ToMpc(vb[k], y);
          if (iGroup == 1) mpc_conj(x, x, MPC_RNDNN);
          mpc_mul(t, x, y, MPC_RNDNN);
          mpc_add(z, z, t, MPC_RNDNN);
          Size(x, size.v);
          Size(y, mpc_realref(t));
          mpfr_mul(size.v, size.v, mpc_realref(t), MPFR_RNDN);
          mpfr_add(scale.v, scale.v, size.v, MPFR_RNDN);
        }
        iGroup == 0 ? A.rObject().MultAddUpdateNAA(ulong(n), B.rObject(), D.rObject())
                    : A.rObject().ConjMultAddUpdateNAA(ulong(n), B.rObject(), D.rObject());
        const double dBound = 8.0 * double(n + 1);
        if (!mpfr_zero_p(scale.v)) {
          EXPECT_LE(dUnitsOff(D.Element(0), z, scale.v), dBound) << "group " << iGroup;
        }
        return;
      }
      // a[0] := a[0] * b, a[0] / b, b / a[0].
      ToMpc(va[0], x);
      ToMpc(vb[0], y);
      if (iGroup == 2) mpc_mul(z, x, y, MPC_RNDNN);
      if (iGroup == 3) {
        if (mpc_cmp_si(y, 0) == 0) return;
        mpc_div(z, x, y, MPC_RNDNN);
      }
      if (iGroup == 4) {
        if (mpc_cmp_si(x, 0) == 0) return;
        mpc_div(z, y, x, MPC_RNDNN);
      }
      AIsotop& a = A.rObject();
      CIsotopComplX b = static_cast<CIsotopComplX&>(B.rObject());
      iGroup == 2 ? a.MultUpdateAN(1, b) : iGroup == 3 ? a.DivUpdateAN(1, b) : a.DivRevUpdateAN(1, b);
      Size(z, scale.v);
      if (!mpfr_zero_p(scale.v)) {
        EXPECT_LE(dUnitsOff(A.Element(0), z, scale.v), 16.0) << "group " << iGroup;
      }
    });
  }
}

}  // namespace
}  // namespace velmora::test
