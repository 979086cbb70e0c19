// Products whose right factor is a rectangular or square general matrix, into new objects, and
// the in-place products with a square general matrix. Matrices are column-major: a column is a
// run of stride 1, a row one of stride rows.
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/product_steps.h"

namespace velmora {

using namespace products;

namespace {

// Z = A·B column by column: each column of B converted once into the work vector T, then met by
// one dot product per row of A. The A-run of row i stands in_unRowStep elements on from row
// i − 1's: 1 for rows of A (a run of stride rows), K for columns of A (the conjugate form, Aᴴ·B).
// With in_bUpper only the rows i ≤ j of column j are formed, in the packed order of a
// Hermitian Z.
struct SColumnProduct {
  ulong unRows;
  ulong unInner;
  ulong unColumns;
  ulong unRowStep;
  bool bConj;
  bool bUpper;
};

void ColumnProductPass(AIsotop& io_rA, AIsotop& io_rB, AIsotop& io_rT, AIsotop& io_rD,
                       const SColumnProduct& in_s) {
  io_rB.roSetPosition(0);
  for (ulong j = 0; j < in_s.unColumns; ++j) {
    CopyRun(io_rT, in_s.unInner, io_rB);
    io_rA.roSetPosition(0);
    const ulong unRows = in_s.bUpper ? j + 1 : in_s.unRows;
    for (ulong i = 0; i < unRows; ++i, ++io_rD) {
      DotAdd(io_rA, in_s.unInner, io_rT, io_rD, in_s.bConj);
      Advance(io_rA, in_s.unRowStep);
    }
    Advance(io_rB, in_s.unInner);
  }
}

// New A·B (dot-product form).
AUMatrix& roTimes(AUMatrix& in_rA, AUMatrix& in_rB, const char* in_zLocation) {
  const ulong m = in_rA.unGetRows();
  const ulong k = in_rA.unGetCols();
  const ulong n = in_rB.unGetCols();
  CheckSize(in_rB.unGetRows() == k, in_zLocation);
  CIsotopCopy a(in_rA.roAtom(static_cast<slong>(m), 0));
  CIsotopCopy b(in_rB.roAtom(1, 0));
  return roComputeNew(*a, *b, in_zLocation, k,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUMatrix& {
                        return AUMatrix::roMake(io_rType, m, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rT) {
                        ColumnProductPass(*a, *b, io_rT, io_rD, {m, k, n, 1, false, false});
                      });
}

// New Aᴴ·B (conjugate form); Hermitian with mode word 0 when in_bSameAllowed and A is B itself.
AUMatrix& roAdjointTimes(AUMatrix& in_rA, AUMatrix& in_rB, bool in_bSameAllowed,
                         const char* in_zLocation) {
  const ulong k = in_rA.unGetRows();
  const ulong m = in_rA.unGetCols();
  const ulong n = in_rB.unGetCols();
  CheckSize(in_rB.unGetRows() == k, in_zLocation);
  const bool bSame = in_bSameAllowed && &in_rA == &in_rB;
  CIsotopCopy a(in_rA.roAtom(1, 0));
  CIsotopCopy b(in_rB.roAtom(1, 0));
  return roComputeNew(*a, *b, in_zLocation, k,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUMatrix& {
                        if (bSame) return AUMatrixSqHerm::roMake(io_rType, m, nullptr, 0, true, io_rRef);
                        return AUMatrix::roMake(io_rType, m, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rT) {
                        ColumnProductPass(*a, *b, io_rT, io_rD, {m, k, n, k, true, bSame});
                      });
}

// New A·B for a Hermitian A (which is also Aᴴ·B): Z := B in B's shape and the result type, then
// Z := A·Z in place; floating trouble thrown on the way widens Z.
AUMatrix& roHermitianTimes(AUMatrixSqHerm& io_rA, AUMatrix& in_rB, const char* in_zLocation) {
  const ulong n = io_rA.unGetRows();
  CheckSize(in_rB.unGetRows() == n, in_zLocation);
  CIsotopCopy a(io_rA.roAtom(1, 0));
  CIsotopCopy b(in_rB.roAtom(1, 0));
  return roComputeWidening(sGetResultIsotop(*a, *b), unOperandExponentWords(*a, *b), in_zLocation,
                           EWiden::kOnCaughtException, [&](AIsotop& io_rType) -> AUMatrix& {
                             AUMatrix& z = in_rB.roMakeOfKind(io_rType, n, in_rB.unGetCols(),
                                                              nullptr, 0, true, rCurrentPoolRef());
                             z = in_rB;
                             return z &= io_rA;
                           });
}

// New vᵀ·B: v converted once into T, then one dot product per column of B.
AUVector& roRowTimes(AUVector& in_rV, AUMatrix& in_rB, const char* in_zLocation) {
  const ulong k = in_rB.unGetRows();
  const ulong n = in_rB.unGetCols();
  CheckSize(in_rV.unGetDim() == k, in_zLocation);
  CIsotopCopy v(in_rV.roAtom(1, 0));
  CIsotopCopy b(in_rB.roAtom(1, 0));
  return roComputeNew(*v, *b, in_zLocation, k,
                      [&](AIsotop& io_rType, CPoolRef& io_rRef) -> AUVector& {
                        return AUVector::roMake(io_rType, n, nullptr, io_rRef);
                      },
                      [&](AIsotop& io_rD, AIsotop& io_rT) {
                        CopyRun(io_rT, k, *v);
                        b->roSetPosition(0);
                        for (ulong i = 0; i < n; ++i, ++io_rD) {
                          DotAdd(io_rT, k, *b, io_rD, false);
                          Advance(*b, k);
                        }
                      });
}

constexpr const char* kGenLeftText = "AUMatrixSqGen::roLeftMultUpdate";
constexpr const char* kGenRightText = "AUMatrixSqGen::roRightMultUpdate";

// x := xᵀ·M (in_bRight false) or x := M·x in place.
AUVector& rGenUpdateVector(const AUMatrixSqGen& in_rM, AUVector& io_rX, bool in_bRight,
                           const char* in_zLocation) {
  const ulong n = in_rM.unGetRows();
  CheckSize(io_rX.unGetDim() == n, in_zLocation);
  CIsotopCopy x(io_rX.roAtom(1, 0));
  // A column of M (stride 1), or a row (stride n).
  CIsotopCopy m(in_rM.roAtom(in_bRight ? static_cast<slong>(n) : 1, 0));
  return rUpdateVectorThroughTemporary(io_rX, *x, *m, in_zLocation, [&](AIsotop& io_rD) {
    for (ulong i = 0; i < n; ++i, ++io_rD) {
      if (in_bRight) {
        DotAdd(*m, n, *x, io_rD, false);
        ++*m;
      } else {
        DotAdd(*x, n, *m, io_rD, false);
        Advance(*m, n);
      }
    }
  });
}

// X := X·M row by row (in_bRight false) or X := M·X column by column. X *= X and X &= X of one
// square general matrix go through a new product and an assignment.
AUMatrix& rGenUpdateMatrix(AUMatrixSqGen& io_rM, AUMatrix& io_rX, bool in_bRight,
                           const char* in_zLocation) {
  const ulong n = io_rM.unGetRows();
  const ulong r = io_rX.unGetRows();
  CheckSize((in_bRight ? r : io_rX.unGetCols()) == n, in_zLocation);
  if (&io_rX == &io_rM) {
    CPoolRef& rRef = rCurrentPoolRef();
    const CPoolMark mark = rRef.sGetMark();
    AUMatrix& rP = in_bRight ? io_rM * io_rX : io_rX * io_rM;
    io_rX = rP;
    rRef.ReleaseAll(mark);
    return io_rX;
  }
  const slong sRows = static_cast<slong>(r);
  CIsotopCopy x(io_rX.roAtom(in_bRight ? 1 : sRows, 0));
  CIsotopCopy m(io_rM.roAtom(in_bRight ? sRows : 1, 0));
  const ulong unInner = n;
  return rUpdateMatrixByLines(io_rX, in_bRight, *x, *m, [&](ulong in_unLine, AIsotop& io_rD) {
    m->roSetPosition(0);
    const ulong unLength = in_bRight ? r : io_rX.unGetCols();
    if (in_bRight) {
      x->roSetPosition(static_cast<ulong>(uint64{in_unLine} * r));
      for (ulong i = 0; i < unLength; ++i, ++io_rD, ++*m) DotAdd(*m, unInner, *x, io_rD, false);
    } else {
      x->roSetPosition(in_unLine);
      for (ulong j = 0; j < unLength; ++j, ++io_rD) {
        DotAdd(*x, unInner, *m, io_rD, false);
        Advance(*m, unInner);
      }
    }
  });
}

}  // namespace

AUVector& AUMatrixRect::roHelpMultAssign(AUVector& in_rV) {
  return roRowTimes(in_rV, *this, "AUMatrixRect::roHelpMultAssign");
}
AUVector& AUMatrixSqGen::roHelpMultAssign(AUVector& in_rV) {
  return roRowTimes(in_rV, *this, "AUMatrixSqGen::roHelpMultAssign");
}

AUMatrix& AUMatrixRect::roHelpMultAssign(AUMatrixRect& in_rA) {
  return roTimes(in_rA, *this, "AUMatrixRect::roHelpMultAssign");
}
AUMatrix& AUMatrixRect::roHelpMultAssign(AUMatrixSqGen& in_rA) {
  return roTimes(in_rA, *this, "AUMatrixRect::roHelpMultAssign");
}
AUMatrix& AUMatrixSqGen::roHelpMultAssign(AUMatrixRect& in_rA) {
  return roTimes(in_rA, *this, "AUMatrixSqGen::roHelpMultAssign");
}
AUMatrix& AUMatrixSqGen::roHelpMultAssign(AUMatrixSqGen& in_rA) {
  return roTimes(in_rA, *this, "AUMatrixSqGen::roHelpMultAssign");
}
AUMatrix& AUMatrixRect::roHelpMultAssign(AUMatrixSqHerm& io_rA) {
  return roHermitianTimes(io_rA, *this, "AUMatrixRect::roHelpMultAssign");
}
AUMatrix& AUMatrixSqGen::roHelpMultAssign(AUMatrixSqHerm& io_rA) {
  return roHermitianTimes(io_rA, *this, "AUMatrixSqGen::roHelpMultAssign");
}

AUMatrix& AUMatrixRect::roMultDotAssign(AUMatrixRect& in_rA) {
  return roAdjointTimes(in_rA, *this, true, "AUMatrixRect::roMultDotAssign");
}
AUMatrix& AUMatrixRect::roMultDotAssign(AUMatrixSqGen& in_rA) {
  return roAdjointTimes(in_rA, *this, false, "AUMatrixRect::roMultDotAssign");
}
AUMatrix& AUMatrixSqGen::roMultDotAssign(AUMatrixRect& in_rA) {
  return roAdjointTimes(in_rA, *this, false, "AUMatrixRect::roMultDotAssign");
}
AUMatrix& AUMatrixSqGen::roMultDotAssign(AUMatrixSqGen& in_rA) {
  return roAdjointTimes(in_rA, *this, true, "AUMatrixSqGen::roMultDotAssign");
}
AUMatrix& AUMatrixRect::roMultDotAssign(AUMatrixSqHerm& io_rA) {
  return roHermitianTimes(io_rA, *this, "AUMatrixRect::roHelpMultAssign");
}
AUMatrix& AUMatrixSqGen::roMultDotAssign(AUMatrixSqHerm& io_rA) {
  return roHermitianTimes(io_rA, *this, "AUMatrixSqGen::roMultDotAssign");
}

AUVector& AUMatrixSqGen::roLeftMultUpdate(AUVector& io_rX) {
  return rGenUpdateVector(*this, io_rX, false, kGenLeftText);
}
AUVector& AUMatrixSqGen::roRightMultUpdate(AUVector& io_rX) {
  return rGenUpdateVector(*this, io_rX, true, kGenRightText);
}
AUMatrix& AUMatrixSqGen::roLeftMultUpdate(AUMatrixRect& io_rX) {
  return rGenUpdateMatrix(*this, io_rX, false, kGenLeftText);
}
AUMatrix& AUMatrixSqGen::roLeftMultUpdate(AUMatrixSqGen& io_rX) {
  return rGenUpdateMatrix(*this, io_rX, false, kGenLeftText);
}
AUMatrix& AUMatrixSqGen::roRightMultUpdate(AUMatrixRect& io_rX) {
  return rGenUpdateMatrix(*this, io_rX, true, kGenRightText);
}
AUMatrix& AUMatrixSqGen::roRightMultUpdate(AUMatrixSqGen& io_rX) {
  return rGenUpdateMatrix(*this, io_rX, true, kGenRightText);
}

}  // namespace velmora
