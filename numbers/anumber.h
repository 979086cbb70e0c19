#pragma once
// ANumber: the interface every number answers. A binary operator called on the left operand x
// calls the second stage of the right operand y that is overloaded on x's concrete class
// (bHelpEqual, roHelpAddAssign, ...), so that y's class, knowing both classes, computes x op y.
// Every `ro` operation that is not an update returns a new number made through the current pool
// reference; operands are left unchanged.
#include <ostream>
#include <string_view>

#include "numbers/aobject.h"
#include "numbers/sintdiv_pair.h"

// The operations before the copy through the current pool reference.
#define VELMORA_ANUMBER_OPS_HEAD(X)              \
  X(REALBASE, ANumber&, roRe, ())                \
  X(PURE, ANumber&, roIm, ())                    \
  X(REALBASE, ANumber&, roAbs, ())               \
  X(REALBASE, ANumber&, roConj, ())              \
  X(PURE, bool, operator==, (ANumber&))          \
  X(PURE, bool, operator==, (ulong))             \
  X(PURE, bool, operator==, (slong))             \
  X(BASE, bool, operator==, (double))            \
  X(BASE, bool, operator==, (float))             \
  X(PURE, ANumber&, operator+, (ANumber&))       \
  X(PURE, ANumber&, operator+, (ulong))          \
  X(PURE, ANumber&, operator+, (slong))

// The operations after it, second stages included.
#define VELMORA_ANUMBER_OPS_TAIL(X)                                        \
  X(BASE, ANumber&, operator+, (double))                                   \
  X(BASE, ANumber&, operator+, (float))                                    \
  X(PURE, ANumber&, operator-, (ANumber&))                                 \
  X(PURE, ANumber&, operator-, (ulong))                                    \
  X(PURE, ANumber&, operator-, (slong))                                    \
  X(PURE, ANumber&, operator-, ())                                         \
  X(BASE, ANumber&, operator-, (double))                                   \
  X(BASE, ANumber&, operator-, (float))                                    \
  X(PURE, ANumber&, operator*, (ANumber&))                                 \
  X(PURE, ANumber&, operator*, (ulong))                                    \
  X(PURE, ANumber&, operator*, (slong))                                    \
  X(BASE, ANumber&, operator*, (double))                                   \
  X(BASE, ANumber&, operator*, (float))                                    \
  X(PURE, ANumber&, operator/, (ANumber&))                                 \
  X(PURE, ANumber&, operator/, (ulong))                                    \
  X(PURE, ANumber&, operator/, (slong))                                    \
  X(BASE, ANumber&, operator/, (double))                                   \
  X(BASE, ANumber&, operator/, (float))                                    \
  X(PURE, std::ostream&, WriteFormatted, (std::ostream&,slong,slong,slong,slong)) \
  X(PURE, ANumber&, roMultByPwr2, (slong))                                 \
  X(PURE, std::ostream&, Write, (std::ostream&))                           \
  VELMORA_OVER_ALL_OPERANDS(X, PURE, bool, bHelpEqual)                     \
  VELMORA_OVER_ALL_OPERANDS(X, PURE, ANumber&, roHelpAddAssign)            \
  VELMORA_OVER_ALL_OPERANDS(X, PURE, ANumber&, roHelpSubtrAssign)          \
  X(PURE, ANumber&, roHelpSubtrAssign, (ulong))                            \
  X(PURE, ANumber&, roHelpSubtrAssign, (slong))                            \
  VELMORA_OVER_ALL_OPERANDS(X, PURE, ANumber&, roHelpMultAssign)           \
  VELMORA_OVER_ALL_OPERANDS(X, PURE, ANumber&, roHelpDivAssign)            \
  X(PURE, ANumber&, roHelpDivAssign, (ulong))                              \
  X(PURE, ANumber&, roHelpDivAssign, (slong))

namespace velmora {

class ANumber : public AObject {
 public:
  using AObject::roClone;

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_DECLARE)
  // The copy through the current pool reference.
  virtual ANumber& roClone() const;
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_DECLARE)

  // A new zero of the element type through the pool reference, with the element-type object
  // aimed at its value; null, and the object unchanged, for a code outside 0 to 5.
  static ANumber* roMakeZero(AIsotop& io_rIsotop, CPoolRef& in_rPoolRef);

  // The number a text denotes (an integer, a fraction, an infinity, a real or complex floating
  // number), made through the pool reference; an illegal text throws zb::CIllegalTextInput with
  // the pool as it was before the call. The first form reads exactly in_iLength characters (a
  // blank-padded Fortran argument), the second up to the NUL.
  static ANumber& roMake(const char* in_zSource, int in_iLength, CPoolRef& in_rPoolRef);
  static ANumber& roMake(const char* in_zSource, CPoolRef& in_rPoolRef);

 protected:
  constexpr ANumber() = default;
  constexpr ANumber(const ANumber&) = default;
};

// Names a concrete number class hides by overriding some overloads of them; a concrete class
// puts this in its public section so that every overload stays visible.
#define VELMORA_NUMBER_USING    \
  using ANumber::roClone;       \
  using ANumber::operator==;    \
  using ANumber::operator+;     \
  using ANumber::operator-;     \
  using ANumber::operator*;     \
  using ANumber::operator/;

}  // namespace velmora
