#include "numbers/real/cfreal8.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFReal8)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFReal8)

}  // namespace velmora
