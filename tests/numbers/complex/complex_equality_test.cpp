// Equality of complex numbers with numbers of every class, in both orders, against exact rationals
// of both sides (GMP), and with machine integers.
#include <gtest/gtest.h>
#include <gmp.h>

#include <vector>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "tests/numbers/complex/complex_test_support.h"

namespace velmora {
namespace {

using namespace test;

// A number with its exact value.
struct SItem {
  ANumber* p;
  mpq_t re;
  mpq_t im;
  bool bComplex;
};

// Items enter through Add, which initialises both rationals. The helpers then fill in the exact
// value, and TearDown releases the rationals but not the numbers.
class ComplexEquality : public ComplexFixture {
 protected:
  void TearDown() override {
    for (SItem& k : items) mpq_clear(k.re), mpq_clear(k.im);
    ComplexFixture::TearDown();
  }
  // mpq_init sets both parts to 0, so a real number's im needs no further step. The returned
  // reference points into the vector and holds only until the vector reallocates.
  SItem& Add(ANumber& in_r, bool in_bComplex) {
    SItem& k = items.emplace_back();
    k.p = &in_r;
    k.bComplex = in_bComplex;
    mpq_init(k.re);
    mpq_init(k.im);
    return k;
  }
  // mpq_set_d converts a double without rounding, so 0.1f and 0.1 become different rationals,
  // while -0.0 becomes plain 0.
  void Machine(ANumber& in_r, double in_re, double in_im, bool in_bComplex) {
    SItem& k = Add(in_r, in_bComplex);
    mpq_set_d(k.re, in_re);
    mpq_set_d(k.im, in_im);
  }
  void Multi(CFComplexX& in_r) {
    SItem& k = Add(in_r, true);
    mpfr_t v;
    // 256 bits exceed the widest mantissa in the table, 4 words of 32 bits. The rational is thus
    // that of the value stored in the layout, not of the constructor arguments.
    mpfr_init2(v, 32 * 8);
    ToMpfr(in_r.sRe(), v);
    mpfr_get_q(k.re, v);
    ToMpfr(in_r.sIm(), v);
    mpfr_get_q(k.im, v);
    mpfr_clear(v);
  }
  void Rational(ANumber& in_r, unsigned long in_num, unsigned long in_den) {
    SItem& k = Add(in_r, false);
    mpq_set_ui(k.re, in_num, in_den);
    // mpq_equal needs both sides in lowest terms, which mpq_set_ui does not establish.
    mpq_canonicalize(k.re);
  }
  std::vector<SItem> items;
};

TEST_F(ComplexEquality, EveryPairAgainstRationals) {
  items.reserve(64);
  CPoolRef& ref = rCurrentPoolRef();
  static CFComplex4 c4a(0.1f, 0), c4b(0.5f, 0), c4c(3, 1e-30f), c4d(3, 0), c4e(0.75f, 0), c4f(0, -0.0f),
      c4g(5, 7);
  static CFComplex8 c8a(0.1, 0), c8b(0.5, 0), c8c(5, 7), c8d(1, 2), c8e(-0.0, 0), c8f(4294967295.0, 0);
  static CFReal4 r4a(0.1f), r4b(0.5f), r4c(3);
  static CFReal8 r8a(0.1), r8b(0.5), r8c(1), r8d(4294967295.0);
  for (CFComplex4* p : {&c4a, &c4b, &c4c, &c4d, &c4e, &c4f, &c4g}) Machine(*p, p->fRe, p->fIm, true);
  for (CFComplex8* p : {&c8a, &c8b, &c8c, &c8d, &c8e, &c8f}) Machine(*p, p->dRe, p->dIm, true);
  for (CFReal4* p : {&r4a, &r4b, &r4c}) Machine(*p, p->fValue, 0, false);
  for (CFReal8* p : {&r8a, &r8b, &r8c, &r8d}) Machine(*p, p->dValue, 0, false);
  Machine(CFRealX::roMake(UQuarkHead(1, 1), 0.5, ref), 0.5, 0, false);
  Machine(CFRealX::roMake(UQuarkHead(2, 3), 0.5, ref), 0.5, 0, false);
  Machine(CFRealX::roMake(UQuarkHead(1, 2), 0.1, ref), 0.1, 0, false);
  Multi(CFComplexX::roMake(UQuarkHead(1, 1), 0.5, 0.0, ref));
  Multi(CFComplexX::roMake(UQuarkHead(3, 4), 0.5, 0.0, ref));
  Multi(CFComplexX::roMake(UQuarkHead(1, 1), 5.0, 7.0, ref));
  Multi(CFComplexX::roMake(UQuarkHead(3, 4), 5.0, 7.0, ref));
  Multi(CFComplexX::roMake(UQuarkHead(1, 2), 0.1, 0.0, ref));
  Multi(CFComplexX::roMake(UQuarkHead(1, 1), 0.1f, 0.0f, ref));
  Multi(CFComplexX::roMake(UQuarkHead(1, 2), 4294967295.0, 0.0, ref));
  // 2^32 - 1 needs 32 significant bits, more than one mantissa word offers, so this item holds
  // 2^32 and must differ from the {1,2} item above.
  Multi(CFComplexX::roMake(UQuarkHead(1, 1), 4294967295.0, 0.0, ref));
  Rational(AFRealExact::roMake(ulong{3}, ulong{4}, true, ref), 3, 4);
  Rational(AFRealExact::roMake(ulong{1}, ulong{2}, true, ref), 1, 2);
  {
    ANumber& big = AFInteger::roMake(uint64{1} << 40, true, ref);
    // The cast checks that 2^40 really is held as a CFIntegerX, so that this class takes part in
    // the pairs.
    ASSERT_NE(dynamic_cast<CFIntegerX*>(&big), nullptr);
    SItem& k = Add(big, false);
    mpq_set_d(k.re, std::ldexp(1.0, 40));
  }
  static CFComplex8 c8g(std::ldexp(1.0, 40), 0);
  Machine(c8g, c8g.dRe, 0, true);
  Multi(CFComplexX::roMake(UQuarkHead(1, 1), std::ldexp(1.0, 40), 1.0, ref));
  ClearFpStatusStub();
  int iTrue = 0;
  for (SItem& a : items) {
    for (SItem& b : items) {
      // Pairs of two reals are left out. A mixed pair comes up twice, once in each order, and a
      // complex number also meets itself.
      if (!a.bComplex && !b.bComplex) continue;
      const bool bWant = mpq_equal(a.re, b.re) && mpq_equal(a.im, b.im);
      iTrue += bWant;
      EXPECT_EQ(*a.p == *b.p, bWant) << sDescribe(*a.p) << " == " << sDescribe(*b.p);
    }
  }
  // The 23 complex items equal themselves, so passing 36 takes at least 14 more equal ordered
  // pairs, made of different items.
  EXPECT_GT(iTrue, int(items.size()));  // the table holds equal pairs across classes
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST_F(ComplexEquality, MachineIntegers) {
  CPoolRef& ref = rCurrentPoolRef();
  CFComplex4 three(3, 0), threeI(3, 1e-30f), zero(0, -0.0f);
  CFComplex8 big8(4294967295.0, 0);
  CFComplexX& big12 = CFComplexX::roMake(UQuarkHead(1, 2), 4294967295.0, 0.0, ref);
  CFComplexX& big11 = CFComplexX::roMake(UQuarkHead(1, 1), 4294967295.0, 0.0, ref);
  CFComplexX& minus = CFComplexX::roMake(UQuarkHead(1, 1), -7.0, 0.0, ref);
  EXPECT_TRUE(three == slong{3});
  EXPECT_TRUE(three == ulong{3});
  EXPECT_FALSE(threeI == slong{3});
  EXPECT_TRUE(zero == slong{0});
  EXPECT_TRUE(big8 == ulong{4294967295u});
  // As 32-bit patterns -1 and 4294967295 are the same, so the comparison must go by value.
  EXPECT_FALSE(big8 == slong{-1});
  EXPECT_TRUE(big12 == ulong{4294967295u});
  EXPECT_FALSE(big11 == ulong{4294967295u});
  EXPECT_TRUE(minus == slong{-7});
  EXPECT_FALSE(minus == ulong{7});
  // The float and double forms through a temporary real.
  EXPECT_FALSE(CFComplex4(0.1f, 0) == 0.1);
  // Widening 0.1f to double does not give the double 0.1, hence false above and true here.
  EXPECT_TRUE(CFComplex4(0.1f, 0) == 0.1f);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

}  // namespace
}  // namespace velmora
