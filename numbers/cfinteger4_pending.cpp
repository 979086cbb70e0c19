// Operations of CFInteger4 whose bodies come with later work on the class.
#include "numbers/cfinteger4.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssign, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssign, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssign, (CFComplex4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssign, (CFRealX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssign, (CFReal8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssign, (CFReal4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAddUpdate, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAddUpdate, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAddUpdate, (CFComplex4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAddUpdate, (CFRealX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAddUpdate, (CFReal8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAddUpdate, (CFReal4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpSubtrUpdate, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpSubtrUpdate, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpSubtrUpdate, (CFComplex4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpSubtrUpdate, (CFRealX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpSubtrUpdate, (CFReal8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpSubtrUpdate, (CFReal4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpMultUpdate, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpMultUpdate, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpMultUpdate, (CFComplex4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpMultUpdate, (CFRealX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpMultUpdate, (CFReal8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpMultUpdate, (CFReal4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpDivUpdate, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpDivUpdate, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpDivUpdate, (CFComplex4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpDivUpdate, (CFRealX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpDivUpdate, (CFReal8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpDivUpdate, (CFReal4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssignToRe, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssignToRe, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssignToRe, (CFComplex4&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssignToIm, (CFComplexX&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssignToIm, (CFComplex8&))
VELMORA_PENDING(CFInteger4, ANumber&, roHelpAssignToIm, (CFComplex4&))
// clang-format on

}  // namespace velmora
