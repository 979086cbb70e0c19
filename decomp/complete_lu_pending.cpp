// Operations of the LU classes whose bodies come with later work: solving into new objects.
#include "decomp/aucompletelu.h"
#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roHelpMultAssign, (AUMatrixSqHerm&))
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roHelpMultAssign, (AUMatrixSqGen&))
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roHelpMultAssign, (AUMatrixRect&))
VELMORA_PENDING(AUCompleteLUGen, AUVector&, roHelpMultAssign, (AUVector&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roHelpMultAssign, (AUMatrixSqHerm&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roHelpMultAssign, (AUMatrixSqGen&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roHelpMultAssign, (AUMatrixRect&))
VELMORA_PENDING(AUCompleteLUHerm, AUVector&, roHelpMultAssign, (AUVector&))
// clang-format on

}  // namespace velmora
