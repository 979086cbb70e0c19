/*
 * Gives each heap block a hidden header and a slot in one doubly linked chain: sentinel, live
 * slots from oldest to newest, then free slots. pNewestSlot divides live from free, so allocating
 * advances it one step and freeing moves slots behind it. Header and slot point at each other,
 * which leads from a payload to its tag and neighbours and from a slot to its block. InitSlotList
 * must run before the first allocation. After ReleaseAll, pvMalloc and pvRealloc throw, while
 * FreeBlock and FreeSlotRange do nothing.
 */
#include "runtime/memory.h"

#include <cstdlib>
#include <cstring>

#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/handle_table.h"
#include "runtime/memory_fault.h"
#include "runtime/startup_anchor.h"
#include "runtime/word_buffer.h"

namespace velmora {

constinit ulong CMemory::unBlockCount = 0;
constinit ulong CMemory::unBytesInUse = 0;
constinit ulong CMemory::unHeapLimit = CMemory::kDefaultHeapLimit;
constinit ulong CMemory::unSegmentCount = 0;
constinit bool CMemory::bIsHeapObject = false;
constinit CMemory::Slot* CMemory::pNewestSlot = nullptr;
constinit ulong CMemory::unLastHandle = 0;

namespace {

constinit CMemory::Slot aStaticSlots[CMemory::kStaticSlots] = {};
constinit CMemory::Slot* apSegments[CMemory::kMaxSegments] = {};
// The sentinel's block field points here: never a real header, so no free touches it.
constinit CMemory::Header theSentinelMark = {};
constinit CHandleTable theHandles;
// Cleared by the first ReleaseAll, so that the run registered with atexit does nothing after an
// explicit one.
constinit bool bReleaseArmed = true;

constexpr uint64 kHeaderBytes = sizeof(CMemory::Header);
static_assert(kHeaderBytes == 16, "the payload must keep the heap's 16-byte alignment");

CMemory::Slot* pSentinel() { return &aStaticSlots[0]; }

// True when `length` more bytes would pass the limit; no sum can wrap.
bool bPassesLimit(uint64 in_unMore) {
  const uint64 unInUse = CMemory::unBytesInUse;
  const uint64 unLimit = CMemory::unHeapLimit;
  // With a limit of 100 and 60 in use, 40 more bytes are accepted and 41 refused. The first test
  // keeps the subtraction from wrapping when the limit has been set below what is already in use.
  return unInUse > unLimit || in_unMore > unLimit - unInUse;
}

// Frees the block of a live slot (the slot itself stays where it is).
ulong FreeBlockOf(CMemory::Slot* in_pSlot) {
  CMemory::Header* const pHeader = in_pSlot->pBlock;
  in_pSlot->pBlock = nullptr;
  if (in_pSlot->unHandle != 0) {
    // The id goes before the block does, so that no lookup can lead to freed memory.
    theHandles.Erase(in_pSlot->unHandle);
    in_pSlot->unHandle = 0;
  }
  if (pHeader == nullptr || pHeader == &theSentinelMark) return 0;
  // The payload of a word buffer block begins with a pointer to its CWordBuffer, so Reset must be
  // called while the payload can still be read.
  if ((in_pSlot->unTag & CMemory::kOwnerKindMask) == CMemory::kTagWordBuffer)
    (*static_cast<CWordBuffer**>(CMemory::pvGetPayload(pHeader)))->Reset();
  const ulong unLength = pHeader->unLength;
  std::free(pHeader);
  --CMemory::unBlockCount;
  CMemory::unBytesInUse -= unLength;
  return unLength;
}

// Only the bits in the mask count: under kPoolFilterMask, a tag matches when owner kind, class and
// pool number all agree.
bool bMatches(const CMemory::Slot* in_pSlot, ulong in_unWant, ulong in_unMask) {
  return (in_pSlot->unTag & in_unMask) == (in_unWant & in_unMask);
}

// The predecessor needs no null test, because callers never pass the sentinel and it heads the
// chain.
void Unlink(CMemory::Slot* in_pSlot) {
  in_pSlot->pPrev->pNext = in_pSlot->pNext;
  if (in_pSlot->pNext != nullptr) in_pSlot->pNext->pPrev = in_pSlot->pPrev;
}

// Splices the chain first..last right after the newest live slot, ahead of the free slots.
void InsertAfterNewest(CMemory::Slot* in_pFirst, CMemory::Slot* in_pLast) {
  CMemory::Slot* const pNewest = CMemory::pNewestSlot;
  in_pFirst->pPrev = pNewest;
  in_pLast->pNext = pNewest->pNext;
  if (pNewest->pNext != nullptr) pNewest->pNext->pPrev = in_pLast;
  pNewest->pNext = in_pFirst;
}

// Links n slots into a chain of free slots.
void LinkFreeSlots(CMemory::Slot* in_pSlots, uint64 in_unCount) {
  for (uint64 i = 0; i < in_unCount; ++i) {
    in_pSlots[i].pPrev = i == 0 ? nullptr : &in_pSlots[i - 1];
    in_pSlots[i].pNext = i + 1 == in_unCount ? nullptr : &in_pSlots[i + 1];
    in_pSlots[i].pBlock = nullptr;
    in_pSlots[i].unTag = 0;
    in_pSlots[i].unHandle = 0;
  }
}

}  // namespace

bool CMemory::bIsSentinel(const Slot* in_pSlot) { return in_pSlot == pSentinel(); }

void* CMemory::pvMalloc(uint64 in_unLength, ulong in_unTag, const void* in_pvSource) {
  if (pNewestSlot == nullptr) throw CMemoryFault("CMemory::pvMalloc: no slot list");
  if (bPassesLimit(in_unLength)) zb::Throw<zb::CHeapOverflow>("CMemory::pvMalloc");
  // The slot comes first: a failing segment then leaves no heap block behind.
  if (pNewestSlot->pNext == nullptr) AddSegment();
  // Until this succeeds neither the chain nor the counters have changed, so a refusal needs no
  // undoing.
  auto* const pHeader = static_cast<Header*>(std::malloc(kHeaderBytes + in_unLength));
  if (pHeader == nullptr) zb::Throw<zb::CMallocFail>("CMemory::pvMalloc: malloc(...) == NULL");

  // The slot after the newest live one is the first free slot; advancing pNewestSlot onto it is
  // all that makes it live.
  Slot* const pSlot = pNewestSlot->pNext;
  pNewestSlot = pSlot;
  pSlot->pBlock = pHeader;
  pSlot->unTag = in_unTag;
  pSlot->unHandle = 0;
  // Within the limit, hence below 4 GB.
  pHeader->unLength = static_cast<ulong>(in_unLength);
  pHeader->pSlot = pSlot;
  ++unBlockCount;
  unBytesInUse += pHeader->unLength;

  void* const pvPayload = pvGetPayload(pHeader);
  if (in_pvSource != nullptr && in_unLength != 0)
    std::memcpy(pvPayload, in_pvSource, in_unLength);
  return pvPayload;
}

void CMemory::AddSegment() {
  if (unSegmentCount >= kMaxSegments)
    zb::Throw<zb::CMallocFail>("CMemory::AddSegment: malloc(...) == NULL");
  // Each segment doubles the one before: 1024 static slots, then 2048, then 4096. The shift is
  // done in 64 bits because the last segment's count would not fit in 32.
  const uint64 unCount = uint64{kStaticSlots} << unSegmentCount;
  auto* const pSlots = static_cast<Slot*>(std::malloc(unCount * sizeof(Slot)));
  if (pSlots == nullptr) zb::Throw<zb::CMallocFail>("CMemory::AddSegment: malloc(...) == NULL");
  LinkFreeSlots(pSlots, unCount);
  InsertAfterNewest(&pSlots[0], &pSlots[unCount - 1]);
  apSegments[unSegmentCount++] = pSlots;
}

void* CMemory::pvRealloc(void* in_pvPayload, uint64 in_unLength) {
  // After ReleaseAll every payload is gone: refuse before reading a freed header.
  if (pNewestSlot == nullptr) throw CMemoryFault("CMemory::pvRealloc: no slot list");
  Header* const pOld = pGetHeader(in_pvPayload);
  // Length and slot are read now because realloc may free the old header.
  const ulong unOldLength = pOld->unLength;
  Slot* const pSlot = pOld->pSlot;
  // Only the growth is checked against the limit, so shrinking is allowed even when the limit is
  // already passed.
  if (in_unLength > unOldLength && bPassesLimit(in_unLength - unOldLength))
    zb::Throw<zb::CHeapOverflow>("CMemory::pvRealloc");
  auto* const pNew = static_cast<Header*>(std::realloc(pOld, kHeaderBytes + in_unLength));
  // A failed realloc leaves the old block in place, and the slot and counters still describe it.
  if (pNew == nullptr) zb::Throw<zb::CMallocFail>("CMemory::pvRealloc: realloc(...) == NULL");

  pSlot->pBlock = pNew;
  pNew->unLength = static_cast<ulong>(in_unLength);
  pNew->pSlot = pSlot;
  unBytesInUse = unBytesInUse - unOldLength + pNew->unLength;
  return pvGetPayload(pNew);
}

bool CMemory::bGetBlockClass(void* in_pvPayload) {
  return (pGetHeader(in_pvPayload)->pSlot->unTag & kTagClass1) != 0;
}

// Does nothing for a null payload, nor after ReleaseAll, when the header in front of the payload
// no longer exists.
void CMemory::FreeBlock(void* in_pvPayload, ulong in_unWant, ulong in_unMask) {
  if (in_pvPayload == nullptr || pNewestSlot == nullptr) return;
  FreeSlot(pGetHeader(in_pvPayload)->pSlot, in_unWant, in_unMask);
}

ulong CMemory::FreeSlot(Slot* in_pSlot, ulong in_unWant, ulong in_unMask) {
  if (bIsSentinel(in_pSlot) || !bMatches(in_pSlot, in_unWant, in_unMask)) return 0;
  const ulong unLength = FreeBlockOf(in_pSlot);
  // The newest slot becomes the first free one by stepping pNewestSlot back. Any other slot has to
  // move behind the live ones, or the live part of the chain would contain a slot without a block.
  if (in_pSlot == pNewestSlot) {
    pNewestSlot = in_pSlot->pPrev;
  } else {
    Unlink(in_pSlot);
    InsertAfterNewest(in_pSlot, in_pSlot);
  }
  return unLength;
}

// Frees the matching blocks after in_pFrom up to and including in_pTo, and returns their total
// payload bytes. With live slots A B C D, from A, and B and D matching, the live chain becomes A
// C, followed by B and D as the first free slots.
ulong CMemory::FreeSlotRange(Slot* in_pFrom, Slot* in_pTo, ulong in_unWant, ulong in_unMask) {
  if (pNewestSlot == nullptr || unBlockCount == 0) return 0;
  Slot* const pFrom = in_pFrom != nullptr ? in_pFrom : pSentinel();
  Slot* const pTo = in_pTo != nullptr ? in_pTo : pNewestSlot;
  // Nothing was allocated after the starting slot, or the range ends at the sentinel, which is
  // never freed.
  if (pFrom == pNewestSlot || bIsSentinel(pTo)) return 0;

  // Freed slots leave the live chain for a chain of their own, in their former order.
  Slot* pFreedFirst = nullptr;
  Slot* pFreedLast = nullptr;
  ulong unTotal = 0;
  // Remembered because pNewestSlot moves back during the walk; the walk must still stop before the
  // free slots.
  Slot* const pLastLive = pNewestSlot;
  for (Slot* p = pFrom->pNext; p != nullptr;) {
    // Read before the slot is relinked, since its pNext is about to be overwritten.
    Slot* const pNext = p->pNext;
    const bool bLast = p == pTo || p == pLastLive;
    if (bMatches(p, in_unWant, in_unMask)) {
      unTotal += FreeBlockOf(p);
      if (p == pNewestSlot) pNewestSlot = p->pPrev;
      Unlink(p);
      p->pPrev = pFreedLast;
      p->pNext = nullptr;
      if (pFreedLast != nullptr) pFreedLast->pNext = p;
      else pFreedFirst = p;
      pFreedLast = p;
    }
    if (bLast) break;
    p = pNext;
  }
  // Spliced in only after the walk, so that the loop never meets a slot it has just freed.
  if (pFreedFirst != nullptr) InsertAfterNewest(pFreedFirst, pFreedLast);
  return unTotal;
}

void CMemory::ReleaseAll() {
  if (!bReleaseArmed) return;
  bReleaseArmed = false;
  // The blocks go before the segments, because the walk reads slots that lie in those segments.
  if (pNewestSlot != nullptr)
    for (Slot* p = pNewestSlot; !bIsSentinel(p); p = p->pPrev) FreeBlockOf(p);
  // Segment 0 is the static array and must not be passed to free.
  for (ulong k = 1; k < unSegmentCount; ++k) {
    std::free(apSegments[k]);
    apSegments[k] = nullptr;
  }
  theHandles.Clear();
  unSegmentCount = 0;
  unBlockCount = 0;
  unBytesInUse = 0;
  pNewestSlot = nullptr;
  bIsHeapObject = false;
  RestoreFpControlWord();
}

void CMemory::InitSlotList() {
  MaskFpExceptions(kFpUnderflow | kFpOverflow | kFpZeroDivide | kFpInvalid | kFpDenormal);
  LinkFreeSlots(aStaticSlots, kStaticSlots);
  Slot* const pFirst = pSentinel();
  // The sentinel counts as live from the start, so pNewestSlot has a slot to rest on when no block
  // exists, and 1023 static slots remain for blocks.
  pFirst->pBlock = &theSentinelMark;
  pFirst->unTag = kTagSentinel;
  pNewestSlot = pFirst;
  apSegments[0] = aStaticSlots;
  unSegmentCount = 1;
  std::atexit(ReleaseAll);
}

// Returns the id the block already has, or assigns the next unused one. After 0xFFFFFFFF the
// counter wraps to 0, which is skipped, and the search goes on from 1.
ulong CMemory::unExportHandle(void* in_pvPayload) {
  Slot* const pSlot = pGetHeader(in_pvPayload)->pSlot;
  if (pSlot->unHandle != 0) return pSlot->unHandle;
  // Skip 0 and any id that a live block still holds after the counter wraps.
  ulong unId = unLastHandle;
  do {
    ++unId;
  } while (unId == 0 || theHandles.pFind(unId) != nullptr);
  // Insert may throw, so the counter and the slot are updated only after it.
  theHandles.Insert(unId, pSlot);
  unLastHandle = unId;
  pSlot->unHandle = unId;
  return unId;
}

void* CMemory::pvFromHandle(ulong in_unHandle) {
  const Slot* const pSlot = theHandles.pFind(in_unHandle);
  // Blocks of pools and word buffers are refused as well: only the object kind may be reached
  // through a handle.
  if (pSlot == nullptr || pSlot->unHandle != in_unHandle || pSlot->pBlock == nullptr ||
      pSlot->pBlock == &theSentinelMark ||
      (pSlot->unTag & kOwnerKindMask) != kTagObject)
    throw CMemoryFault("CMemory::pvFromHandle: not a live object");
  return pvGetPayload(pSlot->pBlock);
}

}  // namespace velmora
