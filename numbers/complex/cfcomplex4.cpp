/*
 * Expands the shared first-stage definitions of the number operations for CFComplex4.
 */
#include "numbers/complex/cfcomplex4.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFComplex4)

}  // namespace velmora
