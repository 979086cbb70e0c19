// Resizing a block through a pool reference: the block's own class counter follows the change.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/memory.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"
#include "tests/runtime/exception_code.h"

namespace velmora {
namespace {

using test::iCodeOf;

TEST(PoolRealloc, CountsTheBlocksOwnClass) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  CPoolRef& ref = *CPoolRef::pCurrent;
  const CPoolMark mark(ref);
  const CPool& pool = *ref.pGetPool();

  // A block of the other class than the reference's current one.
  void* pv = nullptr;
  {
    CToggleClassGuard other(ref);
    pv = pvPoolAlloc(ref, 40);
  }
  const int iBlock = CMemory::bGetBlockClass(pv) ? 1 : 0;
  EXPECT_NE(iBlock, ref.bGetClass() ? 1 : 0);
  EXPECT_EQ(CMemory::bGetBlockClass(pvPoolAlloc(ref, 8)), ref.bGetClass());
  std::memset(pv, 0x5A, 40);
  const uint64 aunBytes[2] = {pool.unGetBytes(0), pool.unGetBytes(1)};
  const ulong unInUse = CMemory::unBytesInUse;

  // Equal sizes: nothing happens.
  EXPECT_EQ(ref.pvRealloc(pv, 40, 40), pv);
  EXPECT_EQ(pool.unGetBytes(0), aunBytes[0]);
  EXPECT_EQ(pool.unGetBytes(1), aunBytes[1]);

  // Growth and shrinking move the block's class counter only; contents kept.
  pv = ref.pvRealloc(pv, 40, 4000);
  EXPECT_EQ(pool.unGetBytes(iBlock), aunBytes[iBlock] + 3960);
  EXPECT_EQ(pool.unGetBytes(1 - iBlock), aunBytes[1 - iBlock]);
  EXPECT_EQ(static_cast<unsigned char*>(pv)[39], 0x5A);
  pv = ref.pvRealloc(pv, 4000, 24);
  EXPECT_EQ(pool.unGetBytes(iBlock), aunBytes[iBlock] - 16);
  EXPECT_EQ(CMemory::unBytesInUse, unInUse - 16);
  EXPECT_EQ(static_cast<unsigned char*>(pv)[23], 0x5A);

  // Past the memory limit: 2, and the block, its length and the counters stay as they were.
  const ulong unLimit = CMemory::unHeapLimit;
  CMemory::unHeapLimit = CMemory::unBytesInUse + 100;
  const uint64 unBefore = pool.unGetBytes(iBlock);
  EXPECT_EQ(iCodeOf([&] { ref.pvRealloc(pv, 24, 200); }), 2);
  EXPECT_EQ(iCodeOf([&] { ref.pvRealloc(pv, 24, uint64{1} << 33); }), 2);
  CMemory::unHeapLimit = unLimit;
  EXPECT_STREQ(zMessageText(), "CMemory::pvRealloc");
  EXPECT_EQ(pool.unGetBytes(iBlock), unBefore);
  EXPECT_EQ(CMemory::pGetHeader(pv)->unLength, 24u);
  EXPECT_EQ(static_cast<unsigned char*>(pv)[23], 0x5A);
  ref.ReleaseAll(mark);
}

}  // namespace
}  // namespace velmora
