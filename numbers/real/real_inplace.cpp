// In-place operations of single and double reals: descriptors and limits, unary updates, the
// compound assignments with machine operands and the first stages that hand number operands to
// their second stages. A result is computed in double, rounded once to the target's format and
// stored only after the status has been read clear, so an exception leaves the target unchanged.
#include <bit>
#include <cmath>
#include <type_traits>

#include "numbers/exact/cfinteger4.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

template <class Real>
using Value = typename SMachineReal<Real>::Value;

template <class Real>
constexpr bool bIsSingle() {
  return std::is_same_v<Real, CFReal4>;
}

// Stores a result that passed the status read: flushed (a zero of either sign as +0) or as it is.
template <class Real>
void Store(Real& io_r, Value<Real> in_value, bool in_bFlush) {
  SMachineReal<Real>::rValue(io_r) = in_bFlush && in_value == 0 ? Value<Real>(0) : in_value;
}

// The in-place protocol: round the double result to the target's format, read the status, store.
template <class Real, class... Parts>
Real& rFinish(Real& io_r, double in_dResult, bool in_bFlush, const Parts&... in_location) {
  const Value<Real> result = SMachineReal<Real>::fRound(dPassDouble(in_dResult));
  CheckInPlaceStatus(in_location...);
  Store(io_r, result, in_bFlush);
  return io_r;
}

template <class Real, class Integer>
Real& rUpdateByInteger(Real& io_r, Integer in_n, EInPlaceOp in_eOp, const char* in_zOperator) {
  const double dResult = dApplyMachine(dWidenedValue(io_r), static_cast<double>(in_n), in_eOp);
  return rFinish(io_r, dResult, in_eOp == EInPlaceOp::kDiv, SMachineReal<Real>::kzName,
                 "::operator", in_zOperator, std::is_signed_v<Integer> ? "(long)" : "(ulong)");
}

template <class Real>
Real& rInverse(Real& io_r) {
  return rFinish(io_r, dPassDouble(1.0) / dWidenedValue(io_r), true, SMachineReal<Real>::kzName,
                 "::roInverseUpdate");
}

template <class Real>
Real& rSqrt(Real& io_r, bool in_bInverse) {
  const char* zName = in_bInverse ? "::roInverseSqrtUpdate" : "::roSqrtUpdate";
  if (dWidenedValue(io_r) < 0.0) zb::Throw<zb::CUpdateFailure>(SMachineReal<Real>::kzName, zName);
  const double dRoot = std::sqrt(dWidenedValue(io_r));
  if (!in_bInverse) {
    SMachineReal<Real>::rValue(io_r) = static_cast<Value<Real>>(dRoot);
    return io_r;
  }
  return rFinish(io_r, dPassDouble(1.0) / dPassDouble(dRoot), false, SMachineReal<Real>::kzName,
                 zName);
}

template <class Real>
Real& rScale(Real& io_r, slong in_sPower) {
  if (dWidenedValue(io_r) == 0.0) return io_r;
  return rFinish(io_r, std::ldexp(pFormed(dWidenedValue(io_r)), in_sPower), true, SMachineReal<Real>::kzName,
                 "::roMultByPwr2Update(long)");
}

template <class Real>
void AssignExponentOf(Real& io_r, slong in_sPower) {
  int iExponent = 0;
  const double dMantissa = std::frexp(dWidenedValue(io_r), &iExponent);
  rFinish(io_r, std::ldexp(dMantissa, in_sPower), true, SMachineReal<Real>::kzName,
          "::AssignExponent(long)");
}

template <class Real>
slong sExponentOf(const Real& in_r) {
  int iExponent = 0;
  std::frexp(dWidenedValue(in_r), &iExponent);
  return dWidenedValue(in_r) == 0.0 ? 0 : static_cast<slong>(iExponent);
}

// Second stages with this number as the source x and a target t.
template <class Source, class Target>
ANumber& rAbsInto(const Source& in_rX, Target& io_rT) {
  const double dAbs = std::fabs(dWidenedValue(in_rX));
  if constexpr (bIsSingle<Target>() && !bIsSingle<Source>()) {
    return rFinish(io_rT, dAbs, true, "CFReal8::roHelpAbsUpdate(CFReal4&)");
  } else {
    SMachineReal<Target>::rValue(io_rT) = static_cast<Value<Target>>(dAbs);
    return io_rT;
  }
}

template <class Source>
ANumber& rAbsInto(const Source& in_rX, CFRealX& io_rT) {
  SMachineView w(SMachineReal<Source>::fValue(in_rX));
  SQuarkOfX t(io_rT);
  t.roAssign(w);
  if (!t.bIsZero()) t.puMantissa()[0] |= kQuarkSignBit;
  return io_rT;
}

template <class Source, class Target>
ANumber& rRevInto(const Source& in_rX, Target& io_rT, bool in_bDivide) {
  const double dX = dWidenedValue(in_rX);
  const double dT = dWidenedValue(io_rT);
  return rFinish(io_rT, in_bDivide ? dX / dT : dX - dT, true, SMachineReal<Source>::kzName,
                 in_bDivide ? "::roHelpDivRevUpdate(" : "::roHelpSubtrRevUpdate(",
                 SMachineReal<Target>::kzName, "&)");
}

template <class Source>
ANumber& rRevInto(const Source& in_rX, CFRealX& io_rT, bool in_bDivide) {
  SMachineView w(SMachineReal<Source>::fValue(in_rX));
  SQuarkOfX t(io_rT);
  if (in_bDivide) {
    SQuarkScratch s(UQuarkHead(t.unExponentWords() > 1 ? t.unExponentWords() : 1,
                               t.unMantissaWords() > w.unMantissaWords() ? t.unMantissaWords()
                                                                        : w.unMantissaWords()));
    s.roAssign(w);
    s.roDivUpdate(t);
    t.roAssign(s);
  } else if (t.bIsZero()) {
    t.roAssign(w);
  } else if (!w.bIsZero()) {
    // t := -(t - x), rounded once; the working value is this operation's own copy.
    t.roSubtrUpdate(w);
    if (!t.bIsZero()) t.roNegateUpdate();
  } else {
    t.roNegateUpdate();
  }
  CheckInPlaceStatus(SMachineReal<Source>::kzName,
                     in_bDivide ? "::roHelpDivRevUpdate(CFRealX&)" : "::roHelpSubtrRevUpdate(CFRealX&)");
  return io_rT;
}

// The limits by their bit patterns.
template <class Real>
Real& rSetBits(Real& io_r, uint64 in_unSingle, uint64 in_unDouble) {
  if constexpr (bIsSingle<Real>())
    io_r.fValue = std::bit_cast<float>(static_cast<std::uint32_t>(in_unSingle));
  else
    io_r.dValue = std::bit_cast<double>(in_unDouble);
  return io_r;
}

// roAssignAbs, roAssignRe and roAssignIm with any number: only floating operands (and real
// operands for the parts) have the second stages they need.
bool bIsFloatingComplex(ANumber& in_r) { return !in_r.bIsReal() && in_r.bIsFloat(); }

}  // namespace

#define VELMORA_REAL_INPLACE(Class, kSingle)                                                    \
  ulong Class::unElementType() { return kSingle ? 0u : 1u; }                                     \
  ulong Class::unGetExponentLength() { return kSingle ? 8u : 11u; }                             \
  ulong Class::unGetMantissaLength() { return kSingle ? 24u : 53u; }                            \
  slong Class::lGetExponent() { return sExponentOf(*this); }                                    \
  ANumber& Class::roGetExponent() {                                                             \
    return roMakeInBlock<CFInteger4>(rCurrentPoolRef(), sizeof(CFInteger4), sExponentOf(*this)); \
  }                                                                                             \
  void Class::GetValue(double* out_pd) { *out_pd = dWidenedValue(*this); }                                \
  AFRealFloat& Class::roSetMinPositive() { return rSetBits(*this, 0x00800000u, 0x0010000000000000u); } \
  AFRealFloat& Class::roSetMax() { return rSetBits(*this, 0x7F7FFFFFu, 0x7FEFFFFFFFFFFFFFu); }    \
  AFRealFloat& Class::roSetEpsilon() { return rSetBits(*this, 0x34000000u, 0x3CB0000000000000u); } \
  AFRealFloat& Class::roNegateUpdate() {                                                        \
    SMachineReal<Class>::rValue(*this) = -SMachineReal<Class>::fValue(*this);                   \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAbsUpdate() {                                                           \
    SMachineReal<Class>::rValue(*this) = std::fabs(SMachineReal<Class>::fValue(*this));         \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roInverseUpdate() { return rInverse(*this); }                             \
  AFRealFloat& Class::roSqrtUpdate() { return rSqrt(*this, false); }                            \
  AFRealFloat& Class::roInverseSqrtUpdate() { return rSqrt(*this, true); }                      \
  AFRealFloat& Class::roMultByPwr2Update(slong in_sPower) { return rScale(*this, in_sPower); }  \
  void Class::AssignExponent(slong in_sPower) { AssignExponentOf(*this, in_sPower); }           \
  AFRealFloat& Class::operator=(ulong in_un) {                                                  \
    SMachineReal<Class>::rValue(*this) = static_cast<Value<Class>>(in_un);                      \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator=(slong in_s) {                                                   \
    SMachineReal<Class>::rValue(*this) = static_cast<Value<Class>>(in_s);                       \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAssign(AFReal& in_r) {                                                  \
    in_r.roHelpAssign(*this);                                                                   \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roSubtrRevUpdate(AFRealFloat& in_r) {                                     \
    in_r.roHelpSubtrRevUpdate(*this);                                                           \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roDivRevUpdate(AFRealFloat& in_r) {                                       \
    in_r.roHelpDivRevUpdate(*this);                                                             \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAssignAbs(AFRealFloat& in_r) {                                          \
    in_r.roHelpAbsUpdate(*this);                                                                \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAssignAbs(AFComplexFloat& in_r) {                                       \
    in_r.roHelpAbsUpdate(*this);                                                                \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAssignRe(AFComplexFloat& in_r) {                                        \
    in_r.roHelpReUpdate(*this);                                                                 \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAssignIm(AFComplexFloat& in_r) {                                        \
    in_r.roHelpImUpdate(*this);                                                                 \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::roAssignAbs(ANumber& in_r) {                                              \
    if (in_r.bIsReal() && in_r.bIsFloat()) return roAssignAbs(static_cast<AFRealFloat&>(in_r)); \
    if (bIsFloatingComplex(in_r)) return roAssignAbs(static_cast<AFComplexFloat&>(in_r));       \
    zb::Throw<zb::CIllegalOperandType>(#Class "::roAssignAbs(ANumber&)");                       \
  }                                                                                             \
  ANumber& Class::roHelpAbsUpdate(CFRealX& io_r) { return rAbsInto(*this, io_r); }              \
  ANumber& Class::roHelpAbsUpdate(CFReal8& io_r) { return rAbsInto(*this, io_r); }              \
  ANumber& Class::roHelpAbsUpdate(CFReal4& io_r) { return rAbsInto(*this, io_r); }              \
  ANumber& Class::roHelpSubtrRevUpdate(CFRealX& io_r) { return rRevInto(*this, io_r, false); }  \
  ANumber& Class::roHelpSubtrRevUpdate(CFReal8& io_r) { return rRevInto(*this, io_r, false); }  \
  ANumber& Class::roHelpSubtrRevUpdate(CFReal4& io_r) { return rRevInto(*this, io_r, false); }  \
  ANumber& Class::roHelpDivRevUpdate(CFRealX& io_r) { return rRevInto(*this, io_r, true); }     \
  ANumber& Class::roHelpDivRevUpdate(CFReal8& io_r) { return rRevInto(*this, io_r, true); }     \
  ANumber& Class::roHelpDivRevUpdate(CFReal4& io_r) { return rRevInto(*this, io_r, true); }

#define VELMORA_REAL_MACHINE_UPDATES(Class, Machine, Temp)                                      \
  AFRealFloat& Class::operator=(Machine in_v) {                                                 \
    Temp t(&in_v);                                                                              \
    t.roHelpAssign(*this);                                                                      \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator+=(Machine in_v) {                                                \
    Temp t(&in_v);                                                                              \
    t.roHelpAddUpdate(*this);                                                                   \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator-=(Machine in_v) {                                                \
    Temp t(&in_v);                                                                              \
    t.roHelpSubtrUpdate(*this);                                                                 \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator*=(Machine in_v) {                                                \
    Temp t(&in_v);                                                                              \
    t.roHelpMultUpdate(*this);                                                                  \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator/=(Machine in_v) {                                                \
    Temp t(&in_v);                                                                              \
    t.roHelpDivUpdate(*this);                                                                   \
    return *this;                                                                               \
  }

#define VELMORA_REAL_NUMBER_UPDATES(Class)                                                      \
  AFRealFloat& Class::operator+=(AFReal& in_r) {                                                \
    in_r.roHelpAddUpdate(*this);                                                                \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator-=(AFReal& in_r) {                                                \
    in_r.roHelpSubtrUpdate(*this);                                                              \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator*=(AFReal& in_r) {                                                \
    in_r.roHelpMultUpdate(*this);                                                               \
    return *this;                                                                               \
  }                                                                                             \
  AFRealFloat& Class::operator/=(AFReal& in_r) {                                                \
    in_r.roHelpDivUpdate(*this);                                                                \
    return *this;                                                                               \
  }

#define VELMORA_REAL_INTEGER_UPDATES(Class, Integer)                                            \
  AFRealFloat& Class::operator+=(Integer in_n) {                                                \
    return rUpdateByInteger(*this, in_n, EInPlaceOp::kAdd, "+=");                               \
  }                                                                                             \
  AFRealFloat& Class::operator-=(Integer in_n) {                                                \
    return rUpdateByInteger(*this, in_n, EInPlaceOp::kSubtr, "-=");                             \
  }                                                                                             \
  AFRealFloat& Class::operator*=(Integer in_n) {                                                \
    return rUpdateByInteger(*this, in_n, EInPlaceOp::kMult, "*=");                              \
  }                                                                                             \
  AFRealFloat& Class::operator/=(Integer in_n) {                                                \
    return rUpdateByInteger(*this, in_n, EInPlaceOp::kDiv, "/=");                               \
  }

VELMORA_REAL_INPLACE(CFReal4, true)
VELMORA_REAL_INPLACE(CFReal8, false)
VELMORA_REAL_MACHINE_UPDATES(CFReal4, float, CFReal4)
VELMORA_REAL_MACHINE_UPDATES(CFReal4, double, CFReal8)
VELMORA_REAL_MACHINE_UPDATES(CFReal8, float, CFReal4)
VELMORA_REAL_MACHINE_UPDATES(CFReal8, double, CFReal8)
VELMORA_REAL_NUMBER_UPDATES(CFReal4)
VELMORA_REAL_NUMBER_UPDATES(CFReal8)
VELMORA_REAL_INTEGER_UPDATES(CFReal4, slong)
VELMORA_REAL_INTEGER_UPDATES(CFReal4, ulong)
VELMORA_REAL_INTEGER_UPDATES(CFReal8, slong)
VELMORA_REAL_INTEGER_UPDATES(CFReal8, ulong)

// The value as a machine single: a single as it is; a double narrowed, its range trouble turned
// into +0 or an infinity. The rounded single is written first, so a status that earlier work left
// pending never leaves the destination unwritten.
void CFReal4::GetValue(float* out_pf) { *out_pf = fValue; }

void CFReal8::GetValue(float* out_pf) {
  const float fRounded = fNarrowed(dValue);
  *out_pf = fRounded;
  const ulong unStatus = uiClearFpStatus();
  if (unStatus == 0) return;
  if (unStatus & (kFpUnderflow | kFpDenormal))
    *out_pf = 0.0f;
  else if (unStatus & kFpOverflow)
    *out_pf = dValue > 0.0 ? fPlusInfinity : fMinusInfinity;
}

// Real and imaginary part of any number into a real floating target.
AFRealFloat& AFRealFloat::roAssignRe(ANumber& in_r) {
  if (in_r.bIsReal() && in_r.bIsFinite()) return roAssign(dynamic_cast<AFReal&>(in_r));
  if (bIsFloatingComplex(in_r)) return roAssignRe(static_cast<AFComplexFloat&>(in_r));
  zb::Throw<zb::CIllegalOperandType>(zClassName(), "::roAssignRe(ANumber&)");
}

AFRealFloat& AFRealFloat::roAssignIm(ANumber& in_r) {
  if (in_r.bIsReal()) return operator=(slong{0});
  if (bIsFloatingComplex(in_r)) return roAssignIm(static_cast<AFComplexFloat&>(in_r));
  zb::Throw<zb::CIllegalOperandType>(zClassName(), "::roAssignIm(ANumber&)");
}

}  // namespace velmora
