// Double precision operand B with a double precision receiver A: the 8·8 block. Every pair that
// does its own work runs the machine loop of its group, in double throughout: one rounding per
// operation, unstored intermediates of double range.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_loops.h"

namespace velmora {

template <EIsotopGroup G, class B, class A>
  requires(kIsDouble<B> && kIsDouble<A> && TMachineKernel<G, B, A>::bBuilt)
struct TIsotopKernel<G, B, A> : TMachineKernel<G, B, A> {};

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal8, CIsotopCompl8, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
