// Single precision operand B with a double precision receiver A: the 4·8 block. Its first
// kernels are the zero tests of double runs, which compare them with a single real element.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_loops.h"

namespace velmora {

template <class A>
  requires(std::is_same_v<A, CIsotopReal8> || std::is_same_v<A, CIsotopCompl8>)
struct TIsotopKernel<EIsotopGroup::bIsEqualAN, CIsotopReal4, A>
    : TMachineKernel<EIsotopGroup::bIsEqualAN, CIsotopReal4, A> {};

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
