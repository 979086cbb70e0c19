/*
 * Defines the concrete vector classes by expanding one macro body over the library's element list.
 * Each class gets its storage and loading from TUContainer, while the operation lists add
 * overrides of the AUVector interface. The dimension is read straight from the first header word,
 * so it is the value that bounds checks through unGetDim see.
 */
#pragma once
// The six concrete vector classes, one per element type, from one body.
#include "containers/tucontainer.h"

namespace velmora {

// A member declared in a class hides every base overload of the same name, whatever its
// parameters. The using declarations keep the AUVector overloads callable beside those the class
// declares itself, such as the machine-integer operators.
#define VELMORA_DEFINE_VECTOR_CLASS(name, code, element)                                  \
  class name final : public TUContainer<SVectorFamily, element> {                          \
   public:                                                                                 \
    VELMORA_CONCRETE_CONTAINER_COMMON(name, SVectorFamily, element)                        \
    using AUVector::operator*;                                                             \
    using AUVector::operator/;                                                             \
    using AUVector::operator*=;                                                            \
    using AUVector::operator/=;                                                            \
    using AUVector::operator=;                                                            \
    using AUVector::roClone;                                                               \
    ulong unGetDim() const override { return aunHeader[0]; }                               \
    AUVector& roSetVector(const void* in_pvSource) override {                              \
      Load(in_pvSource, true, "roSetVector");                                              \
      return *this;                                                                        \
    }                                                                                      \
    VELMORA_AUVECTORBASE_OPS(VELMORA_CONCRETE_OVERRIDE)                                    \
    VELMORA_AUVECTOR_OPS(VELMORA_CONCRETE_OVERRIDE)                                        \
  };                                                                                       \
  VELMORA_CONCRETE_CLASS_OF(name, SVectorFamily, element)
// The element list passes name, code and element, so the macro must take these three parameters.
VELMORA_CONTAINER_ELEMENTS(VELMORA_DEFINE_VECTOR_CLASS, CUVector, kFamilyVector)
#undef VELMORA_DEFINE_VECTOR_CLASS

}  // namespace velmora
