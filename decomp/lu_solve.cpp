// Solving in place with the factors: X := A⁻¹·X for a vector, a rectangular or a general square
// operand, column by column. The partial sums live in one accumulator T of the combined element
// type, made once per call; each result is rounded into the operand when stored back. The
// status is read once at the end (or after every element operation while bCheckEveryOperation
// is set).
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "decomp/aucompletelu.h"
#include "numbers/anumber.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

constexpr const char* kMultSubtrText = "MultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
constexpr const char* kMultText = "MultUpdate(SAtom&,SNuclon&)";

// The walkers of one solve: over the factor, over the operand, and the accumulator.
struct SSolveViews {
  CIsotopCopy row;   // factor, stride n (full form) or the packed-row walk
  CIsotopCopy col;   // factor, stride 1
  CIsotopCopy diag;  // factor, stride 1, on D(k)
  CIsotopCopy x;     // operand run, stride 1
  CIsotopCopy xk;    // operand element
  AIsotop& t;
};

// x(k) := T, then x(k) := D(k)·x(k).
void StoreScaled(SSolveViews& io_r) {
  io_r.xk->AssignNN(io_r.t);
  io_r.xk->MultUpdateAN(1, *io_r.diag);
  CheckAfterElementOperation(kMultText);
}

// T := x(i), then T := T − Σ run[t]·X[t] over k terms (the run conjugated when asked, already
// positioned), the operand from element in_unFrom of the column.
void Reduce(SSolveViews& io_r, AIsotop& io_rRun, bool in_bConj, ulong k, ulong in_unTop, ulong i,
            ulong in_unFrom) {
  io_r.xk->roSetPosition(in_unTop + i);
  io_r.t.AssignNN(*io_r.xk);
  if (k == 0) return;
  io_r.x->roSetPosition(in_unTop + in_unFrom);
  if (in_bConj) {
    io_rRun.ConjMultSubtrUpdateNAA(k, *io_r.x, io_r.t);
    CheckAfterElementOperation("ConjMultSubtrUpdate(SNuclon&,SAtom&,SAtom&)");
  } else {
    io_rRun.MultSubtrUpdateNAA(k, *io_r.x, io_r.t);
    CheckAfterElementOperation(kMultSubtrText);
  }
}

// L·y = P·b, then U·z = y with U's unit diagonal; the column starts at operand element in_unTop.
void SolveFullColumn(SSolveViews& io_r, ulong n, ulong in_unTop) {
  for (ulong k = 0; k < n; ++k) {
    io_r.row->roSetPosition(k);
    Reduce(io_r, *io_r.row, false, k, in_unTop, k, 0);
    io_r.diag->roSetPosition(k * n + k);
    StoreScaled(io_r);
  }
  for (ulong r = n - 1; r-- > 0;) {
    io_r.row->roSetPosition((r + 1) * n + r);
    Reduce(io_r, *io_r.row, false, n - 1 - r, in_unTop, r, r + 1);
    io_r.xk->AssignNN(io_r.t);
  }
}

// Uᴴ·y = b, then U·z = y, on the packed factor (both sweeps scale by the stored 1/u_kk).
void SolvePackedColumn(SSolveViews& io_r, ulong n, ulong in_unTop) {
  for (ulong k = 0; k < n; ++k) {
    const ulong unColumn = k * (k + 1) / 2;
    io_r.col->roSetPosition(unColumn);
    Reduce(io_r, *io_r.col, true, k, in_unTop, k, 0);
    io_r.diag->roSetPosition(unColumn + k);
    StoreScaled(io_r);
  }
  io_r.xk->roSetPosition(in_unTop + n - 1);
  io_r.diag->roSetPosition(n * (n + 1) / 2 - 1);
  io_r.xk->MultUpdateAN(1, *io_r.diag);
  CheckAfterElementOperation(kMultText);
  for (ulong r = n - 1; r-- > 0;) {
    // Row r from (r, r+1) across the packed columns: strides r+2, r+3, ...
    io_r.row->roSetPosition((r + 1) * (r + 2) / 2 + r);
    io_r.row->roSetStride(static_cast<slong>(r + 2), 1);
    Reduce(io_r, *io_r.row, false, n - 1 - r, in_unTop, r, r + 1);
    io_r.diag->roSetPosition(r * (r + 1) / 2 + r);
    StoreScaled(io_r);
  }
}

// The frame of every solve: checks, the accumulator, interchanges, one substitution per column,
// one status read. in_Permute applies P to the whole operand.
template <class Operand, class Permute>
Operand& rSolve(AUCompleteLU& in_rLU, Operand& io_rX, ulong in_unRows, ulong in_unColumns,
                bool in_bPacked, const char* in_zDimensionText, const char* in_zStatusText,
                Permute&& in_Permute) {
  const ulong n = in_rLU.unGetDim();
  if (in_unRows != n) zb::Throw<zb::CIncopatibleSize>(in_zDimensionText);
  CIsotopCopy factor(in_rLU.roAtom(1, 0));
  CIsotopCopy operand(io_rX.roAtom(1, 0));
  // A complex factor never fits a real operand: refused before the operand is touched.
  if (!factor->bIsReal() && operand->bIsReal()) zb::Throw<zb::CComplexAssign>(in_zStatusText);
  if (n == 0) return io_rX;

  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark = rRef.sGetMark();
  CIsotopCopy t = sGetResultIsotop(*factor, *operand);
  ANumber::roMakeZero(*t, rRef);
  if (!in_bPacked) in_Permute();
  CIsotopCopy row(in_rLU.roAtom(in_bPacked ? 1 : n, 0));
  SSolveViews views{row, factor, factor, operand, operand, *t};
  for (ulong j = 0; j < in_unColumns; ++j) {
    if (in_bPacked)
      SolvePackedColumn(views, n, j * n);
    else
      SolveFullColumn(views, n, j * n);
  }
  rRef.Release(mark, 1);
  CIsotopCopy all(io_rX.roAtom(1, 0));
  ApplyInPlaceRule(*all, n * in_unColumns, in_zStatusText);
  return io_rX;
}

bool bPackedFactor(const AUCompleteLUHerm& in_rLU) { return in_rLU.unGetCholeskyFlag() == 1; }

}  // namespace

AUVector& AUCompleteLUGen::roRightMultUpdate(AUVector& io_rV) {
  static constexpr const char* kText = "AUCompleteLUGen::roRightMultUpdate";
  return rSolve(*this, io_rV, io_rV.unGetDim(), 1, false, kText, kText,
                [&] { PermuteVector(io_rV, false); });
}
AUMatrix& AUCompleteLUGen::roRightMultUpdate(AUMatrixRect& io_rM) {
  static constexpr const char* kText = "AUCompleteLUGen::roRightMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, io_rM.unGetRows(), io_rM.unGetCols(), false, kText, kText,
                          [&] { PermuteRect(io_rM, false); });
}
AUMatrix& AUCompleteLUGen::roRightMultUpdate(AUMatrixSqGen& io_rM) {
  static constexpr const char* kText = "AUCompleteLUGen::roRightMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, io_rM.unGetRows(), io_rM.unGetCols(), false, kText, kText,
                          [&] { PermuteSquare(io_rM, false); });
}

AUVector& AUCompleteLUHerm::roRightMultUpdate(AUVector& io_rV) {
  return rSolve(*this, io_rV, io_rV.unGetDim(), 1, bPackedFactor(*this),
                "AUMatrixSqGen::roSolveSystemOfLinearEquations",
                "AUCompleteLUHerm::roRightMultUpdate", [&] { PermuteVector(io_rV, false); });
}
AUMatrix& AUCompleteLUHerm::roRightMultUpdate(AUMatrixRect& io_rM) {
  static constexpr const char* kText = "AUCompleteLUHerm::roRightMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, io_rM.unGetRows(), io_rM.unGetCols(), bPackedFactor(*this),
                          kText, kText, [&] { PermuteRect(io_rM, false); });
}
AUMatrix& AUCompleteLUHerm::roRightMultUpdate(AUMatrixSqGen& io_rM) {
  static constexpr const char* kText = "AUCompleteLUHerm::roRightMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, io_rM.unGetRows(), io_rM.unGetCols(), bPackedFactor(*this),
                          kText, kText, [&] { PermuteSquare(io_rM, false); });
}

}  // namespace velmora
