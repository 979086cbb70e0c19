#pragma once
// The exception a floating-point status decodes to, thrown with a location text.
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

// Reads and clears the status; throws 202, 201 or 203 by the library's decoding order. A clear
// status returns 0 and throws nothing.
template <class... Parts>
int iThrowOnFpStatus(const Parts&... in_location) {
  switch (iDecodeFpStatus(uiClearFpStatus())) {
    case 202: zb::Throw<zb::CFloatOverflow>(in_location...);
    case 201: zb::Throw<zb::CFloatUnderflow>(in_location...);
    case 203: zb::Throw<zb::CDivideByZero>(in_location...);
    default: return 0;
  }
}

}  // namespace velmora
