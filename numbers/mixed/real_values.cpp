// Single and double reals as machine values; floating numbers have no integer division, so every
// form with a machine integer ends in the placeholder of the multi-precision operation.
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/sintdiv_pair.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

float CFReal4::fGetFloat() { return fValue; }
double CFReal4::dGetDouble() { return fValue; }
double CFReal8::dGetDouble() { return dValue; }

// Rounded to nearest even; a result that is not a normal float or a zero gives +0. The status is
// left for the caller's next read.
float CFReal8::fGetFloat() {
  const float f = fNarrowed(dValue);
  return bIsWildFloat(&f) ? 0.0f : f;
}

#define VELMORA_FLOAT_INTEGER_DIVISION(Class)                                                \
  ANumber& Class::roRemLong(ulong) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }  \
  ANumber& Class::roRemLong(slong) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }  \
  ANumber& Class::roIntQuotLong(ulong, bool) {                                               \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                                 \
  }                                                                                          \
  ANumber& Class::roIntQuotLong(slong) {                                                     \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                                 \
  }                                                                                          \
  SIntDivPair Class::sIntDivLong(ulong, bool) {                                              \
    zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)");                                   \
  }                                                                                          \
  SIntDivPair Class::sIntDivLong(slong) { zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)"); } \
  ANumber& Class::roHelpIntQuot(ulong, bool) {                                               \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                                 \
  }                                                                                          \
  SIntDivPair Class::sHelpIntDiv(ulong, bool) {                                              \
    zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)");                                   \
  }

VELMORA_FLOAT_INTEGER_DIVISION(CFReal4)
VELMORA_FLOAT_INTEGER_DIVISION(CFReal8)
#undef VELMORA_FLOAT_INTEGER_DIVISION

}  // namespace velmora
