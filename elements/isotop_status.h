#pragma once
// The status-transparent protocol of the element layer (narrowing exports, complex norms, complex
// square roots, complex searches by size): the status pending at entry is set aside, the
// operation reads and drops the flags it raises itself, and on every exit the pending flags are
// raised again. The pending status is kept here as well as in unLastFpStatus, which the core's
// complex kernels overwrite with their own reading.
#include "runtime/fp_status.h"

namespace velmora {

class CFpStatusTransparency {
 public:
  CFpStatusTransparency() {
    ReadFpStatus();
    unPending = unLastFpStatus;
  }
  ~CFpStatusTransparency() {
    uiClearFpStatus();
    unLastFpStatus = unPending;
    if (unPending != 0) RaisePendingFpStatus(unPending);
  }
  CFpStatusTransparency(const CFpStatusTransparency&) = delete;
  CFpStatusTransparency& operator=(const CFpStatusTransparency&) = delete;

 private:
  ulong unPending;
};

}  // namespace velmora
