#pragma once
// Products and quotients of a machine operand B (single or double, real or complex) with a
// multi-precision operand A into a third multi-precision run D: the three-operand multiplicative
// groups of the 4·X and 8·X blocks, written once over the machine part type. B enters the core
// exactly (elements/kernels/machine_multi_loops.h), a single element once before the walk, a run
// element in its step; the step itself is the X·X block's assignment (A the left operand), so a
// real pair copies first the operand of D's mantissa length and tests zeros, and a complex pair
// starts from its complex operand. The in-place groups of both blocks are the updates of
// machine_multi_loops.h.
#include "elements/kernels/machine_multi_three.h"

namespace velmora::machine_multi {

// d := w, then d ·= x with w the left factor: the quotient x / z of a complex divisor z taken as
// x times its reciprocal w, formed once per call.
inline void AssignByReciprocal(const SElement& x, const SElement& w, const SElement& d) {
  multi::AssignElement(d, w);
  multi::ScaleElement<&SQuark::roMultUpdate, &SQuark::roComplexMultUpdate>(d, x);
}

// D[k] := A[k] / B: a real divisor divides each element (no reciprocal, zero tests first), a
// complex one is taken as its reciprocal times A[k].
struct TDivAssignAAN : SIsotopBuilt {
  template <class B, class A, class D>
  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    if constexpr (kComplexMachine<B>)
      TAssign3<&AssignByReciprocal, true, false, EThreeOperand::kReciprocal>::Run(in_rB, in_unCount, in_rA, io_rD);
    else
      TAssign3<&multi::AssignQuotient, true, false>::Run(in_rB, in_unCount, in_rA, io_rD);
  }
};

}  // namespace velmora::machine_multi

// The multiplicative groups that the 4·X and 8·X blocks build alike, as K(group, kernel) for a
// block's macro K. The in-place reversed quotient of a complex B saves the element as the divisor
// at {max(E, 1), max(M, entry)}: D's own layout for a single.
// clang-format off
#define VELMORA_MACHINE_MULTI_PRODUCTS(K)                                                                \
  K(MultUpdateAN,   TUpdateAN<machine_multi::kMult, false>)                                              \
  K(MultUpdateAA,   TUpdateAA<machine_multi::kMult, false>)                                              \
  K(DivUpdateAN,    TUpdateAN<machine_multi::kDiv, false>)                                               \
  K(DivUpdateAA,    TUpdateAA<machine_multi::kDiv, false>)                                               \
  K(DivRevUpdateAN, TDivRevAN)                                                                           \
  K(MultAssignANA,  TAssign3<&multi::AssignProduct, true, false>)                                        \
  K(MultAssignAAA,  TAssign3<&multi::AssignProduct, true, true>)                                         \
  K(DivAssignAAN,   TDivAssignAAN)                                                                       \
  K(DivAssignANA,   TAssign3<&multi::AssignQuotient, false, true>)                                       \
  K(DivAssignAAA,   TAssign3<&multi::AssignQuotient, true, true>)
// clang-format on
