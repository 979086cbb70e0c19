/*
 * Carries out arithmetic, ordering and output for an infinity whose whole state is its sign.
 * Operators with the infinity on the left ask the right operand whether it is finite, real, zero
 * or positive and answer at once. The bHelp and roHelp members cover the opposite position: there
 * the infinity is the right operand and the argument is the left one, so signs and comparisons
 * must be read in that order. Results are a clone, the opposite infinity, the unsigned infinity, a
 * zero or, for remainders, the dividend. Forms without a value, such as inf - inf or inf * 0,
 * throw.
 */
#include "numbers/exact/cinf_signed.h"

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// Compares type codes, so an unsigned infinity, which is also not finite, is told apart from a
// signed one.
bool bIsSignedInfinity(const ANumber& in_rY) {
  return in_rY.unTypeCode() == rClassInfo(EClass::CInfSigned).unTypeCode;
}

// The cast is unchecked: call this only after bIsSignedInfinity has returned true for the same
// operand, as the && chains below do.
bool bSignOf(const ANumber& in_rInfinity) {
  return static_cast<const CInfSigned&>(in_rInfinity).bPositive;
}

}  // namespace

// As the left operand: decided from the right operand's predicates, without dispatch.

ANumber& CInfSigned::roIm() { return roNewIntegerZero(); }
// Also serves the products, quotients and differences below whenever the sign has to flip.
ANumber& CInfSigned::operator-() { return roNewInfSigned(!bPositive); }
// A power of two is a positive factor whatever its exponent, so the sign stays.
ANumber& CInfSigned::roMultByPwr2(slong) { return roClone(); }
bool CInfSigned::bIsPositive() { return bPositive; }
bool CInfSigned::bIsNegative() { return !bPositive; }

// Yields false or throws, but does not yield true: +INF == -INF is false, while +INF == +INF and a
// comparison with the unsigned infinity end in the throw.
bool CInfSigned::operator==(ANumber& in_rY) {
  if (in_rY.bIsFinite()) return false;
  if (bIsSignedInfinity(in_rY) && bSignOf(in_rY) != bPositive) return false;
  zb::Throw<zb::CSubtrInfFromInf>("CInfSigned::operator==(ANumber&): inf - inf");
}
bool CInfSigned::operator==(ulong) { return false; }
bool CInfSigned::operator==(slong) { return false; }

ANumber& CInfSigned::operator+(ANumber& in_rY) {
  // A finite real summand changes nothing, but a finite non-real one moves the result off the real
  // line, where the infinity has no sign.
  if (in_rY.bIsFinite()) return in_rY.bIsReal() ? roClone() : roNewInfUnsigned();
  // Like signs add up, so +INF + +INF is +INF. Opposite signs and the unsigned infinity fall
  // through to the throw.
  if (bIsSignedInfinity(in_rY) && bSignOf(in_rY) == bPositive) return roClone();
  zb::Throw<zb::CSubtrInfFromInf>("CInfSigned::operator+(ANumber&): inf - inf");
}
ANumber& CInfSigned::operator+(ulong) { return roClone(); }
ANumber& CInfSigned::operator+(slong) { return roClone(); }

ANumber& CInfSigned::operator-(ANumber& in_rY) {
  if (in_rY.bIsFinite()) return in_rY.bIsReal() ? roClone() : roNewInfUnsigned();
  // The sign test is the reverse of the one in operator+: +INF - (-INF) is +INF, while +INF -
  // (+INF) has no value and throws.
  if (bIsSignedInfinity(in_rY) && bSignOf(in_rY) != bPositive) return roClone();
  zb::Throw<zb::CSubtrInfFromInf>("CInfSigned::operator-(ANumber&): inf - inf");
}
ANumber& CInfSigned::operator-(ulong) { return roClone(); }
ANumber& CInfSigned::operator-(slong) { return roClone(); }

ANumber& CInfSigned::operator*(ANumber& in_rY) {
  // The zero test has to come before the test for real, or a non-real class holding zero would
  // yield an unsigned infinity instead of the exception.
  if (in_rY.bIsZero()) zb::Throw<zb::CMultInfByZero>("CInfSigned::operator*(ANumber&): inf * 0");
  if (!in_rY.bIsReal()) return roNewInfUnsigned();
  // The cast to AReal relies on the bIsReal test above. A signed infinity is accepted as a factor
  // here: -INF * -INF takes the operator-() branch and gives +INF.
  return static_cast<AReal&>(in_rY).bIsPositive() ? roClone() : operator-();
}
ANumber& CInfSigned::operator*(ulong in_unN) {
  if (in_unN == 0) zb::Throw<zb::CMultInfByZero>("CInfSigned::operator*(ulong): inf * 0");
  return roClone();
}
ANumber& CInfSigned::operator*(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CMultInfByZero>("CInfSigned::operator*(long): inf * 0");
  // For -INF and -2 the factor is negative, so operator-() returns +INF.
  return in_sN > 0 ? roClone() : operator-();
}

ANumber& CInfSigned::operator/(ANumber& in_rY) {
  // Infinite divisors are turned away first; otherwise the unsigned infinity, being non-real,
  // would reach the next line and produce a result.
  if (!in_rY.bIsFinite()) zb::Throw<zb::CDivInfByInf>("CInfSigned::operator/(ANumber&): inf / inf");
  // A zero divisor does not throw. It has no usable sign, so the quotient loses its own and
  // becomes the unsigned infinity, as it does for a non-real divisor.
  if (!in_rY.bIsReal() || in_rY.bIsZero()) return roNewInfUnsigned();
  return static_cast<AReal&>(in_rY).bIsPositive() ? roClone() : operator-();
}
ANumber& CInfSigned::operator/(ulong in_unN) { return in_unN != 0 ? roClone() : roNewInfUnsigned(); }
ANumber& CInfSigned::operator/(slong in_sN) {
  if (in_sN == 0) return roNewInfUnsigned();
  return in_sN > 0 ? roClone() : operator-();
}

bool CInfSigned::operator>(ANumber& in_rY) {
  // The position relative to a finite number or the opposite infinity depends on the own sign
  // alone: +INF > -INF is true, -INF > 5 is false. Other infinities have no order here and throw.
  if (in_rY.bIsFinite() || (bIsSignedInfinity(in_rY) && bSignOf(in_rY) != bPositive))
    return bPositive;
  zb::Throw<zb::CSubtrInfFromInf>("CInfSigned::operator>(ANumber&): inf - inf");
}
bool CInfSigned::operator>(ulong) { return bPositive; }
bool CInfSigned::operator>(slong) { return bPositive; }

bool CInfSigned::operator<(ANumber& in_rY) {
  // Accepts the same operands as operator> and returns the opposite answer, so the two conditions
  // must be kept alike.
  if (in_rY.bIsFinite() || (bIsSignedInfinity(in_rY) && bSignOf(in_rY) != bPositive))
    return !bPositive;
  zb::Throw<zb::CSubtrInfFromInf>("CInfSigned::operator<(ANumber&): inf - inf");
}
bool CInfSigned::operator<(ulong) { return !bPositive; }
bool CInfSigned::operator<(slong) { return !bPositive; }

std::ostream& CInfSigned::WriteFormatted(std::ostream& in_rStream, slong in_sWidth, slong, slong,
                                         slong) {
  // The width is the sole format argument that matters; the other three are ignored because there
  // are no digits to lay out.
  return WriteInfinityField(in_rStream, in_sWidth, bPositive ? "+INF" : "-INF");
}
std::ostream& CInfSigned::Write(std::ostream& in_rStream) {
  return in_rStream << (bPositive ? "+INF" : "-INF");
}

// As the right operand of x op inf: complex left operands leave the real line.

#define VELMORA_CINFSIGNED_NEVER_EQUAL(mode, result, name, params) \
  result CInfSigned::name params { return false; }
// Answers x > inf for the left operand x, not inf > x: 5 > -INF is true, so the result is the
// negated sign.
#define VELMORA_CINFSIGNED_GREATER(mode, result, name, params) \
  result CInfSigned::name params { return !bPositive; }
// Answers x < inf, which holds exactly when this is plus infinity.
#define VELMORA_CINFSIGNED_LESS(mode, result, name, params) \
  result CInfSigned::name params { return bPositive; }
// The truncated quotient of a real x by either infinity is the integer 0.
#define VELMORA_CINFSIGNED_ZERO_QUOTIENT(mode, result, name, params) \
  result CInfSigned::name params { return roNewIntegerZero(); }
// Equality is generated for all operand classes, order and integer quotient for the real ones
// alone. The integer quotients of machine integers are written out further down.
VELMORA_OVER_ALL_OPERANDS(VELMORA_CINFSIGNED_NEVER_EQUAL, PURE, bool, bHelpEqual)
VELMORA_OVER_REAL_OPERANDS(VELMORA_CINFSIGNED_GREATER, PURE, bool, bHelpGreater)
VELMORA_OVER_REAL_OPERANDS(VELMORA_CINFSIGNED_LESS, PURE, bool, bHelpLess)
VELMORA_OVER_REAL_OPERANDS(VELMORA_CINFSIGNED_ZERO_QUOTIENT, PURE, ANumber&, roHelpIntQuot)
#undef VELMORA_CINFSIGNED_NEVER_EQUAL
#undef VELMORA_CINFSIGNED_GREATER
#undef VELMORA_CINFSIGNED_LESS
#undef VELMORA_CINFSIGNED_ZERO_QUOTIENT

#define VELMORA_CINFSIGNED_COMPLEX_LEFT(Complex)                                              \
  ANumber& CInfSigned::roHelpAddAssign(Complex&) { return roNewInfUnsigned(); }               \
  ANumber& CInfSigned::roHelpSubtrAssign(Complex&) { return roNewInfUnsigned(); }             \
  ANumber& CInfSigned::roHelpMultAssign(Complex& in_rX) {                                     \
    if (in_rX.bIsZero())                                                                      \
      zb::Throw<zb::CMultInfByZero>("CInfSigned::roHelpMultAssign(" #Complex "&): inf * 0"); \
    return roNewInfUnsigned();                                                                \
  }                                                                                           \
  ANumber& CInfSigned::roHelpDivAssign(Complex& in_rX) { return roNewZeroOf(in_rX); }
VELMORA_CINFSIGNED_COMPLEX_LEFT(CFComplexX)
VELMORA_CINFSIGNED_COMPLEX_LEFT(CFComplex8)
VELMORA_CINFSIGNED_COMPLEX_LEFT(CFComplex4)
#undef VELMORA_CINFSIGNED_COMPLEX_LEFT

// Real and exact left operands: x + inf is inf, x - inf its negation, the remainder by an
// infinity is x itself and the quotient 0.
#define VELMORA_CINFSIGNED_REAL_LEFT(Real)                                         \
  ANumber& CInfSigned::roHelpAddAssign(Real&) { return roClone(); }                \
  ANumber& CInfSigned::roHelpSubtrAssign(Real&) { return operator-(); }            \
  ANumber& CInfSigned::roHelpRem(Real& in_rX) { return in_rX.roClone(); }          \
  SIntDivPair CInfSigned::sHelpIntDiv(Real& in_rX) {                               \
    ANumber& rQuotient = roNewIntegerZero();                                       \
    return {&rQuotient, &in_rX.roClone()};                                        \
  }
VELMORA_CINFSIGNED_REAL_LEFT(CFRealX)
VELMORA_CINFSIGNED_REAL_LEFT(CFReal8)
VELMORA_CINFSIGNED_REAL_LEFT(CFReal4)
VELMORA_CINFSIGNED_REAL_LEFT(CFFractional)
VELMORA_CINFSIGNED_REAL_LEFT(CFIntegerX)
#undef VELMORA_CINFSIGNED_REAL_LEFT

ANumber& CInfSigned::roHelpSubtrAssign(ulong) { return operator-(); }
// The infinity is the subtrahend, so its sign flips: 7 - (+INF) is -INF.
ANumber& CInfSigned::roHelpSubtrAssign(slong) { return operator-(); }

// The comparison with 0.0f also catches a negative zero, which has to throw like the positive one.
ANumber& CInfSigned::roHelpMultAssign(CFReal4& in_rX) {
  if (in_rX.fValue == 0.0f)
    zb::Throw<zb::CMultInfByZero>("CInfSigned::roHelpMultAssign(CFReal4&): inf * 0");
  return in_rX.fValue > 0.0f ? roClone() : operator-();
}
ANumber& CInfSigned::roHelpMultAssign(CFReal8& in_rX) {
  if (in_rX.dValue == 0.0)
    zb::Throw<zb::CMultInfByZero>("CInfSigned::roHelpMultAssign(CFReal8&): inf * 0");
  return in_rX.dValue > 0.0 ? roClone() : operator-();
}
ANumber& CInfSigned::roHelpMultAssign(CFRealX& in_rX) {
  if (in_rX.bIsZero())
    zb::Throw<zb::CMultInfByZero>("CInfSigned::roHelpMultAssign(CFRealX&): inf * 0");
  return in_rX.bIsPositive() ? roClone() : operator-();
}
// Exact operands of these two classes are not zero, so no test is made. Equal signs give plus
// infinity: for -INF and -1/2 both flags are false, they match, and the result is +INF.
ANumber& CInfSigned::roHelpMultAssign(CFFractional& in_rX) {
  return roNewInfSigned(bPositive == in_rX.bIsPositive());
}
ANumber& CInfSigned::roHelpMultAssign(CFIntegerX& in_rX) {
  return roNewInfSigned(bPositive == in_rX.bIsPositive());
}

// Floating dividends pass themselves to roNewZeroOf to obtain their zero, whereas exact and
// machine-integer dividends get the integer 0.
ANumber& CInfSigned::roHelpDivAssign(CFReal4& in_rX) { return roNewZeroOf(in_rX); }
ANumber& CInfSigned::roHelpDivAssign(CFReal8& in_rX) { return roNewZeroOf(in_rX); }
ANumber& CInfSigned::roHelpDivAssign(CFRealX& in_rX) { return roNewZeroOf(in_rX); }
ANumber& CInfSigned::roHelpDivAssign(CFFractional&) { return roNewIntegerZero(); }
ANumber& CInfSigned::roHelpDivAssign(CFIntegerX&) { return roNewIntegerZero(); }
ANumber& CInfSigned::roHelpDivAssign(ulong) { return roNewIntegerZero(); }
ANumber& CInfSigned::roHelpDivAssign(slong) { return roNewIntegerZero(); }

// Machine-integer dividends: the remainder by an infinity is the dividend, the quotient 0.
ANumber& CInfSigned::roHelpRem(ulong in_unMagnitude, bool in_bNonNegative) {
  // Joins magnitude and sign again: 5 with in_bNonNegative false gives the remainder -5.
  return AFInteger::roMake(in_unMagnitude, in_bNonNegative, rCurrentPoolRef());
}
ANumber& CInfSigned::roHelpRem(slong in_sN) {
  // A signed machine integer fits the one-word integer class, so the object is built directly.
  return roMakeInBlock<CFInteger4>(rCurrentPoolRef(), sizeof(CFInteger4), in_sN);
}
ANumber& CInfSigned::roHelpIntQuot(ulong, bool) { return roNewIntegerZero(); }
ANumber& CInfSigned::roHelpIntQuot(slong) { return roNewIntegerZero(); }
SIntDivPair CInfSigned::sHelpIntDiv(ulong in_unMagnitude, bool in_bNonNegative) {
  // The quotient is made before the remainder. For the magnitude 7 with a negative sign the pair
  // is 0 and -7.
  ANumber& rQuotient = roNewIntegerZero();
  return {&rQuotient, &roHelpRem(in_unMagnitude, in_bNonNegative)};
}
SIntDivPair CInfSigned::sHelpIntDiv(slong in_sN) {
  ANumber& rQuotient = roNewIntegerZero();
  return {&rQuotient, &roHelpRem(in_sN)};
}

}  // namespace velmora
