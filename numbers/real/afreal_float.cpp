#include "numbers/real/afreal_float.h"

#include "numbers/pending.h"

namespace velmora {

// The conjugate of a real number is the number itself.
AFRealFloat& AFRealFloat::roConjUpdate() { return *this; }

// clang-format off
VELMORA_PENDING(AFRealFloat, AFRealFloat&, roAssignRe, (ANumber&))
VELMORA_PENDING(AFRealFloat, AFRealFloat&, roAssignIm, (ANumber&))
// clang-format on

}  // namespace velmora
