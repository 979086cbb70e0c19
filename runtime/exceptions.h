/*
 * Expands two macro tables into a tree of exception classes and supplies Throw, the function that
 * raises them. The family table is expanded before the concrete one, so that each base is declared
 * before it is used. A handler may catch one concrete class, a family or AException by reference,
 * and then learns the code and the message through the virtual calls. A new error needs only a new
 * row in the concrete table.
 */
#pragma once
// The library's exception tree. An exception object carries nothing but its class: the code and
// the fixed message. The thrower's location text goes to the message stream, which nothing reads.
#include <ostream>

#include "runtime/message_stream.h"

namespace velmora::zb {

// Root of the tree. Its two pure virtual functions keep it and the families abstract, so only
// classes from the concrete table can be thrown.
class AException {
 public:
  virtual ~AException();
  // The concrete classes return string literals, so the pointer stays valid after the exception
  // object is gone.
  virtual const char* zMessage() const = 0;
  // Concrete classes also offer the same number as the constant kCode. iDecodeFpStatus returns
  // 201, 202 and 203 as plain numbers for underflow, overflow and division, so those rows and that
  // function must change together.
  virtual int iCode() const = 0;

 protected:
  // Construction and copying are protected, so outside code cannot copy an exception through a
  // base reference and lose its concrete class.
  AException() = default;
  AException(const AException&) = default;
  AException& operator=(const AException&) = default;
};

// The abstract families: (name, base).
#define VELMORA_EXCEPTION_FAMILIES(X) \
  X(AResourceErr, AException)         \
  X(AInterfaceErr, AException)        \
  X(AFloatPointErr, AException)       \
  X(AMathError, AException)           \
  X(AIllegalOperation, AMathError)    \
  X(ACalculusError, AMathError)       \
  X(AMatrixError, AMathError)         \
  X(AUndefResult, AMathError)         \
  X(AProgramErr, AException)

// The concrete classes: (name, family, code, message).
#define VELMORA_EXCEPTIONS(X)                                                         \
  X(CMallocFail, AResourceErr, 1, "HEAP MEMORY ALLOCATION FAILURE")                   \
  X(CHeapOverflow, AResourceErr, 2, "MAX HEAP SIZE OVERFLOW")                         \
  X(CIllegalOperandType, AInterfaceErr, 102, "ILLEGAL TYPE OF OPERAND")               \
  X(CIllegalTextInput, AInterfaceErr, 104, "ILLEGAL FORMAT OF INPUT STRING")          \
  X(CInvalidData, AInterfaceErr, 105, "INVALID FLOATING POINT DATA")                  \
  X(CIndexOutOfRange, AInterfaceErr, 106, "INDEX IS OUT OF RANGE")                    \
  X(CFloatUnderflow, AFloatPointErr, 201, "FLOATING POINT UNDERFLOW")                 \
  X(CFloatOverflow, AFloatPointErr, 202, "FLOATING POINT OVERFLOW")                   \
  X(CDivideByZero, AFloatPointErr, 203, "FLOATING POINT DIVISION ZERO BY ZERO")       \
  X(CComplexAssign, AIllegalOperation, 301, "ASSIGN COMPLEX TO REAL")                 \
  X(CAssignImOfReal, AIllegalOperation, 302, "ASSIGN TO IMAGINARY PART OF REAL")      \
  X(CComplexCompare, AIllegalOperation, 303, "COMPARE COMPLEX NUMBERS")               \
  X(CTooBigArgument, ACalculusError, 401, "TOO BIG ABS VALUE OF ARGUMENT")            \
  X(CTooBigExponent, ACalculusError, 402, "TOO BIG ABS VALUE OF EXPONENT")            \
  X(CUpdateFailure, ACalculusError, 404, "UPDATE OPERATION FAILURE")                  \
  X(CIncopatibleSize, AMatrixError, 501, "OPERANDS' DIMENSIONS MISMATCH")             \
  X(CSingularMatrix, AMatrixError, 502, "SINGULAR MATRIX")                            \
  X(CIndefiniteMatrix, AMatrixError, 503, "INDEFINITE HERMITIAN MATRIX")              \
  X(CDivZeroByZero, AUndefResult, 601, "DIVIDE ZERO BY ZERO")                         \
  X(CDivInfByInf, AUndefResult, 602, "DIVIDE INFINITY BY INFINITY")                   \
  X(CMultInfByZero, AUndefResult, 603, "MULTIPLY INFINITY BY ZERO")                   \
  X(CSubtrInfFromInf, AUndefResult, 605, "SUBTRACT INFINITY FROM INFINITY")           \
  X(CRemDivByZero, AUndefResult, 606, "REMAINDER WITH ZERO DENOMINATOR")              \
  X(CIntQuotDivByZero, AUndefResult, 607, "INT QUOTIENT WITH ZERO DENOMINATOR")       \
  X(CReImOfInfinity, AUndefResult, 608, "RE/IM PART OF UNSIGNED INFINITY")            \
  X(CInvalidArg, AProgramErr, 10001, "INVALID FUNCTION ARGUMENT")                     \
  X(CBufOverflow, AProgramErr, 10003, "INTERNAL BUFFER OVERFLOW")                     \
  X(CWrongCtor, AProgramErr, 10004, "WRONG CONSTRUCTOR USAGE")                        \
  X(CDummyCall, AProgramErr, 10005, "CALLING DUMMY FUNCTION")

// A family adds no overrides and so stays abstract. The default constructor has to be restated
// because declaring the copy constructor suppresses the implicit one.
#define VELMORA_DECLARE_FAMILY(name, base) \
  class name : public base {               \
   protected:                              \
    name() = default;                      \
    name(const name&) = default;           \
    name& operator=(const name&) = default; \
  };
// Classes are declared in row order, so a family must stand below its base: AMathError comes
// before AIllegalOperation, which derives from it.
VELMORA_EXCEPTION_FAMILIES(VELMORA_DECLARE_FAMILY)
#undef VELMORA_DECLARE_FAMILY

#define VELMORA_DECLARE_EXCEPTION(name, family, code, message)      \
  class name final : public family {                                \
   public:                                                          \
    static constexpr int kCode = code;                              \
    explicit name(std::ostream&) {}                                 \
    name(const name&) = default;                                    \
    const char* zMessage() const override { return message; }       \
    int iCode() const override { return code; }                     \
  };
VELMORA_EXCEPTIONS(VELMORA_DECLARE_EXCEPTION)
#undef VELMORA_DECLARE_EXCEPTION

// Every throw site: rewind the message stream, write the location text and a NUL, throw.
template <class E, class... Parts>
[[noreturn]] void Throw(const Parts&... location) {
  // Rewinding lets each message start at the front of the stream. The closing NUL ends the text
  // there, so that the tail of a longer earlier message is not taken as part of it. The parts are
  // written in argument order.
  std::ostream& stream = RewindMessageStream();
  (stream << ... << location) << '\0';
  // The concrete constructors ignore the stream; it is passed because they have no default
  // constructor. The object is thrown with its exact class E, so Throw<CDivideByZero> can be
  // caught as CDivideByZero, AFloatPointErr or AException, and iCode gives 203 in each case.
  throw E(stream);
}

}  // namespace velmora::zb
