/*
 * Keeps a compile-time table of operation group and class pair triples, and a lookup that answers
 * whether a given triple is in it. Each row is written with class and method names, which a macro
 * turns into a group value and two element type codes, so a query compares plain values and needs
 * no kernel to be instantiated. Every row has a multi-precision class as B and a single or double
 * class as A, with at least one of the two complex. Table and lookup are both constexpr, so the
 * answer can steer template selection or a static_assert.
 */
#pragma once
// The pairs whose own work is not built yet, one line per overload ("B::Help<group>(A&)"): each
// throws zb::CDummyCall with its overload's text. Building a pair means specialising its kernel
// in its precision pair's block and deleting its line here; the block does not compile while the
// two disagree (elements/isotop_dispatch.h).
#include "elements/isotop.h"
#include "elements/isotop_groups.h"

namespace velmora {

// One table row, an aggregate filled by position. B comes before A, as in the kernels' template
// parameters; both codes have the same type, so exchanging the two fields would still compile but
// would silently turn every row into the opposite pair.
struct SIsotopPair {
  // Derived from the text of the Help method's name, not written as an enumerator.
  EIsotopGroup eGroup;
  // Element type code of the class whose Help method is called.
  ulong unB;
  // Element type code of the class passed as the argument.
  ulong unA;
};

// Builds one row, with the trailing comma included, so table lines need no separator. The method
// name is stringized and converted to its group during constant evaluation, since the table is
// constexpr. For example, (CIsotopRealX, HelpAddAssignANA, CIsotopCompl4) gives the AddAssignANA
// group with codes 2 and 3: a code modulo 3 is the precision, and 3 or more means complex.
#define VELMORA_ISOTOP_PENDING(B, help, A) \
  {isotop_detail::eGroupOfHelp(#help), B::kElementType, A::kElementType},

// clang-format off
inline constexpr SIsotopPair aIsotopPending[] = {
    // 4·X
    // 8·X
    // X·4
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpAddAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpAddAssignANA, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpAddAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpSubtrAssignAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAN, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpSubtrAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignANA, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpSubtrAssignAAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAA, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpMultAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAssignANA, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpDivAssignAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAN, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpDivAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignANA, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignANA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpDivAssignAAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAA, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAA, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpMultAddUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAddUpdateAAN, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAddUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpMultSubtrUpdateAAN, CIsotopCompl4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultSubtrUpdateAAN, CIsotopReal4)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultSubtrUpdateAAN, CIsotopCompl4)
    // X·8
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpAddAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpAddAssignANA, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpAddAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpSubtrAssignAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAN, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpSubtrAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignANA, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpSubtrAssignAAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAA, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpSubtrAssignAAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpMultAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAssignANA, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpDivAssignAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAN, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpDivAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignANA, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignANA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpDivAssignAAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAA, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpDivAssignAAA, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpMultAddUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAddUpdateAAN, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultAddUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopRealX, HelpMultSubtrUpdateAAN, CIsotopCompl8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultSubtrUpdateAAN, CIsotopReal8)
    VELMORA_ISOTOP_PENDING(CIsotopComplX, HelpMultSubtrUpdateAAN, CIsotopCompl8)
};
// clang-format on

#undef VELMORA_ISOTOP_PENDING

// True when exactly this triple has a row. The pair is ordered: AddAssignANA with B = 2 and A = 3
// is found, while B = 3 and A = 2 is not.
constexpr bool bIsotopPending(EIsotopGroup in_eGroup, ulong in_unB, ulong in_unA) {
  // A linear scan that stops at the first match, so row order has no effect on the answer and a
  // duplicate row would be harmless.
  for (const SIsotopPair& r : aIsotopPending)
    if (r.eGroup == in_eGroup && r.unB == in_unB && r.unA == in_unA) return true;
  // No row matched. This alone does not prove that a kernel exists, because forwarded, swapped and
  // refused pairs have no row either.
  return false;
}

}  // namespace velmora
