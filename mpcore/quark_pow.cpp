/*
 * Raises a number to a word-sized power by repeated squaring in wider scratch values, inverting
 * the base first for a negative exponent and rounding back at the end.
 */
#include "mpcore/quark_head.h"
#include "mpcore/quark_scratch.h"
#include "runtime/fp_status.h"

namespace velmora {

SQuark& SQuark::roPowerUpdate(ulong in_unPower, bool in_bPositive) {
  if (in_unPower == 0) {
    if (bIsZero()) {
      RaiseFpException(3);
      return *this;
    }
    return roAssign(theQuarkOne);
  }
  if (in_unPower == 1) return in_bPositive ? *this : roDivRevUpdate(theQuarkOne);
  // Base and accumulator carry four more mantissa words than this.
  const UQuarkHead head(unExponentWords(), unMantissaWords() + 4);
  const ulong unWords = head.unGetWords();
  ulong* pu = theQuarkWideScratch.puGetWords(2 * unWords);
  SQuark b(head, pu), r(head, pu + unWords);
  if (in_bPositive) {
    b.roAssign(*this);
  } else {
    b.roAssign(theQuarkOne).roDivUpdate(*this);
  }
  r.roAssign(theQuarkOne);
  // The top set bit's factor is multiplied in after the loop, which spares a last squaring that
  // could leave the range: for power 5, t = 2 and the loop ends with r = x, b = x^4.
  const ulong t = 31 - unCountLeadingZeros(in_unPower);
  for (ulong i = 0; i < t && !b.bIsZero(); ++i) {
    if ((in_unPower >> i) & 1) {
      r.roMultUpdate(b);
      if (r.bIsZero()) break;
    }
    b.roMultUpdate(b);
  }
  if (r.bIsZero() || b.bIsZero()) {
    SetZero();
    return *this;
  }
  r.roMultUpdate(b);
  return roAssign(r);
}

}  // namespace velmora
