#include "numbers/exact/cfintegerx.h"

#include <bit>

#include "numbers/exact/cfinteger4.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/dispatch_routes.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"

namespace velmora {

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFIntegerX)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFIntegerX)
VELMORA_DEFINE_MACHINE_OPERAND_FORWARDERS(CFIntegerX)

// A multi-word integer never fits 32 signed bits: its magnitude is at least 2^31, and it can
// equal an unsigned operand only with one limb.
bool CFIntegerX::operator==(ulong in_unM) { return sLimbCount == 1 && puLimbs()[0] == in_unM; }
bool CFIntegerX::operator==(slong) { return false; }
bool CFIntegerX::operator>(slong) { return sLimbCount > 0; }
bool CFIntegerX::operator<(slong) { return sLimbCount < 0; }
bool CFIntegerX::operator>(ulong in_unM) {
  return sLimbCount > 1 || (sLimbCount == 1 && puLimbs()[0] > in_unM);
}
bool CFIntegerX::operator<(ulong in_unM) {
  return sLimbCount < 0 || (sLimbCount == 1 && puLimbs()[0] < in_unM);
}

#define VELMORA_CFINTEGERX_HAND_BACK(Float) VELMORA_DEFINE_EXACT_HAND_BACK(CFIntegerX, Float)
VELMORA_FLOAT_CLASSES(VELMORA_CFINTEGERX_HAND_BACK)
#undef VELMORA_CFINTEGERX_HAND_BACK

bool CFIntegerX::bIsMultiWord() { return true; }
bool CFIntegerX::bIsEven() { return (puLimbs()[0] & 1) == 0; }

ulong CFIntegerX::unLeadingZeros() {
  return static_cast<ulong>(std::countl_zero(puLimbs()[unLimbs(sLimbCount) - 1]));
}

uint64 CFIntegerX::unBitLength() { return 32 * unLimbs(sLimbCount) - unLeadingZeros(); }

AFInteger& CFIntegerX::roNumerator() { return *this; }
AFInteger& CFIntegerX::roDenominator() { return CFInteger4::roMakeOne(); }

// The limb count carries the sign; a multi-word integer is never zero.
bool CFIntegerX::bIsPositive() { return sLimbCount > 0; }
bool CFIntegerX::bIsNegative() { return sLimbCount < 0; }

}  // namespace velmora
