#pragma once
// The single-element groups AssignNN, UpdateReNN, UpdateImNN and ComplexAssignNNN, for every
// pair of classes that is not refused: the single-element conversions, B the source (or the
// imaginary part), A the destination (or the real part). Refused pairs never reach a kernel
// (elements/isotop_dispatch.h).
#include "elements/element_conversions.h"
#include "elements/kernels/isotop_kernel.h"

namespace velmora {

template <class B, class A>
struct TIsotopKernel<EIsotopGroup::AssignNN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, A& io_rA) { conversion::AssignNN(io_rA, in_rB); }
};

template <class B, class A>
struct TIsotopKernel<EIsotopGroup::UpdateReNN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, A& io_rA) { conversion::UpdateReNN(io_rA, in_rB); }
};

template <class B, class A>
struct TIsotopKernel<EIsotopGroup::UpdateImNN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, A& io_rA) { conversion::UpdateImNN(io_rA, in_rB); }
};

template <class B, class A>
struct TIsotopKernel<EIsotopGroup::ComplexAssignNNN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, A& in_rA, TIsotopDest<EIsotopGroup::ComplexAssignNNN, B, A>& io_rD) {
    conversion::ComplexAssignNNN(io_rD, in_rA, in_rB);
  }
};

}  // namespace velmora
