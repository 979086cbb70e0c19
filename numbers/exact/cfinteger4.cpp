#include "numbers/exact/cfinteger4.h"

#include <bit>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/dispatch_routes.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"

namespace velmora {

namespace {
constinit CFInteger4 theIntegerOne(1);
}  // namespace

CFInteger4& CFInteger4::roMakeOne() { return theIntegerOne; }

// On the left, the value goes to the right operand's machine-integer operations; the reverse
// second stages make - and / compute v - y and v / y, and > and < swap into < and >.
bool CFInteger4::operator==(ANumber& in_rY) { return in_rY.operator==(sValue); }
ANumber& CFInteger4::operator+(ANumber& in_rY) { return in_rY.operator+(sValue); }
ANumber& CFInteger4::operator-(ANumber& in_rY) { return in_rY.roHelpSubtrAssign(sValue); }
ANumber& CFInteger4::operator*(ANumber& in_rY) { return in_rY.operator*(sValue); }
ANumber& CFInteger4::operator/(ANumber& in_rY) { return in_rY.roHelpDivAssign(sValue); }

bool CFInteger4::operator>(ANumber& in_rY) {
  return rOrderedOperand(in_rY, "CFInteger4", "operator>(ANumber&)").operator<(sValue);
}
bool CFInteger4::operator<(ANumber& in_rY) {
  return rOrderedOperand(in_rY, "CFInteger4", "operator<(ANumber&)").operator>(sValue);
}
ANumber& CFInteger4::roRem(ANumber& in_rY) {
  return rOrderedOperand(in_rY, "CFInteger4", "roRem(ANumber&)").roHelpRem(sValue);
}
ANumber& CFInteger4::roIntQuot(ANumber& in_rY) {
  return rOrderedOperand(in_rY, "CFInteger4", "roIntQuot(ANumber&)").roHelpIntQuot(sValue);
}
SIntDivPair CFInteger4::sIntDiv(ANumber& in_rY) {
  return rOrderedOperand(in_rY, "CFInteger4", "sIntDiv(ANumber&)").sHelpIntDiv(sValue);
}

// Every left operand class that reaches these second stages takes the value the same way.
VELMORA_FLOAT_CLASSES(VELMORA_DEFINE_INTEGER4_HAND_BACK)
VELMORA_DEFINE_INTEGER4_HAND_BACK(CFFractional)
VELMORA_DEFINE_INTEGER4_HAND_BACK(CFIntegerX)

bool CFInteger4::bIsMultiWord() { return false; }
bool CFInteger4::bIsEven() { return (static_cast<ulong>(sValue) & 1) == 0; }
AFInteger& CFInteger4::roNumerator() { return *this; }
AFInteger& CFInteger4::roDenominator() { return roMakeOne(); }

bool CFInteger4::bIsPositive() { return sValue > 0; }
bool CFInteger4::bIsNegative() { return sValue < 0; }

}  // namespace velmora
