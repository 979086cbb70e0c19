#include "runtime/handle_table.h"

#include <bit>
#include <cstdlib>

#include "runtime/exceptions.h"

namespace velmora {

uint64 CHandleTable::unHome(ulong in_unId) const {
  // Fibonacci hashing spreads the consecutive ids that the counter hands out.
  return (uint64{in_unId} * 0x9E3779B97F4A7C15ull) >> iShift;
}

void CHandleTable::Grow() {
  const uint64 unNewCapacity = unCapacity == 0 ? 64 : unCapacity * 2;
  auto* pNew = static_cast<Entry*>(std::calloc(unNewCapacity, sizeof(Entry)));
  if (pNew == nullptr) zb::Throw<zb::CMallocFail>("CMemory::unExportHandle: malloc(...) == NULL");

  Entry* const pOld = pEntries;
  const uint64 unOldCapacity = unCapacity;
  pEntries = pNew;
  unCapacity = unNewCapacity;
  iShift = 64 - std::countr_zero(unNewCapacity);
  for (uint64 i = 0; i < unOldCapacity; ++i) {
    if (pOld[i].unId == 0) continue;
    uint64 j = unHome(pOld[i].unId);
    while (pEntries[j].unId != 0) j = (j + 1) & (unCapacity - 1);
    pEntries[j] = pOld[i];
  }
  std::free(pOld);
}

void CHandleTable::Insert(ulong in_unId, CMemory::Slot* in_pSlot) {
  // At most half full, so probe runs stay short.
  if ((unCount + 1) * 2 > unCapacity) Grow();
  uint64 i = unHome(in_unId);
  while (pEntries[i].unId != 0) i = (i + 1) & (unCapacity - 1);
  pEntries[i] = {in_unId, in_pSlot};
  ++unCount;
}

CMemory::Slot* CHandleTable::pFind(ulong in_unId) const {
  if (in_unId == 0 || unCount == 0) return nullptr;
  for (uint64 i = unHome(in_unId);; i = (i + 1) & (unCapacity - 1)) {
    if (pEntries[i].unId == in_unId) return pEntries[i].pSlot;
    if (pEntries[i].unId == 0) return nullptr;
  }
}

void CHandleTable::Erase(ulong in_unId) {
  if (in_unId == 0 || unCount == 0) return;
  const uint64 unMask = unCapacity - 1;
  uint64 i = unHome(in_unId);
  while (pEntries[i].unId != in_unId) {
    if (pEntries[i].unId == 0) return;
    i = (i + 1) & unMask;
  }
  // Backward-shift deletion: pull later entries of the run into the hole unless their home lies
  // cyclically between the hole and themselves, so no tombstones are needed.
  for (uint64 j = (i + 1) & unMask; pEntries[j].unId != 0; j = (j + 1) & unMask) {
    const uint64 k = unHome(pEntries[j].unId);
    const bool bStays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (!bStays) {
      pEntries[i] = pEntries[j];
      i = j;
    }
  }
  pEntries[i] = {0, nullptr};
  --unCount;
}

void CHandleTable::Clear() {
  std::free(pEntries);
  pEntries = nullptr;
  unCapacity = 0;
  unCount = 0;
  iShift = 64;
}

}  // namespace velmora
