// The single-precision block's kernels through their groups: multiply-subtract against an MPFR
// replay of each stored part (intermediates to nearest at 53 bits, the stored part to nearest at
// 24 bits with subnormals); equality, assignments, refusals and the results the formulas pin.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/single_replay.h"

namespace velmora {
namespace {

using test::bSameFloat;
using test::fDrawSingle;

// d - beta * a: the product exact at 53 bits, the difference rounded to 53 bits, then to single.
float fMultSubtrModel(float in_fD, float in_fBeta, float in_fA) {
  if (std::isnan(in_fD) || std::isnan(in_fBeta) || std::isnan(in_fA))
    return std::numeric_limits<float>::quiet_NaN();
  mpfr_t d, p;
  mpfr_inits2(53, d, p, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_flt(d, in_fD, MPFR_RNDN);
  mpfr_set_flt(p, in_fBeta, MPFR_RNDN);
  mpfr_mul_d(p, p, static_cast<double>(in_fA), MPFR_RNDN);
  mpfr_sub(d, d, p, MPFR_RNDN);
  const float f = mpfr_nan_p(d) ? std::numeric_limits<float>::quiet_NaN() : mpfr_get_flt(d, MPFR_RNDN);
  mpfr_clears(d, p, static_cast<mpfr_ptr>(nullptr));
  return f;
}

TEST(Block44, MultSubtrUpdateAANReplaysTheRoundings) {
  std::mt19937 random(20261214);
  struct Walk {
    slong sStrideA, sIncA, sStrideD, sIncD;
  };
  const Walk walks[] = {{1, 0, 1, 0}, {3, 0, 1, 0}, {1, 1, 3, 0}, {3, 0, 1, 1}};
  const int iRounds = 400;
  uiClearFpStatus();
  for (int iRound = 0; iRound < iRounds; ++iRound) {
    for (const Walk& walk : walks) {
      for (const ulong n : {0u, 1u, 17u}) {
        std::vector<float> a(400), d(400);
        for (float& x : a) x = fDrawSingle(random);
        for (float& x : d) x = fDrawSingle(random);
        float fBeta = fDrawSingle(random);
        const std::vector<float> a0 = a, d0 = d;

        theIsotopReal4.roSetAtom(a.data(), walk.sStrideA, walk.sIncA);
        CIsotopCopy runA(theIsotopReal4);
        theIsotopReal4.roSetAtom(&fBeta, 1, 0);
        CIsotopCopy beta(theIsotopReal4);
        theIsotopReal4.roSetAtom(d.data(), walk.sStrideD, walk.sIncD);
        CIsotopCopy runD(theIsotopReal4);
        runA->MultSubtrUpdateAAN(n, *beta, *runD);

        // Expected: the walked elements replayed, every other one untouched.
        std::vector<float> want = d0;
        for (uint64 k = 0, pa = 0, pd = 0, sa = walk.sStrideA, sd = walk.sStrideD; k < n; ++k) {
          want[pd] = fMultSubtrModel(d0[pd], fBeta, a0[pa]);
          pa += sa;
          pd += sd;
          sa += walk.sIncA;
          sd += walk.sIncD;
        }
        for (std::size_t i = 0; i < d.size(); ++i)
          ASSERT_TRUE(bSameFloat(d[i], want[i]))
              << "round " << iRound << " n " << n << " at " << i << ": " << d[i] << " want " << want[i]
              << " (beta " << fBeta << ")";
        ASSERT_EQ(0, std::memcmp(a.data(), a0.data(), a.size() * sizeof(float)));
      }
    }
  }
  uiClearFpStatus();
}

TEST(Block44, MultSubtrUpdateAANCases) {
  float a[] = {3.0f}, d[] = {10.0f}, fBeta = 2.0f;
  CIsotopReal4 runA, beta, runD;
  runA.roSetAtom(a, 1, 0);
  beta.roSetAtom(&fBeta, 1, 0);
  runD.roSetAtom(d, 1, 0);
  runA.MultSubtrUpdateAAN(1, beta, runD);
  EXPECT_EQ(d[0], 4.0f);
  // One rounding from the double expression: 1 - (1 + 2^-23) * (1 - 2^-24) is -2^-24 + 2^-47
  // exactly in double, where a product rounded to single would be 1 and the result 0.
  float a2[] = {1.0f - 0x1p-24f}, d2[] = {1.0f}, fBeta2 = 1.0f + 0x1p-23f;
  runA.roSetAtom(a2, 1, 0);
  beta.roSetAtom(&fBeta2, 1, 0);
  runD.roSetAtom(d2, 1, 0);
  runA.MultSubtrUpdateAAN(1, beta, runD);
  EXPECT_EQ(d2[0], static_cast<float>(-0x1p-24 + 0x1p-47));
}


// A run of singles (real) or pairs (complex) aimed at by a private object.
struct SRun4 {
  std::vector<float> a;
  bool bCx;
  SRun4(std::initializer_list<float> in_values, bool in_bCx) : a(in_values), bCx(in_bCx) {}
  CIsotopCopy Aim(slong in_sStride = 1, slong in_sIncrement = 0) {
    AIsotop& r = bCx ? static_cast<AIsotop&>(theIsotopCompl4) : theIsotopReal4;
    r.roSetAtom(a.data(), in_sStride, in_sIncrement);
    return CIsotopCopy(r);
  }
  std::vector<std::uint32_t> Bits() const {
    std::vector<std::uint32_t> u;
    for (float f : a) u.push_back(std::bit_cast<std::uint32_t>(f));
    return u;
  }
};

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Ordered equality, real parts first, stopping at the first difference: a NaN after it is never
// compared (no invalid flag).
TEST(Block44, EqualityTests) {
  struct Row {
    const char* zWhat;
    SRun4 a, b;
    bool bElementB, bConj;
    ulong n;
    bool bWant;
    ulong unFlags;
  };
  Row rows[] = {
      {"(1, 2) against an empty real run", {{}, false}, {{1, 2}, true}, true, false, 0, false, 0},
      {"(1, 0) against an empty real run", {{}, false}, {{1, 0}, true}, true, false, 0, true, 0},
      {"(1, -0) against a real run", {{1, 1}, false}, {{1, -0.0f}, true}, true, false, 2, true, 0},
      {"real element against complex run", {{2, 0, 2, -0.0f}, true}, {{2}, false}, true, false, 2, true, 0},
      {"real element, non-zero imaginary", {{2, 0, 2, 1e-45f}, true}, {{2}, false}, true, false, 2, false, kFpDenormal},
      {"+0 and -0", {{0.0f, 1}, false}, {{-0.0f, 1}, false}, false, false, 2, true, 0},
      {"NaN and NaN", {{kNaN}, false}, {{kNaN}, false}, false, false, 1, false, kFpInvalid},
      {"stops at the first difference", {{1, 2, kNaN}, false}, {{1, 3, kNaN}, false}, false, false, 3, false, 0},
      {"conjugated element", {{1, -2, 1, -2}, true}, {{1, 2}, true}, true, true, 2, true, 0},
      {"conjugated runs", {{1, -2, 3, 4}, true}, {{1, 2, 3, -4}, true}, false, true, 2, true, 0},
      {"conjugated runs differ", {{1, 2}, true}, {{1, 2}, true}, false, true, 1, false, 0},
      {"real run against complex run", {{1, 0, 2, 0}, true}, {{1, 2}, false}, false, false, 2, true, 0},
  };
  for (Row& row : rows) {
    CIsotopCopy a = row.a.Aim(), b = row.b.Aim();
    uiClearFpStatus();
    bool bGot;
    if (row.bElementB)
      bGot = row.bConj ? a->bConjIsEqualAN(row.n, *b) : a->bIsEqualAN(row.n, *b);
    else
      bGot = row.bConj ? a->bConjIsEqualAA(row.n, *b) : a->bIsEqualAA(row.n, *b);
    EXPECT_EQ(bGot, row.bWant) << row.zWhat;
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
  }
}

// Assignments move patterns: NaN payloads, -0 and subnormals unchanged, +0 into imaginary
// parts, no flag; a held element inside the destination run is read once.
TEST(Block44, AssignmentsMovePatterns) {
  const float fPayload = std::bit_cast<float>(0x7FA00001u);  // a signalling NaN with a payload
  uiClearFpStatus();
  {
    SRun4 s({fPayload, -0.0f, 1e-45f}, false), t({9, 9, 9, 9, 9, 9}, true);
    CIsotopCopy src = s.Aim(), dst = t.Aim();
    dst->UpdateAA(3, *src);
    EXPECT_EQ(t.Bits(), (SRun4({fPayload, 0.0f, -0.0f, 0.0f, 1e-45f, 0.0f}, true).Bits()));
  }
  {
    SRun4 x({1, 0}, true), t({9, 9, 9, 9}, true);
    CIsotopCopy elem = x.Aim(), dst = t.Aim();
    dst->ConjUpdateAN(2, *elem);
    EXPECT_EQ(t.Bits(), (SRun4({1, -0.0f, 1, -0.0f}, true).Bits()));
  }
  {
    SRun4 s({1, fPayload, 2, -0.0f}, true), t({9, 9, 9, 9}, true);
    CIsotopCopy src = s.Aim(), dst = t.Aim();
    dst->ConjUpdateAA(2, *src);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(t.a[1]), 0xFFA00001u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(t.a[3]), 0u);
  }
  {
    // The element is the run's second element: every element gets its starting value.
    SRun4 t({1, 2, 3, 4}, false);
    CIsotopCopy dst = t.Aim();
    theIsotopReal4.roSetAtom(&t.a[1], 1, 0);
    CIsotopCopy elem(theIsotopReal4);
    dst->UpdateAN(4, *elem);
    EXPECT_EQ(t.a, (std::vector<float>{2, 2, 2, 2}));
  }
  {
    // Real part from A (the receiver), imaginary part from B, on a packed walk of A.
    SRun4 re({1, 2, 3, 4, 5, 6}, false), im({-1, -2, -3}, false), c({9, 9, 9, 9, 9, 9}, true);
    CIsotopCopy a = re.Aim(1, 1), b = im.Aim(), d = c.Aim();
    a->ComplexAssignAAA(3, *b, *d);
    EXPECT_EQ(c.a, (std::vector<float>{1, -1, 2, -2, 4, -3}));
  }
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

// The refused single-precision pairs: code, location text, every run unchanged.
TEST(Block44, RefusedPairsTouchNothing) {
  struct Row {
    void (*call)(AIsotop& a, AIsotop& b, AIsotop& d);
    bool bA, bB;
    int iCode;
    const char* zText;
  };
#define REFUSED2(g) [](AIsotop& a, AIsotop& b, AIsotop&) { a.g(3, b); }
  const Row rows[] = {
      {[](AIsotop& a, AIsotop& b, AIsotop&) { a.AssignNN(b); }, false, true, 301, "CIsotopCompl4::HelpAssignNN(CIsotopReal4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop&) { a.UpdateReNN(b); }, true, true, 301, "CIsotopCompl4::HelpUpdateReNN(CIsotopCompl4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop&) { a.UpdateImNN(b); }, false, false, 302, "CIsotopReal4::HelpUpdateImNN(CIsotopReal4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop&) { a.UpdateImNN(b); }, false, true, 302, "CIsotopCompl4::HelpUpdateImNN(CIsotopReal4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop&) { a.UpdateImNN(b); }, true, true, 301, "CIsotopCompl4::HelpUpdateImNN(CIsotopCompl4&)"},
      {REFUSED2(UpdateAN), false, true, 301, "CIsotopCompl4::HelpUpdateAN(CIsotopReal4&)"},
      {REFUSED2(ConjUpdateAA), false, true, 301, "CIsotopCompl4::HelpConjUpdateAA(CIsotopReal4&)"},
      {REFUSED2(ConjAddUpdateAA), false, true, 301, "CIsotopCompl4::HelpConjAddUpdateAA(CIsotopReal4&)"},
      {REFUSED2(SubtrRevUpdateAN), false, true, 301, "CIsotopCompl4::HelpSubtrRevUpdateAN(CIsotopReal4&)"},
      {REFUSED2(MultUpdateAA), false, true, 301, "CIsotopCompl4::HelpMultUpdateAA(CIsotopReal4&)"},
      {REFUSED2(DivRevUpdateAN), false, true, 301, "CIsotopCompl4::HelpDivRevUpdateAN(CIsotopReal4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop& d) { a.ComplexAssignNNN(b, d); }, true, false, 301, "CIsotopReal4::HelpComplexAssignNNN(CIsotopCompl4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop& d) { a.ComplexAssignAAA(3, b, d); }, false, true, 301, "CIsotopCompl4::HelpComplexAssignAAA(CIsotopReal4&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop& d) { a.ComplexAssignAAA(3, b, d); }, true, true, 301, "CIsotopCompl4::HelpComplexAssignAAA(CIsotopCompl4&)"},
  };
#undef REFUSED2
  for (const Row& row : rows) {
    SRun4 a({1, 2, 3, 4, 5, 6}, row.bA), b({7, 8, 9, 10, 11, 12}, row.bB), d({0, 0, 0, 0, 0, 0}, true);
    const SRun4 a0 = a, b0 = b, d0 = d;
    CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD = d.Aim();
    int iCode = 0;
    try {
      row.call(*isoA, *isoB, *isoD);
    } catch (const zb::AException& e) {
      iCode = e.iCode();
    }
    EXPECT_EQ(iCode, row.iCode) << row.zText;
    EXPECT_STREQ(zMessageText(), row.zText);
    EXPECT_TRUE(a.Bits() == a0.Bits() && b.Bits() == b0.Bits() && d.Bits() == d0.Bits()) << row.zText;
  }
}

// The cases whose results the formulas pin, as a table: the group called on A with B (and D).
TEST(Block44, PinnedResults) {
  struct Row {
    const char* zWhat;
    void (*call)(AIsotop& a, AIsotop& b, AIsotop& d);
    SRun4 a, b, d;
    bool bDestIsA;
    std::vector<float> want;
    ulong unFlags;
  };
  // clang-format off
  Row rows[] = {
      {"5 / 3 by the rounded reciprocal", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.DivAssignAAN(1, b, d); },
       {{5}, false}, {{3}, false}, {{0}, false}, false, {1.66666675f}, 0},
      {"5 / 3 by one division", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.DivAssignAAA(1, b, d); },
       {{5}, false}, {{3}, false}, {{0}, false}, false, {1.66666663f}, 0},
      {"3 / 3 by the reciprocal", [](AIsotop& a, AIsotop& b, AIsotop&) { a.DivUpdateAN(1, b); },
       {{3}, false}, {{3}, false}, {{0}, false}, true, {1.0f}, 0},
      {"dot product rounded at every step", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.MultAddUpdateNAA(3, b, d); },
       {{1e8f, 1, -1e8f}, false}, {{1, 1, 1}, false}, {{0}, false}, false, {0.0f}, 0},
      {"empty dot product", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.MultAddUpdateNAA(0, b, d); },
       {{1}, false}, {{1}, false}, {{5}, false}, false, {5.0f}, 0},
      {"empty run still forms the reciprocal", [](AIsotop& a, AIsotop& b, AIsotop&) { a.DivUpdateAN(0, b); },
       {{7}, false}, {{0}, false}, {{0}, false}, true, {7.0f}, kFpZeroDivide},
      {"empty run still forms the inverse", [](AIsotop& a, AIsotop& b, AIsotop&) { a.DivUpdateAN(0, b); },
       {{7, 7}, true}, {{0, 0}, true}, {{0}, false}, true, {7.0f, 7.0f}, kFpInvalid},
      {"complex run divided by (0, 0)", [](AIsotop& a, AIsotop& b, AIsotop&) { a.DivUpdateAN(1, b); },
       {{1, 2}, true}, {{0, 0}, true}, {{0}, false}, true, {kNaN, kNaN}, kFpInvalid},
      {"complex minus real element", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.SubtrAssignAAN(1, b, d); },
       {{5}, false}, {{1, 2}, true}, {{0, 0}, true}, false, {4, -2}, 0},
      {"complex element minus real run", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.SubtrAssignANA(1, b, d); },
       {{1, 2}, true}, {{3}, false}, {{0, 0}, true}, false, {-2, 2}, 0},
      {"1 / (0, 2)", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.DivAssignANA(1, b, d); },
       {{1}, false}, {{0, 2}, true}, {{9, 9}, true}, false, {0, -0.5f}, 0},
      {"real 1 over (0, 2) in place", [](AIsotop& a, AIsotop& b, AIsotop&) { a.DivRevUpdateAN(1, b); },
       {{0, 2}, true}, {{1}, false}, {{0}, false}, true, {0, -0.5f}, 0},
      {"(1, 2) (3, 4)", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.MultAssignAAA(1, b, d); },
       {{1, 2}, true}, {{3, 4}, true}, {{0, 0}, true}, false, {-5, 10}, 0},
      {"(1, 0) (0, 1) in place", [](AIsotop& a, AIsotop& b, AIsotop&) { a.MultUpdateAA(1, b); },
       {{1, 0}, true}, {{0, 1}, true}, {{0}, false}, true, {0, 1}, 0},
      {"(2, 4) / 2", [](AIsotop& a, AIsotop& b, AIsotop&) { a.DivUpdateAA(1, b); },
       {{2, 4}, true}, {{2}, false}, {{0}, false}, true, {1, 2}, 0},
      {"1 - (1, 0)", [](AIsotop& a, AIsotop& b, AIsotop&) { a.SubtrRevUpdateAN(1, b); },
       {{1, 0}, true}, {{1}, false}, {{0}, false}, true, {0, -0.0f}, 0},
      {"(3, 4) + conj (1, 2)", [](AIsotop& a, AIsotop& b, AIsotop&) { a.ConjAddUpdateAA(1, b); },
       {{3, 4}, true}, {{1, 2}, true}, {{0}, false}, true, {4, 2}, 0},
      {"(3, 4) - conj (1, 2)", [](AIsotop& a, AIsotop& b, AIsotop&) { a.ConjSubtrUpdateAA(1, b); },
       {{3, 4}, true}, {{1, 2}, true}, {{0}, false}, true, {2, 6}, 0},
      {"3e38 + 3e38 overflows without a throw", [](AIsotop& a, AIsotop& b, AIsotop&) { a.AddUpdateAN(1, b); },
       {{3e38f}, false}, {{3e38f}, false}, {{0}, false}, true, {kInf}, kFpOverflow},
      {"a real run minus itself", [](AIsotop& a, AIsotop&, AIsotop&) { a.SubtrUpdateAA(2, a); },
       {{7, kInf}, false}, {{0}, false}, {{0}, false}, true, {0, kNaN}, kFpInvalid},
      {"conj (0, 1) . (0, 1)", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.ConjMultAddUpdateNAA(1, b, d); },
       {{0, 1}, true}, {{0, 1}, true}, {{0, 0}, true}, false, {1, 0}, 0},
      {"(1, 1) + (0, 1) (1, 0)", [](AIsotop& a, AIsotop& b, AIsotop& d) { a.MultAddUpdateAAN(1, b, d); },
       {{1, 0}, true}, {{0, 1}, true}, {{1, 1}, true}, false, {1, 2}, 0},
  };
  // clang-format on
  for (Row& row : rows) {
    CIsotopCopy a = row.a.Aim(), b = row.b.Aim(), d = row.d.Aim();
    uiClearFpStatus();
    row.call(*a, *b, *d);
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
    const std::vector<float>& got = row.bDestIsA ? row.a.a : row.d.a;
    ASSERT_EQ(got.size(), row.want.size()) << row.zWhat;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(bSameFloat(got[i], row.want[i])) << row.zWhat << " [" << i << "] " << got[i];
  }
}

}  // namespace
}  // namespace velmora
