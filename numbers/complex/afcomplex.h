/*
 * Builds the complex branch from two lists of operations that are written once and expanded
 * several times: with VELMORA_DECLARE in the abstract class that introduces them, and with
 * VELMORA_OVERRIDE in CFComplex4, CFComplex8 and CFComplexX. A concrete class expands both lists,
 * since AFComplexFloat derives from AFComplex. A second stage such as roHelpAssign is a virtual
 * call on the source with the target as its argument, so the classes of both are known when its
 * body runs. The two classes here hold no data; the parts and the layout live in the concrete
 * classes.
 */
#pragma once
// AFComplex: the finite complex numbers, with the second stages of the in-place operations whose
// target is complex; AFComplexFloat: the complex floating numbers, with layout queries, in-place
// unary operations, part setters, assignment, compound assignment and reverse second stages.
// Their operations stand where the ordered branch has its own, different ones.
#include "numbers/acomplex.h"

// For roHelpReUpdate, roHelpImUpdate and roHelpAssign this object is the source and stays
// unchanged, while the argument is written and returned. A CFComplex8 holding 1.5 + 2i, asked for
// roHelpImUpdate with a CFReal4, picks its imaginary part, narrows it, reads the status and then
// stores 2 in the argument. The list stays defined after this header because the concrete classes
// expand it again.
#define VELMORA_AFCOMPLEX_OPS(X)                                         \
  VELMORA_OVER_REAL_FLOAT_TARGETS(X, PURE, ANumber&, roHelpReUpdate)     \
  VELMORA_OVER_REAL_FLOAT_TARGETS(X, PURE, ANumber&, roHelpImUpdate)     \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpAssign)          \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpAddUpdate)       \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpSubtrUpdate)     \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpMultUpdate)      \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpDivUpdate)

// A new PURE row needs a body in each concrete class, because their headers expand this same list
// as overrides. The in-place rows return AFComplexFloat&, so a call can be chained without knowing
// the precision of the object.
#define VELMORA_AFCOMPLEXFLOAT_OPS(X)                                  \
  X(PURE, ulong, unElementType, ())                                    \
  X(PURE, AIsotop&, roGetIsotop, ())                                   \
  X(PURE, AIsotop&, roGetIsotopForMantissa, (ulong))                   \
  X(PURE, ulong, unGetExponentLength, ())                              \
  X(PURE, ulong, unGetMantissaLength, ())                              \
  X(PURE, void, GetValue, (float*))                                    \
  X(PURE, void, GetValue, (double*))                                   \
  X(PURE, AFComplexFloat&, roNegateUpdate, ())                         \
  X(PURE, AFComplexFloat&, roInverseUpdate, ())                        \
  X(PURE, AFComplexFloat&, roConjUpdate, ())                           \
  X(PURE, AFComplexFloat&, roSqrtUpdate, ())                           \
  X(PURE, AFComplexFloat&, roInverseSqrtUpdate, ())                    \
  X(PURE, AFComplexFloat&, roMultByPwr2Update, (slong))                \
  X(PURE, AFComplexFloat&, roAssignToRe, (AFReal&))                    \
  X(PURE, AFComplexFloat&, roAssignToRe, (double))                     \
  X(PURE, AFComplexFloat&, roAssignToRe, (float))                      \
  X(PURE, AFComplexFloat&, roAssignToRe, (ulong))                      \
  X(PURE, AFComplexFloat&, roAssignToRe, (slong))                      \
  X(PURE, AFComplexFloat&, roAssignToIm, (AFReal&))                    \
  X(PURE, AFComplexFloat&, roAssignToIm, (double))                     \
  X(PURE, AFComplexFloat&, roAssignToIm, (float))                      \
  X(PURE, AFComplexFloat&, roAssignToIm, (ulong))                      \
  X(PURE, AFComplexFloat&, roAssignToIm, (slong))                      \
  X(PURE, AFComplexFloat&, operator=, (double))                        \
  X(PURE, AFComplexFloat&, operator=, (float))                         \
  X(PURE, AFComplexFloat&, operator=, (ulong))                         \
  X(PURE, AFComplexFloat&, operator=, (slong))                         \
  X(PURE, AFComplexFloat&, operator+=, (AFComplex&))                   \
  X(PURE, AFComplexFloat&, operator+=, (AFReal&))                      \
  X(PURE, AFComplexFloat&, operator+=, (double))                       \
  X(PURE, AFComplexFloat&, operator+=, (float))                        \
  X(PURE, AFComplexFloat&, operator+=, (ulong))                        \
  X(PURE, AFComplexFloat&, operator+=, (slong))                        \
  X(PURE, AFComplexFloat&, operator-=, (AFComplex&))                   \
  X(PURE, AFComplexFloat&, operator-=, (AFReal&))                      \
  X(PURE, AFComplexFloat&, operator-=, (double))                       \
  X(PURE, AFComplexFloat&, operator-=, (float))                        \
  X(PURE, AFComplexFloat&, operator-=, (ulong))                        \
  X(PURE, AFComplexFloat&, operator-=, (slong))                        \
  X(PURE, AFComplexFloat&, operator*=, (AFComplex&))                   \
  X(PURE, AFComplexFloat&, operator*=, (AFReal&))                      \
  X(PURE, AFComplexFloat&, operator*=, (double))                       \
  X(PURE, AFComplexFloat&, operator*=, (float))                        \
  X(PURE, AFComplexFloat&, operator*=, (ulong))                        \
  X(PURE, AFComplexFloat&, operator*=, (slong))                        \
  X(PURE, AFComplexFloat&, operator/=, (AFComplex&))                   \
  X(PURE, AFComplexFloat&, operator/=, (AFReal&))                      \
  X(PURE, AFComplexFloat&, operator/=, (double))                       \
  X(PURE, AFComplexFloat&, operator/=, (float))                        \
  X(PURE, AFComplexFloat&, operator/=, (ulong))                        \
  X(PURE, AFComplexFloat&, operator/=, (slong))                        \
  X(PURE, AFComplexFloat&, roAssign, (AFComplex&))                     \
  X(PURE, AFComplexFloat&, roAssign, (AFReal&))                        \
  X(PURE, ANumber&, roHelpMultRevAssign, (CFFractional&))              \
  X(PURE, ANumber&, roHelpMultRevAssign, (CFIntegerX&))                \
  X(PURE, ANumber&, roHelpDivRevAssign, (CFFractional&))               \
  X(PURE, ANumber&, roHelpDivRevAssign, (CFIntegerX&))                 \
  VELMORA_OVER_REAL_FLOAT_TARGETS(X, PURE, ANumber&, roHelpAbsUpdate)

namespace velmora {

class AFComplex : public AComplex {
 public:
  // Answers for the class and does not look at the stored parts; the concrete complex classes
  // inherit it as it stands.
  bool bIsFinite() const override { return true; }

  VELMORA_AFCOMPLEX_OPS(VELMORA_DECLARE)

 protected:
  // Declaring the copy constructor below suppresses the implicit default constructor, so it is
  // asked for here. Constructors such as CFComplex4(float, float) name no base initialiser and
  // therefore need it.
  constexpr AFComplex() = default;
  constexpr AFComplex(const AFComplex&) = default;
};

class AFComplexFloat : public AFComplex {
 public:
  bool bIsFloat() const override { return true; }

  VELMORA_AFCOMPLEXFLOAT_OPS(VELMORA_DECLARE)

 protected:
  constexpr AFComplexFloat() = default;
  // The defaulted copy constructors of the concrete classes call this one for their base part.
  // Being protected, it is reachable only from derived classes and the class itself.
  constexpr AFComplexFloat(const AFComplexFloat&) = default;
};

// Any operator= that a class declares, even the implicit copy assignment, hides the inherited
// ones, so the concrete classes bring the base set back into view. An override with the same
// parameters takes precedence over the name brought in, so the two do not clash.
#define VELMORA_COMPLEX_FLOAT_USING \
  VELMORA_NUMBER_USING              \
  using AFComplexFloat::operator=;

}  // namespace velmora
