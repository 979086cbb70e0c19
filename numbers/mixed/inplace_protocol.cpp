#include "numbers/mixed/inplace_protocol.h"

#include <cstdint>

namespace velmora {

void SMachineView::Set(float in_f) {
  if (in_f == 0.0f) return;
  const std::uint32_t u = std::bit_cast<std::uint32_t>(in_f);
  aunWords[1] = ((u & 0x7FFFFFu) << 7) | kQuarkLeadBit | ((u >> 31) == 0 ? kQuarkSignBit : 0u);
  aunWords[0] = (((u >> 23) & 0xFFu) - 126u) ^ kQuarkSignBit;
}

void SMachineView::Set(double in_d) {
  if (in_d == 0.0) return;
  const std::uint64_t u = std::bit_cast<std::uint64_t>(in_d);
  const std::uint64_t unMant = ((u & 0xFFFFFFFFFFFFFull) << 10) | (std::uint64_t{1} << 62) |
                               ((u >> 63) == 0 ? (std::uint64_t{1} << 63) : 0u);
  aunWords[1] = static_cast<ulong>(unMant >> 32);
  aunWords[2] = static_cast<ulong>(unMant & 0xFFFFFFFFu);
  aunWords[0] = (static_cast<ulong>((u >> 52) & 0x7FFu) - 1022u) ^ kQuarkSignBit;
}

constinit CWordBuffer theQuarkOperandScratch(0);

SScratchView::SScratchView(ulong in_unE, ulong in_unM) : head(in_unE, in_unM) {
  pHead = &head;
  puWords = theQuarkOperandScratch.puGetWords(head.unGetWords());
  for (ulong i = 0; i < head.unGetWords(); ++i) puWords[i] = 0;
}

}  // namespace velmora
