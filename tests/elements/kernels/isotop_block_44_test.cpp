// The single-precision block's kernels through their groups, against an MPFR replay of each
// stored part: intermediates to nearest at 53 bits, the stored part to nearest at 24 bits with
// subnormals.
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
#include "runtime/fp_status.h"

namespace velmora {
namespace {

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

bool bSameFloat(float in_f, float in_g) {
  return std::isnan(in_f) ? std::isnan(in_g) : std::bit_cast<std::uint32_t>(in_f) == std::bit_cast<std::uint32_t>(in_g);
}

// Random singles biased to the edges: signed zeros, subnormals, the largest finite values,
// infinities, NaN, and values whose difference ties at 24 bits.
float fDraw(std::mt19937& io_rRandom) {
  static const float aEdges[] = {0.0f,  -0.0f, 1.0f, -1.0f, 3.4028235e38f, -3.4028235e38f,
                                 1e-45f, -1e-45f, 1.1754942e-38f, 1.17549435e-38f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), 16777217.0f, 0.5f};
  const std::uint32_t u = io_rRandom();
  if (u % 4 == 0) return aEdges[(u >> 8) % std::size(aEdges)];
  if (u % 4 == 1) return static_cast<float>(static_cast<int>(u >> 8) % 4097 - 2048);  // small integers
  const std::uint32_t r = io_rRandom();
  if (u % 4 == 2) return std::bit_cast<float>(r);  // any pattern
  // Exponents near 1, so that sums and differences cancel and round.
  return std::bit_cast<float>((r & 0x807FFFFFu) | static_cast<std::uint32_t>(117 + (u >> 8) % 20) << 23);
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
        for (float& x : a) x = fDraw(random);
        for (float& x : d) x = fDraw(random);
        float fBeta = fDraw(random);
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

}  // namespace
}  // namespace velmora
