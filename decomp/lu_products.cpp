// Products with complete LU objects from the containers' side: the forwarders of X * F, X *= F and
// X &= F, and the solves A⁻¹·X into new objects. A solve copies X into the new result, applies
// the row interchanges and runs the substitutions in the result itself, column by column: every
// step one group call on runs over the factor and the result, rounded into the result's type.
// Positions are set for each step from the factor's layout, so no view is ever formed outside
// the block (orders below 2 have no back substitution).
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/product_steps.h"
#include "decomp/aucompletelu.h"

namespace velmora {

using namespace products;

namespace {

constexpr const char* kMultSubtrText = "MultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
constexpr const char* kConjMultSubtrText = "ConjMultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
constexpr const char* kMultText = "MultUpdate(SAtom&,SNuclon&)";

// w −= Σ g[k]·y[k] (conj(g[k]) when asked) over count terms.
void DotSubtract(AIsotop& in_rG, ulong in_unCount, AIsotop& in_rY, AIsotop& io_rW, bool in_bConj) {
  if (in_unCount == 0) return;
  if (in_bConj) {
    in_rG.ConjMultSubtrUpdateNAA(in_unCount, in_rY, io_rW);
    CheckAfterElementOperation(kConjMultSubtrText);
  } else {
    in_rG.MultSubtrUpdateNAA(in_unCount, in_rY, io_rW);
    CheckAfterElementOperation(kMultSubtrText);
  }
}

// w := d·w.
void Scale(AIsotop& io_rW, AIsotop& in_rD) {
  io_rW.MultUpdateAN(1, in_rD);
  CheckAfterElementOperation(kMultText);
}

// The runs of one solve over the factor and over the result.
struct SSolveRuns {
  CIsotopCopy full;    // stride n: a row of the full factor
  CIsotopCopy packed;  // stride 1: a packed column, then a packed row with a growing stride
  CIsotopCopy diag;    // stride 1: the diagonal element in use
  CIsotopCopy y;       // the result, stride 1: the computed elements
  CIsotopCopy w;       // the result: the element being computed
};

// P·A = L·U with L's reciprocal diagonal stored: forward with L, then back with U (unit
// diagonal); the column starts at result element in_unTop.
void SolveFullColumn(SSolveRuns& io_r, ulong n, uint64 in_unTop) {
  io_r.y->roSetPosition(static_cast<ulong>(in_unTop));
  for (ulong i = 0; i < n; ++i) {
    io_r.full->roSetPosition(i);
    io_r.w->roSetPosition(static_cast<ulong>(in_unTop + i));
    DotSubtract(*io_r.full, i, *io_r.y, *io_r.w, false);
    io_r.diag->roSetPosition(static_cast<ulong>(uint64{i} * n + i));
    Scale(*io_r.w, *io_r.diag);
  }
  for (ulong i = 1; i < n; ++i) {
    const ulong r = n - 1 - i;
    io_r.full->roSetPosition(static_cast<ulong>(uint64{r + 1} * n + r));
    io_r.y->roSetPosition(static_cast<ulong>(in_unTop + r + 1));
    io_r.w->roSetPosition(static_cast<ulong>(in_unTop + r));
    DotSubtract(*io_r.full, i, *io_r.y, *io_r.w, false);
  }
}

uint64 unPackedColumn(ulong in_unJ) { return uint64{in_unJ} * (in_unJ + 1) / 2; }

// A = Uᴴ·U with d_i = 1/u_ii stored: forward with Uᴴ and back with U, each element scaled by its
// d_i in both.
void SolvePackedColumn(SSolveRuns& io_r, ulong n, uint64 in_unTop) {
  io_r.y->roSetPosition(static_cast<ulong>(in_unTop));
  io_r.packed->roSetStride(1, 0);
  for (ulong i = 0; i < n; ++i) {
    io_r.packed->roSetPosition(static_cast<ulong>(unPackedColumn(i)));
    io_r.w->roSetPosition(static_cast<ulong>(in_unTop + i));
    DotSubtract(*io_r.packed, i, *io_r.y, *io_r.w, true);
    io_r.diag->roSetPosition(static_cast<ulong>(unPackedColumn(i) + i));
    Scale(*io_r.w, *io_r.diag);
  }
  if (n == 0) return;
  io_r.w->roSetPosition(static_cast<ulong>(in_unTop + n - 1));
  Scale(*io_r.w, *io_r.diag);
  for (ulong i = 1; i < n; ++i) {
    const ulong r = n - 1 - i;
    // Row r from u_{r,r+1}: steps r + 2, r + 3, … across the packed columns.
    io_r.packed->roSetPosition(static_cast<ulong>(unPackedColumn(r + 1) + r));
    io_r.packed->roSetStride(static_cast<slong>(r + 2), 1);
    io_r.y->roSetPosition(static_cast<ulong>(in_unTop + r + 1));
    io_r.w->roSetPosition(static_cast<ulong>(in_unTop + r));
    DotSubtract(*io_r.packed, i, *io_r.y, *io_r.w, false);
    io_r.diag->roSetPosition(static_cast<ulong>(unPackedColumn(r) + r));
    Scale(*io_r.w, *io_r.diag);
  }
}

// The frame of every solve into a new object: the 501 check, the passes with widening. in_Make
// makes the zero result of a type, in_Copy copies X into it (the assignment's own status rule),
// in_Permute applies P to it.
template <class Result, class Make, class Copy, class Permute>
Result& roSolveNew(AUCompleteLU& in_rF, bool in_bPacked, ulong in_unRows, ulong in_unColumns,
                   AIsotop& in_rOperand, const char* in_zLocation, Make&& in_Make, Copy&& in_Copy,
                   Permute&& in_Permute) {
  const ulong n = in_rF.unGetDim();
  CheckSize(in_unRows == n, in_zLocation);
  SSolveRuns runs{CIsotopCopy(in_rF.roAtom(static_cast<slong>(n), 0)),
                  CIsotopCopy(in_rF.roAtom(1, 0)), CIsotopCopy(in_rF.roAtom(1, 0)),
                  CIsotopCopy(in_rOperand), CIsotopCopy(in_rOperand)};
  return roComputeWidening(
      sGetResultIsotop(in_rOperand, *runs.packed),
      unOperandExponentWords(in_rOperand, *runs.packed), in_zLocation, EWiden::kOnStatus,
      [&](AIsotop& io_rType) -> Result& {
        Result& rZ = in_Make(io_rType, rCurrentPoolRef());
        runs.y = CIsotopCopy(io_rType);
        runs.w = CIsotopCopy(io_rType);
        in_Copy(rZ);
        if (!in_bPacked) in_Permute(rZ);
        for (ulong j = 0; j < in_unColumns; ++j) {
          if (in_bPacked)
            SolvePackedColumn(runs, n, uint64{j} * n);
          else
            SolveFullColumn(runs, n, uint64{j} * n);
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
