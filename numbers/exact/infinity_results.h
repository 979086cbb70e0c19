#pragma once
// The new numbers that the infinities answer with: infinities, and the zeros that a finite number
// divided by an infinity gives. All are made through the current pool reference.
#include "numbers/anumber.h"

namespace velmora {

ANumber& roNewInfUnsigned();
ANumber& roNewInfSigned(bool in_bPositive);
ANumber& roNewIntegerZero();

// A zero of x's own class (and layout).
ANumber& roNewZeroOf(const CFReal4& in_rX);
ANumber& roNewZeroOf(const CFReal8& in_rX);
ANumber& roNewZeroOf(const CFRealX& in_rX);
ANumber& roNewZeroOf(const CFComplex4& in_rX);
ANumber& roNewZeroOf(const CFComplex8& in_rX);
ANumber& roNewZeroOf(const CFComplexX& in_rX);

// A complex zero of x's precision (and layout).
ANumber& roNewComplexZeroOf(const CFReal4& in_rX);
ANumber& roNewComplexZeroOf(const CFReal8& in_rX);
ANumber& roNewComplexZeroOf(const CFRealX& in_rX);
ANumber& roNewComplexZeroOf(const CFComplex4& in_rX);
ANumber& roNewComplexZeroOf(const CFComplex8& in_rX);
ANumber& roNewComplexZeroOf(const CFComplexX& in_rX);

// Field output of an infinity's text: right-aligned in the width, or asterisks when it does not
// fit; a width of 0 or less writes nothing.
std::ostream& WriteInfinityField(std::ostream& in_rStream, slong in_sWidth, const char* in_zText);

}  // namespace velmora
