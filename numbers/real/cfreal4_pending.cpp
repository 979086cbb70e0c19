// Operations of CFReal4 whose bodies come with later work on the class.
#include "numbers/real/cfreal4.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
// clang-format on

}  // namespace velmora
