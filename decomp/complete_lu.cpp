// The members every LU object shares: re-typing, the unpacking of a Hermitian triangle, the
// permutations, the zero test, the writers and the refusal of Hermitian operands in place.
#include <ostream>

#include "containers/fp_checks.h"
#include "decomp/aucompletelu.h"
#include "decomp/lu_retype.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"

namespace velmora {

// ---- re-typing ----------------------------------------------------------------------------

template <class LUFamily, class MatrixFamily>
SSquareHeader sSquareHeaderOf(const void* in_pvBlock, ulong in_unElementType) {
  return VisitConcrete<MatrixFamily>(in_unElementType, [&](auto in_type) {
    using T = typename decltype(in_type)::type;
    // The cast is unchecked: the element type passed in must be the one the block was built with,
    // or the header is read through the wrong class.
    const T& rMatrix = *static_cast<const T*>(in_pvBlock);
    return SSquareHeader{rMatrix.unGetHeaderWord(0), rMatrix.unGetHeaderWord(1),
                         rMatrix.unExponentWords(), rMatrix.unMantissaWords()};
  });
}

// Builds the LU object over the matrix in the same block. The constructor receives only the header
// words, which is why callers copy them out first: once the placement new has run, the old object
// may no longer be read.
template <class LUFamily>
LUFamily& roRetypeAsLU(AIsotop& io_rIsotop, void* in_pvBlock, const SSquareHeader& in_rHeader) {
  LUFamily& rLU = VisitConcreteLU<LUFamily>(io_rIsotop.unElementType(), [&](auto in_type) -> LUFamily& {
    using T = typename decltype(in_type)::type;
    return *::new (in_pvBlock) T(in_rHeader.unOrder, in_rHeader.unWord2, in_rHeader.unE,
                                 in_rHeader.unM);
  });
  // The caller's isotop supplied the element type above and is now aimed at the new object's
  // elements.
  AimLike(io_rIsotop, rLU.roAtom(1, 0));
  return rLU;
}
// The template body is visible only in this source file, so these two instantiations are what
// other units link against.
template AUCompleteLUGen& roRetypeAsLU<AUCompleteLUGen>(AIsotop&, void*, const SSquareHeader&);
template AUCompleteLUHerm& roRetypeAsLU<AUCompleteLUHerm>(AIsotop&, void*, const SSquareHeader&);

// The way back from LU to matrix. It takes a bare element type because no isotop is aimed here.
template <class MatrixFamily>
AUMatrixSq& roRetypeAsMatrix(ulong in_unElementType, void* in_pvBlock,
                             const SSquareHeader& in_rHeader) {
  return VisitConcrete<MatrixFamily>(in_unElementType, [&](auto in_type) -> AUMatrixSq& {
    using T = typename decltype(in_type)::type;
    return *::new (in_pvBlock) T(in_rHeader.unOrder, in_rHeader.unWord2, in_rHeader.unE,
                                 in_rHeader.unM);
  });
}
template AUMatrixSq& roRetypeAsMatrix<SMatrixSqGenFamily>(ulong, void*, const SSquareHeader&);
template AUMatrixSq& roRetypeAsMatrix<SMatrixSqHermFamily>(ulong, void*, const SSquareHeader&);

SSquareHeader sSquareHeaderOf(const AUMatrixSqGen& in_rMatrix, ulong in_unElementType) {
  return sSquareHeaderOf<AUCompleteLUGen, SMatrixSqGenFamily>(&in_rMatrix, in_unElementType);
}
SSquareHeader sSquareHeaderOf(const AUMatrixSqHerm& in_rMatrix, ulong in_unElementType) {
  return sSquareHeaderOf<AUCompleteLUHerm, SMatrixSqHermFamily>(&in_rMatrix, in_unElementType);
}

AUCompleteLUGen& AUCompleteLUGen::roMake(AIsotop& io_rIsotop, void* in_pvBlock) {
  // Held by value, so the header outlives the matrix object that the next call replaces.
  const SSquareHeader header =
      sSquareHeaderOf<AUCompleteLUGen, SMatrixSqGenFamily>(in_pvBlock, io_rIsotop.unElementType());
  return roRetypeAsLU<AUCompleteLUGen>(io_rIsotop, in_pvBlock, header);
}
AUCompleteLUHerm& AUCompleteLUHerm::roMake(AIsotop& io_rIsotop, void* in_pvBlock) {
  const SSquareHeader header =
      sSquareHeaderOf<AUCompleteLUHerm, SMatrixSqHermFamily>(in_pvBlock, io_rIsotop.unElementType());
  return roRetypeAsLU<AUCompleteLUHerm>(io_rIsotop, in_pvBlock, header);
}

// ---- unpacking ----------------------------------------------------------------------------

void AUCompleteLU::UnpackHermitian() {
  // Packed column k (from 0) starts at k(k+1)/2 and holds k + 1 elements; its full place starts at
  // k·n. The block must already have room for n·n elements.
  const ulong n = unGetDim();
  // With a single element the packed and the full layout are the same.
  if (n < 2) return;
  const ulong unFull = static_cast<ulong>(unGetCount());
  CIsotopCopy a(roAtom(1, 0));
  CIsotopCopy b(*a);
  if (n == 2) {
    // Packed column 1 and its full place overlap: element by element, from the last.
    a->roSetPosition(3);
    b->roSetPosition(2);
    // The diagonal element goes from 2 to 3 first, since place 2 is the target of the next copy.
    // Element 1 then goes to 2, and its conjugate stays at 1.
    a->AssignNN(*b);
    a->roSetPosition(1);
    b->AssignNN(*a);
    a->ConjUpdateAA(1, *b);
    CheckAfterElementOperation("ConjUpdate(SAtom&,SAtom&)");
    return;
  }
  // Columns from the last, so that no packed element is overwritten before it is copied.
  a->roSetPosition(n * (n - 1) / 2);
  b->roSetPosition(unFull - n);
  // For n = 3, packed 3..5 go to 6..8, then packed 1..2 to 3..4. Column 0 is already in place, so
  // the loop stops before it.
  for (ulong j = 0; j + 1 < n; ++j) {
    b->UpdateAA(n - j, *a);
    CheckAfterElementOperation("Update(SAtom&,SAtom&)");
    *a -= static_cast<int>(n - j - 1);
    *b -= static_cast<int>(n);
  }
  // Fills the lower triangle from the upper one, so it must follow the spreading of the columns.
  // With stride n, a runs along row j while b runs down column j. For n = 3 and j = 2, places 2
  // and 5 receive the conjugates of 6 and 7; the diagonal is not touched.
  a->roSetPosition(0);
  a->roSetStride(n, 0);
  b->roSetPosition(0);
  for (ulong j = 1; j < n; ++j) {
    ++*a;
    *b += static_cast<int>(n);
    a->ConjUpdateAA(j, *b);
    CheckAfterElementOperation("ConjUpdate(SAtom&,SAtom&)");
  }
}

// ---- permutations -------------------------------------------------------------------------

void AUCompleteLU::PermuteVector(AUVector& io_rV, bool in_bBackwards) {
  const ulong n = unGetDim();
  // The pivots are a list of interchanges, not a map of final places: step i swaps elements i and
  // piP[i], so the order of the steps matters. With {2, 2, 2}, forwards turns (a, b, c) into (c,
  // b, a) and then (c, a, b); backwards restores (a, b, c).
  const ulong* piP = piPivots();
  if (n == 0 || piP == nullptr) return;
  CIsotopCopy a(io_rV.roAtom(1, 0));
  CIsotopCopy b(*a);
  auto swap = [&](ulong i) {
    if (piP[i] == i) return;
    a->roSetPosition(i);
    b->roSetPosition(piP[i]);
    a->SwapNN(*b);
  };
  if (!in_bBackwards) {
    for (ulong i = 0; i + 1 < n; ++i) swap(i);
  } else {
    // The test comes before the decrement, so the unsigned index reaches 0 and stops without
    // wrapping.
    for (ulong i = n; i-- > 0;) swap(i);
  }
}

namespace {
// Rows (P·M) or columns in the inverse order (M·P) of an operand of r rows and c columns.
void PermuteMatrix(const ulong* in_piP, ulong n, AUMatrix& io_rM, ulong r, ulong c,
                   bool in_bColumns) {
  if (n == 0 || in_piP == nullptr) return;
  if (!in_bColumns) {
    // The order n doubles as the stride along a row, so the operand must have n rows, stored by
    // columns.
    CIsotopCopy a(io_rM.roAtom(n, 0));
    CIsotopCopy b(*a);
    for (ulong i = 0; i + 1 < n; ++i) {
      if (in_piP[i] == i || c == 0) continue;
      a->roSetPosition(in_piP[i]);
      b->roSetPosition(i);
      a->SwapAA(c, *b);
    }
    return;
  }
  CIsotopCopy a(io_rM.roAtom(1, 0));
  CIsotopCopy b(*a);
  // P is the product of the interchanges with the first one rightmost. P·M therefore applies the
  // first one first, while M·P meets the last one first.
  for (ulong i = n; i-- > 0;) {
    if (in_piP[i] == i || r == 0) continue;
    a->roSetPosition(in_piP[i] * r);
    b->roSetPosition(i * r);
    a->SwapAA(r, *b);
  }
}
}  // namespace

void AUCompleteLU::PermuteRect(AUMatrix& io_rM, bool in_bColumns) {
  PermuteMatrix(piPivots(), unGetDim(), io_rM, io_rM.unGetRows(), io_rM.unGetCols(), in_bColumns);
}
void AUCompleteLU::PermuteSquare(AUMatrix& io_rM, bool in_bColumns) {
  const ulong n = unGetDim();
  // The operand is taken to have the order of this LU object; its own dimensions are not
  // consulted.
  PermuteMatrix(piPivots(), n, io_rM, n, n, in_bColumns);
}

// ---- zero test and writers ----------------------------------------------------------------

bool AUCompleteLU::bIsZero() const {
  CIsotopCopy run(roAtom(1, 0));
  CPoolRef& rRef = rCurrentPoolRef();
  // The mark precedes the comparison, so that the release afterwards can return what was taken
  // from the pool in between. The answer is a plain bool and survives it.
  const CPoolMark mark = rRef.sGetMark();
  // A single-precision zero on the stack: the comparison crosses element types.
  float fZero = 0.0f;
  // A copy is aimed at the local zero, so the shared isotop itself is not redirected to a stack
  // address.
  CIsotopCopy z(theIsotopReal4);
  z->roSetAtom(&fZero, 1, 0);
  const bool bZero = run->bIsEqualAN(static_cast<ulong>(unGetCount()), *z);
  rRef.Release(mark, 1);
  return bZero;
}

std::ostream& AUCompleteLU::WriteFormatted(std::ostream& io_rOut, int in_iWidth, int in_iBefore,
                                           int in_iDigits, int in_iExponent) {
  const ulong unCount = static_cast<ulong>(unGetCount());
  if (unCount == 0) return io_rOut;
  CIsotopCopy run(roAtom(1, 0));
  return run->WriteA(unCount, io_rOut, in_iWidth, in_iBefore, in_iDigits, in_iExponent);
}

std::ostream& AUCompleteLU::WriteMaxAbsElement(std::ostream& io_rOut, int in_iWidth,
                                               int in_iBefore, int in_iDigits, int in_iExponent) {
  const ulong unCount = static_cast<ulong>(unGetCount());
  if (unCount == 0) return io_rOut;  // no element 0 to write
  CIsotopCopy run(roAtom(1, 0));
  // The search yields an index from the start of the run, so what gets written is the element
  // itself, not its absolute value.
  run->roSetPosition(run->uiGetTripOfMaxAbsA(unCount));
  return run->WriteN(io_rOut, in_iWidth, in_iBefore, in_iDigits, in_iExponent);
}

// ---- refusals and dispatch ----------------------------------------------------------------

AUMatrix& AUCompleteLU::roLeftMultUpdate(AUMatrixSqHerm& io_rM) {
  // The product of a Hermitian matrix and a general one is in general not Hermitian, so it could
  // not be kept in the operand's triangle.
  zb::Throw<zb::CIllegalOperandType>("AUCompleteLUGen::roLeftMultUpdate: ", io_rM.zClassName(),
                                     " *= ", zClassName());
}
AUMatrix& AUCompleteLU::roRightMultUpdate(AUMatrixSqHerm& io_rM) {
  zb::Throw<zb::CIllegalOperandType>("AUCompleteLUGen::roRightMultUpdate: ", io_rM.zClassName(),
                                     " &= ", zClassName());
}

// Here *this has the concrete LU type, which selects the matching roHelpMultAssign overload of the
// operand. A shared body in the base class would pass the base type instead, hence one body per
// class.
AUMatrix& AUCompleteLUGen::operator*(AUMatrix& io_rM) { return io_rM.roHelpMultAssign(*this); }
AUVector& AUCompleteLUGen::operator*(AUVector& io_rV) { return io_rV.roHelpMultAssign(*this); }
AUMatrix& AUCompleteLUHerm::operator*(AUMatrix& io_rM) { return io_rM.roHelpMultAssign(*this); }
AUVector& AUCompleteLUHerm::operator*(AUVector& io_rV) { return io_rV.roHelpMultAssign(*this); }

}  // namespace velmora
