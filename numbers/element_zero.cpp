// Numbers made for element types: zeros that element operations write into, and exact numbers
// converted to the precision of a container's elements.
#include "elements/isotop.h"
#include "numbers/afreal_exact.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/fp_status.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

// Lengths are in bits and the layout counts 32-bit words, exponent first: lengths of 32 and 64
// give UQuarkHead(1, 2).
UQuarkHead sLayoutOf(const AIsotop& in_rIsotop) {
  return UQuarkHead(in_rIsotop.unGetExponentLength() / 32, in_rIsotop.unGetMantissaLength() / 32);
}


}  // namespace

// Each case makes the zero in the pool and points the isotop at the value words inside it, so an
// operation that writes through the isotop fills the returned number. An element type without a
// case gives null and leaves the isotop as it was.
ANumber* ANumber::roMakeZero(AIsotop& io_rIsotop, CPoolRef& in_rPoolRef) {
  switch (io_rIsotop.unElementType()) {
    case kElementReal4: {
      auto& r = roMakeInBlock<CFReal4>(in_rPoolRef, sizeof(CFReal4), 0.0f);
      io_rIsotop.roSetPointer(&r.fValue);
      return &r;
    }
    case kElementReal8: {
      auto& r = roMakeInBlock<CFReal8>(in_rPoolRef, sizeof(CFReal8), 0.0);
      io_rIsotop.roSetPointer(&r.dValue);
      return &r;
    }
    case kElementRealX: {
      CFRealX& r = CFRealX::roMake(sLayoutOf(io_rIsotop), 0.0f, in_rPoolRef);
      io_rIsotop.roSetPointer(r.puWords());
      return &r;
    }
    case kElementCompl4: {
      auto& r = roMakeInBlock<CFComplex4>(in_rPoolRef, sizeof(CFComplex4), 0.0f, 0.0f);
      // For complex elements the isotop points at the real part.
      io_rIsotop.roSetPointer(&r.fRe);
      return &r;
    }
    case kElementCompl8: {
      auto& r = roMakeInBlock<CFComplex8>(in_rPoolRef, sizeof(CFComplex8), 0.0, 0.0);
      io_rIsotop.roSetPointer(&r.dRe);
      return &r;
    }
    case kElementComplX: {
      CFComplexX& r = CFComplexX::roMake(sLayoutOf(io_rIsotop), 0.0f, 0.0f, in_rPoolRef);
      io_rIsotop.roSetPointer(r.puRe());
      return &r;
    }
    default: return nullptr;
  }
}

// Tries float, then double, then multi-precision, starting at the element's own precision. The
// result can therefore be wider than the element type.
AFRealFloat& AFRealExact::roConvertForElementType(CIsotopCopy& io_rIsotop,
                                                  CPoolRef& in_rPoolRef) {
  AIsotop& rReal = io_rIsotop->roGetRealIsotop();
  const ulong unCode = rReal.unElementType();
  const UQuarkHead layout = sLayoutOf(rReal);
  AFRealFloat* pResult = nullptr;
  // Any flag but inexact widens: a value too large or too small for the element precision.
  if (unCode == kElementReal4) {
    const float f = fPassFloat(fGetFloat());
    if (uiClearFpStatus() == 0) pResult = &roMakeInBlock<CFReal4>(in_rPoolRef, sizeof(CFReal4), f);
  }
  // A float attempt that raised a flag also lands here: 1e60 overflows a float but fits a double,
  // so it becomes a CFReal8.
  if (pResult == nullptr && unCode <= kElementReal8) {
    const double d = dPassDouble(dGetDouble());
    if (uiClearFpStatus() == 0) pResult = &roMakeInBlock<CFReal8>(in_rPoolRef, sizeof(CFReal8), d);
  }
  if (pResult == nullptr) {
    // An element type that is already multi-precision keeps its layout. A double that failed gets
    // two mantissa words, and the remaining case gets one.
    const UQuarkHead head = unCode == kElementRealX ? layout
                            : unCode == kElementReal8 ? UQuarkHead(1, 2)
                                                      : UQuarkHead(1, 1);
    CFRealX& rX = CFRealX::roMake(head, 0.0f, in_rPoolRef);
    rX.roAssign(*this);
    pResult = &rX;
  }
  // The caller's isotop must describe the number actually made, whose type may differ from the one
  // asked for.
  io_rIsotop.Assign(pResult->roGetIsotop());
  return *pResult;
}

}  // namespace velmora
