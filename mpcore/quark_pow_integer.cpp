// Powers with an integer object as the exponent: binary exponentiation over all of its limbs, at
// two more mantissa words per limb so that the many products still round once at the end.
#include "mpcore/quark_head.h"
#include "mpcore/quark_scratch.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// r := r · b^(bit) and b := b² for the low in_unBits bits of in_unLimb; false once r or b
// vanished (a range flag has been raised).
bool bPowerSteps(SQuark& io_rR, SQuark& io_rB, ulong in_unLimb, ulong in_unBits) {
  for (ulong i = 0; i < in_unBits; ++i) {
    if ((in_unLimb >> i) & 1) {
      io_rR.roMultUpdate(io_rB);
      if (io_rR.bIsZero()) return false;
    }
    io_rB.roMultUpdate(io_rB);
    if (io_rB.bIsZero()) return false;
  }
  return true;
}

}  // namespace

SQuark& SQuark::roPowerUpdate(AFInteger& in_rPower) {
  if (in_rPower.unTypeCode() == rClassInfo(EClass::CFInteger4).unTypeCode) {
    const slong sN = static_cast<CFInteger4&>(in_rPower).sValue;
    return roPowerUpdate(sN < 0 ? 0u - static_cast<ulong>(sN) : static_cast<ulong>(sN), sN >= 0);
  }
  auto& rN = static_cast<CFIntegerX&>(in_rPower);
  const uint64 unLimbs = CFIntegerX::unLimbs(rN.sLimbCount);
  const bool bPositive = rN.sLimbCount > 0;
  const ulong* puLimbs = rN.puLimbs();
  if (unLimbs == 1) return roPowerUpdate(puLimbs[0], bPositive);
  const uint64 unMantissa = uint64{unMantissaWords()} + 2 * unLimbs;
  const uint64 unWords = 2 * (unMantissa + unExponentWords());
  if (unWords > 0xFFFFFFFFu) zb::Throw<zb::CHeapOverflow>("SQuark::roPowerUpdate(AFInteger&)");
  const UQuarkHead head(unExponentWords(), static_cast<ulong>(unMantissa));
  ulong* pu = theQuarkWideScratch.puGetWords(static_cast<ulong>(unWords));
  SQuark b(head, pu), r(head, pu + head.unGetWords());
  if (bPositive) {
    b.roAssign(*this);
  } else {
    b.roAssign(theQuarkOne).roDivUpdate(*this);
  }
  r.roAssign(theQuarkOne);
  bool bLive = !b.bIsZero();
  for (uint64 k = 0; bLive && k + 1 < unLimbs; ++k) bLive = bPowerSteps(r, b, puLimbs[k], 32);
  if (bLive) {
    const ulong unTop = puLimbs[unLimbs - 1];
    bLive = bPowerSteps(r, b, unTop, 31 - unCountLeadingZeros(unTop));
  }
  if (!bLive) {
    SetZero();
    return *this;
  }
  r.roMultUpdate(b);
  return roAssign(r);
}

}  // namespace velmora
