// Operations on the format's bits that test nothing: the exact value of a float, the absolute value.
#include <bit>
#include <cstdint>

#include "mpcore/quark_head.h"

namespace velmora {

SQuarkM1::SQuarkM1(float in_fValue) : SQuark(theQuarkHeadM1, aunWords), aunWords{0, 0} {
  if (in_fValue == 0.0f) return;
  const std::uint32_t unBits = std::bit_cast<std::uint32_t>(in_fValue);
  aunWords[0] = ((unBits >> 23) & 0xFFu) - 126u + kQuarkSignBit;
  aunWords[1] = ((unBits & 0x7FFFFFu) << 7) | kQuarkLeadBit | (in_fValue > 0.0f ? kQuarkSignBit : 0u);
}

SQuark& SQuark::SetPositive() {
  ulong& unFirst = puWords[pHead->unExponentWords];
  if (unFirst != 0) unFirst |= kQuarkSignBit;
  return *this;
}

}  // namespace velmora
