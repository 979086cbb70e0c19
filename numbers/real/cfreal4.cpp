#include "numbers/real/cfreal4.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFReal4)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFReal4)

}  // namespace velmora
