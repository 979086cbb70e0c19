// Operations of CFFractional whose bodies come with later work on the class.
#include "numbers/cffractional.h"

#include "numbers/pending.h"

namespace velmora {

// clang-format off
VELMORA_PENDING(CFFractional, float, fGetFloat, ())
VELMORA_PENDING(CFFractional, double, dGetDouble, ())
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssign, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssign, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssign, (CFComplex4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssign, (CFRealX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssign, (CFReal8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssign, (CFReal4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAddUpdate, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAddUpdate, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAddUpdate, (CFComplex4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAddUpdate, (CFRealX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAddUpdate, (CFReal8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAddUpdate, (CFReal4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpSubtrUpdate, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpSubtrUpdate, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpSubtrUpdate, (CFComplex4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpSubtrUpdate, (CFRealX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpSubtrUpdate, (CFReal8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpSubtrUpdate, (CFReal4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpMultUpdate, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpMultUpdate, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpMultUpdate, (CFComplex4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpMultUpdate, (CFRealX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpMultUpdate, (CFReal8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpMultUpdate, (CFReal4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpDivUpdate, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpDivUpdate, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpDivUpdate, (CFComplex4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpDivUpdate, (CFRealX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpDivUpdate, (CFReal8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpDivUpdate, (CFReal4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssignToRe, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssignToRe, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssignToRe, (CFComplex4&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssignToIm, (CFComplexX&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssignToIm, (CFComplex8&))
VELMORA_PENDING(CFFractional, ANumber&, roHelpAssignToIm, (CFComplex4&))
// clang-format on

}  // namespace velmora
