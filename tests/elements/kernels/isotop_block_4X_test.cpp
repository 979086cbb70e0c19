// Single-precision runs and elements against multi-precision runs (the 4·X block) through their
// groups: the exact entry of singles, the updates replayed on the test kit's MPFR models of the
// core's steps, the widened sums word for word against the core's mixed-layout path, equality
// against MPFR's exact comparison, the ordered imaginary test's flags and the refusals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "mpcore/quark_convert.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = 1e-40f;

// A multi-precision run in its own words (every word not written by the layout 0x5A5A5A5A).
struct SMultiRun {
  SMultiRun(ulong in_unE, ulong in_unM, bool in_bComplex, uint64 in_unCount, slong in_sStride = 1,
            slong in_sIncrement = 0)
      : E(in_unE), M(in_unM), bComplex(in_bComplex), sStride(in_sStride), sIncrement(in_sIncrement) {
    sint64 sLast = 0;
    for (uint64 k = 0; k < std::max<uint64>(in_unCount, 1); ++k) sLast = std::max(sLast, sPosition(k));
    vWords.assign(std::size_t(sLast + 1) * unWords(), 0x5A5A5A5Au);
  }
  ulong unWords() const { return (bComplex ? 2 : 1) * (E + M); }
  sint64 sPosition(uint64 k) const { return sint64(k) * sStride + sIncrement * sint64(k * (k ? k - 1 : 0) / 2); }
  ulong* pu(uint64 k) { return vWords.data() + sPosition(k) * sint64(unWords()); }
  CQuarkValue Get(uint64 k) {
    CQuarkValue v(E, M, bComplex ? 2 : 1);
    std::memcpy(v.vWords.data(), pu(k), 4 * unWords());
    return v;
  }
  void Set(uint64 k, const CQuarkValue& in_v) { std::memcpy(pu(k), in_v.vWords.data(), 4 * unWords()); }
  AIsotop& Object() {
    AIsotop& r = bComplex ? static_cast<AIsotop&>(complx) : real;
    bComplex ? complx.SetLayout(E, M) : real.SetLayout(E, M);
    return r.roSetAtom(vWords.data(), sStride, sIncrement);
  }

  ulong E, M;
  bool bComplex;
  slong sStride, sIncrement;
  std::vector<ulong> vWords;
  CIsotopRealX real;
  CIsotopComplX complx;
};

// A single-precision run: its floats along the walk.
struct SSingleRun {
  SSingleRun(bool in_bComplex, std::vector<float> in_v, slong in_sStride = 1, slong in_sIncrement = 0)
      : bComplex(in_bComplex), sStride(in_sStride), sIncrement(in_sIncrement), v(std::move(in_v)) {}
  AIsotop& Object() {
    AIsotop& r = bComplex ? static_cast<AIsotop&>(complx) : real;
    return r.roSetAtom(v.data(), sStride, sIncrement);
  }
  bool bComplex;
  slong sStride, sIncrement;
  std::vector<float> v;
  CIsotopReal4 real;
  CIsotopCompl4 complx;
};

bool bIsComplexValue(const CQuarkValue& v) { return v.vWords.size() != v.E() + v.M(); }

// The exact {1, 1} value of a single from MPFR; a NaN, an infinity, a denormal and both zeros give
// zero (all words 0).
CQuarkValue Entered(float f) {
  const std::uint32_t u = std::bit_cast<std::uint32_t>(f), e = (u >> 23) & 0xFF;
  if (e == 0xFF || e == 0) return CQuarkValue(1, 1);
  CMp v(24);
  mpfr_set_flt(v.v, f, MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, 1, 1), 1, 1);
}
CQuarkValue Entered(const float* pf, bool bComplex) {
  if (!bComplex) return Entered(*pf);
  CQuarkValue c(1, 1, 2);
  SetPart(c, true, Entered(pf[0]));
  SetPart(c, false, Entered(pf[1]));
  return c;
}

std::string Words(const CQuarkValue& v) {
  // A zero part's other words carry nothing.
  CQuarkValue c = v;
  const std::size_t w = v.E() + v.M();
  for (std::size_t o = 0; o < c.vWords.size(); o += w)
    if (c.vWords[o + v.E()] == 0) std::fill_n(c.vWords.begin() + std::ptrdiff_t(o), w, 0u);
  return Describe(c.vWords);
}

// Singles biased to the edges: wild values, both zeros, small integers and exponents near 1.
// The exponent of the single's value, or 0 for one that enters as zero.
s128 sExponentOf(float f) {
  const CQuarkValue e = Entered(f);
  return e.bIsZero() ? 0 : sGetExponent(e);
}

float fDraw(CQuarkSource& src) {
  static const float aEdges[] = {0.0f, -0.0f, 1.0f, -1.0f, kNaN, kInf, -kInf, kDenormal, -kDenormal,
                                 3.4028235e38f, 1.17549435e-38f, 0.1f, 16777215.0f};
  switch (src.Below(4)) {
    case 0: return aEdges[src.Below(std::size(aEdges))];
    case 1: return float(int(src.Below(4097)) - 2048);
    case 2: return std::bit_cast<float>(src.Word());
    default: return std::bit_cast<float>((src.Word() & 0x807FFFFFu) | std::uint32_t(117 + src.Below(20)) << 23);
  }
}

TEST(Block4X, SinglesEnterExactlyAsTheirBitPatternsSay) {
  const struct {
    float f;
    ulong E, M;
    std::vector<ulong> vWords;  // exponent words, then mantissa words; zero: only the first mantissa word
  } aRows[] = {
      {1.0f, 1, 1, {0x80000001u, 0xC0000000u}},
      {-1.0f, 1, 1, {0x80000001u, 0x40000000u}},
      {1.0f, 2, 3, {0x00000001u, 0x80000000u, 0xC0000000u, 0, 0}},
      {-0.75f, 2, 3, {0x00000000u, 0x80000000u, 0x60000000u, 0, 0}},
      {0.1f, 1, 2, {0x7FFFFFFDu, 0xE6666680u, 0}},
      {-3.4028235e38f, 1, 1, {0x80000080u, 0x7FFFFF80u}},
      {1.17549435e-38f, 2, 1, {0xFFFFFF83u, 0x7FFFFFFFu, 0xC0000000u}},
  };
  for (const auto& row : aRows) {
    SMultiRun a(row.E, row.M, false, 1);
    SSingleRun b(false, {row.f});
    a.Object().UpdateAN(1, b.Object());
    EXPECT_EQ(Describe(a.Get(0).vWords), Describe(row.vWords)) << row.f;
  }
  // Wild values and zeros: the first mantissa word 0, every other word as it was.
  for (const float f : {0.0f, -0.0f, kNaN, -kNaN, kInf, -kInf, kDenormal, -kDenormal}) {
    SMultiRun a(2, 3, true, 1);
    const std::vector<ulong> vBefore = a.vWords;
    SSingleRun b(true, {f, f});
    const ulong unFlags = unFlagsOf([&] { a.Object().UpdateAN(1, b.Object()); });
    std::vector<ulong> vExpected = vBefore;
    vExpected[2] = vExpected[7] = 0;
    EXPECT_EQ(a.vWords, vExpected) << f;
    EXPECT_EQ(unFlags, 0u) << f;
  }
}

// ---------------------------------------------------------------------------------------------
// Updates.

enum class EUpdate { Update, ConjUpdate, Add, ConjAdd, Subtr, ConjSubtr, SubtrRev };

void Call(EUpdate e, bool bRun, AIsotop& a, ulong n, AIsotop& b) {
  switch (e) {
    case EUpdate::Update: return bRun ? a.UpdateAA(n, b) : a.UpdateAN(n, b);
    case EUpdate::ConjUpdate: return bRun ? a.ConjUpdateAA(n, b) : a.ConjUpdateAN(n, b);
    case EUpdate::Add: return bRun ? a.AddUpdateAA(n, b) : a.AddUpdateAN(n, b);
    case EUpdate::ConjAdd: return a.ConjAddUpdateAA(n, b);
    case EUpdate::Subtr: return bRun ? a.SubtrUpdateAA(n, b) : a.SubtrUpdateAN(n, b);
    case EUpdate::ConjSubtr: return a.ConjSubtrUpdateAA(n, b);
    case EUpdate::SubtrRev: return a.SubtrRevUpdateAN(n, b);
  }
}

// a op= x on the models: part by part, imaginary first; a real x into a complex a touches the
// real part only, except that an assignment zeroes the imaginary part.
void Model(EUpdate e, CQuarkValue& a, const CQuarkValue& x, ulong& flags) {
  const bool bConj = e == EUpdate::ConjUpdate || e == EUpdate::ConjAdd || e == EUpdate::ConjSubtr;
  const bool bAc = bIsComplexValue(a), bXc = bIsComplexValue(x);
  for (const bool bReal : {false, true}) {
    if (!bReal && !bAc) continue;
    CQuarkValue pa = bAc ? GetPart(a, bReal) : a;
    if (!bReal && !bXc) {
      if (e == EUpdate::Update || e == EUpdate::ConjUpdate) pa.vWords[pa.E()] = 0;
    } else {
      CQuarkValue px = bXc ? GetPart(x, bReal) : x;
      if (!bReal && bConj) ModelNegate(px);
      if (e == EUpdate::Update || e == EUpdate::ConjUpdate)
        ModelAssign(pa, px, flags);
      else
        ModelAddUpdate(pa, px, e == EUpdate::Subtr || e == EUpdate::ConjSubtr || e == EUpdate::SubtrRev, flags);
    }
    if (e == EUpdate::SubtrRev) ModelNegate(pa);
    if (bAc) SetPart(a, bReal, pa); else a = pa;
  }
}

TEST(Block4X, UpdatesReplayTheCoreSteps) {
  const int nCases = nCasesOf(400, 30);
  const struct {
    EUpdate e;
    bool bRun;
  } aGroups[] = {{EUpdate::Update, false}, {EUpdate::Update, true},   {EUpdate::ConjUpdate, false},
                 {EUpdate::ConjUpdate, true}, {EUpdate::Add, false},  {EUpdate::Add, true},
                 {EUpdate::ConjAdd, true},  {EUpdate::Subtr, false},  {EUpdate::Subtr, true},
                 {EUpdate::ConjSubtr, true}, {EUpdate::SubtrRev, false}};
  const ulong aLayouts[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 3}};
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const auto e = aGroups[g].e;
    const bool bRun = aGroups[g].bRun;
    ForEachSeed(8100 + g, nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = bA && src.Below(2);  // no complex source into a real run
      const auto& layout = aLayouts[src.Below(std::size(aLayouts))];
      const uint64 n = src.Below(6);
      const slong sStrideB = slong(1 + src.Below(2)), sIncB = slong(src.Below(2));
      SMultiRun A(layout[0], layout[1], bA, n, slong(1 + src.Below(3)), slong(src.Below(3) == 0));
      const uint64 nB = bRun ? std::max<uint64>(n, 1) : 1;
      std::vector<float> vB(std::size_t(2 * (nB * sStrideB + sIncB * nB * nB)) + 2);
      for (float& f : vB) f = fDraw(src);
      SSingleRun B(bB, vB, sStrideB, sIncB);
      const auto pfB = [&](uint64 k) {
        return B.v.data() + (k * sStrideB + sIncB * (k * (k ? k - 1 : 0) / 2)) * (bB ? 2 : 1);
      };
      std::vector<CQuarkValue> vExpected;
      ulong unFlags = 0;
      for (uint64 k = 0; k < n; ++k) {
        const float* pf = pfB(bRun ? k : 0);
        CQuarkValue a(A.E, A.M, bA ? 2 : 1);
        for (int iPart = 0; iPart < (bA ? 2 : 1); ++iPart) {
          CQuarkValue p = src.Below(8) == 0 ? CQuarkValue(A.E, A.M)
                                            : src.DrawNear(A.E, A.M, sExponentOf(pf[0]) + s128(src.Below(70)) - 35);
          if (bA) SetPart(a, iPart == 0, p); else a = p;
        }
        A.Set(k, a);
        Model(e, a, Entered(pf, bB), unFlags);
        vExpected.push_back(a);
      }
      const std::vector<float> vBefore = B.v;
      // The status as found: a pending flag stays, nothing is added.
      const ulong unGot = unFlagsOf([&] {
        RaiseFpException(1);
        Call(e, bRun, A.Object(), ulong(n), B.Object());
      });
      for (uint64 k = 0; k < n; ++k) EXPECT_EQ(Words(A.Get(k)), Words(vExpected[k])) << "group " << g << " step " << k;
      EXPECT_EQ(unFlags, 0u);
      EXPECT_EQ(unGot, kFpOverflow) << "group " << g;
      EXPECT_EQ(std::memcmp(B.v.data(), vBefore.data(), 4 * vBefore.size()), 0);
    });
  }
}

// The sums and differences widen the single into the run's layout; the core's mixed-layout path
// on the {1, 1} value must give the same words, over mantissas on and beyond the stack's limit.
TEST(Block4X, WidenedSumsEqualTheMixedLayoutPathWordForWord) {
  const int nCases = nCasesOf(100000, 2000);
  ForEachSeed(8200, nCases, [&](CQuarkSource& src) {
    const ulong E = 1 + ulong(src.Below(4) == 0), M = 1 + ulong(src.Below(8) == 0 ? 60 + src.Below(10) : src.Below(10));
    const bool bSubtr = src.Below(2);
    float f = fDraw(src);
    CQuarkValue a = src.Below(10) == 0 ? CQuarkValue(E, M) : src.DrawNear(E, M, sExponentOf(f) + s128(src.Below(40 * M)) - s128(20 * M));
    if (src.Below(4) == 0) f = -a.Part(true).fGetFloat();  // deep cancellation
    CQuarkValue expected = a;
    SQuarkM1 x;
    x.roSetFloat(&f);
    SQuark t = expected.View();
    const ulong unRefFlags = unFlagsOf([&] { bSubtr ? t.roSubtrUpdate(x) : t.roAddUpdate(x); });
    SMultiRun A(E, M, false, 1);
    A.Set(0, a);
    SSingleRun B(false, {f});
    const ulong unFlags = unFlagsOf([&] { bSubtr ? A.Object().SubtrUpdateAN(1, B.Object()) : A.Object().AddUpdateAN(1, B.Object()); });
    EXPECT_EQ(Describe(A.Get(0).vWords), Describe(expected.vWords)) << "M " << M << " f " << f;
    EXPECT_EQ(unFlags, unRefFlags);
  });
}

TEST(Block4X, UpdateEdgeCases) {
  // A wild or zero source: Update zeroes, Add and Subtr leave, SubtrRev negates.
  for (const float f : {kNaN, kInf, kDenormal, -0.0f}) {
    SSingleRun b(false, {f});
    SMultiRun a(1, 2, false, 4);
    for (uint64 k = 0; k < 4; ++k) {
      CMp v(64);
      mpfr_set_si(v.v, long(k) + 3, MPFR_RNDN);
      a.Set(k, FromExpected(Exact(v.v, 0, 1, 2), 1, 2));
    }
    const std::vector<ulong> v0 = a.vWords;
    a.Object().AddUpdateAN(2, b.Object());
    a.Object().SubtrUpdateAN(2, b.Object());
    EXPECT_EQ(a.vWords, v0);
    a.Object().SubtrRevUpdateAN(1, b.Object());
    EXPECT_EQ(a.Get(0).Part(true).dGetDouble(), -3.0);
    a.Object().UpdateAN(4, b.Object());
    for (uint64 k = 0; k < 4; ++k) EXPECT_TRUE(a.Get(k).bIsZero());
  }
  // Real into complex: Add and Subtr keep the imaginary part's words, SubtrRev negates it.
  SMultiRun c(1, 2, true, 1);
  CQuarkValue z(1, 2, 2);
  CMp v(64);
  mpfr_set_d(v.v, 2.5, MPFR_RNDN);
  SetPart(z, true, FromExpected(Exact(v.v, 0, 1, 2), 1, 2));
  SetPart(z, false, FromExpected(Exact(v.v, 0, 1, 2), 1, 2));
  c.Set(0, z);
  SSingleRun one(false, {1.0f});
  c.Object().AddUpdateAA(1, one.Object());
  c.Object().SubtrUpdateAA(1, one.Object());
  EXPECT_EQ(c.Get(0).vWords, z.vWords);
  c.Object().SubtrRevUpdateAN(1, one.Object());
  EXPECT_EQ(c.Get(0).Part(true).dGetDouble(), -1.5);
  EXPECT_EQ(c.Get(0).Part(false).dGetDouble(), -2.5);
  // The extremes of the exponent range: the top is left, the bottom becomes the single, with no flag.
  CQuarkValue top(1, 2), bottom(1, 2);
  top.vWords = {0xFFFFFFFFu, 0xC0000000u, 0};
  bottom.vWords = {0, 0xC0000000u, 0};
  SMultiRun r(1, 2, false, 2);
  r.Set(0, top);
  r.Set(1, bottom);
  SSingleRun x(false, {-2.0f});
  AIsotop& o = r.Object();
  const ulong unFlags = unFlagsOf([&] {
    o.AddUpdateAN(1, x.Object());
    o.roSetPointer(r.pu(1));
    o.SubtrUpdateAN(1, x.Object());
  });
  EXPECT_EQ(unFlags, 0u);
  EXPECT_EQ(r.Get(0).vWords, top.vWords);
  EXPECT_EQ(r.Get(1).Part(true).dGetDouble(), 2.0);
  // Complex conjugated update with a zero imaginary source part: a zero imaginary part, and an
  // unchanged one through ConjAddUpdateAA.
  SSingleRun w(true, {3.0f, -0.0f});
  SMultiRun d(1, 2, true, 1);
  d.Object().ConjUpdateAN(1, w.Object());
  EXPECT_TRUE(d.Get(0).Part(false).bIsZero());
  d.Set(0, z);
  d.Object().ConjAddUpdateAA(1, w.Object());
  EXPECT_EQ(GetPart(d.Get(0), false).vWords, GetPart(z, false).vWords);
}

// ---------------------------------------------------------------------------------------------
// Equality.

// Whether the element's value equals the single's entered value, by MPFR.
bool bMpfrEqual(const CQuarkValue& in_part, float f) {
  CMp x(1), s(24);
  const CQuarkValue e = Entered(f);
  if (e.bIsZero()) mpfr_set_zero(s.v, 1); else mpfr_set_flt(s.v, f, MPFR_RNDN);
  if (in_part.bIsZero()) return mpfr_zero_p(s.v);
  GetMantissa(in_part, x.v);
  mpfr_mul_2si(x.v, x.v, long(sGetExponent(in_part)), MPFR_RNDN);
  return mpfr_equal_p(x.v, s.v);
}

TEST(Block4X, EqualityIsExactAgainstMpfr) {
  ForEachSeed(8300, 3000, [&](CQuarkSource& src) {
    const ulong E = 1 + ulong(src.Below(3) == 0), M = 1 + ulong(src.Below(4));
    float f = fDraw(src);
    // The single's value in the layout, then a bit changed at some depth, or a zero.
    CQuarkValue a(E, M);
    if (!Entered(f).bIsZero()) {
      CMp v(24);
      mpfr_set_flt(v.v, f, MPFR_RNDN);
      a = FromExpected(Exact(v.v, 0, E, M), E, M);
      if (src.Below(2)) {
        const ulong j = ulong(src.Below(M));
        a.vWords[E + j] ^= 1u << src.Below(j == 0 ? 30 : 32);  // the sign and the leading one kept
      }
    } else {
      for (ulong& w : a.vWords) w = src.Word();
      a.vWords[E] = 0;
      if (src.Below(3) == 0) {  // a non-zero value instead, within MPFR's exponent range
        a.vWords[E] = 0x40000000u;
        SetExponent(a, s128(src.Below(100)) - 50);
      }
    }
    const bool bExpected = bMpfrEqual(a, f);
    SMultiRun A(E, M, false, 1);
    A.Set(0, a);
    SSingleRun B(false, {f});
    EXPECT_EQ(A.Object().bIsEqualAN(1, B.Object()), bExpected) << f << " " << Describe(a);
    EXPECT_EQ(A.Object().bIsEqualAA(1, B.Object()), bExpected) << f;
    EXPECT_EQ(B.Object().bIsEqualAA(1, A.Object()), bExpected) << f;  // the swapped side
  });
  // 1.0 in any layout; 0.1f only as its exact value, not a rounded 0.1.
  SSingleRun one(false, {1.0f}), tenth(false, {0.1f});
  SMultiRun a(1, 1, false, 1), b(2, 3, false, 1), c(1, 2, false, 1);
  a.Object().UpdateAN(1, one.Object());
  b.Object().UpdateAN(1, one.Object());
  EXPECT_TRUE(a.Object().bIsEqualAN(1, one.Object()));
  EXPECT_TRUE(b.Object().bIsEqualAN(1, one.Object()));
  CMp r(63);
  mpfr_set_d(r.v, 0.1, MPFR_RNDN);
  mpfr_set_str(r.v, "0.1", 10, MPFR_RNDN);
  c.Set(0, FromExpected(RoundFirstBit(r.v, 0, 1, 2), 1, 2));
  EXPECT_FALSE(c.Object().bIsEqualAN(1, tenth.Object()));
  c.Object().UpdateAN(1, tenth.Object());
  EXPECT_TRUE(c.Object().bIsEqualAN(1, tenth.Object()));
}

TEST(Block4X, ZeroTestThroughTheDispatcher) {
  for (const bool bComplex : {false, true}) {
    SMultiRun A(2, 3, bComplex, 5, 2);
    CQuarkSource src(8400);
    for (uint64 k = 0; k < 5; ++k) {
      CQuarkValue z(2, 3, bComplex ? 2 : 1);
      for (ulong& w : z.vWords) w = src.Word();
      z.vWords[2] = 0;
      if (bComplex) z.vWords[7] = 0;
      A.Set(k, z);
    }
    for (const float f : {0.0f, -0.0f}) {
      SSingleRun zero(false, {f});
      EXPECT_TRUE(A.Object().bIsEqualAN(5, zero.Object()));
      A.vWords[std::size_t(A.sPosition(4) * sint64(A.unWords())) + (bComplex ? 7 : 2)] = 0x40000000u;
      EXPECT_FALSE(A.Object().bIsEqualAN(5, zero.Object()));
      EXPECT_TRUE(A.Object().bIsEqualAN(4, zero.Object()));
      A.vWords[std::size_t(A.sPosition(4) * sint64(A.unWords())) + (bComplex ? 7 : 2)] = 0;
    }
  }
}

TEST(Block4X, ComplexEqualityImaginaryTestAndConjugation) {
  SMultiRun real(1, 1, false, 2);
  SSingleRun one(false, {1.0f});
  real.Object().UpdateAN(2, one.Object());
  // E3: the ordered test of the imaginary part, once before the walk (n = 0 too) or per step.
  const struct {
    float fIm;
    bool bEqual;
    ulong unFlags;
  } aRows[] = {{0.0f, true, 0}, {-0.0f, true, 0}, {kDenormal, false, kFpDenormal}, {kNaN, false, kFpInvalid},
               {1.0f, false, 0}, {kInf, false, 0}};
  for (const auto& row : aRows) {
    SSingleRun c(true, {1.0f, row.fIm, 1.0f, row.fIm});
    bool bAN = false, bAN0 = false, bAA = false;
    const ulong unFlags = unFlagsOf([&] { bAN = real.Object().bIsEqualAN(2, c.Object()); });
    unFlagsOf([&] { bAN0 = real.Object().bIsEqualAN(0, c.Object()); });
    const ulong unFlagsAA = unFlagsOf([&] { bAA = real.Object().bIsEqualAA(2, c.Object()); });
    EXPECT_EQ(bAN, row.bEqual) << row.fIm;
    EXPECT_EQ(bAN0, row.bEqual) << row.fIm;
    EXPECT_EQ(bAA, row.bEqual) << row.fIm;
    EXPECT_EQ(unFlags, row.unFlags) << row.fIm;
    EXPECT_EQ(unFlagsAA, row.unFlags) << row.fIm;
    EXPECT_TRUE(real.Object().bIsEqualAA(0, c.Object()));
  }
  // A denormal real part counts as zero.
  SMultiRun zeros(1, 1, false, 1);
  zeros.vWords[1] = 0;
  SSingleRun d(true, {kDenormal, 0.0f});
  EXPECT_TRUE(zeros.Object().bIsEqualAN(1, d.Object()));
  // E4 and its conjugate: b = 1 + 2i against a = (1 - 2i, 1 - 2i).
  SSingleRun b(true, {1.0f, 2.0f}), conj(true, {1.0f, -2.0f, 1.0f, -2.0f});
  SMultiRun a(2, 2, true, 2);
  a.Object().UpdateAA(2, conj.Object());
  EXPECT_TRUE(a.Object().bConjIsEqualAN(2, b.Object()));
  EXPECT_FALSE(a.Object().bIsEqualAN(2, b.Object()));
  SSingleRun bb(true, {1.0f, 2.0f, 1.0f, 2.0f});
  EXPECT_TRUE(a.Object().bConjIsEqualAA(2, bb.Object()));
  EXPECT_FALSE(a.Object().bIsEqualAA(2, bb.Object()));
  EXPECT_TRUE(bb.Object().bConjIsEqualAA(2, a.Object()));  // the swapped side
  // E2: a complex element with an imaginary part never equals a real single.
  SMultiRun ci(1, 1, true, 1);
  SSingleRun ones(true, {1.0f, 1.0f});
  ci.Object().UpdateAN(1, ones.Object());
  EXPECT_FALSE(ci.Object().bIsEqualAN(1, one.Object()));
  EXPECT_TRUE(ci.Object().bIsEqualAN(1, ones.Object()));
  EXPECT_FALSE(ci.Object().bConjIsEqualAN(1, ones.Object()));
}

// ---------------------------------------------------------------------------------------------
// Refusals.

TEST(Block4X, RefusalsThrowBeforeTouchingAnything) {
  using F = std::function<void(AIsotop& r, AIsotop& c, AIsotop& sr, AIsotop& sc)>;
  const struct {
    int iCode;
    const char* zText;
    F f;
  } aRows[] = {
      {301, "CIsotopCompl4::HelpAssignNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.AssignNN(sc); }},
      {301, "CIsotopCompl4::HelpUpdateReNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.UpdateReNN(sc); }},
      {302, "CIsotopCompl4::HelpUpdateImNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.UpdateImNN(sc); }},
      {301, "CIsotopCompl4::HelpUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.UpdateAN(0, sc); }},
      {301, "CIsotopCompl4::HelpUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.UpdateAA(1, sc); }},
      {301, "CIsotopCompl4::HelpConjUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.ConjUpdateAN(1, sc); }},
      {301, "CIsotopCompl4::HelpConjUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.ConjUpdateAA(0, sc); }},
      {301, "CIsotopCompl4::HelpAddUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.AddUpdateAN(1, sc); }},
      {301, "CIsotopCompl4::HelpAddUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.AddUpdateAA(0, sc); }},
      {301, "CIsotopCompl4::HelpConjAddUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.ConjAddUpdateAA(1, sc); }},
      {301, "CIsotopCompl4::HelpSubtrUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.SubtrUpdateAN(0, sc); }},
      {301, "CIsotopCompl4::HelpSubtrRevUpdateAN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.SubtrRevUpdateAN(1, sc); }},
      {301, "CIsotopCompl4::HelpSubtrUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.SubtrUpdateAA(1, sc); }},
      {301, "CIsotopCompl4::HelpConjSubtrUpdateAA(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop&, AIsotop& sc) { r.ConjSubtrUpdateAA(0, sc); }},
      {302, "CIsotopReal4::HelpUpdateImNN(CIsotopRealX&)", [](AIsotop& r, AIsotop&, AIsotop& sr, AIsotop&) { r.UpdateImNN(sr); }},
      {301, "CIsotopCompl4::HelpUpdateReNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop&, AIsotop& sc) { c.UpdateReNN(sc); }},
      {301, "CIsotopCompl4::HelpUpdateImNN(CIsotopComplX&)", [](AIsotop&, AIsotop& c, AIsotop&, AIsotop& sc) { c.UpdateImNN(sc); }},
  };
  for (const auto& row : aRows) {
    SMultiRun r(1, 2, false, 1), c(1, 2, true, 1);
    SSingleRun sr(false, {1.0f}), sc(true, {2.0f, 3.0f});
    const std::vector<ulong> vR = r.vWords, vC = c.vWords;
    int iCode = 0;
    std::string sText;
    try {
      row.f(r.Object(), c.Object(), sr.Object(), sc.Object());
    } catch (const zb::AException& e) {
      iCode = e.iCode();
      sText = zMessageText();
    }
    EXPECT_EQ(iCode, row.iCode) << row.zText;
    EXPECT_EQ(sText, row.zText);
    EXPECT_EQ(r.vWords, vR) << row.zText;
    EXPECT_EQ(c.vWords, vC) << row.zText;
  }
}

}  // namespace
}  // namespace velmora::test
