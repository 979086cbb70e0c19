// Operations of CFFractional whose bodies come with later work on the class.
#include "numbers/cffractional.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
// clang-format on

}  // namespace velmora
