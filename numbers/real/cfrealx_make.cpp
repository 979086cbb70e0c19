// Allocation and construction of multi-precision reals from machine values, exact numbers and
// other multi-precision values.
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/float_status_throw.h"
#include "numbers/multi_views.h"
#include "numbers/real/cfrealx.h"
#include "runtime/pool_ref.h"

namespace velmora {

CFRealX::CFRealX(const UQuarkHead& in_rHead, const SQuark& in_rValue) : CFRealX(in_rHead) {
  CRealXView view(*this);
  view->roAssign(in_rValue);
}

CFRealX& CFRealX::roAllocate(const UQuarkHead& in_rHead, CPoolRef& in_rPoolRef) {
  return roMakeInBlock<CFRealX>(in_rPoolRef,
                                unBlockBytes(in_rHead.unExponentWords, in_rHead.unMantissaWords),
                                in_rHead);
}

namespace {

// A non-zero source that became zero lost its exponent: the block goes at once and the status
// names the cause.
CFRealX& roAllocateChecked(const UQuarkHead& in_rHead, const SQuark& in_rValue,
                           CPoolRef& in_rPoolRef, const char* in_zLocation) {
  const CPoolMark mark(in_rPoolRef);
  CFRealX& rResult = CFRealX::roAllocate(in_rHead, in_rPoolRef);
  CRealXView view(rResult);
  view->roAssign(in_rValue);
  if (!in_rValue.bIsZero() && view->bIsZero()) {
    in_rPoolRef.Release(mark, 1);
    iThrowOnFpStatus(in_zLocation);
    // The core raises a flag whenever it turns a value into zero; should none be pending, the
    // loss is still an underflow rather than a silent zero.
    zb::Throw<zb::CFloatUnderflow>(in_zLocation);
  }
  return rResult;
}

}  // namespace

CFRealX& CFRealX::roAllocate(const UQuarkHead& in_rHead, const SQuark& in_rValue,
                             CPoolRef& in_rPoolRef) {
  return roAllocateChecked(in_rHead, in_rValue, in_rPoolRef,
                           "CFRealX::operator new(UQuarkHead&,SQuark&)");
}

CFRealX& CFRealX::roAllocate(const UQuarkHead& in_rHead, const CFRealX& in_rValue,
                             CPoolRef& in_rPoolRef) {
  CRealXView source(in_rValue);
  return roAllocateChecked(in_rHead, *source, in_rPoolRef,
                           "CFRealX::operator new(UQuarkHead&,CFRealX&)");
}

CFRealX& CFRealX::roMake(const UQuarkHead& in_rHead, float in_fValue, CPoolRef& in_rPoolRef) {
  const SQuarkM1 value(&in_fValue);
  return roMakeInBlock<CFRealX>(
      in_rPoolRef, unBlockBytes(in_rHead.unExponentWords, in_rHead.unMantissaWords), in_rHead,
      value);
}

CFRealX& CFRealX::roMake(const UQuarkHead& in_rHead, double in_dValue, CPoolRef& in_rPoolRef) {
  const SQuarkM2 value(&in_dValue);
  return roMakeInBlock<CFRealX>(
      in_rPoolRef, unBlockBytes(in_rHead.unExponentWords, in_rHead.unMantissaWords), in_rHead,
      value);
}

CFRealX& CFRealX::roMake(const UQuarkHead& in_rHead, slong in_sValue, CPoolRef& in_rPoolRef) {
  const SQuarkM1 value(in_sValue);
  return roMakeInBlock<CFRealX>(
      in_rPoolRef, unBlockBytes(in_rHead.unExponentWords, in_rHead.unMantissaWords), in_rHead,
      value);
}

CFRealX& CFRealX::roMake(const UQuarkHead& in_rHead, ulong in_unValue, CPoolRef& in_rPoolRef) {
  // One mantissa word keeps 31 bits: 2^32 - 1 rounds up to 2^32 and the lowest bit of an odd
  // n >= 2^31 is rounded half up; two words hold every n exactly.
  SQuarkM2 value;
  if (in_unValue != 0) {
    const ulong unLeading = unCountLeadingZeros(in_unValue);
    value.aunWords[0] = (32 - unLeading) | kQuarkSignBit;
    if (unLeading >= 1) {
      value.aunWords[1] = (in_unValue << (unLeading - 1)) | kQuarkSignBit;
      value.aunWords[2] = 0;
    } else if (in_rHead.unMantissaWords == 1) {
      if (in_unValue == 0xFFFFFFFFu) {
        value.aunWords[0] = 33 | kQuarkSignBit;
        value.aunWords[1] = 0xC0000000u;
      } else {
        value.aunWords[1] = ((in_unValue >> 1) + (in_unValue & 1)) | kQuarkSignBit;
      }
      value.aunWords[2] = 0;
    } else {
      value.aunWords[1] = (in_unValue >> 1) | kQuarkSignBit;
      value.aunWords[2] = in_unValue << 31;
    }
  }
  return roMakeInBlock<CFRealX>(
      in_rPoolRef, unBlockBytes(in_rHead.unExponentWords, in_rHead.unMantissaWords), in_rHead,
      value);
}

CFRealX& CFRealX::roMake(const UQuarkHead& in_rHead, const CFIntegerX& in_rValue,
                         CPoolRef& in_rPoolRef) {
  CFRealX& rResult = roAllocate(in_rHead, in_rPoolRef);
  CRealXView view(rResult);
  view->roAssign(in_rValue);
  return rResult;
}

CFRealX& CFRealX::roMake(const UQuarkHead& in_rHead, const CFFractional& in_rValue,
                         CPoolRef& in_rPoolRef) {
  CFRealX& rResult = roAllocate(in_rHead, in_rPoolRef);
  CRealXView view(rResult);
  view->roAssign(in_rValue);
  return rResult;
}

}  // namespace velmora
