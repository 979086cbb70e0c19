// Eigenvalues of a Hessenberg object by the complex LR iteration with single shifts (stabilised
// elementary transformations with interchanges, exceptional shifts at the 10th and 20th
// iteration), with eigenvectors on request accumulated from the reduction's transformations.
//
// All arithmetic is complex at the element precision: a complex working copy of the matrix, runs
// of it through element operations, and scalars that are number objects made once and reused in
// place. Pool protocol: the working copy and the interchange copy in the class other than the
// block's, the results (W, Z) and the scalars in the block's class; the Hessenberg object is
// emptied only after success, so a failed search leaves it whole.
#include <cstring>

#include "containers/cumatrix.h"
#include "containers/cuvector.h"
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "decomp/aoctahednorm.h"
#include "decomp/auhessenberg.h"
#include "elements/isotop_status.h"
#include "numbers/anumber.h"
#include "numbers/areal.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/real/afreal_float.h"
#include "runtime/exceptions.h"
#include "runtime/memory.h"
#include "runtime/pool_guards.h"

namespace velmora {

namespace {

constexpr ulong kIterationLimit = 30;

AFComplexFloat& rMakeComplex(const AIsotop& in_rType, CPoolRef& io_rRef) {
  CIsotopCopy type(in_rType);
  return static_cast<AFComplexFloat&>(*ANumber::roMakeZero(*type, io_rRef));
}
AFRealFloat& rMakeReal(const AIsotop& in_rType, CPoolRef& io_rRef) {
  CIsotopCopy type(in_rType);
  return static_cast<AFRealFloat&>(*ANumber::roMakeZero(*type, io_rRef));
}

// A zero element of a new one-element vector of the type, and its view.
CIsotopCopy sMakeElement(const AIsotop& in_rType, CPoolRef& io_rRef) {
  CIsotopCopy view(in_rType);
  AUVector::roMake(*view, 1, nullptr, io_rRef);
  return view;
}

// A scalar of the search and its single-element view.
template <class Number>
struct TScalar {
  explicit TScalar(Number& in_r) : r(in_r), v(in_r.roGetIsotop()) {}
  Number& r;
  CIsotopCopy v;
};
using SComplex = TScalar<AFComplexFloat>;
using SReal = TScalar<AFRealFloat>;

// The state of one search: the complex working matrix h (n·n, 1-based access), the interchange
// copy, W, Z when wanted, and the scalars.
class CLRSearch {
 public:
  CLRSearch(ulong in_n, AUMatrixSqGen& io_rH, const ulong* in_piRecord, AUVector& io_rW,
            AUMatrixSqGen* io_pZ, CPoolRef& io_rRef)
      : n(in_n), piRecord(in_piRecord), pZ(io_pZ), h(io_rH.roAtom(1, 0)), h2(*h),
        w(io_rW.roAtom(1, 0)), z(io_pZ != nullptr ? io_pZ->roAtom(1, 0) : *h), z2(*z),
        t(rMakeComplex(*h, io_rRef)), s(rMakeComplex(*h, io_rRef)), x(rMakeComplex(*h, io_rRef)),
        y(rMakeComplex(*h, io_rRef)), zz(rMakeComplex(*h, io_rRef)),
        tmp(rMakeComplex(*h, io_rRef)), one(rMakeComplex(*h, io_rRef)),
        minusOne(rMakeComplex(*h, io_rRef)), zero(rMakeComplex(*h, io_rRef)),
        eps(rMakeReal(h->roGetRealIsotop(), io_rRef)), xr(rMakeReal(*eps.v, io_rRef)),
        yr(rMakeReal(*eps.v, io_rRef)), zr(rMakeReal(*eps.v, io_rRef)),
        xi(rMakeReal(*eps.v, io_rRef)), yi(rMakeReal(*eps.v, io_rRef)),
        tst(rMakeReal(*eps.v, io_rRef)), norm(AOctahedNorm::roMake(*h, 1, io_rRef)),
        tolerance(sMakeElement(*h, io_rRef)) {
    eps.r.roSetEpsilon();
    one.r = 1.0;
    minusOne.r = -1.0;
  }

  bool bWantsVectors() const { return pZ != nullptr; }

  // Z := the accumulated transformations of the reduction.
  void InitialiseVectors();
  // The iteration; false after kIterationLimit iterations on one eigenvalue, with en there.
  bool bIterate(ulong& out_unEn);
  // The triangular form's eigenvectors, then Z times them; skipped for a zero norm.
  void FindVectors();

 private:
  // Element (i, j), 1-based, of an n·n view (h or z), as the view's current element.
  AIsotop& H(CIsotopCopy& io_r, ulong i, ulong j) {
    return io_r->roSetPosition((j - 1) * n + (i - 1));
  }
  AIsotop& Z(CIsotopCopy& io_r, ulong i, ulong j) { return H(io_r, i, j); }
  AIsotop& W(ulong i) { return w->roSetPosition(i - 1); }
  // |e|₁ into a real scalar.
  static void Norm1(AIsotop& in_rElement, SReal& out) { in_rElement.OctahedNormNN(*out.v); }
  static void Load(SComplex& out, AIsotop& in_rElement) { out.v->AssignNN(in_rElement); }
  static void Store(AIsotop& io_rElement, SComplex& in) { io_rElement.AssignNN(*in.v); }
  void Shift(ulong en, ulong its);
  ulong unStartRow(ulong en, ulong l);
  void Decompose(ulong m, ulong en);
  void Compose(ulong m, ulong en);

  const ulong n;
  const ulong* piRecord;
  AUMatrixSqGen* pZ;
  CIsotopCopy h, h2, w, z, z2;
  SComplex t, s, x, y, zz, tmp, one, minusOne, zero;
  SReal eps, xr, yr, zr, xi, yi, tst;
  AOctahedNorm& norm;
  // The tolerance's target: the table writes at the element a view's base and position name,
  // which a number's view (aimed by pointer) does not keep.
  CIsotopCopy tolerance;
};

void CLRSearch::InitialiseVectors() {
  // The identity first: zero, then a diagonal of ones.
  z->roSetPosition(0);
  z->UpdateAN(n * n, *zero.v);
  CheckAfterElementOperation("Update(SAtom&,SNuclon&)");
  z->roSetStride(static_cast<slong>(n + 1), 0);
  z->UpdateAN(n, *one.v);
  CheckAfterElementOperation("Update(SAtom&,SNuclon&)");
  z->roSetStride(1, 0);
  for (ulong i = n - 1; i >= 2; --i) {
    // The multipliers the reduction left below the subdiagonal of column i - 1.
    Z(z, i + 1, i).UpdateAA(n - i, H(h, i + 1, i - 1));
    CheckAfterElementOperation("Update(SAtom&,SAtom&)");
    const ulong p = piRecord[i - 1];
    if (p == i) continue;
    z->roSetStride(static_cast<slong>(n), 0);
    z2->roSetStride(static_cast<slong>(n), 0);
    Z(z, i, i).UpdateAA(n - i + 1, Z(z2, p, i));
    Z(z2, p, i).UpdateAN(n - i + 1, *zero.v);
    z->roSetStride(1, 0);
    z2->roSetStride(1, 0);
    Z(z, p, i).AssignNN(*one.v);
  }
}

void CLRSearch::Shift(ulong en, ulong its) {
  if (its == 10 || its == 20) {
    // |Re| + |Re| and |Im| + |Im| of the last two subdiagonal elements; at en = 2 the second
    // lies outside the matrix and counts as zero.
    Load(x, H(h, en, en - 1));
    y.r = 0.0;
    if (en > 2) Load(y, H(h, en - 1, en - 2));
    xr.r.roAssignRe(x.r);
    xr.r.roAbsUpdate();
    yr.r.roAssignRe(y.r);
    yr.r.roAbsUpdate();
    xr.r += yr.r;
    xi.r.roAssignIm(x.r);
    xi.r.roAbsUpdate();
    yi.r.roAssignIm(y.r);
    yi.r.roAbsUpdate();
    xi.r += yi.r;
    s.r.roAssignToRe(xr.r);
    s.r.roAssignToIm(xi.r);
    return;
  }
  Load(s, H(h, en, en));
  Load(x, H(h, en - 1, en));
  Load(tmp, H(h, en, en - 1));
  x.r *= tmp.r;
  if (x.r.bIsZero()) return;
  Load(y, H(h, en - 1, en - 1));
  y.r -= s.r;
  y.r *= 0.5;
  zz.r.roAssign(y.r);
  zz.r *= y.r;
  zz.r += x.r;
  zz.r.roSqrtUpdate();
  tmp.r.roAssign(zz.r);
  tmp.r.roConjUpdate();
  tmp.r *= y.r;
  tst.r.roAssignRe(tmp.r);
  if (tst.r < 0.0) zz.r.roNegateUpdate();
  y.r += zz.r;
  x.r /= y.r;
  s.r -= x.r;
}

ulong CLRSearch::unStartRow(ulong en, ulong l) {
  Norm1(H(h, en - 1, en - 1), xr);
  Norm1(H(h, en, en), zr);
  Norm1(H(h, en, en - 1), yr);
  for (ulong m = en - 1; m > l; --m) {
    yi.r.roAssign(yr.r);
    Norm1(H(h, m, m - 1), yr);
    xi.r.roAssign(zr.r);
    zr.r.roAssign(xr.r);
    Norm1(H(h, m - 1, m - 1), xr);
    tst.r.roAssign(xi.r);
    tst.r += zr.r;
    tst.r += xr.r;
    tst.r /= yi.r;
    tst.r *= eps.r;
    tst.r *= zr.r;
    if (tst.r > yr.r) return m;
  }
  return l;
}

void CLRSearch::Decompose(ulong m, ulong en) {
  const slong sN = static_cast<slong>(n);
  for (ulong i = m + 1; i <= en; ++i) {
    Load(x, H(h, i - 1, i - 1));
    Load(y, H(h, i, i - 1));
    Norm1(*x.v, xr);
    Norm1(*y.v, yr);
    h->roSetStride(sN, 0);
    h2->roSetStride(sN, 0);
    if (xr.r < yr.r) {
      H(h, i - 1, i - 1).SwapAA(n - i + 2, H(h2, i, i - 1));
      x.r /= y.r;
      Store(W(i), one);
      Store(H(h, i, i - 1), x);
      H(h, i - 1, i).MultSubtrUpdateAAN(n - i + 1, *x.v, H(h2, i, i));
    } else {
      y.r /= x.r;
      Store(W(i), minusOne);
      Store(H(h, i, i - 1), y);
      H(h, i - 1, i).MultSubtrUpdateAAN(n - i + 1, *y.v, H(h2, i, i));
    }
    CheckAfterElementOperation("MultSubtrUpdate(SAtom&,SAtom&,SNuclon&)");
    h->roSetStride(1, 0);
    h2->roSetStride(1, 0);
  }
}

void CLRSearch::Compose(ulong m, ulong en) {
  for (ulong j = m + 1; j <= en; ++j) {
    Load(x, H(h, j, j - 1));
    Store(H(h, j, j - 1), zero);
    W(j).RePartAssignNN(*tst.v);
    if (tst.r > 0.0) {
      H(h, 1, j - 1).SwapAA(j, H(h2, 1, j));
      if (bWantsVectors()) Z(z, 1, j - 1).SwapAA(n, Z(z2, 1, j));
    }
    H(h, 1, j).MultAddUpdateAAN(j, *x.v, H(h2, 1, j - 1));
    CheckAfterElementOperation("MultAddUpdate(SAtom&,SAtom&,SNuclon&)");
    if (bWantsVectors()) {
      Z(z, 1, j).MultAddUpdateAAN(n, *x.v, Z(z2, 1, j - 1));
      CheckAfterElementOperation("MultAddUpdate(SAtom&,SAtom&,SNuclon&)");
    }
  }
}

bool CLRSearch::bIterate(ulong& out_unEn) {
  t.r = 0.0;
  ulong en = n;
  while (en >= 1) {
    ulong its = 0;
    for (;;) {
      // The deflation search: the first negligible subdiagonal element from the bottom.
      ulong l = en;
      for (; l >= 2; --l) {
        Norm1(H(h, l - 1, l - 1), xr);
        Norm1(H(h, l, l), zr);
        xr.r += zr.r;
        xr.r *= eps.r;
        Norm1(H(h, l, l - 1), yr);
        if (!(yr.r > xr.r)) break;
      }
      if (l < 2) l = 1;
      if (l == en) {
        H(h, en, en).AddAssignANA(1, *t.v, W(en));
        CheckAfterElementOperation("AddAssign(SAtom&,SNuclon&,SAtom&)");
        --en;
        break;
      }
      if (its == kIterationLimit) {
        out_unEn = en;
        return false;
      }
      Shift(en, its);
      h->roSetPosition(0);
      h->roSetStride(static_cast<slong>(n + 1), 0);
      h->SubtrUpdateAN(en, *s.v);
      CheckAfterElementOperation("SubtrUpdate(SAtom&,SNuclon&)");
      h->roSetStride(1, 0);
      t.r += s.r;
      ++its;
      const ulong m = unStartRow(en, l);
      Decompose(m, en);
      Compose(m, en);
    }
  }
  return true;
}

void CLRSearch::FindVectors() {
  const slong sN = static_cast<slong>(n);
  // NORM: the eigenvalues and the strict upper triangle, in the table's weight 0.
  bool bZero = true;
  for (ulong i = 1; i <= n; ++i) {
    bZero = norm.SetRowNorm(1, 0, W(i));
    if (i < n) {
      h->roSetStride(sN, 0);
      bZero = norm.SetRowNorm(n - i, 0, H(h, i, i + 1));
      h->roSetStride(1, 0);
    }
  }
  // With a zero norm the triangular form is zero and Z holds the eigenvectors already.
  if (bZero) return;
  for (ulong en = n; en >= 2; --en) {
    Load(x, W(en));  // λ
    for (ulong i = en - 1; i >= 1; --i) {
      Load(y, H(h, i, en));
      if (en - 1 > i) {
        h->roSetStride(sN, 0);
        H(h, i, i + 1).MultAddUpdateNAA(en - 1 - i, H(h2, i + 1, en), *y.v);
        CheckAfterElementOperation("MultAddUpdate(SNuclon&,SAtom&,SAtom&)");
        h->roSetStride(1, 0);
      }
      zz.r.roAssign(x.r);
      Load(tmp, W(i));
      zz.r -= tmp.r;
      if (zz.r.bIsZero()) {
        // ε·NORM: the reciprocal of the table's tolerance 2^(p-1)/NORM.
        norm.roRowTolerance(0, *tolerance);
        Load(zz, *tolerance);
        zz.r.roInverseUpdate();
      }
      y.r /= zz.r;
      Store(H(h, i, en), y);
    }
  }
  // Z := Z·T, T the unit upper triangular matrix of the triangular form's eigenvectors.
  for (ulong j = n; j >= 2; --j) {
    for (ulong i = 1; i <= n; ++i) {
      z->roSetStride(sN, 0);
      Z(z, i, 1).MultAddUpdateNAA(j - 1, H(h, 1, j), Z(z2, i, j));
      CheckAfterElementOperation("MultAddUpdate(SNuclon&,SAtom&,SAtom&)");
      z->roSetStride(1, 0);
    }
  }
}

// The complex container of the family at in_pvBlock re-typed in place as the real one of the
// same precision: the real parts moved down (element 0's is in place), the real class placed
// with the header words given, the block shrunk. Answers the block, which may have moved.
template <class Family>
void* pvKeepRealParts(void* in_pvBlock, void* in_pvElements, uint64 in_unOldBytes,
                      ulong in_unComplexType, uint64 in_unCount, ulong in_unWord1,
                      ulong in_unWord2, const UQuarkHead& in_rLayout, CPoolRef& io_rRef) {
  const ulong unRealType = in_unComplexType - kElementCompl4;
  const uint64 unPart =
      unElementBytes(unRealType, in_rLayout.unExponentWords, in_rLayout.unMantissaWords);
  unsigned char* const pc = static_cast<unsigned char*>(in_pvElements);
  for (uint64 k = 1; k < in_unCount; ++k) std::memmove(pc + k * unPart, pc + 2 * k * unPart, unPart);
  const ulong aunWords[2] = {in_unWord1, in_unWord2};
  const SBlockLayout real = Family::sLayout(unRealType, in_rLayout.unExponentWords,
                                            in_rLayout.unMantissaWords, aunWords);
  VisitConcrete<Family>(unRealType, [&](auto in_type) {
    using T = typename decltype(in_type)::type;
    ::new (in_pvBlock) T(in_unWord1, in_unWord2, in_rLayout.unExponentWords,
                         in_rLayout.unMantissaWords);
  });
  return io_rRef.pvRealloc(in_pvBlock, in_unOldBytes, real.unBlockBytes());
}

// A column of the complex search's eigenvector matrix for a real symmetric matrix is a real
// eigenvector times a complex factor of the search's making; its real part alone is lost where
// that factor is nearly imaginary. Each column whose component of largest modulus has an
// imaginary part is multiplied first, as a run, by the unit factor that makes that component
// real, of the sign of its real part, so that its real part is an eigenvector; other columns are
// left as they are. One status read for all columns: the scalars' own operations read and clear
// the status, so the flags of the columns before are kept across them. The scalars go back to
// the pool.
void TurnColumnsReal(AUMatrix& io_rZ, ulong n, CPoolRef& io_rRef) {
  static constexpr const char* kLocation = "AUHessenbergHerm::roFindEigenValues";
  const CPoolMark mark(io_rRef);
  CIsotopCopy column(io_rZ.roAtom(1, 0));
  uiClearFpStatus();
  for (ulong j = 1; j <= n; ++j) {
    column->roSetPosition((j - 1) * n);
    const ulong k = 1 + column->uiGetTripOfMaxModA(n);
    ANumber* pFactor = nullptr;
    {
      const CFpStatusTransparency keep;
      ANumber& zk = io_rZ.roGetElement(k, j);
      if (!zk.roIm().bIsZero()) {
        ANumber& unit = zk.roConj() / zk.roAbs();
        pFactor = &(static_cast<AReal&>(zk.roRe()).bIsNegative() ? -unit : unit);
      }
    }
    if (pFactor == nullptr) continue;
    CIsotopCopy multiplier(static_cast<AFComplexFloat&>(*pFactor).roGetIsotop());
    column->roSetPosition((j - 1) * n);
    column->MultUpdateAN(n, *multiplier);
  }
  column->roSetPosition(0);
  ApplyInPlaceRule(*column, n * n, kLocation);
  io_rRef.Release(mark, 1);
}

// The Hermitian class back on the block unless the search went through.
class CHermitianClassGuard {
 public:
  CHermitianClassGuard(void* in_pvBlock, ulong in_unType, ulong in_unOrder, ulong in_unFlags,
                       const UQuarkHead& in_rLayout)
      : pvBlock(in_pvBlock), unType(in_unType), unOrder(in_unOrder), unFlags(in_unFlags),
        layout(in_rLayout) {}
  ~CHermitianClassGuard() {
    if (!bDone)
      roRetypeAsHessenberg<AUHessenbergHerm>(unType, pvBlock, unOrder, unFlags,
                                             layout.unExponentWords, layout.unMantissaWords);
  }
  CHermitianClassGuard(const CHermitianClassGuard&) = delete;
  CHermitianClassGuard& operator=(const CHermitianClassGuard&) = delete;
  void Done() { bDone = true; }

 private:
  void* pvBlock;
  ulong unType, unOrder, unFlags;
  UQuarkHead layout;
  bool bDone = false;
};

}  // namespace

AUVector& AUHessenbergGen::roFindEigenValues(AUMatrix** out_ppZ) {
  static constexpr const char* kLocation = "AUHessenbergGen::roFindEigenValues";
  if (!bHasSecondArray())
    zb::Throw<zb::CIllegalOperandType>(kLocation, ": no interchange record in ", zClassName());
  const ulong n = unGetDim();
  CPoolRef& rRef = rCurrentPoolRef();
  CBlockClassGuard cls(rRef, this);
  const CPoolMark mark1 = rRef.sGetMark();
  CCheckEveryOperationGuard check;
  CIsotopCopy own(roAtom());
  CIsotopCopy type(own->roGetComplexIsotop());

  AUMatrixSqGen* pH = nullptr;
  ulong* piRecord = nullptr;
  {
    CToggleClassGuard other(rRef);
    CIsotopCopy run(*type);
    pH = &AUMatrixSqGen::roMake(*run, n, nullptr, rRef);
    if (n > 0) {
      run->UpdateAA(n * n, *own);
      CheckAfterElementOperation("Update(SAtom&,SAtom&)");
      piRecord = static_cast<ulong*>(pvPoolAlloc(rRef, 4 * uint64{n}, piLastArray()));
    }
  }

  const CPoolMark mark2 = rRef.sGetMark();
  CIsotopCopy made(*type);
  AUMatrixSqGen* pZ = out_ppZ != nullptr ? &AUMatrixSqGen::roMake(*made, n, nullptr, rRef) : nullptr;
  AUVector& rW = AUVector::roMake(*made, n, nullptr, rRef);
  const CPoolMark mark3 = rRef.sGetMark();
  CLRSearch search(n, *pH, piRecord, rW, pZ, rRef);

  if (search.bWantsVectors() && n > 0) search.InitialiseVectors();
  ulong en = 0;
  if (!search.bIterate(en)) {
    rRef.Release(mark2, 1);
    rRef.Release(mark1, 0);
    zb::Throw<zb::CSingularMatrix>(kLocation, ":  iterations failed for ", n - en + 1,
                                   "-th eigen value");
  }
  if (search.bWantsVectors()) search.FindVectors();

  rRef.Release(mark3, 1);
  rRef.Release(mark1, 0);
  // Success: the consumed object keeps its block, without data bytes.
  rRef.pvRealloc(this, unSizeOf(), 0);
  if (out_ppZ != nullptr) *out_ppZ = pZ;
  return rW;
}


AUVector& AUHessenbergHerm::roFindEigenValues(AUMatrix** out_ppZ) {
  if (!bHasSecondArray())
    zb::Throw<zb::CIllegalOperandType>("AUHessenbergHerm::roFindEigenValues: no interchange record in ",
                                       zClassName());
  CPoolRef& rRef = rCurrentPoolRef();
  CBlockClassGuard cls(rRef, this);
  CIsotopCopy own(roAtom());
  const ulong unType = own->unElementType();
  const UQuarkHead layout = sLayoutOf(*own);
  const ulong n = unGetDim();
  const ulong unFlags = unGetFlags();
  void* const pvBlock = this;
  AUVector* pW = nullptr;
  AUMatrix* pZ = nullptr;
  {
    CHermitianClassGuard herm(pvBlock, unType, n, unFlags, layout);
    AUHessenbergGen& rGen = roRetypeAsHessenberg<AUHessenbergGen>(
        unType, pvBlock, n, unFlags, layout.unExponentWords, layout.unMantissaWords);
    pW = &rGen.roFindEigenValues(out_ppZ != nullptr ? &pZ : nullptr);
    herm.Done();
  }
  const ulong unComplex = bIsComplexElement(unType) ? unType : unType + kElementCompl4;
  pW = static_cast<AUVector*>(pvKeepRealParts<SVectorFamily>(
      pW, pW->pvElements(), pW->unSizeOf(), unComplex, n, n, 0, layout, rRef));
  if (pZ != nullptr && !bIsComplexElement(unType)) {
    TurnColumnsReal(*pZ, n, rRef);
    pZ = static_cast<AUMatrix*>(pvKeepRealParts<SMatrixSqGenFamily>(
        pZ, pZ->pvElements(), pZ->unSizeOf(), unComplex, uint64{n} * n, n, 0, layout, rRef));
  }
  if (out_ppZ != nullptr) *out_ppZ = pZ;
  return *pW;
}

}  // namespace velmora
