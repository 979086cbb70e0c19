// Products and quotients of single- and double-precision operands with multi-precision runs (the
// 4·X and 8·X blocks), in place and into a third run, through their groups: every computing
// overload replayed on the test kit's MPFR models of the core's steps, word and flag for flag, with
// pending flags on entry; the real products and quotients against MPFR's exact value rounded by
// the first dropped bit; the cases the rules single out; the refusals.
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

// Machine values biased to the edges: wild values, both zeros, small integers, the range's ends,
// and values near 1.
template <class Part>
Part xDraw(CQuarkSource& src) {
  using L = std::numeric_limits<Part>;
  const Part aEdges[] = {Part(0),         Part(-0.0),    Part(1),  Part(-1),    L::quiet_NaN(), L::infinity(),
                         -L::infinity(),  L::denorm_min(), -L::denorm_min() * 5, L::max(),   L::min(),
                         Part(0.1),       Part(1) / Part(3)};
  using U = std::conditional_t<sizeof(Part) == 4, std::uint32_t, std::uint64_t>;
  const U u = U((std::uint64_t(src.Word()) << 32) | src.Word());
  constexpr int kFraction = L::digits - 1, kBias = L::max_exponent - 1;
  switch (src.Below(4)) {
    case 0: return aEdges[src.Below(std::size(aEdges))];
    case 1: return Part(int(src.Below(4097)) - 2048);
    case 2: return std::bit_cast<Part>(u);
    default: {
      const U sign_fraction = u & ((U(1) << (sizeof(Part) * 8 - 1)) | ((U(1) << kFraction) - 1));
      return std::bit_cast<Part>(sign_fraction | U(kBias - 10 + int(src.Below(20))) << kFraction);
    }
  }
}

template <class Part>
TMachineRun<Part> DrawMachine(CQuarkSource& src, bool in_bComplex, uint64 n) {
  return DrawMachineRun<Part>(src, in_bComplex, n, xDraw<Part>);
}

// The layouts the rules name, and a walk: strides 1 and 3, or packed.
const SRunShape kShapes[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 20}, {2, 3}};
constexpr ulong kCounts[] = {0, 1, 17};

SRunShape Shape(CQuarkSource& src, bool in_bComplex) { return DrawShape(src, kShapes, in_bComplex); }

// An element near the machine value's exponent, or anywhere in its layout, or zero.
CQuarkValue DrawElement(CQuarkSource& src, const SRunShape& in_r, const CQuarkValue& in_near) {
  const CQuarkValue near = bIsComplexValue(in_near) ? GetPart(in_near, true) : in_near;
  const s128 x = near.bIsZero() ? 0 : sGetExponent(near);
  return Draw(src, in_r, x + s128(src.Below(140)) - 70, src.Below(4) != 0);
}

// Flags pending before a group: none, or one the core's complex kernels set aside and raise again.
ulong unDrawPending(CQuarkSource& src) {
  static const ulong aPending[] = {0, 0, kFpZeroDivide, kFpOverflow, kFpUnderflow, kFpInvalid};
  return aPending[src.Below(std::size(aPending))];
}
void RaisePending(ulong in_unFlags) {
  if (in_unFlags & kFpOverflow) RaiseFpException(1);
  if (in_unFlags & kFpUnderflow) RaiseFpException(0);
  if (in_unFlags & kFpZeroDivide) RaiseFpException(2);
  if (in_unFlags & kFpInvalid) RaiseFpException(3);
}

constexpr int kReplayCases = nCasesOf(200, 20);

// The run written holds the replay's words, the flags are the replay's, and B is unchanged.
template <class Part>
void ExpectReplayed(CRun& in_rW, uint64 n, const std::vector<CQuarkValue>& in_vExpected, ulong in_unGot,
                    ulong in_unFlags, const TMachineRun<Part>& in_rB, const std::vector<Part>& in_vB, std::size_t g) {
  for (uint64 k = 0; k < n; ++k)
    ASSERT_EQ(Words(in_rW.Element(k)), Words(in_vExpected[k])) << "group " << g << " step " << k;
  EXPECT_EQ(in_unGot, in_unFlags) << "group " << g;
  EXPECT_EQ(std::memcmp(in_rB.v.data(), in_vB.data(), sizeof(Part) * in_vB.size()), 0) << "group " << g;
}

// ---------------------------------------------------------------------------------------------
// In place: d[k] ×= f, ÷= f, := f / d[k], with f one element or a run.

template <class Part>
void ReplayUpdates(std::uint64_t in_unSeed, int in_nCases) {
  const SUpdateGroup aGroups[] = {{EUpdate::Mult, false}, {EUpdate::Mult, true}, {EUpdate::Div, false},
                                  {EUpdate::Div, true},   {EUpdate::DivRev, false}};
  for (std::size_t g = 0; g < std::size(aGroups); ++g) {
    const auto e = aGroups[g].e;
    const bool bRunB = aGroups[g].bRunB;
    ForEachSeed(in_unSeed + g, in_nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = bA && src.Below(2);  // a complex source into a real run is refused
      const SRunShape sa = Shape(src, bA);
      const uint64 n = kCounts[src.Below(3)];
      CRun A(sa, n);
      TMachineRun<Part> B = DrawMachine<Part>(src, bB, bRunB ? n : 1);
      const ulong unPending = unDrawPending(src);
      ulong unFlags = unPending;
      std::vector<CQuarkValue> vExpected;
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue b = Entered(B.pd(bRunB ? k : 0), bB);
        A.SetElement(k, DrawElement(src, sa, b));
        CQuarkValue a = A.Element(k);
        ModelUpdate(e, a, b, unFlags);
        vExpected.push_back(a);
      }
      const std::vector<Part> vB = B.v;
      const ulong unGot = unFlagsOf([&] {
        RaisePending(unPending);
        CallUpdate(e, bRunB, A.rObject(), ulong(n), B.Object());
      });
      ExpectReplayed(A, n, vExpected, unGot, unFlags, B, vB, g);
    });
  }
}

TEST(MachineMultiProducts, UpdatesReplayTheCoreSteps) {
  ReplayUpdates<float>(3600, kReplayCases);
  ReplayUpdates<double>(3650, kReplayCases);
}

// ---------------------------------------------------------------------------------------------
// Into a third run: D[k] := x · f, x / f, with x from A (a run or one element) and f from B.

void CallAssign3(EAssign e, bool bSwapped, AIsotop& a, ulong n, AIsotop& b, AIsotop& d) {
  switch (e) {
    case EAssign::MultANA: return a.MultAssignANA(n, b, d);
    case EAssign::MultAAA: return bSwapped ? b.MultAssignAAA(n, a, d) : a.MultAssignAAA(n, b, d);
    case EAssign::DivAAN: return a.DivAssignAAN(n, b, d);
    case EAssign::DivANA: return a.DivAssignANA(n, b, d);
    default: return a.DivAssignAAA(n, b, d);
  }
}

// A second object of a run's class aimed at its step k, beside the run's own.
AIsotop& ObjectAt(CRun& in_r, uint64 k) {
  static CIsotopRealX real;
  static CIsotopComplX complx;
  const SRunShape& s = in_r.shape;
  AIsotop& r = s.bComplex ? static_cast<AIsotop&>(complx) : real;
  s.bComplex ? complx.SetLayout(s.E, s.M) : real.SetLayout(s.E, s.M);
  r.roSetAtom(in_r.vWords.data(), s.sStride, s.sIncrement);
  return r.roSetPointer(in_r.puElement(k));
}

struct SAssignGroup {
  EAssign e;
  bool bRunA, bRunB;
};
constexpr SAssignGroup kAssignGroups[] = {{EAssign::MultANA, true, false},
                                          {EAssign::MultAAA, true, true},
                                          {EAssign::DivAAN, true, false},
                                          {EAssign::DivANA, false, true},
                                          {EAssign::DivAAA, true, true}};

template <class Part>
void ReplayAssignments(std::uint64_t in_unSeed, int in_nCases) {
  for (std::size_t g = 0; g < std::size(kAssignGroups); ++g) {
    const auto e = kAssignGroups[g].e;
    const bool bRunA = kAssignGroups[g].bRunA, bRunB = kAssignGroups[g].bRunB;
    ForEachSeed(in_unSeed + g, in_nCases, [&](CQuarkSource& src) {
      const bool bA = src.Below(2), bB = src.Below(2), bD = bA || bB;
      const SRunShape sa = Shape(src, bA);
      const uint64 n = kCounts[src.Below(3)];
      // D apart (M_D and E_D drawn, so below, equal to or above A's), D = A, or A's single
      // element inside D's run.
      const int iWhere = bA == bD ? int(src.Below(4)) : 0;
      const bool bSelf = bRunA && iWhere == 1, bInside = !bRunA && iWhere == 1 && n > 0;
      const SRunShape sd = bSelf || bInside ? sa : Shape(src, bD);
      CRun Aself(sa, bRunA ? n : 1), Dself(sd, n);
      CRun& D = bSelf ? Aself : Dself;
      const uint64 unInside = bInside ? src.Below(n) : 0;
      TMachineRun<Part> B = DrawMachine<Part>(src, bB, bRunB ? n : 1);
      const CQuarkValue b0 = Entered(B.pd(0), bB);
      for (uint64 k = 0; k < (bRunA ? n : 1); ++k) Aself.SetElement(k, DrawElement(src, sa, b0));
      if (!bSelf)
        for (uint64 k = 0; k < n; ++k) D.SetElement(k, Draw(src, sd, 0, true));
      const ulong unPending = unDrawPending(src);
      ulong unFlags = unPending;
      CQuarkValue w(sd.E, sd.M, 2);
      if (e == EAssign::DivAAN && bB) w = Reciprocal(b0, sd.E, sd.M, unFlags);
      // The single operand, re-read at every step: inside D's run it changes at its own step.
      CQuarkValue x = bInside ? D.Element(unInside) : Aself.Element(0);
      std::vector<CQuarkValue> vExpected;
      for (uint64 k = 0; k < n; ++k) {
        CQuarkValue d = D.Element(k);
        const CQuarkValue a = bRunA ? Aself.Element(k) : x;
        ModelAssign3(e, d, a, Entered(B.pd(bRunB ? k : 0), bB), &w, unFlags);
        if (bInside && k == unInside) x = d;
        vExpected.push_back(d);
      }
      const std::vector<ulong> vA = Aself.vWords;
      const std::vector<Part> vB = B.v;
      const bool bSwapped = src.Below(2);
      const ulong unGot = unFlagsOf([&] {
        RaisePending(unPending);
        AIsotop& a = bInside ? ObjectAt(D, unInside) : Aself.rObject();
        CallAssign3(e, bSwapped, a, ulong(n), B.Object(), D.rObject());
      });
      ExpectReplayed(D, n, vExpected, unGot, unFlags, B, vB, g);
      if (!bSelf && !bInside) {
        EXPECT_EQ(Aself.vWords, vA) << "group " << g;
      }
    });
  }
}

TEST(MachineMultiProducts, ThreeOperandFormsReplayTheCoreSteps) {
  ReplayAssignments<float>(3700, kReplayCases);
  ReplayAssignments<double>(3750, kReplayCases);
}

// ---------------------------------------------------------------------------------------------
// The real products and quotients in place against MPFR's exact value rounded by the first
// dropped bit (the quotient truncated far below the last kept bit first).

TEST(MachineMultiProducts, RealProductsAndQuotientsRoundTheExactValueOnce) {
  ForEachSeed(3800, 400, [&](CQuarkSource& src) {
    const bool bDiv = src.Below(2);
    SRunShape s = Shape(src, false);
    s.sIncrement = 0;
    CRun A(s, 4);
    float f = xDraw<float>(src);
    if (std::fpclassify(f) != FP_NORMAL) f = 1.5f;
    const CQuarkValue q = Entered(f);
    std::vector<CQuarkValue> vExpected;
    ulong unFlags = 0;
    for (uint64 k = 0; k < 4; ++k) {
      const CQuarkValue a = src.DrawNear(s.E, s.M, sGetExponent(q) + s128(src.Below(20)) - 10);
      A.SetElement(k, a);
      if (a.bIsZero()) {
        vExpected.push_back(a);
        continue;
      }
      CMp x(32 * s.M + 8), y(32), r(64 * s.M + 80);
      GetMantissa(a, x.v);
      GetMantissa(q, y.v);
      s128 sBase = sGetExponent(a);
      if (bDiv) {
        mpfr_div(r.v, x.v, y.v, MPFR_RNDZ);
        sBase -= sGetExponent(q);
      } else {
        mpfr_mul(r.v, x.v, y.v, MPFR_RNDN);  // exact
        sBase += sGetExponent(q);
      }
      const SExpected e = RoundFirstBit(r.v, sBase, s.E, s.M);
      unFlags |= e.unFlags;
      vExpected.push_back(FromExpected(e, s.E, s.M));
    }
    TMachineRun<float> B(false, {f});
    const ulong unGot = unFlagsOf([&] {
      bDiv ? A.rObject().DivUpdateAN(4, B.Object()) : A.rObject().MultUpdateAN(4, B.Object());
    });
    for (uint64 k = 0; k < 4; ++k) EXPECT_EQ(Words(A.Element(k)), Words(vExpected[k])) << "step " << k << " f " << f;
    EXPECT_EQ(unGot, unFlags);
  });
}

// The complex quotients against MPC's, within the normwise bound of the core's Smith division: a
// few roundings at D's precision p = 32 M - 1 (each part then rounded into D), |q' - q| below
// 32 · 2^-p · |q|.

TEST(MachineMultiProducts, ComplexQuotientsAgreeWithMpc) {
  enum class EKind { Div, DivRevReal, DivRevComplex, ByReciprocal };
  ForEachSeed(3850, 400, [&](CQuarkSource& src) {
    const EKind e = EKind(src.Below(4));
    const bool bB = e != EKind::DivRevReal;
    SRunShape s = kShapes[src.Below(std::size(kShapes))];
    s.bComplex = true;
    CRun A(s, 1), D(s, 1);
    A.SetElement(0, Draw(src, s, s128(src.Below(40)) - 20, true));
    std::vector<float> vB = {xDraw<float>(src), xDraw<float>(src)};
    for (float& f : vB)
      if (std::fpclassify(f) != FP_NORMAL) f = 0.75f;
    TMachineRun<float> B(bB, vB);
    const CQuarkValue a = A.Element(0), z = Entered(vB.data(), bB);
    if (GetPart(a, true).bIsZero() && GetPart(a, false).bIsZero()) return;
    unFlagsOf([&] {
      switch (e) {
        case EKind::Div: return A.rObject().DivUpdateAN(1, B.Object());
        case EKind::DivRevReal:
        case EKind::DivRevComplex: return A.rObject().DivRevUpdateAN(1, B.Object());
        case EKind::ByReciprocal: return A.rObject().DivAssignAAN(1, B.Object(), D.rObject());
      }
    });
    const CQuarkValue got = e == EKind::ByReciprocal ? D.Element(0) : A.Element(0);
    const mpfr_prec_t p = mpfr_prec_t(32 * s.M - 1), w = 4 * p + 200;
    mpc_t x, y, q, g;
    for (mpc_ptr v : {x, y, q, g}) mpc_init2(v, w);
    ToMpc(a, x);
    CMp r(64);
    if (bB) {
      ToMpc(z, y);
    } else {
      ToMpfr(z, r.v);
      mpc_set_fr(y, r.v, MPC_RNDNN);
    }
    if (e == EKind::Div || e == EKind::ByReciprocal) mpc_div(q, x, y, MPC_RNDNN); else mpc_div(q, y, x, MPC_RNDNN);
    ToMpc(got, g);
    mpc_sub(g, g, q, MPC_RNDNN);
    CMp err(w), bound(w);
    mpc_abs(err.v, g, MPFR_RNDU);
    mpc_abs(bound.v, q, MPFR_RNDD);
    mpfr_mul_2si(bound.v, bound.v, 5 - long(p), MPFR_RNDD);
    EXPECT_LE(mpfr_cmp(err.v, bound.v), 0) << "kind " << int(e) << " M " << s.M;
    for (mpc_ptr v : {x, y, q, g}) mpc_clear(v);
  });
}

// ---------------------------------------------------------------------------------------------
// The cases the rules single out, on exact values.

// The exact value of x (a double) in {E, M}; a zero gives zero.
CQuarkValue Q(double x, ulong E, ulong M) {
  if (x == 0) return CQuarkValue(E, M);
  CMp v(53);
  mpfr_set_d(v.v, x, MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, E, M), E, M);
}
// An element from its parts (re, im for a complex one).
CQuarkValue Element(const SRunShape& s, const double* p) {
  if (!s.bComplex) return Q(p[0], s.E, s.M);
  CQuarkValue c(s.E, s.M, 2);
  SetPart(c, true, Q(p[0], s.E, s.M));
  SetPart(c, false, Q(p[1], s.E, s.M));
  return c;
}

using FCall = std::function<void(AIsotop& a, ulong n, AIsotop& b, AIsotop& d)>;
const FCall kMultAN = [](AIsotop& a, ulong n, AIsotop& b, AIsotop&) { a.MultUpdateAN(n, b); };
const FCall kDivAN = [](AIsotop& a, ulong n, AIsotop& b, AIsotop&) { a.DivUpdateAN(n, b); };
const FCall kDivRevAN = [](AIsotop& a, ulong n, AIsotop& b, AIsotop&) { a.DivRevUpdateAN(n, b); };
const FCall kMultANA = [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.MultAssignANA(n, b, d); };
const FCall kDivAAN = [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.DivAssignAAN(n, b, d); };
const FCall kDivANA = [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.DivAssignANA(n, b, d); };

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = 1e-40f;

TEST(MachineMultiProducts, TheRulesCases) {
  const SRunShape r2{1, 2}, c2{1, 2, true}, c3{2, 3, true}, r5{2, 5};
  const SRunShape kInPlace{0, 0};  // the run written is A
  const struct {
    const char* zName;
    FCall f;
    ulong n;
    SRunShape sa;
    std::vector<double> vA;
    bool bComplexB;
    std::vector<float> vB;
    SRunShape sd;
    std::vector<double> vExpected;
    ulong unFlags;
  } aRows[] = {
      {"x 0", kMultAN, 2, r2, {3, 0}, false, {0.0f}, kInPlace, {0, 0}, 0},
      {"x -0", kMultAN, 1, c2, {3, -1}, false, {-0.0f}, kInPlace, {0, 0}, 0},
      {"x NaN", kMultAN, 1, r2, {3}, false, {kNaN}, kInPlace, {0}, 0},
      {"x inf", kMultAN, 1, r2, {3}, false, {kInf}, kInPlace, {0}, 0},
      {"x denormal", kMultAN, 1, r2, {3}, false, {kDenormal}, kInPlace, {0}, 0},
      {"x 1.0", kMultAN, 2, c3, {0.1, -7, 1e300, 0}, false, {1.0f}, kInPlace, {0.1, -7, 1e300, 0}, 0},
      {"/ 0 non-zero", kDivAN, 1, r2, {3}, false, {0.0f}, kInPlace, {0}, kFpZeroDivide},
      {"/ 0 zero", kDivAN, 1, r2, {0}, false, {kNaN}, kInPlace, {0}, kFpInvalid},
      {"/ inf complex", kDivAN, 1, c2, {3, 0}, false, {kInf}, kInPlace, {0, 0}, kFpZeroDivide | kFpInvalid},
      {"zero imaginary stays", kDivAN, 1, c2, {3, 0}, false, {2.0f}, kInPlace, {1.5, 0}, 0},
      {"complex / 0", kDivAN, 1, c2, {3, 1}, true, {0.0f, kNaN}, kInPlace, {0, 0}, kFpZeroDivide | kFpInvalid},
      {"complex 0 / 0", kDivAN, 1, c2, {0, 0}, true, {0.0f, 0.0f}, kInPlace, {0, 0}, kFpInvalid},
      {"NaN imaginary as real", kMultAN, 1, c2, {3, -1}, true, {2.0f, kNaN}, kInPlace, {6, -2}, 0},
      {"(1, 2)(3, 4)", kMultAN, 1, c2, {1, 2}, true, {3.0f, 4.0f}, kInPlace, {-5, 10}, 0},
      {"(-5, 10) / (3, 4)", kDivAN, 1, c2, {-5, 10}, true, {3.0f, 4.0f}, kInPlace, {1, 2}, 0},
      {"rev 2 / 0", kDivRevAN, 2, r2, {0, 4}, false, {2.0f}, kInPlace, {0, 0.5}, kFpZeroDivide},
      {"rev 0 / 0", kDivRevAN, 1, r2, {0}, false, {0.0f}, kInPlace, {0}, kFpInvalid},
      {"rev 25 / (3, 4)", kDivRevAN, 1, c2, {3, 4}, false, {25.0f}, kInPlace, {3, -4}, 0},
      {"rev 2 / complex 0", kDivRevAN, 1, c2, {0, 0}, false, {2.0f}, kInPlace, {0, 0}, kFpZeroDivide | kFpInvalid},
      {"rev 0 / complex 0", kDivRevAN, 1, c2, {0, 0}, false, {0.0f}, kInPlace, {0, 0}, kFpInvalid},
      {"rev (1, 2) / (3, 4)", kDivRevAN, 1, c2, {3, 4}, true, {-5.0f, 10.0f}, kInPlace, {1, 2}, 0},
      {"2 (1.5, -0.25)", kMultANA, 1, r2, {2}, true, {1.5f, -0.25f}, c2, {3, -0.5}, 0},
      {"zero factor, no flag", kMultANA, 2, r2, {0, 3}, false, {0.0f}, r2, {0, 0}, 0},
      {"1 / (0, 2)", kDivAAN, 1, r2, {1}, true, {0.0f, 2.0f}, c2, {0, -0.5}, 0},
      {"(1, 0) / 0", kDivAAN, 1, c2, {1, 0}, false, {0.0f}, c2, {0, 0}, kFpZeroDivide | kFpInvalid},
      {"x / 0 and 0 / 0", kDivAAN, 2, r2, {3, 0}, false, {0.0f}, r2, {0, 0}, kFpZeroDivide | kFpInvalid},
      // The reciprocal's zero-divide is pending when the products start: it comes back as invalid.
      {"x (1 / 0)", kDivAAN, 2, c2, {3, 1, 0, 0}, true, {0.0f, 0.0f}, c2, {0, 0, 0, 0}, kFpInvalid},
      {"real x (1 / 0)", kDivAAN, 1, r2, {3}, true, {0.0f, 0.0f}, c2, {0, 0}, kFpZeroDivide | kFpInvalid},
      {"1 / 0 for n = 0", kDivAAN, 0, c2, {}, true, {kNaN, 0.0f}, c2, {}, kFpZeroDivide | kFpInvalid},
      {"25 / (3, 4)", kDivANA, 1, r5, {25}, true, {3.0f, 4.0f}, c2, {3, -4}, 0},
      {"(-5, 10) / (3, 4)", kDivANA, 1, c3, {-5, 10}, true, {3.0f, 4.0f}, c2, {1, 2}, 0},
      {"1 / 0, 1 / 2", kDivANA, 2, r2, {1}, false, {0.0f, 2.0f}, r2, {0, 0.5}, kFpZeroDivide},
  };
  for (const auto& row : aRows) {
    const bool bInPlace = row.sd.E == 0;
    const int iA = row.sa.bComplex ? 2 : 1;
    const uint64 unA = row.vA.size() / std::size_t(iA);
    for (const bool bDouble : {false, true}) {
      CRun A(row.sa, std::max<uint64>(unA, 1)), D(bInPlace ? row.sa : row.sd, row.n);
      for (uint64 k = 0; k < unA; ++k) A.SetElement(k, Element(row.sa, &row.vA[std::size_t(k) * std::size_t(iA)]));
      // The same values as doubles; a denormal single stands for a denormal double.
      std::vector<double> vB;
      for (const float f : row.vB) vB.push_back(std::fpclassify(f) == FP_SUBNORMAL ? 1e-310 : double(f));
      TMachineRun<float> B4(row.bComplexB, row.vB);
      TMachineRun<double> B8(row.bComplexB, vB);
      CRun& W = bInPlace ? A : D;
      const ulong unGot = unFlagsOf([&] { row.f(A.rObject(), row.n, bDouble ? B8.Object() : B4.Object(), D.rObject()); });
      const int iW = W.shape.bComplex ? 2 : 1;
      for (uint64 k = 0; k < row.vExpected.size() / std::size_t(iW); ++k)
        EXPECT_EQ(Words(W.Element(k)), Words(Element(W.shape, &row.vExpected[std::size_t(k) * std::size_t(iW)])))
            << row.zName << " double " << bDouble << " step " << k;
      EXPECT_EQ(unGot, row.unFlags) << row.zName << " double " << bDouble;
    }
  }
}

// A quotient by a real divisor divides every element (no reciprocal): 1 / 3 rounded once into
// 63 bits. With fewer mantissa words than the operand, the real product starts from the machine
// value and rounds once; a complex operand is rounded into D's layout first, then multiplied.
TEST(MachineMultiProducts, QuotientsAndShorterDestinationsRound) {
  mpz_t one, three;
  mpz_init_set_ui(one, 1);
  mpz_init_set_ui(three, 3);
  const CQuarkValue third = FromExpected(RoundExactQuotient(one, three, 1, 2), 1, 2);
  mpz_clears(one, three, nullptr);
  for (const bool bDouble : {false, true}) {
    CRun A(SRunShape{1, 2}, 2), D(SRunShape{1, 2}, 2);
    A.SetElement(0, Q(1, 1, 2));
    A.SetElement(1, Q(1, 1, 2));
    TMachineRun<float> B4(false, {3.0f});
    TMachineRun<double> B8(false, {3.0});
    EXPECT_EQ(unFlagsOf([&] { A.rObject().DivAssignAAN(2, bDouble ? B8.Object() : B4.Object(), D.rObject()); }), 0u);
    EXPECT_EQ(Words(D.Element(0)), Words(third));
    EXPECT_EQ(Words(D.Element(1)), Words(third));
  }
  // x = 1 + 2^-63 + 2^-100 in {1, 4}, times 3 into {1, 2}: once 3 + 2^-61, twice 3 + 2^-60.
  CMp x(128), y(128);
  mpfr_set_ui_2exp(x.v, 1, -100, MPFR_RNDN);
  mpfr_add_d(x.v, x.v, std::ldexp(1.0, -63), MPFR_RNDN);
  mpfr_add_ui(x.v, x.v, 1, MPFR_RNDN);
  const CQuarkValue x4 = FromExpected(Exact(x.v, 0, 1, 4), 1, 4);
  const auto ThreeAnd = [&](long e) {
    mpfr_set_ui_2exp(y.v, 1, e, MPFR_RNDN);
    mpfr_add_ui(y.v, y.v, 3, MPFR_RNDN);
    return FromExpected(Exact(y.v, 0, 1, 2), 1, 2);
  };
  const CQuarkValue once = ThreeAnd(-61), twice = ThreeAnd(-60);
  CRun R(SRunShape{1, 4}, 1), C(SRunShape{1, 4, true}, 1), Dr(SRunShape{1, 2}, 1), Dc(SRunShape{1, 2, true}, 1);
  R.SetElement(0, x4);
  CQuarkValue c(1, 4, 2);
  SetPart(c, true, x4);
  C.SetElement(0, c);
  TMachineRun<float> B(false, {3.0f});
  R.rObject().MultAssignANA(1, B.Object(), Dr.rObject());
  C.rObject().MultAssignANA(1, B.Object(), Dc.rObject());
  EXPECT_EQ(Words(Dr.Element(0)), Words(once));
  EXPECT_EQ(Words(GetPart(Dc.Element(0), true)), Words(twice));
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

// Range trouble zeroes the element concerned and raises its flag; the walk goes on. A zero factor
// wins over an operand beyond D's range; with D's mantissa length the operand is copied first, so
// an operand beyond D's exponent words gives zero even when its product would fit.
TEST(MachineMultiProducts, RangeTroubleIsPerElement) {
  const SRunShape s11{1, 1}, s23{2, 3}, s13{1, 3};
  CQuarkValue top = Q(0.75, 1, 1), beyond = Q(0.75, 2, 3);
  SetExponent(top, sMaxExponent(1));
  SetExponent(beyond, sMaxExponent(1) + 5);
  {
    CRun A(s11, 3);
    A.SetElement(0, Q(3, 1, 1));
    A.SetElement(1, top);
    A.SetElement(2, Q(-5, 1, 1));
    TMachineRun<float> B(false, {4.0f});
    EXPECT_EQ(unFlagsOf([&] { A.rObject().MultUpdateAN(3, B.Object()); }), kFpOverflow);
    EXPECT_EQ(Words(A.Element(0)), Words(Q(12, 1, 1)));
    EXPECT_TRUE(A.Element(1).bIsZero());
    EXPECT_EQ(Words(A.Element(2)), Words(Q(-20, 1, 1)));
  }
  for (const float f : {0.0f, 0x1p-10f}) {
    CRun A(s23, 2), D(s13, 2);
    A.SetElement(0, beyond);
    A.SetElement(1, Q(-2, 2, 3));
    TMachineRun<float> B(false, {f});
    const ulong unGot = unFlagsOf([&] { A.rObject().MultAssignANA(2, B.Object(), D.rObject()); });
    EXPECT_EQ(unGot, f == 0 ? 0 : kFpOverflow) << f;
    EXPECT_TRUE(D.Element(0).bIsZero()) << f;
    EXPECT_EQ(Words(D.Element(1)), Words(Q(double(-2 * f), 1, 3))) << f;
  }
}

// DivAssignAAN with D the same run as A: as if A's old values were read, for every pair.
TEST(MachineMultiProducts, QuotientIntoItsOwnOperandReadsTheOldValues) {
  ForEachSeed(3900, 60, [&](CQuarkSource& src) {
    const bool bA = src.Below(2), bB = src.Below(2);
    SRunShape s = Shape(src, bA || bB);
    s.bComplex = bA;
    if (bA != (bA || bB)) return;  // D = A needs A of the result type
    CRun A(s, 5), D(s, 5);
    TMachineRun<float> B = DrawMachine<float>(src, bB, 1);
    B.v[0] = 1.0f + float(src.Below(100)) / 7.0f;
    for (uint64 k = 0; k < 5; ++k) A.SetElement(k, Draw(src, s, 0, true));
    const ulong unApart = unFlagsOf([&] { A.rObject().DivAssignAAN(5, B.Object(), D.rObject()); });
    const ulong unSelf = unFlagsOf([&] { A.rObject().DivAssignAAN(5, B.Object(), A.rObject()); });
    for (uint64 k = 0; k < 5; ++k) EXPECT_EQ(Words(A.Element(k)), Words(D.Element(k))) << "step " << k;
    EXPECT_EQ(unSelf, unApart);
  });
}

TEST(MachineMultiProducts, ComplexSinglesIntoRealRunsAreRefused) {
  using F = std::function<void(AIsotop& a, ulong n, AIsotop& b)>;
  const struct {
    const char* zText;
    F f;
  } aRows[] = {
      {"CIsotopCompl4::HelpMultUpdateAN(CIsotopRealX&)", [](AIsotop& a, ulong n, AIsotop& b) { a.MultUpdateAN(n, b); }},
      {"CIsotopCompl4::HelpMultUpdateAA(CIsotopRealX&)", [](AIsotop& a, ulong n, AIsotop& b) { a.MultUpdateAA(n, b); }},
      {"CIsotopCompl4::HelpDivUpdateAN(CIsotopRealX&)", [](AIsotop& a, ulong n, AIsotop& b) { a.DivUpdateAN(n, b); }},
      {"CIsotopCompl4::HelpDivRevUpdateAN(CIsotopRealX&)", [](AIsotop& a, ulong n, AIsotop& b) { a.DivRevUpdateAN(n, b); }},
      {"CIsotopCompl4::HelpDivUpdateAA(CIsotopRealX&)", [](AIsotop& a, ulong n, AIsotop& b) { a.DivUpdateAA(n, b); }},
  };
  for (const auto& row : aRows) {
    for (const ulong n : {0u, 5u}) {
      CRun A(SRunShape{1, 2}, 5);
      TMachineRun<float> B(true, std::vector<float>(10, 2.0f));  // zero imaginary parts are refused all the same
      for (std::size_t i = 1; i < B.v.size(); i += 2) B.v[i] = 0.0f;
      const std::vector<ulong> vA = A.vWords;
      EXPECT_EQ(iCodeOf([&] { row.f(A.rObject(), n, B.Object()); }), 301) << row.zText;
      EXPECT_STREQ(zMessageText(), row.zText);
      EXPECT_EQ(A.vWords, vA) << row.zText;
    }
  }
}

}  // namespace
}  // namespace velmora::test
