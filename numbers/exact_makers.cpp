/*
 * Makes an integer object from a sign and one limb, using a CFIntegerX only when the value leaves
 * the signed 32-bit range.
 */
#include "numbers/cfinteger4.h"
#include "numbers/cfintegerx.h"

namespace velmora {

AFInteger& AFInteger::roMake(ulong in_unMagnitude, bool in_bNonNegative, CPoolRef& in_rPoolRef) {
  constexpr ulong unLargestPositive = 0x7FFFFFFFu;
  constexpr ulong unLargestNegative = 0x80000000u;
  // The negative side reaches one further: 2^31 fits only with a minus sign. Zero gives 0 under
  // either sign.
  if (in_bNonNegative ? in_unMagnitude <= unLargestPositive : in_unMagnitude <= unLargestNegative) {
    // Negated in unsigned arithmetic: 2^31 becomes the most negative value without overflow.
    const ulong unBits = in_bNonNegative ? in_unMagnitude : 0u - in_unMagnitude;
    return roMakeInBlock<CFInteger4>(in_rPoolRef, sizeof(CFInteger4), static_cast<slong>(unBits));
  }
  // The sign of the limb count carries the sign of the integer.
  const slong sLimbCount = in_bNonNegative ? 1 : -1;
  CFIntegerX& rInteger =
      roMakeInBlock<CFIntegerX>(in_rPoolRef, CFIntegerX::unBlockBytes(sLimbCount), sLimbCount);
  rInteger.puLimbs()[0] = in_unMagnitude;
  return rInteger;
}

}  // namespace velmora
