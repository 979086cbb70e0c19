// Operations of the LU classes whose bodies come with later work: solving from the left and
// solving into new objects.
#include "decomp/aucompletelu.h"
#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roHelpMultAssign, (AUMatrixSqHerm&))
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roHelpMultAssign, (AUMatrixSqGen&))
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roHelpMultAssign, (AUMatrixRect&))
VELMORA_PENDING(AUCompleteLUGen, AUVector&, roHelpMultAssign, (AUVector&))
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roLeftMultUpdate, (AUMatrixSqGen&))
VELMORA_PENDING(AUCompleteLUGen, AUMatrix&, roLeftMultUpdate, (AUMatrixRect&))
VELMORA_PENDING(AUCompleteLUGen, AUVector&, roLeftMultUpdate, (AUVector&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roHelpMultAssign, (AUMatrixSqHerm&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roHelpMultAssign, (AUMatrixSqGen&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roHelpMultAssign, (AUMatrixRect&))
VELMORA_PENDING(AUCompleteLUHerm, AUVector&, roHelpMultAssign, (AUVector&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roLeftMultUpdate, (AUMatrixSqGen&))
VELMORA_PENDING(AUCompleteLUHerm, AUMatrix&, roLeftMultUpdate, (AUMatrixRect&))
VELMORA_PENDING(AUCompleteLUHerm, AUVector&, roLeftMultUpdate, (AUVector&))
// clang-format on

}  // namespace velmora
