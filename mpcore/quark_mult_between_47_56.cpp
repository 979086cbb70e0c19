// The product kernels of 47 to 56 words (between the long kernels' last two).
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_BETWEEN_47_56(VELMORA_QUARK_BETWEEN_KERNEL)

}  // namespace velmora::quark
