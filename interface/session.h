#pragma once
// The session: HSINIT and HSFIN, the routines that read and set the error state, and HSDOBJ.
// The entry layer (interface/entry_session.cpp) adapts them to the Fortran calling convention.
#include <cstddef>

#include "runtime/types.h"

namespace velmora {

// True between a successful HSINIT and HSFIN.
extern constinit bool bSessionActive;

slong iStartSession(const char* in_zName, std::size_t in_unNameLength, slong in_sMaxMB);
void EndSession();
slong iGetLastError(slong& out_sCode);
slong iMaskError(slong in_sCode);
slong iDestroyObject(slong& io_sHandle);

}  // namespace velmora
