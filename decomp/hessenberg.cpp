// Hessenberg objects and the reduction of a square matrix to upper Hessenberg form: elimination
// with interchanges in place, each step a whole run per element operation, the multipliers left
// below the subdiagonal and the interchanges recorded after the elements.
#include <cstring>

#include "containers/fp_checks.h"
#include "decomp/auhessenberg.h"
#include "decomp/lu_retype.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"

namespace velmora {

// ---- objects ------------------------------------------------------------------------------

ulong* AUHessenberg::piLastArray() const {
  // Null here means the array's flag is absent, so callers must set the flag before they use the
  // pointer.
  if (!bHasSecondArray()) return nullptr;
  // The last array follows the elements and, if present, the first array of 4 bytes per row. With
  // 9 elements of 8 bytes and dimension 3 it starts 72 + 12 = 84 bytes in, or 72 bytes in without
  // the first array.
  const uint64 unFirst = bHasFirstArray() ? 4 * uint64{unGetDim()} : 0;
  return reinterpret_cast<ulong*>(static_cast<unsigned char*>(pvElements()) +
                                  unGetCount() * unElementSize() + unFirst);
}

template <class Family, ulong Code>
void THessenberg<Family, Code>::SetFlag(ulong in_unBit, bool in_bPresent,
                                        const char* in_zLocation) {
  if (!in_bPresent) {
    // Clearing touches only the bit; the block keeps its length and the array's bytes stay where
    // they are.
    aunHeader[1] &= ~in_unBit;
    return;
  }
  // The layout is worked out as if the bit were already set, so a throw below leaves the flags
  // unchanged. Setting the bit does not initialise the array's contents.
  const SBlockLayout wanted = sHessenbergLayout(Code, oLayout.unExponentWords,
                                                oLayout.unMantissaWords, aunHeader[0],
                                                aunHeader[1] | in_unBit);
  const ulong unHave = CMemory::pGetHeader(const_cast<THessenberg*>(this))->unLength;
  if (wanted.unBlockBytes() > unHave)
    zb::Throw<zb::CIllegalOperandType>(in_zLocation, ": no room for the array in ",
                                       this->zClassName());
  aunHeader[1] |= in_unBit;
}

// Only the element code is used in the expansion, and each use instantiates both families.
#define VELMORA_INSTANTIATE_HESSENBERG(name, code, element) \
  template class THessenberg<AUHessenbergGen, element>;     \
  template class THessenberg<AUHessenbergHerm, element>;
VELMORA_CONTAINER_ELEMENTS(VELMORA_INSTANTIATE_HESSENBERG, CUHessenbergGen, kFamilyHessenbergGen)
#undef VELMORA_INSTANTIATE_HESSENBERG

template <class Family>
Family& roRetypeAsHessenberg(ulong in_unElementType, void* in_pvBlock, ulong in_unOrder,
                             ulong in_unFlags, ulong in_unE, ulong in_unM) {
  // Turns the run-time element code into a compile-time constant, because the concrete class is
  // chosen by template argument.
  auto place = [&](auto in_code) -> Family& {
    using T = typename TConcreteHessenberg<Family, decltype(in_code)::value>::type;
    // The object is built over the existing block without allocating, so callers must copy
    // whatever they need from the old header beforehand.
    return *::new (in_pvBlock) T(in_unOrder, in_unFlags, in_unE, in_unM);
  };
  switch (in_unElementType) {
    case kElementReal4: return place(std::integral_constant<ulong, kElementReal4>{});
    case kElementReal8: return place(std::integral_constant<ulong, kElementReal8>{});
    case kElementRealX: return place(std::integral_constant<ulong, kElementRealX>{});
    case kElementCompl4: return place(std::integral_constant<ulong, kElementCompl4>{});
    case kElementCompl8: return place(std::integral_constant<ulong, kElementCompl8>{});
    // Any code not listed above also ends here; a caller with an unchecked code has to filter it
    // first, as roMake does.
    default: return place(std::integral_constant<ulong, kElementComplX>{});
  }
}
template AUHessenbergGen& roRetypeAsHessenberg<AUHessenbergGen>(ulong, void*, ulong, ulong, ulong,
                                                                ulong);
template AUHessenbergHerm& roRetypeAsHessenberg<AUHessenbergHerm>(ulong, void*, ulong, ulong,
                                                                  ulong, ulong);

AUHessenbergGen* AUHessenbergGen::roMake(AIsotop& in_rIsotop, void* in_pvBlock) {
  const ulong unType = in_rIsotop.unElementType();
  // Both tests must precede the header read below, which dereferences the block.
  if (in_pvBlock == nullptr || unType > kElementComplX) return nullptr;
  const SSquareHeader header =
      sSquareHeaderOf(*static_cast<const AUMatrixSqGen*>(in_pvBlock), unType);
  return &roRetypeAsHessenberg<AUHessenbergGen>(unType, in_pvBlock, header.unOrder,
                                                header.unWord2, header.unE, header.unM);
}

// The toggle brings the reference to the block's own class, so that the reallocation works in that
// class. CDecompositionClass uses the opposite test, since it wants its temporaries away from the
// block.
CBlockClassGuard::CBlockClassGuard(CPoolRef& io_rRef, void* in_pvBlock)
    : rRef(io_rRef), bToggled(CMemory::bGetBlockClass(in_pvBlock) != io_rRef.bGetClass()) {
  if (bToggled) rRef.ToggleClass();
}

// ---- the reduction ------------------------------------------------------------------------

namespace {

// ELMHES with low = 1, high = n on the n·n elements; the record gets the 1-based rows.
void Eliminate(AUHessenberg& io_rH) {
  const ulong n = io_rH.unGetDim();
  ulong* const piRecord = io_rH.piLastArray();
  const slong sN = static_cast<slong>(n);
  CIsotopCopy col(io_rH.roAtom());
  CIsotopCopy colB(*col), rowA(*col), rowB(*col), pivot(*col), y(*col);
  // Elements are stored by columns, so a stride of n walks along a row.
  rowA->roSetStride(sN, 0);
  rowB->roSetStride(sN, 0);
  // 0-based: pivot row r = m - 1, eliminated column c = m - 2.
  for (ulong r = 1; r < n; ++r) {
    const ulong c = r - 1;
    col->roSetPosition(c * n + r);
    // The search returns an offset from row r. For n = 4 and r = 1 it covers rows 1 to 3, and an
    // offset of 2 gives i = 3, recorded as 4.
    const ulong i = r + col->uiGetTripOfMaxAbsA(n - r);
    // Recorded even without an interchange, when the entry is simply r + 1.
    piRecord[r] = i + 1;
    if (i != r) {
      rowA->roSetPosition(c * n + i);
      rowB->roSetPosition(c * n + r);
      // The row swap starts at column c, so multipliers stored in earlier columns stay in the
      // order they were made.
      rowA->SwapAA(n - c, *rowB);
      col->roSetPosition(i * n);
      colB->roSetPosition(r * n);
      // The matching columns are swapped over their full length; rows and columns must be
      // exchanged together for the result to stay similar to the original matrix.
      col->SwapAA(n, *colB);
    }
    pivot->roSetPosition(c * n + r);
    // The pivot is the largest in its run, so zero means there is nothing left to eliminate in
    // this column.
    if (pivot->bIsZeroN()) continue;
    // In the last step nothing lies below the pivot, and the next position would already belong to
    // the following column.
    if (r + 1 < n) {
      col->roSetPosition(c * n + r + 1);
      col->DivUpdateAN(n - r - 1, *pivot);
      CheckAfterElementOperation("DivUpdate(SAtom&,SNuclon&)");
    }
    // Each multiplier y takes y times row r from row k, then adds y times column k to column r,
    // which keeps the similarity. If column 0 holds 2 and 4 below its diagonal, the swap puts 4
    // first and y is 2 / 4 = 0.5. The row run starts at column r because column c now holds the
    // multipliers.
    for (ulong k = r + 1; k < n; ++k) {
      y->roSetPosition(c * n + k);
      rowA->roSetPosition(r * n + r);
      rowB->roSetPosition(r * n + k);
      rowA->MultSubtrUpdateAAN(n - r, *y, *rowB);
      CheckAfterElementOperation("MultSubtrUpdate(SAtom&,SAtom&,SNuclon&)");
      col->roSetPosition(k * n);
      colB->roSetPosition(r * n);
      col->MultAddUpdateAAN(n, *y, *colB);
      CheckAfterElementOperation("MultAddUpdate(SAtom&,SAtom&,SNuclon&)");
    }
  }
}

}  // namespace

AUHessenberg& AUMatrixSqGen::roMakeHessenberg() {
  CPoolRef& rRef = rCurrentPoolRef();
  CBlockClassGuard cls(rRef, this);
  CCheckEveryOperationGuard check;
  CIsotopCopy v(roAtom(1, 0));
  const ulong unType = v->unElementType();
  // Copied out now, because the reallocation may move the block and the retyping builds over its
  // header.
  const SSquareHeader header = sSquareHeaderOf(*this, unType);
  // With the first array's bit off, the interchange record starts directly after the elements.
  const ulong unFlags = (header.unWord2 & ~kHessenbergFirstArray) | kHessenbergSecondArray;
  const SBlockLayout layout =
      sHessenbergLayout(unType, header.unE, header.unM, header.unOrder, unFlags);
  // The enlargement first: refused, it leaves the matrix as it was.
  void* const pvBlock = rRef.pvRealloc(this, unSizeOf(), layout.unBlockBytes());
  // From here on only pvBlock and the copied header may be used, not this.
  AUHessenbergGen& rH = roRetypeAsHessenberg<AUHessenbergGen>(
      unType, pvBlock, header.unOrder, unFlags, header.unE, header.unM);
  // Entry 0 is never an interchange; written so that the block holds no indeterminate bytes.
  if (header.unOrder > 0) rH.piLastArray()[0] = 1;
  Eliminate(rH);
  return rH;
}

AUHessenberg& AUMatrixSqHerm::roMakeHessenberg() {
  CPoolRef& rRef = rCurrentPoolRef();
  CBlockClassGuard cls(rRef, this);
  CIsotopCopy v(roAtom(1, 0));
  const ulong unType = v->unElementType();
  const SSquareHeader header = sSquareHeaderOf(*this, unType);
  const ulong n = header.unOrder;
  const SBlockLayout full = sMatrixSqGenLayout(unType, header.unE, header.unM, n);
  // The growth first, then the general class: a refused growth leaves the Hermitian matrix.
  void* const pvBlock = rRef.pvRealloc(this, unSizeOf(), full.unBlockBytes());
  AUMatrixSq& rGen = roRetypeAsMatrix<SMatrixSqGenFamily>(unType, pvBlock, header);
  unsigned char* const pcElements = static_cast<unsigned char*>(rGen.pvElements());
  const uint64 unElement = full.unElement;
  // From the last column, so that no packed column is overwritten before it has moved.
  for (ulong j = n; j >= 2; --j) {
    // Column j, counted from 1, moves from element j(j-1)/2 to (j-1)n: for n = 3, column 3 goes
    // from 3 to 6 and column 2 from 1 to 3, while column 1 is already in place. For n = 2 the
    // ranges 1..2 and 2..3 overlap, hence memmove.
    std::memmove(pcElements + (uint64{j} - 1) * n * unElement,
                 pcElements + uint64{j} * (j - 1) / 2 * unElement, uint64{j} * unElement);
  }
  CIsotopCopy row(rGen.roAtom(static_cast<slong>(n), 0));
  CIsotopCopy column(rGen.roAtom(1, 0));
  for (ulong j = 1; j < n; ++j) {
    row->roSetPosition(j);
    column->roSetPosition(j * n);
    // Row j left of the diagonal and column j above it are conjugate mirror runs of j elements.
    // For n = 3 and j = 2 they are elements 2 and 5 against 6 and 7.
    row->ConjUpdateAA(j, *column);
    CheckAfterElementOperation("ConjUpdate(SAtom&,SAtom&)");
  }
  // This grows the block again for the record and may move it, so only rH is valid afterwards.
  AUHessenberg& rH = rGen.roMakeHessenberg();
  // Read before the retyping, which builds the Hermitian-family object over this header.
  const ulong unFlags = rH.unGetFlags();
  return roRetypeAsHessenberg<AUHessenbergHerm>(unType, &rH, n, unFlags, header.unE, header.unM);
}

}  // namespace velmora
