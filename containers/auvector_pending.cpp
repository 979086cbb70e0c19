// Operations of AUVector whose bodies come with later work on vectors.
#include "containers/auvector.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUVector, AUVector&, operator/=, (AFRealExact&))
VELMORA_PENDING(AUVector, AUVector&, operator/=, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roAddAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roSubtrAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roAddUpdate, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roSubtrUpdate, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AFRealExact&))
VELMORA_PENDING(AUVector, AUVector&, roHelpDivAssign, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roHelpDivAssign, (AFRealExact&))
VELMORA_PENDING(AUVector, AUVector&, roMultUpdate, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roMultUpdate, (AFRealExact&))
// clang-format on

}  // namespace velmora
