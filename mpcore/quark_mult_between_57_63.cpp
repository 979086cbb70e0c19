// The product kernels of 57 to 63 words (between the long kernels' last two).
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_BETWEEN_57_63(VELMORA_QUARK_BETWEEN_KERNEL)

}  // namespace velmora::quark
