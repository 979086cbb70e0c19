// The LU decompositions of the square matrices, in place: the Cholesky-type factor of a Hermitian
// matrix with mode word 1, and (through the pivoted elimination) the others.
//
// Pool protocol: temporaries go to the class other than the block's (the reference is toggled
// when the two are equal) and are freed with Release(mark, 1) on success or ReleaseAll on the
// failures handled here; an exception from elsewhere leaves them to the caller's mark, with the
// class flag restored all the same.
#include <type_traits>

#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "decomp/aoctahednorm.h"
#include "decomp/aucompletelu.h"
#include "decomp/interleaved_dots.h"
#include "decomp/lu_retype.h"
#include "numbers/anumber.h"
#include "numbers/areal.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"

namespace velmora {

namespace {

void* pvLastBlock = nullptr;

// The class switch of a decomposition: on when the block's class equals the reference's, and
// undone on every exit unless ReleaseAll has restored the flag already.
class CDecompositionClass {
 public:
  CDecompositionClass(CPoolRef& io_rRef, void* in_pvBlock)
      : rRef(io_rRef), mark(io_rRef.sGetMark()),
        bToggled(CMemory::bGetBlockClass(in_pvBlock) == io_rRef.bGetClass()) {
    if (bToggled) rRef.ToggleClass();
  }
  ~CDecompositionClass() {
    if (bToggled) rRef.ToggleClass();
  }
  CDecompositionClass(const CDecompositionClass&) = delete;
  CDecompositionClass& operator=(const CDecompositionClass&) = delete;

  // Success: the temporaries of the current class go, and the class comes back.
  void ReleaseTemporaries() {
    rRef.Release(mark, 1);
    if (bToggled) rRef.ToggleClass();
    bToggled = false;
  }
  // A handled failure: both classes since the mark, and the flag of the mark.
  void ReleaseAll() {
    rRef.ReleaseAll(mark);
    bToggled = false;
  }

 private:
  CPoolRef& rRef;
  CPoolMark mark;
  bool bToggled;
};

// The common end: one status read over the stored factor elements.
AUCompleteLU& rFinishFactor(AUCompleteLU& io_rLU, CDecompositionClass& io_rClass,
                            const char* in_zLocation) {
  io_rClass.ReleaseTemporaries();
  CIsotopCopy all(io_rLU.roAtom(1, 0));
  ApplyInPlaceRule(*all, static_cast<ulong>(io_rLU.unGetCount()), in_zLocation);
  return io_rLU;
}

// A zero or negative pivot: the matrix comes back, all stored elements zero.
template <class Exception, class MatrixFamily>
[[noreturn]] void FailPivot(ulong in_unElementType, void* in_pvBlock, const SSquareHeader& in_rHeader,
                            CDecompositionClass& io_rClass, const char* in_zLocation) {
  AUMatrixSq& rMatrix = roRetypeAsMatrix<MatrixFamily>(in_unElementType, in_pvBlock, in_rHeader);
  io_rClass.ReleaseAll();
  CIsotopCopy all(rMatrix.roAtom(1, 0));
  all->ZeroA(static_cast<ulong>(rMatrix.unGetCount()));
  zb::Throw<Exception>(in_zLocation);
}

// The doubles of a double or double complex factor whose dot products run interleaved: none
// while every operation is checked, or for the other element types.
struct SInterleaved {
  double* pd = nullptr;
  bool bComplex = false;
  explicit operator bool() const { return pd != nullptr; }
};
SInterleaved sInterleaved(AUCompleteLU& in_rLU) {
  if (bCheckEveryOperation) return {};
  CIsotopCopy type(in_rLU.roAtom(1, 0));
  const ulong unType = type->unElementType();
  if (unType != kElementReal8 && unType != kElementCompl8) return {};
  return {static_cast<double*>(in_rLU.pvElements()), unType == kElementCompl8};
}

// Row l of the packed U from (l, l+1) on, before its scaling: u_lm := a_lm − Σ_k conj(u_kl)·u_km.
template <bool bComplex>
void CholeskyRowDots(double* io_pd, ulong n, ulong l) {
  constexpr slong s = bComplex ? 2 : 1;
  const double* pColumnL = io_pd + s * slong(l * (l + 1) / 2);
  interleaved::SubtractDotRun<bComplex, true>(n - l - 1, l, s, s, [=](ulong q) {
    const ulong m = l + 1 + q;
    double* pColumnM = io_pd + s * slong(m * (m + 1) / 2);
    return interleaved::SDotSum{pColumnL, pColumnM, pColumnM + s * slong(l)};
  });
}

// Step j of the elimination on the column-major n·n doubles: the column of L from the diagonal
// down, and (after the pivot) the row of U right of it, before its scaling.
template <bool bComplex>
void LColumnDots(double* io_pd, ulong n, ulong j) {
  constexpr slong s = bComplex ? 2 : 1;
  interleaved::SubtractColumnDots<bComplex>(n - j, j, io_pd + s * slong(j), s * slong(n),
                                            io_pd + s * slong(j * n), io_pd + s * slong(j * n + j));
}
template <bool bComplex>
void URowDots(double* io_pd, ulong n, ulong j) {
  constexpr slong s = bComplex ? 2 : 1;
  const double* pRowJ = io_pd + s * slong(j);
  interleaved::SubtractDotRun<bComplex, false>(n - j - 1, j, s * slong(n), s, [=](ulong q) {
    double* pColumnM = io_pd + s * slong((j + 1 + q) * n);
    return interleaved::SDotSum{pRowJ, pColumnM, pColumnM + s * slong(j)};
  });
}

// A = Uᴴ·U on the packed triangle; row l of U is finished in step l, its diagonal (1/√d_l)
// first. False after a zero (true in io_bSingular) or a negative pivot, the factor left partial.
bool bCholesky(AUCompleteLUHerm& io_rLU, AIsotop& io_rV, AIsotop& io_rPivot, AReal& in_rPivot,
               bool& out_bSingular) {
  const ulong n = io_rLU.unGetDim();
  const SInterleaved fast = sInterleaved(io_rLU);
  CIsotopCopy a1(io_rV), a2(io_rV), a3(io_rV);
  static constexpr const char* kConjText = "ConjMultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
  for (ulong l = 0; l < n; ++l) {
    if (l > 0) {
      io_rV.ConjMultSubtrUpdateNAA(l, *a1, *a3);
      CheckAfterElementOperation(kConjText);
    }
    a3->RePartAssignNN(io_rPivot);
    // The zero test comes first: a zero pivot is singular, not indefinite.
    if (io_rPivot.bIsZeroN()) {
      out_bSingular = true;
      return false;
    }
    if (in_rPivot < 0.0) {
      out_bSingular = false;
      return false;
    }
    io_rPivot.InverseSqrtUpdateN();
    CheckAfterElementOperation("InverseSqrtUpdate(SNuclon&)");
    a3->AssignNN(io_rPivot);
    if (fast && l > 0) {
      if (fast.bComplex) CholeskyRowDots<true>(fast.pd, n, l);
      else CholeskyRowDots<false>(fast.pd, n, l);
    }
    *a2 += static_cast<int>(l + 1);
    for (ulong m = l + 1; m < n; ++m) {
      *a1 += static_cast<int>(m);
      if (l > 0 && !fast) {
        io_rV.ConjMultSubtrUpdateNAA(l, *a1, *a2);
        CheckAfterElementOperation(kConjText);
      }
      a2->MultUpdateAN(1, io_rPivot);
      CheckAfterElementOperation("MultUpdate(SAtom&,SNuclon&)");
      *a2 += static_cast<int>(m + 1);
    }
    io_rV += static_cast<int>(l + 1);
    a1->roSetPosition(io_rV.unGetPosition());
    *a3 += static_cast<int>(l + 2);
    a2->roSetPosition(a3->unGetPosition());
  }
  return true;
}

// Crout elimination with scaled partial pivoting on the n·n array: for each column j, the column
// of L from the diagonal down, the pivot row (whole rows and their weights exchanged), 1/l_jj on
// the diagonal, then the row of U right of it. False on a zero pivot.
bool bEliminate(AUCompleteLU& io_rLU, AOctahedNorm& io_rWeights) {
  const ulong n = io_rLU.unGetDim();
  const SInterleaved fast = sInterleaved(io_rLU);
  ulong* const piP = io_rLU.piPivots();
  CIsotopCopy r1(io_rLU.roAtom(static_cast<slong>(n), 0));
  CIsotopCopy r2(*r1), r3(*r1);
  CIsotopCopy c1(io_rLU.roAtom(1, 0));
  CIsotopCopy c2(*c1), c3(*c1);
  static constexpr const char* kMultSubtrText = "MultSubtrUpdate(SNuclon&,SAtom&,SAtom&)";
  for (ulong j = 0; j < n; ++j) {
    const ulong unDiagonal = j * n + j;
    c2->roSetPosition(j * n);
    r1->roSetPosition(j);
    c1->roSetPosition(unDiagonal);
    if (fast) {
      if (fast.bComplex) LColumnDots<true>(fast.pd, n, j);
      else LColumnDots<false>(fast.pd, n, j);
    }
    for (ulong i = j; i < n && !fast; ++i) {
      if (j > 0) {
        r1->MultSubtrUpdateNAA(j, *c2, *c1);
        CheckAfterElementOperation(kMultSubtrText);
      }
      ++*r1;
      ++*c1;
    }
    r1->roSetPosition(j);
    c1->roSetPosition(unDiagonal);
    const ulong p = io_rWeights.unFindPivot(j, n - 1, *c1);
    piP[j] = p;
    if (p != j) {
      r2->roSetPosition(p);
      r1->SwapAA(n, *r2);
      io_rWeights.SwapRows(j, p);
    }
    c3->roSetPosition(unDiagonal);
    if (c3->bIsZeroN()) return false;
    c3->InverseUpdateN();
    CheckAfterElementOperation("InverseUpdate(SNuclon&)");
    if (fast) {
      if (fast.bComplex) URowDots<true>(fast.pd, n, j);
      else URowDots<false>(fast.pd, n, j);
    }
    for (ulong m = j + 1; j > 0 && m < n && !fast; ++m) {
      c2->roSetPosition(m * n);
      r3->roSetPosition(m * n + j);
      r1->MultSubtrUpdateNAA(j, *c2, *r3);
      CheckAfterElementOperation(kMultSubtrText);
    }
    if (j + 1 < n) {
      r3->roSetPosition((j + 1) * n + j);
      r3->MultUpdateAN(n - j - 1, *c3);
      CheckAfterElementOperation("MultUpdate(SAtom&,SNuclon&)");
    }
  }
  return true;
}

// The block grown to the full form (it may move), re-typed, and eliminated; the common end or
// the singular failure with the matrix of the family back.
template <class MatrixFamily, class LUFamily>
AUCompleteLU& rPivotedFactor(AIsotop& io_rV, void* in_pvBlock, uint64 in_unOldBytes,
                             const SSquareHeader& in_rHeader, AOctahedNorm& io_rWeights,
                             CPoolRef& io_rRef, CDecompositionClass& io_rClass,
                             const char* in_zLocation) {
  const ulong unType = io_rV.unElementType();
  const SBlockLayout full = sCompleteLULayout(unType, in_rHeader.unE, in_rHeader.unM,
                                              in_rHeader.unOrder, false);
  void* const pvBlock = io_rRef.pvRealloc(in_pvBlock, in_unOldBytes, full.unBlockBytes());
  pvLastBlock = pvBlock;
  LUFamily& rLU = roRetypeAsLU<LUFamily>(io_rV, pvBlock, in_rHeader);
  if constexpr (std::is_same_v<LUFamily, AUCompleteLUHerm>) rLU.UnpackHermitian();
  if (!bEliminate(rLU, io_rWeights))
    FailPivot<zb::CSingularMatrix, MatrixFamily>(unType, pvBlock, in_rHeader, io_rClass,
                                                 in_zLocation);
  return rFinishFactor(rLU, io_rClass, in_zLocation);
}

}  // namespace

void* pvLastDecompositionBlock() { return pvLastBlock; }

AOctahedNorm& AUMatrixSqGen::roMakeOctahedNorm() {
  const ulong n = unGetRows();
  CIsotopCopy row(roAtom(static_cast<slong>(n), 0));
  AOctahedNorm& rTable = AOctahedNorm::roMake(*row, n, rCurrentPoolRef());
  for (ulong r = 0; r < n; ++r) {
    rTable.SetRowNorm(n, r, *row);
    ++*row;
  }
  return rTable;
}

AOctahedNorm& AUMatrixSqHerm::roMakeOctahedNorm() {
  const ulong n = unGetRows();
  CIsotopCopy column(roAtom(1, 0));
  CIsotopCopy row(*column);
  AOctahedNorm& rTable = AOctahedNorm::roMake(*column, n, rCurrentPoolRef());
  // Row i: the packed column i above the diagonal, then the packed row from the diagonal on.
  for (ulong i = 0; i < n; ++i) {
    column->roSetPosition(i * (i + 1) / 2);
    rTable.SetRowNorm(i, i, *column);
    row->roSetPosition(i * (i + 1) / 2 + i);
    row->roSetStride(static_cast<slong>(i + 1), 1);
    rTable.SetRowNorm(n - i, i, *row);
  }
  return rTable;
}

AUCompleteLU& AUMatrixSqGen::roLUDecomposition() {
  static constexpr const char* kLocation = "AUMatrixSqGen::roLUDecomposition";
  const ulong n = unGetRows();
  CIsotopCopy v(roAtom(1, 0));
  void* const pvBlock = this;
  pvLastBlock = pvBlock;
  const SSquareHeader header = sSquareHeaderOf(*this, v->unElementType());
  if (n == 0) return roRetypeAsLU<AUCompleteLUGen>(*v, pvBlock, header);
  CPoolRef& rRef = rCurrentPoolRef();
  CDecompositionClass cls(rRef, pvBlock);
  AOctahedNorm& rWeights = roMakeOctahedNorm();
  if (rWeights.bInvert()) {
    cls.ReleaseAll();
    zb::Throw<zb::CSingularMatrix>(kLocation);
  }
  return rPivotedFactor<SMatrixSqGenFamily, AUCompleteLUGen>(*v, pvBlock, unSizeOf(), header,
                                                              rWeights, rRef, cls, kLocation);
}

AUCompleteLU& AUMatrixSqHerm::roLUDecomposition() {
  static constexpr const char* kLocation = "AUMatrixSqHerm::roLUDecomposition";
  const ulong n = unGetRows();
  CIsotopCopy v(roAtom(1, 0));
  CIsotopCopy pivot(v->roGetRealIsotop());
  const ulong unType = v->unElementType();
  void* const pvBlock = this;
  pvLastBlock = pvBlock;
  const SSquareHeader header = sSquareHeaderOf(*this, unType);
  if (n == 0) return roRetypeAsLU<AUCompleteLUHerm>(*v, pvBlock, header);

  CPoolRef& rRef = rCurrentPoolRef();
  CDecompositionClass cls(rRef, pvBlock);
  ANumber* pPivot = ANumber::roMakeZero(*pivot, rRef);
  if (header.unWord2 != 1) {
    AOctahedNorm& rWeights = roMakeOctahedNorm();
    if (rWeights.bInvert()) {
      cls.ReleaseAll();
      zb::Throw<zb::CSingularMatrix>(kLocation);
    }
    return rPivotedFactor<SMatrixSqHermFamily, AUCompleteLUHerm>(
        *v, pvBlock, unSizeOf(), header, rWeights, rRef, cls, kLocation);
  }
  AUCompleteLUHerm& rLU = roRetypeAsLU<AUCompleteLUHerm>(*v, pvBlock, header);
  bool bSingular = false;
  if (!bCholesky(rLU, *v, *pivot, static_cast<AReal&>(*pPivot), bSingular)) {
    if (bSingular)
      FailPivot<zb::CSingularMatrix, SMatrixSqHermFamily>(unType, pvBlock, header, cls, kLocation);
    FailPivot<zb::CIndefiniteMatrix, SMatrixSqHermFamily>(unType, pvBlock, header, cls, kLocation);
  }
  return rFinishFactor(rLU, cls, kLocation);
}

}  // namespace velmora
