/*
 * Routes both checks through iThrowOnStatus; the status is cleared before the decision, so a throw
 * leaves no old flags behind.
 */
#include "containers/fp_checks.h"

#include "numbers/float_status_throw.h"

namespace velmora {

constinit bool bCheckEveryOperation = false;

ulong uiThrowFpStatus(ulong in_unStatus, const char* in_zText) {
  iThrowOnStatus(in_unStatus, in_zText);
  return 0;
}

ulong uiCheckFpStatus(const char* in_zText) { return uiThrowFpStatus(uiClearFpStatus(), in_zText); }

}  // namespace velmora
