/*
 * Decides what happens to a result once its arithmetic is done, from the floating-point status and
 * from the stored values themselves. The in-place rules read and clear the status first, then
 * either zero the target and throw or finish it, so they must run right after the arithmetic they
 * judge. The flush and wild-value helpers serve new results, where the widening loop picks a wider
 * type through the bound kept here.
 */
#include "containers/status_rules.h"

#include "containers/container_layout.h"
#include "containers/fp_checks.h"
#include "containers/tucontainer.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/real/afreal_float.h"
#include "runtime/fp_status.h"

namespace velmora {

CIsotopCopy sGetResultIsotop(AIsotop& in_rA, AIsotop& in_rB) {
  return CIsotopCopy(in_rA.roGetResultIsotop(in_rB));
}

// Single and double have no layout words, so they count as 1; two double operands thus give a
// widening bound of 1 + 2 = 3.
ulong unExponentWordsOf(const AIsotop& in_rIsotop) {
  return bIsMultiElement(in_rIsotop.unElementType()) ? sLayoutOf(in_rIsotop).unExponentWords : 1;
}

// A refusal leaves io_rType as it was. With a bound of 3, a type of 3 exponent words is still
// taken and one of 4 is refused.
bool bWidenWithin(CIsotopCopy& io_rType, ulong in_unLastExponentWords) {
  AIsotop& rWider = io_rType->roGetWiderIsotop();
  if (unExponentWordsOf(rWider) > in_unLastExponentWords) return false;
  io_rType.Assign(rWider);
  return true;
}

void ApplyInPlaceRule(AIsotop& io_rWritten, ulong in_unCount, const char* in_zLocation) {
  const ulong unStatus = uiClearFpStatus();
  if (!bIsClearStatus(unStatus)) {
    io_rWritten.ZeroA(in_unCount);
    uiThrowFpStatus(unStatus, in_zLocation);
    return;
  }
  io_rWritten.FlushDenormalsA(in_unCount);
}

namespace {

template <class C>
bool bHasWildSingleOf(const C& in_r) {
  const ulong unCode = in_r.unTypeCode();
  if ((unCode & kTypeWidthMask) != kTypeWidthSingle) return false;
  // A complex element is two floats, so 10 elements mean 20 values to test; the 64-bit type keeps
  // the doubling from wrapping.
  const uint64 unParts = (unCode & kTypeReal) != 0 ? 1 : 2;
  return bHasWildFloat(static_cast<const float*>(in_r.pvElements()), unRunCount(in_r) * unParts);
}

template <class C>
void FlushDenormalsOf(C& io_r) {
  CIsotopCopy run(io_r.roAtom(1, 0));
  run->FlushDenormalsA(unRunCount(io_r));
}

template <class C>
void ApplyInPlaceSumRuleOf(C& io_rTarget, const char* in_zLocation, const char* in_zWildLocation) {
  CIsotopCopy run(io_rTarget.roAtom(1, 0));
  const ulong unCount = unRunCount(io_rTarget);
  const ulong unStatus = uiClearFpStatus();
  if (!bIsClearStatus(unStatus)) {
    run->ZeroA(unCount);
    uiThrowFpStatus(unStatus, in_zLocation);
  }
  // Double and multi-precision targets keep what the sum gave.
  if (!bHasWildSingleOf(io_rTarget)) return;
  // No flag was raised here, so the target is not zeroed: it keeps its sums, with only denormals
  // flushed, when the exception leaves.
  run->FlushDenormalsA(unCount);
  zb::Throw<zb::CFloatUnderflow>(in_zWildLocation != nullptr ? in_zWildLocation : in_zLocation);
}

// The element view of a floating number's own value.
AIsotop& rNumberView(const ANumber& in_r) {
  // The casts are unchecked and rest on bIsReal alone, so the caller must pass a floating number,
  // not an exact one.
  ANumber& r = const_cast<ANumber&>(in_r);
  if (r.bIsReal()) return static_cast<AFRealFloat&>(r).roGetIsotop();
  return static_cast<AFComplexFloat&>(r).roGetIsotop();
}

}  // namespace

void FlushDenormals(ANumber& io_rResult) {
  CIsotopCopy view(rNumberView(io_rResult));
  view->FlushDenormalsA(1);
}
bool bHasWildSingle(const ANumber& in_rResult) {
  CIsotopCopy view(rNumberView(in_rResult));
  const ulong unType = view->unElementType();
  if (unType != kElementReal4 && unType != kElementCompl4) return false;
  return bHasWildFloat(static_cast<const float*>(pvCurrentElement(*view)),
                       unType == kElementReal4 ? 1 : 2);
}

void ApplyInPlaceSumRule(AUVector& io_rTarget, const char* in_zLocation) {
  ApplyInPlaceSumRuleOf(io_rTarget, in_zLocation, nullptr);
}
void ApplyInPlaceSumRule(AUMatrix& io_rTarget, const char* in_zLocation,
                         const char* in_zWildLocation) {
  ApplyInPlaceSumRuleOf(io_rTarget, in_zLocation, in_zWildLocation);
}
void FlushDenormals(AUVector& io_rResult) { FlushDenormalsOf(io_rResult); }
void FlushDenormals(AUMatrix& io_rResult) { FlushDenormalsOf(io_rResult); }
bool bHasWildSingle(const AUVector& in_rResult) { return bHasWildSingleOf(in_rResult); }
bool bHasWildSingle(const AUMatrix& in_rResult) { return bHasWildSingleOf(in_rResult); }

}  // namespace velmora
