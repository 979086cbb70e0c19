// The multiply-accumulate terms and dot products of 17 to 22 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_TERMS_17_22(VELMORA_QUARK_TERM_KERNELS)

}  // namespace velmora::quark
