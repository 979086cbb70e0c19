#include "runtime/word_buffer.h"

#include <algorithm>

#include "runtime/memory.h"
#include "runtime/startup_anchor.h"

namespace velmora {

constinit CWordBuffer theIntegerScratch{0};

namespace {
// Two 32-bit words in front of the words; the first pair holds the owner's address.
constexpr uint64 kPrefixBytes = 8;
static_assert(sizeof(CWordBuffer*) <= kPrefixBytes);

unsigned char* pcPrefixOf(ulong* in_puWords) {
  return reinterpret_cast<unsigned char*>(in_puWords) - kPrefixBytes;
}
}  // namespace

ulong* CWordBuffer::puGetWords(ulong in_unCount) {
  if (unCapacity >= in_unCount) return puWords;
  return puGrow(uint64{4} * in_unCount);
}

ulong* CWordBuffer::puGrow(uint64 in_unBytes) {
  const uint64 unNeeded = in_unBytes / 4 + (in_unBytes % 4 != 0);
  uint64 unNewCapacity;
  void* pvBlock;
  if (puWords == nullptr) {
    unNewCapacity = unNeeded;
    pvBlock = CMemory::pvMalloc(kPrefixBytes + 4 * unNewCapacity,
                                CMemory::kTagWordBuffer | (unTag & 0x0FFFFFFF));
  } else {
    unNewCapacity = std::max(unNeeded, uint64{2} * unCapacity);
    pvBlock = CMemory::pvRealloc(pcPrefixOf(puWords), kPrefixBytes + 4 * unNewCapacity);
  }
  // The memory limit keeps the block below 4 GB, so the capacity fits its 32-bit field.
  CWordBuffer* const pOwner = this;
  static_cast<CWordBuffer**>(pvBlock)[0] = pOwner;
  puWords = reinterpret_cast<ulong*>(static_cast<unsigned char*>(pvBlock) + kPrefixBytes);
  unCapacity = static_cast<ulong>(unNewCapacity);
  return puWords;
}

void CWordBuffer::Reset() {
  puWords = nullptr;
  unCapacity = 0;
}

}  // namespace velmora
