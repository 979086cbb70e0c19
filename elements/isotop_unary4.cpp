// The element operations of the single-precision classes on their own runs: negation,
// inversion, conjugation, roots, searches, copies, parts, swaps and the element norm. A complex
// search by |re| + |im| repeats on the halved parts after a flag of any kind (a subnormal part
// raises one by being read).
#include "elements/kernels/machine_unary.h"
#include "runtime/exceptions.h"

namespace velmora {

VELMORA_MACHINE_ELEMENT_OPS(CIsotopReal4, kFpAllFlags)
VELMORA_MACHINE_ELEMENT_OPS(CIsotopCompl4, kFpAllFlags)

}  // namespace velmora
