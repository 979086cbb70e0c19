// Products of a Hermitian matrix with vectors and matrices, in place of the other operand and into
// new objects. The matrix is read from its packed upper triangle by a column view and a row view
// (HermitianSweep); the lower half is the conjugate of what they read, never an unpacked copy.
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/product_steps.h"

namespace velmora {

using namespace products;

namespace {

constexpr const char* kRightText = "AUMatrixSqHerm::roRightMultUpdate";
constexpr const char* kLeftText = "AUMatrixSqHerm::roLeftMultUpdate";
constexpr const char* kHelpMultText = "AUMatrixSqHerm::roHelpMultAssign";

// x := M·x (in_bRight) or x := x·M.
AUVector& rUpdateVector(const AUMatrixSqHerm& in_rM, AUVector& io_rX, bool in_bRight,
                        const char* in_zLocation) {
  const ulong n = in_rM.unGetRows();
  CheckSize(io_rX.unGetDim() == n, in_zLocation);
  CIsotopCopy column(in_rM.roAtom(1, 0));
  CIsotopCopy row(in_rM.roAtom(1, 0));
  CIsotopCopy x(io_rX.roAtom(1, 0));
  return rUpdateVectorThroughTemporary(io_rX, *x, *column, in_zLocation, [&](AIsotop& io_rD) {
    HermitianSweep(*column, *row, n, n, *x, 1, io_rD, in_bRight);
  });
}

// X := M·X column by column (in_bRight) or X := X·M row by row.
AUMatrix& rUpdateMatrix(const AUMatrixSqHerm& in_rM, AUMatrix& io_rX, bool in_bRight,
                        const char* in_zLocation) {
  const ulong n = in_rM.unGetRows();
  const ulong r = io_rX.unGetRows();
  CheckSize((in_bRight ? r : io_rX.unGetCols()) == n, in_zLocation);
  CIsotopCopy column(in_rM.roAtom(1, 0));
  CIsotopCopy row(in_rM.roAtom(1, 0));
  // A column of X is a run of stride 1; a row one of stride r, its element k k·r elements on.
  CIsotopCopy x(io_rX.roAtom(in_bRight ? 1 : static_cast<slong>(r), 0));
  const ulong unStep = in_bRight ? 1 : r;
  return rUpdateMatrixByLines(io_rX, in_bRight, *x, *column, [&](ulong in_unLine, AIsotop& io_rD) {
    x->roSetPosition(static_cast<ulong>(in_bRight ? uint64{in_unLine} * r : in_unLine));
    HermitianSweep(*column, *row, n, n, *x, unStep, io_rD, in_bRight);
  });
}

// W := column j of M: U(0..j−1, j) from the column view, conj(U(j, j..n−1)) from the row view
// (at U(j, j)) into W from element j. The views then stand at the next column.
void LoadColumn(AIsotop& io_rColumn, AIsotop& io_rRow, ulong n, ulong j, AIsotop& io_rW,
                AIsotop& io_rWj) {
  CopyRun(io_rW, j, io_rColumn);
  io_rRow.roSetStride(static_cast<slong>(j + 1), 1);
  CopyRun(io_rWj, n - j, io_rRow, true);
  Advance(io_rColumn, uint64{j} + 1);
  Advance(io_rRow, uint64{j} + 2);
  ++io_rWj;
}

// New X·M for a rectangular or square general X: each column of M loaded once into W, then one
// dot product per row of X.
AUMatrix& roTimesHermitian(const AUMatrixSqHerm& in_rM, AUMatrix& in_rX) {
  const ulong n = in_rM.unGetRows();
  const ulong r = in_rX.unGetRows();
  CheckSize(in_rX.unGetCols() == n, kHelpMultText);
  CIsotopCopy h(in_rX.roAtom(static_cast<slong>(r), 0));
  CIsotopCopy column(in_rM.roAtom(1, 0));
  CIsotopCopy row(in_rM.roAtom(1, 0));
  return roComputeNew(*h, *column, kHelpMultText, n,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUMatrix& {
                        return AUMatrix::roMake(io_rType, r, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rW) {
                        CIsotopCopy wj(io_rW);
                        column->roSetPosition(0);
                        row->roSetPosition(0);
                        for (ulong j = 0; j < n; ++j) {
                          LoadColumn(*column, *row, n, j, io_rW, *wj);
                          h->roSetPosition(0);
                          for (ulong i = 0; i < r; ++i, ++*h, ++io_rD)
                            DotAdd(io_rW, n, *h, io_rD, false);
                        }
                      });
}

// New X·M for a Hermitian X: Hermitian (mode word 0, its upper triangle alone computed) when X
// is M itself, else square general.
AUMatrix& roHermitianTimesHermitian(const AUMatrixSqHerm& in_rM, AUMatrixSqHerm& in_rX) {
  const ulong n = in_rM.unGetRows();
  CheckSize(in_rX.unGetRows() == n, kHelpMultText);
  const bool bSame = &in_rX == &in_rM;
  CIsotopCopy p(in_rX.roAtom(1, 0));
  CIsotopCopy p2(in_rX.roAtom(1, 0));
  CIsotopCopy column(in_rM.roAtom(1, 0));
  CIsotopCopy row(in_rM.roAtom(1, 0));
  return roComputeNew(*p, *column, kHelpMultText, n,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUMatrix& {
                        if (bSame) return AUMatrixSqHerm::roMake(io_rType, n, nullptr, 0, true, io_rRef);
                        return AUMatrixSqGen::roMake(io_rType, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rW) {
                        CIsotopCopy wj(io_rW);
                        column->roSetPosition(0);
                        row->roSetPosition(0);
                        for (ulong j = 0; j < n; ++j) {
                          LoadColumn(*column, *row, n, j, io_rW, *wj);
                          HermitianSweep(*p, *p2, n, bSame ? j + 1 : n, io_rW, 1, io_rD, true);
                        }
                      });
}

// New Xᴴ·M for a rectangular or square general X: Z := Xᴴ, then Z := Z·M in place; a floating
// trouble thrown on the way (by a row written into Z, or by a per-operation check) widens Z.
AUMatrix& roAdjointTimesHermitian(AUMatrixSqHerm& io_rM, AUMatrix& in_rX) {
  static constexpr const char* kText = "AUMatrixSqHerm::roMultDotAssign";
  const ulong n = io_rM.unGetRows();
  const ulong r = in_rX.unGetRows();
  const ulong c = in_rX.unGetCols();
  CheckSize(r == n, kText);
  CIsotopCopy h(in_rX.roAtom(static_cast<slong>(r), 0));
  CIsotopCopy m(io_rM.roAtom(1, 0));
  return roComputeWidening(sGetResultIsotop(*h, *m), unOperandExponentWords(*h, *m), kText,
                           EWiden::kOnCaughtException, [&](AIsotop& io_rType) -> AUMatrix& {
                             AUMatrix& z = AUMatrix::roMake(io_rType, c, n, nullptr,
                                                            rCurrentPoolRef());
                             CIsotopCopy d(io_rType);
                             h->roSetPosition(0);
                             for (ulong i = 0; i < r; ++i, ++*h) {
                               CopyRun(*d, c, *h, true);
                               Advance(*d, c);
                             }
                             return z *= io_rM;
                           });
}

}  // namespace

AUVector& AUMatrixSqHerm::roRightMultUpdate(AUVector& io_rX) {
  return rUpdateVector(*this, io_rX, true, kRightText);
}
AUVector& AUMatrixSqHerm::roLeftMultUpdate(AUVector& io_rX) {
  return rUpdateVector(*this, io_rX, false, kLeftText);
}
AUMatrix& AUMatrixSqHerm::roRightMultUpdate(AUMatrixRect& io_rX) {
  return rUpdateMatrix(*this, io_rX, true, kRightText);
}
AUMatrix& AUMatrixSqHerm::roRightMultUpdate(AUMatrixSqGen& io_rX) {
  return rUpdateMatrix(*this, io_rX, true, kRightText);
}
AUMatrix& AUMatrixSqHerm::roLeftMultUpdate(AUMatrixRect& io_rX) {
  return rUpdateMatrix(*this, io_rX, false, kLeftText);
}
AUMatrix& AUMatrixSqHerm::roLeftMultUpdate(AUMatrixSqGen& io_rX) {
  return rUpdateMatrix(*this, io_rX, false, kLeftText);
}

// New v·M: v converted once into W, then the row walk of x·M.
AUVector& AUMatrixSqHerm::roHelpMultAssign(AUVector& in_rV) {
  const ulong n = unGetRows();
  CheckSize(in_rV.unGetDim() == n, kHelpMultText);
  CIsotopCopy v(in_rV.roAtom(1, 0));
  CIsotopCopy column(roAtom(1, 0));
  CIsotopCopy row(roAtom(1, 0));
  return roComputeNew(*v, *column, kHelpMultText, n,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUVector& {
                        return AUVector::roMake(io_rType, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rW) {
                        CopyRun(io_rW, n, *v);
                        HermitianSweep(*column, *row, n, n, io_rW, 1, io_rD, false);
                      });
}

AUMatrix& AUMatrixSqHerm::roHelpMultAssign(AUMatrixRect& in_rX) { return roTimesHermitian(*this, in_rX); }
AUMatrix& AUMatrixSqHerm::roHelpMultAssign(AUMatrixSqGen& in_rX) { return roTimesHermitian(*this, in_rX); }
AUMatrix& AUMatrixSqHerm::roHelpMultAssign(AUMatrixSqHerm& in_rX) {
  return roHermitianTimesHermitian(*this, in_rX);
}
// Xᴴ = X for a Hermitian X.
AUMatrix& AUMatrixSqHerm::roMultDotAssign(AUMatrixSqHerm& in_rX) {
  return roHermitianTimesHermitian(*this, in_rX);
}
AUMatrix& AUMatrixSqHerm::roMultDotAssign(AUMatrixRect& in_rX) {
  return roAdjointTimesHermitian(*this, in_rX);
}
AUMatrix& AUMatrixSqHerm::roMultDotAssign(AUMatrixSqGen& in_rX) {
  return roAdjointTimesHermitian(*this, in_rX);
}

}  // namespace velmora
