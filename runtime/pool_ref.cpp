/*
 * Allocates blocks tagged with the reference's pool and class, and frees those made since a mark.
 * A mark stores the newest slot at that moment; a release walks the slots after it and frees those
 * whose tag matches, keeping the pool's byte totals in step.
 */
#include "runtime/pool_ref.h"

#include "runtime/memory_fault.h"
#include "runtime/startup_anchor.h"

namespace velmora {

constinit CPoolRef* CPoolRef::pCurrent = nullptr;

namespace {
// After the release of all blocks the pools are gone with them: refuse before touching one.
void CheckPoolsExist(const char* in_zWhere) {
  if (!CMemory::bHasSlotList()) throw CMemoryFault(in_zWhere);
}

// Class 1 of pool 3 gives 0x2000000B.
ulong unClassTag(const CPool& in_Pool, int in_iClass) {
  return CMemory::kTagObject | (in_iClass != 0 ? CMemory::kTagClass1 : 0) | in_Pool.unGetNumber();
}
}  // namespace

// The comma operator runs the check before the pool is fetched from the reference.
CPoolMark::CPoolMark(const CPoolRef& in_Ref)
    : pPool((CheckPoolsExist("CPoolMark::CPoolMark: no pools"), in_Ref.pGetPool())),
      iClass(in_Ref.bGetClass() ? 1 : 0),
      pNewestSlot(CMemory::GetLastSlot()),
      aunBytes{pPool->unGetBytes(0), pPool->unGetBytes(1)} {}

void CPoolRef::ReleaseClass(const CPoolMark& in_Mark, int in_iClass) {
  // Returns quietly where a mark would throw, since CPoolMarkGuard gets here from its destructor
  // while an exception is in flight.
  if (!CMemory::bHasSlotList()) return;
  const ulong unFreed = CMemory::FreeSlotRange(in_Mark.pNewestSlot, nullptr,
                                               unClassTag(*pPool, in_iClass),
                                               CMemory::kPoolFilterMask);
  pPool->SubtractBytes(in_iClass, unFreed);
}

void CPoolRef::Release(const CPoolMark& in_Mark, int in_iWhich) {
  // Nonzero in_iWhich selects the reference's current class, zero the other one.
  ReleaseClass(in_Mark, (in_iWhich != 0) == (iClass != 0) ? 1 : 0);
}

void CPoolRef::ReleaseAll(const CPoolMark& in_Mark) {
  ReleaseClass(in_Mark, 0);
  ReleaseClass(in_Mark, 1);
  iClass = in_Mark.iClass;
}

void* CPoolRef::pvRealloc(void* in_pvBlock, uint64 in_unOldSize, uint64 in_unNewSize) {
  if (in_unNewSize == in_unOldSize) return in_pvBlock;
  CheckPoolsExist("CPoolRef::pvRealloc: no pools");
  // Taken from the block's own tag, because the reference may have switched class since the block
  // was made.
  const int iBlockClass = CMemory::bGetBlockClass(in_pvBlock) ? 1 : 0;
  void* const pvMoved = CMemory::pvRealloc(in_pvBlock, in_unNewSize);
  // The sizes are unsigned, so growth and shrinkage are booked separately: 100 to 160 adds 60, 160
  // to 100 subtracts 60.
  if (in_unNewSize > in_unOldSize) pPool->AddBytes(iBlockClass, in_unNewSize - in_unOldSize);
  else pPool->SubtractBytes(iBlockClass, in_unOldSize - in_unNewSize);
  return pvMoved;
}

void* pvPoolAlloc(CPoolRef& in_Ref, uint64 in_unLength, const void* in_pvSource) {
  if (in_unLength == 0) return nullptr;
  CheckPoolsExist("pvPoolAlloc: no pools");
  CPool& pool = *in_Ref.pGetPool();
  const int iClass = in_Ref.bGetClass() ? 1 : 0;
  void* const pv = CMemory::pvMalloc(in_unLength, unClassTag(pool, iClass), in_pvSource);
  // Counted once the block exists, so a refused request leaves the total as it was.
  pool.AddBytes(iClass, in_unLength);
  return pv;
}

}  // namespace velmora
