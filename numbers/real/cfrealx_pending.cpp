// Operations of CFRealX whose bodies come with later work on the class.
#include "numbers/real/cfrealx.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
// clang-format on

}  // namespace velmora
