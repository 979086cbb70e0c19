// The multiply-accumulate terms and dot products of 5 to 16 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_TERMS_5_16(VELMORA_QUARK_TERM_KERNELS)

}  // namespace velmora::quark
