#include "numbers/real/cfrealx.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFRealX)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFRealX)

}  // namespace velmora
