// Operations of the matrix classes whose bodies come with later work on matrices.
#include "containers/aumatrix.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUMatrixSq, AUMatrix&, roLeftMultUpdate, (AUMatrixSqGen&))
VELMORA_PENDING(AUMatrixSq, AUMatrix&, roLeftMultUpdate, (AUMatrixRect&))
VELMORA_PENDING(AUMatrixSq, AUVector&, roLeftMultUpdate, (AUVector&))
VELMORA_PENDING(AUMatrixSq, AUMatrix&, roRightMultUpdate, (AUMatrixSqGen&))
VELMORA_PENDING(AUMatrixSq, AUMatrix&, roRightMultUpdate, (AUMatrixRect&))
VELMORA_PENDING(AUMatrixSq, AUVector&, roRightMultUpdate, (AUVector&))
// clang-format on

}  // namespace velmora
