/*
 * Finds the larger exponent word count of two operands and reduces a floating number, real or
 * complex, to a view of its single element.
 */
#include "containers/container_steps.h"

#include "containers/status_rules.h"
#include "numbers/complex/afcomplex.h"
#include "numbers/real/afreal_float.h"
#include "runtime/exceptions.h"

namespace velmora {

ulong unExponentWordsOf(const AIsotop& in_rA, const AIsotop& in_rB) {
  return std::max(unExponentWordsOf(in_rA), unExponentWordsOf(in_rB));
}

CIsotopCopy sNumberView(AFFloat& in_rX, const char* in_zLocation) {
  if (!in_rX.bIsFloat()) zb::Throw<zb::CIllegalOperandType>(in_zLocation);
  // Both casts are unchecked; they rely on the float test above and on bIsReal picking the
  // matching class.
  if (in_rX.bIsReal()) return CIsotopCopy(static_cast<AFRealFloat&>(in_rX).roGetIsotop());
  return CIsotopCopy(static_cast<AFComplexFloat&>(in_rX).roGetIsotop());
}

}  // namespace velmora
