// Operations of CFIntegerX whose bodies come with later work on the class.
#include "numbers/cfintegerx.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFIntegerX, bool, bHelpEqual, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, bool, bHelpEqual, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, bool, bHelpEqual, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, bool, bHelpEqual, (CFRealX&))
VELMORA_PENDING(CFIntegerX, bool, bHelpEqual, (CFReal8&))
VELMORA_PENDING(CFIntegerX, bool, bHelpEqual, (CFReal4&))
VELMORA_PENDING(CFIntegerX, bool, bHelpGreater, (CFRealX&))
VELMORA_PENDING(CFIntegerX, bool, bHelpGreater, (CFReal8&))
VELMORA_PENDING(CFIntegerX, bool, bHelpGreater, (CFReal4&))
VELMORA_PENDING(CFIntegerX, bool, bHelpLess, (CFRealX&))
VELMORA_PENDING(CFIntegerX, bool, bHelpLess, (CFReal8&))
VELMORA_PENDING(CFIntegerX, bool, bHelpLess, (CFReal4&))
// clang-format on

}  // namespace velmora
