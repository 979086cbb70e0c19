// Operations of CFRealX whose bodies come with later work on the class.
#include "numbers/real/cfrealx.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFRealX, AIsotop&, roGetIsotop, ())
VELMORA_PENDING(CFRealX, AIsotop&, roGetIsotopForMantissa, (ulong))
// clang-format on

}  // namespace velmora
