/*
 * Expands the shared first-stage definitions of the number operations for CFComplex8.
 */
#include "numbers/complex/cfcomplex8.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFComplex8)

}  // namespace velmora
