// The members' sum kernels of 5 to 24 words and the general one.
#include "mpcore/quark_add_limbs.h"

namespace velmora::quark {

VELMORA_FLATTEN void AddSubGeneric(SQuark& dst, const SQuark& x, const SQuark& y,
                                   bool in_bSubtract) {
  SLimbSpace space(nAddSubLimbs(x.unMantissaWords(), y.unMantissaWords()), 0);
  AddSubLimbs<0>(dst, x, y, in_bSubtract, space.puLimbs);
}

VELMORA_QUARK_SUMS_5_24(VELMORA_QUARK_SUM_KERNELS)

}  // namespace velmora::quark
