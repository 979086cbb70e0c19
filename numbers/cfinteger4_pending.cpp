// Operations of CFInteger4 whose bodies come with later work on the class.
#include "numbers/cfinteger4.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
// clang-format on

}  // namespace velmora
