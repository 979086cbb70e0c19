// Operations of CFReal8 whose bodies come with later work on the class.
#include "numbers/real/cfreal8.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFReal8, bool, operator>, (ulong))
VELMORA_PENDING(CFReal8, bool, operator>, (slong))
VELMORA_PENDING(CFReal8, bool, operator<, (ulong))
VELMORA_PENDING(CFReal8, bool, operator<, (slong))
VELMORA_PENDING(CFReal8, bool, bHelpGreater, (CFRealX&))
VELMORA_PENDING(CFReal8, bool, bHelpGreater, (CFReal8&))
VELMORA_PENDING(CFReal8, bool, bHelpGreater, (CFReal4&))
VELMORA_PENDING(CFReal8, bool, bHelpGreater, (CFFractional&))
VELMORA_PENDING(CFReal8, bool, bHelpGreater, (CFIntegerX&))
VELMORA_PENDING(CFReal8, bool, bHelpLess, (CFRealX&))
VELMORA_PENDING(CFReal8, bool, bHelpLess, (CFReal8&))
VELMORA_PENDING(CFReal8, bool, bHelpLess, (CFReal4&))
VELMORA_PENDING(CFReal8, bool, bHelpLess, (CFFractional&))
VELMORA_PENDING(CFReal8, bool, bHelpLess, (CFIntegerX&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (CFRealX&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (CFReal8&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (CFReal4&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (CFFractional&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (CFIntegerX&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (ulong,bool))
VELMORA_PENDING(CFReal8, ANumber&, roHelpRem, (slong))
VELMORA_PENDING(CFReal8, ANumber&, roHelpIntQuot, (CFRealX&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpIntQuot, (CFReal8&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpIntQuot, (CFReal4&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpIntQuot, (CFFractional&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpIntQuot, (CFIntegerX&))
VELMORA_PENDING(CFReal8, ANumber&, roHelpIntQuot, (slong))
VELMORA_PENDING(CFReal8, SIntDivPair, sHelpIntDiv, (CFRealX&))
VELMORA_PENDING(CFReal8, SIntDivPair, sHelpIntDiv, (CFReal8&))
VELMORA_PENDING(CFReal8, SIntDivPair, sHelpIntDiv, (CFReal4&))
VELMORA_PENDING(CFReal8, SIntDivPair, sHelpIntDiv, (CFFractional&))
VELMORA_PENDING(CFReal8, SIntDivPair, sHelpIntDiv, (CFIntegerX&))
VELMORA_PENDING(CFReal8, SIntDivPair, sHelpIntDiv, (slong))
// clang-format on

}  // namespace velmora
