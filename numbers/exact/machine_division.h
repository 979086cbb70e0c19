#pragma once
// Remainder and integer quotient of two machine integers as new integer objects through the
// current pool reference. The quotient is truncated toward zero and the remainder takes the sign
// of the dividend; -2^31 by -1, which the machine division would overflow, is answered first.
#include "numbers/anumber.h"

namespace velmora {

ANumber& roRemainder(slong in_sN, slong in_sM);
ANumber& roRemainder(slong in_sN, ulong in_unM);
ANumber& roIntQuotient(slong in_sN, slong in_sM);
SIntDivPair sIntDivide(slong in_sN, slong in_sM);

}  // namespace velmora
