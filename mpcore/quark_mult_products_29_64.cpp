// The product kernels of 29 to 32 and 64 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_PRODUCTS_29_64(VELMORA_QUARK_PRODUCT_KERNELS)

}  // namespace velmora::quark
