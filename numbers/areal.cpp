/*
 * Gives the ordered numbers their real part, conjugate and modulus by way of roClone() and unary
 * minus, and reduces > and < against a machine double or float to the comparison with an ANumber
 * operand, which the derived classes supply.
 */
#include "numbers/areal.h"

#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"

namespace velmora {

ANumber& AReal::roRe() { return roClone(); }

ANumber& AReal::roConj() { return roClone(); }

// For -3 the result comes from operator-(), for 3 from roClone().
ANumber& AReal::roAbs() { return bIsNegative() ? operator-() : roClone(); }

// As for ANumber: a validated wrapper outside the pools, then the form with a number operand.
#define VELMORA_FORWARD_MACHINE_FLOAT(op)                     \
  bool AReal::operator op(double in_dY) {                     \
    CFReal8 y(&in_dY);                                        \
    return operator op(static_cast<ANumber&>(y));             \
  }                                                           \
  bool AReal::operator op(float in_fY) {                      \
    CFReal4 y(&in_fY);                                        \
    return operator op(static_cast<ANumber&>(y));             \
  }
// The cast names the ANumber& overload, which is pure here, so the derived class decides the
// comparison.
VELMORA_FORWARD_MACHINE_FLOAT(>)
VELMORA_FORWARD_MACHINE_FLOAT(<)
#undef VELMORA_FORWARD_MACHINE_FLOAT

}  // namespace velmora
