// The sum kernels of 25 to 32 and 64 words with a double entered.
#include "mpcore/quark_add_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_SUMS_25_64(VELMORA_QUARK_DOUBLE_SUM_KERNELS)

}  // namespace velmora::quark
