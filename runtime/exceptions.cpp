#include "runtime/exceptions.h"

namespace velmora::zb {

// One destructor for the whole tree, defined out of line so that the tree has one home.
AException::~AException() = default;

}  // namespace velmora::zb
