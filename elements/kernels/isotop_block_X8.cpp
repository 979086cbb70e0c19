// Multi-precision receiver B with a double-precision operand A: the X·8 block. Refused, forwarded
// and swapped pairs never reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/multi_machine_complex_three.h"
#include "elements/kernels/multi_machine_conj.h"
#include "elements/kernels/multi_machine_loops.h"
#include "elements/kernels/multi_machine_three.h"

namespace velmora {

// The two-operand groups: B the source, A the double-precision run it updates.
#define VELMORA_X8_UPDATE(group, ...)                                                \
  template <class B, class A>                                                          \
    requires multi_machine::CStorePair<B, A, double>                                    \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_UPDATES(VELMORA_X8_UPDATE)

#undef VELMORA_X8_UPDATE

// The three-operand groups of a real B with a real A.
#define VELMORA_X8_THREE(group, ...) \
  template <> \
  struct TIsotopKernel<EIsotopGroup::group, CIsotopRealX, CIsotopReal8> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_THREE(VELMORA_X8_THREE)

#undef VELMORA_X8_THREE

// The three-operand groups of the pairs with a complex member.
#define VELMORA_X8_COMPLEX_THREE(group, ...)                                                       \
  template <class B, class A>                                                                      \
    requires multi_machine::CComplexThreePair<B, A, double>                                           \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_COMPLEX_THREE(VELMORA_X8_COMPLEX_THREE)

#undef VELMORA_X8_COMPLEX_THREE

// The conjugated products of either B with a complex A.
#define VELMORA_X8_CONJ(group, ...) \
  template <class B> \
    requires kIsMultiPrecision<B> \
  struct TIsotopKernel<EIsotopGroup::group, B, CIsotopCompl8> : multi_machine::__VA_ARGS__ {};

VELMORA_MULTI_MACHINE_CONJ(VELMORA_X8_CONJ)

#undef VELMORA_X8_CONJ

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopRealX, CIsotopComplX, CIsotopReal8, CIsotopCompl8)

}  // namespace velmora
