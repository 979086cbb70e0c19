#include "numbers/object_block.h"

#include "runtime/memory_fault.h"
#include "runtime/pool_ref.h"

namespace velmora {

void* pvAllocObjectBlock(CPoolRef& in_rPoolRef, uint64 in_unBytes) {
  return pvPoolAlloc(in_rPoolRef, in_unBytes);
}

// Before the session makes pool 0 there is no reference: the same clean fault as a request after
// the release of all blocks.
CPoolRef& rCurrentPoolRef() {
  if (CPoolRef::pCurrent == nullptr) throw CMemoryFault("no current pool reference");
  return *CPoolRef::pCurrent;
}

}  // namespace velmora
