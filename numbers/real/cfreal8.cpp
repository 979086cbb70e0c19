#include "numbers/real/cfreal8.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFReal8)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFReal8)

// A zero of either sign is neither positive nor negative.
bool CFReal8::bIsPositive() { return dValue > 0.0; }
bool CFReal8::bIsNegative() { return dValue < 0.0; }

}  // namespace velmora
