// The multiply-accumulate terms and dot products of 28 to 31 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_TERMS_28_31(VELMORA_QUARK_TERM_KERNELS)

}  // namespace velmora::quark
