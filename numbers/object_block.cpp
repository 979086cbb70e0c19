#include "numbers/object_block.h"

#if __has_include("runtime/pool_ref.h")
#include "runtime/pool_ref.h"
#else
#include "runtime/exceptions.h"
#endif

namespace velmora {

#if __has_include("runtime/pool_ref.h")
void* pvAllocObjectBlock(CPoolRef& in_rPoolRef, uint64 in_unBytes) {
  return pvPoolAlloc(in_rPoolRef, in_unBytes);
}

CPoolRef& rCurrentPoolRef() { return *CPoolRef::pCurrent; }
#else
void* pvAllocObjectBlock(CPoolRef&, uint64) { zb::Throw<zb::CDummyCall>("pvAllocObjectBlock"); }

CPoolRef& rCurrentPoolRef() { zb::Throw<zb::CDummyCall>("rCurrentPoolRef"); }
#endif

}  // namespace velmora
