#pragma once
// The pool protocol of exact operations: temporaries in the other allocation class, the result
// in the class current at the call, the temporaries released before returning.
#include "numbers/afreal_exact.h"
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

}  // namespace velmora
