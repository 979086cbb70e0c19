/*
 * Carries out arithmetic and output for an infinity that has neither sign nor direction, and so no
 * state of its own. Most results are therefore a plain clone, and the work lies in picking out the
 * cases that have no value, which throw. Operators with the infinity on the left test the right
 * operand for being finite or zero; the bHelp and roHelp members take the left operand as their
 * argument and return infinity for sums, differences and products and zero for quotients.
 */
#include "numbers/exact/cinf_unsigned.h"

#include "numbers/exact/cffractional.h"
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

// As the left operand: decided from the right operand's predicates, without dispatch.

ANumber& CInfUnsigned::roRe() { zb::Throw<zb::CReImOfInfinity>("CInfUnsigned::roRe: Re(inf)"); }
// Without a direction neither the real nor the imaginary part is determined, so both requests
// throw.
ANumber& CInfUnsigned::roIm() { zb::Throw<zb::CReImOfInfinity>("CInfUnsigned::roIm: Im(inf)"); }
// The absolute value lies on the real line, so the result changes class and is plus infinity.
ANumber& CInfUnsigned::roAbs() { return roNewInfSigned(true); }
ANumber& CInfUnsigned::roConj() { return roClone(); }
// There is no sign to turn round, so the negation is the same infinity.
ANumber& CInfUnsigned::operator-() { return roClone(); }
ANumber& CInfUnsigned::roMultByPwr2(slong) { return roClone(); }

// Returns false for a finite operand and throws for an infinite one, signed or not; it does not
// return true.
bool CInfUnsigned::operator==(ANumber& in_rY) {
  if (!in_rY.bIsFinite())
    zb::Throw<zb::CSubtrInfFromInf>("CInfUnsigned::operator==(ANumber&): inf - inf");
  return false;
}
bool CInfUnsigned::operator==(ulong) { return false; }
bool CInfUnsigned::operator==(slong) { return false; }

ANumber& CInfUnsigned::operator+(ANumber& in_rY) {
  // A single test is enough: a finite summand, real or complex, leaves the infinity as it is, and
  // with a second infinity of either class the sum has no value.
  if (!in_rY.bIsFinite())
    zb::Throw<zb::CSubtrInfFromInf>("CInfUnsigned::operator+(ANumber&): inf - inf");
  return roClone();
}
ANumber& CInfUnsigned::operator+(ulong) { return roClone(); }
ANumber& CInfUnsigned::operator+(slong) { return roClone(); }

ANumber& CInfUnsigned::operator-(ANumber& in_rY) {
  if (!in_rY.bIsFinite())
    zb::Throw<zb::CSubtrInfFromInf>("CInfUnsigned::operator-(ANumber&): inf - inf");
  return roClone();
}
ANumber& CInfUnsigned::operator-(ulong) { return roClone(); }
ANumber& CInfUnsigned::operator-(slong) { return roClone(); }

ANumber& CInfUnsigned::operator*(ANumber& in_rY) {
  // Zero is the sole excluded factor. Another infinity passes, since its bIsZero is false, and the
  // product is again infinity.
  if (in_rY.bIsZero()) zb::Throw<zb::CMultInfByZero>("CInfUnsigned::operator*(ANumber&): inf * 0");
  return roClone();
}
ANumber& CInfUnsigned::operator*(ulong in_unN) {
  if (in_unN == 0) zb::Throw<zb::CMultInfByZero>("CInfUnsigned::operator*(ulong): inf * 0");
  return roClone();
}
ANumber& CInfUnsigned::operator*(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CMultInfByZero>("CInfUnsigned::operator*(long): inf * 0");
  return roClone();
}

ANumber& CInfUnsigned::operator/(ANumber& in_rY) {
  // Zero is finite and so passes this test: INF / 0 is INF, and only infinite divisors throw.
  if (!in_rY.bIsFinite())
    zb::Throw<zb::CDivInfByInf>("CInfUnsigned::operator/(ANumber&): inf / inf");
  return roClone();
}
// The machine-integer forms need no zero test, for the same reason.
ANumber& CInfUnsigned::operator/(ulong) { return roClone(); }
ANumber& CInfUnsigned::operator/(slong) { return roClone(); }

std::ostream& CInfUnsigned::WriteFormatted(std::ostream& in_rStream, slong in_sWidth, slong, slong,
                                           slong) {
  // Three of the four format arguments are ignored; the text is placed by the width alone.
  return WriteInfinityField(in_rStream, in_sWidth, "INF");
}
std::ostream& CInfUnsigned::Write(std::ostream& in_rStream) { return in_rStream << "INF"; }

// As the right operand of x op inf.

#define VELMORA_CINFUNSIGNED_FALSE(mode, result, name, params) \
  result CInfUnsigned::name params { return false; }
// One body serves both x + inf and x - inf, because negating this infinity changes nothing.
#define VELMORA_CINFUNSIGNED_COPY(mode, result, name, params) \
  result CInfUnsigned::name params { return roClone(); }
VELMORA_OVER_ALL_OPERANDS(VELMORA_CINFUNSIGNED_FALSE, PURE, bool, bHelpEqual)
VELMORA_OVER_ALL_OPERANDS(VELMORA_CINFUNSIGNED_COPY, PURE, ANumber&, roHelpAddAssign)
VELMORA_OVER_ALL_OPERANDS(VELMORA_CINFUNSIGNED_COPY, PURE, ANumber&, roHelpSubtrAssign)
#undef VELMORA_CINFUNSIGNED_FALSE
#undef VELMORA_CINFUNSIGNED_COPY
ANumber& CInfUnsigned::roHelpSubtrAssign(ulong) { return roClone(); }
ANumber& CInfUnsigned::roHelpSubtrAssign(slong) { return roClone(); }

// Floating left operands may be zero; exact ones never are.
#define VELMORA_CINFUNSIGNED_FLOAT_LEFT(Float)                                            \
  ANumber& CInfUnsigned::roHelpMultAssign(Float& in_rX) {                                 \
    if (in_rX.bIsZero())                                                                  \
      zb::Throw<zb::CMultInfByZero>("CInfUnsigned::roHelpMultAssign(" #Float "&): inf * 0"); \
    return roClone();                                                                     \
  }                                                                                       \
  ANumber& CInfUnsigned::roHelpDivAssign(Float& in_rX) { return roNewComplexZeroOf(in_rX); }
// Generates product and quotient for each floating class. A product with zero throws, while the
// quotient x / inf is a complex zero obtained from the dividend, even where x is real.
VELMORA_FLOAT_CLASSES(VELMORA_CINFUNSIGNED_FLOAT_LEFT)
#undef VELMORA_CINFUNSIGNED_FLOAT_LEFT

ANumber& CInfUnsigned::roHelpMultAssign(CFFractional&) { return roClone(); }
ANumber& CInfUnsigned::roHelpMultAssign(CFIntegerX&) { return roClone(); }
// Exact dividends and machine integers give the integer 0, not a floating zero.
ANumber& CInfUnsigned::roHelpDivAssign(CFFractional&) { return roNewIntegerZero(); }
ANumber& CInfUnsigned::roHelpDivAssign(CFIntegerX&) { return roNewIntegerZero(); }
ANumber& CInfUnsigned::roHelpDivAssign(ulong) { return roNewIntegerZero(); }
ANumber& CInfUnsigned::roHelpDivAssign(slong) { return roNewIntegerZero(); }

}  // namespace velmora
