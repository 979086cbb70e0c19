// Identity of the number classes: type codes, names, kind predicates, sizes and zero tests, and
// the class table that later code reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"

namespace velmora {
namespace {

// Storage for objects outside the pools, aligned as a pool block is.
struct alignas(16) SStorage {
  // Must hold the object and the words stored behind it; the largest block built here is the
  // fraction of 8 + 32 + 16 = 56 bytes. The returned references point into this array, so the
  // storage has to outlive them.
  unsigned char a[256] = {};
};

// The E exponent words come first, so index E is the first mantissa word. The other words are
// filled with a nonzero pattern, which lets a zero test show that it does not look at them: with E
// = 2, M = 3 and firstMantissa 0, word 2 is zero and words 0, 1, 3 and 4 are not.
CFRealX& MakeRealX(SStorage& s, ulong E, ulong M, ulong firstMantissa) {
  auto* p = ::new (s.a) CFRealX(E, M);
  for (ulong i = 0; i < E + M; ++i) p->puWords()[i] = 0x80000000u;
  p->puWords()[E] = firstMantissa;
  return *p;
}

// Both parts start with their own E exponent words, so the same index E reaches the first mantissa
// word in either.
CFComplexX& MakeComplexX(SStorage& s, ulong E, ulong M, ulong reMantissa, ulong imMantissa) {
  auto* p = ::new (s.a) CFComplexX(E, M);
  p->puRe()[E] = reMantissa;
  p->puIm()[E] = imMantissa;
  return *p;
}

// n is a signed limb count: its magnitude gives the number of limbs, so -3 fills three. The loop
// runs to unLimbs(n), since n itself may be negative.
CFIntegerX& MakeIntegerX(SStorage& s, slong n) {
  auto* p = ::new (s.a) CFIntegerX(n);
  for (uint64 i = 0; i < CFIntegerX::unLimbs(n); ++i) p->puLimbs()[i] = 0x12345678u + ulong(i);
  return *p;
}

// The numerator is built first because the denominator lies directly behind it, at a distance
// equal to the numerator's size; its place is settled only once the numerator is there.
CFFractional& MakeFraction(SStorage& s, slong n, slong d) {
  auto* p = ::new (s.a) CFFractional();
  ::new (p->pvNumeratorStorage()) CFInteger4(n);
  ::new (p->pvDenominatorStorage()) CFInteger4(d);
  return *p;
}

// One expected row; pObject is not owned and must stay alive while the rows are checked.
struct SIdentity {
  const AObject* pObject;
  const char* zName;
  ulong unCode;
  uint64 unSize;
  bool bFloat, bReal, bFinite;
};

TEST(ObjectModel, NumberClassesAnswerCodeNameSizeAndPredicates) {
  SStorage sx, scx, six, sq, sqx;
  CInfUnsigned infU;
  CInfSigned infS(true);
  CFInteger4 i4(-7);
  CFReal4 r4(1.5f);
  CFReal8 r8(2.5);
  CFComplex4 c4(1.0f, 2.0f);
  CFComplex8 c8(1.0, 2.0);
  CFFractional& q = MakeFraction(sq, 1, 3);
  CFIntegerX& ix3 = MakeIntegerX(six, -3);

  // The fraction holds its integers whole: one multi-word numerator over a 32-bit denominator.
  auto* qx = ::new (sqx.a) CFFractional();
  // The three-limb numerator takes 32 bytes instead of 16, which moves the denominator and raises
  // the whole fraction from 40 to 56 bytes.
  CFFractional::roCopyIntegerAt(qx->pvNumeratorStorage(), ix3);
  ::new (qx->pvDenominatorStorage()) CFInteger4(5);

  // Sizes are this platform's: an 8-byte table pointer, fields packed after it, blocks in
  // multiples of 8 bytes.
  const SIdentity rows[] = {
      {&infU, "CInfUnsigned", 0x01, 8, false, false, false},
      {&infS, "CInfSigned", 0x09, 16, false, true, false},
      {&q, "CFFractional", 0x0b, 8 + 16 + 16, false, true, true},
      {qx, "CFFractional", 0x0b, 8 + 32 + 16, false, true, true},
      {&i4, "CFInteger4", 0x1b, 16, false, true, true},
      {&ix3, "CFIntegerX", 0x3b, 32, false, true, true},
      {&r4, "CFReal4", 0x0f, 16, true, true, true},
      {&r8, "CFReal8", 0x1f, 16, true, true, true},
      {&MakeRealX(sx, 1, 2, 0xC0000000u), "CFRealX", 0x3f, 32, true, true, true},
      {&c4, "CFComplex4", 0x07, 16, true, false, true},
      {&c8, "CFComplex8", 0x17, 24, true, false, true},
      {&MakeComplexX(scx, 1, 2, 0, 0), "CFComplexX", 0x37, 40, true, false, true},
  };
  for (const SIdentity& row : rows) {
    const AObject& o = *row.pObject;
    // The expectations below carry no message of their own, so the trace names the class on a
    // failure.
    SCOPED_TRACE(row.zName);
    EXPECT_STREQ(o.zClassName(), row.zName);
    EXPECT_EQ(o.unTypeCode(), row.unCode);
    EXPECT_EQ(o.unSizeOf(), row.unSize);
    EXPECT_EQ(o.unSizeOf() % 8, 0u);
    EXPECT_TRUE(o.bIsNumber());
    EXPECT_FALSE(o.bIsVector());
    EXPECT_FALSE(o.bIsMatrix());
    EXPECT_FALSE(o.bIsCompleteLU());
    EXPECT_FALSE(o.bIsHessenberg());
    EXPECT_EQ(o.bIsFloat(), row.bFloat);
    EXPECT_EQ(o.bIsReal(), row.bReal);
    EXPECT_EQ(o.bIsFinite(), row.bFinite);
    // The constant redefinitions agree with the code's bits, and the code with the table.
    EXPECT_EQ(o.bIsFloat(), (row.unCode & kTypeFloat) != 0);
    // A worked row: 0x1b of CFInteger4 has the real and finite bits but not the float bit, while
    // 0x09 of CInfSigned has the real bit alone of these three.
    EXPECT_EQ(o.bIsReal(), (row.unCode & kTypeReal) != 0);
    EXPECT_EQ(o.bIsFinite(), (row.unCode & kTypeFinite) != 0);
    // The qualified call bypasses virtual dispatch, so the base class's own answer is tested on
    // the same object as the override above.
    EXPECT_EQ(o.AObject::bIsFloat(), row.bFloat);
    EXPECT_EQ(o.AObject::bIsReal(), row.bReal);
    EXPECT_EQ(o.AObject::bIsFinite(), row.bFinite);
    EXPECT_EQ(bIsFiniteNumberCode(row.unCode), row.bFinite);
    const SClassInfo* pInfo = pFindClassByName(row.zName);
    // Ends the test on a missing entry, as the next line dereferences the pointer.
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->unTypeCode, row.unCode);
  }
}

TEST(ObjectModel, LayoutSizesFollowTheWordCounts) {
  struct SLayout {
    ulong E, M;
    // Expected bytes are 16 plus 4 per word, rounded up to a multiple of 8; a complex number
    // stores E + M words twice. For {1, 2} that is 16 + 12 = 28, so 32, and 16 + 24 = 40. {2, 3}
    // and {1, 4} agree because the sum of the words decides.
    uint64 unRealX, unComplexX;
  } layouts[] = {{1, 1, 24, 32}, {1, 2, 32, 40}, {2, 3, 40, 56}, {1, 4, 40, 56}};
  for (const SLayout& l : layouts) {
    EXPECT_EQ(CFRealX::unBlockBytes(l.E, l.M), l.unRealX) << l.E << "," << l.M;
    EXPECT_EQ(CFComplexX::unBlockBytes(l.E, l.M), l.unComplexX) << l.E << "," << l.M;
  }
  // Adding 7 before dividing rounds up to a multiple of 8: three limbs give 16 + 12 = 28, then 35
  // / 8 * 8 = 32. The sign of the count must not matter.
  for (slong n : {1, 2, 3, -1, -2, -3, -4})
    EXPECT_EQ(CFIntegerX::unBlockBytes(n), (16 + 4 * CFIntegerX::unLimbs(n) + 7) / 8 * 8) << n;
  // The limb count of the most negative count is taken without overflow.
  EXPECT_EQ(CFIntegerX::unLimbs(std::numeric_limits<slong>::min()), uint64{1} << 31);
  // 2^31 limbs of 4 bytes are 2^33 bytes, beyond 32 bits, so the size must be computed in 64 bits.
  EXPECT_EQ(CFIntegerX::unBlockBytes(std::numeric_limits<slong>::min()),
            16 + (uint64{4} << 31));
}

TEST(ObjectModel, ZeroTests) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  // One storage per case, because the table keeps pointers to all six objects until the loop reads
  // them.
  SStorage s1, s2, s3, s4, s5, s6;
  const struct {
    const AObject* p;
    bool bZero;
    const char* zCase;
  } cases[] = {
      {new (s1.a) CFReal4(0.0f), true, "CFReal4 0"},
      {new (s2.a) CFReal4(-0.0f), true, "CFReal4 -0"},
      {new (s3.a) CFReal4(fNaN), false, "CFReal4 NaN"},
      {new (s4.a) CFReal8(-0.0), true, "CFReal8 -0"},
      {new (s5.a) CFComplex4(-0.0f, 0.0f), true, "CFComplex4 (-0, 0)"},
      {new (s6.a) CFComplex4(0.0f, 1e-30f), false, "CFComplex4 (0, 1e-30)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.p->bIsZero(), c.bZero) << c.zCase;

  EXPECT_TRUE(CFInteger4(0).bIsZero());
  EXPECT_FALSE(CFInteger4(-1).bIsZero());
  EXPECT_FALSE(CFComplex8(0.0, -1.0).bIsZero());
  EXPECT_FALSE(CInfUnsigned().bIsZero());
  EXPECT_FALSE(CInfSigned(false).bIsZero());

  SStorage a, b;
  EXPECT_TRUE(MakeRealX(a, 2, 3, 0).bIsZero());  // only the first mantissa word decides
  EXPECT_FALSE(MakeRealX(b, 1, 2, 0xC0000000u).bIsZero());
  SStorage c1, c2, c3;
  EXPECT_TRUE(MakeComplexX(c1, 1, 2, 0, 0).bIsZero());
  // A zero real part is not enough: either part with a nonzero first mantissa word makes the
  // number nonzero.
  EXPECT_FALSE(MakeComplexX(c2, 1, 2, 0, 0xC0000000u).bIsZero());
  EXPECT_FALSE(MakeComplexX(c3, 2, 1, 0xC0000000u, 0).bIsZero());
  SStorage i, q;
  EXPECT_FALSE(MakeIntegerX(i, 2).bIsZero());
  EXPECT_FALSE(MakeFraction(q, 1, 2).bIsZero());
}

TEST(ObjectModel, ExactNumbersAnswerTheirParts) {
  SStorage si, sq;
  CFIntegerX& ix = MakeIntegerX(si, -2);
  // Limbs run from the least significant up, so the magnitude is 6 + 2^32. The low limb decides
  // evenness; the top limb 1 has 31 leading zeros, leaving 64 - 31 = 33 bits.
  ix.puLimbs()[0] = 6;  // even
  ix.puLimbs()[1] = 1;
  EXPECT_TRUE(ix.bIsMultiWord());
  EXPECT_TRUE(ix.bIsEven());
  EXPECT_TRUE(ix.bIsInteger());
  EXPECT_EQ(ix.unLeadingZeros(), 31u);
  EXPECT_EQ(ix.unBitLength(), 33u);
  // Addresses are compared, not values: an integer is its own numerator, and its denominator is
  // the one shared object that roMakeOne returns.
  EXPECT_EQ(&ix.roNumerator(), &ix);
  EXPECT_EQ(&ix.roDenominator(), &CFInteger4::roMakeOne());
  EXPECT_EQ(CFInteger4::roMakeOne().sValue, 1);
  ix.puLimbs()[1] = 0;  // an unnormalised top limb counts 32 leading zeros
  EXPECT_EQ(ix.unLeadingZeros(), 32u);

  CFInteger4 i4(-3);
  EXPECT_FALSE(i4.bIsMultiWord());
  EXPECT_FALSE(i4.bIsEven());
  EXPECT_EQ(&i4.roNumerator(), &i4);
  EXPECT_EQ(&i4.roDenominator(), &CFInteger4::roMakeOne());

  CFFractional& q = MakeFraction(sq, -2, 7);
  EXPECT_FALSE(q.bIsInteger());
  EXPECT_EQ(static_cast<CFInteger4&>(q.roNumerator()).sValue, -2);
  EXPECT_EQ(static_cast<CFInteger4&>(q.roDenominator()).sValue, 7);
  // The distance between the two parts must be the numerator's size, the rule that lets a
  // numerator of any length precede the denominator.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&q.roDenominator()) -
                reinterpret_cast<unsigned char*>(&q.roNumerator()),
            static_cast<std::ptrdiff_t>(q.roNumerator().unSizeOf()));
}

TEST(ObjectModel, ClassTableCoversEveryConcreteClassOnce) {
  // 11 is the number of classes in the identity test above; 48 is the eight container families
  // sampled below times six element types.
  EXPECT_EQ(unClassCount, 11u + 48u);
  std::set<ulong> codes;
  std::set<std::string> names;
  for (const SClassInfo& info : aClassTable) {
    // insert answers false for a value already present, so a repeated code or name fails on its
    // second appearance.
    EXPECT_TRUE(codes.insert(info.unTypeCode).second) << info.zName;
    EXPECT_TRUE(names.insert(info.zName).second) << info.zName;
    // The lookup must return the table's own entry, hence the comparison of addresses.
    EXPECT_EQ(pFindClassByTypeCode(info.unTypeCode), &info);
    EXPECT_NE(info.unTypeCode & kTypeNumber, 0u) << info.zName;
    EXPECT_NE((info.unTypeCode & kTypeWidthMask), 0x20u) << info.zName;
  }
  // 0x21 joins the number bit to the width 0x20 that the loop has just ruled out, so the lookup
  // must answer null.
  EXPECT_EQ(pFindClassByTypeCode(0x21), nullptr);

  // Containers: family code plus the element's number code, elements in the order 0 to 5.
  const struct {
    // The code splits as the comment says: 0x4f is 0x40 + 0x0f of CFReal4, and 0x60bf is 0x6080 +
    // 0x3f of CFRealX.
    const char* zName;
    ulong unCode, unElement;
    bool bVector, bMatrix, bLU, bHessenberg, bSquareMatrix, bReal;
  } containers[] = {
      {"CUVectorReal4", 0x4f, 0, true, false, false, false, false, true},
      {"CUVectorComplX", 0x77, 5, true, false, false, false, false, false},
      {"CUMatrixRectReal8", 0x9f, 1, false, true, false, false, false, true},
      {"CUMatrixSqGenCompl4", 0x2087, 3, false, true, false, false, true, false},
      {"CUMatrixSqHermRealX", 0x60bf, 2, false, true, false, false, true, true},
      {"CUCompleteLUGenCompl8", 0x20d7, 4, false, false, true, false, false, false},
      {"CUCompleteLUHermReal4", 0x60cf, 0, false, false, true, false, false, true},
      {"CUHessenbergGenComplX", 0x2137, 5, false, false, false, true, false, false},
      {"CUHessenbergHermReal8", 0x611f, 1, false, false, false, true, false, true},
  };
  for (const auto& c : containers) {
    const SClassInfo* p = pFindClassByName(c.zName);
    ASSERT_NE(p, nullptr) << c.zName;
    EXPECT_EQ(p->unTypeCode, c.unCode) << c.zName;
    EXPECT_EQ(p->unElementType, c.unElement) << c.zName;
    // The kind is compared as a whole field. A test of single bits would mislead: 0x20cf contains
    // both the 0x40 of a vector and the 0x80 of a matrix, yet is a CompleteLU.
    const ulong kind = c.unCode & kTypeKindMask;
    EXPECT_EQ(kind == kKindVector, c.bVector) << c.zName;
    EXPECT_EQ(kind == kKindMatrix, c.bMatrix) << c.zName;
    EXPECT_EQ(kind == kKindCompleteLU, c.bLU) << c.zName;
    EXPECT_EQ(kind == kKindHessenberg, c.bHessenberg) << c.zName;
    EXPECT_EQ(bIsSquareMatrixCode(c.unCode), c.bSquareMatrix) << c.zName;
    EXPECT_EQ((c.unCode & kTypeReal) != 0, c.bReal) << c.zName;
    EXPECT_NE(c.unCode & kTypeFloat, 0u) << c.zName;
    // A container keeps its element's low bits, the finite one included, so the function has to
    // look at more than that bit.
    EXPECT_FALSE(bIsFiniteNumberCode(c.unCode)) << c.zName;
  }
  EXPECT_EQ(rClassInfo(EClass::CFRealX).unElementType, kElementRealX);
  EXPECT_EQ(rClassInfo(EClass::CFInteger4).unElementType, kNoElementType);
}

}  // namespace
}  // namespace velmora
