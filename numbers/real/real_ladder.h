#pragma once
// The promotion ladder of single and double reals: an operation that makes a new number computes
// on a rung, reads the status (every flag but inexact is trouble, pending ones included) and, on
// trouble, computes again from the operands one precision wider; the last rung reads nothing.
#include "numbers/mixed/inplace_protocol.h"

namespace velmora {

// The four binary operations, with the left operand first.
enum class EBinaryOp { kAdd, kSubtr, kMult, kDiv };

// True when the status read after a rung shows trouble.
inline bool bRungTrouble() { return uiClearFpStatus() != 0; }

// New results of a rung through the current pool reference; a single or double whose exponent
// field is zero (a zero of either sign, a denormal) is stored as +0.
ANumber& roNewReal4(float in_f);
ANumber& roNewReal8(double in_d);
ANumber& roNewComplex4(float in_fRe, float in_fIm, bool in_bFlushIm);
ANumber& roNewComplex8(double in_dRe, double in_dIm, bool in_bFlushIm);

// a op b for machine values given exactly as doubles: single then double when both are of single
// class (an integer counts as one), double then a {1, 2} multi-precision number made from a and
// updated by the exact value of b otherwise.
ANumber& roMachineLadder(double in_dA, double in_dB, EBinaryOp in_eOp, bool in_bSingleFirst);

// this op= other by the core's kernel.
void ApplyBinary(SQuark& io_rTarget, const SQuark& in_rOther, EBinaryOp in_eOp);

}  // namespace velmora
