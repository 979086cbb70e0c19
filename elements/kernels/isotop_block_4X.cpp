// Single-precision operand B with a multi-precision receiver A: the 4·X block. B's elements enter
// the core exactly as {1, 1} values (elements/kernels/machine_multi_loops.h); the element N once
// before the walk, run elements just before their step. Refused, forwarded and swapped pairs never
// reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_multi_loops.h"
#include "elements/kernels/machine_multi_products.h"
#include "elements/kernels/machine_multi_sums.h"

namespace velmora {

#define VELMORA_4X_KERNEL(group, ...)                                                  \
  template <class B, class A>                                                          \
    requires machine_multi::CPair<B, A, float>                                         \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : machine_multi::__VA_ARGS__ {};

VELMORA_MACHINE_MULTI_COMMON(VELMORA_4X_KERNEL)
VELMORA_MACHINE_MULTI_PRODUCTS(VELMORA_4X_KERNEL)
VELMORA_MACHINE_MULTI_SUMS(VELMORA_4X_KERNEL)

#undef VELMORA_4X_KERNEL

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopRealX, CIsotopComplX)

}  // namespace velmora
