/*
 * Forwards the vector operators to named methods and supplies the factories. Sums, products,
 * scalings and assignments run on the left operand with the right one as argument; the factories
 * end in roMakeOfFamily with the vector family.
 */
#include "containers/auvector.h"

#include "containers/cuvector.h"
#include "numbers/object_block.h"

namespace velmora {

// Forwarders.
bool AUVector::bIsEqual(AUVector& in_rOther) { return *this == in_rOther; }
AUVector& AUVector::operator+(AUVector& in_rOther) { return roAddAssign(in_rOther); }
AUVector& AUVector::operator-(AUVector& in_rOther) { return roSubtrAssign(in_rOther); }
ANumber& AUVector::operator*(AUVector& in_rOther) { return roMultAssign(in_rOther); }
AUVector& AUVector::operator*(AFRealExact& in_rFactor) { return roHelpMultAssign(in_rFactor); }
AUVector& AUVector::operator*(AFFloat& in_rFactor) { return roHelpMultAssign(in_rFactor); }
AUVector& AUVector::operator/(AFRealExact& in_rDivisor) { return roHelpDivAssign(in_rDivisor); }
AUVector& AUVector::operator/(AFFloat& in_rDivisor) { return roHelpDivAssign(in_rDivisor); }
// Unlike the other forwarders here, this one swaps the roles: the right operand becomes the
// receiver and the left one the argument.
ANumber& AUVector::roMultDot(AUVector& in_rOther) { return in_rOther.roMultDotAssign(*this); }
AUVector& AUVector::operator=(AUVector& in_rSource) { return roAssign(in_rSource); }
AUVector& AUVector::operator+=(AUVector& in_rSource) { return roAddUpdate(in_rSource); }
AUVector& AUVector::operator-=(AUVector& in_rSource) { return roSubtrUpdate(in_rSource); }
AUVector& AUVector::operator*=(AFRealExact& in_rFactor) { return roMultUpdate(in_rFactor); }
AUVector& AUVector::operator*=(AFFloat& in_rFactor) { return roMultUpdate(in_rFactor); }

AUVector& AUVector::roClone() const {
  return static_cast<AUVector&>(roClone(rCurrentPoolRef()));
}

AUVector& AUVector::roMake(ulong in_unExponentBits, ulong in_unMantissaBits, bool in_bReal,
                           ulong in_unDim, const void* in_pvSource, CPoolRef& in_rPoolRef) {
  // The factory below may change the isotop it is given and leaves it aimed at the new elements,
  // so it gets a local copy that ends with this call.
  CIsotopCopy local(roGetIsotop(in_unExponentBits, in_unMantissaBits, in_bReal));
  return roMake(*local, in_unDim, in_pvSource, in_rPoolRef);
}

AUVector& AUVector::roMake(AIsotop& io_rIsotop, ulong in_unDim, const void* in_pvSource,
                           CPoolRef& in_rPoolRef) {
  // The 0 is the second size, which a vector does not need.
  return roMakeOfFamily<SVectorFamily, AUVector>(io_rIsotop, in_unDim, 0, in_pvSource, true,
                                                 in_rPoolRef);
}

}  // namespace velmora
