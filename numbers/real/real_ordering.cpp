// Ordering of the real floating numbers: comparisons with machine integers and the second stages
// of > and < for every real operand class, all exact (no operand is rounded); and the second
// stages of remainder and integer quotients, which a floating operand refuses.
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

// The exact multi-precision value of a machine integer: one word for a long, two for a ulong,
// which holds every ulong exactly.
SQuarkM2 sExactValue(ulong in_unN) {
  SQuarkM2 q;
  if (in_unN == 0) return q;
  const ulong unLeading = unCountLeadingZeros(in_unN);
  q.aunWords[0] = (32 - unLeading) | kQuarkSignBit;
  if (unLeading >= 1) {
    q.aunWords[1] = (in_unN << (unLeading - 1)) | kQuarkSignBit;
  } else {
    q.aunWords[1] = (in_unN >> 1) | kQuarkSignBit;
    q.aunWords[2] = in_unN << 31;
  }
  return q;
}

// Exact views of the single and double values (a zero of either sign is the format's zero).
SQuarkM1 sViewOf(const CFReal4& in_rX) {
  SQuarkM1 q;
  q.roSetFloat(&in_rX.fValue);
  return q;
}
SQuarkM2 sViewOf(const CFReal8& in_rX) { return SQuarkM2(in_rX.dValue == 0.0 ? 0.0 : in_rX.dValue); }

// A machine value compared numerically: every float, double, long and ulong is exact as a double.
double dValueOf(const CFReal4& in_rX) { return static_cast<double>(in_rX.fValue); }
double dValueOf(const CFReal8& in_rX) { return in_rX.dValue; }

}  // namespace

// Comparisons of singles and doubles with machine integers, and with each other.
#define VELMORA_MACHINE_ORDERING(Class)                                                        \
  bool Class::operator>(ulong in_unN) { return dValueOf(*this) > static_cast<double>(in_unN); } \
  bool Class::operator>(slong in_sN) { return dValueOf(*this) > static_cast<double>(in_sN); }   \
  bool Class::operator<(ulong in_unN) { return dValueOf(*this) < static_cast<double>(in_unN); } \
  bool Class::operator<(slong in_sN) { return dValueOf(*this) < static_cast<double>(in_sN); }   \
  bool Class::bHelpGreater(CFReal8& in_rX) { return dValueOf(in_rX) > dValueOf(*this); }        \
  bool Class::bHelpGreater(CFReal4& in_rX) { return dValueOf(in_rX) > dValueOf(*this); }        \
  bool Class::bHelpLess(CFReal8& in_rX) { return dValueOf(in_rX) < dValueOf(*this); }           \
  bool Class::bHelpLess(CFReal4& in_rX) { return dValueOf(in_rX) < dValueOf(*this); }           \
  bool Class::bHelpGreater(CFRealX& in_rX) { return in_rX.sView().bIsGreater(sViewOf(*this)); } \
  bool Class::bHelpLess(CFRealX& in_rX) { return sViewOf(*this).bIsGreater(in_rX.sView()); }
VELMORA_MACHINE_ORDERING(CFReal4)
VELMORA_MACHINE_ORDERING(CFReal8)
#undef VELMORA_MACHINE_ORDERING

bool CFRealX::operator>(ulong in_unN) { return sView().bIsGreater(sExactValue(in_unN)); }
bool CFRealX::operator<(ulong in_unN) { return sExactValue(in_unN).bIsGreater(sView()); }
bool CFRealX::operator>(slong in_sN) { return sView().bIsGreater(SQuarkM1(in_sN)); }
bool CFRealX::operator<(slong in_sN) { return SQuarkM1(in_sN).bIsGreater(sView()); }
bool CFRealX::bHelpGreater(CFRealX& in_rX) { return in_rX.sView().bIsGreater(sView()); }
bool CFRealX::bHelpLess(CFRealX& in_rX) { return sView().bIsGreater(in_rX.sView()); }
bool CFRealX::bHelpGreater(CFReal8& in_rX) { return sViewOf(in_rX).bIsGreater(sView()); }
bool CFRealX::bHelpGreater(CFReal4& in_rX) { return sViewOf(in_rX).bIsGreater(sView()); }
bool CFRealX::bHelpLess(CFReal8& in_rX) { return sView().bIsGreater(sViewOf(in_rX)); }
bool CFRealX::bHelpLess(CFReal4& in_rX) { return sView().bIsGreater(sViewOf(in_rX)); }

// An exact left operand x: x > y is y < x, which the exact class answers exactly.
#define VELMORA_EXACT_ORDERING(Class)                                                    \
  bool Class::bHelpGreater(CFIntegerX& in_rX) { return in_rX.bHelpLess(*this); }         \
  bool Class::bHelpGreater(CFFractional& in_rX) { return in_rX.bHelpLess(*this); }       \
  bool Class::bHelpLess(CFIntegerX& in_rX) { return in_rX.bHelpGreater(*this); }         \
  bool Class::bHelpLess(CFFractional& in_rX) { return in_rX.bHelpGreater(*this); }

// Remainder and integer quotients are not defined for a floating divisor.
#define VELMORA_REFUSED_DIVISIONS(Class)                                                          \
  ANumber& Class::roHelpRem(CFRealX&) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }   \
  ANumber& Class::roHelpRem(CFReal8&) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }   \
  ANumber& Class::roHelpRem(CFReal4&) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }   \
  ANumber& Class::roHelpRem(CFFractional&) {                                                      \
    zb::Throw<zb::CDummyCall>("SQuark::roRemRev(CFFractional&)");                                 \
  }                                                                                               \
  ANumber& Class::roHelpRem(CFIntegerX&) {                                                        \
    zb::Throw<zb::CDummyCall>("SQuark::roRemRev(CFIntegerX&)");                                   \
  }                                                                                               \
  ANumber& Class::roHelpRem(ulong, bool) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); } \
  ANumber& Class::roHelpRem(slong) { zb::Throw<zb::CDummyCall>("SQuark::roRem(SQuark&)"); }      \
  ANumber& Class::roHelpIntQuot(CFRealX&) {                                                       \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                                      \
  }                                                                                               \
  ANumber& Class::roHelpIntQuot(CFReal8&) {                                                       \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                                      \
  }                                                                                               \
  ANumber& Class::roHelpIntQuot(CFReal4&) {                                                       \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)");                                      \
  }                                                                                               \
  ANumber& Class::roHelpIntQuot(CFFractional&) {                                                  \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuotRev(CFFractional&)");                             \
  }                                                                                               \
  ANumber& Class::roHelpIntQuot(CFIntegerX&) {                                                    \
    zb::Throw<zb::CDummyCall>("SQuark::roIntQuotRev(CFIntegerX&)");                               \
  }                                                                                               \
  ANumber& Class::roHelpIntQuot(slong) { zb::Throw<zb::CDummyCall>("SQuark::roIntQuot(SQuark&)"); } \
  SIntDivPair Class::sHelpIntDiv(CFRealX&) { zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)"); } \
  SIntDivPair Class::sHelpIntDiv(CFReal8&) { zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)"); } \
  SIntDivPair Class::sHelpIntDiv(CFReal4&) { zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)"); } \
  SIntDivPair Class::sHelpIntDiv(CFFractional&) {                                                \
    zb::Throw<zb::CDummyCall>("SQuark::sIntDivRev(CFFractional&)");                               \
  }                                                                                               \
  SIntDivPair Class::sHelpIntDiv(CFIntegerX&) {                                                   \
    zb::Throw<zb::CDummyCall>("SQuark::sIntDivRev(CFIntegerX&)");                                 \
  }                                                                                               \
  SIntDivPair Class::sHelpIntDiv(slong) { zb::Throw<zb::CDummyCall>("SQuark::sIntDiv(SQuark&)"); }

VELMORA_EXACT_ORDERING(CFReal4)
VELMORA_EXACT_ORDERING(CFReal8)
VELMORA_EXACT_ORDERING(CFRealX)
VELMORA_REFUSED_DIVISIONS(CFReal4)
VELMORA_REFUSED_DIVISIONS(CFReal8)
VELMORA_REFUSED_DIVISIONS(CFRealX)
#undef VELMORA_EXACT_ORDERING
#undef VELMORA_REFUSED_DIVISIONS

}  // namespace velmora
