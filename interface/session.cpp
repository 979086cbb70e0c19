#include "interface/session.h"

#include <ostream>

#include "interface/error_protocol.h"
#include "interface/log_name.h"
#include "interface/log_stream.h"
#include "interface/session_banner.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/startup_anchor.h"

namespace velmora {

constinit bool bSessionActive = false;

namespace {

// Opens the log for appending. A stream still holding a file (left open by a failed start) lets
// go of it first, so that a later start logs again. A failed open leaves the stream failed and
// its lines lost; the session goes on.
void OpenLog(const std::string& in_sLogName) {
  std::ofstream& log = LogStream();
  if (log.is_open()) log.close();
  const std::optional<std::string> path = LogPathFromName(in_sLogName);
  if (!path) {
    log.setstate(std::ios::failbit);
    return;
  }
  log.open(*path, std::ios::out | std::ios::app);
}

void WriteLog(const std::string& in_sText) { LogStream() << in_sText << std::flush; }

}  // namespace

slong iStartSession(const char* in_zName, std::size_t in_unNameLength, slong in_sMaxMB) {
  if (bSessionActive) return 0;
  ClearFpStatusStub();
  const int iResult = iRunRoutine(logname::HSINIT, [&] {
    OpenLog(sDeriveLogName(in_zName, in_unNameLength));
    WriteLog(sStartBanner(LocalTimeNow()));
    // Megabytes to bytes in 32-bit arithmetic: 4,096 and more wrap round.
    CMemory::unHeapLimit = static_cast<ulong>(in_sMaxMB) << 20;
    CreateDefaultPool();
    return 0;
  });
  if (iResult != 0) return iResult;
  ClearErrorMask();
  bSessionActive = true;
  return 0;
}

void EndSession() {
  if (!bSessionActive) return;
  ClearFpStatusStub();
  WriteLog(sEndBanner(LocalTimeNow()));
  LogStream().close();
  bSessionActive = false;
  CMemory::ReleaseAll();
}

slong iGetLastError(slong& out_sCode) {
  out_sCode = static_cast<slong>(unLastError);
  return 0;
}

slong iMaskError(slong in_sCode) {
  MaskErrorCode(in_sCode);
  return 0;
}

slong iDestroyObject(slong& io_sHandle) {
  ClearFpStatusStub();
  if (io_sHandle == 0) return 0;
  return iRunRoutine(logname::HSDOBJ, [&] {
    // A handle that designates no live object throws from the look-up, before anything is freed.
    CMemory::FreeBlock(CMemory::pvFromHandle(static_cast<ulong>(io_sHandle)), 0, 0);
    io_sHandle = 0;
    return 0;
  });
}

}  // namespace velmora
