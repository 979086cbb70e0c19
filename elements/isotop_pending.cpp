// Operations of the element-type classes whose bodies come with later work: the run loops,
// searches and copies of the double classes.
#include <ostream>

#include "elements/isotop.h"
#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CIsotopReal8, void, NegateUpdateN, ())
VELMORA_PENDING(CIsotopReal8, void, NegateUpdateA, (ulong))
VELMORA_PENDING(CIsotopReal8, void, InverseUpdateN, ())
VELMORA_PENDING(CIsotopReal8, void, InverseUpdateA, (ulong))
VELMORA_PENDING(CIsotopReal8, void, ConjUpdateN, ())
VELMORA_PENDING(CIsotopReal8, void, ConjUpdateA, (ulong))
VELMORA_PENDING(CIsotopReal8, void, SqrtUpdateN, ())
VELMORA_PENDING(CIsotopReal8, void, InverseSqrtUpdateN, ())
VELMORA_PENDING(CIsotopReal8, ulong, uiGetTripOfMinA, (ulong))
VELMORA_PENDING(CIsotopReal8, ulong, uiGetTripOfMaxA, (ulong))
VELMORA_PENDING(CIsotopReal8, ulong, uiGetTripOfMinAbsA, (ulong))
VELMORA_PENDING(CIsotopReal8, ulong, uiGetTripOfMaxAbsA, (ulong))
VELMORA_PENDING(CIsotopReal8, ulong, uiGetTripOfMinModA, (ulong))
VELMORA_PENDING(CIsotopReal8, ulong, uiGetTripOfMaxModA, (ulong))
VELMORA_PENDING(CIsotopReal8, void, AssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, NegateAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, InverseAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, ConjAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, RePartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, ImPartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, SwapNN, (AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, SwapAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopReal8, void, ConjSwapNN, (AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, NegateUpdateN, ())
VELMORA_PENDING(CIsotopCompl8, void, NegateUpdateA, (ulong))
VELMORA_PENDING(CIsotopCompl8, void, InverseUpdateN, ())
VELMORA_PENDING(CIsotopCompl8, void, InverseUpdateA, (ulong))
VELMORA_PENDING(CIsotopCompl8, void, ConjUpdateN, ())
VELMORA_PENDING(CIsotopCompl8, void, ConjUpdateA, (ulong))
VELMORA_PENDING(CIsotopCompl8, void, InverseSqrtUpdateN, ())
VELMORA_PENDING(CIsotopCompl8, ulong, uiGetTripOfMinA, (ulong))
VELMORA_PENDING(CIsotopCompl8, ulong, uiGetTripOfMaxA, (ulong))
VELMORA_PENDING(CIsotopCompl8, ulong, uiGetTripOfMinAbsA, (ulong))
VELMORA_PENDING(CIsotopCompl8, ulong, uiGetTripOfMaxAbsA, (ulong))
VELMORA_PENDING(CIsotopCompl8, ulong, uiGetTripOfMinModA, (ulong))
VELMORA_PENDING(CIsotopCompl8, ulong, uiGetTripOfMaxModA, (ulong))
VELMORA_PENDING(CIsotopCompl8, void, AssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, NegateAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, InverseAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, ConjAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, RePartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, ImPartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, SwapNN, (AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, SwapAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, ConjSwapNN, (AIsotop&))
VELMORA_PENDING(CIsotopCompl8, void, ConjSwapAA, (ulong,AIsotop&))
// clang-format on

}  // namespace velmora
