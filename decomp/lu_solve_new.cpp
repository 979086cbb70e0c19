// Solving into new objects: a new v·A⁻¹ or X·A⁻¹, the operand only read. The result is made in
// the combined element type of operand and factor, the operand assigned into it (converted, a
// Hermitian one expanded), and the left substitution run on its rows with every sum formed in
// the result's element itself. Trouble in the status makes the next attempt one element type
// wider (the current class freed back to the mark first); a clear status flushes denormals.
#include <algorithm>

#include "containers/status_rules.h"
#include "decomp/aucompletelu.h"
#include "decomp/lu_substitution.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// in_Make(type, m, n) makes the zero result in the type (aimed at it); in_Permute applies the
// interchanges to its columns.
template <class Result, class Operand, class Make, class Permute>
Result& rSolveIntoNew(AUCompleteLU& in_rLU, Operand& in_rX, ulong in_unChecked, ulong in_unRows,
                      bool in_bPacked, const char* in_zText, Make&& in_Make,
                      Permute&& in_Permute) {
  const ulong n = in_rLU.unGetDim();
  if (in_unChecked != n) zb::Throw<zb::CIncopatibleSize>(in_zText);
  CIsotopCopy factor(in_rLU.roAtom(1, 0));
  CIsotopCopy operand(in_rX.roAtom(1, 0));
  const ulong unExponentWords =
      std::max(unExponentWordsOf(*factor), unExponentWordsOf(*operand));
  return roComputeWidening(
      sGetResultIsotop(*operand, *factor), unExponentWords, in_zText, EWiden::kOnStatus,
      [&](AIsotop& io_rType) -> Result& {
        Result& rResult = in_Make(io_rType, in_unRows, n);
        rResult.operator=(in_rX);
        if (n == 0) return rResult;
        // The factor walkers start from element 0 again on every attempt.
        SSolveViews views{CIsotopCopy(in_rLU.roAtom(1, 0)), factor, factor,
                          CIsotopCopy(rResult.roAtom(in_unRows, 0)), CIsotopCopy(rResult.roAtom(1, 0)),
                          nullptr, in_unRows};
        for (ulong i = 0; i < in_unRows; ++i) {
          if (in_bPacked)
            SolvePacked(views, n, i, true);
          else
            SolveFullLeft(views, n, i);
        }
        if (!in_bPacked) in_Permute(rResult);
        return rResult;
      });
}

AUVector& roMakeVector(AIsotop& io_rType, ulong, ulong n) {
  return AUVector::roMake(io_rType, n, nullptr, rCurrentPoolRef());
}
AUMatrix& roMakeMatrix(AIsotop& io_rType, ulong m, ulong n) {
  return AUMatrix::roMake(io_rType, m, n, nullptr, rCurrentPoolRef());
}

bool bPackedFactor(const AUCompleteLUHerm& in_rLU) { return in_rLU.unGetCholeskyFlag() == 1; }

}  // namespace

AUVector& AUCompleteLUGen::roHelpMultAssign(AUVector& in_rV) {
  return rSolveIntoNew<AUVector>(*this, in_rV, in_rV.unGetDim(), 1, false,
                                 "AUCompleteLUGen::roHelpMultAssign", roMakeVector,
                                 [&](AUVector& io_rZ) { PermuteVector(io_rZ, true); });
}
AUMatrix& AUCompleteLUGen::roHelpMultAssign(AUMatrixRect& in_rM) {
  return rSolveIntoNew<AUMatrix>(*this, in_rM, in_rM.unGetCols(), in_rM.unGetRows(), false,
                                 "AUCompleteLUGen::roHelpMultAssign", roMakeMatrix,
                                 [&](AUMatrix& io_rZ) { PermuteRect(io_rZ, true); });
}
AUMatrix& AUCompleteLUGen::roHelpMultAssign(AUMatrixSqGen& in_rM) {
  return rSolveIntoNew<AUMatrix>(*this, in_rM, in_rM.unGetRows(), in_rM.unGetRows(), false,
                                 "AUCompleteLUGen::roHelpMultAssign", roMakeMatrix,
                                 [&](AUMatrix& io_rZ) { PermuteSquare(io_rZ, true); });
}
AUMatrix& AUCompleteLUGen::roHelpMultAssign(AUMatrixSqHerm& in_rM) {
  return rSolveIntoNew<AUMatrix>(*this, in_rM, in_rM.unGetRows(), in_rM.unGetRows(), false,
                                 "AUCompleteLUGen::roHelpMultAssign", roMakeMatrix,
                                 [&](AUMatrix& io_rZ) { PermuteSquare(io_rZ, true); });
}

AUVector& AUCompleteLUHerm::roHelpMultAssign(AUVector& in_rV) {
  return rSolveIntoNew<AUVector>(*this, in_rV, in_rV.unGetDim(), 1, bPackedFactor(*this),
                                 "AUCompleteLUHerm::roHelpMultAssign", roMakeVector,
                                 [&](AUVector& io_rZ) { PermuteVector(io_rZ, true); });
}
AUMatrix& AUCompleteLUHerm::roHelpMultAssign(AUMatrixRect& in_rM) {
  return rSolveIntoNew<AUMatrix>(*this, in_rM, in_rM.unGetCols(), in_rM.unGetRows(),
                                 bPackedFactor(*this), "AUCompleteLUHerm::roHelpMultAssign",
                                 roMakeMatrix, [&](AUMatrix& io_rZ) { PermuteRect(io_rZ, true); });
}
AUMatrix& AUCompleteLUHerm::roHelpMultAssign(AUMatrixSqGen& in_rM) {
  return rSolveIntoNew<AUMatrix>(*this, in_rM, in_rM.unGetRows(), in_rM.unGetRows(),
                                 bPackedFactor(*this), "AUCompleteLUHerm::roHelpMultAssign",
                                 roMakeMatrix, [&](AUMatrix& io_rZ) { PermuteRect(io_rZ, true); });
}
AUMatrix& AUCompleteLUHerm::roHelpMultAssign(AUMatrixSqHerm& in_rM) {
  return rSolveIntoNew<AUMatrix>(*this, in_rM, in_rM.unGetRows(), in_rM.unGetRows(),
                                 bPackedFactor(*this), "AUCompleteLUHerm::roHelpMultAssign",
                                 roMakeMatrix, [&](AUMatrix& io_rZ) { PermuteRect(io_rZ, true); });
}

}  // namespace velmora
