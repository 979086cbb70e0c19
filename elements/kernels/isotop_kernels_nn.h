#pragma once
// The single-element groups AssignNN, UpdateReNN, UpdateImNN and ComplexAssignNNN, for every
// pair of classes: their bodies are the single-element conversions. They plug in here as partial
// specialisations over all pairs, for example
//
//   template <class B, class A>
//   struct TIsotopKernel<EIsotopGroup::AssignNN, B, A> : SIsotopBuilt {
//     static void Run(B& in_rB, A& io_rA) { /* a := b */ }
//   };
//
// together with deleting the group's lines from elements/kernels/isotop_pending.h. Refused pairs
// never reach a kernel (elements/isotop_dispatch.h).
#include "elements/kernels/isotop_kernel.h"
#include "mpcore/quark_head.h"

namespace velmora {

// Stand-in until the conversions come: d := (a, b) through the core's values of the two parts.
template <class B, class A>
struct TIsotopKernel<EIsotopGroup::ComplexAssignNNN, B, A> : SIsotopBuilt {
  static void Run(B& in_rB, A& in_rA, TIsotopDest<EIsotopGroup::ComplexAssignNNN, B, A>& io_rD) {
    SQuarkM2 re, im;
    const SQuark reView = in_rA.sGetPartN(true, re);
    const SQuark imView = in_rB.sGetPartN(true, im);
    io_rD.SetPartsN(reView, imView);
  }
};

}  // namespace velmora
