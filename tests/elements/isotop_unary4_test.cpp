// The single-precision classes' operations on their own runs: negation, inversion, roots,
// searches, copies, parts, swaps and norms; the complex root against MPC; the status-transparent
// operations.
#include <gtest/gtest.h>
#include <mpc.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/single_replay.h"
#include "tests/case_counts.h"

namespace velmora {
namespace {

using test::bSameFloat;
using test::W;

// Runs the single-precision element operations through their common base and checks the stored
// floats together with the floating-point status each call leaves. Test data lives in vectors:
// rAim points a shared global object at one, and a CIsotopCopy keeps that aim so several runs can
// be in use at once. The status is shared state too, so a typical check clears it, may raise a
// pending exception, calls the operation, then reads it back with uiClearFpStatus, which also
// empties it. Edge values come from tables, while MPFR and MPC supply reference roots for random
// inputs.
constexpr int kCases = velmora::test::nCasesOf(300000, 5000);

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Re-aims the same global object on each call, so callers take a CIsotopCopy before aiming again.
// The stride counts elements and grows by the increment after each step: stride 1 with increment 1
// visits elements 0, 1, 3, 6. The view works on the vector's own storage, which must outlive it
// and not be reallocated.
AIsotop& rAim(std::vector<float>& io_v, bool in_bCx, slong in_sStride = 1, slong in_sIncrement = 0) {
  AIsotop& r = in_bCx ? static_cast<AIsotop&>(theIsotopCompl4) : theIsotopReal4;
  return r.roSetAtom(io_v.data(), in_sStride, in_sIncrement);
}

// The rows fix signs of zero and exact flags as well as values. For sqrt (3e38, 3e38) the modulus
// is about 4.24e38, beyond the largest single of about 3.4e38, yet the root is near (1.9e19,
// 7.9e18) and no flag may remain.
TEST(IsotopSingle, ElementCases) {
  struct Row {
    const char* zWhat;
    bool bCx;
    std::vector<float> in;
    void (AIsotop::*op)();
    std::vector<float> want;
    ulong unFlags;
  };
  // clang-format off
  const Row rows[] = {
      {"-(+0)", false, {0.0f}, &AIsotop::NegateUpdateN, {-0.0f}, 0},
      {"-NaN", false, {kNaN}, &AIsotop::NegateUpdateN, {kNaN}, 0},
      {"1/0", false, {0.0f}, &AIsotop::InverseUpdateN, {kInf}, kFpZeroDivide},
      {"1/-0", false, {-0.0f}, &AIsotop::InverseUpdateN, {-kInf}, kFpZeroDivide},
      {"1/(2, 0)", true, {2, 0}, &AIsotop::InverseUpdateN, {0.5f, -0.0f}, 0},
      {"1/(0, 2)", true, {0, 2}, &AIsotop::InverseUpdateN, {0.0f, -0.5f}, 0},
      {"1/(0, 0)", true, {0, 0}, &AIsotop::InverseUpdateN, {kNaN, kNaN}, kFpInvalid},
      {"conj (1, 0)", true, {1, 0}, &AIsotop::ConjUpdateN, {1, -0.0f}, 0},
      {"conj of a real", false, {-0.0f}, &AIsotop::ConjUpdateN, {-0.0f}, 0},
      {"sqrt -0", false, {-0.0f}, &AIsotop::SqrtUpdateN, {-0.0f}, 0},
      {"sqrt -1", false, {-1.0f}, &AIsotop::SqrtUpdateN, {kNaN}, kFpInvalid},
      {"1/sqrt 2 from the unrounded root", false, {2}, &AIsotop::InverseSqrtUpdateN,
       {static_cast<float>(1.0 / std::sqrt(2.0))}, 0},
      {"sqrt (-4, 0)", true, {-4, 0}, &AIsotop::SqrtUpdateN, {0, 2}, 0},
      {"sqrt (-4, -0)", true, {-4, -0.0f}, &AIsotop::SqrtUpdateN, {0, 2}, 0},
      {"sqrt (0, -0) unchanged", true, {0, -0.0f}, &AIsotop::SqrtUpdateN, {0, -0.0f}, 0},
      {"sqrt (3e38, 3e38) scaled", true, {3e38f, 3e38f}, &AIsotop::SqrtUpdateN, {1.9029766711407542e+19f, 7.882387864409866e+18f}, 0},
      {"sqrt (1, -2.8e-44): the subnormal part flushed", true, {1, -2.8e-44f}, &AIsotop::SqrtUpdateN, {1, 0}, 0},
      {"1/sqrt (-4, 0)", true, {-4, 0}, &AIsotop::InverseSqrtUpdateN, {0, -0.5f}, 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    std::vector<float> v = row.in;
    CIsotopCopy c(rAim(v, row.bCx));
    uiClearFpStatus();
    ((*c).*row.op)();
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_TRUE(bSameFloat(v[i], row.want[i])) << row.zWhat << " [" << i << "] " << v[i];
  }
}

// The real roots against MPFR: the root at 53 bits, its reciprocal at 53 bits, one rounding.
TEST(IsotopSingle, RealRootsReplayTheRoundings) {
  std::mt19937 random(11);
  for (int i = 0; i < kCases; ++i) {
    // Clearing the sign bit rules out negative inputs but leaves zero, subnormals, infinity and
    // NaN patterns possible.
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random() & 0x7FFFFFFFu));
    mpfr_t s;
    mpfr_init2(s, 53);
    mpfr_set_flt(s, x, MPFR_RNDN);
    mpfr_sqrt(s, s, MPFR_RNDN);
    const float fRoot = mpfr_nan_p(s) ? kNaN : mpfr_get_flt(s, MPFR_RNDN);
    // Divides by the 53-bit root, not by fRoot: rounding to single before the division would add
    // an error that can change the last bit.
    mpfr_ui_div(s, 1, s, MPFR_RNDN);
    const float fInverse = mpfr_nan_p(s) ? kNaN : mpfr_get_flt(s, MPFR_RNDN);
    mpfr_clear(s);
    // Two copies of x, because the root overwrites its element and the reciprocal root needs the
    // original value.
    std::vector<float> v{x, x};
    CIsotopCopy c(rAim(v, false));
    c->SqrtUpdateN();
    ++*c;
    c->InverseSqrtUpdateN();
    ASSERT_TRUE(bSameFloat(v[0], fRoot) && bSameFloat(v[1], fInverse)) << std::hexfloat << x;
  }
  uiClearFpStatus();
}

// Distance from the reference in units of the single spacing just above it. For in_want 1.0 and a
// result of 1 + 2^-23 the spacing is 2^-23 and the answer 1. Equality with the rounded reference
// counts as 0 and holds between +0 and -0, so signs need their own checks in the caller.
double dUlps(float in_got, double in_want) {
  const float fWant = static_cast<float>(in_want);
  if (in_got == fWant) return 0;
  const double dUlp = std::nextafter(std::fabs(fWant), kInf) - std::fabs(fWant);
  return std::fabs(static_cast<double>(in_got) - in_want) / dUlp;
}

// The principal root against MPC at 24 bits: each part within one ulp, signs and branches exact,
// the caller's pending flag kept and the root's own flags dropped.
TEST(IsotopSingle, ComplexRootAgainstMpc) {
  std::mt19937 random(12);
  mpc_t z;
  mpc_init2(z, 24);
  double dWorst = 0;
  for (int i = 0; i < kCases; ++i) {
    // Random patterns would almost never give a zero, so about one draw in 16 is a signed zero and
    // another one in 16 a large constant. Bit 5 chooses between the two values: u = 32 gives +0, u
    // = 33 gives 4.2535293e37. The remaining draws repeat until the pattern is finite.
    const auto draw = [&random]() {
      const std::uint32_t u = random();
      if (u % 16 == 0) return (u & 32) ? 0.0f : -0.0f;
      if (u % 16 == 1) return (u & 32) ? 4.2535293e37f : -3.4028235e38f;
      float f;
      do f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      while (!std::isfinite(f));
      return f;
    };
    const float x = draw(), y = draw();
    std::vector<float> v = {x, y};
    CIsotopCopy c(rAim(v, true));
    ClearFpStatusStub();
    RaiseFpException(1);
    c->SqrtUpdateN();
    ASSERT_EQ(uiClearFpStatus(), kFpOverflow) << x << " " << y;
    // A zero input must come back bit for bit, so a real part of -0 stays -0. The sign check on
    // v[0] further down would refuse that, hence the early continue.
    if (x == 0 && y == 0) {
      ASSERT_TRUE(Bits(v[0]) == Bits(x) && Bits(v[1]) == Bits(y));
      continue;
    }
    // MPC lets the sign of a zero imaginary part choose the side of the branch cut. Passing +0 for
    // -0 makes sqrt (-4, -0) come out as (0, 2), as the element table expects.
    mpc_set_d_d(z, x, y == 0 ? 0.0 : y, MPC_RNDNN);
    mpc_sqrt(z, z, MPC_RNDNN);
    double re = mpfr_get_d(mpc_realref(z), MPFR_RNDN), im = mpfr_get_d(mpc_imagref(z), MPFR_RNDN);
    // Parts below the least normal single count as zero, since the root flushes them: for (1,
    // -2.8e-44) the imaginary part is about -1.4e-44, far under 1.18e-38.
    if (std::fabs(re) < std::numeric_limits<float>::min()) re = 0;
    if (std::fabs(im) < std::numeric_limits<float>::min()) im = 0;
    const double d = std::max(dUlps(v[0], re), dUlps(v[1], im));
    dWorst = std::max(dWorst, d);
    ASSERT_LE(d, 1.0) << std::hexfloat << x << " " << y << " got " << v[0] << " " << v[1] << " want " << re << " " << im;
    ASSERT_FALSE(std::signbit(v[0]));
    // The imaginary part takes the sign of y; zeros are left out on both sides, so a flushed part
    // may carry either sign.
    ASSERT_EQ(std::signbit(v[1]) && v[1] != 0, y < 0 && im != 0) << x << " " << y;
  }
  mpc_clear(z);
  std::printf("complex single square root: worst %.2f ulp\n", dWorst);
}

// A search answers the zero-based place of the element along the walk, the first one on a tie, and
// 0 for an empty run. For (3, 0), (2, -2), (-4, 0) the sums |re| + |im| are 3, 4, 4, giving 1,
// while the moduli 3, 2.83, 4 give 2.
TEST(IsotopSingle, Searches) {
  struct Row {
    const char* zWhat;
    bool bCx;
    std::vector<float> v;
    ulong (AIsotop::*op)(ulong);
    ulong n, unWant;
  };
  // clang-format off
  const Row rows[] = {
      {"max |x| of zeros", false, {0, -0.0f, 0}, &AIsotop::uiGetTripOfMaxAbsA, 3, 0},
      {"max |x| first of ties", false, {1, -3, 3}, &AIsotop::uiGetTripOfMaxAbsA, 3, 1},
      {"min of +inf, +inf", false, {kInf, kInf}, &AIsotop::uiGetTripOfMinA, 2, 0},
      {"min past a NaN", false, {kNaN, 5}, &AIsotop::uiGetTripOfMinA, 2, 1},
      {"min finds the largest finite after +inf", false, {kInf, kMax}, &AIsotop::uiGetTripOfMinA, 2, 1},
      {"max finds the least finite after -inf", false, {-kInf, -kMax}, &AIsotop::uiGetTripOfMaxA, 2, 1},
      {"max of -inf, -inf", false, {-kInf, -kInf}, &AIsotop::uiGetTripOfMaxA, 2, 0},
      {"min |x|", false, {-2, 1, -1}, &AIsotop::uiGetTripOfMinAbsA, 3, 1},
      {"min mod of a real run is min |x|", false, {-2, 1, -1}, &AIsotop::uiGetTripOfMinModA, 3, 1},
      {"max mod of a real run is max |x|", false, {-2, 1, -3}, &AIsotop::uiGetTripOfMaxModA, 3, 2},
      {"empty run", false, {3, 1}, &AIsotop::uiGetTripOfMinA, 0, 0},
      {"complex max |re| + |im|", true, {3, 0, 2, -2, -4, 0}, &AIsotop::uiGetTripOfMaxAbsA, 3, 1},
      {"complex max modulus", true, {3, 0, 2, -2, -4, 0}, &AIsotop::uiGetTripOfMaxModA, 3, 2},
      {"complex min modulus", true, {3, 0, 2, -2, -1, 0}, &AIsotop::uiGetTripOfMinModA, 3, 2},
      {"complex min |re| + |im|", true, {3, 0, 1, -1, -1, 0}, &AIsotop::uiGetTripOfMinAbsA, 3, 2},
      {"complex max modulus of the largest parts", true, {1e38f, 1e38f, kMax, kMax, 3e38f, 3e38f},
       &AIsotop::uiGetTripOfMaxModA, 3, 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    std::vector<float> v = row.v;
    CIsotopCopy c(rAim(v, row.bCx));
    EXPECT_EQ(((*c).*row.op)(row.n), row.unWant) << row.zWhat;
  }
  // A packed walk: elements 0, 1, 3, 6.
  std::vector<float> v = {5, 4, 9, 3, 0, 0, 7};
  CIsotopCopy c(rAim(v, false, 1, 1));
  // The walk sees 5, 4, 3, 7, so the least is its element 2, although it is stored at v[3]. The 9
  // at v[2] is stepped over and cannot win the maximum.
  EXPECT_EQ(c->uiGetTripOfMinA(4), 2u);
  EXPECT_EQ(c->uiGetTripOfMaxA(4), 3u);
  uiClearFpStatus();
}

// Complex numbers have no natural order, so the search by value throws code 303 and leaves its own
// name as the message, even when the count is 0.
TEST(IsotopSingle, ComplexSearchByValueRefuses) {
  std::vector<float> v = {1, 2};
  CIsotopCopy c(rAim(v, true));
  for (const bool bMax : {false, true}) {
    int iCode = 0;
    try {
      if (bMax)
        c->uiGetTripOfMaxA(0);
      else
        c->uiGetTripOfMinA(1);
    } catch (const zb::AException& e) {
      iCode = e.iCode();
    }
    EXPECT_EQ(iCode, 303);
    EXPECT_STREQ(zMessageText(), bMax ? "CIsotopCompl4::uiGetTripOfMaxA" : "CIsotopCompl4::uiGetTripOfMinA");
  }
}

// Copies, parts and swaps move patterns on their walks and raise nothing.
TEST(IsotopSingle, CopiesPartsAndSwapsMovePatterns) {
  // A signalling NaN: the exponent bits are all ones and the quiet bit, bit 22, is clear.
  // Arithmetic on it would raise invalid and set that bit, so an unchanged pattern with an empty
  // status shows that the value was moved as bits.
  const float fSignalling = std::bit_cast<float>(0x7FA00001u);
  const std::vector<float> src = {fSignalling, -0.0f, 1e-45f, -kInf, 2, 3};
  uiClearFpStatus();
  {  // complex: parts and conjugated copy; the destination on a packed walk
    std::vector<float> s = src, re(6, 9), im(6, 9), conj(6, 9);
    CIsotopCopy cs(rAim(s, true));
    CIsotopCopy dRe(rAim(re, false, 1, 1));
    cs->RePartAssignAA(3, *dRe);
    EXPECT_EQ(Bits(re[0]), Bits(fSignalling));
    EXPECT_EQ(Bits(re[1]), Bits(1e-45f));
    EXPECT_EQ(re[3], 2.0f);
    CIsotopCopy dIm(rAim(im, false));
    cs->ImPartAssignAA(3, *dIm);
    EXPECT_EQ(Bits(im[0]), Bits(-0.0f));
    EXPECT_EQ(im[1], -kInf);
    CIsotopCopy dConj(rAim(conj, true));
    cs->ConjAssignAA(3, *dConj);
    EXPECT_EQ(Bits(conj[0]), Bits(fSignalling));
    EXPECT_EQ(Bits(conj[1]), 0u);
    EXPECT_EQ(conj[3], kInf);
    // Overwrites the conjugates with the negated source. Just the sign bit may change, so
    // 0x7FA00001 becomes 0xFFA00001 and the NaN stays signalling.
    cs->NegateAssignAA(3, *dConj);
    EXPECT_EQ(Bits(conj[0]), 0xFFA00001u);
    EXPECT_EQ(Bits(conj[2]), Bits(-1e-45f));
  }
  {  // real: the imaginary part of a real run is +0, the source unread
    std::vector<float> s = src, im(3, 9);
    CIsotopCopy cs(rAim(s, false));
    CIsotopCopy dIm(rAim(im, false));
    cs->ImPartAssignAA(3, *dIm);
    EXPECT_EQ(im, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Bits(im[0]), 0u);
    std::vector<float> one = {7};
    CIsotopCopy dOne(rAim(one, false));
    cs->ImPartAssignNN(*dOne);
    EXPECT_EQ(Bits(one[0]), 0u);
  }
  {  // swaps: (src, other) := (conj other, conj src)
    std::vector<float> p = {1, 2, 3, fSignalling}, q = {5, -0.0f, 7, 8};
    CIsotopCopy cp(rAim(p, true)), cq(rAim(q, true));
    // Both first elements are conjugated as they trade places: p receives (5, +0) from (5, -0),
    // and q receives (1, -2) from (1, 2).
    cp->ConjSwapNN(*cq);
    EXPECT_EQ(Bits(p[1]), 0u);
    EXPECT_EQ(q[1], -2.0f);
    EXPECT_EQ(p[0], 5.0f);
    cp->SwapAA(2, *cq);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(Bits(q[3]), Bits(fSignalling));
    cp->ConjSwapAA(2, *cq);
    EXPECT_EQ(Bits(p[3]), 0xFFA00001u);
    std::vector<float> r = {1, 2}, t = {3, 4};
    CIsotopCopy cr(rAim(r, false)), ct(rAim(t, false));
    cr->ConjSwapAA(2, *ct);
    EXPECT_EQ(r, (std::vector<float>{3, 4}));
  }
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST(IsotopSingle, InverseOfARunInPlaceAndIntoAnother) {
  std::vector<float> v = {2, 0, 0, 2, 4, 0}, d(6, 9);
  CIsotopCopy c(rAim(v, true, 2, 0)), cd(rAim(d, true));
  c->InverseAssignAA(2, *cd);  // elements 0 and 2 of the source
  EXPECT_EQ(d, (std::vector<float>{0.5f, -0.0f, 0.25f, -0.0f, 9, 9}));
  // Relies on the assignment above having left its source alone; had that been inverted, this call
  // would give back 2 and 4. The element (0, 2) lies between the two visited ones and keeps its
  // value.
  c->InverseUpdateA(2);
  EXPECT_EQ(v, (std::vector<float>{0.5f, -0.0f, 0, 2, 0.25f, -0.0f}));
}

// The norm: |x| of a real element; |re| + |im| of a complex one, the largest single when it
// raises a flag of its own (a quiet NaN raises none).
TEST(IsotopSingle, Norms) {
  struct Row {
    bool bCx;
    std::vector<float> v;
    float fWant;
  };
  // 3e38 + 3e38 overflows and 1e-45 is a subnormal operand, so both rows answer kMax, although the
  // second sum is tiny.
  const Row rows[] = {{false, {-3}, 3}, {false, {-kInf}, kInf}, {true, {-3, 4}, 7},
                      {true, {3e38f, 3e38f}, kMax}, {true, {1e-45f, 0}, kMax}, {true, {kNaN, 0}, kNaN}};
  for (const Row& row : rows) {
    std::vector<float> v = row.v, d = {9};
    CIsotopCopy c(rAim(v, row.bCx)), cd(rAim(d, false));
    uiClearFpStatus();
    c->OctahedNormNN(*cd);
    EXPECT_TRUE(bSameFloat(d[0], row.fWant)) << row.v[0] << " -> " << d[0];
    EXPECT_EQ(uiClearFpStatus(), 0u) << row.v[0];
  }
}

// The four status-transparent operations: the pending flags come back (in canonical form), their
// own (overflow, denormal operands, underflow) are dropped, on every exit.
TEST(IsotopSingle, StatusTransparency) {
  using FOp = void (*)(CIsotopCopy&, CIsotopCopy&);
  struct Row {
    const char* zWhat;
    std::vector<float> v;
    FOp op;
  };
  // The first two elements overflow when their parts are added and the third holds a subnormal, so
  // the operations have flags of their own to drop.
  const std::vector<float> huge = {3e38f, 3e38f, kMax, kMax, 1e-45f, 0};
  const Row rows[] = {
      {"max |re| + |im|", huge, [](CIsotopCopy& c, CIsotopCopy&) { c->uiGetTripOfMaxAbsA(3); }},
      {"min |re| + |im|", huge, [](CIsotopCopy& c, CIsotopCopy&) { c->uiGetTripOfMinAbsA(3); }},
      {"max modulus", huge, [](CIsotopCopy& c, CIsotopCopy&) { c->uiGetTripOfMaxModA(3); }},
      {"min modulus", huge, [](CIsotopCopy& c, CIsotopCopy&) { c->uiGetTripOfMinModA(3); }},
      {"norm", huge, [](CIsotopCopy& c, CIsotopCopy& d) { c->OctahedNormNN(*d); }},
      {"root", {1, -2.8e-44f}, [](CIsotopCopy& c, CIsotopCopy&) { c->SqrtUpdateN(); }},
      {"root of zero", {0, 0}, [](CIsotopCopy& c, CIsotopCopy&) { c->SqrtUpdateN(); }},
  };
  // iKind is the argument for RaiseFpException, with -1 for nothing pending; unBack is the status
  // that must be read back after the operation.
  const struct {
    int iKind;
    ulong unBack;
  } pendings[] = {{-1, 0}, {0, kFpUnderflow}, {1, kFpOverflow}, {3, kFpInvalid}};
  for (const Row& row : rows) {
    for (const auto& pending : pendings) {
      std::vector<float> v = row.v, d = {0};
      CIsotopCopy c(rAim(v, true)), cd(rAim(d, false));
      ClearFpStatusStub();
      uiClearFpStatus();
      if (pending.iKind >= 0) RaiseFpException(pending.iKind);
      row.op(c, cd);
      EXPECT_EQ(uiClearFpStatus(), pending.unBack) << row.zWhat << " " << pending.iKind;
    }
  }
}

}  // namespace
}  // namespace velmora
