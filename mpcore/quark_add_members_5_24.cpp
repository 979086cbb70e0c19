// The members' sum kernels of 5 to 24 words, those of the fixed layouts and the general one.
#include "mpcore/quark_add_limbs.h"

namespace velmora::quark {

VELMORA_FLATTEN void AddSubGeneric(SQuark& dst, const SQuark& x, const SQuark& y,
                                   bool in_bSubtract) {
  SLimbSpace space(nAddSubLimbs(x.unMantissaWords(), y.unMantissaWords()), 0);
  AddSubLimbs<0>(dst, x, y, in_bSubtract, space.puLimbs);
}

#define VELMORA_QUARK_FIXED_SUM(k)                                                \
  template SQuark& SumOneLayout<k, false>(SQuark&, const SQuark&, const SQuark&); \
  template SQuark& SumOneLayout<k, true>(SQuark&, const SQuark&, const SQuark&);
VELMORA_QUARK_FIXED_SUM(0)
VELMORA_QUARK_FIXED_SUM(1)
VELMORA_QUARK_FIXED_SUM(2)
VELMORA_QUARK_FIXED_SUM(3)
VELMORA_QUARK_FIXED_SUM(4)
#undef VELMORA_QUARK_FIXED_SUM
VELMORA_QUARK_SUMS_5_24(VELMORA_QUARK_SUM_KERNELS)

}  // namespace velmora::quark
