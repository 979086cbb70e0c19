// The sum kernels of 5 to 24 words with a float entered.
#include "mpcore/quark_add_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_SUMS_5_24(VELMORA_QUARK_FLOAT_SUM_KERNELS)

}  // namespace velmora::quark
