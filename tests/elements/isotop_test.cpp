// Element-type objects as far as numbers use them: the factory, partner and result types, zeros
// of an element type, the element type of a multi-precision value, and exact numbers converted
// for an element type.
#include <gmp.h>
#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <string>

#include "elements/isotop.h"
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// Checks how element types are chosen, combined and tied to number objects. SType reduces a type
// object to its class name and word counts, and ExpectType compares that with a table row. The
// first tests cover choosing by bit lengths, by a pair of types, and by the value of a
// multi-precision number. The ElementNumbers tests then make numbers in a pool and check that the
// type object passed in ends up aimed at the number's storage. Multi-precision results can come
// back in a shared instance, so they are checked at once or copied before the next call.
struct SType {
  std::string sClass;
  ulong unE = 0;
  ulong unM = 0;
};

// Word counts are filled in only for the multi-precision classes and stay 0 for the others, which
// lets table rows name just the class there.
SType sTypeOf(const AIsotop& in_r) {
  SType s{in_r.zClassName(), 0, 0};
  if (in_r.unElementType() == kElementRealX || in_r.unElementType() == kElementComplX) {
    s.unE = in_r.unGetExponentLength() / 32;
    s.unM = in_r.unGetMantissaLength() / 32;
  }
  return s;
}

void ExpectType(const AIsotop& in_r, const SType& in_want, const std::string& in_sWhat) {
  const SType got = sTypeOf(in_r);
  EXPECT_EQ(got.sClass, in_want.sClass) << in_sWhat;
  EXPECT_EQ(got.unE, in_want.unE) << in_sWhat;
  EXPECT_EQ(got.unM, in_want.unM) << in_sWhat;
}

TEST(Isotop, FactoryPicksThePrecisionForTheBits) {
  struct Row {
    ulong e, m;
    SType real, complex;
  };
  // Singles reach to 8 exponent and 24 mantissa bits, doubles to 11 and 53; going over in either
  // one moves the type up. Multi-precision lengths round up to whole words of 32 bits, at least
  // one each: 33 and 100 bits give 2 and 4 words, and 0 exponent bits still give 1.
  const Row rows[] = {
      {0, 0, {"CIsotopReal4"}, {"CIsotopCompl4"}},
      {8, 24, {"CIsotopReal4"}, {"CIsotopCompl4"}},
      {9, 24, {"CIsotopReal8"}, {"CIsotopCompl8"}},
      {11, 53, {"CIsotopReal8"}, {"CIsotopCompl8"}},
      {0, 53, {"CIsotopReal8"}, {"CIsotopCompl8"}},
      {12, 24, {"CIsotopRealX", 1, 1}, {"CIsotopComplX", 1, 1}},
      {12, 32, {"CIsotopRealX", 1, 1}, {"CIsotopComplX", 1, 1}},
      {12, 33, {"CIsotopRealX", 1, 2}, {"CIsotopComplX", 1, 2}},
      {0, 54, {"CIsotopRealX", 1, 2}, {"CIsotopComplX", 1, 2}},
      {64, 64, {"CIsotopRealX", 2, 2}, {"CIsotopComplX", 2, 2}},
      {33, 100, {"CIsotopRealX", 2, 4}, {"CIsotopComplX", 2, 4}},
  };
  for (const Row& row : rows) {
    const std::string s = std::to_string(row.e) + "," + std::to_string(row.m);
    ExpectType(roGetIsotop(row.e, row.m, true), row.real, s);
    ExpectType(roGetIsotop(row.e, row.m, false), row.complex, s);
  }
  // Lengths near 2^32 bits take 2^27 words, counted in 64 bits rather than wrapped to none.
  roGetIsotop(0xFFFFFFFFu, 0xFFFFFFFFu, true);
  EXPECT_EQ(theIsotopRealX.head.unExponentWords, 0x8000000u);
  EXPECT_EQ(theIsotopRealX.head.unMantissaWords, 0x8000000u);
  roGetIsotop(0xFFFFFFF0u, 24, false);
  EXPECT_EQ(theIsotopComplX.head.unExponentWords, 0x8000000u);
  EXPECT_EQ(theIsotopComplX.head.unMantissaWords, 1u);
  float aValues[4];
  theIsotopRealX.SetLayout(1, 1);
  // Layout {1, 1} has two words per element, so stride 3 is stored as 6 words.
  theIsotopRealX.roSetAtom(aValues, 3, 1);
  roGetIsotop(0, 54, true);
  // Choosing a new layout changes the words per element to 3 but leaves the aim alone: pointer and
  // scaled stride still follow the old layout, so a run must be aimed again after a change of
  // layout.
  EXPECT_EQ(theIsotopRealX.unWordsPerElement, 3u);
  EXPECT_EQ(theIsotopRealX.pvCurrent, static_cast<void*>(aValues));
  EXPECT_EQ(theIsotopRealX.sStride, 3 * 2);  // scaled by the W of the aim
  roGetIsotop(0, 54, false);
  // A complex element has two parts of 1 + 2 words each.
  EXPECT_EQ(theIsotopComplX.unWordsPerElement, 6u);
}

TEST(Isotop, PartnersAndResultTypes) {
  ExpectType(theIsotopReal8.roGetWiderIsotop(), {"CIsotopRealX", 1, 2}, "wider double");
  theIsotopRealX.SetLayout(2, 3);
  // Widening a multi-precision type adds an exponent word, keeps the mantissa, and is written to
  // the shared instance itself, which is why the next line checks that instance and not a return
  // value.
  theIsotopRealX.roGetWiderIsotop();
  ExpectType(theIsotopRealX, {"CIsotopRealX", 3, 3}, "wider of the instance itself");
  ExpectType(theIsotopCompl8.roGetWiderIsotop(), {"CIsotopComplX", 1, 2}, "wider complex double");
  ExpectType(theIsotopCompl4.roGetRealIsotop(), {"CIsotopReal4"}, "real of complex single");

  // The result is complex if either operand is, and takes the larger precision of the two, in
  // whichever order they stand.
  ExpectType(theIsotopReal4.roGetResultIsotop(theIsotopReal4), {"CIsotopReal4"}, "4 4");
  ExpectType(theIsotopReal4.roGetResultIsotop(theIsotopCompl8), {"CIsotopCompl8"}, "4 c8");
  ExpectType(theIsotopReal8.roGetResultIsotop(theIsotopCompl4), {"CIsotopCompl8"}, "8 c4");
  theIsotopRealX.SetLayout(1, 1);
  // The copy holds on to layout {1, 1} while the shared instance is laid out again below.
  CIsotopCopy x11(theIsotopRealX);
  // The 53 mantissa bits of a double need two words, so the mantissa grows from 1 word to 2.
  ExpectType(x11->roGetResultIsotop(theIsotopReal8), {"CIsotopRealX", 1, 2}, "x11 8");
  theIsotopRealX.SetLayout(2, 1);
  CIsotopCopy x21(theIsotopRealX);
  // Exponent and mantissa words are each the larger of the two sides: 2 from x21 and 2 from the
  // double.
  ExpectType(x21->roGetResultIsotop(theIsotopCompl8), {"CIsotopComplX", 2, 2}, "x21 c8");
  theIsotopRealX.SetLayout(1, 3);
  CIsotopCopy x13(theIsotopRealX);
  ExpectType(theIsotopCompl4.roGetResultIsotop(*x13), {"CIsotopComplX", 1, 3}, "c4 x13");
}

TEST(Isotop, ElementTypeOfAMultiPrecisionValue) {
  struct Row {
    ulong unExponent;  // one exponent word
    ulong unMantissa;
    ulong unBits;
    SType want;
  };
  // The range is judged after rounding to the requested bits. 0xFFFFFFC0 is a sign bit and 25 one
  // bits; rounded to 24 bits it carries to the next power of two. At exponent -126 this lifts the
  // value to 2^-126, the smallest normal single, and at 128 it pushes it to 2^128, beyond the
  // singles.
  const Row rows[] = {
      {0x80000000u + 101, 0xC0000000u, 24, {"CIsotopReal4"}},        // 2^100
      {0x80000000u + 201, 0xC0000000u, 24, {"CIsotopReal8"}},        // 2^200
      {0x80000000u + 2001, 0xC0000000u, 24, {"CIsotopRealX", 1, 1}},  // 2^2000
      {0x80000000u - 126, 0xFFFFFFC0u, 24, {"CIsotopReal4"}},        // rounds up to 2^-126
      {0x80000000u - 126, 0xC0000000u, 24, {"CIsotopReal8"}},
      {0x80000000u + 128, 0xFFFFFFC0u, 24, {"CIsotopReal8"}},        // rounds up to 2^128
      {0x80000000u + 128, 0xC0000000u, 24, {"CIsotopReal4"}},
      {0x80000000u + 5, 0xC0000000u, 100, {"CIsotopRealX", 1, 4}},
  };
  for (const Row& row : rows) {
    ulong aWords[] = {row.unExponent, row.unMantissa};
    // SQuark pairs a head, which tells the word counts, with the bare words; this head stands for
    // one exponent and one mantissa word.
    const SQuark q(theQuarkHeadM1, aWords);
    ExpectType(q.roGetIsotop(row.unBits), row.want, std::to_string(row.unExponent - 0x80000000u));
  }
  // Two mantissa words at the edges of the double range: only a value that rounds up to a
  // power of two crosses over.
  struct Row2 {
    ulong unExponent;
    ulong unFirst, unSecond;
    SType want;
  };
  // Below the sign bit, 0xFFFFFE00 as second word makes 31 + 23 = 54 one bits, which round up at
  // 53 bits, while 0xFFFFFC00 makes exactly 53 and stays put. So at exponent 1024 the first leaves
  // the double range and the second is the largest double.
  const Row2 rows2[] = {
      {0x80000000u - 1022, 0xFFFFFFFFu, 0xFFFFFE00u, {"CIsotopReal8"}},
      {0x80000000u - 1022, 0xFFFFFFFFu, 0xFFFFFC00u, {"CIsotopRealX", 1, 2}},
      {0x80000000u + 1024, 0xFFFFFFFFu, 0xFFFFFE00u, {"CIsotopRealX", 1, 2}},
      {0x80000000u + 1024, 0xFFFFFFFFu, 0xFFFFFC00u, {"CIsotopReal8"}},
      {0x80000000u + 1023, 0xC0000000u, 0, {"CIsotopReal8"}},
  };
  for (const Row2& row : rows2) {
    ulong aWords[] = {row.unExponent, row.unFirst, row.unSecond};
    const SQuark q(theQuarkHeadM2, aWords);
    ExpectType(q.roGetIsotop(53), row.want, std::to_string(row.unExponent - 0x80000000u));
  }
  ulong aWide[] = {0, 0x80000001u, 0xC0000000u};  // x = 2^32
  // Two exponent words, the low one first, and one mantissa word. An exponent of 2^32 does not fit
  // one word, so the result keeps two, and 100 bits ask for four mantissa words.
  const UQuarkHead wide(2, 1);
  ExpectType(SQuark(wide, aWide).roGetIsotop(100), {"CIsotopRealX", 2, 4}, "2^2^32");
}

class ElementNumbers : public ::testing::Test {
 protected:
  // Creates a pool only when none is current, so later tests go on with the same one. The status
  // is cleared because several tests expect it to be empty at their end.
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    uiClearFpStatus();
  }
  CPoolRef* ref = nullptr;
};

TEST_F(ElementNumbers, ZeroOfEveryElementTypeIsAimedAt) {
  {
    CIsotopCopy t(theIsotopReal4);
    // roMakeZero does two things: it makes the number in the pool and aims the type object at its
    // value. A copy is passed so that the shared instance keeps its own aim.
    auto* p = static_cast<CFReal4*>(ANumber::roMakeZero(*t, *ref));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->zClassName(), "CFReal4");
    EXPECT_TRUE(t->bIsAt(&p->fValue));
  }
  {
    CIsotopCopy t(theIsotopCompl8);
    auto* p = static_cast<CFComplex8*>(ANumber::roMakeZero(*t, *ref));
    EXPECT_STREQ(p->zClassName(), "CFComplex8");
    EXPECT_TRUE(p->bIsZero());
    // A complex run starts at the real part, so that is the address to expect.
    EXPECT_TRUE(t->bIsAt(&p->dRe));
  }
  {
    CIsotopCopy t(roGetIsotop(64, 96, false));
    auto* p = static_cast<CFComplexX*>(ANumber::roMakeZero(*t, *ref));
    EXPECT_STREQ(p->zClassName(), "CFComplexX");
    EXPECT_EQ(p->oHead.unExponentWords, 2u);
    EXPECT_EQ(p->oHead.unMantissaWords, 3u);
    EXPECT_TRUE(p->bIsZero());
    EXPECT_TRUE(t->bIsAt(p->puRe()));
    // Read through the type object and not the number, to show that both see the same storage.
    EXPECT_TRUE(t->bIsZeroN());
  }
  {
    CIsotopCopy t(roGetIsotop(32, 64, true));
    auto* p = static_cast<CFRealX*>(ANumber::roMakeZero(*t, *ref));
    EXPECT_STREQ(p->zClassName(), "CFRealX");
    EXPECT_TRUE(t->bIsAt(p->puWords()));
  }
}

TEST_F(ElementNumbers, ComplexAssemblyFromRealParts) {
  float fRe = 1.5f;
  double dIm = -0.1;
  CIsotopCopy re(theIsotopReal4);
  re->roSetPointer(&fRe);
  CIsotopCopy im(theIsotopReal8);
  im->roSetPointer(&dIm);
  // A single and a double give CIsotopReal8, whose complex partner is CIsotopCompl8; both parts
  // then fit without rounding.
  CIsotopCopy dest(re->roGetResultIsotop(*im).roGetComplexIsotop());
  auto* p = static_cast<CFComplex8*>(ANumber::roMakeZero(*dest, *ref));
  // dest was aimed at p by roMakeZero, so the assembled value appears in p's fields.
  re->ComplexAssignNNN(*im, *dest);
  EXPECT_EQ(p->dRe, 1.5);
  EXPECT_EQ(p->dIm, -0.1);
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 0);
  try {
    // A complex object cannot supply a real part, so the call must throw 301. Reaching the next
    // line means that it did not.
    dest->ComplexAssignNNN(*im, *dest);
    ADD_FAILURE();
  } catch (const zb::AException& e) {
    EXPECT_EQ(e.iCode(), 301);
  }
}

TEST_F(ElementNumbers, ExactNumbersWidenToFitTheElementType) {
  const ulong aTen40[] = {0, 0xB9F56100u, 0x5CA4BFABu, 0x6329F1C3u, 0x1D};  // 10^40
  // Five words, the lowest first. 10^40 is above the largest single, about 3.4 * 10^38, but well
  // within the doubles.
  auto& rBig = static_cast<AFRealExact&>(AFInteger::roMake(aTen40, 5, true, *ref));
  struct Row {
    AFRealExact* pX;
    AIsotop* pType;
    const char* zClass;
    SType want;
  };
  // 10^400 = 2^400 * 5^400: 5^400 has 929 bits.
  mpz_t z;
  mpz_init(z);
  mpz_ui_pow_ui(z, 10, 400);
  // 400 + 929 = 1329 bits give 1329 / 32 + 1 = 42 words, enough for the whole number.
  std::vector<ulong> limbs(mpz_sizeinbase(z, 2) / 32 + 1);
  std::size_t unCount = 0;
  // Order -1 puts the lowest word first, as in aTen40; each word has 4 bytes in native byte order.
  mpz_export(limbs.data(), &unCount, -1, 4, 0, 0, z);
  mpz_clear(z);
  auto& rHuge = static_cast<AFRealExact&>(AFInteger::roMake(limbs.data(), unCount, true, *ref));
  auto& rThird = static_cast<AFRealExact&>(AFRealExact::roMake(ulong{1}, ulong{3}, true, *ref));
  theIsotopComplX.SetLayout(2, 3);
  // Copied so that layout {2, 3} is still there when its row comes up, whatever the earlier
  // conversions do to the shared instance.
  CIsotopCopy complexX(theIsotopComplX);
  // Only the range forces a wider type: 1/3 is rounded and stays a single, while 10^400 goes to
  // multi-precision with the mantissa words of the type asked for, 2 for a double and 1 for a
  // single. A complex type yields its real counterpart, as the numbers are real.
  const Row rows[] = {
      {&rBig, &theIsotopReal4, "CFReal8", {"CIsotopReal8"}},
      {&rBig, &theIsotopCompl4, "CFReal8", {"CIsotopReal8"}},
      {&rThird, &theIsotopReal4, "CFReal4", {"CIsotopReal4"}},
      {&rThird, &theIsotopCompl8, "CFReal8", {"CIsotopReal8"}},
      {&rHuge, &theIsotopReal8, "CFRealX", {"CIsotopRealX", 1, 2}},
      {&rHuge, &theIsotopReal4, "CFRealX", {"CIsotopRealX", 1, 1}},
      {&rThird, &*complexX, "CFRealX", {"CIsotopRealX", 2, 3}},
  };
  for (const Row& row : rows) {
    CIsotopCopy t(*row.pType);
    // t goes in as the wanted type and comes back as the type really used, aimed at the new
    // number, so the shared instance in the row must not be passed directly.
    AFRealFloat& r = row.pX->roConvertForElementType(t, *ref);
    EXPECT_STREQ(r.zClassName(), row.zClass);
    EXPECT_FALSE(r.bIsZero());
    // Character 6 of the class name is the precision: 4, 8 or X. It selects the cast, and with it
    // the member that holds the value.
    EXPECT_TRUE(t->bIsAt(r.zClassName()[6] == '4'   ? static_cast<void*>(&static_cast<CFReal4&>(r).fValue)
                         : r.zClassName()[6] == '8' ? static_cast<void*>(&static_cast<CFReal8&>(r).dValue)
                                                    : static_cast<void*>(static_cast<CFRealX&>(r).puWords())));
    ExpectType(*t, row.want, row.zClass);
    // Rounding 1/3 or overflowing a narrower type on the way must leave no flag behind.
    EXPECT_EQ(uiClearFpStatus(), 0u);
  }
}

}  // namespace
}  // namespace velmora
