#include "numbers/real/cfrealx.h"

#include "numbers/dispatch_routes.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFRealX)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFRealX)

// The sign is bit 31 of the first mantissa word; a zero has a first mantissa word of 0.
bool CFRealX::bIsPositive() { return (puWords()[oHead.unExponentWords] & 0x80000000u) != 0; }
bool CFRealX::bIsNegative() {
  const ulong unFirst = puWords()[oHead.unExponentWords];
  return unFirst != 0 && (unFirst & 0x80000000u) == 0;
}

}  // namespace velmora
