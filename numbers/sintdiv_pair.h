#pragma once
// The result of the quotient-and-remainder operations (sIntDiv and its kin): two new numbers
// from the current pool reference, the quotient first, returned by value.
#include "numbers/number_classes.h"

namespace velmora {

struct SIntDivPair {
  ANumber* pQuotient = nullptr;
  ANumber* pRemainder = nullptr;
};

}  // namespace velmora
