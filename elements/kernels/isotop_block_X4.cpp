// Multi-precision receiver B with a single-precision operand A: the X·4 block. Refused, forwarded
// and swapped pairs never reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/multi_machine_complex_three.h"
#include "elements/kernels/multi_machine_conj.h"
#include "elements/kernels/multi_machine_loops.h"
#include "elements/kernels/multi_machine_three.h"

namespace velmora {

// The two-operand groups: B the source, A the single-precision run it updates.
#define VELMORA_X4_UPDATE(group, ...)                                                \
  template <class B, class A>                                                          \
    requires multi_machine::CStorePair<B, A, float>                                    \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_UPDATES(VELMORA_X4_UPDATE)

#undef VELMORA_X4_UPDATE

// The three-operand groups of a real B with a real A.
#define VELMORA_X4_THREE(group, ...) \
  template <> \
  struct TIsotopKernel<EIsotopGroup::group, CIsotopRealX, CIsotopReal4> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_THREE(VELMORA_X4_THREE)

#undef VELMORA_X4_THREE

// The three-operand groups of the pairs with a complex member.
#define VELMORA_X4_COMPLEX_THREE(group, ...)                                                       \
  template <class B, class A>                                                                      \
    requires multi_machine::CComplexThreePair<B, A, float>                                           \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_COMPLEX_THREE(VELMORA_X4_COMPLEX_THREE)

#undef VELMORA_X4_COMPLEX_THREE

// The conjugated products of either B with a complex A.
#define VELMORA_X4_CONJ(group, ...) \
  template <class B> \
    requires kIsMultiPrecision<B> \
  struct TIsotopKernel<EIsotopGroup::group, B, CIsotopCompl4> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_CONJ(VELMORA_X4_CONJ)

#undef VELMORA_X4_CONJ

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal4, CIsotopCompl4)

}  // namespace velmora
