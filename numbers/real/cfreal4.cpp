#include "numbers/real/cfreal4.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFReal4)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFReal4)

// A zero of either sign is neither positive nor negative.
bool CFReal4::bIsPositive() { return fValue > 0.0f; }
bool CFReal4::bIsNegative() { return fValue < 0.0f; }

}  // namespace velmora
