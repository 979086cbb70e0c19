// Single-element operations of the double and multi-precision element types.
#include <gtest/gtest.h>
#include <mpc.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/case_counts.h"

namespace velmora {
namespace {

using test::CQuarkSource;
using test::CQuarkValue;

constexpr int kCases = velmora::test::nCasesOf(200000, 2000);

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Distance in units in the last place of want (its binade; a zero want counts the smallest
// denormal).
double dUlps(double in_dGot, double in_dWant) {
  if (in_dGot == in_dWant) return 0;
  const double dUlp = in_dWant == 0 ? std::numeric_limits<double>::denorm_min()
                                    : std::nextafter(std::fabs(in_dWant), INFINITY) - std::fabs(in_dWant);
  return std::fabs(in_dGot - in_dWant) / dUlp;
}

double dRandom(std::mt19937_64& io_rng, int in_iMinExp, int in_iMaxExp) {
  const int iExp = in_iMinExp + static_cast<int>(io_rng() % static_cast<std::uint64_t>(in_iMaxExp - in_iMinExp + 1));
  double d = std::ldexp(1.0 + double(io_rng() >> 12) * 0x1p-52, iExp);
  if (io_rng() & 1) d = -d;
  switch (io_rng() % 16) {
    case 0: return 0.0;
    case 1: return -0.0;
    default: return d;
  }
}

TEST(IsotopCompl8, SqrtAgainstMpcAndStatusTransparent) {
  std::mt19937_64 rng(42);
  mpc_t z;
  mpc_init2(z, 53);
  double dWorstFirst = 0, dWorstSecond = 0;
  int nBeyondOne = 0;
  static constexpr int kRanges[][2] = {{-20, 20}, {-1000, 1000}, {1000, 1023}, {-1022, -1000}};
  for (int i = 0; i < kCases; ++i) {
    const auto* range = kRanges[i % 4];
    double c[2] = {dRandom(rng, range[0], range[1]), dRandom(rng, range[0], range[1])};
    if (i % 8 == 7) c[1] = dRandom(rng, -1022, 1023);
    const double x = c[0], y = c[1];
    CIsotopCopy t(theIsotopCompl8);
    t->roSetAtom(c, 1, 0);
    ClearFpStatusStub();
    RaiseFpException(1);
    t->SqrtUpdateN();
    ASSERT_EQ(uiClearFpStatus(), kFpOverflow) << x << " " << y;
    mpc_set_d_d(z, x, y, MPC_RNDNN);
    mpc_sqrt(z, z, MPC_RNDNN);
    double re = mpfr_get_d(mpc_realref(z), MPFR_RNDN), im = mpfr_get_d(mpc_imagref(z), MPFR_RNDN);
    // y = -0 counts as y = +0 (a non-negative imaginary part), unlike MPC's branch cut.
    if (y == 0) im = std::fabs(im);
    // Parts below the normal range are flushed to +0.
    if (std::fabs(re) < std::numeric_limits<double>::min()) re = 0;
    if (std::fabs(im) < std::numeric_limits<double>::min()) im = 0;
    if (x == 0 && y == 0) {
      ASSERT_EQ(Bits(c[0]), Bits(x));
      ASSERT_EQ(Bits(c[1]), Bits(y));
      continue;
    }
    // The part taken by the square root first (the real part for x >= 0) is within one ulp; the
    // other is a quotient by it and may add one more.
    const bool bRealFirst = !(x < 0);
    const double dFirst = bRealFirst ? dUlps(c[0], re) : dUlps(c[1], im);
    const double dSecond = bRealFirst ? dUlps(c[1], im) : dUlps(c[0], re);
    dWorstFirst = std::max(dWorstFirst, dFirst);
    dWorstSecond = std::max(dWorstSecond, dSecond);
    nBeyondOne += dSecond > 1;
    ASSERT_TRUE(dFirst <= 1.0 && dSecond <= 2.0)
        << std::hexfloat << x << " " << y << " got " << c[0] << " " << c[1] << " want " << re << " " << im;
    ASSERT_FALSE(std::signbit(c[0]));
  }
  mpc_clear(z);
  std::printf("complex double square root: worst %.2f ulp (root part), %.2f ulp (quotient part, %d of %d cases beyond 1)\n",
              dWorstFirst, dWorstSecond, nBeyondOne, kCases);
}

TEST(IsotopCompl8, SqrtCasesAndNorms) {
  struct Row {
    double x, y, re, im;
  };
  const double dMax = std::numeric_limits<double>::max();
  const Row rows[] = {{-4, 0, 0, 2}, {-4, -0.0, 0, 2}, {4, 0, 2, 0},
                      {0, 2, 1, 1}, {0, -2, 1, -1}, {-3, -4, 1, -2}, {1e300, 1e-300, 1e150, 0}};
  for (const Row& row : rows) {
    double c[2] = {row.x, row.y};
    CIsotopCopy t(theIsotopCompl8);
    t->roSetPointer(c);
    ClearFpStatusStub();
    t->SqrtUpdateN();
    EXPECT_EQ(uiClearFpStatus(), 0u) << row.x << " " << row.y;
    EXPECT_EQ(Bits(c[0]), Bits(row.re)) << row.x << " " << row.y;
    EXPECT_EQ(Bits(c[1]), Bits(row.im)) << row.x << " " << row.y;
  }
  // Scaled: no overflow on the way.
  double big[2] = {1.7e308, 1.7e308};
  CIsotopCopy t(theIsotopCompl8);
  t->roSetPointer(big);
  t->SqrtUpdateN();
  EXPECT_TRUE(std::isfinite(big[0]) && std::isfinite(big[1]));

  // Norms: |re| + |im|, the largest double for a sum out of range, the pending status kept.
  double c[2] = {-3, 4}, d = 0;
  CIsotopCopy dest(theIsotopReal8);
  dest->roSetPointer(&d);
  t->roSetPointer(c);
  t->OctahedNormNN(*dest);
  EXPECT_EQ(d, 7.0);
  c[0] = c[1] = 1.7e308;
  ClearFpStatusStub();
  RaiseFpException(0);
  t->OctahedNormNN(*dest);
  EXPECT_EQ(uiClearFpStatus(), kFpUnderflow);
  EXPECT_EQ(d, dMax);
  t->RePartAssignNN(*dest);
  EXPECT_EQ(d, 1.7e308);
  c[1] = -0.0;
  t->ImPartAssignNN(*dest);
  EXPECT_EQ(Bits(d), Bits(-0.0));
  double r = -2.5;
  CIsotopCopy r8(theIsotopReal8);
  r8->roSetPointer(&r);
  r8->OctahedNormNN(*dest);
  EXPECT_EQ(d, 2.5);
  r8->ImPartAssignNN(*dest);
  EXPECT_EQ(Bits(d), 0u);
  r8->RePartAssignNN(*dest);
  EXPECT_EQ(d, -2.5);
}

// A multi-precision element of layout {E, M}, real or complex, with its own words.
class CMultiElement {
 public:
  CMultiElement(ulong in_unE, ulong in_unM, bool in_bReal, std::vector<ulong> in_vWords = {})
      : object(Configure(in_unE, in_unM, in_bReal)), vWords(std::move(in_vWords)) {
    vWords.resize((in_bReal ? 1 : 2) * (in_unE + in_unM), 0);
    object->roSetAtom(vWords.data(), 1, 0);
  }
  SQuark Part(int i) {
    head = UQuarkHead(object->unGetExponentLength() / 32, object->unGetMantissaLength() / 32);
    return SQuark(head, vWords.data() + i * head.unGetWords());
  }
  static const AIsotop& Configure(ulong in_unE, ulong in_unM, bool in_bReal) {
    if (in_bReal) {
      theIsotopRealX.SetLayout(in_unE, in_unM);
      return theIsotopRealX;
    }
    theIsotopComplX.SetLayout(in_unE, in_unM);
    return theIsotopComplX;
  }

  CIsotopCopy object;
  std::vector<ulong> vWords;
  UQuarkHead head{1, 1};
};

constexpr ulong kX = 0x80000000u;  // exponent 0 of one word
constexpr ulong kOne = 0xC0000000u, kMinusOne = 0x40000000u;

TEST(IsotopRealX, InverseAndSquareRootsBitIdenticalToTheirSteps) {
  CQuarkSource source(9);
  for (int i = 0; i < 3000; ++i) {
    const ulong unE = 1 + static_cast<ulong>(source.Below(2)), unM = 1 + static_cast<ulong>(source.Below(4));
    CQuarkValue v = source.DrawNear(unE, unM, 0);
    CMultiElement x(unE, unM, true, v.vWords);
    x.object->InverseUpdateN();
    // 1 into a temporary of the element's layout, divided by x, assigned back.
    CQuarkValue t(unE, unM), y = v;
    t.View().roAssign(theQuarkOne).roDivUpdate(y.View());
    y.View().roAssign(t.View());
    ASSERT_EQ(x.vWords, y.vWords) << test::Describe(v);

    v.vWords[unE] |= kQuarkSignBit;
    CMultiElement s(unE, unM, true, v.vWords);
    s.object->SqrtUpdateN();
    CQuarkValue u = v;
    u.View().roInverseSqrtUpdate().roDivRevUpdate(theQuarkOne);
    ASSERT_EQ(s.vWords, u.vWords) << test::Describe(v);
  }
  // sqrt(0) is 0 without a flag; sqrt(4) is 2; 1/sqrt(4) is 1/2.
  CMultiElement zero(1, 2, true, {kX + 5, 0, 7});
  ClearFpStatusStub();
  zero.object->SqrtUpdateN();
  EXPECT_EQ(uiClearFpStatus(), 0u);
  EXPECT_EQ(zero.vWords, (std::vector<ulong>{kX + 5, 0, 7}));
  CMultiElement four(1, 2, true, {kX + 3, kOne, 0});
  four.object->SqrtUpdateN();
  EXPECT_EQ(four.vWords, (std::vector<ulong>{kX + 2, kOne, 0}));
  four.object->InverseSqrtUpdateN();
  EXPECT_EQ(four.vWords, (std::vector<ulong>{kX, 0xDA827999u, 0xFCEF3242u}));  // 1/sqrt(2)
}

TEST(IsotopMulti, NegationConjugationPartsAndSwaps) {
  CMultiElement c(1, 1, false, {kX + 1, kOne, kX, 0});  // (1, 0)
  c.object->NegateUpdateN();
  EXPECT_EQ(c.vWords, (std::vector<ulong>{kX + 1, kMinusOne, kX, 0}));  // the zero keeps its sign bit
  c.vWords[3] = kOne;
  c.object->ConjUpdateN();
  EXPECT_EQ(c.vWords[3], kMinusOne);

  // ConjSwapNN of (1, 2) and (3, 4) in two runs leaves (3, -4) and (1, -2); neighbours stay.
  std::vector<ulong> run = {kX + 1, kOne, kX + 2, kOne, 9, 9, 9, 9,
                            kX + 2, 0xE0000000u, kX + 3, kOne, 8, 8, 8, 8};
  theIsotopComplX.SetLayout(1, 1);
  CIsotopCopy a(theIsotopComplX), b(theIsotopComplX);
  a->roSetAtom(run.data(), 1, 0);
  b->roSetAtom(run.data() + 8, 1, 0);
  a->ConjSwapNN(*b);
  EXPECT_EQ(run, (std::vector<ulong>{kX + 2, 0xE0000000u, kX + 3, kMinusOne, 9, 9, 9, 9,
                                      kX + 1, kOne, kX + 2, kMinusOne, 8, 8, 8, 8}));
  a->SwapNN(*b);
  EXPECT_EQ(run[1], kOne);

  // Parts rounded into the destination's layout: 1 + 2^-40 into one mantissa word is 1.
  CMultiElement z(1, 2, false, {kX + 1, kOne, 0x00000100u, kX + 1, kMinusOne, 0});
  CMultiElement d(1, 1, true);
  z.object->RePartAssignNN(*d.object);
  EXPECT_EQ(d.vWords, (std::vector<ulong>{kX + 1, kOne}));
  z.object->ImPartAssignNN(*d.object);
  EXPECT_EQ(d.vWords, (std::vector<ulong>{kX + 1, kMinusOne}));
  CMultiElement r(1, 2, true, {kX + 1, kMinusOne, 0x00000100u});
  r.object->OctahedNormNN(*d.object);
  EXPECT_EQ(d.vWords, (std::vector<ulong>{kX + 1, kOne}));
  r.object->ImPartAssignNN(*d.object);
  EXPECT_EQ(d.vWords[1], 0u);
  r.object->NegateUpdateN();
  EXPECT_EQ(r.vWords, (std::vector<ulong>{kX + 1, kOne, 0x00000100u}));
}

TEST(IsotopComplX, NormLeavesTheSourceAndSaturates) {
  // (-3, -4) gives 7; (0, -4) gives 4; the source keeps its words.
  const std::vector<ulong> w = {kX + 2, 0x60000000u, kX + 3, 0x40000000u};
  CMultiElement c(1, 1, false, w);
  CMultiElement d(1, 2, true);
  ClearFpStatusStub();
  RaiseFpException(3);
  c.object->OctahedNormNN(*d.object);
  EXPECT_EQ(uiClearFpStatus(), kFpInvalid);
  EXPECT_EQ(d.vWords, (std::vector<ulong>{kX + 3, 0xF0000000u, 0}));
  EXPECT_EQ(c.vWords, w);
  c.vWords[1] = 0;
  c.object->OctahedNormNN(*d.object);
  EXPECT_EQ(d.vWords, (std::vector<ulong>{kX + 3, kOne, 0}));
  // A sum beyond the destination's range: every word of the destination all ones.
  CMultiElement big(2, 1, false, {0, kX + 0x7FFFFFFFu, kOne, 0, kX + 0x7FFFFFFFu, kOne});
  ClearFpStatusStub();
  big.object->OctahedNormNN(*d.object);
  EXPECT_EQ(uiClearFpStatus(), 0u);
  EXPECT_EQ(d.vWords, (std::vector<ulong>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

}  // namespace
}  // namespace velmora
