// The product kernels of 33 to 46 words (between the long kernels' last two).
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_BETWEEN_33_46(VELMORA_QUARK_BETWEEN_KERNEL)

}  // namespace velmora::quark
