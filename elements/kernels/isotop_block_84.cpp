// Double precision operand B with a single precision receiver A: the 8·4 block. Every pair that
// does its own work runs the machine loop of its group in double; a result stored into a single
// run is rounded again, to nearest single: twice in all. A's parts are widened exactly where
// they are read; the reversed division forms its ratios and inverses at single width.
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_loops.h"

namespace velmora {

template <EIsotopGroup G, class B, class A>
  requires(kIsDouble<B> && kIsSingle<A> && TMachineKernel<G, B, A>::bBuilt)
struct TIsotopKernel<G, B, A> : TMachineKernel<G, B, A> {};

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal8, CIsotopCompl8, CIsotopReal4, CIsotopCompl4)

}  // namespace velmora
