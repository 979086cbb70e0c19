#pragma once
// The code of the library exception a call throws, or 0 when it returns normally.
#include "runtime/exceptions.h"

namespace velmora::test {

template <class F>
int iCodeOf(F&& in_Call) {
  try {
    in_Call();
  } catch (const zb::AException& e) {
    return e.iCode();
  }
  return 0;
}

}  // namespace velmora::test
