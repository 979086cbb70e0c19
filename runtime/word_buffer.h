#pragma once
// A growable array of 32-bit words for scratch storage. Its storage is one memory-manager block
// whose prefix points back to the buffer, so whoever frees the block can empty the buffer.
// Words stay valid only until the next request to the same buffer: a request may move them.
// Freeing the block empties the buffer through that back pointer, so a buffer must live as long as
// its block (the library's buffers are globals; their blocks go with the release of all blocks).
#include "runtime/types.h"

namespace velmora {

class CWordBuffer {
 public:
  explicit constexpr CWordBuffer(ulong in_unTag) : unTag(in_unTag) {}
  CWordBuffer(const CWordBuffer&) = delete;
  CWordBuffer& operator=(const CWordBuffer&) = delete;

  // At least n words; the content is kept when the buffer need not grow.
  ulong* puGetWords(ulong in_unCount);
  // The first growth takes exactly the words asked for, later ones at least double the capacity.
  ulong* puGrow(uint64 in_unBytes);
  // Forgets the storage without freeing it; the memory manager calls it when it frees the block.
  void Reset();

  ulong unGetCapacity() const { return unCapacity; }
  ulong* puGetData() const { return puWords; }

 private:
  ulong* puWords = nullptr;
  ulong unCapacity = 0;
  ulong unTag;
};

// Scratch of integer text parsing and multi-word integer arithmetic.
extern constinit CWordBuffer theIntegerScratch;

}  // namespace velmora
