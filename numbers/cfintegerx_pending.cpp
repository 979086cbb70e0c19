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
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssign, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssign, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssign, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssign, (CFRealX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssign, (CFReal8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssign, (CFReal4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAddUpdate, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAddUpdate, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAddUpdate, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAddUpdate, (CFRealX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAddUpdate, (CFReal8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAddUpdate, (CFReal4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpSubtrUpdate, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpSubtrUpdate, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpSubtrUpdate, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpSubtrUpdate, (CFRealX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpSubtrUpdate, (CFReal8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpSubtrUpdate, (CFReal4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpMultUpdate, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpMultUpdate, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpMultUpdate, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpMultUpdate, (CFRealX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpMultUpdate, (CFReal8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpMultUpdate, (CFReal4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpDivUpdate, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpDivUpdate, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpDivUpdate, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpDivUpdate, (CFRealX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpDivUpdate, (CFReal8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpDivUpdate, (CFReal4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssignToRe, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssignToRe, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssignToRe, (CFComplex4&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssignToIm, (CFComplexX&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssignToIm, (CFComplex8&))
VELMORA_PENDING(CFIntegerX, ANumber&, roHelpAssignToIm, (CFComplex4&))
// clang-format on

}  // namespace velmora
