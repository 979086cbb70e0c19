#pragma once
// The pairs whose own work is not built yet, one line per overload ("B::Help<group>(A&)"): each
// throws zb::CDummyCall with its overload's text. Building a pair means specialising its kernel
// in its precision pair's block and deleting its line here; the block does not compile while the
// two disagree (elements/isotop_dispatch.h).
#include "elements/isotop.h"
#include "elements/isotop_groups.h"

namespace velmora {

struct SIsotopPair {
  EIsotopGroup eGroup;
  ulong unB;
  ulong unA;
};

#define VELMORA_ISOTOP_PENDING(B, help, A) \
  {isotop_detail::eGroupOfHelp(#help), B::kElementType, A::kElementType},

// clang-format off
inline constexpr SIsotopPair aIsotopPending[] = {
    // 4·X
    // 8·X
    // X·4
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultAddUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultAddUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultAddUpdateNAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultAddUpdateNAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultSubtrUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultSubtrUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultSubtrUpdateNAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultSubtrUpdateNAA, CIsotopCompl4)
    // X·8
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultAddUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultAddUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultAddUpdateNAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultAddUpdateNAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultSubtrUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultSubtrUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpConjMultSubtrUpdateNAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpConjMultSubtrUpdateNAA, CIsotopCompl8)
};
// clang-format on

#undef VELMORA_ISOTOP_PENDING

constexpr bool bIsotopPending(EIsotopGroup in_eGroup, ulong in_unB, ulong in_unA) {
  for (const SIsotopPair& r : aIsotopPending)
    if (r.eGroup == in_eGroup && r.unB == in_unB && r.unA == in_unA) return true;
  return false;
}

}  // namespace velmora
