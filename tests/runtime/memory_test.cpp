#include "runtime/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/memory_fault.h"
#include "runtime/word_buffer.h"
#include "tests/runtime/exception_code.h"
#include "tests/runtime/fresh_process.h"

namespace velmora {
namespace {

using test::iCodeOf;
using test::RunInFreshProcess;
using Slot = CMemory::Slot;

constexpr ulong kClass0 = CMemory::kTagObject;
constexpr ulong kClass1 = CMemory::kTagObject | CMemory::kTagClass1;

Slot* pSlotOf(void* in_pv) { return CMemory::pGetHeader(in_pv)->pSlot; }

// The live chain after the sentinel, oldest first.
std::vector<Slot*> LiveSlots() {
  std::vector<Slot*> slots;
  Slot* p = CMemory::GetLastSlot();
  while (!CMemory::bIsSentinel(p)) {
    slots.insert(slots.begin(), p);
    p = p->pPrev;
  }
  return slots;
}

TEST(Memory, StartUpBuildsTheStaticSegmentAndMasksExceptions) {
  RunInFreshProcess([] {
    EXPECT_EQ(CMemory::unSegmentCount, 1u);
    EXPECT_EQ(CMemory::unBlockCount, 0u);
    EXPECT_TRUE(CMemory::bIsSentinel(CMemory::GetLastSlot()));
    EXPECT_EQ(CMemory::GetLastSlot()->unTag, 0xFFFFFFFFu);
    EXPECT_EQ(CMemory::unHeapLimit, 0x10000000u);
    EXPECT_EQ(unWorkingFpControl & kFpAllFlags & ~kFpInexact, 0x8001Eu);
  });
}

TEST(Memory, BlocksCarryLengthTagCountersAndCopiedContent) {
  RunInFreshProcess([] {
    const char acText[] = "payload";
    void* const pv = CMemory::pvMalloc(sizeof acText, kClass1, acText);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pv) % 16, 0u);
    EXPECT_EQ(std::memcmp(pv, acText, sizeof acText), 0);
    EXPECT_EQ(CMemory::pGetHeader(pv)->unLength, sizeof acText);
    EXPECT_EQ(pSlotOf(pv)->unTag, kClass1);
    EXPECT_EQ(CMemory::GetLastSlot(), pSlotOf(pv));

    void* const pvEmpty = CMemory::pvMalloc(0, kClass0);
    EXPECT_NE(pvEmpty, nullptr);
    EXPECT_EQ(CMemory::unBlockCount, 2u);
    EXPECT_EQ(CMemory::unBytesInUse, sizeof acText);

    CMemory::FreeBlock(pv, kClass0, 0xF000000F);  // filter does not match
    EXPECT_EQ(CMemory::unBlockCount, 2u);
    CMemory::FreeBlock(pv, 0, 0);
    CMemory::FreeBlock(nullptr, 0, 0);
    EXPECT_EQ(CMemory::unBlockCount, 1u);
    EXPECT_EQ(CMemory::unBytesInUse, 0u);
  });
}

TEST(Memory, LimitEdges) {
  RunInFreshProcess([] {
    // The default limit of 256 MB, reached exactly.
    void* const pvBig = CMemory::pvMalloc(0x10000000, kClass0);
    EXPECT_EQ(CMemory::unBytesInUse, 0x10000000u);
    EXPECT_NE(CMemory::pvMalloc(0, kClass0), nullptr);
    EXPECT_EQ(iCodeOf([] { CMemory::pvMalloc(1, kClass0); }), 2);
    EXPECT_EQ(CMemory::unBlockCount, 2u);
    CMemory::FreeBlock(pvBig, 0, 0);

    // Sums that would wrap in 32 or 64 bits are still beyond the limit.
    CMemory::unHeapLimit = 0xFFFFFFFF;
    void* const pv = CMemory::pvMalloc(100, kClass0);
    // 100 + (4 GB - 100) wraps to 0 in 32 bits; the others would wrap in 64 bits.
    const uint64 aunBeyond[] = {0xFFFFFFFFull - 99, 0x100000000ull, ~uint64{0} - 50, ~uint64{0}};
    for (const uint64 unLength : aunBeyond) {
      SCOPED_TRACE(unLength);
      EXPECT_EQ(iCodeOf([&] { CMemory::pvMalloc(unLength, kClass0); }), 2);
      EXPECT_EQ(CMemory::unBlockCount, 2u);
      EXPECT_EQ(CMemory::unBytesInUse, 100u);
    }

    // Resizing: shrinking is never refused, growing is bounded the same way.
    CMemory::unHeapLimit = 150;
    EXPECT_EQ(iCodeOf([&] { CMemory::pvRealloc(pv, 151); }), 2);
    EXPECT_EQ(iCodeOf([&] { CMemory::pvRealloc(pv, ~uint64{0}); }), 2);
    EXPECT_EQ(CMemory::unBytesInUse, 100u);
    CMemory::unHeapLimit = 10;
    void* const pvSmall = CMemory::pvRealloc(pv, 20);
    EXPECT_EQ(CMemory::unBytesInUse, 20u);
    EXPECT_EQ(CMemory::pGetHeader(pvSmall)->unLength, 20u);
  });
}

TEST(Memory, SlotReuseAndSegmentGrowth) {
  RunInFreshProcess([] {
    std::vector<void*> blocks;
    // The sentinel holds one static slot, so 1,023 blocks fill the static segment.
    for (int i = 0; i < 1023; ++i) blocks.push_back(CMemory::pvMalloc(8, kClass0));
    EXPECT_EQ(CMemory::unSegmentCount, 1u);
    EXPECT_EQ(CMemory::GetLastSlot()->pNext, nullptr);
    blocks.push_back(CMemory::pvMalloc(8, kClass0));
    EXPECT_EQ(CMemory::unSegmentCount, 2u);
    // The first heap segment holds 2,048 slots.
    for (int i = 1; i < 2048; ++i) blocks.push_back(CMemory::pvMalloc(8, kClass0));
    EXPECT_EQ(CMemory::unSegmentCount, 2u);
    blocks.push_back(CMemory::pvMalloc(8, kClass0));
    EXPECT_EQ(CMemory::unSegmentCount, 3u);
    EXPECT_EQ(CMemory::unBlockCount, 1024u + 2048u);

    // A freed slot is the first free one and the next block takes it; live order is kept.
    Slot* const pFreed = pSlotOf(blocks[500]);
    Slot* const pBefore = pSlotOf(blocks[499]);
    Slot* const pAfter = pSlotOf(blocks[501]);
    CMemory::FreeBlock(blocks[500], 0, 0);
    EXPECT_EQ(pBefore->pNext, pAfter);
    void* const pvNew = CMemory::pvMalloc(8, kClass0);
    EXPECT_EQ(pSlotOf(pvNew), pFreed);
    EXPECT_EQ(CMemory::GetLastSlot(), pFreed);

    // Freeing the newest block makes its predecessor the newest again.
    CMemory::FreeBlock(pvNew, 0, 0);
    EXPECT_EQ(CMemory::GetLastSlot(), pSlotOf(blocks.back()));
  });
}

TEST(Memory, ThirtyThirdSegmentFailsWithoutLeakingTheBlock) {
  RunInFreshProcess([] {
    for (int i = 0; i < 1023; ++i) CMemory::pvMalloc(8, kClass0);
    // Pretend every segment is taken; the sanitizer build also checks that nothing leaks.
    CMemory::unSegmentCount = CMemory::kMaxSegments;
    EXPECT_EQ(iCodeOf([] { CMemory::pvMalloc(64, kClass0); }), 1);
    EXPECT_EQ(CMemory::unBlockCount, 1023u);
    EXPECT_EQ(CMemory::unBytesInUse, 1023u * 8);
    CMemory::unSegmentCount = 1;
  });
}

TEST(Memory, ReallocKeepsSlotPlaceTagAndContent) {
  RunInFreshProcess([] {
    void* const pvA = CMemory::pvMalloc(16, kClass0);
    void* pvB = CMemory::pvMalloc(16, kClass1);
    void* const pvC = CMemory::pvMalloc(16, kClass0);
    std::memset(pvB, 0x5A, 16);
    Slot* const pSlot = pSlotOf(pvB);

    pvB = CMemory::pvRealloc(pvB, 1 << 20);
    EXPECT_EQ(pSlotOf(pvB), pSlot);
    EXPECT_EQ(pSlot->pBlock, CMemory::pGetHeader(pvB));
    EXPECT_EQ(pSlot->unTag, kClass1);
    EXPECT_EQ(CMemory::unBytesInUse, 32u + (1u << 20));
    EXPECT_EQ(static_cast<unsigned char*>(pvB)[15], 0x5A);
    EXPECT_EQ((std::vector<Slot*>{pSlotOf(pvA), pSlot, pSlotOf(pvC)}), LiveSlots());

    pvB = CMemory::pvRealloc(pvB, 4);
    EXPECT_EQ(CMemory::unBytesInUse, 36u);
    EXPECT_EQ(static_cast<unsigned char*>(pvB)[3], 0x5A);
  });
}

TEST(Memory, FreeSlotRangeFreesMatchingBlocksAndKeepsOrder) {
  RunInFreshProcess([] {
    void* const pvOld = CMemory::pvMalloc(1, kClass1);
    std::vector<void*> v;
    for (int i = 0; i < 6; ++i) v.push_back(CMemory::pvMalloc(10, i % 2 ? kClass1 : kClass0));
    std::vector<Slot*> s;
    for (void* pv : v) s.push_back(pSlotOf(pv));

    // Class 1 after the oldest block: v[1], v[3], v[5] go, the newest among them included.
    EXPECT_EQ(CMemory::FreeSlotRange(pSlotOf(pvOld), nullptr, kClass1, 0xF000000F), 30u);
    EXPECT_EQ((std::vector<Slot*>{pSlotOf(pvOld), s[0], s[2], s[4]}), LiveSlots());
    EXPECT_EQ(CMemory::GetLastSlot(), s[4]);
    // The freed slots are the first free ones, in their former order.
    EXPECT_EQ(s[4]->pNext, s[1]);
    EXPECT_EQ(s[1]->pNext, s[3]);
    EXPECT_EQ(s[3]->pNext, s[5]);

    // A range that stops short of the newest: the kept tail stays live and in order, and the
    // freed slot goes ahead of the older free ones.
    EXPECT_EQ(CMemory::FreeSlotRange(s[0], s[2], 0, 0), 10u);
    EXPECT_EQ((std::vector<Slot*>{pSlotOf(pvOld), s[0], s[4]}), LiveSlots());
    EXPECT_EQ(s[4]->pNext, s[2]);
    EXPECT_EQ(s[2]->pNext, s[1]);
    EXPECT_EQ(pSlotOf(CMemory::pvMalloc(1, kClass0)), s[2]);

    // Nothing after the newest slot, nothing up to the sentinel.
    EXPECT_EQ(CMemory::FreeSlotRange(CMemory::GetLastSlot(), nullptr, 0, 0), 0u);
    EXPECT_EQ(CMemory::FreeSlotRange(nullptr, LiveSlots().front()->pPrev, 0, 0), 0u);
    // Everything with the mask 0.
    CMemory::FreeSlotRange(nullptr, nullptr, 0, 0);
    EXPECT_EQ(CMemory::unBlockCount, 0u);
    EXPECT_EQ(CMemory::unBytesInUse, 0u);
    EXPECT_TRUE(CMemory::bIsSentinel(CMemory::GetLastSlot()));
  });
}

TEST(Memory, ReleaseAllEndsTheManagerOnce) {
  RunInFreshProcess([] {
    static constinit CWordBuffer buffer(3);
    buffer.puGetWords(10);
    for (int i = 0; i < 1100; ++i) CMemory::pvMalloc(4, kClass0);
    CMemory::bIsHeapObject = true;
    MaskFpExceptions(0);
    unWorkingFpControl = 0;  // anything but the saved word

    CMemory::ReleaseAll();
    EXPECT_EQ(CMemory::unBlockCount, 0u);
    EXPECT_EQ(CMemory::unBytesInUse, 0u);
    EXPECT_EQ(CMemory::unSegmentCount, 0u);
    EXPECT_EQ(CMemory::GetLastSlot(), nullptr);
    EXPECT_FALSE(CMemory::bIsHeapObject);
    EXPECT_EQ(buffer.puGetData(), nullptr);
    EXPECT_EQ(buffer.unGetCapacity(), 0u);
    EXPECT_EQ(unWorkingFpControl, unSavedFpControl);

    // Later requests are clean faults outside the library's exceptions.
    bool bLibrary = false, bFault = false;
    try {
      buffer.puGetWords(1);
    } catch (const zb::AException&) {
      bLibrary = true;
    } catch (const CMemoryFault&) {
      bFault = true;
    }
    EXPECT_FALSE(bLibrary);
    EXPECT_TRUE(bFault);
    EXPECT_THROW(CMemory::pvMalloc(0, kClass0), CMemoryFault);
    EXPECT_EQ(CMemory::FreeSlotRange(nullptr, nullptr, 0, 0), 0u);

    CMemory::ReleaseAll();  // the second run does nothing
    EXPECT_EQ(CMemory::GetLastSlot(), nullptr);
  });
}

}  // namespace
}  // namespace velmora
