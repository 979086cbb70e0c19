// Operations of the element-type classes whose bodies come with later work: the run operations
// of the multi-precision classes.
#include <ostream>

#include "elements/isotop.h"
#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CIsotopRealX, void, NegateUpdateA, (ulong))
VELMORA_PENDING(CIsotopRealX, void, InverseUpdateA, (ulong))
VELMORA_PENDING(CIsotopRealX, ulong, uiGetTripOfMinA, (ulong))
VELMORA_PENDING(CIsotopRealX, ulong, uiGetTripOfMaxA, (ulong))
VELMORA_PENDING(CIsotopRealX, ulong, uiGetTripOfMinAbsA, (ulong))
VELMORA_PENDING(CIsotopRealX, ulong, uiGetTripOfMaxAbsA, (ulong))
VELMORA_PENDING(CIsotopRealX, void, AssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopRealX, void, NegateAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopRealX, void, InverseAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopRealX, void, ConjAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopRealX, void, RePartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopRealX, void, ImPartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopRealX, void, SwapAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, NegateUpdateA, (ulong))
VELMORA_PENDING(CIsotopComplX, void, InverseUpdateA, (ulong))
VELMORA_PENDING(CIsotopComplX, void, ConjUpdateA, (ulong))
VELMORA_PENDING(CIsotopComplX, void, SqrtUpdateN, ())
VELMORA_PENDING(CIsotopComplX, void, InverseSqrtUpdateN, ())
VELMORA_PENDING(CIsotopComplX, ulong, uiGetTripOfMinA, (ulong))
VELMORA_PENDING(CIsotopComplX, ulong, uiGetTripOfMaxA, (ulong))
VELMORA_PENDING(CIsotopComplX, ulong, uiGetTripOfMinAbsA, (ulong))
VELMORA_PENDING(CIsotopComplX, ulong, uiGetTripOfMaxAbsA, (ulong))
VELMORA_PENDING(CIsotopComplX, ulong, uiGetTripOfMinModA, (ulong))
VELMORA_PENDING(CIsotopComplX, ulong, uiGetTripOfMaxModA, (ulong))
VELMORA_PENDING(CIsotopComplX, void, AssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, NegateAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, InverseAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, ConjAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, RePartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, ImPartAssignAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, SwapAA, (ulong,AIsotop&))
VELMORA_PENDING(CIsotopComplX, void, ConjSwapAA, (ulong,AIsotop&))
// clang-format on

}  // namespace velmora
