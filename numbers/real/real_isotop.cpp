// The element-type singletons of single and double reals: the own one aimed at the value, and the
// one for a mantissa length, which a double answers with the single type only when its value fits
// the single range.
#include <cmath>

#include "elements/isotop.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"

namespace velmora {
namespace {

AIsotop& rIsotopForMantissa(ulong in_unBits, bool in_bSingleFits) {
  if (in_unBits <= 24 && in_bSingleFits) return theIsotopReal4;
  if (in_unBits <= 53) return theIsotopReal8;
  // Counted in 64 bits, so that no length wraps.
  theIsotopRealX.SetLayout(1, static_cast<ulong>((uint64{in_unBits} + 31) / 32));
  return theIsotopRealX;
}

}  // namespace

AIsotop& CFReal4::roGetIsotop() { return theIsotopReal4.roSetPointer(&fValue); }
AIsotop& CFReal8::roGetIsotop() { return theIsotopReal8.roSetPointer(&dValue); }

AIsotop& CFReal4::roGetIsotopForMantissa(ulong in_unBits) {
  return rIsotopForMantissa(in_unBits, true);
}

AIsotop& CFReal8::roGetIsotopForMantissa(ulong in_unBits) {
  const double dAbs = std::fabs(dValue);
  const bool bFits = dAbs == 0.0 || (dAbs >= 1.17549435082228750797e-38 &&
                                     dAbs <= 3.40282346638528859812e+38);
  return rIsotopForMantissa(in_unBits, bFits);
}

}  // namespace velmora
