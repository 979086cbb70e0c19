// Multi-precision receiver B with a single-precision operand A: the X·4 block. Refused, forwarded
// and swapped pairs never reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal4, CIsotopCompl4)

}  // namespace velmora
