// Solving in place with the factors: X := A⁻¹·X column by column (roRightMultUpdate) or
// X := X·A⁻¹ row by row (roLeftMultUpdate), for a vector, a rectangular or a general square
// operand. The partial sums live in one accumulator T of the combined element type, made once
// per call; each result is rounded into the operand when stored back. The status is read once
// at the end (or after every element operation while bCheckEveryOperation is set).
#include "containers/status_rules.h"
#include "decomp/aucompletelu.h"
#include "decomp/lu_substitution.h"
#include "numbers/anumber.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// Which side the factor's inverse multiplies from, and with it the operand's lines (columns
// from the left, rows from the right), the sweeps, and when the interchanges come.
enum class ESide { kRight, kLeft };

// One operand line: element k of line j at index top(j) + k·step.
struct SLines {
  ulong unCount;  // lines
  ulong unStep;   // between the elements of a line
  ulong unTopStep;  // between the first elements of neighbouring lines
};

// The frame of every in-place solve: checks, the accumulator, interchanges (before the
// substitution from the right, after it from the left), one substitution per line, one status
// read. in_unChecked is the operand's extent that must equal n; in_Permute applies P (or Pᵀ on
// the columns) to the whole operand.
template <class Operand, class Permute>
Operand& rSolve(AUCompleteLU& in_rLU, Operand& io_rX, ESide in_eSide, ulong in_unChecked,
                SLines in_lines, bool in_bPacked, const char* in_zDimensionText,
                const char* in_zStatusText, Permute&& in_Permute) {
  const ulong n = in_rLU.unGetDim();
  if (in_unChecked != n) zb::Throw<zb::CIncopatibleSize>(in_zDimensionText);
  CIsotopCopy factor(in_rLU.roAtom(1, 0));
  CIsotopCopy operand(io_rX.roAtom(1, 0));
  // A complex factor never fits a real operand: refused before the operand is touched.
  if (!factor->bIsReal() && operand->bIsReal()) zb::Throw<zb::CComplexAssign>(in_zStatusText);
  if (n == 0) return io_rX;

  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark = rRef.sGetMark();
  CIsotopCopy t = sGetResultIsotop(*factor, *operand);
  ANumber::roMakeZero(*t, rRef);
  const bool bRight = in_eSide == ESide::kRight;
  if (bRight && !in_bPacked) in_Permute();
  SSolveViews views{CIsotopCopy(in_rLU.roAtom(bRight && !in_bPacked ? n : 1, 0)), factor, factor,
                    CIsotopCopy(io_rX.roAtom(in_lines.unStep, 0)), operand, &*t,
                    in_lines.unStep};
  for (ulong j = 0; j < in_lines.unCount; ++j) {
    const ulong unTop = j * in_lines.unTopStep;
    if (in_bPacked)
      SolvePacked(views, n, unTop, !bRight);
    else if (bRight)
      SolveFullRight(views, n, unTop);
    else
      SolveFullLeft(views, n, unTop);
  }
  rRef.Release(mark, 1);
  if (!bRight && !in_bPacked) in_Permute();
  CIsotopCopy all(io_rX.roAtom(1, 0));
  ApplyInPlaceRule(*all, n * in_lines.unCount, in_zStatusText);
  return io_rX;
}

// Columns of n elements, stride 1, for A⁻¹·X; rows of n elements, m apart, for X·A⁻¹.
SLines sColumns(ulong n, ulong in_unColumns) { return {in_unColumns, 1, n}; }
SLines sRows(ulong in_unRows) { return {in_unRows, in_unRows, 1}; }

bool bPackedFactor(const AUCompleteLUHerm& in_rLU) { return in_rLU.unGetCholeskyFlag() == 1; }

}  // namespace

// ---- from the right: X := A⁻¹·X ------------------------------------------------------------

AUVector& AUCompleteLUGen::roRightMultUpdate(AUVector& io_rV) {
  static constexpr const char* kText = "AUCompleteLUGen::roRightMultUpdate";
  const ulong n = io_rV.unGetDim();
  return rSolve(*this, io_rV, ESide::kRight, n, sColumns(n, 1), false, kText, kText,
                [&] { PermuteVector(io_rV, false); });
}
AUMatrix& AUCompleteLUGen::roRightMultUpdate(AUMatrixRect& io_rM) {
  static constexpr const char* kText = "AUCompleteLUGen::roRightMultUpdate";
  const ulong n = io_rM.unGetRows();
  return rSolve<AUMatrix>(*this, io_rM, ESide::kRight, n, sColumns(n, io_rM.unGetCols()), false,
                          kText, kText, [&] { PermuteRect(io_rM, false); });
}
AUMatrix& AUCompleteLUGen::roRightMultUpdate(AUMatrixSqGen& io_rM) {
  static constexpr const char* kText = "AUCompleteLUGen::roRightMultUpdate";
  const ulong n = io_rM.unGetRows();
  return rSolve<AUMatrix>(*this, io_rM, ESide::kRight, n, sColumns(n, io_rM.unGetCols()), false,
                          kText, kText, [&] { PermuteSquare(io_rM, false); });
}

AUVector& AUCompleteLUHerm::roRightMultUpdate(AUVector& io_rV) {
  const ulong n = io_rV.unGetDim();
  return rSolve(*this, io_rV, ESide::kRight, n, sColumns(n, 1), bPackedFactor(*this),
                "AUMatrixSqGen::roSolveSystemOfLinearEquations",
                "AUCompleteLUHerm::roRightMultUpdate", [&] { PermuteVector(io_rV, false); });
}
AUMatrix& AUCompleteLUHerm::roRightMultUpdate(AUMatrixRect& io_rM) {
  static constexpr const char* kText = "AUCompleteLUHerm::roRightMultUpdate";
  const ulong n = io_rM.unGetRows();
  return rSolve<AUMatrix>(*this, io_rM, ESide::kRight, n, sColumns(n, io_rM.unGetCols()),
                          bPackedFactor(*this), kText, kText, [&] { PermuteRect(io_rM, false); });
}
AUMatrix& AUCompleteLUHerm::roRightMultUpdate(AUMatrixSqGen& io_rM) {
  static constexpr const char* kText = "AUCompleteLUHerm::roRightMultUpdate";
  const ulong n = io_rM.unGetRows();
  return rSolve<AUMatrix>(*this, io_rM, ESide::kRight, n, sColumns(n, io_rM.unGetCols()),
                          bPackedFactor(*this), kText, kText, [&] { PermuteSquare(io_rM, false); });
}

// ---- from the left: X := X·A⁻¹ -------------------------------------------------------------

AUVector& AUCompleteLUGen::roLeftMultUpdate(AUVector& io_rV) {
  static constexpr const char* kText = "AUCompleteLUGen::roLeftMultUpdate";
  return rSolve(*this, io_rV, ESide::kLeft, io_rV.unGetDim(), sRows(1), false, kText, kText,
                [&] { PermuteVector(io_rV, true); });
}
AUMatrix& AUCompleteLUGen::roLeftMultUpdate(AUMatrixRect& io_rM) {
  static constexpr const char* kText = "AUCompleteLUGen::roLeftMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, ESide::kLeft, io_rM.unGetCols(), sRows(io_rM.unGetRows()),
                          false, kText, kText, [&] { PermuteRect(io_rM, true); });
}
AUMatrix& AUCompleteLUGen::roLeftMultUpdate(AUMatrixSqGen& io_rM) {
  static constexpr const char* kText = "AUCompleteLUGen::roLeftMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, ESide::kLeft, io_rM.unGetRows(), sRows(io_rM.unGetRows()),
                          false, kText, kText, [&] { PermuteSquare(io_rM, true); });
}

AUVector& AUCompleteLUHerm::roLeftMultUpdate(AUVector& io_rV) {
  static constexpr const char* kDimensionText = "AUMatrixSqGen::roLeftMultUpdate";
  static constexpr const char* kText = "AUCompleteLUHerm::roLeftMultUpdate";
  return rSolve(*this, io_rV, ESide::kLeft, io_rV.unGetDim(), sRows(1), bPackedFactor(*this),
                kDimensionText, kText, [&] { PermuteVector(io_rV, true); });
}
AUMatrix& AUCompleteLUHerm::roLeftMultUpdate(AUMatrixRect& io_rM) {
  static constexpr const char* kDimensionText = "AUMatrixSqGen::roLeftMultUpdate";
  static constexpr const char* kText = "AUCompleteLUHerm::roLeftMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, ESide::kLeft, io_rM.unGetCols(), sRows(io_rM.unGetRows()),
                          bPackedFactor(*this), kDimensionText, kText,
                          [&] { PermuteRect(io_rM, true); });
}
AUMatrix& AUCompleteLUHerm::roLeftMultUpdate(AUMatrixSqGen& io_rM) {
  static constexpr const char* kDimensionText = "AUMatrixSqGen::roLeftMultUpdate";
  static constexpr const char* kText = "AUCompleteLUHerm::roLeftMultUpdate";
  return rSolve<AUMatrix>(*this, io_rM, ESide::kLeft, io_rM.unGetRows(), sRows(io_rM.unGetRows()),
                          bPackedFactor(*this), kDimensionText, kText,
                          [&] { PermuteSquare(io_rM, true); });
}

}  // namespace velmora
