// Imaginary part, negation, equality with floating operands and decimal output of single and
// double reals. Equality is exact: a single meets a double widened, a multi-precision or exact
// value meets the exact view.
#include <ostream>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"
#include "numbers/real/real_ladder.h"

namespace velmora {
namespace {

template <class Real>
bool bEqualsRealX(const Real& in_rY, CFRealX& in_rX) {
  return SQuarkOfX(in_rX).bIsEqual(SMachineView(SMachineReal<Real>::fValue(in_rY)));
}

template <class Real>
bool bEqualsComplexX(const Real& in_rY, CFComplexX& in_rX) {
  return SQuarkOfX(in_rX, true).bIsEqual(SMachineView(SMachineReal<Real>::fValue(in_rY))) &&
         SQuarkOfX(in_rX, false).bIsZero();
}

// The core compares exactly and makes an exact temporary only when the binary orders meet.
template <class Real, class Exact>
bool bEqualsExact(const Real& in_rY, Exact& in_rX) {
  return SMachineView(SMachineReal<Real>::fValue(in_rY)).bIsEqual(in_rX);
}

}  // namespace

#define VELMORA_REAL_MEMBERS(Class, kWidth, kDigits, kExponent)                                        \
  ANumber& Class::roIm() {                                                                      \
    return roMakeInBlock<Class>(rCurrentPoolRef(), sizeof(Class), typename SMachineReal<Class>::Value(0)); \
  }        \
  ANumber& Class::operator-() {                                                                       \
    return roMakeInBlock<Class>(rCurrentPoolRef(), sizeof(Class), -SMachineReal<Class>::fValue(*this)); \
  }                                                                                                   \
  std::ostream& Class::WriteFormatted(std::ostream& io_rStream, slong in_sWidth, slong in_sBefore,    \
                                      slong in_sDigits, slong in_sExponentDigits) {                   \
    return SMachineView(SMachineReal<Class>::fValue(*this))                                           \
        .Write(io_rStream, in_sWidth, in_sBefore, in_sDigits, in_sExponentDigits);                    \
  }                                                                                                   \
  std::ostream& Class::Write(std::ostream& io_rStream) {                                              \
    return WriteFormatted(io_rStream, kWidth, 1, kDigits, kExponent);                                 \
  }                                                                                                   \
  bool Class::bHelpEqual(CFComplexX& in_r) { return bEqualsComplexX(*this, in_r); }                   \
  bool Class::bHelpEqual(CFComplex8& in_r) { return in_r.dRe == dWidenedValue(*this) && in_r.dIm == 0.0; }      \
  bool Class::bHelpEqual(CFComplex4& in_r) {                                                          \
    return double(in_r.fRe) == dWidenedValue(*this) && in_r.fIm == 0.0f;                                        \
  }                                                                                                   \
  bool Class::bHelpEqual(CFRealX& in_r) { return bEqualsRealX(*this, in_r); }                         \
  bool Class::bHelpEqual(CFReal8& in_r) { return in_r.dValue == dWidenedValue(*this); }                         \
  bool Class::bHelpEqual(CFReal4& in_r) { return double(in_r.fValue) == dWidenedValue(*this); }         \
  bool Class::bHelpEqual(CFFractional& in_r) { return bEqualsExact(*this, in_r); }         \
  bool Class::bHelpEqual(CFIntegerX& in_r) { return bEqualsExact(*this, in_r); }

VELMORA_REAL_MEMBERS(CFReal4, 14, 8, 2)
VELMORA_REAL_MEMBERS(CFReal8, 24, 17, 3)

}  // namespace velmora
