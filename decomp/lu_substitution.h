#pragma once
// The substitutions of the solves with an LU object's factors, on one line of the operand at a
// time: a column for A⁻¹·X (from the right of X, "right" below: the factor multiplies from the
// left), a row for X·A⁻¹ (left). The walkers are made once per call; a line is a run of n
// operand elements from in_unTop, in_unStep elements apart. Partial sums go into the accumulator
// T when there is one (rounded into the operand when stored back), else straight into the
// element they replace.
#include "elements/isotop.h"

namespace velmora {

struct SSolveViews {
  CIsotopCopy row;   // factor: stride n, or the packed-row walk
  CIsotopCopy col;   // factor: stride 1
  CIsotopCopy diag;  // factor: on D(k)
  CIsotopCopy x;     // operand run along the line (stride in_unStep)
  CIsotopCopy xk;    // operand element
  AIsotop* pT;       // the accumulator, or null
  ulong unStep;
};

// A⁻¹·x: L·y = P·x by rows of L (scaled by 1/l_kk), then U·z = y by rows of U.
void SolveFullRight(SSolveViews& io_r, ulong n, ulong in_unTop);
// x·A⁻¹ (before the interchanges): y·U = x by columns of U, then z·L = y by columns of L.
void SolveFullLeft(SSolveViews& io_r, ulong n, ulong in_unTop);
// The packed factor of A = Uᴴ·U, each sweep scaled by the stored 1/u_kk: from the right Uᴴ
// first (its forward sweep conjugates), from the left U first (the backward sweep conjugates).
void SolvePacked(SSolveViews& io_r, ulong n, ulong in_unTop, bool in_bLeft);

}  // namespace velmora
