#include "numbers/anumber.h"

#include "numbers/object_block.h"
#include "numbers/pending.h"

namespace velmora {

ANumber& ANumber::roClone() const {
  return static_cast<ANumber&>(roClone(rCurrentPoolRef()));
}

// The forms with a machine floating operand wrap it in a temporary real number; they come with
// the validating constructors of the single and double reals.
// clang-format off
VELMORA_PENDING(ANumber, bool, operator==, (double))
VELMORA_PENDING(ANumber, bool, operator==, (float))
VELMORA_PENDING(ANumber, ANumber&, operator+, (double))
VELMORA_PENDING(ANumber, ANumber&, operator+, (float))
VELMORA_PENDING(ANumber, ANumber&, operator-, (double))
VELMORA_PENDING(ANumber, ANumber&, operator-, (float))
VELMORA_PENDING(ANumber, ANumber&, operator*, (double))
VELMORA_PENDING(ANumber, ANumber&, operator*, (float))
VELMORA_PENDING(ANumber, ANumber&, operator/, (double))
VELMORA_PENDING(ANumber, ANumber&, operator/, (float))
// clang-format on

}  // namespace velmora
