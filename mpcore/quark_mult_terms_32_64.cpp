// The multiply-accumulate terms and dot products of 32 and 64 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_TERMS_32_64(VELMORA_QUARK_TERM_KERNELS)

}  // namespace velmora::quark
