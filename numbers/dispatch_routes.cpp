/*
 * Guards an operand or result by its type before casting it down: a non-real operand or a result
 * that is not a finite float throws, otherwise the same object comes back.
 */
#include "numbers/dispatch_routes.h"

#include "numbers/complex/afcomplex.h"
#include "numbers/real/afreal_float.h"
#include "runtime/exceptions.h"

namespace velmora {

AReal& rOrderedOperand(ANumber& in_rY, const char* in_zClass, const char* in_zOperation) {
  if (!in_rY.bIsReal())
    zb::Throw<zb::CComplexCompare>(in_zClass, "::", in_zOperation, ": ", in_rY.zClassName());
  return static_cast<AReal&>(in_rY);
}

ANumber& roNegateNewFloat(ANumber& in_rResult, const char* in_zClass) {
  const ulong unCode = in_rResult.unTypeCode();
  // A floating operand minus an exact one is always a finite floating number of x's branch.
  if ((unCode & (kTypeKindMask | kTypeFinite | kTypeFloat)) != (kTypeFinite | kTypeFloat))
    zb::Throw<zb::CInvalidArg>(in_zClass, "::roHelpSubtrAssign: ", in_rResult.zClassName());
  // The casts are unchecked, so the test above must come first. For 2.5 - 4 the result arrives as
  // 4 - 2.5 = 1.5 and leaves as -1.5.
  if ((unCode & kTypeReal) != 0)
    static_cast<AFRealFloat&>(in_rResult).roNegateUpdate();
  else
    static_cast<AFComplexFloat&>(in_rResult).roNegateUpdate();
  return in_rResult;
}

}  // namespace velmora
