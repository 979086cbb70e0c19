#include "numbers/areal.h"

#include "numbers/pending.h"

namespace velmora {

ANumber& AReal::roRe() { return roClone(); }

ANumber& AReal::roConj() { return roClone(); }

ANumber& AReal::roAbs() { return bIsNegative() ? operator-() : roClone(); }

// clang-format off
VELMORA_PENDING(AReal, bool, operator>, (double))
VELMORA_PENDING(AReal, bool, operator>, (float))
VELMORA_PENDING(AReal, bool, operator<, (double))
VELMORA_PENDING(AReal, bool, operator<, (float))
// clang-format on

}  // namespace velmora
