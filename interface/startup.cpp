#include "interface/startup.h"

#include <cstdlib>

#include "interface/log_stream.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"
#include "runtime/message_stream.h"

namespace velmora {

// Referred to by runtime/startup_anchor.h, so that any use of the library links this file.
extern const int iStartupAnchor;
constinit const int iStartupAnchor = 0;

void RunStartupSequence() {
  static bool bDone = false;
  if (bDone) return;
  bDone = true;

  BuildLogStream();
  std::atexit(DestroyLogStream);
  BuildMessageStream();
  std::atexit(DestroyMessageStream);
  SaveFpControlWord();
  SaveWorkingFpControlWord();
  ReadFpStatusAtStartup();
  CMemory::InitSlotList();
}

namespace {
// Every other global of the library is constant-initialised, so this is the only dynamic
// initialiser, and the order above is the whole start-up order.
const bool bStarted = (RunStartupSequence(), true);
}  // namespace

}  // namespace velmora
