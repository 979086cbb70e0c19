// Operations of CFFractional whose bodies come with later work on the class.
#include "numbers/cffractional.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFFractional, float, fGetFloat, ())
VELMORA_PENDING(CFFractional, double, dGetDouble, ())
// clang-format on

}  // namespace velmora
