/*
 * Answers division of 32-bit machine integers with newly made integer objects. Each function
 * throws on a zero divisor before anything is made, then settles the sign and range cases the
 * machine operators cannot take. Results fit a CFInteger4 except the quotient 2^31, which comes
 * from roTwoToThe31.
 */
#include "numbers/exact/machine_division.h"

#include <limits>

#include "numbers/exact/cfinteger4.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

constexpr slong sMinLong = std::numeric_limits<slong>::min();

ANumber& roNewInteger4(slong in_sValue) {
  return roMakeInBlock<CFInteger4>(rCurrentPoolRef(), sizeof(CFInteger4), in_sValue);
}

// 2^31, the one quotient of two machine integers that needs a limb.
ANumber& roTwoToThe31() { return AFInteger::roMake(0x80000000u, true, rCurrentPoolRef()); }

ulong unMagnitude(slong in_sN) {
  return in_sN < 0 ? 0u - static_cast<ulong>(in_sN) : static_cast<ulong>(in_sN);
}

}  // namespace

ANumber& roRemainder(slong in_sN, slong in_sM) {
  if (in_sM == 0) zb::Throw<zb::CRemDivByZero>("roRemainder(long,long): mod(n, 0)");
  // Every n leaves 0 modulo -1; answering early keeps -2^31 % -1, which overflows, away from the
  // operator.
  if (in_sM == -1) return roNewInteger4(0);
  return roNewInteger4(in_sN % in_sM);
}

ANumber& roRemainder(slong in_sN, ulong in_unM) {
  if (in_unM == 0) zb::Throw<zb::CRemDivByZero>("roRemainder(long,ulong): mod(n, 0)");
  // Taken on magnitudes, because a mixed % would convert n to unsigned: -7 and 3 would give 0,
  // while 7 % 3 = 1 negated gives -1.
  const ulong unR = unMagnitude(in_sN) % in_unM;
  // Negated in unsigned arithmetic: mod(-2^31, m) for m > 2^31 is -2^31 itself.
  return roNewInteger4(static_cast<slong>(in_sN < 0 ? 0u - unR : unR));
}

ANumber& roIntQuotient(slong in_sN, slong in_sM) {
  if (in_sM == 0) zb::Throw<zb::CIntQuotDivByZero>("roIntQuotient(long,long): [n / 0]");
  if (in_sN == sMinLong && in_sM == -1) return roTwoToThe31();
  return roNewInteger4(in_sN / in_sM);
}

SIntDivPair sIntDivide(slong in_sN, slong in_sM) {
  if (in_sM == 0) zb::Throw<zb::CIntQuotDivByZero>("sIntDivide(long,long): n / 0");
  if (in_sN == sMinLong && in_sM == -1) {
    // Named first so that the remainder is made before the quotient, as on the general path.
    ANumber& rRemainder = roNewInteger4(0);
    return {&roTwoToThe31(), &rRemainder};
  }
  ANumber& rRemainder = roNewInteger4(in_sN % in_sM);
  return {&roNewInteger4(in_sN / in_sM), &rRemainder};
}

}  // namespace velmora
