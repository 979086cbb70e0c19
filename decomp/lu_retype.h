#pragma once
// Re-typing a square matrix's block as an LU object and back: placement new of the other class
// with the header fields read first; the elements stay raw.
#include "decomp/aucompletelu.h"

namespace velmora {

// The header fields that both classes of a block keep: n, the second word (K of a Hermitian
// matrix), and E and M of the multi-precision types.
struct SSquareHeader {
  ulong unOrder;
  ulong unWord2;
  ulong unE;
  ulong unM;
};

SSquareHeader sSquareHeaderOf(const AUMatrixSqGen& in_rMatrix, ulong in_unElementType);
SSquareHeader sSquareHeaderOf(const AUMatrixSqHerm& in_rMatrix, ulong in_unElementType);

// The LU class of io_rIsotop's element type at the block (which may have moved since the header
// was read); io_rIsotop is aimed at its elements.
template <class LUFamily>
LUFamily& roRetypeAsLU(AIsotop& io_rIsotop, void* in_pvBlock, const SSquareHeader& in_rHeader);
// The square matrix class of the family back at the block.
template <class MatrixFamily>
AUMatrixSq& roRetypeAsMatrix(ulong in_unElementType, void* in_pvBlock,
                             const SSquareHeader& in_rHeader);

}  // namespace velmora
