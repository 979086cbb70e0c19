/*
 * Gives the double precision class its checked constructor, its sign tests and the first stages
 * that the dispatch macros generate.
 */
#include "numbers/real/cfreal8.h"

#include "numbers/dispatch_routes.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"

namespace velmora {

CFReal8::CFReal8(double* in_pdWildDouble) : dValue(0) {
  if (CMemory::bIsHeapObject) {
    CMemory::bIsHeapObject = false;
    zb::Throw<zb::CWrongCtor>("CFReal8::CFReal8(double*): CMemory::bIsHeapObject = true");
  }
  if (bIsWildDouble(in_pdWildDouble))
    zb::Throw<zb::CInvalidData>("CFReal8::CFReal8(double*): *in_pdWildDouble is not legal");
  dValue = *in_pdWildDouble;
}

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFReal8)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFReal8)

// A zero of either sign is neither positive nor negative.
bool CFReal8::bIsPositive() { return dValue > 0.0; }
// A NaN fails both comparisons too, so two false answers do not prove a zero.
bool CFReal8::bIsNegative() { return dValue < 0.0; }

}  // namespace velmora
