// The product kernels of 5 to 20 words, those of the fixed layouts and the general one.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_FLATTEN void MultGeneric(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = dst.unMantissaWords(), unMb = y.unMantissaWords();
  SLimbSpace space(nMultLimbs(unMa, unMb), nExponentSumWords(x, y));
  MultLimbs<0>(dst, x, y, space.puLimbs, space.puWords);
}

#define VELMORA_QUARK_FIXED_PRODUCT(k) \
  template SQuark& ProductOneLayout<k>(SQuark&, const SQuark&, const SQuark&);
VELMORA_QUARK_FIXED_PRODUCT(0)
VELMORA_QUARK_FIXED_PRODUCT(1)
VELMORA_QUARK_FIXED_PRODUCT(2)
VELMORA_QUARK_FIXED_PRODUCT(3)
VELMORA_QUARK_FIXED_PRODUCT(4)
#undef VELMORA_QUARK_FIXED_PRODUCT
VELMORA_QUARK_PRODUCTS_5_20(VELMORA_QUARK_PRODUCT_KERNELS)

}  // namespace velmora::quark
