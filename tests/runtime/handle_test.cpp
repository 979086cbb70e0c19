/*
 * Checks that an exported handle resolves to its payload while the block lives and ends in a
 * CMemoryFault otherwise. Each test allocates through CMemory, exports handles and passes them to
 * zOutcome, which turns the lookup's result or exception into a word to compare. The handle
 * counter and the slots are process-wide, so each body runs in a fresh process; the exact ids
 * expected after a wrap depend on that.
 */
#include <gtest/gtest.h>

#include <exception>

#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/memory_fault.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "runtime/word_buffer.h"
#include "tests/runtime/fresh_process.h"

namespace velmora {
namespace {

using test::RunInFreshProcess;

constexpr ulong kObject = CMemory::kTagObject | CMemory::kTagClass1;

// "fault" for the memory manager's own failure, "library" for a library exception.
const char* zOutcome(ulong in_unHandle, void* in_pvExpected = nullptr) {
  // The specific handlers precede std::exception, which would catch their types first if they
  // derive from it.
  try {
    void* const pv = CMemory::pvFromHandle(in_unHandle);
    return pv == in_pvExpected ? "payload" : "wrong payload";
  } catch (const zb::AException&) {
    return "library";
  } catch (const CMemoryFault&) {
    return "fault";
  } catch (const std::exception&) {
    return "other";
  }
}

TEST(Handle, LiveObjectsResolveAndKeepTheirHandle) {
  RunInFreshProcess([] {
    void* const pvA = CMemory::pvMalloc(8, kObject);
    void* pvB = CMemory::pvMalloc(8, CMemory::kTagObject);
    const ulong unA = CMemory::unExportHandle(pvA);
    const ulong unB = CMemory::unExportHandle(pvB);
    EXPECT_NE(unA, 0u);
    EXPECT_NE(unA, unB);
    EXPECT_EQ(CMemory::unExportHandle(pvA), unA);
    EXPECT_STREQ(zOutcome(unA, pvA), "payload");

    // A move in pvRealloc keeps the handle.
    pvB = CMemory::pvRealloc(pvB, 1 << 20);
    EXPECT_EQ(CMemory::unExportHandle(pvB), unB);
    EXPECT_STREQ(zOutcome(unB, pvB), "payload");

    // Many handles at once (the registry grows) all stay distinct and resolvable.
    void* apv[500];
    ulong aun[500];
    for (int i = 0; i < 500; ++i) {
      apv[i] = CMemory::pvMalloc(4, kObject);
      aun[i] = CMemory::unExportHandle(apv[i]);
    }
    // Frees indices 0, 7, 14 up to 497, so dead handles lie scattered among live ones. The stale
    // pointers are only compared below, not dereferenced.
    for (int i = 0; i < 500; i += 7) CMemory::FreeBlock(apv[i], 0, 0);
    for (int i = 0; i < 500; ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(zOutcome(aun[i], apv[i]), i % 7 == 0 ? "fault" : "payload");
    }
  });
}

TEST(Handle, InvalidHandlesAreFaultsNotLibraryExceptions) {
  RunInFreshProcess([] {
    CreateDefaultPool();
    void* const pvFreed = CMemory::pvMalloc(8, kObject);
    const ulong unFreed = CMemory::unExportHandle(pvFreed);
    // The slot is read before the free because it is reached through the block's own header.
    CMemory::Slot* const pFreedSlot = CMemory::pGetHeader(pvFreed)->pSlot;
    CMemory::FreeBlock(pvFreed, 0, 0);

    // The freed slot is reused by the next block, which gets a handle of its own.
    void* const pvReuse = CMemory::pvMalloc(8, kObject);
    EXPECT_EQ(CMemory::pGetHeader(pvReuse)->pSlot, pFreedSlot);
    const ulong unReuse = CMemory::unExportHandle(pvReuse);
    EXPECT_NE(unReuse, unFreed);

    static constinit CWordBuffer buffer(0);
    buffer.puGetWords(2);
    // The exported pointer must be the start of the payload, which lies 8 bytes before the
    // buffer's words. This block and the pool below are live and have handles, yet both must
    // fault, so being live is not enough to resolve.
    const ulong unWords =
        CMemory::unExportHandle(reinterpret_cast<unsigned char*>(buffer.puGetData()) - 8);
    const ulong unPool = CMemory::unExportHandle(CPoolRef::pCurrent->pGetPool());

    // Freed through a pool release.
    const CPoolMark mark(*CPoolRef::pCurrent);
    const ulong unReleased = CMemory::unExportHandle(pvPoolAlloc(*CPoolRef::pCurrent, 8));
    // The 1 picks the reference's current class, in which the block above was made after the mark;
    // 0 would free the other class and leave it live.
    CPoolRef::pCurrent->Release(mark, 1);

    // The table is built after the last allocation, so the counter plus 1 is an id that no block
    // holds yet.
    const struct {
      const char* zWhat;
      ulong unHandle;
    } cases[] = {{"zero", 0},
                 {"freed", unFreed},
                 {"released", unReleased},
                 {"forged next id", CMemory::unLastHandle + 1},
                 {"forged", 0xDEADBEEF},
                 {"word buffer", unWords},
                 {"pool", unPool}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.zWhat);
      EXPECT_STREQ(zOutcome(c.unHandle), "fault");
    }
    // The failed lookups, including the one for the slot's former handle, must leave the new owner
    // resolvable.
    EXPECT_STREQ(zOutcome(unReuse, pvReuse), "payload");
  });
}

TEST(Handle, IdsSkipZeroAndLiveIdsWhenTheCounterWraps) {
  RunInFreshProcess([] {
    void* const pvOne = CMemory::pvMalloc(1, kObject);
    EXPECT_EQ(CMemory::unExportHandle(pvOne), 1u);
    // The counter holds the last id issued, so the next block gets 0xFFFFFFFF and the one after it
    // meets the wrap. pvOne stays allocated to keep id 1 taken.
    CMemory::unLastHandle = 0xFFFFFFFE;
    void* const pvTop = CMemory::pvMalloc(1, kObject);
    EXPECT_EQ(CMemory::unExportHandle(pvTop), 0xFFFFFFFFu);
    void* const pvNext = CMemory::pvMalloc(1, kObject);
    EXPECT_EQ(CMemory::unExportHandle(pvNext), 2u);  // 0 and the live 1 are skipped
    EXPECT_STREQ(zOutcome(0xFFFFFFFF, pvTop), "payload");
    EXPECT_STREQ(zOutcome(1, pvOne), "payload");
  });
}

TEST(Handle, ReleaseOfAllBlocksInvalidatesEveryHandle) {
  RunInFreshProcess([] {
    void* const pv = CMemory::pvMalloc(8, kObject);
    const ulong un = CMemory::unExportHandle(pv);
    // The handle is exported beforehand; looking it up must still fault in an orderly way once the
    // manager has ended.
    CMemory::ReleaseAll();
    EXPECT_STREQ(zOutcome(un), "fault");
  });
}

}  // namespace
}  // namespace velmora
