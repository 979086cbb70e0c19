// The substitutions shared by the in-place solves and the solves into new objects.
#include "decomp/lu_substitution.h"

#include "containers/fp_checks.h"

namespace velmora {

namespace {

constexpr const char* kMultSubtrText = "MultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
constexpr const char* kConjMultSubtrText = "ConjMultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
constexpr const char* kMultText = "MultUpdate(SAtom&,SNuclon&)";

// Opens line element i: T := x(i) with an accumulator; then the k terms of the run (moved to
// in_unRunAt only when there are terms, so that no position past the factor is formed) against
// the line from element in_unFrom are subtracted from T, or from x(i) itself.
void Reduce(SSolveViews& io_r, AIsotop& io_rRun, ulong in_unRunAt, bool in_bConj, ulong k,
            ulong in_unTop, ulong i, ulong in_unFrom) {
  io_r.xk->roSetPosition(in_unTop + i * io_r.unStep);
  AIsotop& rSum = io_r.pT != nullptr ? *io_r.pT : *io_r.xk;
  if (io_r.pT != nullptr) io_r.pT->AssignNN(*io_r.xk);
  if (k == 0) return;
  io_rRun.roSetPosition(in_unRunAt);
  io_r.x->roSetPosition(in_unTop + in_unFrom * io_r.unStep);
  if (in_bConj) {
    io_rRun.ConjMultSubtrUpdateNAA(k, *io_r.x, rSum);
    CheckAfterElementOperation(kConjMultSubtrText);
  } else {
    io_rRun.MultSubtrUpdateNAA(k, *io_r.x, rSum);
    CheckAfterElementOperation(kMultSubtrText);
  }
}

// x(i) := T (nothing to store without an accumulator).
void Store(SSolveViews& io_r) {
  if (io_r.pT != nullptr) io_r.xk->AssignNN(*io_r.pT);
}

// x(i) := D·x(i), D the factor element at in_unDiag.
void Scale(SSolveViews& io_r, ulong in_unDiag) {
  io_r.diag->roSetPosition(in_unDiag);
  io_r.xk->MultUpdateAN(1, *io_r.diag);
  CheckAfterElementOperation(kMultText);
}

}  // namespace

void SolveFullRight(SSolveViews& io_r, ulong n, ulong in_unTop) {
  if (n == 0) return;  // the back sweep counts down from n − 2
  for (ulong k = 0; k < n; ++k) {
    Reduce(io_r, *io_r.row, k, false, k, in_unTop, k, 0);
    Store(io_r);
    Scale(io_r, k * n + k);
  }
  for (ulong r = n - 1; r-- > 0;) {
    Reduce(io_r, *io_r.row, (r + 1) * n + r, false, n - 1 - r, in_unTop, r, r + 1);
    Store(io_r);
  }
}

void SolveFullLeft(SSolveViews& io_r, ulong n, ulong in_unTop) {
  for (ulong k = 0; k < n; ++k) {
    Reduce(io_r, *io_r.col, k * n, false, k, in_unTop, k, 0);
    Store(io_r);
  }
  for (ulong r = n; r-- > 0;) {
    Reduce(io_r, *io_r.col, r * n + r + 1, false, n - 1 - r, in_unTop, r, r + 1);
    Store(io_r);
    Scale(io_r, r * n + r);
  }
}

void SolvePacked(SSolveViews& io_r, ulong n, ulong in_unTop, bool in_bLeft) {
  if (n == 0) return;
  for (ulong k = 0; k < n; ++k) {
    const ulong unColumn = k * (k + 1) / 2;
    Reduce(io_r, *io_r.col, unColumn, !in_bLeft, k, in_unTop, k, 0);
    Store(io_r);
    Scale(io_r, unColumn + k);
  }
  io_r.xk->roSetPosition(in_unTop + (n - 1) * io_r.unStep);
  Scale(io_r, n * (n + 1) / 2 - 1);
  for (ulong r = n - 1; r-- > 0;) {
    // Row r from (r, r+1) across the packed columns: strides r+2, r+3, ...
    io_r.row->roSetStride(static_cast<slong>(r + 2), 1);
    Reduce(io_r, *io_r.row, (r + 1) * (r + 2) / 2 + r, in_bLeft, n - 1 - r, in_unTop, r, r + 1);
    Store(io_r);
    Scale(io_r, r * (r + 1) / 2 + r);
  }
}

}  // namespace velmora
