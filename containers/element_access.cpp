// Element, row and column access of vectors and of the three matrix shapes. Nothing here computes
// on elements: private views are positioned on the storage and element operations copy, convert
// and conjugate. Indices are 1-based; an index is checked before a length, and both before
// anything is allocated or written.
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/container_steps.h"
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "elements/isotop.h"
#include "numbers/afreal_exact.h"
#include "numbers/anumber.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/real/afreal_float.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

constexpr const char* kUpdateAN = "Update(SAtom&,SNuclon&)";
constexpr const char* kConjUpdateAN = "ConjUpdate(SAtom&,SNuclon&)";
constexpr const char* kUpdateAA = "Update(SAtom&,SAtom&)";
constexpr const char* kConjUpdateAA = "ConjUpdate(SAtom&,SAtom&)";

void CheckIndex(ulong in_unIndex, ulong in_unBound, const char* in_zLocation) {
  if (in_unIndex == 0 || in_unIndex > in_unBound) zb::Throw<zb::CIndexOutOfRange>(in_zLocation);
}

void CheckLength(const AUVector& in_rV, ulong in_unLength, const char* in_zLocation) {
  if (in_rV.unGetDim() != in_unLength) zb::Throw<zb::CIncopatibleSize>(in_zLocation);
}

// Packed position (0-based) of the stored Hermitian element (i, j), i <= j, 1-based.
ulong unPacked(ulong in_unI, ulong in_unJ) {
  return static_cast<ulong>(uint64{in_unJ} * (in_unJ - 1) / 2 + in_unI - 1);
}
// Column-major position of (i, j) with in_unRows rows.
ulong unColumnMajor(ulong in_unI, ulong in_unJ, ulong in_unRows) {
  return static_cast<ulong>(uint64{in_unJ - 1} * in_unRows + in_unI - 1);
}

// Writes one element of a container through in_Put(A, N), which positions the container's view A
// and writes the single-element view N into it; then the in-place rule on that element.
template <class Container, class Put>
void SetFromFloat(Container& io_r, AFFloat& in_rX, const char* in_zLocation, Put&& in_Put) {
  const CIsotopCopy number = sNumberView(in_rX, in_zLocation);
  const CIsotopCopy run(io_r.roAtom(1, 0));
  in_Put(*run, *number);
  ApplyInPlaceRule(*run, 1, in_zLocation);
}

// The same from an exact number, converted first into a temporary of the element type's
// precision (wider when it does not fit there). The temporary goes before the status is read,
// and on every exit.
template <class Container, class Put>
void SetFromExact(Container& io_r, AFRealExact& in_rX, const char* in_zLocation, Put&& in_Put) {
  const CIsotopCopy run(io_r.roAtom(1, 0));
  {
    CPoolRef& rRef = rCurrentPoolRef();
    struct SRelease {
      CPoolRef& rRef;
      CPoolMark mark;
      ~SRelease() { rRef.Release(mark, 1); }
    } release{rRef, rRef.sGetMark()};
    CIsotopCopy number(*run);
    in_rX.roConvertForElementType(number, rRef);
    in_Put(*run, *number);
  }
  ApplyInPlaceRule(*run, 1, in_zLocation);
}

// A new number holding the element that in_Get(A, B) copies from the container's view A into B.
template <class Container, class Get>
ANumber& roGetOne(const Container& in_r, Get&& in_Get) {
  const CIsotopCopy run(in_r.roAtom(1, 0));
  const CIsotopCopy target(*run);
  ANumber& rNumber = *ANumber::roMakeZero(*target, rCurrentPoolRef());
  in_Get(*run, *target);
  target->FlushDenormalsA(1);
  return rNumber;
}

// Row i or column j of a column-major matrix as a new vector, and the same run written from one.
struct SColumnMajorRun {
  slong sStride;  // 1 along a column, rows along a row
  ulong unStart;
  ulong unLength;
};
SColumnMajorRun sRowRun(const AUMatrix& in_r, ulong in_unI) {
  return {static_cast<slong>(in_r.unGetRows()), in_unI - 1, in_r.unGetCols()};
}
SColumnMajorRun sColumnRun(const AUMatrix& in_r, ulong in_unJ) {
  return {1, unColumnMajor(1, in_unJ, in_r.unGetRows()), in_r.unGetRows()};
}

AUVector& roGetColumnMajorRun(const AUMatrix& in_r, const SColumnMajorRun& in_run) {
  const CIsotopCopy run(in_r.roAtom(in_run.sStride, 0));
  const CIsotopCopy target(*run);
  AUVector& rV = AUVector::roMake(*target, in_run.unLength, nullptr, rCurrentPoolRef());
  run->roSetPosition(in_run.unStart);
  if (in_run.unLength != 0) {
    run->AssignAA(in_run.unLength, *target);
    target->FlushDenormalsA(in_run.unLength);
  }
  return rV;
}

void SetColumnMajorRun(AUMatrix& io_r, const SColumnMajorRun& in_run, AUVector& in_rV,
                       const char* in_zLocation) {
  CheckLength(in_rV, in_run.unLength, in_zLocation);
  const CIsotopCopy run(io_r.roAtom(in_run.sStride, 0));
  const CIsotopCopy source(in_rV.roAtom(1, 0));
  run->roSetPosition(in_run.unStart);
  if (in_run.unLength != 0) {
    run->UpdateAA(in_run.unLength, *source);
    CheckAfterElementOperation(kUpdateAA);
  }
  ApplyInPlaceRule(*run, in_run.unLength, in_zLocation);
}

// Column-major shapes: (i, j) through AssignNN, no per-operation check.
auto ColumnMajorPut(const AUMatrix& in_r, ulong in_unI, ulong in_unJ) {
  const ulong unPosition = unColumnMajor(in_unI, in_unJ, in_r.unGetRows());
  return [unPosition](AIsotop& io_rRun, AIsotop& in_rNumber) {
    io_rRun.roSetPosition(unPosition);
    io_rRun.AssignNN(in_rNumber);
  };
}

// The Hermitian shape stores (i, j), i <= j; below the diagonal it writes the conjugate into the
// mirror, each with its per-operation check.
auto HermitianPut(ulong in_unI, ulong in_unJ) {
  return [in_unI, in_unJ](AIsotop& io_rRun, AIsotop& in_rNumber) {
    if (in_unI <= in_unJ) {
      io_rRun.roSetPosition(unPacked(in_unI, in_unJ));
      io_rRun.UpdateAN(1, in_rNumber);
      CheckAfterElementOperation(kUpdateAN);
    } else {
      io_rRun.roSetPosition(unPacked(in_unJ, in_unI));
      io_rRun.ConjUpdateAN(1, in_rNumber);
      CheckAfterElementOperation(kConjUpdateAN);
    }
  };
}

// Row or column k of a Hermitian matrix of order n: the stored column above the diagonal, then
// the stored row from the diagonal on (stride k, increment 1). bConjFirst: a row, whose first
// part is the conjugated column; a column conjugates the second part, the diagonal included.
AUVector& roGetHermitianLine(const AUMatrixSqHerm& in_r, ulong in_unK, bool in_bConjFirst) {
  const ulong n = in_r.unGetRows();
  const CIsotopCopy run(in_r.roAtom(1, 0));
  const CIsotopCopy target(*run);
  AUVector& rV = AUVector::roMake(*target, n, nullptr, rCurrentPoolRef());
  run->roSetPosition(unPacked(1, in_unK));
  if (in_unK > 1) {
    if (in_bConjFirst) run->ConjAssignAA(in_unK - 1, *target);
    else run->AssignAA(in_unK - 1, *target);
  }
  run->roSetPosition(unPacked(in_unK, in_unK));
  run->roSetStride(static_cast<slong>(in_unK), 1);
  target->roSetPosition(in_unK - 1);
  if (in_bConjFirst) run->AssignAA(n - in_unK + 1, *target);
  else run->ConjAssignAA(n - in_unK + 1, *target);
  const CIsotopCopy all(rV.roAtom(1, 0));
  all->FlushDenormalsA(n);
  return rV;
}

// The two runs of a Hermitian SetRow (bRow) or SetColumn, each checked and finished before the
// next starts: a failing second run leaves the first written.
void SetHermitianLine(AUMatrixSqHerm& io_r, ulong in_unK, AUVector& in_rV, bool in_bRow,
                      const char* in_zLocation) {
  const ulong n = io_r.unGetRows();
  CheckIndex(in_unK, n, in_zLocation);
  CheckLength(in_rV, n, in_zLocation);
  const CIsotopCopy run(io_r.roAtom(1, 0));
  const CIsotopCopy source(in_rV.roAtom(1, 0));
  const auto Write = [&](ulong in_unCount, bool in_bConj) {
    if (in_unCount != 0) {
      if (in_bConj) run->ConjUpdateAA(in_unCount, *source);
      else run->UpdateAA(in_unCount, *source);
      CheckAfterElementOperation(in_bConj ? kConjUpdateAA : kUpdateAA);
    }
    ApplyInPlaceRule(*run, in_unCount, in_zLocation);
  };
  run->roSetPosition(unPacked(1, in_unK));
  Write(in_unK - 1, in_bRow);
  run->roSetPosition(unPacked(in_unK, in_unK));
  run->roSetStride(static_cast<slong>(in_unK), 1);
  source->roSetPosition(in_unK - 1);
  Write(n - in_unK + 1, !in_bRow);
}

}  // namespace

// Vectors.
ANumber& AUVector::roGetElement(ulong in_unI) {
  CheckIndex(in_unI, unGetDim(), "AUVector::roGetElement");
  return roGetOne(*this, [in_unI](AIsotop& in_rRun, AIsotop& io_rNumber) {
    in_rRun.roSetPosition(in_unI - 1);
    io_rNumber.AssignNN(in_rRun);
  });
}

namespace {
auto VectorPut(ulong in_unI) {
  return [in_unI](AIsotop& io_rRun, AIsotop& in_rNumber) {
    io_rRun.roSetPosition(in_unI - 1);
    io_rRun.AssignNN(in_rNumber);
  };
}
}  // namespace

void AUVector::SetElement(ulong in_unI, AFFloat& in_rX) {
  static constexpr const char* kLocation = "AUVector::SetElement";
  CheckIndex(in_unI, unGetDim(), kLocation);
  SetFromFloat(*this, in_rX, kLocation, VectorPut(in_unI));
}

void AUVector::SetElement(ulong in_unI, AFRealExact& in_rX) {
  static constexpr const char* kLocation = "AUVector::SetElement";
  CheckIndex(in_unI, unGetDim(), kLocation);
  SetFromExact(*this, in_rX, kLocation, VectorPut(in_unI));
}

// The column-major shapes share their bodies; only the location texts differ. A column is
// reported under roGetElement, as the library has always named it.
#define VELMORA_COLUMN_MAJOR_ACCESS(Shape)                                                    \
  ANumber& Shape::roGetElement(ulong in_unI, ulong in_unJ) {                                  \
    CheckIndex(in_unI, unGetRows(), #Shape "::roGetElement");                                 \
    CheckIndex(in_unJ, unGetCols(), #Shape "::roGetElement");                                 \
    const ulong unPosition = unColumnMajor(in_unI, in_unJ, unGetRows());                      \
    return roGetOne(*this, [unPosition](AIsotop& in_rRun, AIsotop& io_rNumber) {              \
      in_rRun.roSetPosition(unPosition);                                                      \
      io_rNumber.AssignNN(in_rRun);                                                           \
    });                                                                                       \
  }                                                                                           \
  AUVector& Shape::roGetRow(ulong in_unI) {                                                   \
    CheckIndex(in_unI, unGetRows(), #Shape "::roGetRow");                                     \
    return roGetColumnMajorRun(*this, sRowRun(*this, in_unI));                                \
  }                                                                                           \
  AUVector& Shape::roGetColumn(ulong in_unJ) {                                                \
    CheckIndex(in_unJ, unGetCols(), #Shape "::roGetElement");                                 \
    return roGetColumnMajorRun(*this, sColumnRun(*this, in_unJ));                             \
  }                                                                                           \
  void Shape::SetElement(ulong in_unI, ulong in_unJ, AFFloat& in_rX) {                        \
    CheckIndex(in_unI, unGetRows(), #Shape "::SetElement");                                   \
    CheckIndex(in_unJ, unGetCols(), #Shape "::SetElement");                                   \
    SetFromFloat(*this, in_rX, #Shape "::SetElement", ColumnMajorPut(*this, in_unI, in_unJ)); \
  }                                                                                           \
  void Shape::SetElement(ulong in_unI, ulong in_unJ, AFRealExact& in_rX) {                    \
    CheckIndex(in_unI, unGetRows(), #Shape "::SetElement");                                   \
    CheckIndex(in_unJ, unGetCols(), #Shape "::SetElement");                                   \
    SetFromExact(*this, in_rX, #Shape "::SetElement", ColumnMajorPut(*this, in_unI, in_unJ)); \
  }                                                                                           \
  void Shape::SetRow(ulong in_unI, AUVector& in_rV) {                                         \
    CheckIndex(in_unI, unGetRows(), #Shape "::SetRow");                                       \
    SetColumnMajorRun(*this, sRowRun(*this, in_unI), in_rV, #Shape "::SetRow");               \
  }                                                                                           \
  void Shape::SetColumn(ulong in_unJ, AUVector& in_rV) {                                      \
    CheckIndex(in_unJ, unGetCols(), #Shape "::SetColumn");                                    \
    SetColumnMajorRun(*this, sColumnRun(*this, in_unJ), in_rV, #Shape "::SetColumn");         \
  }
VELMORA_COLUMN_MAJOR_ACCESS(AUMatrixRect)
VELMORA_COLUMN_MAJOR_ACCESS(AUMatrixSqGen)
#undef VELMORA_COLUMN_MAJOR_ACCESS

// Hermitian.
ANumber& AUMatrixSqHerm::roGetElement(ulong in_unI, ulong in_unJ) {
  CheckIndex(in_unI, unGetRows(), "AUMatrixSqHerm::roGetElement");
  CheckIndex(in_unJ, unGetCols(), "AUMatrixSqHerm::roGetElement");
  return roGetOne(*this, [in_unI, in_unJ](AIsotop& in_rRun, AIsotop& io_rNumber) {
    if (in_unI <= in_unJ) {
      in_rRun.roSetPosition(unPacked(in_unI, in_unJ));
      in_rRun.AssignAA(1, io_rNumber);
    } else {
      in_rRun.roSetPosition(unPacked(in_unJ, in_unI));
      in_rRun.ConjAssignAA(1, io_rNumber);
    }
  });
}

AUVector& AUMatrixSqHerm::roGetRow(ulong in_unI) {
  CheckIndex(in_unI, unGetRows(), "AUMatrixSqHerm::roGetRow");
  return roGetHermitianLine(*this, in_unI, true);
}

AUVector& AUMatrixSqHerm::roGetColumn(ulong in_unJ) {
  CheckIndex(in_unJ, unGetCols(), "AUMatrixSqHerm::roGetElement");
  return roGetHermitianLine(*this, in_unJ, false);
}

void AUMatrixSqHerm::SetElement(ulong in_unI, ulong in_unJ, AFFloat& in_rX) {
  static constexpr const char* kLocation = "AUMatrixSqHerm::SetElement";
  CheckIndex(in_unI, unGetRows(), kLocation);
  CheckIndex(in_unJ, unGetCols(), kLocation);
  SetFromFloat(*this, in_rX, kLocation, HermitianPut(in_unI, in_unJ));
}

void AUMatrixSqHerm::SetElement(ulong in_unI, ulong in_unJ, AFRealExact& in_rX) {
  static constexpr const char* kLocation = "AUMatrixSqHerm::SetElement";
  CheckIndex(in_unI, unGetRows(), kLocation);
  CheckIndex(in_unJ, unGetCols(), kLocation);
  SetFromExact(*this, in_rX, kLocation, HermitianPut(in_unI, in_unJ));
}

void AUMatrixSqHerm::SetRow(ulong in_unI, AUVector& in_rV) {
  SetHermitianLine(*this, in_unI, in_rV, true, "AUMatrixSqHerm::SetRow");
}

void AUMatrixSqHerm::SetColumn(ulong in_unJ, AUVector& in_rV) {
  SetHermitianLine(*this, in_unJ, in_rV, false, "AUMatrixSqHerm::SetColumn");
}

}  // namespace velmora
