/*
 * Constructs a single precision number from a caller's float after two checks, and expands the
 * first-stage dispatch macros for the class.
 */
#include "numbers/real/cfreal4.h"

#include "numbers/dispatch_routes.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"

namespace velmora {

CFReal4::CFReal4(float* in_pfWildFloat) : fValue(0) {
  if (CMemory::bIsHeapObject) {
    // Cleared before the throw, so the next construction is not refused on account of this one.
    CMemory::bIsHeapObject = false;
    zb::Throw<zb::CWrongCtor>("CFReal4::CFReal4(float*): CMemory::bIsHeapObject = true");
  }
  if (bIsWildFloat(in_pfWildFloat))
    zb::Throw<zb::CInvalidData>("CFReal4::CFReal4(float*): *in_pfWildFloat is not legal");
  fValue = *in_pfWildFloat;
}

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFReal4)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFReal4)

// A zero of either sign is neither positive nor negative.
bool CFReal4::bIsPositive() { return fValue > 0.0f; }
bool CFReal4::bIsNegative() { return fValue < 0.0f; }

}  // namespace velmora
