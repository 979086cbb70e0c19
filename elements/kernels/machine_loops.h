#pragma once
// Loop shapes of the single and double precision blocks, written once over the element traits of
// the classes involved (real or complex, float or double parts, double working arithmetic): a
// block's kernel is one of these for its pair.
#include "elements/isotop_walk.h"
#include "elements/kernels/element_traits.h"
#include "elements/kernels/isotop_kernel.h"

namespace velmora {

// The element value a kernel holds outside its loop: its parts in working precision, a real
// element with imaginary part 0 (it is never stored).
template <class Cls>
struct TWorkElement {
  using T = TMachineTraits<Cls>;
  typename T::Work re = 0, im = 0;

  explicit TWorkElement(const Cls& in_r) {
    const auto* p = T::pElement(in_r);
    re = T::wLoad(p, 0);
    if constexpr (T::kComplex) im = T::wLoad(p, 1);
  }
};

// d[k] := d[k] + p or d[k] - p, p = b * a[k] (a[k] conjugated in the Conj groups): A a run, B one
// element read once before the loop, D a run of the result type. Each destination part is one
// working-precision expression (the product, or the difference or sum of a complex product's two
// exact products, combined with the old part) rounded once when stored; the imaginary part does
// not use the new real part.
template <class B, class A, bool bSubtr, bool bConj>
struct TMultAddAAN : SIsotopBuilt {
  using D = typename TIsotopOfCode<unIsotopResultCode(A::kElementType, B::kElementType, false)>::Type;
  using TA = TMachineTraits<A>;
  using TD = TMachineTraits<D>;
  static_assert(TBlockTraits<B, A>::kHoist);

  static void Run(B& in_rB, ulong in_unCount, A& in_rA, D& io_rD) {
    const TWorkElement<B> beta(in_rB);
    WalkRuns(in_unCount, [beta](const typename TA::Part* pa, typename TD::Part* pd) {
      const double are = TA::wLoad(pa, 0);
      if constexpr (!TD::kComplex) {
        Combine(pd, 0, beta.re * are);
      } else {
        double aim = 0;
        if constexpr (TA::kComplex) aim = bConj ? -TA::wLoad(pa, 1) : TA::wLoad(pa, 1);
        if constexpr (TMachineTraits<B>::kComplex && TA::kComplex) {
          Combine(pd, 0, beta.re * are - beta.im * aim);
          Combine(pd, 1, beta.im * are + beta.re * aim);
        } else if constexpr (TMachineTraits<B>::kComplex) {
          Combine(pd, 0, beta.re * are);
          Combine(pd, 1, beta.im * are);
        } else {
          Combine(pd, 0, beta.re * are);
          Combine(pd, 1, beta.re * aim);
        }
      }
    }, in_rA.sRun(), io_rD.sRun());
  }

 private:
  static void Combine(typename TD::Part* io_pd, int in_iPart, double in_dTerm) {
    const double d = TD::wLoad(io_pd, in_iPart);
    TD::Store(io_pd, in_iPart, bSubtr ? d - in_dTerm : d + in_dTerm);
  }
};

}  // namespace velmora
