#pragma once
// The operations of one element-type object (and of one destination or partner object), as
// X(result, name, parameters) lists in the order of the operation table. The three lists sit at
// their places in AIsotop and in every concrete class, each of which defines all of them.
//
// Run counts are unsigned 32-bit; a destination or partner is an element-type object (the real
// class of the same precision for the part extractions and the norm, the same class otherwise).
#include <iosfwd>

// Run basics: zeroing after a failed operation, flushing after a successful one, decimal output.
#define VELMORA_ISOTOP_RUN_OPS(X)                                  \
  X(void, ZeroA, (ulong))                                          \
  X(void, FlushDenormalsA, (ulong))                                \
  X(std::ostream&, WriteN, (std::ostream&, int, int, int, int))    \
  X(std::ostream&, WriteN, (std::ostream&))                        \
  X(std::ostream&, WriteA, (ulong, std::ostream&, int, int, int, int))

// Copies into the caller's single or double arrays (complex: real part, then imaginary part).
#define VELMORA_ISOTOP_EXPORT_OPS(X)  \
  X(void, ExportN, (float*))          \
  X(void, ExportA, (ulong, float*))   \
  X(void, ExportN, (double*))         \
  X(void, ExportA, (ulong, double*))

// In-place updates, searches, copies, parts, swaps and the element norm.
#define VELMORA_ISOTOP_ELEMENT_OPS(X)          \
  X(void, NegateUpdateN, ())                   \
  X(void, NegateUpdateA, (ulong))              \
  X(void, InverseUpdateN, ())                  \
  X(void, InverseUpdateA, (ulong))             \
  X(void, ConjUpdateN, ())                     \
  X(void, ConjUpdateA, (ulong))                \
  X(void, SqrtUpdateN, ())                     \
  X(void, InverseSqrtUpdateN, ())              \
  X(ulong, uiGetTripOfMinA, (ulong))           \
  X(ulong, uiGetTripOfMaxA, (ulong))           \
  X(ulong, uiGetTripOfMinAbsA, (ulong))        \
  X(ulong, uiGetTripOfMaxAbsA, (ulong))        \
  X(ulong, uiGetTripOfMinModA, (ulong))        \
  X(ulong, uiGetTripOfMaxModA, (ulong))        \
  X(void, AssignAA, (ulong, AIsotop&))         \
  X(void, NegateAssignAA, (ulong, AIsotop&))   \
  X(void, InverseAssignAA, (ulong, AIsotop&))  \
  X(void, ConjAssignAA, (ulong, AIsotop&))     \
  X(void, RePartAssignNN, (AIsotop&))          \
  X(void, RePartAssignAA, (ulong, AIsotop&))   \
  X(void, ImPartAssignNN, (AIsotop&))          \
  X(void, ImPartAssignAA, (ulong, AIsotop&))   \
  X(void, SwapNN, (AIsotop&))                  \
  X(void, SwapAA, (ulong, AIsotop&))           \
  X(void, ConjSwapNN, (AIsotop&))              \
  X(void, ConjSwapAA, (ulong, AIsotop&))       \
  X(void, OctahedNormNN, (AIsotop&))

#define VELMORA_ISOTOP_DECLARE_PURE(result, name, params) virtual result name params = 0;
#define VELMORA_ISOTOP_DECLARE_OVERRIDE(result, name, params) result name params override;
