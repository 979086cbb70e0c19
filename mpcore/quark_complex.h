#pragma once
// Scratch of the complex kernels and the complex square root. Their temporaries live apart from
// theQuarkScratch (used by the real kernels they call) and theQuarkWideScratch (used by the
// reversed division and the inverse square root they call).
#include "runtime/word_buffer.h"

namespace velmora {

extern constinit CWordBuffer theQuarkComplexScratch;

}  // namespace velmora
