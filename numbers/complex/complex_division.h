#pragma once
// The two quotients of the complex branch at single and double precision (Smith's method, the
// branch r = d / c only when |d| < |c| strictly). Sub-expressions are evaluated in double; r, the
// complex quotient's denominator and each part are rounded to the working precision P (float or
// double) where the formulas round; the real-dividend quotient forms its second part from the
// first part's rounded value.
#include "numbers/complex/complex_machine.h"

namespace velmora {

struct SPartPair {
  double re;
  double im;
};

// (a + bi) / (c + di).
template <class P>
SPartPair sComplexQuotient(double in_a, double in_b, double in_c, double in_d);
// a / (c + di).
template <class P>
SPartPair sRealQuotient(double in_a, double in_c, double in_d);

}  // namespace velmora
