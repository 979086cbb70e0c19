// The LU decompositions of the square matrices, in place: the Cholesky-type factor of a Hermitian
// matrix with mode word 1, and (through the pivoted elimination) the others.
//
// Pool protocol: temporaries go to the class other than the block's (the reference is toggled
// when the two are equal) and are freed with Release(mark, 1) on success or ReleaseAll on the
// failures handled here; an exception from elsewhere leaves them to the caller's mark, with the
// class flag restored all the same.
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "decomp/aucompletelu.h"
#include "decomp/lu_retype.h"
#include "numbers/anumber.h"
#include "numbers/areal.h"
#include "numbers/object_block.h"
#include "numbers/pending.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"

namespace velmora {

namespace {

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

// A = Uᴴ·U on the packed triangle; row l of U is finished in step l, its diagonal (1/√d_l)
// first. False after a zero (true in io_bSingular) or a negative pivot, the factor left partial.
bool bCholesky(AUCompleteLUHerm& io_rLU, AIsotop& io_rV, AIsotop& io_rPivot, AReal& in_rPivot,
               bool& out_bSingular) {
  const ulong n = io_rLU.unGetDim();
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
    *a2 += static_cast<int>(l + 1);
    for (ulong m = l + 1; m < n; ++m) {
      *a1 += static_cast<int>(m);
      if (l > 0) {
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

}  // namespace

AUCompleteLU& AUMatrixSqHerm::roLUDecomposition() {
  static constexpr const char* kLocation = "AUMatrixSqHerm::roLUDecomposition";
  const ulong n = unGetRows();
  CIsotopCopy v(roAtom(1, 0));
  CIsotopCopy pivot(v->roGetRealIsotop());
  const ulong unType = v->unElementType();
  void* const pvBlock = this;
  const SSquareHeader header = sSquareHeaderOf(*this, unType);
  if (n == 0) return roRetypeAsLU<AUCompleteLUHerm>(*v, pvBlock, header);
  if (header.unWord2 != 1) {
    // The pivoted path comes with the row-norm tables.
    zb::Throw<zb::CDummyCall>(kLocation);
  }

  CPoolRef& rRef = rCurrentPoolRef();
  CDecompositionClass cls(rRef, pvBlock);
  ANumber* pPivot = ANumber::roMakeZero(*pivot, rRef);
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
