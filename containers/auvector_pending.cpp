// Operations of AUVector whose bodies come with later work on vectors.
#include "containers/auvector.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUVector, AUVector&, operator*, (AUCompleteLU&))
VELMORA_PENDING(AUVector, AUVector&, operator*, (AUMatrix&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUCompleteLUHerm&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUCompleteLUGen&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUMatrixSqHerm&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUMatrixSqGen&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUMatrixRect&))
VELMORA_PENDING(AUVector, AUVector&, operator*=, (AUCompleteLU&))
VELMORA_PENDING(AUVector, AUVector&, operator*=, (AUMatrix&))
VELMORA_PENDING(AUVector, AUVector&, operator&=, (AUCompleteLU&))
VELMORA_PENDING(AUVector, AUVector&, operator&=, (AUMatrix&))
VELMORA_PENDING(AUVector, ANumber&, roMultAssign, (AUVector&))
VELMORA_PENDING(AUVector, ANumber&, roMultDotAssign, (AUVector&))
// clang-format on

}  // namespace velmora
