// The products a vector computes itself (dot products, M·x) and the forwarders that hand a
// product with a matrix or an LU object over to it.
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/product_steps.h"
#include "decomp/aucompletelu.h"
#include "numbers/anumber.h"

namespace velmora {

using namespace products;

// v·M, v := v·M and v := M·v are the matrix's; only square matrices have the in-place forms, and
// a rectangular one is refused before anything changes.
AUVector& AUVector::operator*(AUMatrix& io_rM) { return io_rM.roHelpMultAssign(*this); }
AUVector& AUVector::operator*=(AUMatrix& io_rM) {
  return rSquareOperand(io_rM, *this, "AUMatrix::roLeftMultUpdate: ", " *= ").roLeftMultUpdate(*this);
}
AUVector& AUVector::operator&=(AUMatrix& io_rM) {
  return rSquareOperand(io_rM, *this, "AUMatrix::roRightMultUpdate: ", " &= ")
      .roRightMultUpdate(*this);
}

// An LU object stands for the inverse of its matrix.
AUVector& AUVector::operator*(AUCompleteLU& io_rF) { return io_rF.roHelpMultAssign(*this); }
AUVector& AUVector::operator*=(AUCompleteLU& io_rF) { return io_rF.roLeftMultUpdate(*this); }
AUVector& AUVector::operator&=(AUCompleteLU& io_rF) { return io_rF.roRightMultUpdate(*this); }

namespace {

// A new number Σ a[k]·b[k], or Σ conj(a[k])·b[k]: the receiver's side copied into the work vector,
// the accumulator the result itself.
ANumber& roDot(AUVector& in_rCopied, AUVector& in_rOther, bool in_bConj, const char* in_zLocation) {
  const ulong n = in_rCopied.unGetDim();
  CheckSize(in_rOther.unGetDim() == n, in_zLocation);
  CIsotopCopy copied(in_rCopied.roAtom(1, 0));
  CIsotopCopy other(in_rOther.roAtom(1, 0));
  return roComputeNew(*copied, *other, in_zLocation, n,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> ANumber& {
                        return *ANumber::roMakeZero(io_rType, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rT) {
                        CopyRun(io_rT, n, *copied);
                        if (in_bConj)
                          DotAdd(*other, n, io_rT, io_rD, true);
                        else
                          DotAdd(io_rT, n, *other, io_rD, false);
                      });
}

// New M·x for a rectangular or square general M: x converted once, one dot product per row.
AUVector& roMatrixTimes(AUVector& in_rX, AUMatrix& in_rM, const char* in_zLocation) {
  const ulong unRows = in_rM.unGetRows();
  const ulong unCols = in_rM.unGetCols();
  CheckSize(in_rX.unGetDim() == unCols, in_zLocation);
  CIsotopCopy row(in_rM.roAtom(static_cast<slong>(unRows), 0));
  CIsotopCopy x(in_rX.roAtom(1, 0));
  return roComputeNew(*row, *x, in_zLocation, unCols,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUVector& {
                        return AUVector::roMake(io_rType, unRows, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rT) {
                        CopyRun(io_rT, unCols, *x);
                        row->roSetPosition(0);
                        for (ulong i = 0; i < unRows; ++i, ++*row, ++io_rD)
                          DotAdd(*row, unCols, io_rT, io_rD, false);
                      });
}

}  // namespace

ANumber& AUVector::roMultAssign(AUVector& in_rW) {
  return roDot(*this, in_rW, false, "AUVector::roMultAssign(AUVector&)");
}
// Σ conj(v[k])·w[k] with the receiver w and the argument v.
ANumber& AUVector::roMultDotAssign(AUVector& in_rV) {
  return roDot(*this, in_rV, true, "AUVector::roMultDotAssign");
}

AUVector& AUVector::roHelpMultAssign(AUMatrixRect& in_rM) {
  return roMatrixTimes(*this, in_rM, "AUVector::roHelpMultAssign(AUMatrixRect&)");
}
AUVector& AUVector::roHelpMultAssign(AUMatrixSqGen& in_rM) {
  return roMatrixTimes(*this, in_rM, "AUVector::roHelpMultAssign(AUMatrixSqGen&)");
}

// New M·x for a Hermitian M: x converted once, then the row walk of M·x.
AUVector& AUVector::roHelpMultAssign(AUMatrixSqHerm& in_rM) {
  static constexpr const char* kText = "AUVector::roHelpMultAssign(AUMatrixSqHerm&)";
  const ulong n = in_rM.unGetRows();
  CheckSize(unGetDim() == n, kText);
  CIsotopCopy column(in_rM.roAtom(1, 0));
  CIsotopCopy row(in_rM.roAtom(1, 0));
  CIsotopCopy x(roAtom(1, 0));
  return roComputeNew(*column, *x, kText, n,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUVector& {
                        return AUVector::roMake(io_rType, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rT) {
                        CopyRun(io_rT, n, *x);
                        HermitianSweep(*column, *row, n, n, io_rT, 1, io_rD, true);
                      });
}

}  // namespace velmora
