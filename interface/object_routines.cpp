// HUEVT, HUEMN, HGVG2, HACPYH, HUSHH, HUMHH and HUCLU: the routines that set, copy, compute and
// factorise objects behind handles. Each checks its objects' kinds inside the handler, in its
// own order, and calls the objects' operations; the computing is theirs.
#include <cstdint>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "decomp/aucompletelu.h"
#include "elements/isotop.h"
#include "interface/error_protocol.h"
#include "interface/routine_support.h"
#include "interface/velmora.h"
#include "numbers/afreal_exact.h"
#include "numbers/anumber.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/object_block.h"
#include "numbers/real/afreal_float.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

constexpr const char* kNotVector = " PARAMETER IS NOT HANDLE TO A VECTOR";
constexpr const char* kNotMatrix = " PARAMETER IS NOT HANDLE TO A MATRIX";
constexpr const char* kNotFiniteNumber = " PARAMETER IS NOT HANDLE TO A FINITE NUMBER";
constexpr const char* kNotFiniteObject = " PARAMETER IS NOT HANDLE TO A FINITE OBJECT";
constexpr const char* kNotFloatObject = " PARAMETER IS NOT HANDLE TO A FLOAT OBJECT";
constexpr const char* kNotSquareMatrix = " PARAMETER IS NOT HANDLE TO A SQUARE MATRIX";

int iRejectKind(const char* in_zName, int in_iPosition, const char* in_zReason) {
  return iRejectArgument(in_zName, kIllegalOperandCode, kIllegalOperandMessage, in_iPosition,
                         in_zReason);
}
// A combination of kinds that no operation takes: the bare message.
int iRejectCombination(const char* in_zName) {
  return iFailRoutine(in_zName, kIllegalOperandCode, kIllegalOperandMessage);
}

// A finite exact number as a new number of the container's element type: a zero of that type
// (made from a copy of the container's run, taken at once since the run is a shared instance)
// assigned the number, real or complex as the zero is. The assignment reports a value the type
// cannot hold.
ANumber& roConvertExact(const AIsotop& in_rRun, AFReal& in_rX, CPoolRef& io_rRef) {
  CIsotopCopy type(in_rRun);
  ANumber& z = *ANumber::roMakeZero(*type, io_rRef);
  if (z.bIsReal())
    static_cast<AFRealFloat&>(z).roAssign(in_rX);
  else
    static_cast<AFComplexFloat&>(z).roAssign(in_rX);
  return z;
}

// T := M * T for a number T, with the classes' own in-place products.
void MultiplyNumberInto(ANumber& io_rT, ANumber& in_rM) {
  if (in_rM.bIsFloat() && !in_rM.bIsReal()) {
    if (io_rT.bIsReal()) zb::Throw<zb::CComplexAssign>("AFFloat::operator*=(AFFloat&)");
    static_cast<AFComplexFloat&>(io_rT) *= static_cast<AFComplex&>(in_rM);
  } else if (io_rT.bIsReal()) {
    static_cast<AFRealFloat&>(io_rT) *= static_cast<AFReal&>(in_rM);
  } else {
    static_cast<AFComplexFloat&>(io_rT) *= static_cast<AFReal&>(in_rM);
  }
}

// T := M * T ("R", the operator &= of containers) or T := T * M ("L", the operator *=) for a
// container T: a vector or a matrix. 0 when done, else the routine's failure result.
template <class Container>
int iMultiplyContainerInto(Container& io_rT, AObject& in_rM, bool in_bRight, int in_iMPosition) {
  if (in_rM.bIsNumber()) {
    if (in_rM.bIsFloat())
      io_rT *= static_cast<AFFloat&>(in_rM);
    else
      io_rT *= static_cast<AFRealExact&>(in_rM);
    return 0;
  }
  if (in_rM.bIsMatrix()) {
    if (!bIsSquareMatrix(in_rM)) return iRejectKind(logname::HUMHH, in_iMPosition, kNotSquareMatrix);
    auto& rM = static_cast<AUMatrix&>(in_rM);
    if (in_bRight)
      io_rT &= rM;
    else
      io_rT *= rM;
    return 0;
  }
  if (in_rM.bIsCompleteLU()) {
    auto& rM = static_cast<AUCompleteLU&>(in_rM);
    if (in_bRight)
      io_rT &= rM;
    else
      io_rT *= rM;
    return 0;
  }
  return iRejectCombination(logname::HUMHH);
}

}  // namespace

// The entries have C linkage: they are the same functions that velmora.h declares globally.
extern "C" {

std::int32_t huevt_(const char* text, const std::int32_t* i, const std::int32_t* hv,
                    std::size_t text_len) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HUEVT, [&] {
    AObject& rObject = roObjectOf(*hv);
    if (!rObject.bIsVector()) return iRejectKind(logname::HUEVT, 3, kNotVector);
    auto& rV = static_cast<AUVector&>(rObject);
    CPoolRef& rRef = rCurrentPoolRef();
    const CPoolMark mark(rRef);
    ANumber& x = ANumber::roMake(text, iTextLength(text, text_len), rRef);
    // Nothing may touch the status between the conversion and the setter, which reads it.
    if (x.bIsFloat()) {
      rV.SetElement(static_cast<ulong>(*i), x);
    } else {
      // An infinity is no finite real to assign from.
      if (!x.bIsFinite()) return iRejectCombination(logname::HUEVT);
      rV.SetElement(static_cast<ulong>(*i),
                    roConvertExact(rV.roAtom(1, 0), static_cast<AFReal&>(x), rRef));
    }
    rRef.Release(mark, 1);
    return 0;
  });
}

std::int32_t huemn_(const std::int32_t* hnum, const std::int32_t* i, const std::int32_t* j,
                    const std::int32_t* hm) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HUEMN, [&] {
    AObject& rNumber = roObjectOf(*hnum);
    if (!bIsFiniteNumberCode(rNumber.unTypeCode()))
      return iRejectKind(logname::HUEMN, 1, kNotFiniteNumber);
    AObject& rMatrix = roObjectOf(*hm);
    if (!rMatrix.bIsMatrix()) return iRejectKind(logname::HUEMN, 4, kNotMatrix);
    auto& rX = static_cast<ANumber&>(rNumber);
    auto& rM = static_cast<AUMatrix&>(rMatrix);
    const auto unI = static_cast<ulong>(*i);
    const auto unJ = static_cast<ulong>(*j);
    if (rX.bIsFloat()) {
      rM.SetElement(unI, unJ, rX);
      return 0;
    }
    CPoolRef& rRef = rCurrentPoolRef();
    const CPoolMark mark(rRef);
    rM.SetElement(unI, unJ, roConvertExact(rM.roAtom(1, 0), static_cast<AFReal&>(rX), rRef));
    rRef.Release(mark, 1);
    return 0;
  });
}

std::int32_t hgvg2_(const std::int32_t* hv, std::int32_t* k) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HGVG2, [&] {
    AObject& rObject = roObjectOf(*hv);
    if (!rObject.bIsVector()) return iRejectKind(logname::HGVG2, 1, kNotVector);
    const auto& rV = static_cast<const AUVector&>(rObject);
    const CIsotopCopy run(rV.roAtom(1, 0));
    *k = static_cast<std::int32_t>(1 + run->uiGetTripOfMaxModA(rV.unGetDim()));
    return 0;
  });
}

std::int32_t hacpyh_(const std::int32_t* hsrc, std::int32_t* hdst) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HACPYH, [&] {
    const AObject& rSource = roObjectOf(*hsrc);
    const AObject* pCopy = nullptr;
    if (rSource.bIsNumber())
      pCopy = &static_cast<const ANumber&>(rSource).roClone();
    else if (rSource.bIsVector())
      pCopy = &static_cast<const AUVector&>(rSource).roClone();
    else if (rSource.bIsMatrix())
      pCopy = &static_cast<const AUMatrix&>(rSource).roClone();
    else
      return iRejectCombination(logname::HACPYH);
    *hdst = iHandleOf(*pCopy);
    return 0;
  });
}

std::int32_t hushh_(const std::int32_t* h1, const std::int32_t* h2) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HUSHH, [&] {
    AObject& rSource = roObjectOf(*h1);
    if (!rSource.bIsFinite()) return iRejectKind(logname::HUSHH, 1, kNotFiniteObject);
    AObject& rTarget = roObjectOf(*h2);
    if (!rTarget.bIsFloat()) return iRejectKind(logname::HUSHH, 2, kNotFloatObject);
    if (rTarget.bIsNumber()) {
      if (!rSource.bIsNumber()) return iRejectCombination(logname::HUSHH);
      if (!rSource.bIsReal()) {
        if (rTarget.bIsReal()) zb::Throw<zb::CComplexAssign>("AFFloat::operator-=(AFFloat&)");
        static_cast<AFComplexFloat&>(rTarget) -= static_cast<AFComplex&>(rSource);
      } else if (rTarget.bIsReal()) {
        static_cast<AFRealFloat&>(rTarget) -= static_cast<AFReal&>(rSource);
      } else {
        static_cast<AFComplexFloat&>(rTarget) -= static_cast<AFReal&>(rSource);
      }
    } else if (rTarget.bIsVector()) {
      if (!rSource.bIsVector()) return iRejectCombination(logname::HUSHH);
      static_cast<AUVector&>(rTarget) -= static_cast<AUVector&>(rSource);
    } else if (rTarget.bIsMatrix()) {
      if (!rSource.bIsMatrix()) return iRejectCombination(logname::HUSHH);
      static_cast<AUMatrix&>(rTarget) -= static_cast<AUMatrix&>(rSource);
    } else {
      return iRejectCombination(logname::HUSHH);
    }
    return 0;
  });
}

std::int32_t humhh_(const std::int32_t* h1, const std::int32_t* h2, const char* side,
                    std::size_t side_len) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HUMHH, [&] {
    AObject& r1 = roObjectOf(*h1);
    AObject& r2 = roObjectOf(*h2);
    const char cSide = side_len == 0 ? ' ' : side[0];
    if (cSide != 'L' && cSide != 'R')
      return iRejectArgument(logname::HUMHH, kUnrecognizedTextCode, kUnrecognizedTextMessage,
                             "3 PARAMETER IS NOT 'L' OR 'R'");
    const bool bRight = cSide == 'R';
    AObject& rT = bRight ? r2 : r1;
    AObject& rM = bRight ? r1 : r2;
    const int iTPosition = bRight ? 2 : 1;
    const int iMPosition = bRight ? 1 : 2;
    if (!rM.bIsFinite()) return iRejectKind(logname::HUMHH, iMPosition, kNotFiniteObject);
    if (!rT.bIsFloat()) return iRejectKind(logname::HUMHH, iTPosition, kNotFloatObject);
    if (rT.bIsNumber()) {
      if (!rM.bIsNumber()) return iRejectCombination(logname::HUMHH);
      MultiplyNumberInto(static_cast<ANumber&>(rT), static_cast<ANumber&>(rM));
      return 0;
    }
    if (rT.bIsVector())
      return iMultiplyContainerInto(static_cast<AUVector&>(rT), rM, bRight, iMPosition);
    if (rT.bIsMatrix())
      return iMultiplyContainerInto(static_cast<AUMatrix&>(rT), rM, bRight, iMPosition);
    return iRejectCombination(logname::HUMHH);
  });
}

std::int32_t huclu_(std::int32_t* hm) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HUCLU, [&] {
    AObject& rObject = roObjectOf(*hm);
    if (!bIsSquareMatrix(rObject)) return iRejectKind(logname::HUCLU, 1, kNotSquareMatrix);
    // The block may move while it grows; it keeps its slot, and so its handle.
    const AUCompleteLU& rLU = static_cast<AUMatrixSq&>(rObject).roLUDecomposition();
    *hm = iHandleOf(rLU);
    return 0;
  });
}

}  // extern "C"

}  // namespace velmora
