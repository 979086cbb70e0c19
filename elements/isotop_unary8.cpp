// The element operations of the double-precision classes on their own runs: negation, inversion,
// conjugation, roots, searches, copies, parts, swaps and the element norm. A complex search by
// |re| + |im| repeats on the halved parts only after an overflow, as the search by modulus does:
// SSE rounds a halved denormal, so a rescan for any flag could reorder the smallest elements.
#include "elements/kernels/machine_unary.h"
#include "runtime/exceptions.h"

namespace velmora {

VELMORA_MACHINE_ELEMENT_OPS(CIsotopReal8, kFpOverflow)
VELMORA_MACHINE_ELEMENT_OPS(CIsotopCompl8, kFpOverflow)

}  // namespace velmora
