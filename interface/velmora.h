#pragma once
// The library's routines as a Fortran program calls them (gfortran convention): lower-case names
// with a trailing underscore, every argument by address, the hidden length of each character
// argument after all other arguments, 32-bit integer results. C++ callers use the same entries.
//
// Every routine but HSFIN, HSGERR and HSMERR returns 0 on success and 1 on failure; a failure is
// recorded as the last error (HSGERR) and logged to the session log unless masked (HSMERR).
#include <cstddef>
#include <cstdint>

extern "C" {

// Starts the session: log file derived from NAME, memory limit MAXMB megabytes. Returns 0, also
// when a session is already active (then without effect), or 1. A process runs one session.
std::int32_t hsinit_(const char* name, const std::int32_t* maxmb, std::size_t name_len);

// Ends the session: end banner, log closed, every object freed. Without a session it does nothing.
void hsfin_();

// CODE := the code of the last failure (0 if none). Returns 0.
std::int32_t hsgerr_(std::int32_t* code);

// Masks CODE so that its failures are no longer logged; codes outside 101 to 1096, or whose last
// two digits are 00 or above 96, are ignored. Returns 0.
std::int32_t hsmerr_(const std::int32_t* code);

// Frees the object behind handle H and sets H to 0; H = 0 does nothing.
std::int32_t hsdobj_(std::int32_t* h);

}  // extern "C"
