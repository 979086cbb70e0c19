// Clones: one new block through the pool reference, the header copy-constructed, the inline
// words copied; the copy is independent of its source.
#include <gtest/gtest.h>

#include <cstring>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// Gives each test the current pool reference, creating a pool only when there is none, and helpers
// that compare the tag in a block's slot with the one its pool and class call for.
class Clone : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
  }
  CPoolRef* ref = nullptr;

  // The tag is not in the object: it is reached through the header belonging to the block, so the
  // pointer must be the start of a pool block, not an embedded or stack object.
  static ulong unTagOf(const void* in_pv) {
    return CMemory::pGetHeader(const_cast<void*>(in_pv))->pSlot->unTag;
  }
  // Combines the object mark, the pool's number and the class bit, which is set only for a nonzero
  // class.
  ulong unObjectTag(int in_iClass) const {
    return CMemory::kTagObject | ref->pGetPool()->unGetNumber() |
           (in_iClass != 0 ? CMemory::kTagClass1 : 0);
  }
};

TEST_F(Clone, MultiWordRealIsOneIndependentBlock) {
  // The block size and the constructor must be given the same word counts, since the 2 + 3 words
  // lie inline in the block.
  CFRealX& x = roMakeInBlock<CFRealX>(*ref, CFRealX::unBlockBytes(2, 3), 2u, 3u);
  const ulong aWords[] = {0x80000001u, 0x80000000u, 0xC0000000u, 0x12345678u, 0x9ABCDEF0u};
  std::memcpy(x.puWords(), aWords, sizeof(aWords));
  // Taken after x exists, so the differences below belong to the clone alone: one block of x's
  // size.
  const ulong unBlocks = CMemory::unBlockCount;
  const ulong unBytes = CMemory::unBytesInUse;

  auto& c = static_cast<CFRealX&>(x.roClone(*ref));
  EXPECT_NE(&c, &x);
  EXPECT_STREQ(c.zClassName(), "CFRealX");
  EXPECT_EQ(c.oHead.unExponentWords, 2u);
  EXPECT_EQ(c.oHead.unMantissaWords, 3u);
  EXPECT_EQ(c.unSizeOf(), x.unSizeOf());
  EXPECT_EQ(std::memcmp(c.puWords(), aWords, sizeof(aWords)), 0);
  EXPECT_EQ(CMemory::unBlockCount, unBlocks + 1);
  EXPECT_EQ(CMemory::unBytesInUse, unBytes + x.unSizeOf());

  // Changes the last mantissa word and the first exponent word, so sharing at either end would
  // show in x.
  c.puWords()[4] = 0;
  c.puWords()[0] = 0x80000005u;
  EXPECT_EQ(std::memcmp(x.puWords(), aWords, sizeof(aWords)), 0);
}

TEST_F(Clone, FractionClonesItsEmbeddedIntegersInTheSameBlock) {
  // The limb count carries the sign: −3 means a negative integer of three limbs, and the block
  // must have room for all three.
  const uint64 unBytes =
      sizeof(CFFractional) + CFIntegerX::unBlockBytes(-3) + sizeof(CFInteger4);
  CFFractional& q = roMakeInBlock<CFFractional>(*ref, unBytes);
  auto* pNum = ::new (q.pvNumeratorStorage()) CFIntegerX(-3);
  pNum->puLimbs()[0] = 1;
  pNum->puLimbs()[1] = 2;
  pNum->puLimbs()[2] = 3;
  ::new (q.pvDenominatorStorage()) CFInteger4(7);
  ASSERT_EQ(q.unSizeOf(), unBytes);

  auto& c = static_cast<CFFractional&>(q.roClone(*ref));
  ASSERT_NE(&c, &q);
  EXPECT_EQ(c.unSizeOf(), unBytes);
  auto& cNum = static_cast<CFIntegerX&>(c.roNumerator());
  auto& cDen = static_cast<CFInteger4&>(c.roDenominator());
  // Each embedded integer is a constructed object of its class inside the clone's block.
  EXPECT_STREQ(cNum.zClassName(), "CFIntegerX");
  EXPECT_STREQ(cDen.zClassName(), "CFInteger4");
  EXPECT_EQ(static_cast<void*>(&cNum), c.pvNumeratorStorage());
  // The denominator must also lie inside the clone's block; a pointer left on the source's integer
  // would share state.
  EXPECT_LT(reinterpret_cast<unsigned char*>(&cDen),
            reinterpret_cast<unsigned char*>(&c) + unBytes);
  EXPECT_EQ(cNum.sLimbCount, -3);
  EXPECT_EQ(cNum.puLimbs()[2], 3u);
  EXPECT_EQ(cDen.sValue, 7);

  cNum.puLimbs()[2] = 99;
  cDen.sValue = 11;
  EXPECT_EQ(pNum->puLimbs()[2], 3u);
  EXPECT_EQ(static_cast<CFInteger4&>(q.roDenominator()).sValue, 7);
}

TEST_F(Clone, CloneKeepsClassAndValueAndTakesTheReferenceClass) {
  CFComplex8& z = roMakeInBlock<CFComplex8>(*ref, sizeof(CFComplex8), 1.25, -2.5);
  auto& c = static_cast<CFComplex8&>(z.roClone(*ref));
  EXPECT_STREQ(c.zClassName(), "CFComplex8");
  EXPECT_EQ(c.dRe, 1.25);
  EXPECT_EQ(c.dIm, -2.5);
  EXPECT_EQ(unTagOf(&c), unObjectTag(ref->bGetClass()));

  // The clone without argument goes through the current reference in its current class.
  ref->ToggleClass();
  // After the toggle, this clone must carry the other class's tag than c; the second toggle
  // restores the shared reference for later tests.
  ANumber& d = z.roClone();
  EXPECT_EQ(unTagOf(&d), unObjectTag(ref->bGetClass()));
  ref->ToggleClass();

  // A real number is its own real part and conjugate: new copies.
  CFReal8 r(3.5);
  ANumber& re = r.roRe();
  ANumber& conj = r.roConj();
  // r lives on the stack, so returning r itself would hand out an object that no pool owns.
  EXPECT_NE(&re, &r);
  EXPECT_NE(&conj, &re);
  EXPECT_EQ(static_cast<CFReal8&>(re).dValue, 3.5);
  EXPECT_EQ(static_cast<CFReal8&>(conj).dValue, 3.5);

  // false makes the infinity negative, and the clone must carry that sign over.
  CInfSigned minus(false);
  auto& m = static_cast<CInfSigned&>(minus.roClone(*ref));
  EXPECT_FALSE(m.bPositive);
  EXPECT_EQ(m.unSizeOf(), sizeof(CInfSigned));
}

}  // namespace
}  // namespace velmora
