// Single-precision operand B with a multi-precision receiver A: the 4·X block. B's elements enter
// the core exactly as {1, 1} values (elements/kernels/machine_multi_loops.h); the element N once
// before the walk, run elements just before their step. Refused, forwarded and swapped pairs never
// reach these kernels (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernels_nn.h"
#include "elements/kernels/machine_multi_loops.h"

namespace velmora {

#define VELMORA_4X_KERNEL(group, ...)                                                  \
  template <class B, class A>                                                          \
    requires machine_multi::CPair<B, A, float>                                         \
  struct TIsotopKernel<EIsotopGroup::group, B, A> : machine_multi::__VA_ARGS__ {};

// clang-format off
VELMORA_4X_KERNEL(bIsEqualAN,        TEqualAN<B, A, false>)
VELMORA_4X_KERNEL(bIsEqualAA,        TEqualAA<B, A, false>)
VELMORA_4X_KERNEL(bConjIsEqualAN,    TEqualAN<B, A, true>)
VELMORA_4X_KERNEL(bConjIsEqualAA,    TEqualAA<B, A, true>)
VELMORA_4X_KERNEL(UpdateAN,          TUpdateAN<machine_multi::kAssign, false>)
VELMORA_4X_KERNEL(UpdateAA,          TUpdateAA<machine_multi::kAssign, false>)
VELMORA_4X_KERNEL(ConjUpdateAN,      TUpdateAN<machine_multi::kAssign, false, machine_multi::Conjugate>)
VELMORA_4X_KERNEL(ConjUpdateAA,      TUpdateAA<machine_multi::kConjAssign, false>)
VELMORA_4X_KERNEL(AddUpdateAN,       TUpdateAN<machine_multi::kAdd, true>)
VELMORA_4X_KERNEL(AddUpdateAA,       TUpdateAA<machine_multi::kAdd, true>)
VELMORA_4X_KERNEL(ConjAddUpdateAA,   TUpdateAA<machine_multi::kConjAdd, true>)
VELMORA_4X_KERNEL(SubtrUpdateAN,     TUpdateAN<machine_multi::kSubtr, true>)
VELMORA_4X_KERNEL(SubtrRevUpdateAN,  TUpdateAN<machine_multi::kSubtrRev, true>)
VELMORA_4X_KERNEL(SubtrUpdateAA,     TUpdateAA<machine_multi::kSubtr, true>)
VELMORA_4X_KERNEL(ConjSubtrUpdateAA, TUpdateAA<machine_multi::kConjSubtr, true>)
// clang-format on

#undef VELMORA_4X_KERNEL

}  // namespace velmora

#include "elements/isotop_dispatch.h"

namespace velmora {

VELMORA_ISOTOP_BLOCK(CIsotopReal4, CIsotopCompl4, CIsotopRealX, CIsotopComplX)

}  // namespace velmora
