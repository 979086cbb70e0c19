#pragma once
// Floating-point control and status on x86-64 SSE (MXCSR), in the library's own flag values.
//
// The library computes in SSE double precision and never traps: after a block of arithmetic it
// reads and clears the status and decodes it. Arithmetic must not move across a status read or
// clear: the operands of an operation whose flags will be read pass through pFormed after the
// clear, its result through fPassFloat, dPassDouble or pFormed before the read.
#include "runtime/types.h"

namespace velmora {

// Status and mask bits as the library uses them (independent of MXCSR's own layout).
inline constexpr ulong kFpInexact = 0x1;
inline constexpr ulong kFpUnderflow = 0x2;
inline constexpr ulong kFpOverflow = 0x4;
inline constexpr ulong kFpZeroDivide = 0x8;
inline constexpr ulong kFpInvalid = 0x10;
inline constexpr ulong kFpDenormal = 0x80000;
inline constexpr ulong kFpAllFlags = 0x8001F;

inline constexpr ulong unFpStatusMask = 0xFFFFFFFE;  // everything but inexact
extern ulong unLastFpStatus;
extern ulong unSavedFpControl;
extern ulong unWorkingFpControl;

extern const float fPlusInfinity;
extern const float fMinusInfinity;
extern const double dPlusInfinity;
extern const double dMinusInfinity;

void ClearFpStatusStub();
ulong uiClearFpStatus();

// Raises one flag by a real double operation: 0 underflow, 1 overflow, 2 zero-divide, 3 invalid.
void RaiseFpException(int in_iKind);
double dMakeFpException(int in_iKind);

void MaskFpExceptions(ulong in_unBits);
void RestoreFpControlWord();
void SaveFpControlWord();
void SaveWorkingFpControlWord();
void ReadFpStatusAtStartup();
// Moves the pending status, masked, into unLastFpStatus and clears the flags.
void ReadFpStatus();

// Raises again the flags of a status set aside earlier: overflow, then underflow (for underflow
// or denormal), then invalid (for zero-divide or invalid), which decode to the same codes.
void RaisePendingFpStatus(ulong in_unStatus);

// The error code a status decodes to (0, 202, 201 or 203), in the library's order:
// overflow, then underflow or denormal, then zero-divide or invalid.
int iDecodeFpStatus(ulong in_unStatus);

bool bIsWildFloat(const float* in_pfWildFloat);
bool bIsWildDouble(const double* in_pdWildDouble);
bool bHasWildFloat(const float* in_pfValues, uint64 in_unCount);
bool bHasWildDouble(const double* in_pdValues, uint64 in_unCount);

// Force a value through single or double precision at this point of the program. A denormal
// raises the denormal flag, as an x87 load would. These are the result barrier of an operation
// whose flags a status read judges: its value is formed before the read, never after it.
float fPassFloat(float in_fValue);
double dPassDouble(double in_dValue);

// x formed here, in a register, and from here on a value the compiler knows nothing of. As the
// result of an operation: the operation may not move into a later branch, so its flags are raised
// even where no use follows. As an operand, taken after the status clear or at the start of an
// attempt: the operation on it may not be merged with an earlier one on the same value, hoisted
// above the clear or folded at compile time (GCC gives arithmetic no dependence on the status
// register, and folds a narrowing that overflows even where traps are honoured). Unlike the passes
// above it raises nothing of its own and costs no instruction.
template <class P>
P pFormed(P in_x) {
  asm volatile("" : "+x"(in_x));
  return in_x;
}

// d rounded to single precision here, at run time, between the two barriers.
inline float fNarrowed(double in_d) { return fPassFloat(static_cast<float>(pFormed(in_d))); }

}  // namespace velmora
