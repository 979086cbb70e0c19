#pragma once
// The overloads of the operation groups, generated from the group table for one pair of classes
// at a time: B's overload for A's class (B the class of the overload, A its parameter class).
//   1. A conjugating group whose conjugated operand is real calls its twin's overload.
//   2. The later class of a symmetric pair calls the earlier class's overload with A and B
//      exchanged.
//   3. A refused pair writes its location text and throws 302 or 301, before any element is read.
//   4. Otherwise the pair's kernel runs.
// The rules are decided by the two classes at compile time; a call costs the dispatcher's and the
// overload's indirect calls, and a forward or a swap adds one direct call.
//
// Only the block files of elements/kernels/ include this: each defines the overloads of its
// pairs with VELMORA_ISOTOP_BLOCK after its kernels, so that every overload sees them.
#include <cassert>

#include "elements/isotop.h"
#include "elements/isotop_groups.h"
#include "elements/kernels/isotop_kernel.h"
#include "runtime/exceptions.h"

namespace velmora {

constexpr bool bIsotopForwards(EIsotopGroup in_eGroup, ulong in_unB, ulong in_unA) {
  switch (rIsotopGroup(in_eGroup).eRule) {
    case EIsotopRule::ConjB: return !bIsotopComplex(in_unB);
    case EIsotopRule::ConjA: return !bIsotopComplex(in_unA);
    case EIsotopRule::ConjEqualAN:
    case EIsotopRule::ConjEqualAA: return !bIsotopComplex(in_unA) || !bIsotopComplex(in_unB);
    default: return false;
  }
}

constexpr bool bIsotopSwaps(EIsotopGroup in_eGroup, ulong in_unB, ulong in_unA) {
  const EIsotopRule eRule = rIsotopGroup(in_eGroup).eRule;
  const bool bSymmetric = eRule == EIsotopRule::Symmetric ||
                          (eRule == EIsotopRule::ConjEqualAA && !bIsotopForwards(in_eGroup, in_unB, in_unA));
  return bSymmetric && unIsotopOrder(in_unB) > unIsotopOrder(in_unA);
}

// 0, or the code of the refusal (302 decided before 301).
constexpr int iIsotopRefusal(EIsotopGroup in_eGroup, ulong in_unB, ulong in_unA) {
  const bool bA = bIsotopComplex(in_unA), bB = bIsotopComplex(in_unB);
  switch (rIsotopGroup(in_eGroup).eRefusal) {
    case EIsotopRefusal::ComplexIntoReal: return bB && !bA ? 301 : 0;
    case EIsotopRefusal::ComplexSource: return bB ? 301 : 0;
    case EIsotopRefusal::ImaginaryOfReal: return !bA ? 302 : bB ? 301 : 0;
    case EIsotopRefusal::ComplexParts: return bA || bB ? 301 : 0;
    default: return 0;
  }
}

// The pair's own work: neither forwarded, swapped nor refused.
constexpr bool bIsotopWorks(EIsotopGroup in_eGroup, ulong in_unB, ulong in_unA) {
  return !bIsotopForwards(in_eGroup, in_unB, in_unA) && !bIsotopSwaps(in_eGroup, in_unB, in_unA) &&
         iIsotopRefusal(in_eGroup, in_unB, in_unA) == 0;
}

template <EIsotopGroup G, class B, class A>
struct TIsotopOverload {
  using Kernel = TIsotopKernel<G, B, A>;
  static constexpr int kRefusal = iIsotopRefusal(G, B::kElementType, A::kElementType);
  static_assert(!bIsotopWorks(G, B::kElementType, A::kElementType) || Kernel::bBuilt,
                "every pair that does its own work has a kernel in its block");

  template <class... Args>
  static typename TIsotopResult<G>::Type Run(B& io_rB, Args&... io_rArgs) {
    if constexpr (kRefusal == 302)
      zb::Throw<zb::CAssignImOfReal>(B::kClassName, rIsotopGroup(G).zHelpPiece, A::kClassName, "&)");
    else if constexpr (kRefusal == 301)
      zb::Throw<zb::CComplexAssign>(B::kClassName, rIsotopGroup(G).zHelpPiece, A::kClassName, "&)");
    else
      return Kernel::Run(io_rB, rKernelArgument(io_rArgs)...);
  }

 private:
  using Dest = TIsotopDest<G, B, A>;
  template <class T>
  static T& rKernelArgument(T& io_r) { return io_r; }
  // The destination: the caller supplies one of the result type; only debug builds check it.
  static Dest& rKernelArgument(AIsotop& io_rD) {
    assert(io_rD.unElementType() == Dest::kElementType);
    return static_cast<Dest&>(io_rD);
  }
};

}  // namespace velmora

#define VELMORA_ISOTOP_HELP_DEFINE(ctx, result, group, help, shape, rule, twin, refusal, text) \
  VELMORA_ISOTOP_HELP_DEFINE_PAIR(VELMORA_ISOTOP_PAIR_B ctx, VELMORA_ISOTOP_PAIR_A ctx, result, \
                                  group, help, shape, twin)
#define VELMORA_ISOTOP_PAIR_B(B, A) B
#define VELMORA_ISOTOP_PAIR_A(B, A) A
#define VELMORA_ISOTOP_HELP_DEFINE_PAIR(B, A, result, group, help, shape, twin) \
  VELMORA_ISOTOP_HELP_DEFINE_EXPANDED(B, A, result, group, help, shape, twin)
#define VELMORA_ISOTOP_HELP_DEFINE_EXPANDED(B, A, result, group, help, shape, twin)            \
  result B::help VELMORA_ISOTOP_HELP_PARAMS_##shape(A) {                                        \
    if constexpr (bIsotopForwards(EIsotopGroup::group, B::kElementType, A::kElementType))       \
      return twin(VELMORA_ISOTOP_HELP_ARGS_##shape);                                            \
    else if constexpr (bIsotopSwaps(EIsotopGroup::group, B::kElementType, A::kElementType))     \
      return io_rA.help VELMORA_ISOTOP_SWAPPED_ARGS_##shape;                                    \
    else                                                                                        \
      return TIsotopOverload<EIsotopGroup::group, B, A>::Run(*this, VELMORA_ISOTOP_HELP_ARGS_##shape); \
  }

// Every overload of one pair, and of one precision pair's block: B's real and complex class,
// then A's.
#define VELMORA_ISOTOP_PAIR(B, A) VELMORA_ISOTOP_GROUPS(VELMORA_ISOTOP_HELP_DEFINE, (B, A))
#define VELMORA_ISOTOP_BLOCK(BReal, BCompl, AReal, ACompl) \
  VELMORA_ISOTOP_PAIR(BReal, AReal)                        \
  VELMORA_ISOTOP_PAIR(BReal, ACompl)                       \
  VELMORA_ISOTOP_PAIR(BCompl, AReal)                       \
  VELMORA_ISOTOP_PAIR(BCompl, ACompl)
