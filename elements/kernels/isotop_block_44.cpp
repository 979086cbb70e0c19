// Single precision operand B with a single precision receiver A: the 4·4 block.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_loops.h"

namespace velmora {

template <>
struct TIsotopKernel<EIsotopGroup::MultSubtrUpdateAAN, CIsotopReal4, CIsotopReal4>
    : TMultAddAAN<CIsotopReal4, CIsotopReal4, true, false> {};

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopReal4, CIsotopCompl4)

}  // namespace velmora
