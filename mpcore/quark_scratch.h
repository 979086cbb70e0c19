#pragma once
// The core's scratch word buffers. A kernel asks once per call for all the words it needs and uses
// them only until it returns; a request may move the words of earlier requests on the same buffer.
// theQuarkScratch holds the temporaries of the real kernels, theQuarkWideScratch values held at a
// wider layout (reversed division, powers), so that a kernel working in one never lends those words
// to a kernel that uses the same buffer.
#include <vector>

#include "runtime/types.h"

namespace velmora {

// Stand-in until the memory manager's word buffer is available: same interface.
class CWordBufferStandIn {
 public:
  explicit constexpr CWordBufferStandIn(ulong in_unTag) : unTag(in_unTag) {}
  ulong* puGetWords(ulong in_unCount) {
    if (vWords.size() < in_unCount) vWords.resize(in_unCount);
    return vWords.data();
  }

 private:
  ulong unTag;
  std::vector<ulong> vWords;
};

extern constinit CWordBufferStandIn theQuarkScratch;
extern constinit CWordBufferStandIn theQuarkWideScratch;

}  // namespace velmora
