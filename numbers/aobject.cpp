#include "numbers/aobject.h"

namespace velmora {

// The predicates ask the type code through the table, so a class that answers another code
// changes them too.
bool AObject::bIsNumber() const { return (unTypeCode() & kTypeKindMask) == kKindNumber; }
bool AObject::bIsVector() const { return (unTypeCode() & kTypeKindMask) == kKindVector; }
bool AObject::bIsMatrix() const { return (unTypeCode() & kTypeKindMask) == kKindMatrix; }
bool AObject::bIsCompleteLU() const { return (unTypeCode() & kTypeKindMask) == kKindCompleteLU; }
bool AObject::bIsHessenberg() const { return (unTypeCode() & kTypeKindMask) == kKindHessenberg; }
bool AObject::bIsFloat() const { return (unTypeCode() & kTypeFloat) != 0; }
bool AObject::bIsReal() const { return (unTypeCode() & kTypeReal) != 0; }
bool AObject::bIsFinite() const { return (unTypeCode() & kTypeFinite) != 0; }

}  // namespace velmora
