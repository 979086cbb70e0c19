// Single precision operand B with a double precision receiver A: the 4·8 block. Every pair that
// does its own work runs the machine loop of its group: B's parts widened exactly where they are
// read (a single element once, before the loop), every operation one rounding to double.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_loops.h"

namespace velmora {

template <EIsotopGroup G, class B, class A>
  requires(kIsSingle<B> && kIsDouble<A> && TMachineKernel<G, B, A>::bBuilt)
struct TIsotopKernel<G, B, A> : TMachineKernel<G, B, A> {};

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
