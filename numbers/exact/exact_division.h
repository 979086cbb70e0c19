#pragma once
// Order and truncating division of integer objects of either class, by magnitudes.
#include "numbers/afreal_exact.h"
#include "numbers/sintdiv_pair.h"

namespace velmora {

// -1, 0 or 1 as a is below, equal to or above b.
int iCompareIntegers(AFInteger& in_rA, AFInteger& in_rB);

// -1, 0 or 1 as the exact number a is below, equal to or above b.
int iCompareExactNumbers(AFRealExact& in_rA, AFRealExact& in_rB);

// The quotient [x / y] (truncated toward zero) and the remainder x - [x / y]·y (the sign of x),
// as new integers through the current pool reference; either may be left out. y is not zero.
SIntDivPair sDivideIntegers(AFInteger& in_rX, AFInteger& in_rY, bool in_bQuotient,
                            bool in_bRemainder);

}  // namespace velmora
