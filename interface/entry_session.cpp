/*
 * Passes the calling program's C-linkage session calls on to velmora; integer arguments come by
 * address and must not be null.
 */
#include "interface/velmora.h"

#include "interface/session.h"
#include "runtime/startup_anchor.h"

extern "C" {

std::int32_t hsinit_(const char* name, const std::int32_t* maxmb, std::size_t name_len) {
  return velmora::iStartSession(name, name_len, *maxmb);
}

void hsfin_() { velmora::EndSession(); }

std::int32_t hsgerr_(std::int32_t* code) { return velmora::iGetLastError(*code); }

std::int32_t hsmerr_(const std::int32_t* code) { return velmora::iMaskError(*code); }

// Success leaves 0 in the caller's handle.
std::int32_t hsdobj_(std::int32_t* h) { return velmora::iDestroyObject(*h); }

}  // extern "C"
