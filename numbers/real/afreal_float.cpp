#include "numbers/real/afreal_float.h"

namespace velmora {

// The conjugate of a real number is the number itself.
AFRealFloat& AFRealFloat::roConjUpdate() { return *this; }

}  // namespace velmora
