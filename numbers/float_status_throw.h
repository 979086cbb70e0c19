#pragma once
// The exception a floating-point status decodes to, thrown with a location text.
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

// Throws 202, 201 or 203 for a status word by the library's decoding order (overflow, then
// underflow or denormal, then zero-divide or invalid). A clear status returns 0.
template <class... Parts>
int iThrowOnStatus(ulong in_unStatus, const Parts&... in_location) {
  switch (iDecodeFpStatus(in_unStatus)) {
    case 202: zb::Throw<zb::CFloatOverflow>(in_location...);
    case 201: zb::Throw<zb::CFloatUnderflow>(in_location...);
    case 203: zb::Throw<zb::CDivideByZero>(in_location...);
    default: return 0;
  }
}

// The same on the status read and cleared now.
template <class... Parts>
int iThrowOnFpStatus(const Parts&... in_location) {
  return iThrowOnStatus(uiClearFpStatus(), in_location...);
}

}  // namespace velmora
