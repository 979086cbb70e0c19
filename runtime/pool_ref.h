#pragma once
// Pool references and marks. A reference names a pool and its current allocation class; a block
// made through it is tagged with both. An operation marks the reference on entry and, on exit,
// frees the blocks of one class made since the mark; results that must survive are made in the
// other class.
#include "runtime/memory.h"
#include "runtime/pool.h"

namespace velmora {

class CPoolMark;

class CPoolRef {
 public:
  constexpr CPoolRef(CPool* in_pPool, int in_iClass) : pPool(in_pPool), iClass(in_iClass != 0) {}

  // Flips the class flag and returns the new flag.
  int ToggleClass() { return iClass = 1 - iClass; }
  bool bGetClass() const { return iClass != 0; }
  CPool* pGetPool() const { return pPool; }

  CPoolMark sGetMark() const;
  // Resizes a block of this reference's pool from old to new bytes, its contents kept up to the
  // smaller size, and answers its address, which may have moved. The pool's byte counter of the
  // block's own class follows the change. Equal sizes change nothing; growth past the memory
  // limit throws zb::CHeapOverflow, a refused request zb::CMallocFail, both with the block and
  // the counters unchanged.
  void* pvRealloc(void* in_pvBlock, uint64 in_unOldSize, uint64 in_unNewSize);
  // Frees the blocks made since the mark in one class: which = 1 the current class, 0 the other.
  void Release(const CPoolMark& in_Mark, int in_iWhich);
  // Frees both classes since the mark and restores the class flag of the mark.
  void ReleaseAll(const CPoolMark& in_Mark);

  // The reference every interface routine passes on; null until the session makes pool 0.
  static CPoolRef* pCurrent;

 private:
  // Frees one class since the mark and updates that class's byte total.
  void ReleaseClass(const CPoolMark& in_Mark, int in_iClass);

  CPool* pPool;
  int iClass;
};

class CPoolMark {
 public:
  explicit CPoolMark(const CPoolRef& in_Ref);

  CPool* pPool;
  int iClass;
  CMemory::Slot* pNewestSlot;
  uint64 aunBytes[2];
};

inline CPoolMark CPoolRef::sGetMark() const { return CPoolMark(*this); }

// A new block of n bytes in the reference's pool and current class, copied from `source` when
// given; n = 0 gives a null address and allocates nothing.
void* pvPoolAlloc(CPoolRef& in_Ref, uint64 in_unLength, const void* in_pvSource = nullptr);

}  // namespace velmora
