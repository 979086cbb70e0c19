// The exact value of a multi-precision value: an integer, or a fraction over a power of two.
#include <limits>

#include "mpcore/quark_head.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/exact_temporaries.h"
#include "runtime/exceptions.h"
#include "runtime/word_buffer.h"

namespace velmora {

ANumber& AFRealExact::roMake(const SQuark& in_rValue) {
  CPoolRef& rRef = rCurrentPoolRef();
  if (in_rValue.bIsZero()) return AFInteger::roMake(ulong{0}, true, rRef);

  // The binary exponent e (value = f · 2^e, 1/2 <= |f| < 1): the exponent words in two's
  // complement once the top bit of the top word is inverted; it must fit 32 bits.
  const ulong unE = in_rValue.unExponentWords();
  const ulong* puWords = in_rValue.puWords;
  const ulong unTop = puWords[unE - 1] ^ 0x80000000u;
  const ulong unLow = unE == 1 ? unTop : puWords[0];
  const ulong unExtension = (unLow & 0x80000000u) != 0 ? 0xFFFFFFFFu : 0u;
  bool bFits = unE == 1 || unTop == unExtension;
  for (ulong i = 1; bFits && i + 1 < unE; ++i) bFits = puWords[i] == unExtension;
  const auto sExponent = static_cast<slong>(unLow);
  if (!bFits)
    zb::Throw<zb::CTooBigExponent>("AFRealExact::roMake(SQuark&)");

  // The mantissa words down to the last non-zero one, read as one integer W with the sign bit
  // cleared: the value is W · 2^(e - (32 w - 1)) for w words; the scaling drops W's trailing
  // zero bits, so an integer or a fraction in lowest terms results.
  const ulong unM = in_rValue.unMantissaWords();
  const ulong* puMantissa = in_rValue.puMantissa();
  ulong unLast = unM;
  while (puMantissa[unLast - 1] == 0) --unLast;
  const sint64 sShift = sint64{sExponent} - (32 * sint64{unLast} - 1);
  if (sShift < std::numeric_limits<slong>::min())
    zb::Throw<zb::CTooBigExponent>("AFRealExact::roMake(SQuark&)");
  ulong* puW = theIntegerScratch.puGetWords(unLast);
  for (ulong i = 0; i < unLast; ++i) puW[i] = puMantissa[unLast - 1 - i];
  puW[unLast - 1] &= 0x7FFFFFFFu;
  const bool bPositive = in_rValue.bIsPositive();
  return roWithTemporaries([&](CPoolRef& rPoolRef) -> ANumber& {
    AFInteger* pK;
    {
      CToggleClassGuard toggle(rPoolRef);
      pK = &AFInteger::roMake(puW, unLast, bPositive, rPoolRef);
    }
    return pK->roMultByPwr2(static_cast<slong>(sShift));
  });
}

}  // namespace velmora
