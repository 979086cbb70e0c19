// Multi-word integers and fractions compared with floating numbers, against GMP's exact order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

using namespace test;

// The fixture makes sure a pool exists; the test builds exact numbers in it once and compares each
// with the whole list of doubles.
class ExactFloatCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  }
};

TEST_F(ExactFloatCompare, AgreesWithTheExactOrder) {
  CPoolRef& ref = *CPoolRef::pCurrent;
  std::mt19937_64 gen(9);
  std::vector<ANumber*> exacts;
  // Includes values next to a double but not equal to one: 2^53 + 1 needs 54 bits, so an
  // implementation that rounded it to double would find it equal to 2^53. -2^31 fits 32 bits while
  // +2^31 does not, so both integer classes occur.
  for (uint64 m : {uint64{1} << 40, (uint64{1} << 53) + 1, ~uint64{0}, uint64{0x80000000u},
                   uint64{0xFFFFFFFFu}})
    for (bool s : {true, false})
      if (m > 0x7FFFFFFF || !s) exacts.push_back(&AFInteger::roMake(m, s, ref));
  for (auto [n, d] : {std::pair{uint64{1}, uint64{2}}, {3, 4}, {1, 3}, {7, uint64{1} << 40},
                      {(uint64{1} << 60) + 1, 8}, {5, 3}})
    for (bool s : {true, false}) exacts.push_back(&AFRealExact::roMake(n, d, s, ref));
  std::vector<double> doubles = {0.0, 0.5, -0.5, 0.75, 1.0 / 3, std::ldexp(1.0, 40),
                                 -std::ldexp(1.0, 40), std::ldexp(1.0, 53), 18446744073709551616.0,
                                 2147483648.0, -2147483648.0, 4294967295.0, 1e300, -1e-300,
                                 std::ldexp(7.0, -40), std::ldexp(1.0, 57), 5.0 / 3};
  // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -100 to 39,
  // so the scaling does not round either.
  for (int i = 0; i < 60; ++i)
    doubles.push_back(std::ldexp(static_cast<double>(gen() >> 11), static_cast<int>(gen() % 140) - 100) *
                      (gen() % 2 ? 1 : -1));
  CMpq e, x;
  for (ANumber* pN : exacts) {
    ASSERT_EQ(sCheckExact(*pN, e.q), "");
    for (double d : doubles) {
      mpq_set_d(x.q, d);
      // The order is that of the double relative to the exact number, matching the comparisons
      // below with the floating number on the left. mpq_set_d converts without rounding, so this
      // order is exact.
      const int iOrder = mpq_cmp(x.q, e.q);
      CFReal8 r8(d);
      EXPECT_EQ(r8.operator==(*pN), iOrder == 0) << d;
      EXPECT_EQ(r8 > *pN, iOrder > 0) << d;
      EXPECT_EQ(r8 < *pN, iOrder < 0) << d;
      // The first complex number is real and must compare like d; the second has imaginary part 1
      // and can equal no real number.
      CFComplex8 c8(d, 0.0), c8i(d, 1.0);
      EXPECT_EQ(c8.operator==(*pN), iOrder == 0) << d;
      EXPECT_FALSE(c8i.operator==(*pN)) << d;
      // The same value as a multi-precision number of a longer layout.
      CFRealX& rx = roMakeInBlock<CFRealX>(ref, CFRealX::unBlockBytes(2, 3), 2u, 3u);
      SQuarkM2 view(d);
      // Gives rx its value, so the comparisons must follow it. Its three mantissa words are more
      // than the 53 bits of d need.
      rx.sView().roAssign(view);
      EXPECT_EQ(rx.operator==(*pN), iOrder == 0) << d;
      EXPECT_EQ(rx > *pN, iOrder > 0) << d;
      EXPECT_EQ(rx < *pN, iOrder < 0) << d;
      // And as a float when it is one.
      const auto f = static_cast<float>(d);
      // The round trip admits only doubles that a float holds exactly, so iOrder still applies:
      // 0.5 passes and 1.0 / 3 does not. Subnormal floats are left out, and zero needs its own
      // clause because isnormal(0) is false.
      if (static_cast<double>(f) == d && std::isfinite(f) && (f == 0.0f || std::isnormal(f))) {
        CFReal4 r4(f);
        EXPECT_EQ(r4.operator==(*pN), iOrder == 0) << d;
        EXPECT_EQ(r4 > *pN, iOrder > 0) << d;
        EXPECT_EQ(r4 < *pN, iOrder < 0) << d;
      }
    }
  }
  // The probe's own narrowings of 1e300 and -1e-300 leave flags that are no result of the library.
  ClearFpStatusStub();
}

}  // namespace
}  // namespace velmora
