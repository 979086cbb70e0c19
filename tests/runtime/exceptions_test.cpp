/*
 * Throws the library's exception classes through zb::Throw and checks what a handler that catches
 * the common base by reference gets from them. Observe turns one caught exception into a plain
 * record, and the table test compares that record with its row, working out from the family name
 * which casts must succeed. The remaining tests cover copying and the text that zb::Throw leaves
 * in the message stream. That stream is shared by all throws, so its text has to be read before
 * the next throw replaces it.
 */
#include "runtime/exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace velmora {
namespace {

// Observe fills this record by position, so the flags must stay in the same order as its casts.
struct CExpected {
  int iCode;
  const char* zMessage;
  bool bResource, bInterface, bFloat, bMath, bIllegal, bCalculus, bMatrix, bUndef, bProgram;
};

// Throws E and records it through a reference to the base class, so the code and message come from
// virtual calls or base data and not from the static type E.
template <class E>
CExpected Observe() {
  try {
    zb::Throw<E>("Test::Observe");
  } catch (const zb::AException& e) {
    // The casts work on a pointer because a failed dynamic_cast then yields null, where a failed
    // reference cast would throw inside the handler.
    const zb::AException* p = &e;
    return {e.iCode(),
            e.zMessage(),
            dynamic_cast<const zb::AResourceErr*>(p) != nullptr,
            dynamic_cast<const zb::AInterfaceErr*>(p) != nullptr,
            dynamic_cast<const zb::AFloatPointErr*>(p) != nullptr,
            dynamic_cast<const zb::AMathError*>(p) != nullptr,
            dynamic_cast<const zb::AIllegalOperation*>(p) != nullptr,
            dynamic_cast<const zb::ACalculusError*>(p) != nullptr,
            dynamic_cast<const zb::AMatrixError*>(p) != nullptr,
            dynamic_cast<const zb::AUndefResult*>(p) != nullptr,
            dynamic_cast<const zb::AProgramErr*>(p) != nullptr};
  }
  // Reached only if the throw returned. The empty record has code 0, which no row of the table
  // expects.
  return {};
}

// Code, message and family of every class, as the caller catching by reference sees them.
TEST(Exceptions, EveryClassReportsItsCodeMessageAndFamily) {
  struct CRow {
    CExpected observed;
    int iCode;
    std::string sMessage;
    const char* zFamily;
  };
  // Observe runs while the array is being built, so all the throws are over before the first row
  // is checked.
  const CRow rows[] = {
      {Observe<zb::CMallocFail>(), 1, "HEAP MEMORY ALLOCATION FAILURE", "resource"},
      {Observe<zb::CHeapOverflow>(), 2, "MAX HEAP SIZE OVERFLOW", "resource"},
      {Observe<zb::CIllegalOperandType>(), 102, "ILLEGAL TYPE OF OPERAND", "interface"},
      {Observe<zb::CIllegalTextInput>(), 104, "ILLEGAL FORMAT OF INPUT STRING", "interface"},
      {Observe<zb::CInvalidData>(), 105, "INVALID FLOATING POINT DATA", "interface"},
      {Observe<zb::CIndexOutOfRange>(), 106, "INDEX IS OUT OF RANGE", "interface"},
      {Observe<zb::CFloatUnderflow>(), 201, "FLOATING POINT UNDERFLOW", "float"},
      {Observe<zb::CFloatOverflow>(), 202, "FLOATING POINT OVERFLOW", "float"},
      {Observe<zb::CDivideByZero>(), 203, "FLOATING POINT DIVISION ZERO BY ZERO", "float"},
      {Observe<zb::CComplexAssign>(), 301, "ASSIGN COMPLEX TO REAL", "illegal"},
      {Observe<zb::CAssignImOfReal>(), 302, "ASSIGN TO IMAGINARY PART OF REAL", "illegal"},
      {Observe<zb::CComplexCompare>(), 303, "COMPARE COMPLEX NUMBERS", "illegal"},
      {Observe<zb::CTooBigArgument>(), 401, "TOO BIG ABS VALUE OF ARGUMENT", "calculus"},
      {Observe<zb::CTooBigExponent>(), 402, "TOO BIG ABS VALUE OF EXPONENT", "calculus"},
      {Observe<zb::CUpdateFailure>(), 404, "UPDATE OPERATION FAILURE", "calculus"},
      {Observe<zb::CIncopatibleSize>(), 501, "OPERANDS' DIMENSIONS MISMATCH", "matrix"},
      {Observe<zb::CSingularMatrix>(), 502, "SINGULAR MATRIX", "matrix"},
      {Observe<zb::CIndefiniteMatrix>(), 503, "INDEFINITE HERMITIAN MATRIX", "matrix"},
      {Observe<zb::CDivZeroByZero>(), 601, "DIVIDE ZERO BY ZERO", "undef"},
      {Observe<zb::CDivInfByInf>(), 602, "DIVIDE INFINITY BY INFINITY", "undef"},
      {Observe<zb::CMultInfByZero>(), 603, "MULTIPLY INFINITY BY ZERO", "undef"},
      {Observe<zb::CSubtrInfFromInf>(), 605, "SUBTRACT INFINITY FROM INFINITY", "undef"},
      {Observe<zb::CRemDivByZero>(), 606, "REMAINDER WITH ZERO DENOMINATOR", "undef"},
      {Observe<zb::CIntQuotDivByZero>(), 607, "INT QUOTIENT WITH ZERO DENOMINATOR", "undef"},
      {Observe<zb::CReImOfInfinity>(), 608, "RE/IM PART OF UNSIGNED INFINITY", "undef"},
      {Observe<zb::CInvalidArg>(), 10001, "INVALID FUNCTION ARGUMENT", "program"},
      {Observe<zb::CBufOverflow>(), 10003, "INTERNAL BUFFER OVERFLOW", "program"},
      {Observe<zb::CWrongCtor>(), 10004, "WRONG CONSTRUCTOR USAGE", "program"},
      {Observe<zb::CDummyCall>(), 10005, "CALLING DUMMY FUNCTION", "program"},
  };
  for (const CRow& row : rows) {
    const CExpected& o = row.observed;
    const std::string family = row.zFamily;
    // Adds the expected code to each failure message, since the checks below are the same lines
    // for every row.
    SCOPED_TRACE(row.iCode);
    EXPECT_EQ(o.iCode, row.iCode);
    EXPECT_EQ(std::string(o.zMessage), row.sMessage);
    // Comparing two booleans tests both directions: the class must belong to its own family and to
    // none of the others.
    EXPECT_EQ(o.bResource, family == "resource");
    EXPECT_EQ(o.bInterface, family == "interface");
    EXPECT_EQ(o.bFloat, family == "float");
    EXPECT_EQ(o.bIllegal, family == "illegal");
    EXPECT_EQ(o.bCalculus, family == "calculus");
    EXPECT_EQ(o.bMatrix, family == "matrix");
    EXPECT_EQ(o.bUndef, family == "undef");
    // Four families share AMathError as a base. A row such as 502 must therefore match both the
    // matrix family and the math one, while a float error matches only its own.
    EXPECT_EQ(o.bMath, o.bIllegal || o.bCalculus || o.bMatrix || o.bUndef);
    EXPECT_EQ(o.bProgram, family == "program");
  }
}

TEST(Exceptions, CopyKeepsCodeAndMessage) {
  // The constructor takes the message stream. The copy is then read through the base class, as a
  // handler would see it.
  const zb::CSingularMatrix original(MessageStream());
  const zb::CSingularMatrix copy(original);
  const zb::AException& e = copy;
  EXPECT_EQ(e.iCode(), 502);
  EXPECT_STREQ(e.zMessage(), "SINGULAR MATRIX");
  // Only the concrete class may be created; the family class exists to be caught.
  static_assert(!std::is_abstract_v<zb::CSingularMatrix> && std::is_abstract_v<zb::AMatrixError>);
}

TEST(MessageStream, ThrowWritesLocationAndALongTextIsCut) {
  try {
    // The location and the further argument are written one after the other with nothing between
    // them, so the colon and the blank have to be part of the second text.
    zb::Throw<zb::CDivZeroByZero>("CFReal8::roHelpDivAssign(CFReal4&)", ": 0 / 0");
  } catch (const zb::AException&) {
  }
  EXPECT_STREQ(zMessageText(), "CFReal8::roHelpDivAssign(CFReal4&): 0 / 0");

  const std::string long_text(5000, 'x');
  // The overlong text must not change which exception arrives: the caller still gets the program
  // error it asked for.
  EXPECT_THROW(zb::Throw<zb::CBufOverflow>(long_text), zb::AProgramErr);
  // The buffer keeps one place for the closing NUL, so kMessageBufferSize - 1 characters of the
  // 5000 remain.
  EXPECT_EQ(std::string(zMessageText()), std::string(kMessageBufferSize - 1, 'x'));

  // The next throw rewinds a stream that a cut left failed.
  EXPECT_THROW(zb::Throw<zb::CBufOverflow>("short"), zb::CBufOverflow);
  EXPECT_STREQ(zMessageText(), "short");
}

}  // namespace
}  // namespace velmora
