#pragma once
// The pool protocol of exact operations: temporaries in the other allocation class, the result
// in the class current at the call, the temporaries released before returning.
#include "numbers/afreal_exact.h"
#include "numbers/object_block.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

// Runs in_Body(reference) under a mark of the current reference; the body makes its temporaries
// inside a CToggleClassGuard and its result after the guard's scope, and every block of the
// other class made since the mark is released before the result is returned.
template <class Body>
ANumber& roWithTemporaries(Body in_Body) {
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  ANumber& rResult = in_Body(rRef);
  rRef.Release(mark, 0);
  return rResult;
}

// An integer of either class (a finite, ordered, exact number that is not a fraction).
inline bool bIsExactInteger(ANumber& in_rN) {
  return in_rN.bIsFinite() && in_rN.bIsReal() && !in_rN.bIsFloat() &&
         static_cast<AFRealExact&>(in_rN).bIsInteger();
}

inline AFInteger& rInteger(ANumber& in_rN) { return static_cast<AFInteger&>(in_rN); }

// A machine integer ±m as an integer object in local storage, outside the pools, for the
// operations that treat a machine operand as one more integer.
class CLocalInteger {
 public:
  CLocalInteger(ulong in_unMagnitude, bool in_bNonNegative)
      : rInteger(AFInteger::roBuildAt(aStorage, in_unMagnitude, in_bNonNegative)) {}
  explicit CLocalInteger(slong in_sValue)
      : rInteger(AFInteger::roBuildAt(aStorage,
                                      in_sValue < 0 ? 0u - static_cast<ulong>(in_sValue)
                                                    : static_cast<ulong>(in_sValue),
                                      in_sValue >= 0)) {}
  CLocalInteger(const CLocalInteger&) = delete;
  CLocalInteger& operator=(const CLocalInteger&) = delete;
  AFInteger& operator*() { return rInteger; }

 private:
  alignas(16) unsigned char aStorage[32];
  AFInteger& rInteger;
};

}  // namespace velmora
