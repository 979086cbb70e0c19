#pragma once
// Floating-point status checks of container operations. Element operations never test flags;
// an operation reads the status once after its element work, or, while bCheckEveryOperation is
// set (the Hessenberg reduction and the eigenvalue search), after every element operation.
#include "runtime/fp_status.h"
#include "runtime/types.h"

namespace velmora {

// Reads and clears the status and throws 202, 201 or 203 with the text when it is not clear.
ulong uiCheckFpStatus(const char* in_zText);
// The same decision on a status word the caller has read with uiClearFpStatus.
ulong uiThrowFpStatus(ulong in_unStatus, const char* in_zText);

// A status word that the decision lets pass (inexact never reaches it).
inline bool bIsClearStatus(ulong in_unStatus) { return iDecodeFpStatus(in_unStatus) == 0; }

extern bool bCheckEveryOperation;

// Sets bCheckEveryOperation for its scope and clears it on every exit.
class CCheckEveryOperationGuard {
 public:
  CCheckEveryOperationGuard() { bCheckEveryOperation = true; }
  ~CCheckEveryOperationGuard() { bCheckEveryOperation = false; }
  CCheckEveryOperationGuard(const CCheckEveryOperationGuard&) = delete;
  CCheckEveryOperationGuard& operator=(const CCheckEveryOperationGuard&) = delete;
};

// After an element operation: the check of its trace text while the flag is set.
inline void CheckAfterElementOperation(const char* in_zTrace) {
  if (bCheckEveryOperation) uiCheckFpStatus(in_zTrace);
}

}  // namespace velmora
