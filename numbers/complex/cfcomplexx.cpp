/*
 * Expands the shared first-stage definitions of the number operations for CFComplexX.
 */
#include "numbers/complex/cfcomplexx.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFComplexX)

}  // namespace velmora
