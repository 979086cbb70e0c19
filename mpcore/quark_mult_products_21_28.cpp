// The product kernels of 21 to 28 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_PRODUCTS_21_28(VELMORA_QUARK_PRODUCT_KERNELS)

}  // namespace velmora::quark
