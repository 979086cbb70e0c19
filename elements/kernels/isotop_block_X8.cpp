// Multi-precision receiver B with a double-precision operand A: the X·8 block. Refused, forwarded
// and swapped pairs never reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
