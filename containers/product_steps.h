#pragma once
// The steps every product of vectors and matrices is made of. Containers never compute on
// elements: each sum is one dot-product group call accumulating in its destination element,
// terms in walk order from k = 0, and every copy is one run group call. Views are private copies
// (CIsotopCopy), taken before any block is made, since a factory re-aims the shared objects.
#include <algorithm>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora::products {

inline constexpr const char* kMultAddText = "MultAddUpdate(SNuclon&,SAtom&,SAtom&)";
inline constexpr const char* kConjMultAddText = "ConjMultAddUpdate(SNuclon&,SAtom&,SAtom&)";
inline constexpr const char* kUpdateText = "Update(SAtom&,SAtom&)";
inline constexpr const char* kConjUpdateText = "ConjUpdate(SAtom&,SAtom&)";

// The square operand of X *= Y and X &= Y; a rectangular Y is refused (102) before anything
// changes, with the texts in_zWhere, X's class name, in_zOperator and Y's class name.
AUMatrixSq& rSquareOperand(AUMatrix& in_rY, const AObject& in_rTarget, const char* in_zWhere,
                           const char* in_zOperator);

// The dimension check that comes before anything else.
inline void CheckSize(bool in_bAgree, const char* in_zLocation) {
  if (!in_bAgree) zb::Throw<zb::CIncopatibleSize>(in_zLocation);
}

// d += Σ a[k]·b[k], or Σ conj(a[k])·b[k], over n terms; a sum of no terms calls nothing.
inline void DotAdd(AIsotop& in_rA, ulong in_unCount, AIsotop& in_rB, AIsotop& io_rD,
                   bool in_bConj) {
  if (in_unCount == 0) return;
  if (in_bConj) {
    in_rA.ConjMultAddUpdateNAA(in_unCount, in_rB, io_rD);
    CheckAfterElementOperation(kConjMultAddText);
  } else {
    in_rA.MultAddUpdateNAA(in_unCount, in_rB, io_rD);
    CheckAfterElementOperation(kMultAddText);
  }
}

// a[k] := b[k], or conj(b[k]), over n elements, converted into a's element type.
inline void CopyRun(AIsotop& io_rA, ulong in_unCount, AIsotop& in_rB, bool in_bConj = false) {
  if (in_unCount == 0) return;
  if (in_bConj) {
    io_rA.ConjUpdateAA(in_unCount, in_rB);
    CheckAfterElementOperation(kConjUpdateText);
  } else {
    io_rA.UpdateAA(in_unCount, in_rB);
    CheckAfterElementOperation(kUpdateText);
  }
}

// Moves a view by a count of adjacent elements (the views' own step takes an int).
inline void Advance(AIsotop& io_rView, uint64 in_unCount) {
  io_rView.roSetPosition(static_cast<ulong>(io_rView.unGetPosition() + in_unCount));
}

// The walk of a Hermitian matrix's packed upper triangle U, row by row, against one operand run:
// for i = 0 … rows − 1,
//   M·x (in_bRight):  d[i] += Σ_{k<i} conj(U(k, i))·x[k], then += Σ_{k≥i} U(i, k)·x[k];
//   x·M:              d[i] += Σ_{k<i} U(k, i)·x[k],       then += Σ_{k≥i} conj(U(i, k))·x[k];
// the part left of the diagonal first, the diagonal as stored (M·x) or conjugated (x·M). The
// column view walks packed column i above the diagonal, the row view row i from the diagonal
// (stride i + 1, increment 1). x is the operand run at x[0] with its own stride; its element k
// is in_unStep adjacent elements on from x[0]. d advances one element per row.
inline void HermitianSweep(AIsotop& io_rColumn, AIsotop& io_rRow, ulong in_unOrder,
                           ulong in_unRows, AIsotop& in_rX, ulong in_unStep, AIsotop& io_rD,
                           bool in_bRight) {
  io_rColumn.roSetPosition(0);
  io_rRow.roSetPosition(0);
  const ulong unFirst = in_rX.unGetPosition();
  CIsotopCopy x2(in_rX);
  for (ulong i = 0; i < in_unRows; ++i) {
    DotAdd(io_rColumn, i, in_rX, io_rD, in_bRight);
    io_rRow.roSetStride(static_cast<slong>(i + 1), 1);
    x2->roSetPosition(static_cast<ulong>(unFirst + uint64{i} * in_unStep));
    DotAdd(io_rRow, in_unOrder - i, *x2, io_rD, !in_bRight);
    Advance(io_rColumn, uint64{i} + 1);
    Advance(io_rRow, uint64{i} + 2);
    ++io_rD;
  }
}

// The widest exponent word count of two operands, the base of the widening bound.
inline ulong unOperandExponentWords(const AIsotop& in_rA, const AIsotop& in_rB) {
  return std::max(unExponentWordsOf(in_rA), unExponentWordsOf(in_rB));
}

// A work vector of n elements of the type in the other allocation class, the type aimed at it;
// the class is the caller's again on every exit.
inline AUVector& roMakeWork(AIsotop& io_rType, ulong in_unDim, CPoolRef& io_rRef) {
  CToggleClassGuard other(io_rRef);
  return AUVector::roMake(io_rType, in_unDim, nullptr, io_rRef);
}

// A new product, widening on a status that is not clear. Each pass makes the result through
// in_Make(type, ref) (the type then aimed at its first element), a work vector of in_unWorkDim
// elements of the same type in the other class, and computes with in_Fill(d, w): d at the
// result's first element, w at the work vector's. The work vector goes at the end of the pass.
template <class Make, class Fill>
decltype(auto) roComputeNew(AIsotop& in_rA, AIsotop& in_rB, const char* in_zLocation,
                            ulong in_unWorkDim, Make&& in_Make, Fill&& in_Fill) {
  return roComputeWidening(
      sGetResultIsotop(in_rA, in_rB), unOperandExponentWords(in_rA, in_rB), in_zLocation,
      EWiden::kOnStatus, [&](AIsotop& io_rType) -> decltype(auto) {
        CPoolRef& rRef = rCurrentPoolRef();
        const CPoolMark mark = rRef.sGetMark();
        auto& rResult = in_Make(io_rType, rRef);
        CIsotopCopy d(io_rType);
        CIsotopCopy w(io_rType);
        roMakeWork(*w, in_unWorkDim, rRef);
        in_Fill(*d, *w);
        rRef.Release(mark, 0);
        return rResult;
      });
}

// x := a product in place: in_Fill(d) forms it in a temporary T of the result type of x and the
// other operand (d at T[0]); x := T; T goes; then the in-place rule on x. A complex T is refused
// by a real x (301) before x changes.
template <class Fill>
AUVector& rUpdateVectorThroughTemporary(AUVector& io_rX, AIsotop& io_rXView, AIsotop& in_rOther,
                                        const char* in_zLocation, Fill&& in_Fill) {
  const ulong n = io_rX.unGetDim();
  CIsotopCopy d = sGetResultIsotop(in_rOther, io_rXView);
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark = rRef.sGetMark();
  AUVector::roMake(*d, n, nullptr, rRef);
  CIsotopCopy t(*d);
  in_Fill(*d);
  io_rXView.roSetPosition(0);
  CopyRun(io_rXView, n, *t);
  rRef.Release(mark, 1);
  ApplyInPlaceRule(io_rXView, n, in_zLocation);
  return io_rX;
}

// X := a product in place, one column (in_bByColumns) or row at a time: in_Fill(line, d) forms it
// in a temporary T (d at T[0]), which SetColumn or SetRow writes into X with that operation's own
// status rule, and which is zeroed for the next. A failure leaves the earlier lines new, the
// current one zero, the later ones old; T then stays under the mark.
template <class Fill>
AUMatrix& rUpdateMatrixByLines(AUMatrix& io_rX, bool in_bByColumns, AIsotop& in_rXView,
                               AIsotop& in_rOther, Fill&& in_Fill) {
  const ulong r = io_rX.unGetRows();
  const ulong c = io_rX.unGetCols();
  CIsotopCopy d = sGetResultIsotop(in_rOther, in_rXView);
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark = rRef.sGetMark();
  AUVector& rT = AUVector::roMake(*d, in_bByColumns ? r : c, nullptr, rRef);
  const ulong unLines = in_bByColumns ? c : r;
  for (ulong k = 0; k < unLines; ++k) {
    d->roSetPosition(0);
    in_Fill(k, *d);
    if (in_bByColumns)
      io_rX.SetColumn(k + 1, rT);
    else
      io_rX.SetRow(k + 1, rT);
    rT.roSetVector(nullptr);
  }
  rRef.Release(mark, 1);
  return io_rX;
}

}  // namespace velmora::products
