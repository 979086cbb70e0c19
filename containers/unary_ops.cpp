// Operations on one container's stored elements as one run (for a Hermitian matrix its packed
// triangle): parts, conjugates and negations, new or in place; equality; the zero test; text
// output. None reads the floating-point status; what writes elements flushes their denormals.
#include <ostream>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/status_rules.h"
#include "elements/isotop.h"
#include "numbers/object_block.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

// The new container of the same kind as in_r for the element type of io_rType (then aimed at it).
AUVector& roMakeLike(const AUVector& in_r, AIsotop& io_rType) {
  return AUVector::roMake(io_rType, in_r.unGetDim(), nullptr, rCurrentPoolRef());
}
AUMatrix& roMakeLike(const AUMatrix& in_r, AIsotop& io_rType) {
  return in_r.roMakeOfKind(io_rType, in_r.unGetRows(), in_r.unGetCols(), nullptr, 0, true,
                           rCurrentPoolRef());
}

using FRunInto = void (AIsotop::*)(ulong, AIsotop&);
using FRunInPlace = void (AIsotop::*)(ulong);

// A new container whose elements in_Op writes from the receiver's, of the real type of the
// receiver's precision (bReal) or of its own.
template <class C>
C& roUnary(const C& in_r, bool in_bReal, FRunInto in_Op) {
  const ulong unCount = unRunCount(in_r);
  const CIsotopCopy run(in_r.roAtom(1, 0));
  const CIsotopCopy result(in_bReal ? run->roGetRealIsotop() : *run);
  C& rNew = roMakeLike(in_r, *result);
  if (unCount != 0) {
    ((*run).*in_Op)(unCount, *result);
    result->FlushDenormalsA(unCount);
  }
  return rNew;
}

template <class C>
C& roInPlace(C& io_r, FRunInPlace in_Op) {
  const ulong unCount = unRunCount(io_r);
  if (unCount != 0) {
    const CIsotopCopy run(io_r.roAtom(1, 0));
    ((*run).*in_Op)(unCount);
    run->FlushDenormalsA(unCount);
  }
  return io_r;
}

// Every stored element equal to zero (both parts; -0 is zero), against a float 0 of our own.
template <class C>
bool bIsZeroOf(const C& in_r) {
  const ulong unCount = unRunCount(in_r);
  if (unCount == 0) return true;
  float fZero = 0.0f;
  CIsotopCopy zero(theIsotopReal4);
  zero->roSetPointer(&fZero);
  const CIsotopCopy run(in_r.roAtom(1, 0));
  return run->bIsEqualAN(unCount, *zero);
}

// Equal runs of two containers over their stored elements, across element types.
template <class C>
bool bRunsEqual(const C& in_rA, const C& in_rB) {
  const ulong unCount = unRunCount(in_rA);
  if (unCount == 0) return true;
  const CIsotopCopy a(in_rA.roAtom(1, 0));
  const CIsotopCopy b(in_rB.roAtom(1, 0));
  return a->bIsEqualAA(unCount, *b);
}

// A general matrix against a Hermitian one, column by column: above the diagonal the stored
// column, from the diagonal down the conjugate of the stored row.
bool bGeneralEqualsHermitian(const AUMatrixSqGen& in_rG, const AUMatrixSqHerm& in_rH) {
  const ulong n = in_rG.unGetRows();
  if (n != in_rH.unGetRows()) return false;
  const CIsotopCopy g(in_rG.roAtom(1, 0));
  const CIsotopCopy h(in_rH.roAtom(1, 0));
  uint64 unTop = 0;  // packed position of (1, j)
  for (ulong j = 1; j <= n; unTop += j, ++j) {
    const uint64 unColumn = uint64{j - 1} * n;
    g->roSetPosition(static_cast<ulong>(unColumn));
    h->roSetPosition(static_cast<ulong>(unTop));
    h->roSetStride(1, 0);
    if (j > 1 && !g->bIsEqualAA(j - 1, *h)) return false;
    g->roSetPosition(static_cast<ulong>(unColumn + j - 1));
    h->roSetPosition(static_cast<ulong>(unTop + j - 1));
    h->roSetStride(static_cast<slong>(j), 1);
    if (!g->bConjIsEqualAA(n - j + 1, *h)) return false;
  }
  return true;
}

template <class C>
std::ostream& WriteFormattedOf(const C& in_r, std::ostream& io_rStream, slong in_sW, slong in_sP,
                               slong in_sD, slong in_sE) {
  const ulong unCount = unRunCount(in_r);
  if (unCount == 0) return io_rStream;
  const CIsotopCopy run(in_r.roAtom(1, 0));
  return run->WriteA(unCount, io_rStream, in_sW, in_sP, in_sD, in_sE);
}

// Nothing to write without elements: the search's position 0 would lie past the block.
template <class C>
std::ostream& WriteMaxAbsElementOf(const C& in_r, std::ostream& io_rStream, slong in_sW,
                                   slong in_sP, slong in_sD, slong in_sE) {
  const ulong unCount = unRunCount(in_r);
  if (unCount == 0) return io_rStream;
  const CIsotopCopy run(in_r.roAtom(1, 0));
  run->roSetPosition(run->uiGetTripOfMaxAbsA(unCount));
  return run->WriteN(io_rStream, in_sW, in_sP, in_sD, in_sE);
}

}  // namespace

// The operations vectors and matrices share, over their stored elements; a Hermitian matrix's real
// part, conjugate and negation are Hermitian again.
#define VELMORA_RUN_OPERATIONS(C)                                                               \
  C& C::roRe() { return roUnary<C>(*this, true, &AIsotop::RePartAssignAA); }                   \
  C& C::roIm() { return roUnary<C>(*this, true, &AIsotop::ImPartAssignAA); }                   \
  C& C::roConj() { return roUnary<C>(*this, false, &AIsotop::ConjAssignAA); }                  \
  C& C::operator-() { return roUnary<C>(*this, false, &AIsotop::NegateAssignAA); }             \
  C& C::roNegateUpdate() { return roInPlace<C>(*this, &AIsotop::NegateUpdateA); }              \
  C& C::roConjUpdate() { return roInPlace<C>(*this, &AIsotop::ConjUpdateA); }                  \
  bool C::bIsZero() const { return bIsZeroOf(*this); }                                          \
  std::ostream& C::WriteFormatted(std::ostream& io_rStream, slong in_sW, slong in_sP,           \
                                  slong in_sD, slong in_sE) {                                   \
    return WriteFormattedOf(*this, io_rStream, in_sW, in_sP, in_sD, in_sE);                     \
  }                                                                                             \
  std::ostream& C::WriteMaxAbsElement(std::ostream& io_rStream, slong in_sW, slong in_sP,       \
                                      slong in_sD, slong in_sE) {                               \
    return WriteMaxAbsElementOf(*this, io_rStream, in_sW, in_sP, in_sD, in_sE);                 \
  }
VELMORA_RUN_OPERATIONS(AUVector)
VELMORA_RUN_OPERATIONS(AUMatrix)
#undef VELMORA_RUN_OPERATIONS

bool AUVector::operator==(AUVector& in_rOther) {
  return unGetDim() == in_rOther.unGetDim() && bRunsEqual<AUVector>(*this, in_rOther);
}

// The imaginary part of a Hermitian matrix is antisymmetric: a square general matrix B of the
// real type with B(i, j) = Im a(i, j) = -B(j, i) above the diagonal and zeros on it.
AUMatrix& AUMatrixSqHerm::roIm() {
  const ulong n = unGetRows();
  const CIsotopCopy stored(roAtom(1, 0));
  const CIsotopCopy column(stored->roGetRealIsotop());
  AUMatrixSqGen& rB = AUMatrixSqGen::roMake(*column, n, nullptr, rCurrentPoolRef());
  const CIsotopCopy row(*column);
  row->roSetStride(static_cast<slong>(n), 0);
  uint64 unStored = 1;  // packed (1, i + 1)
  for (ulong i = 1; i < n; unStored += i + 1, ++i) {
    stored->roSetPosition(static_cast<ulong>(unStored));
    column->roSetPosition(static_cast<ulong>(uint64{i} * n));  // B(1, i + 1)
    row->roSetPosition(i);                                      // B(i + 1, 1)
    stored->ImPartAssignAA(i, *column);
    column->NegateAssignAA(i, *row);
  }
  column->roSetPosition(0);
  const uint64 unCount = uint64{n} * n;
  if (unCount != 0) column->FlushDenormalsA(static_cast<ulong>(unCount));
  return rB;
}

// Equality of two matrices of one shape, element types free; the mode words of Hermitian
// matrices are not compared.
bool AUMatrixRect::bHelpIsEqual(AUMatrixRect& in_rX) {
  return unGetRows() == in_rX.unGetRows() && unGetCols() == in_rX.unGetCols() &&
         bRunsEqual<AUMatrix>(in_rX, *this);
}
bool AUMatrixSqGen::bHelpIsEqual(AUMatrixSqGen& in_rX) {
  return unGetRows() == in_rX.unGetRows() && bRunsEqual<AUMatrix>(in_rX, *this);
}
bool AUMatrixSqHerm::bHelpIsEqual(AUMatrixSqHerm& in_rX) {
  return unGetRows() == in_rX.unGetRows() && bRunsEqual<AUMatrix>(in_rX, *this);
}
bool AUMatrixSqGen::bHelpIsEqual(AUMatrixSqHerm& in_rX) {
  return bGeneralEqualsHermitian(*this, in_rX);
}
bool AUMatrixSqHerm::bHelpIsEqual(AUMatrixSqGen& in_rX) {
  return bGeneralEqualsHermitian(in_rX, *this);
}

}  // namespace velmora
