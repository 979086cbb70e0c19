#pragma once
// Names of the number classes and the tables from which the many same-shaped declarations of the
// number interface are generated.
//
// Every operation table entry has the form X(mode, result, name, (parameters)). The mode says
// where the operation gets its body:
//   PURE      pure in the declaring class, implemented by every concrete class below it;
//   BASE      implemented once by the declaring class;
//   REALBASE  pure in ANumber, implemented by AReal for the whole ordered branch.
// The callbacks below turn a table into pure declarations (abstract classes) or overrides
// (concrete classes), so that adding an operation to a table reaches every class.
#include "runtime/types.h"

namespace velmora {

class CPoolRef;
class AIsotop;
class CIsotopCopy;
class SQuark;

class AObject;
class ANumber;
class AComplex;
class AReal;
class AFComplex;
class AFComplexFloat;
class AFReal;
class AFRealExact;
class AFInteger;
class AFRealFloat;

class CInfUnsigned;
class CInfSigned;
class CFFractional;
class CFInteger4;
class CFIntegerX;
class CFReal4;
class CFReal8;
class CFRealX;
class CFComplex4;
class CFComplex8;
class CFComplexX;

struct SIntDivPair;

}  // namespace velmora

// Second-stage families: one overload per operand class, always in the order below.
// Left operands of every second stage of ==, +, -, *, /.
#define VELMORA_OVER_ALL_OPERANDS(X, mode, result, name) \
  X(mode, result, name, (CFComplexX&))                   \
  X(mode, result, name, (CFComplex8&))                   \
  X(mode, result, name, (CFComplex4&))                   \
  X(mode, result, name, (CFRealX&))                      \
  X(mode, result, name, (CFReal8&))                      \
  X(mode, result, name, (CFReal4&))                      \
  X(mode, result, name, (CFFractional&))                 \
  X(mode, result, name, (CFIntegerX&))

// Left operands of the ordered second stages (>, <, remainder, quotients).
#define VELMORA_OVER_REAL_OPERANDS(X, mode, result, name) \
  X(mode, result, name, (CFRealX&))                       \
  X(mode, result, name, (CFReal8&))                       \
  X(mode, result, name, (CFReal4&))                       \
  X(mode, result, name, (CFFractional&))                  \
  X(mode, result, name, (CFIntegerX&))

// Targets of the in-place second stages of real sources.
#define VELMORA_OVER_FLOAT_TARGETS(X, mode, result, name) \
  X(mode, result, name, (CFComplexX&))                    \
  X(mode, result, name, (CFComplex8&))                    \
  X(mode, result, name, (CFComplex4&))                    \
  X(mode, result, name, (CFRealX&))                       \
  X(mode, result, name, (CFReal8&))                       \
  X(mode, result, name, (CFReal4&))

#define VELMORA_OVER_COMPLEX_TARGETS(X, mode, result, name) \
  X(mode, result, name, (CFComplexX&))                      \
  X(mode, result, name, (CFComplex8&))                      \
  X(mode, result, name, (CFComplex4&))

#define VELMORA_OVER_REAL_FLOAT_TARGETS(X, mode, result, name) \
  X(mode, result, name, (CFRealX&))                            \
  X(mode, result, name, (CFReal8&))                            \
  X(mode, result, name, (CFReal4&))

// The six floating classes, one argument each: the floating left operands to which the exact
// classes hand their second stages back.
#define VELMORA_FLOAT_CLASSES(X) \
  X(CFComplexX)                  \
  X(CFComplex8)                  \
  X(CFComplex4)                  \
  X(CFRealX)                     \
  X(CFReal8)                     \
  X(CFReal4)

// Declaration callbacks.
#define VELMORA_DECLARE(mode, result, name, params) VELMORA_DECLARE_##mode(result, name, params)
#define VELMORA_DECLARE_PURE(result, name, params) virtual result name params = 0;
#define VELMORA_DECLARE_REALBASE(result, name, params) virtual result name params = 0;
#define VELMORA_DECLARE_BASE(result, name, params) virtual result name params;

// Overrides in a concrete class of the unordered branch (every pure operation).
#define VELMORA_OVERRIDE(mode, result, name, params) VELMORA_OVERRIDE_##mode(result, name, params)
#define VELMORA_OVERRIDE_PURE(result, name, params) result name params override;
#define VELMORA_OVERRIDE_REALBASE(result, name, params) result name params override;
#define VELMORA_OVERRIDE_BASE(result, name, params)

// Overrides in a concrete class of the ordered branch (AReal already implements REALBASE).
#define VELMORA_OVERRIDE_REAL(mode, result, name, params) \
  VELMORA_OVERRIDE_REAL_##mode(result, name, params)
#define VELMORA_OVERRIDE_REAL_PURE(result, name, params) result name params override;
#define VELMORA_OVERRIDE_REAL_REALBASE(result, name, params)
#define VELMORA_OVERRIDE_REAL_BASE(result, name, params)
