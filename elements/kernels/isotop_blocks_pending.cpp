// The precision pairs whose blocks have no kernels yet: every overload of their pairs is a
// forwarder, a swap, a refusal or a placeholder. A block moves to its own file
// (isotop_block_<B><A>.cpp, as isotop_block_44.cpp) with its first kernel.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal4, CIsotopCompl4)
VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
