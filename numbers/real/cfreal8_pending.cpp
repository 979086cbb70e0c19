// Operations of CFReal8 whose bodies come with later work on the class.
#include "numbers/real/cfreal8.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
// clang-format on

}  // namespace velmora
