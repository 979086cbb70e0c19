#pragma once
// The memory manager: every library object is one block from here. Live blocks sit in a chain of
// slots in allocation order, so that a pool mark can free exactly the blocks made after it and the
// session end can free everything at once.
#include "runtime/types.h"

namespace velmora {

class CMemory {
 public:
  struct Slot;

  // Hidden in front of every payload; 16 bytes, so the payload keeps malloc's 16-byte alignment.
  struct alignas(16) Header {
    ulong unLength;
    Slot* pSlot;
  };

  struct Slot {
    Slot* pPrev;
    Slot* pNext;
    Header* pBlock;  // null for a free slot
    ulong unTag;
    ulong unHandle;  // 0 until the block is handed out by unExportHandle
  };

  // Tags: owner kind in the top four bits; for pool objects, pool number and class in the low four.
  static constexpr ulong kTagPool = 0;
  static constexpr ulong kTagWordBuffer = 0x10000000;
  static constexpr ulong kTagObject = 0x20000000;
  static constexpr ulong kTagClass1 = 0x8;
  static constexpr ulong kTagSentinel = 0xFFFFFFFF;
  static constexpr ulong kOwnerKindMask = 0xF0000000;
  static constexpr ulong kPoolFilterMask = 0xF000000F;

  static constexpr ulong kStaticSlots = 1024;
  static constexpr ulong kMaxSegments = 32;
  static constexpr ulong kDefaultHeapLimit = 0x10000000;

  CMemory() = delete;

  static ulong unBlockCount;
  static ulong unBytesInUse;
  static ulong unHeapLimit;
  static ulong unSegmentCount;
  static bool bIsHeapObject;
  static Slot* pNewestSlot;
  // The last handle id given out; ids are assigned by counting on from it.
  static ulong unLastHandle;

  // Throws zb::CHeapOverflow beyond the limit, zb::CMallocFail when the heap refuses, and
  // CMemoryFault after ReleaseAll (no slot list any more).
  static void* pvMalloc(uint64 in_unLength, ulong in_unTag, const void* in_pvSource = nullptr);
  // Keeps the slot, its place in the chain, the tag and the handle; the payload may move.
  static void* pvRealloc(void* in_pvPayload, uint64 in_unLength);
  static void AddSegment();
  // The allocation class of a block the manager made: true for class 8, false for class 0.
  static bool bGetBlockClass(void* in_pvPayload);

  static void FreeBlock(void* in_pvPayload, ulong in_unWant, ulong in_unMask);
  static ulong FreeSlot(Slot* in_pSlot, ulong in_unWant, ulong in_unMask);
  // Null `from` means the sentinel, null `to` the newest live slot.
  static ulong FreeSlotRange(Slot* in_pFrom, Slot* in_pTo, ulong in_unWant, ulong in_unMask);
  static Slot* GetLastSlot() { return pNewestSlot; }
  // False before start-up and after ReleaseAll: no block can be made or is live.
  static bool bHasSlotList() { return pNewestSlot != nullptr; }

  static void ReleaseAll();
  static void InitSlotList();

  // Handles: a 32-bit id of a live object block. pvFromHandle throws CMemoryFault (not a library
  // exception) for anything else.
  static ulong unExportHandle(void* in_pvPayload);
  static void* pvFromHandle(ulong in_unHandle);

  static Header* pGetHeader(void* in_pvPayload) {
    return reinterpret_cast<Header*>(static_cast<unsigned char*>(in_pvPayload) - sizeof(Header));
  }
  static void* pvGetPayload(Header* in_pHeader) { return in_pHeader + 1; }
  static bool bIsSentinel(const Slot* in_pSlot);
};

}  // namespace velmora
