// The multi-precision block's kernels through their groups: each group and pair of element types
// against a replay of its sequence of core steps on the test kit's MPFR models, the dot products'
// stack sums against the element-at-a-time form word for word, the edge cases and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {
namespace {

// A run of multi-precision elements in its own words: layout, class, walk.
struct SRunSpec {
  ulong E = 1, M = 1;
  bool bComplex = false;
  slong sStride = 1, sIncrement = 0;  // in elements
};

class CRun {
 public:
  CRun(const SRunSpec& in_r, uint64 in_unCount, std::size_t in_unSlack = 0) : spec(in_r), unCount(in_unCount) {
    uint64 unLast = 0;
    for (uint64 k = 0; k < in_unCount; ++k) unLast = std::max(unLast, uint64(sPosition(k)));
    vWords.assign(std::size_t((unLast + 1 + in_unSlack) * unElementWords()), 0x5A5A5A5Au);
    for (uint64 k = 0; k < std::max<uint64>(in_unCount, 1); ++k) SetElement(k, CQuarkValue(spec.E, spec.M, iParts()));
  }
  int iParts() const { return spec.bComplex ? 2 : 1; }
  ulong unElementWords() const { return ulong(iParts()) * ulong(spec.E + spec.M); }
  // Element position of step k (in elements).
  sint64 sPosition(uint64 k) const {
    return sint64(k) * spec.sStride + spec.sIncrement * sint64(k * (k ? k - 1 : 0) / 2);
  }
  ulong* puElement(uint64 k) { return vWords.data() + sPosition(k) * sint64(unElementWords()); }
  CQuarkValue Element(uint64 k) {
    CQuarkValue v(spec.E, spec.M, iParts());
    std::memcpy(v.vWords.data(), puElement(k), 4 * unElementWords());
    return v;
  }
  void SetElement(uint64 k, const CQuarkValue& in_v) {
    std::memcpy(puElement(k), in_v.vWords.data(), 4 * unElementWords());
  }
  // A copy of the class's object aimed at step 0 (or at step k as a single element).
  AIsotop& rObject(uint64 k = 0) {
    if (spec.bComplex) {
      complx.SetLayout(spec.E, spec.M);
      complx.roSetAtom(vWords.data(), spec.sStride, spec.sIncrement);
      complx.roSetPointer(puElement(k));
      return complx;
    }
    real.SetLayout(spec.E, spec.M);
    real.roSetAtom(vWords.data(), spec.sStride, spec.sIncrement);
    real.roSetPointer(puElement(k));
    return real;
  }

  SRunSpec spec;
  uint64 unCount;
  std::vector<ulong> vWords;

 private:
  CIsotopRealX real;
  CIsotopComplX complx;
};

// A random element: parts from the kit's source, some zero, some near a given exponent.
CQuarkValue Draw(CQuarkSource& src, const SRunSpec& in_r, s128 in_sNear, bool in_bNear) {
  CQuarkValue v(in_r.E, in_r.M, in_r.bComplex ? 2 : 1);
  for (int iPart = 0; iPart < (in_r.bComplex ? 2 : 1); ++iPart) {
    CQuarkValue p = in_bNear ? src.DrawNear(in_r.E, in_r.M, in_sNear) : src.Draw(in_r.E, in_r.M);
    if (src.Below(10) == 0) p.vWords[in_r.E] = 0;
    if (in_r.bComplex)
      SetPart(v, iPart == 0, p);
    else
      v = p;
  }
  return v;
}

bool bIsComplexValue(const CQuarkValue& v) { return v.vWords.size() != v.E() + v.M(); }

std::string Words(const CQuarkValue& v) {
  // Zero parts compare as zero whatever their other words.
  CQuarkValue c = v;
  const std::size_t w = v.E() + v.M();
  for (std::size_t o = 0; o < c.vWords.size(); o += w)
    if (c.vWords[o + v.E()] == 0) std::fill_n(c.vWords.begin() + std::ptrdiff_t(o), w, 0u);
  return Describe(c.vWords);
}

const SRunSpec kLayouts[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 20}, {2, 1}, {2, 3}, {2, 8}};

SRunSpec DrawSpec(CQuarkSource& src, bool in_bComplex, const SRunSpec* in_pShare) {
  SRunSpec s = in_pShare && src.Below(2) ? *in_pShare : kLayouts[src.Below(std::size(kLayouts))];
  s.bComplex = in_bComplex;
  s.sStride = slong(1 + src.Below(3));
  s.sIncrement = src.Below(3) == 0 ? slong(src.Below(3)) : 0;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Multiply-accumulate and dot products.

enum class EAccumulate { Add, Subtr, ConjAdd, ConjSubtr };

// The product of one term into D's layout, then D's parts updated (imaginary first), replayed.
void ModelTerm(CQuarkValue& t, const CQuarkValue& a, const CQuarkValue& b, bool bSubtr, bool bConj,
               ulong& flags) {
  if (!bIsComplexValue(t)) return ModelMultAccumulate(t, a, b, bSubtr, flags);
  CQuarkValue p(t.E(), t.M(), 2);
  CQuarkValue pre(t.E(), t.M()), pim(t.E(), t.M());
  if (bIsComplexValue(a) && bIsComplexValue(b)) {
    ModelAssign(pim, GetPart(a, false), flags);
    ModelAssign(pre, GetPart(a, true), flags);
    SetPart(p, true, pre);
    SetPart(p, false, pim);
    ModelComplexMult(p, b, bConj, flags);
  } else {
    const CQuarkValue& c = bIsComplexValue(a) ? a : b;
    const CQuarkValue r = bIsComplexValue(a) ? b : a;
    ModelAssign(pim, GetPart(c, false), flags);
    ModelAssign(pre, GetPart(c, true), flags);
    if (bConj && bIsComplexValue(a)) ModelNegate(pim);
    ModelMultUpdate(pim, r, flags);
    ModelMultUpdate(pre, r, flags);
    SetPart(p, true, pre);
    SetPart(p, false, pim);
  }
  for (bool bReal : {false, true}) {
    CQuarkValue part = GetPart(t, bReal);
    ModelAddUpdate(part, GetPart(p, bReal), bSubtr, flags);
    SetPart(t, bReal, part);
  }
}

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
#if defined(__SANITIZE_ADDRESS__)
  const int nCases = 40;
#else
  const int nCases = 400;
#endif
  for (int iGroup = 0; iGroup < 8; ++iGroup) {
    const auto e = EAccumulate(iGroup % 4);
    const bool bDot = iGroup >= 4;
    const bool bSubtr = e == EAccumulate::Subtr || e == EAccumulate::ConjSubtr;
    const bool bConjGroup = e == EAccumulate::ConjAdd || e == EAccumulate::ConjSubtr;
    ForEachSeed(7100 + iGroup, nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = src.Below(2);
      const SRunSpec sa = DrawSpec(src, bA, nullptr), sb = DrawSpec(src, bB, &sa);
      SRunSpec sd = DrawSpec(src, bA || bB, &sa);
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
#if defined(__SANITIZE_ADDRESS__)
  const int nCases = 300;
#else
  const int nCases = 20000;
#endif
  uint64 unTerms = 0;
  ForEachSeed(7200, nCases, [&](CQuarkSource& src) {
    const SRunSpec layout{1, ulong(1 + src.Below(20))};
    SRunSpec s = layout;
    s.sStride = slong(1 + src.Below(2));
    s.sIncrement = src.Below(2) ? 1 : 0;
    const uint64 n = 1 + src.Below(100);
    const bool bSubtr = src.Below(2);
    const int iAlias = int(src.Below(4));  // 0 none, 1 D in A's run, 2 AAN with D = A, 3 B in D's run
    CRun A(s, n, 2), B(s, n);
    const s128 x = sGetExponent(src.Draw(1, 1)) / 4;
    for (uint64 k = 0; k < n; ++k) {
      A.SetElement(k, Draw(src, s, x, true));
      B.SetElement(k, Draw(src, s, x, true));
    }
    unTerms += n;
    std::vector<ulong> vRef = A.vWords;
    const UQuarkHead h(1, s.M);
    const auto Term = [&](ulong* t, ulong* a, ulong* b) {
      SQuark vt(h, t);
      bSubtr ? vt.roMultSubtrUpdate(SQuark(h, a), SQuark(h, b)) : vt.roMultAddUpdate(SQuark(h, a), SQuark(h, b));
    };
    const auto At = [&](std::vector<ulong>& v, const CRun& r, uint64 k) {
      return v.data() + (r.sPosition(k)) * sint64(r.unElementWords());
    };
    ulong unRefFlags = 0, unFlags = 0;
    if (iAlias <= 1) {
      // Dot product: D outside the runs (its sum on the stack), or D one of A's elements (in place,
      // a later term reading the sum so far).
      CRun D(layout, 1);
      D.SetElement(0, Draw(src, layout, 2 * x, true));
      std::vector<ulong> vD = D.vWords;
      const uint64 kD = src.Below(n);
      ulong* pdRef = iAlias == 1 ? At(vRef, A, kD) : vD.data();
      unRefFlags = unFlagsOf([&] {
        for (uint64 k = 0; k < n; ++k) Term(pdRef, At(vRef, A, k), B.puElement(k));
      });
      unFlags = unFlagsOf([&] {
        AIsotop& d = D.rObject();
        if (iAlias == 1) d.roSetPointer(A.puElement(kD));
        bSubtr ? A.rObject().MultSubtrUpdateNAA(ulong(n), B.rObject(), d)
               : A.rObject().MultAddUpdateNAA(ulong(n), B.rObject(), d);
      });
      if (iAlias == 0) {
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
  EXPECT_GE(unTerms, nCases * 40u);
}

// ---------------------------------------------------------------------------------------------
// Two-operand updates and equality.

enum class EUpdate { Update, Add, Subtr, SubtrRev, ConjUpdate, ConjAdd, ConjSubtr, Mult, Div, DivRev };

void CallUpdate(EUpdate e, bool bRunB, AIsotop& a, ulong n, AIsotop& b) {
  switch (e) {
    case EUpdate::Update: return bRunB ? a.UpdateAA(n, b) : a.UpdateAN(n, b);
    case EUpdate::Add: return bRunB ? a.AddUpdateAA(n, b) : a.AddUpdateAN(n, b);
    case EUpdate::Subtr: return bRunB ? a.SubtrUpdateAA(n, b) : a.SubtrUpdateAN(n, b);
    case EUpdate::SubtrRev: return a.SubtrRevUpdateAN(n, b);
    case EUpdate::ConjUpdate: return bRunB ? a.ConjUpdateAA(n, b) : a.ConjUpdateAN(n, b);
    case EUpdate::ConjAdd: return a.ConjAddUpdateAA(n, b);
    case EUpdate::ConjSubtr: return a.ConjSubtrUpdateAA(n, b);
    case EUpdate::Mult: return bRunB ? a.MultUpdateAA(n, b) : a.MultUpdateAN(n, b);
    case EUpdate::Div: return bRunB ? a.DivUpdateAA(n, b) : a.DivUpdateAN(n, b);
    case EUpdate::DivRev: return a.DivRevUpdateAN(n, b);
  }
}

// One step a op= b on the models (complex quotients and reversed quotients of a complex a by the
// core itself, which its own tests replay).
void ModelUpdate(EUpdate e, CQuarkValue& a, const CQuarkValue& b, ulong& flags) {
  const bool bAc = bIsComplexValue(a), bBc = bIsComplexValue(b);
  const bool bConj = e == EUpdate::ConjUpdate || e == EUpdate::ConjAdd || e == EUpdate::ConjSubtr;
  const auto PartOp = [&](bool bReal, const std::function<void(CQuarkValue&, const CQuarkValue&)>& op) {
    CQuarkValue pa = bAc ? GetPart(a, bReal) : a;
    CQuarkValue pb = bBc ? GetPart(b, bReal) : b;
    if (!bReal && bConj) ModelNegate(pb);
    op(pa, pb);
    if (bAc) SetPart(a, bReal, pa); else a = pa;
  };
  const auto EachPart = [&](const std::function<void(CQuarkValue&, const CQuarkValue&)>& op) {
    if (bAc && bBc) PartOp(false, op);
    PartOp(true, op);
  };
  switch (e) {
    case EUpdate::Update:
    case EUpdate::ConjUpdate:
      if (bAc && !bBc) {
        CQuarkValue im = GetPart(a, false);
        im.vWords[im.E()] = 0;
        SetPart(a, false, im);
      }
      return EachPart([&](CQuarkValue& x, const CQuarkValue& y) { ModelAssign(x, y, flags); });
    case EUpdate::Add:
    case EUpdate::ConjAdd:
      return EachPart([&](CQuarkValue& x, const CQuarkValue& y) { ModelAddUpdate(x, y, false, flags); });
    case EUpdate::Subtr:
    case EUpdate::ConjSubtr:
    case EUpdate::SubtrRev:
      EachPart([&](CQuarkValue& x, const CQuarkValue& y) { ModelAddUpdate(x, y, true, flags); });
      if (e == EUpdate::SubtrRev) {
        if (bAc) {
          CQuarkValue re = GetPart(a, true), im = GetPart(a, false);
          ModelNegate(re);
          ModelNegate(im);
          SetPart(a, true, re);
          SetPart(a, false, im);
        } else {
          ModelNegate(a);
        }
      }
      return;
    case EUpdate::Mult:
      if (bBc) return ModelComplexMult(a, b, false, flags);
      if (bAc) PartOp(false, [&](CQuarkValue& x, const CQuarkValue&) { ModelMultUpdate(x, b, flags); });
      return PartOp(true, [&](CQuarkValue& x, const CQuarkValue&) { ModelMultUpdate(x, b, flags); });
    case EUpdate::Div:
    case EUpdate::DivRev: {
      if (e == EUpdate::Div && !bBc) {
        if (bAc) PartOp(false, [&](CQuarkValue& x, const CQuarkValue&) { ModelDivUpdate(x, b, flags); });
        return PartOp(true, [&](CQuarkValue& x, const CQuarkValue&) { ModelDivUpdate(x, b, flags); });
      }
      if (e == EUpdate::DivRev && !bAc) {
        // The quotient at the common layout, rounded once into a.
        CQuarkValue w(std::max(a.E(), b.E()), std::max(a.M(), b.M()));
        ModelAssign(w, b, flags);
        ModelDivUpdate(w, a, flags);
        return ModelAssign(a, w, flags);
      }
      CQuarkValue c = a, o = b;
      flags = unRaisedAgain(flags);
      flags |= unFlagsOf([&] {
        SQuark va = c.View();
        if (e == EUpdate::Div) {
          va.roComplexDivUpdate(o.View());
        } else if (!bBc) {
          va.roComplexDivRevUpdate(o.View());
        } else {
          // b rounded into a's layout, divided by the old a held at the common layout.
          CQuarkValue old(std::max(a.E(), b.E()), std::max(a.M(), b.M()), 2), t(a.E(), a.M(), 2);
          ulong unIgnored = 0;
          for (bool bReal : {false, true}) {
            CQuarkValue part(old.E(), old.M());
            ModelAssign(part, GetPart(a, bReal), unIgnored);
            SetPart(old, bReal, part);
          }
          SQuark vt = t.View(), part, src;
          part.roSetPartView(vt, false).roAssign(src.roSetPartView(o.View(), false));
          part.roSetPartView(vt, true).roAssign(src.roSetPartView(o.View(), true));
          vt.roComplexDivUpdate(old.View());
          c = t;
        }
      });
      a = c;
      return;
    }
  }
}

TEST(BlockXX, UpdatesReplayTheCoreSteps) {
#if defined(__SANITIZE_ADDRESS__)
  const int nCases = 15;
#else
  const int nCases = 120;
#endif
  const struct {
    EUpdate e;
    bool bRunB;
  } aGroups[] = {{EUpdate::Update, false}, {EUpdate::Update, true},    {EUpdate::Add, false},
                 {EUpdate::Add, true},     {EUpdate::Subtr, false},    {EUpdate::Subtr, true},
                 {EUpdate::SubtrRev, false}, {EUpdate::ConjUpdate, false}, {EUpdate::ConjUpdate, true},
                 {EUpdate::ConjAdd, true}, {EUpdate::ConjSubtr, true}, {EUpdate::Mult, false},
                 {EUpdate::Mult, true},    {EUpdate::Div, false},      {EUpdate::Div, true},
                 {EUpdate::DivRev, false}};
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const auto [e, bRunB] = aGroups[g];
    ForEachSeed(7300 + g, nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2);
      const bool bB = bA && src.Below(2);  // a complex source into a real run is refused
      const SRunSpec sa = DrawSpec(src, bA, nullptr), sb = DrawSpec(src, bB, &sa);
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
    const SRunSpec sa = DrawSpec(src, bA, nullptr);
    SRunSpec sb = sa;
    sb.bComplex = bB;
    sb.M = sa.M + src.Below(3);  // longer mantissas holding the same values
    const uint64 n = src.Below(5);
    CRun A(sa, n), B(sb, bRunB ? n : 1);
    const CQuarkValue common = Draw(src, sa, 0, false);
    const auto Widen = [&](const CQuarkValue& v, const SRunSpec& s) {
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
      : run(SRunSpec{1, 2, bIsComplexValue(*in_l.begin())}, in_l.size()) {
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

}  // namespace
}  // namespace velmora::test
