// Remainder, integer quotient and both of exact numbers by a machine integer divisor: quotients
// truncated toward zero, remainders with the sign of the dividend.
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/exact_division.h"
#include "numbers/exact/exact_temporaries.h"
#include "numbers/exact/machine_division.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// x = N/D by an integer n: k = [N / (D·n)], and x - k·n.
SIntDivPair sDivideFraction(CFFractional& in_rX, AFInteger& in_rN, bool in_bQuotient,
                            bool in_bRemainder) {
  // One truncating integer division is enough, since [(N/D) / n] equals [N / (D·n)]. For 7/2 by 3,
  // D·n is 6, k is [7/6] = 1 and the remainder is 7/2 - 3 = 1/2.
  SIntDivPair pair;
  roWithTemporaries([&](CPoolRef& rRef) -> ANumber& {
    ANumber* pDN;
    ANumber* pKN = nullptr;
    {
      // The guard covers just the intermediates D·n and k·n. The results handed to the caller are
      // made after this block has closed and should stay outside it.
      CToggleClassGuard toggle(rRef);
      pDN = &(in_rX.roDenominator() * in_rN);
      if (in_bRemainder)
        pKN = &(*sDivideIntegers(in_rX.roNumerator(), rInteger(*pDN), true, false).pQuotient *
                in_rN);
    }
    // When both results are wanted the quotient is computed a second time, because the first k was
    // made under the guard as an intermediate.
    if (in_bQuotient)
      pair.pQuotient = sDivideIntegers(in_rX.roNumerator(), rInteger(*pDN), true, false).pQuotient;
    // pKN is set only when the remainder was asked for, so this condition must match the one
    // inside the guarded block.
    if (in_bRemainder) pair.pRemainder = &(in_rX - *pKN);
    // The lambda has to return one result, so at least one flag must be set. The caller reads the
    // results from pair, which the lambda fills by reference.
    return in_bQuotient ? *pair.pQuotient : *pair.pRemainder;
  });
  return pair;
}

}  // namespace

// 32-bit integers: the signed forms are the machine-integer divisions.
ANumber& CFInteger4::roRemLong(ulong in_unN) { return roRemainder(sValue, in_unN); }
ANumber& CFInteger4::roRemLong(slong in_sN) { return roRemainder(sValue, in_sN); }
ANumber& CFInteger4::roIntQuotLong(slong in_sN) { return roIntQuotient(sValue, in_sN); }
SIntDivPair CFInteger4::sIntDivLong(slong in_sN) { return sIntDivide(sValue, in_sN); }
// An unsigned magnitude with a separate sign can exceed the signed range, for example -4000000000,
// so the divisor becomes a local integer object and takes the general route.
ANumber& CFInteger4::roIntQuotLong(ulong in_unN, bool in_bPositive) {
  // The test has to come first, because sDivideIntegers requires a non-zero divisor.
  if (in_unN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFInteger4::roIntQuotLong(ulong): [n / 0]");
  CLocalInteger n(in_unN, in_bPositive);
  return *sDivideIntegers(*this, *n, true, false).pQuotient;
}
SIntDivPair CFInteger4::sIntDivLong(ulong in_unN, bool in_bPositive) {
  if (in_unN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFInteger4::sIntDivLong(ulong): n / 0");
  CLocalInteger n(in_unN, in_bPositive);
  // A single division supplies both results.
  return sDivideIntegers(*this, *n, true, true);
}

// Multi-word integers.
ANumber& CFIntegerX::roRemLong(ulong in_unN) {
  if (in_unN == 0) zb::Throw<zb::CRemDivByZero>("CFIntegerX::roRemLong(ulong): mod(n, 0)");
  // This overload has no sign argument, so the divisor is non-negative. The sign of a divisor
  // would not affect the remainder anyway.
  CLocalInteger n(in_unN, true);
  return *sDivideIntegers(*this, *n, false, true).pRemainder;
}
ANumber& CFIntegerX::roRemLong(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CRemDivByZero>("CFIntegerX::roRemLong(long): mod(n, 0)");
  CLocalInteger n(in_sN);
  return *sDivideIntegers(*this, *n, false, true).pRemainder;
}
ANumber& CFIntegerX::roIntQuotLong(ulong in_unN, bool in_bPositive) {
  if (in_unN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFIntegerX::roIntQuotLong(ulong): [n / 0]");
  CLocalInteger n(in_unN, in_bPositive);
  return *sDivideIntegers(*this, *n, true, false).pQuotient;
}
ANumber& CFIntegerX::roIntQuotLong(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFIntegerX::roIntQuotLong(long): [n / 0]");
  CLocalInteger n(in_sN);
  return *sDivideIntegers(*this, *n, true, false).pQuotient;
}
SIntDivPair CFIntegerX::sIntDivLong(ulong in_unN, bool in_bPositive) {
  if (in_unN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFIntegerX::sIntDivLong(ulong): n / 0");
  CLocalInteger n(in_unN, in_bPositive);
  // For 4294967296 by the magnitude 10 with a negative sign, the quotient is -429496729 and the
  // remainder 6, positive like the dividend.
  return sDivideIntegers(*this, *n, true, true);
}
SIntDivPair CFIntegerX::sIntDivLong(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFIntegerX::sIntDivLong(long): n / 0");
  CLocalInteger n(in_sN);
  return sDivideIntegers(*this, *n, true, true);
}

// Fractions: the remainder is never zero, since a fraction is not an integer.
ANumber& CFFractional::roRemLong(ulong in_unN) {
  // Each fraction form checks for zero itself, since a zero n would make the product D·n zero and
  // with it the divisor of the integer division.
  if (in_unN == 0) zb::Throw<zb::CRemDivByZero>("CFFractional::roRemLong(ulong): mod(r, 0)");
  CLocalInteger n(in_unN, true);
  return *sDivideFraction(*this, *n, false, true).pRemainder;
}
ANumber& CFFractional::roRemLong(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CRemDivByZero>("CFFractional::roRemLong(long): mod(r, 0)");
  CLocalInteger n(in_sN);
  return *sDivideFraction(*this, *n, false, true).pRemainder;
}
ANumber& CFFractional::roIntQuotLong(ulong in_unN, bool in_bPositive) {
  if (in_unN == 0)
    zb::Throw<zb::CIntQuotDivByZero>("CFFractional::roIntQuotLong(ulong): [r / 0]");
  CLocalInteger n(in_unN, in_bPositive);
  // The result is an integer and may be 0: for 1/2 by 3 the division is [1 / 6].
  return *sDivideFraction(*this, *n, true, false).pQuotient;
}
ANumber& CFFractional::roIntQuotLong(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFFractional::roIntQuotLong(long): [r / 0]");
  CLocalInteger n(in_sN);
  return *sDivideFraction(*this, *n, true, false).pQuotient;
}
SIntDivPair CFFractional::sIntDivLong(ulong in_unN, bool in_bPositive) {
  if (in_unN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFFractional::sIntDivLong(ulong): r / 0");
  CLocalInteger n(in_unN, in_bPositive);
  return sDivideFraction(*this, *n, true, true);
}
SIntDivPair CFFractional::sIntDivLong(slong in_sN) {
  if (in_sN == 0) zb::Throw<zb::CIntQuotDivByZero>("CFFractional::sIntDivLong(long): r / 0");
  CLocalInteger n(in_sN);
  // For -7/2 by 2 the product D·n is 4, the quotient [-7 / 4] = -1 and the remainder -7/2 + 2 =
  // -3/2, with the sign of the dividend.
  return sDivideFraction(*this, *n, true, true);
}

}  // namespace velmora
