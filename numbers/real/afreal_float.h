/*
 * Declares the layer that the real floating classes share, from a single table of operations that
 * is expanded more than once. The base class expands it into virtual declarations and the concrete
 * classes expand it again into overrides, so both sides stay in step. Rows marked PURE leave the
 * body to the concrete class, while rows marked BASE get one body for the whole layer. The
 * constructors are protected, so a number comes into being only as an object of a derived class,
 * and roMake hands it back as a reference to this base.
 */
#pragma once
// AFRealFloat: the real floating numbers (single, double, multi-precision). Adds precision
// descriptors, exponent access, limits, in-place unary operations, assignment and compound
// assignment, and the reverse second stages that an exact operand hands back to a floating one.
#include <string_view>

#include "numbers/afreal.h"

// X is the callback that turns a row into code. Take the row for roSetMax: VELMORA_DECLARE makes
// it a virtual function with = 0 in the base, and VELMORA_OVERRIDE_REAL makes it an override in
// CFReal4. For a BASE row such as roConjUpdate the override callback yields nothing, so turning
// BASE into PURE obliges the concrete classes to supply a body. The parameter list has its own
// parentheses so that it travels as one macro argument. The last three rows each unfold into
// three, for CFRealX, CFReal8 and CFReal4.
#define VELMORA_AFREALFLOAT_OPS(X)                                          \
  X(PURE, ulong, unElementType, ())                                         \
  X(PURE, AIsotop&, roGetIsotop, ())                                        \
  X(PURE, AIsotop&, roGetIsotopForMantissa, (ulong))                        \
  X(PURE, ulong, unGetExponentLength, ())                                   \
  X(PURE, ulong, unGetMantissaLength, ())                                   \
  X(PURE, ANumber&, roGetExponent, ())                                      \
  X(PURE, void, GetValue, (float*))                                         \
  X(PURE, void, GetValue, (double*))                                        \
  X(PURE, void, AssignExponent, (slong))                                    \
  X(PURE, slong, lGetExponent, ())                                          \
  X(PURE, AFRealFloat&, roSetMinPositive, ())                               \
  X(PURE, AFRealFloat&, roSetMax, ())                                       \
  X(PURE, AFRealFloat&, roSetEpsilon, ())                                   \
  X(PURE, AFRealFloat&, roNegateUpdate, ())                                 \
  X(PURE, AFRealFloat&, roInverseUpdate, ())                                \
  X(PURE, AFRealFloat&, roAssignAbs, (AFComplexFloat&))                     \
  X(PURE, AFRealFloat&, roAssignAbs, (AFRealFloat&))                        \
  X(PURE, AFRealFloat&, roAssignAbs, (ANumber&))                            \
  X(PURE, AFRealFloat&, roAbsUpdate, ())                                    \
  X(BASE, AFRealFloat&, roConjUpdate, ())                                   \
  X(PURE, AFRealFloat&, roSqrtUpdate, ())                                   \
  X(PURE, AFRealFloat&, roInverseSqrtUpdate, ())                            \
  X(PURE, AFRealFloat&, roMultByPwr2Update, (slong))                        \
  X(PURE, AFRealFloat&, roSubtrRevUpdate, (AFRealFloat&))                   \
  X(PURE, AFRealFloat&, roDivRevUpdate, (AFRealFloat&))                     \
  X(PURE, AFRealFloat&, roAssignRe, (AFComplexFloat&))                      \
  X(BASE, AFRealFloat&, roAssignRe, (ANumber&))                             \
  X(PURE, AFRealFloat&, roAssignIm, (AFComplexFloat&))                      \
  X(BASE, AFRealFloat&, roAssignIm, (ANumber&))                             \
  X(PURE, AFRealFloat&, operator=, (double))                                \
  X(PURE, AFRealFloat&, operator=, (float))                                 \
  X(PURE, AFRealFloat&, operator=, (ulong))                                 \
  X(PURE, AFRealFloat&, operator=, (slong))                                 \
  X(PURE, AFRealFloat&, operator+=, (AFReal&))                              \
  X(PURE, AFRealFloat&, operator+=, (double))                               \
  X(PURE, AFRealFloat&, operator+=, (float))                                \
  X(PURE, AFRealFloat&, operator+=, (ulong))                                \
  X(PURE, AFRealFloat&, operator+=, (slong))                                \
  X(PURE, AFRealFloat&, operator-=, (AFReal&))                              \
  X(PURE, AFRealFloat&, operator-=, (double))                               \
  X(PURE, AFRealFloat&, operator-=, (float))                                \
  X(PURE, AFRealFloat&, operator-=, (ulong))                                \
  X(PURE, AFRealFloat&, operator-=, (slong))                                \
  X(PURE, AFRealFloat&, operator*=, (AFReal&))                              \
  X(PURE, AFRealFloat&, operator*=, (double))                               \
  X(PURE, AFRealFloat&, operator*=, (float))                                \
  X(PURE, AFRealFloat&, operator*=, (ulong))                                \
  X(PURE, AFRealFloat&, operator*=, (slong))                                \
  X(PURE, AFRealFloat&, operator/=, (AFReal&))                              \
  X(PURE, AFRealFloat&, operator/=, (double))                               \
  X(PURE, AFRealFloat&, operator/=, (float))                                \
  X(PURE, AFRealFloat&, operator/=, (ulong))                                \
  X(PURE, AFRealFloat&, operator/=, (slong))                                \
  X(PURE, AFRealFloat&, roAssign, (AFReal&))                                \
  X(PURE, ANumber&, roHelpMultRevAssign, (CFFractional&))                   \
  X(PURE, ANumber&, roHelpMultRevAssign, (CFIntegerX&))                     \
  X(PURE, ANumber&, roHelpDivRevAssign, (CFFractional&))                    \
  X(PURE, ANumber&, roHelpDivRevAssign, (CFIntegerX&))                      \
  VELMORA_OVER_REAL_FLOAT_TARGETS(X, PURE, ANumber&, roHelpAbsUpdate)       \
  VELMORA_OVER_REAL_FLOAT_TARGETS(X, PURE, ANumber&, roHelpSubtrRevUpdate)  \
  VELMORA_OVER_REAL_FLOAT_TARGETS(X, PURE, ANumber&, roHelpDivRevUpdate)

namespace velmora {

class AFRealFloat : public AFReal {
 public:
  // Answered at this level, so a concrete class need not supply it.
  bool bIsFloat() const override { return true; }

  // A BASE row becomes a declaration without = 0 and needs a definition for this class, as
  // roConjUpdate has; the PURE rows keep the class abstract.
  VELMORA_AFREALFLOAT_OPS(VELMORA_DECLARE)

  // The real floating number a text in floating syntax denotes, of the narrowest class that
  // its digits and its binary exponent need; nothing is trimmed. The view form reads exactly
  // its characters. A result below the single or double range is +0 with the underflow flag
  // left raised.
  static AFRealFloat& roMake(const char* in_zSource, CPoolRef& in_rPoolRef);
  static AFRealFloat& roMake(std::string_view in_sSource, CPoolRef& in_rPoolRef);

 protected:
  // These are constexpr so that the constexpr constructors of CFReal4 and CFReal8 can call them.
  // The copy constructor runs when roCloneBlock copy-constructs a concrete number.
  constexpr AFRealFloat() = default;
  constexpr AFRealFloat(const AFRealFloat&) = default;
};

// For use inside a derived class. A name declared there hides the base's overloads of that name:
// overriding roAssignRe(AFComplexFloat&) would hide roAssignRe(ANumber&), a BASE row that gets no
// override. The using lines make it visible again; another name with overloads in both modes would
// need a line here too.
#define VELMORA_REAL_FLOAT_USING    \
  VELMORA_REAL_USING                \
  using AFRealFloat::roAssignRe;    \
  using AFRealFloat::roAssignIm;    \
  using AFRealFloat::operator=;

}  // namespace velmora
