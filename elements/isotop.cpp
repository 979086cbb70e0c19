#include "elements/isotop.h"

#include <cstring>
#include <new>

#include "runtime/exceptions.h"

namespace velmora {

constinit CIsotopReal4 theIsotopReal4;
constinit CIsotopReal8 theIsotopReal8;
constinit CIsotopRealX theIsotopRealX;
constinit CIsotopCompl4 theIsotopCompl4;
constinit CIsotopCompl8 theIsotopCompl8;
constinit CIsotopComplX theIsotopComplX;
constinit CWordBuffer theIsotopScratch(0);

namespace {

AIsotop& rMultiInstance(bool in_bReal, ulong in_unE, ulong in_unM) {
  if (in_bReal) {
    theIsotopRealX.SetLayout(in_unE, in_unM);
    return theIsotopRealX;
  }
  theIsotopComplX.SetLayout(in_unE, in_unM);
  return theIsotopComplX;
}

// The precision rank (0 single, 1 double, 2 multi) and the layout a type contributes to a
// multi-precision result: its own for multi-precision, {1, 2} for double, nothing for single.
struct SPrecision {
  int iRank;
  ulong unE;
  ulong unM;
};

SPrecision sPrecisionOf(const AIsotop& in_r) {
  switch (in_r.unElementType()) {
    case kElementReal4:
    case kElementCompl4: return {0, 0, 0};
    case kElementReal8:
    case kElementCompl8: return {1, 1, 2};
    default: {
      const ulong unE = in_r.unGetExponentLength() / 32, unM = in_r.unGetMantissaLength() / 32;
      return {2, unE, unM};
    }
  }
}

// Complex when either is, the wider precision, and for a multi-precision result the larger
// exponent and mantissa word counts taken separately.
AIsotop& rResultIsotop(const AIsotop& in_rA, const AIsotop& in_rB) {
  const bool bReal = in_rA.bIsReal() && in_rB.bIsReal();
  const SPrecision a = sPrecisionOf(in_rA), b = sPrecisionOf(in_rB);
  const int iRank = a.iRank > b.iRank ? a.iRank : b.iRank;
  if (iRank == 0) return bReal ? static_cast<AIsotop&>(theIsotopReal4) : theIsotopCompl4;
  if (iRank == 1) return bReal ? static_cast<AIsotop&>(theIsotopReal8) : theIsotopCompl8;
  return rMultiInstance(bReal, a.unE > b.unE ? a.unE : b.unE, a.unM > b.unM ? a.unM : b.unM);
}

// The value of a float or double; a zero of either sign is the format's zero.
SQuark sMachinePart(float in_f, SQuarkM2& io_rScratch) {
  const SQuarkM1 q = SQuarkM1().roSetFloat(&in_f);
  io_rScratch.aunWords[0] = q.aunWords[0];
  io_rScratch.aunWords[1] = q.aunWords[1];
  io_rScratch.aunWords[2] = 0;
  return io_rScratch;
}
SQuark sMachinePart(double in_d, SQuarkM2& io_rScratch) {
  io_rScratch = SQuarkM2(in_d == 0.0 ? 0.0 : in_d);
  return io_rScratch;
}

void StoreMachine(float* out_p, const SQuark& in_r) { *out_p = in_r.fGetFloat(); }
void StoreMachine(double* out_p, const SQuark& in_r) { *out_p = in_r.dGetDouble(); }

}  // namespace

// Partner types.
AIsotop& CIsotopReal4::roGetRealIsotop() { return theIsotopReal4; }
AIsotop& CIsotopReal4::roGetComplexIsotop() { return theIsotopCompl4; }
AIsotop& CIsotopReal4::roGetWiderIsotop() { return theIsotopReal8; }
AIsotop& CIsotopReal8::roGetRealIsotop() { return theIsotopReal8; }
AIsotop& CIsotopReal8::roGetComplexIsotop() { return theIsotopCompl8; }
AIsotop& CIsotopReal8::roGetWiderIsotop() { return rMultiInstance(true, 1, 2); }
AIsotop& CIsotopCompl4::roGetRealIsotop() { return theIsotopReal4; }
AIsotop& CIsotopCompl4::roGetComplexIsotop() { return theIsotopCompl4; }
AIsotop& CIsotopCompl4::roGetWiderIsotop() { return theIsotopCompl8; }
AIsotop& CIsotopCompl8::roGetRealIsotop() { return theIsotopReal8; }
AIsotop& CIsotopCompl8::roGetComplexIsotop() { return theIsotopCompl8; }
AIsotop& CIsotopCompl8::roGetWiderIsotop() { return rMultiInstance(false, 1, 2); }
// The layout is read before the instance is reconfigured: this may be that instance.
AIsotop& CIsotopRealX::roGetRealIsotop() {
  return rMultiInstance(true, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopRealX::roGetComplexIsotop() {
  return rMultiInstance(false, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopRealX::roGetWiderIsotop() {
  return rMultiInstance(true, head.unExponentWords + 1, head.unMantissaWords);
}
AIsotop& CIsotopComplX::roGetRealIsotop() {
  return rMultiInstance(true, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopComplX::roGetComplexIsotop() {
  return rMultiInstance(false, head.unExponentWords, head.unMantissaWords);
}
AIsotop& CIsotopComplX::roGetWiderIsotop() {
  return rMultiInstance(false, head.unExponentWords + 1, head.unMantissaWords);
}

// The result-type group: one symmetric rule for all 36 pairs.
#define VELMORA_ISOTOP_RESULT_PAIR(receiver, caller)                   \
  AIsotop& receiver::roHelpGetResultIsotop(caller& in_rCaller) {       \
    return rResultIsotop(in_rCaller, *this);                           \
  }
#define VELMORA_ISOTOP_RESULT_ROW(receiver)                 \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopComplX)       \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopCompl8)       \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopCompl4)       \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopRealX)        \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopReal8)        \
  VELMORA_ISOTOP_RESULT_PAIR(receiver, CIsotopReal4)
VELMORA_OVER_ISOTOPS(VELMORA_ISOTOP_RESULT_ROW)
#undef VELMORA_ISOTOP_RESULT_ROW
#undef VELMORA_ISOTOP_RESULT_PAIR

// Parts of the current element.
SQuark CIsotopReal4::sGetPartN(bool in_bRealPart, SQuarkM2& io_rScratch) const {
  return sMachinePart(in_bRealPart ? *static_cast<const float*>(pvCurrent) : 0.0f, io_rScratch);
}
SQuark CIsotopReal8::sGetPartN(bool in_bRealPart, SQuarkM2& io_rScratch) const {
  return sMachinePart(in_bRealPart ? *static_cast<const double*>(pvCurrent) : 0.0, io_rScratch);
}
SQuark CIsotopCompl4::sGetPartN(bool in_bRealPart, SQuarkM2& io_rScratch) const {
  return sMachinePart(static_cast<const float*>(pvCurrent)[in_bRealPart ? 0 : 1], io_rScratch);
}
SQuark CIsotopCompl8::sGetPartN(bool in_bRealPart, SQuarkM2& io_rScratch) const {
  return sMachinePart(static_cast<const double*>(pvCurrent)[in_bRealPart ? 0 : 1], io_rScratch);
}
SQuark CIsotopRealX::sGetPartN(bool in_bRealPart, SQuarkM2& io_rScratch) const {
  if (!in_bRealPart) {
    io_rScratch.SetZero();
    return io_rScratch;
  }
  return SQuark(head, static_cast<ulong*>(pvCurrent));
}
SQuark CIsotopComplX::sGetPartN(bool in_bRealPart, SQuarkM2&) const {
  return SQuark(head, static_cast<ulong*>(pvCurrent) + (in_bRealPart ? 0 : head.unGetWords()));
}

void CIsotopReal4::SetPartsN(const SQuark& in_rRe, const SQuark&) {
  StoreMachine(static_cast<float*>(pvCurrent), in_rRe);
}
void CIsotopReal8::SetPartsN(const SQuark& in_rRe, const SQuark&) {
  StoreMachine(static_cast<double*>(pvCurrent), in_rRe);
}
void CIsotopCompl4::SetPartsN(const SQuark& in_rRe, const SQuark& in_rIm) {
  StoreMachine(static_cast<float*>(pvCurrent), in_rRe);
  StoreMachine(static_cast<float*>(pvCurrent) + 1, in_rIm);
}
void CIsotopCompl8::SetPartsN(const SQuark& in_rRe, const SQuark& in_rIm) {
  StoreMachine(static_cast<double*>(pvCurrent), in_rRe);
  StoreMachine(static_cast<double*>(pvCurrent) + 1, in_rIm);
}
void CIsotopRealX::SetPartsN(const SQuark& in_rRe, const SQuark&) {
  SQuark(head, static_cast<ulong*>(pvCurrent)).roAssign(in_rRe);
}
void CIsotopComplX::SetPartsN(const SQuark& in_rRe, const SQuark& in_rIm) {
  SQuark(head, static_cast<ulong*>(pvCurrent)).roAssign(in_rRe);
  SQuark(head, static_cast<ulong*>(pvCurrent) + head.unGetWords()).roAssign(in_rIm);
}

CIsotopCopy& CIsotopCopy::Assign(const AIsotop& in_rSource) {
  if (&in_rSource == pIsotop) return *this;
  void* pv = aStorage;
  switch (in_rSource.unElementType()) {
    case kElementReal4: pIsotop = ::new (pv) CIsotopReal4(static_cast<const CIsotopReal4&>(in_rSource)); break;
    case kElementReal8: pIsotop = ::new (pv) CIsotopReal8(static_cast<const CIsotopReal8&>(in_rSource)); break;
    case kElementRealX: pIsotop = ::new (pv) CIsotopRealX(static_cast<const CIsotopRealX&>(in_rSource)); break;
    case kElementCompl4: pIsotop = ::new (pv) CIsotopCompl4(static_cast<const CIsotopCompl4&>(in_rSource)); break;
    case kElementCompl8: pIsotop = ::new (pv) CIsotopCompl8(static_cast<const CIsotopCompl8&>(in_rSource)); break;
    default: pIsotop = ::new (pv) CIsotopComplX(static_cast<const CIsotopComplX&>(in_rSource)); break;
  }
  return *this;
}

AIsotop& roGetIsotop(ulong in_unExponentBits, ulong in_unMantissaBits, bool in_bReal) {
  const ulong e = in_unExponentBits, m = in_unMantissaBits;
  const ulong c = static_cast<ulong>((uint64{e} + 31) / 32);
  const auto Single = [&]() -> AIsotop& {
    return in_bReal ? static_cast<AIsotop&>(theIsotopReal4) : theIsotopCompl4;
  };
  const auto Double = [&]() -> AIsotop& {
    return in_bReal ? static_cast<AIsotop&>(theIsotopReal8) : theIsotopCompl8;
  };
  if (m <= 24) {
    if (e <= 8) return Single();
    if (e <= 11) return Double();
    return rMultiInstance(in_bReal, c, 1);
  }
  if (m <= 53) {
    if (e <= 11) return Double();
    return rMultiInstance(in_bReal, c, m <= 32 ? 1 : 2);
  }
  return rMultiInstance(in_bReal, c > 1 ? c : 1, static_cast<ulong>((uint64{m} + 31) / 32));
}

}  // namespace velmora
