// Multi-precision receiver B with a double-precision operand A: the X·8 block. Refused, forwarded
// and swapped pairs never reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/multi_machine_three.h"

namespace velmora {

#define VELMORA_X8_THREE(group, ...) \
  template <> \
  struct TIsotopKernel<EIsotopGroup::group, CIsotopRealX, CIsotopReal8> : multi_machine::__VA_ARGS__ {};
VELMORA_MULTI_MACHINE_THREE(VELMORA_X8_THREE)
#undef VELMORA_X8_THREE

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
