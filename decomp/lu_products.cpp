// Products with complete LU objects from the containers' side: the forwarders of X * F, X *= F and
// X &= F, and the solves A⁻¹·X into new objects. A solve copies X into the new result, applies
// the row interchanges and runs the in-place solves' substitutions in the result itself, column
// by column: every step one group call on runs over the factor and the result, rounded into the
// result's type.
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/product_steps.h"
#include "decomp/aucompletelu.h"
#include "decomp/lu_substitution.h"

namespace velmora {

using namespace products;

namespace {

// The frame of every solve into a new object: the 501 check, the passes with widening. in_Make
// makes the zero result of a type, in_Copy copies X into it (the assignment's own status rule),
// in_Permute applies P to it.
template <class Result, class Make, class Copy, class Permute>
Result& roSolveNew(AUCompleteLU& in_rF, bool in_bPacked, ulong in_unRows, ulong in_unColumns,
                   AIsotop& in_rOperand, const char* in_zLocation, Make&& in_Make, Copy&& in_Copy,
                   Permute&& in_Permute) {
  const ulong n = in_rF.unGetDim();
  CheckSize(in_unRows == n, in_zLocation);
  // The substitutions of the in-place solves from the right, with every sum formed in the
  // result's element itself (no accumulator).
  SSolveViews views{CIsotopCopy(in_rF.roAtom(in_bPacked ? 1 : static_cast<slong>(n), 0)),
                    CIsotopCopy(in_rF.roAtom(1, 0)), CIsotopCopy(in_rF.roAtom(1, 0)),
                    CIsotopCopy(in_rOperand), CIsotopCopy(in_rOperand), nullptr, 1};
  return roComputeWidening(
      sGetResultIsotop(in_rOperand, *views.col),
      unOperandExponentWords(in_rOperand, *views.col), in_zLocation, EWiden::kOnStatus,
      [&](AIsotop& io_rType) -> Result& {
        Result& rZ = in_Make(io_rType, rCurrentPoolRef());
        views.x = CIsotopCopy(io_rType);
        views.xk = CIsotopCopy(io_rType);
        in_Copy(rZ);
        if (!in_bPacked) in_Permute(rZ);
        for (ulong j = 0; j < in_unColumns; ++j) {
          if (in_bPacked)
            SolvePacked(views, n, j * n, false);
          else
            SolveFullRight(views, n, j * n);
        }
        return rZ;
      });
}

bool bPackedFactor(const AUCompleteLUHerm& in_rF) { return in_rF.unGetCholeskyFlag() == 1; }

AUVector& roSolveVector(AUCompleteLU& in_rF, bool in_bPacked, AUVector& in_rX,
                        const char* in_zLocation) {
  CIsotopCopy x(in_rX.roAtom(1, 0));
  return roSolveNew<AUVector>(
      in_rF, in_bPacked, in_rX.unGetDim(), 1, *x, in_zLocation,
      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUVector& {
        return AUVector::roMake(io_rType, in_rF.unGetDim(), nullptr, io_rRef);
      },
      [&](AUVector& io_rZ) { io_rZ = in_rX; },
      [&](AUVector& io_rZ) { in_rF.PermuteVector(io_rZ, false); });
}

// A square operand (general or Hermitian) gives a square general result, a rectangular one a
// rectangular result. The interchanges of a general factor go by the operand's kind, those of a
// Hermitian factor (K ≠ 1) through PermuteRect for all.
AUMatrix& roSolveMatrix(AUCompleteLU& in_rF, bool in_bHermitianFactor, bool in_bPacked,
                        AUMatrix& in_rX, const char* in_zLocation) {
  CIsotopCopy x(in_rX.roAtom(1, 0));
  const ulong unCols = in_rX.unGetCols();
  const bool bSquare = in_rX.bIsSquare();
  return roSolveNew<AUMatrix>(
      in_rF, in_bPacked, in_rX.unGetRows(), unCols, *x, in_zLocation,
      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUMatrix& {
        const ulong n = in_rF.unGetDim();
        if (bSquare) return AUMatrixSqGen::roMake(io_rType, n, nullptr, io_rRef);
        return AUMatrix::roMake(io_rType, n, unCols, nullptr, io_rRef);
      },
      [&](AUMatrix& io_rZ) { io_rZ = in_rX; },
      [&](AUMatrix& io_rZ) {
        if (bSquare && !in_bHermitianFactor)
          in_rF.PermuteSquare(io_rZ, false);
        else
          in_rF.PermuteRect(io_rZ, false);
      });
}

}  // namespace

// X * F, X *= F, X &= F: the LU object's own operations with X.
AUMatrix& AUMatrixRect::operator*(AUCompleteLU& io_rF) { return io_rF.roHelpMultAssign(*this); }
AUMatrix& AUMatrixSqGen::operator*(AUCompleteLU& io_rF) { return io_rF.roHelpMultAssign(*this); }
AUMatrix& AUMatrixSqHerm::operator*(AUCompleteLU& io_rF) { return io_rF.roHelpMultAssign(*this); }
AUMatrix& AUMatrixRect::operator*=(AUCompleteLU& io_rF) { return io_rF.roLeftMultUpdate(*this); }
AUMatrix& AUMatrixSqGen::operator*=(AUCompleteLU& io_rF) { return io_rF.roLeftMultUpdate(*this); }
AUMatrix& AUMatrixSqHerm::operator*=(AUCompleteLU& io_rF) { return io_rF.roLeftMultUpdate(*this); }
AUMatrix& AUMatrixRect::operator&=(AUCompleteLU& io_rF) { return io_rF.roRightMultUpdate(*this); }
AUMatrix& AUMatrixSqGen::operator&=(AUCompleteLU& io_rF) { return io_rF.roRightMultUpdate(*this); }
AUMatrix& AUMatrixSqHerm::operator&=(AUCompleteLU& io_rF) { return io_rF.roRightMultUpdate(*this); }

AUVector& AUVector::roHelpMultAssign(AUCompleteLUGen& io_rF) {
  return roSolveVector(io_rF, false, *this, "AUVector::roHelpMultAssign(AUCompleteLUGen&)");
}
AUVector& AUVector::roHelpMultAssign(AUCompleteLUHerm& io_rF) {
  return roSolveVector(io_rF, bPackedFactor(io_rF), *this,
                       "AUVector::roHelpMultAssign(AUCompleteLUHerm&)");
}

AUMatrix& AUMatrixSqHerm::roHelpMultAssign(AUCompleteLUGen& io_rF) {
  return roSolveMatrix(io_rF, false, false, *this, "AUCompleteLUGen::roRightMultUpdate");
}
AUMatrix& AUMatrixSqHerm::roHelpMultAssign(AUCompleteLUHerm& io_rF) {
  return roSolveMatrix(io_rF, true, bPackedFactor(io_rF), *this,
                       "AUCompleteLUHerm::roRightMultUpdate");
}
AUMatrix& AUMatrixRect::roHelpMultAssign(AUCompleteLUGen& io_rF) {
  return roSolveMatrix(io_rF, false, false, *this, "AUCompleteLUGen::roRightMultUpdate");
}
AUMatrix& AUMatrixRect::roHelpMultAssign(AUCompleteLUHerm& io_rF) {
  return roSolveMatrix(io_rF, true, bPackedFactor(io_rF), *this,
                       "AUCompleteLUHerm::roHelpMultAssign");
}
AUMatrix& AUMatrixSqGen::roHelpMultAssign(AUCompleteLUGen& io_rF) {
  return roSolveMatrix(io_rF, false, false, *this, "AUCompleteLUGen::roRightMultUpdate");
}
AUMatrix& AUMatrixSqGen::roHelpMultAssign(AUCompleteLUHerm& io_rF) {
  return roSolveMatrix(io_rF, true, bPackedFactor(io_rF), *this,
                       "AUMatrixSqGen::roHelpMultAssign");
}

}  // namespace velmora
