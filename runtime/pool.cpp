/*
 * Creates pools in two steps that must follow each other: operator new picks a table entry and
 * allocates the block, then the constructor takes over the number and the heap flag left for it. A
 * pool's number is its index in the table, which is how pGetPool finds it.
 */
#include "runtime/pool.h"

#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/pool_ref.h"
#include "runtime/startup_anchor.h"

namespace velmora {
namespace {

constinit CPool* apPoolTable[unMAX_NUMOF_POOLS] = {};
constinit ulong unPoolCount = 0;
// Handed from operator new to the constructor: a store into the object before its constructor
// runs is not guaranteed to survive.
constinit ulong unPendingNumber = 0;

constinit CPoolRef theDefaultPoolRef{nullptr, 1};
constinit bool bDefaultPoolRefBuilt = false;

}  // namespace

void* CPool::operator new(std::size_t in_unSize) {
  for (ulong i = 0; i < unMAX_NUMOF_POOLS; ++i) {
    if (apPoolTable[i] != nullptr) continue;
    // Allocated before the entry is filled, so a throwing pvMalloc leaves the entry empty.
    void* const pv = CMemory::pvMalloc(in_unSize, CMemory::kTagPool);
    apPoolTable[i] = static_cast<CPool*>(pv);
    unPendingNumber = i;
    CMemory::bIsHeapObject = true;
    return pv;
  }
  zb::Throw<zb::CBufOverflow>("CPool::operator new: unMAX_NUMOF_POOLS owerflow");
}

CPool::CPool() : unNumber(unPendingNumber), aunBytes{0, 0} {
  if (!CMemory::bIsHeapObject)
    zb::Throw<zb::CWrongCtor>("CPool::CPool(): CMemory::bIsHeapObject = false");
  // Using up the flag makes the next construction depend on its own operator new; a pool built on
  // the stack finds it false and throws.
  CMemory::bIsHeapObject = false;
  ++unPoolCount;
}

CPool* CPool::pGetPool(ulong in_unNumber) {
  return in_unNumber < unMAX_NUMOF_POOLS ? apPoolTable[in_unNumber] : nullptr;
}

ulong CPool::unGetPoolCount() { return unPoolCount; }

void CreateDefaultPool() {
  CPool* const pPool = new CPool;
  if (!bDefaultPoolRefBuilt) {
    theDefaultPoolRef = CPoolRef(pPool, 1);
    bDefaultPoolRefBuilt = true;
  }
  CPoolRef::pCurrent = &theDefaultPoolRef;
}

}  // namespace velmora
