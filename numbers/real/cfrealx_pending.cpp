// Operations of CFRealX whose bodies come with later work on the class.
#include "numbers/real/cfrealx.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFRealX, bool, operator>, (ulong))
VELMORA_PENDING(CFRealX, bool, operator>, (slong))
VELMORA_PENDING(CFRealX, bool, operator<, (ulong))
VELMORA_PENDING(CFRealX, bool, operator<, (slong))
VELMORA_PENDING(CFRealX, bool, bHelpGreater, (CFRealX&))
VELMORA_PENDING(CFRealX, bool, bHelpGreater, (CFReal8&))
VELMORA_PENDING(CFRealX, bool, bHelpGreater, (CFReal4&))
VELMORA_PENDING(CFRealX, bool, bHelpGreater, (CFFractional&))
VELMORA_PENDING(CFRealX, bool, bHelpGreater, (CFIntegerX&))
VELMORA_PENDING(CFRealX, bool, bHelpLess, (CFRealX&))
VELMORA_PENDING(CFRealX, bool, bHelpLess, (CFReal8&))
VELMORA_PENDING(CFRealX, bool, bHelpLess, (CFReal4&))
VELMORA_PENDING(CFRealX, bool, bHelpLess, (CFFractional&))
VELMORA_PENDING(CFRealX, bool, bHelpLess, (CFIntegerX&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (CFRealX&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (CFReal8&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (CFReal4&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (CFFractional&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (CFIntegerX&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (ulong,bool))
VELMORA_PENDING(CFRealX, ANumber&, roHelpRem, (slong))
VELMORA_PENDING(CFRealX, ANumber&, roHelpIntQuot, (CFRealX&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpIntQuot, (CFReal8&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpIntQuot, (CFReal4&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpIntQuot, (CFFractional&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpIntQuot, (CFIntegerX&))
VELMORA_PENDING(CFRealX, ANumber&, roHelpIntQuot, (slong))
VELMORA_PENDING(CFRealX, SIntDivPair, sHelpIntDiv, (CFRealX&))
VELMORA_PENDING(CFRealX, SIntDivPair, sHelpIntDiv, (CFReal8&))
VELMORA_PENDING(CFRealX, SIntDivPair, sHelpIntDiv, (CFReal4&))
VELMORA_PENDING(CFRealX, SIntDivPair, sHelpIntDiv, (CFFractional&))
VELMORA_PENDING(CFRealX, SIntDivPair, sHelpIntDiv, (CFIntegerX&))
VELMORA_PENDING(CFRealX, SIntDivPair, sHelpIntDiv, (slong))
// clang-format on

}  // namespace velmora
