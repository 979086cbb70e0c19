// Machine-integer operators of the concrete containers, whose bodies come with the scaling of
// containers by numbers.
#include "containers/cumatrix.h"
#include "containers/cuvector.h"
#include "numbers/pending.h"

namespace velmora {

// Stamps eight operators per class: *, /, *= and /=, each for ulong and slong. The argument types
// stand in parentheses because VELMORA_PENDING takes the whole list as one macro argument.
#define VELMORA_INTEGER_OPS_PENDING(name, Result)           \
  VELMORA_PENDING(name, Result&, operator*, (ulong))        \
  VELMORA_PENDING(name, Result&, operator*, (slong))        \
  VELMORA_PENDING(name, Result&, operator/, (ulong))        \
  VELMORA_PENDING(name, Result&, operator/, (slong))        \
  VELMORA_PENDING(name, Result&, operator*=, (ulong))       \
  VELMORA_PENDING(name, Result&, operator*=, (slong))       \
  VELMORA_PENDING(name, Result&, operator/=, (ulong))       \
  VELMORA_PENDING(name, Result&, operator/=, (slong))
// The list macro hands over three arguments, so code and element must be accepted although only
// name is used.
#define VELMORA_VECTOR_INTEGER_OPS_PENDING(name, code, element) \
  VELMORA_INTEGER_OPS_PENDING(name, AUVector)
#define VELMORA_MATRIX_INTEGER_OPS_PENDING(name, code, element) \
  VELMORA_INTEGER_OPS_PENDING(name, AUMatrix)

// The vector line returns AUVector& and the matrix lines AUMatrix&, whatever the concrete class.
VELMORA_CONTAINER_ELEMENTS(VELMORA_VECTOR_INTEGER_OPS_PENDING, CUVector, kFamilyVector)
VELMORA_CONTAINER_ELEMENTS(VELMORA_MATRIX_INTEGER_OPS_PENDING, CUMatrixRect, kFamilyMatrixRect)
VELMORA_CONTAINER_ELEMENTS(VELMORA_MATRIX_INTEGER_OPS_PENDING, CUMatrixSqGen, kFamilyMatrixSqGen)
VELMORA_CONTAINER_ELEMENTS(VELMORA_MATRIX_INTEGER_OPS_PENDING, CUMatrixSqHerm, kFamilyMatrixSqHerm)

}  // namespace velmora
