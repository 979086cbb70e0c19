#pragma once
// Maps handle ids to the slots of their blocks: open addressing with linear probing over storage
// of its own (outside the blocks and the memory limit), so that a forged id costs one probe run.
#include "runtime/memory.h"

namespace velmora {

class CHandleTable {
 public:
  constexpr CHandleTable() = default;

  // Throws zb::CMallocFail when the table cannot grow.
  void Insert(ulong in_unId, CMemory::Slot* in_pSlot);
  CMemory::Slot* pFind(ulong in_unId) const;
  void Erase(ulong in_unId);
  // Forgets every id and gives the storage back.
  void Clear();

 private:
  struct Entry {
    ulong unId;  // 0 marks an empty entry
    CMemory::Slot* pSlot;
  };

  uint64 unHome(ulong in_unId) const;
  void Grow();

  Entry* pEntries = nullptr;
  uint64 unCapacity = 0;  // a power of two, or 0
  uint64 unCount = 0;
  int iShift = 64;
};

}  // namespace velmora
