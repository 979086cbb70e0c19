// Operations of AUVector whose bodies come with later work on vectors.
#include "containers/auvector.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
// clang-format on

}  // namespace velmora
