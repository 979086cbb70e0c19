// Operations of AUVector whose bodies come with later work on vectors.
#include "containers/auvector.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(AUVector, bool, bIsZero, () const)
VELMORA_PENDING(AUVector, std::ostream&, WriteFormatted, (std::ostream&, slong, slong, slong, slong))
VELMORA_PENDING(AUVector, std::ostream&, WriteMaxAbsElement, (std::ostream&, slong, slong, slong, slong))
VELMORA_PENDING(AUVector, ANumber&, roGetElement, (ulong))
VELMORA_PENDING(AUVector, AUVector&, roRe, ())
VELMORA_PENDING(AUVector, AUVector&, roIm, ())
VELMORA_PENDING(AUVector, AUVector&, roConj, ())
VELMORA_PENDING(AUVector, AUVector&, operator-, ())
VELMORA_PENDING(AUVector, AUVector&, operator*, (AUCompleteLU&))
VELMORA_PENDING(AUVector, AUVector&, operator*, (AUMatrix&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUCompleteLUHerm&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUCompleteLUGen&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUMatrixSqHerm&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUMatrixSqGen&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AUMatrixRect&))
VELMORA_PENDING(AUVector, void, SetElement, (ulong, AFRealExact&))
VELMORA_PENDING(AUVector, void, SetElement, (ulong, AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roNegateUpdate, ())
VELMORA_PENDING(AUVector, AUVector&, roConjUpdate, ())
VELMORA_PENDING(AUVector, AUVector&, operator*=, (AUCompleteLU&))
VELMORA_PENDING(AUVector, AUVector&, operator*=, (AUMatrix&))
VELMORA_PENDING(AUVector, AUVector&, operator/=, (AFRealExact&))
VELMORA_PENDING(AUVector, AUVector&, operator/=, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, operator&=, (AUCompleteLU&))
VELMORA_PENDING(AUVector, AUVector&, operator&=, (AUMatrix&))
VELMORA_PENDING(AUVector, AUVector&, roAddAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roSubtrAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roAddUpdate, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roSubtrUpdate, (AUVector&))
VELMORA_PENDING(AUVector, ANumber&, roMultAssign, (AUVector&))
VELMORA_PENDING(AUVector, ANumber&, roMultDotAssign, (AUVector&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roHelpMultAssign, (AFRealExact&))
VELMORA_PENDING(AUVector, AUVector&, roHelpDivAssign, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roHelpDivAssign, (AFRealExact&))
VELMORA_PENDING(AUVector, AUVector&, roMultUpdate, (AFFloat&))
VELMORA_PENDING(AUVector, AUVector&, roMultUpdate, (AFRealExact&))
VELMORA_PENDING(AUVector, bool, operator==, (AUVector&))
// clang-format on

}  // namespace velmora
