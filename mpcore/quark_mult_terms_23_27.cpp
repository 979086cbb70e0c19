// The multiply-accumulate terms and dot products of 23 to 27 words.
#include "mpcore/quark_mult_limbs.h"

namespace velmora::quark {

VELMORA_QUARK_TERMS_23_27(VELMORA_QUARK_TERM_KERNELS)

}  // namespace velmora::quark
