// Operations of CFFractional whose bodies come with later work on the class.
#include "numbers/cffractional.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFFractional, bool, bHelpEqual, (CFComplexX&))
VELMORA_PENDING(CFFractional, bool, bHelpEqual, (CFComplex8&))
VELMORA_PENDING(CFFractional, bool, bHelpEqual, (CFComplex4&))
VELMORA_PENDING(CFFractional, bool, bHelpEqual, (CFRealX&))
VELMORA_PENDING(CFFractional, bool, bHelpEqual, (CFReal8&))
VELMORA_PENDING(CFFractional, bool, bHelpEqual, (CFReal4&))
VELMORA_PENDING(CFFractional, bool, bHelpGreater, (CFRealX&))
VELMORA_PENDING(CFFractional, bool, bHelpGreater, (CFReal8&))
VELMORA_PENDING(CFFractional, bool, bHelpGreater, (CFReal4&))
VELMORA_PENDING(CFFractional, bool, bHelpLess, (CFRealX&))
VELMORA_PENDING(CFFractional, bool, bHelpLess, (CFReal8&))
VELMORA_PENDING(CFFractional, bool, bHelpLess, (CFReal4&))
VELMORA_PENDING(CFFractional, float, fGetFloat, ())
VELMORA_PENDING(CFFractional, double, dGetDouble, ())
// clang-format on

}  // namespace velmora
