#pragma once
// The inverse square root as it was before its fast path, and the decimal writer with every value
// through the scaled digits (the library's path for far exponents): the tests' word-for-word and
// character-for-character references.
#include <iosfwd>

#include "mpcore/quark_head.h"

namespace velmora::test {

void ReferenceInverseSqrt(SQuark& io_r);
std::ostream& ReferenceWrite(const SQuark& in_r, std::ostream& io_rStream, int in_iWidth,
                             int in_iBefore, int in_iDigits, int in_iExponentDigits);

}  // namespace velmora::test
