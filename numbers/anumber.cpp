#include "numbers/anumber.h"

#include "numbers/object_block.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"

namespace velmora {

ANumber& ANumber::roClone() const {
  return static_cast<ANumber&>(roClone(rCurrentPoolRef()));
}

// A machine floating operand is wrapped in a validated real number outside the pools, and the
// form with a number operand does the work.
#define VELMORA_FORWARD_MACHINE_FLOAT(result, op)                 \
  result ANumber::operator op(double in_dY) {                     \
    CFReal8 y(&in_dY);                                            \
    return operator op(static_cast<ANumber&>(y));                 \
  }                                                               \
  result ANumber::operator op(float in_fY) {                      \
    CFReal4 y(&in_fY);                                            \
    return operator op(static_cast<ANumber&>(y));                 \
  }
VELMORA_FORWARD_MACHINE_FLOAT(bool, ==)
VELMORA_FORWARD_MACHINE_FLOAT(ANumber&, +)
VELMORA_FORWARD_MACHINE_FLOAT(ANumber&, -)
VELMORA_FORWARD_MACHINE_FLOAT(ANumber&, *)
VELMORA_FORWARD_MACHINE_FLOAT(ANumber&, /)
#undef VELMORA_FORWARD_MACHINE_FLOAT

}  // namespace velmora
