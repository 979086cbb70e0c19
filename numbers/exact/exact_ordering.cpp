// Order, remainder and integer quotient of multi-word integers and fractions. Quotients are
// truncated toward zero and remainders take the sign of the dividend; every comparison is exact.
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/exact_division.h"
#include "numbers/exact/exact_temporaries.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// The two flags ask for the quotient and the remainder, in that order; only the member asked for
// is read from the pair.
ANumber& roQuotient(AFInteger& in_rX, AFInteger& in_rY) {
  return *sDivideIntegers(in_rX, in_rY, true, false).pQuotient;
}
ANumber& roRemainder(AFInteger& in_rX, AFInteger& in_rY) {
  return *sDivideIntegers(in_rX, in_rY, false, true).pRemainder;
}

}  // namespace

// Multi-word integer n as the divisor or the right-hand side.
bool CFIntegerX::bHelpGreater(CFIntegerX& in_rX) { return iCompareIntegers(in_rX, *this) > 0; }
// In the Help methods the argument is the left operand, so this answers x < n, with n being this
// object.
bool CFIntegerX::bHelpLess(CFIntegerX& in_rX) { return iCompareIntegers(in_rX, *this) < 0; }
bool CFIntegerX::bHelpGreater(CFFractional& in_rX) { return iCompareExactNumbers(in_rX, *this) > 0; }
bool CFIntegerX::bHelpLess(CFFractional& in_rX) { return iCompareExactNumbers(in_rX, *this) < 0; }

// A machine dividend is not always smaller than a multi-word divisor: +2^31 is a CFIntegerX, so
// -2^31 by it leaves 0, and 4000000000 by 3000000000 leaves 1000000000. Returning m unchanged
// would be wrong.
ANumber& CFIntegerX::roHelpRem(slong in_sM) {
  CLocalInteger x(in_sM);
  return roRemainder(*x, *this);
}
ANumber& CFIntegerX::roHelpRem(ulong in_unM, bool in_bNonNegative) {
  CLocalInteger x(in_unM, in_bNonNegative);
  return roRemainder(*x, *this);
}
ANumber& CFIntegerX::roHelpRem(CFIntegerX& in_rX) { return roRemainder(in_rX, *this); }

// For the same reason the quotient cannot be assumed to be 0: -2^31 by +2^31 gives -1.
ANumber& CFIntegerX::roHelpIntQuot(slong in_sM) {
  CLocalInteger x(in_sM);
  return roQuotient(*x, *this);
}
ANumber& CFIntegerX::roHelpIntQuot(ulong in_unM, bool in_bNonNegative) {
  CLocalInteger x(in_unM, in_bNonNegative);
  return roQuotient(*x, *this);
}
ANumber& CFIntegerX::roHelpIntQuot(CFIntegerX& in_rX) { return roQuotient(in_rX, *this); }

SIntDivPair CFIntegerX::sHelpIntDiv(slong in_sM) {
  CLocalInteger x(in_sM);
  return sDivideIntegers(*x, *this, true, true);
}
SIntDivPair CFIntegerX::sHelpIntDiv(ulong in_unM, bool in_bNonNegative) {
  CLocalInteger x(in_unM, in_bNonNegative);
  return sDivideIntegers(*x, *this, true, true);
}
// One division yields both results: -5000000000 by 3000000000 gives -1 and -2000000000.
SIntDivPair CFIntegerX::sHelpIntDiv(CFIntegerX& in_rX) {
  return sDivideIntegers(in_rX, *this, true, true);
}

namespace {

// The remainder of p/q by n, x - k·n with k = [p / (q·n)], and k too when asked for; a k that is
// not asked for is a temporary like the others.
SIntDivPair sDivideFractionByInteger(CFFractional& in_rX, CFIntegerX& in_rN, bool in_bQuotient) {
  // Filled through the reference capture, because roWithTemporaries hands back a single number
  // while two may be wanted.
  SIntDivPair pair;
  roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pQN;
    ANumber* pKN;
    {
      // What is made in this scope is released once the body has returned, so only intermediate
      // values belong here, and the guard must end before a result is made.
      CToggleClassGuard toggle(rRef);
      pQN = &(in_rX.roDenominator() * in_rN);
      // With x = 20000000001/2 and n = 3000000000, q·n is 6000000000, k is 3 and k·n is
      // 9000000000, which leaves 2000000001/2.
      pKN = &(roQuotient(in_rX.roNumerator(), rInteger(*pQN)) * in_rN);
    }
    // The k made under the guard does not outlive the call, so a wanted quotient is divided out
    // again in the caller's allocation class.
    if (in_bQuotient) pair.pQuotient = &roQuotient(in_rX.roNumerator(), rInteger(*pQN));
    pair.pRemainder = &(in_rX - *pKN);
    return *pair.pRemainder;
  });
  return pair;
}

}  // namespace

// x = p/q by n: k = [p / (q·n)].
ANumber& CFIntegerX::roHelpIntQuot(CFFractional& in_rX) {
  return roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pQN;
    {
      CToggleClassGuard toggle(rRef);
      pQN = &(in_rX.roDenominator() * *this);
    }
    // One integer division is enough, because truncating p / (q·n) equals truncating (p/q) / n.
    // rInteger is an unchecked cast; it holds here since q and n are both integers.
    return roQuotient(in_rX.roNumerator(), rInteger(*pQN));
  });
}
ANumber& CFIntegerX::roHelpRem(CFFractional& in_rX) {
  return *sDivideFractionByInteger(in_rX, *this, false).pRemainder;
}
SIntDivPair CFIntegerX::sHelpIntDiv(CFFractional& in_rX) {
  return sDivideFractionByInteger(in_rX, *this, true);
}

// Fraction c/d as the divisor or the right-hand side.
bool CFFractional::operator>(slong in_sM) {
  CLocalInteger m(in_sM);
  return iCompareExactNumbers(*this, *m) > 0;
}
// An unsigned operand has no sign to pass, hence the fixed true: 4000000000 stays positive and
// becomes a one-limb CFIntegerX.
bool CFFractional::operator>(ulong in_unM) {
  CLocalInteger m(in_unM, true);
  return iCompareExactNumbers(*this, *m) > 0;
}
bool CFFractional::operator<(slong in_sM) {
  CLocalInteger m(in_sM);
  return iCompareExactNumbers(*this, *m) < 0;
}
bool CFFractional::operator<(ulong in_unM) {
  CLocalInteger m(in_unM, true);
  return iCompareExactNumbers(*this, *m) < 0;
}
// Unlike in the operators above, this fraction stands on the right here: bHelpGreater asks whether
// the argument is greater than c/d.
bool CFFractional::bHelpGreater(CFIntegerX& in_rN) { return iCompareExactNumbers(in_rN, *this) > 0; }
bool CFFractional::bHelpLess(CFIntegerX& in_rN) { return iCompareExactNumbers(in_rN, *this) < 0; }
bool CFFractional::bHelpGreater(CFFractional& in_rX) { return iCompareExactNumbers(in_rX, *this) > 0; }
bool CFFractional::bHelpLess(CFFractional& in_rX) { return iCompareExactNumbers(in_rX, *this) < 0; }

namespace {

// k = [x / (c/d)] = [(x_num·d) / (c·x_den)] for an exact dividend x, and x - k·c/d; only the
// results asked for survive.
SIntDivPair sDivideByFraction(AFRealExact& in_rX, CFFractional& in_rThis, bool in_bQuotient,
                              bool in_bRemainder) {
  SIntDivPair pair;
  roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    // Declared outside the guard's scope because the results below still read them; the objects
    // themselves last until the release after the body.
    ANumber* pNumerator;
    ANumber* pDenominator;
    ANumber* pKThis = nullptr;
    {
      CToggleClassGuard toggle(rRef);
      // For 7/2 by 2/3 the products are 21 and 4, so k is 5, k·c/d is 10/3 and the remainder is
      // 1/6. For -7/2, k is -5 and the remainder -1/6.
      pNumerator = &(in_rX.roNumerator() * in_rThis.roDenominator());
      pDenominator = &(in_rThis.roNumerator() * in_rX.roDenominator());
      if (in_bRemainder) {
        ANumber& rK = roQuotient(rInteger(*pNumerator), rInteger(*pDenominator));
        pKThis = &(rK * in_rThis);
      }
    }
    if (in_bQuotient) pair.pQuotient = &roQuotient(rInteger(*pNumerator), rInteger(*pDenominator));
    if (in_bRemainder) pair.pRemainder = &(in_rX - *pKThis);
    // At least one flag must be true; with neither, this would dereference a quotient that was not
    // made.
    return in_bRemainder ? *pair.pRemainder : *pair.pQuotient;
  });
  return pair;
}

}  // namespace

// The dividend sits in this frame, which outlasts the division. Integers use the same formula as
// fractions: 7 by 2/3 is [21 / 2] = 10.
ANumber& CFFractional::roHelpIntQuot(slong in_sM) {
  CLocalInteger x(in_sM);
  return *sDivideByFraction(*x, *this, true, false).pQuotient;
}
ANumber& CFFractional::roHelpIntQuot(ulong in_unM, bool in_bNonNegative) {
  CLocalInteger x(in_unM, in_bNonNegative);
  return *sDivideByFraction(*x, *this, true, false).pQuotient;
}
ANumber& CFFractional::roHelpIntQuot(CFIntegerX& in_rX) {
  return *sDivideByFraction(in_rX, *this, true, false).pQuotient;
}
ANumber& CFFractional::roHelpIntQuot(CFFractional& in_rX) {
  return *sDivideByFraction(in_rX, *this, true, false).pQuotient;
}
SIntDivPair CFFractional::sHelpIntDiv(slong in_sM) {
  CLocalInteger x(in_sM);
  return sDivideByFraction(*x, *this, true, true);
}
SIntDivPair CFFractional::sHelpIntDiv(ulong in_unM, bool in_bNonNegative) {
  CLocalInteger x(in_unM, in_bNonNegative);
  return sDivideByFraction(*x, *this, true, true);
}
SIntDivPair CFFractional::sHelpIntDiv(CFIntegerX& in_rX) {
  return sDivideByFraction(in_rX, *this, true, true);
}
SIntDivPair CFFractional::sHelpIntDiv(CFFractional& in_rX) {
  return sDivideByFraction(in_rX, *this, true, true);
}
// An integer dividend can leave a fraction: 1 by 2/3 has k = 1 and remainder 1/3.
ANumber& CFFractional::roHelpRem(slong in_sM) {
  CLocalInteger x(in_sM);
  return *sDivideByFraction(*x, *this, false, true).pRemainder;
}
ANumber& CFFractional::roHelpRem(ulong in_unM, bool in_bNonNegative) {
  CLocalInteger x(in_unM, in_bNonNegative);
  return *sDivideByFraction(*x, *this, false, true).pRemainder;
}
ANumber& CFFractional::roHelpRem(CFIntegerX& in_rX) {
  return *sDivideByFraction(in_rX, *this, false, true).pRemainder;
}
ANumber& CFFractional::roHelpRem(CFFractional& in_rX) {
  return *sDivideByFraction(in_rX, *this, false, true).pRemainder;
}

// Remainder and quotients of a floating dividend are not defined.
#define VELMORA_EXACT_FLOAT_DIVIDEND(Exact, Float)                                             \
  ANumber& Exact::roHelpRem(Float&) { zb::Throw<zb::CDummyCall>("SQuark::roRem(" #Exact "&)"); } \
  ANumber& Exact::roHelpIntQuot(Float&) {                                                     \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(" #Exact "&)");                              \
  }                                                                                           \
  SIntDivPair Exact::sHelpIntDiv(Float&) {                                                    \
    zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(" #Exact "&)");                                \
  }
// Each use defines three methods that throw without looking at either operand. The text names the
// exact class, which is the divisor, and not the floating one.
VELMORA_EXACT_FLOAT_DIVIDEND(CFIntegerX, CFRealX)
VELMORA_EXACT_FLOAT_DIVIDEND(CFIntegerX, CFReal8)
VELMORA_EXACT_FLOAT_DIVIDEND(CFIntegerX, CFReal4)
VELMORA_EXACT_FLOAT_DIVIDEND(CFFractional, CFRealX)
VELMORA_EXACT_FLOAT_DIVIDEND(CFFractional, CFReal8)
VELMORA_EXACT_FLOAT_DIVIDEND(CFFractional, CFReal4)
#undef VELMORA_EXACT_FLOAT_DIVIDEND

}  // namespace velmora
