#include "runtime/pool.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/memory_fault.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"
#include "runtime/word_buffer.h"
#include "tests/runtime/exception_code.h"
#include "tests/runtime/fresh_process.h"

namespace velmora {
namespace {

using test::iCodeOf;
using test::RunInFreshProcess;

// Whether a block is still live: its handle resolves only while it is.
bool bIsLive(ulong in_unHandle) {
  try {
    CMemory::pvFromHandle(in_unHandle);
    return true;
  } catch (const CMemoryFault&) {
    return false;
  }
}

ulong unMake(CPoolRef& in_Ref, uint64 in_unLength = 16) {
  return CMemory::unExportHandle(pvPoolAlloc(in_Ref, in_unLength));
}

TEST(Pool, DefaultPoolAndCurrentReference) {
  RunInFreshProcess([] {
    EXPECT_EQ(CPoolRef::pCurrent, nullptr);
    CreateDefaultPool();
    ASSERT_NE(CPoolRef::pCurrent, nullptr);
    CPoolRef& ref = *CPoolRef::pCurrent;
    EXPECT_TRUE(ref.bGetClass());
    EXPECT_EQ(ref.pGetPool(), CPool::pGetPool(0));
    EXPECT_EQ(ref.pGetPool()->unGetNumber(), 0u);
    EXPECT_EQ(CMemory::pGetHeader(ref.pGetPool())->pSlot->unTag, 0u);
    EXPECT_FALSE(CMemory::bIsHeapObject);

    // Tags of the two classes; n = 0 allocates nothing.
    const ulong unBlocks = CMemory::unBlockCount;
    EXPECT_EQ(pvPoolAlloc(ref, 0), nullptr);
    EXPECT_EQ(CMemory::unBlockCount, unBlocks);
    EXPECT_EQ(CMemory::pGetHeader(pvPoolAlloc(ref, 24))->pSlot->unTag, 0x20000008u);
    EXPECT_EQ(ref.ToggleClass(), 0);
    EXPECT_EQ(CMemory::pGetHeader(pvPoolAlloc(ref, 8))->pSlot->unTag, 0x20000000u);
    EXPECT_EQ(ref.pGetPool()->unGetBytes(1), 24u);
    EXPECT_EQ(ref.pGetPool()->unGetBytes(0), 8u);
    const int acSource[2] = {4, 5};
    EXPECT_EQ(static_cast<int*>(pvPoolAlloc(ref, sizeof acSource, acSource))[1], 5);

    // A second default pool keeps the reference built first.
    CreateDefaultPool();
    EXPECT_EQ(CPoolRef::pCurrent, &ref);
    EXPECT_EQ(ref.pGetPool(), CPool::pGetPool(0));
    EXPECT_EQ(CPool::pGetPool(1)->unGetNumber(), 1u);
  });
}

TEST(Pool, NinthPoolAndMisusedConstructorAreRefused) {
  RunInFreshProcess([] {
    for (ulong i = 0; i < unMAX_NUMOF_POOLS; ++i) EXPECT_EQ((new CPool)->unGetNumber(), i);
    EXPECT_EQ(CPool::unGetPoolCount(), 8u);
    const ulong unBlocks = CMemory::unBlockCount;
    try {
      new CPool;
      ADD_FAILURE();
    } catch (const zb::AException& e) {
      EXPECT_EQ(e.iCode(), 10003);
      EXPECT_STREQ(zMessageText(), "CPool::operator new: unMAX_NUMOF_POOLS owerflow");
    }
    EXPECT_EQ(CMemory::unBlockCount, unBlocks);

    alignas(CPool) unsigned char acStorage[sizeof(CPool)];
    EXPECT_EQ(iCodeOf([&] { ::new (static_cast<void*>(acStorage)) CPool; }), 10004);
    EXPECT_EQ(CPool::unGetPoolCount(), 8u);
  });
}

// The protocol's two sequences, with the reference's flag at 1 and at 0 beforehand: the
// temporary is freed, the result kept, the flag left as it was.
TEST(Pool, ReleaseFreesOneClassSinceTheMark) {
  RunInFreshProcess([] {
    CreateDefaultPool();
    CPoolRef& ref = *CPoolRef::pCurrent;
    static constinit CWordBuffer buffer(0);
    for (const int iFlag : {1, 0}) {
      SCOPED_TRACE(iFlag);
      if (ref.bGetClass() != (iFlag != 0)) ref.ToggleClass();
      const ulong unOlder = unMake(ref);

      // Temporaries in the current class, the result in the other.
      CPoolMark mark(ref);
      const ulong unTemp = unMake(ref);
      buffer.puGetWords(4);
      ref.ToggleClass();
      const ulong unResult = unMake(ref);
      ref.ToggleClass();
      ref.Release(mark, 1);
      EXPECT_FALSE(bIsLive(unTemp));
      EXPECT_TRUE(bIsLive(unResult));

      // Temporaries in the other class, the result in the current.
      const CPoolMark mark2 = ref.sGetMark();
      ref.ToggleClass();
      const ulong unTemp2 = unMake(ref);
      ref.ToggleClass();
      const ulong unResult2 = unMake(ref);
      ref.Release(mark2, 0);
      EXPECT_FALSE(bIsLive(unTemp2));
      EXPECT_TRUE(bIsLive(unResult2));

      EXPECT_EQ(ref.bGetClass(), iFlag != 0);
      EXPECT_TRUE(bIsLive(unOlder));
      EXPECT_EQ(buffer.unGetCapacity(), 4u);
    }
  });
}

TEST(Pool, ReleaseAllFreesBothClassesAndRestoresTheFlag) {
  RunInFreshProcess([] {
    CreateDefaultPool();
    CPoolRef& ref = *CPoolRef::pCurrent;
    CPoolRef other(new CPool, 1);
    const ulong unOlder = unMake(ref, 10);
    const uint64 unClass1 = ref.pGetPool()->unGetBytes(1);

    const CPoolMark mark(ref);
    const ulong unA = unMake(ref, 100);
    ref.ToggleClass();
    const ulong unB = unMake(ref, 1000);
    const ulong unOtherPool = unMake(other);
    static constinit CWordBuffer buffer(0);
    buffer.puGetWords(1);
    ref.ReleaseAll(mark);

    EXPECT_TRUE(ref.bGetClass());
    EXPECT_FALSE(bIsLive(unA));
    EXPECT_FALSE(bIsLive(unB));
    EXPECT_TRUE(bIsLive(unOlder));
    EXPECT_TRUE(bIsLive(unOtherPool));  // the filter includes the pool number
    EXPECT_EQ(buffer.unGetCapacity(), 1u);
    EXPECT_EQ(ref.pGetPool()->unGetBytes(1), unClass1);
    EXPECT_EQ(ref.pGetPool()->unGetBytes(0), 0u);
  });
}

TEST(Pool, GuardsUndoOnEveryExit) {
  RunInFreshProcess([] {
    CreateDefaultPool();
    CPoolRef& ref = *CPoolRef::pCurrent;
    ulong unTemp = 0, unResult = 0, unKept = 0;

    // Normal exit: the class toggles back, the mark releases nothing by itself.
    {
      CPoolMarkGuard guard(ref);
      unKept = unMake(ref);
      {
        CToggleClassGuard toggle(ref);
        EXPECT_FALSE(ref.bGetClass());
      }
      EXPECT_TRUE(ref.bGetClass());
    }
    EXPECT_TRUE(bIsLive(unKept));

    // An exception: both classes since the mark are freed, the flag restored, the exception
    // goes on.
    try {
      CPoolMarkGuard guard(ref);
      unTemp = unMake(ref);
      CToggleClassGuard toggle(ref);
      unResult = unMake(ref);
      throw std::runtime_error("inner failure");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(ref.bGetClass());
    EXPECT_FALSE(bIsLive(unTemp));
    EXPECT_FALSE(bIsLive(unResult));
    EXPECT_TRUE(bIsLive(unKept));

    // A guard inside a handler releases only for an exception passing through its own scope.
    try {
      throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
      {
        CPoolMarkGuard guard(ref);
        unTemp = unMake(ref);
      }
      EXPECT_TRUE(bIsLive(unTemp));
    }
  });
}

// After the release of all blocks the pools are gone: the current reference still exists, but
// every use of it is a clean fault (the sanitizer build checks that nothing freed is touched).
TEST(Pool, UseAfterTheReleaseOfAllBlocksIsACleanFault) {
  RunInFreshProcess([] {
    CreateDefaultPool();
    CPoolRef& ref = *CPoolRef::pCurrent;
    const CPoolMark mark(ref);
    pvPoolAlloc(ref, 8);
    CMemory::ReleaseAll();

    EXPECT_THROW(CPoolMark{ref}, CMemoryFault);
    EXPECT_THROW(pvPoolAlloc(ref, 8), CMemoryFault);
    EXPECT_THROW(CreateDefaultPool(), CMemoryFault);
    EXPECT_NO_THROW(ref.Release(mark, 1));
    EXPECT_NO_THROW(ref.ReleaseAll(mark));
  });
}

}  // namespace
}  // namespace velmora
