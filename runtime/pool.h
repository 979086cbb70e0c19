#pragma once
// Allocation pools. A pool lives in a block of its own (tag 0); its number forms the low three bits
// of the tags of its blocks. At most eight pools exist in a process, and none is freed on its own.
#include <cstddef>

#include "runtime/types.h"

namespace velmora {

inline constexpr ulong unMAX_NUMOF_POOLS = 8;

class CPool {
 public:
  // Takes the first empty entry of the pool table; a ninth pool throws zb::CBufOverflow.
  static void* operator new(std::size_t in_unSize);
  // Pools are freed only with all blocks; this only serves a constructor that throws.
  static void operator delete(void*) noexcept {}

  // Valid only on memory just obtained from CPool::operator new, else zb::CWrongCtor.
  CPool();
  CPool(const CPool&) = delete;
  CPool& operator=(const CPool&) = delete;

  ulong unGetNumber() const { return unNumber; }
  // Bytes requested through the pool in class 0 or 1, less those its releases freed. Bookkeeping
  // only: nothing decides on them.
  uint64 unGetBytes(int in_iClass) const { return aunBytes[in_iClass != 0]; }
  void AddBytes(int in_iClass, uint64 in_unBytes) { aunBytes[in_iClass != 0] += in_unBytes; }
  void SubtractBytes(int in_iClass, uint64 in_unBytes) { aunBytes[in_iClass != 0] -= in_unBytes; }

  static CPool* pGetPool(ulong in_unNumber);
  static ulong unGetPoolCount();

 private:
  ulong unNumber;
  uint64 aunBytes[2];
};

// Makes pool 0 and points CPoolRef::pCurrent at the reference {pool 0, class 1}, built once per
// process.
void CreateDefaultPool();

}  // namespace velmora
