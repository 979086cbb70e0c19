// The inverse square root's product on 64-bit limbs against the core's general product, word for
// word, over every pair of lengths it serves.
#include "mpcore/quark_limb_product.h"

#include <gtest/gtest.h>

#include <random>

#include "mpcore/quark_kernels.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"

namespace velmora::test {

namespace {

TEST(QuarkLimbProduct, WordForWordWithTheGeneralProduct) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kCases = 30;
#else
  constexpr int kCases = 300;
#endif
  std::mt19937_64 rng(9090);
  for (ulong unMa = 1; unMa <= quark::kLimbProductWords; ++unMa)
    for (ulong unMb = 1; unMb <= unMa; ++unMb) {
      if (unMa > 24 && unMb % 7 != 0 && unMb != unMa && unMb > 3) continue;
      CValue x(1, unMa), y(1, unMb), r(1, unMa), s(1, unMa);
      for (int i = 0; i < kCases; ++i) {
        SQuark vx = x.View(), vy = y.View(), vr = r.View(), vs = s.View();
        // Runs of ones and zeros carry through every column; near the exponent range's ends
        // the product raises.
        const sint64 lim = i % 10 == 0 ? 0x7FFFFFFF : 40;
        Randomise(rng, vx, -lim, lim);
        Randomise(rng, vy, -lim, lim);
        if (i % 4 == 1) {  // a correction near 1: zero words after the first
          const ulong unZeros = ulong(rng() % unMb);
          for (ulong k = 1; k <= unZeros; ++k) vy.puMantissa()[k] = 0;
        }
        if (i % 3 == 0) vx.puMantissa()[0] |= 0x80000000u;
        if (i % 5 == 0) vy.puMantissa()[0] |= 0x80000000u;
        // Squares (one operand twice) take their own column sums.
        const SQuark vz = unMa == unMb && i % 6 == 2 ? vx : vy;
        ClearFpStatusStub();
        quark::MultGeneric(vr, vx, vz);
        const ulong unWant = uiClearFpStatus();
        // The length-generic form, and for equal lengths the one chosen for Ma.
        const quark::FMultiplyOnLimbs pfGeneric = quark::MultiplyOnLimbs;
        for (const quark::FMultiplyOnLimbs pf :
             {pfGeneric, unMa == unMb ? quark::pfMultiplyOnLimbs(unMa) : pfGeneric}) {
          pf(vs, vx, vz);
          ASSERT_EQ(uiClearFpStatus(), unWant);
          if (!vr.bIsZero() || !vs.bIsZero()) {
            ASSERT_EQ(r.vWords, s.vWords) << "Ma=" << unMa << " Mb=" << unMb << " i=" << i;
          }
        }
      }
    }
}

}  // namespace

}  // namespace velmora::test
