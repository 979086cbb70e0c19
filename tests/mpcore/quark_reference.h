#pragma once
// The inverse square root and the decimal writer as they were before their fast paths: kept as the
// tests' word-for-word and character-for-character reference.
#include <iosfwd>

#include "mpcore/quark_head.h"

namespace velmora::test {

void ReferenceInverseSqrt(SQuark& io_r);
std::ostream& ReferenceWrite(const SQuark& in_r, std::ostream& io_rStream, int in_iWidth,
                             int in_iBefore, int in_iDigits, int in_iExponentDigits);

}  // namespace velmora::test
