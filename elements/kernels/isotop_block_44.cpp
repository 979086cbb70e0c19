// Single precision operand B with a single precision receiver A: the 4·4 block. Every pair that
// does its own work runs the machine loop of its group.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_loops.h"

namespace velmora {

template <EIsotopGroup G, class B, class A>
  requires(kIsSingle<B> && kIsSingle<A> && TMachineKernel<G, B, A>::bBuilt)
struct TIsotopKernel<G, B, A> : TMachineKernel<G, B, A> {};

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopReal4, CIsotopCompl4)

}  // namespace velmora
