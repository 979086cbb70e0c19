#pragma once
// The core's scratch word buffers. A kernel asks once per call for all the words it needs and uses
// them only until it returns; a request may move the words of earlier requests on the same buffer.
// theQuarkScratch holds the temporaries of the real kernels, theQuarkWideScratch values held at a
// wider layout (reversed division, powers), so that a kernel working in one never lends those words
// to a kernel that uses the same buffer. theQuarkTermScratch holds the long products of the
// multiply-add and multiply-subtract terms, whose operands may live in either of the other two.
#include "runtime/word_buffer.h"

namespace velmora {

extern constinit CWordBuffer theQuarkScratch;
extern constinit CWordBuffer theQuarkWideScratch;
extern constinit CWordBuffer theQuarkTermScratch;

}  // namespace velmora
