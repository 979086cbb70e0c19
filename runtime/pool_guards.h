#pragma once
// Scope guards for the pool protocol, so that a switched class or an open mark is undone on every
// exit, exceptions included.
#include <exception>

#include "runtime/pool_ref.h"

namespace velmora {

// Switches the reference to its other allocation class for the guard's scope.
class CToggleClassGuard {
 public:
  explicit CToggleClassGuard(CPoolRef& in_Ref) : ref(in_Ref) { ref.ToggleClass(); }
  ~CToggleClassGuard() { ref.ToggleClass(); }
  CToggleClassGuard(const CToggleClassGuard&) = delete;
  CToggleClassGuard& operator=(const CToggleClassGuard&) = delete;

 private:
  CPoolRef& ref;
};

// Marks the reference now; when an exception leaves the scope, frees both classes since the mark
// and restores the class flag (the exception goes on). A normal exit releases nothing: the owner
// calls Release on the mark as its protocol says.
class CPoolMarkGuard {
 public:
  explicit CPoolMarkGuard(CPoolRef& in_Ref)
      : ref(in_Ref), mark(in_Ref), iUncaught(std::uncaught_exceptions()) {}
  ~CPoolMarkGuard() {
    if (std::uncaught_exceptions() > iUncaught) ref.ReleaseAll(mark);
  }
  CPoolMarkGuard(const CPoolMarkGuard&) = delete;
  CPoolMarkGuard& operator=(const CPoolMarkGuard&) = delete;

  const CPoolMark& GetMark() const { return mark; }

 private:
  CPoolRef& ref;
  CPoolMark mark;
  int iUncaught;
};

}  // namespace velmora
