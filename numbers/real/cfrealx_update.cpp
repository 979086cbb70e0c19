// In-place operations of the multi-precision real: unary updates, scaling by powers of two, the
// fractional part, machine integers, the first stages that hand a number operand its second stage,
// and the second stages of modulus, reversed subtraction and reversed division with this number as
// the source. The number keeps its layout; after a flag it holds what the kernels left.
#include "numbers/complex/afcomplex.h"
#include "numbers/mixed/machine_parts.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"

namespace velmora {

AFRealFloat& CFRealX::roNegateUpdate() {
  SQuarkOfX(*this).roNegateUpdate();
  return *this;
}

// Works on the mantissa word directly, where a set bit 31 means positive: 0x40000000 becomes
// 0xC0000000 and a positive word stays as it is. Zero has to be skipped, because a first mantissa
// word of 0 is what marks it; setting the bit there would turn it into a non-zero number.
AFRealFloat& CFRealX::roAbsUpdate() {
  ulong& unFirst = puWords()[oHead.unExponentWords];
  if (unFirst != 0) unFirst |= kQuarkSignBit;
  return *this;
}

namespace {

// x := 1 / x through a scratch value at least {1, 1} wide.
void InvertInPlace(SQuark& io_x) {
  // The quotient is built in the scratch value because io_x is the divisor and must stay intact
  // until the division is done. Only the last assignment overwrites it, rounding into its own
  // layout.
  SQuarkScratch s(UQuarkHead(theQuarkHeadM1, *io_x.pHead));
  s.roAssign(theQuarkOne);
  s.roDivUpdate(io_x);
  io_x.roAssign(s);
}

}  // namespace

// The status is read after the quotient has been stored, so when this throws the number no longer
// holds its old value.
AFRealFloat& CFRealX::roInverseUpdate() {
  SQuarkOfX x(*this);
  InvertInPlace(x);
  iThrowOnFpStatus("CFRealX::roInverseUpdate");
  return *this;
}

// Takes the root as 1 / (1 / sqrt(x)), so 4 goes to 0.5 and then to 2. Zero returns early because
// that route would need the reciprocal of zero. A negative number is refused before anything is
// written and keeps its value.
AFRealFloat& CFRealX::roSqrtUpdate() {
  if (bIsNegative()) zb::Throw<zb::CUpdateFailure>("CFRealX::roSqrtUpdate");
  if (bIsZero()) return *this;
  SQuarkOfX x(*this);
  x.roInverseSqrtUpdate();
  InvertInPlace(x);
  return *this;
}

AFRealFloat& CFRealX::roInverseSqrtUpdate() {
  if (bIsNegative()) zb::Throw<zb::CUpdateFailure>("CFRealX::roInverseSqrtUpdate");
  SQuarkOfX(*this).roInverseSqrtUpdate();
  iThrowOnFpStatus("CFRealX::roInverseSqrtUpdate");
  return *this;
}

// With a power of 3 the value 5 becomes 40. Zero and a power of 0 return before the status is
// read, so on that path the call reports no flag.
AFRealFloat& CFRealX::roMultByPwr2Update(slong in_sPower) {
  if (bIsZero() || in_sPower == 0) return *this;
  SQuarkOfX x(*this);
  ScaleExponentWords(x, in_sPower);
  iThrowOnFpStatus("CFRealX::roMultByPwr2Update(long)");
  return *this;
}

AFRealFloat& CFRealX::roFracPartUpdate() {
  SQuarkOfX(*this).roFracPartUpdate();
  return *this;
}

// Machine integers: assignment reads no status; the compound forms follow the status protocol.
AFRealFloat& CFRealX::operator=(ulong in_unValue) {
  // The integer is exact in its temporary, but the target's layout decides what is kept: a single
  // mantissa word holds 31 bits, so 2^32 - 1 does not fit it exactly.
  SQuarkOfX(*this).roAssign(SQuarkOfInteger(in_unValue));
  return *this;
}
AFRealFloat& CFRealX::operator=(slong in_sValue) {
  SQuarkOfX(*this).roAssign(SQuarkOfInteger(in_sValue));
  return *this;
}

// The operator is turned into text for the location string, while the type name comes in
// separately because slong is reported as "long": the slong form of += gives
// "CFRealX::operator+=(long)".
#define VELMORA_REALX_INTEGER_UPDATE(op, eOp, type, text)        \
  AFRealFloat& CFRealX::operator op(type in_n) {                  \
    SQuarkOfX x(*this);                                           \
    ApplyUpdate(x, SQuarkOfInteger(in_n), eOp);                   \
    iThrowOnFpStatus("CFRealX::operator" #op "(" text ")");       \
    return *this;                                                 \
  }
VELMORA_REALX_INTEGER_UPDATE(+=, EUpdate::kAdd, ulong, "ulong")
VELMORA_REALX_INTEGER_UPDATE(+=, EUpdate::kAdd, slong, "long")
VELMORA_REALX_INTEGER_UPDATE(-=, EUpdate::kSubtr, ulong, "ulong")
VELMORA_REALX_INTEGER_UPDATE(-=, EUpdate::kSubtr, slong, "long")
VELMORA_REALX_INTEGER_UPDATE(*=, EUpdate::kMult, ulong, "ulong")
VELMORA_REALX_INTEGER_UPDATE(*=, EUpdate::kMult, slong, "long")
VELMORA_REALX_INTEGER_UPDATE(/=, EUpdate::kDiv, ulong, "ulong")
VELMORA_REALX_INTEGER_UPDATE(/=, EUpdate::kDiv, slong, "long")
#undef VELMORA_REALX_INTEGER_UPDATE

// First stages: the operand's second stage for this class does the work.
AFRealFloat& CFRealX::roAssign(AFReal& in_rSource) {
  // Double dispatch: the virtual call selects the source's class, and the static type of *this
  // selects the overload for a CFRealX target. In this and the compound forms below, the argument
  // of the second stage is the number that gets written, so x -= r becomes r.roHelpSubtrUpdate(x).
  in_rSource.roHelpAssign(*this);
  return *this;
}
AFRealFloat& CFRealX::operator+=(AFReal& in_r) {
  in_r.roHelpAddUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::operator-=(AFReal& in_r) {
  in_r.roHelpSubtrUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::operator*=(AFReal& in_r) {
  in_r.roHelpMultUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::operator/=(AFReal& in_r) {
  in_r.roHelpDivUpdate(*this);
  return *this;
}

// Machine reals go through a validated temporary in local storage.
#define VELMORA_REALX_MACHINE_FORMS(op, help)  \
  AFRealFloat& CFRealX::operator op(double in_d) { \
    CFReal8 y(&in_d);                              \
    y.help(*this);                                 \
    return *this;                                  \
  }                                                \
  AFRealFloat& CFRealX::operator op(float in_f) {  \
    CFReal4 y(&in_f);                              \
    y.help(*this);                                 \
    return *this;                                  \
  }
// Each use defines a double and a float form. The temporary acts as the source, so x -= 0.5 runs
// y.roHelpSubtrUpdate(x), the same second stage that a CFReal8 operand would reach.
VELMORA_REALX_MACHINE_FORMS(=, roHelpAssign)
VELMORA_REALX_MACHINE_FORMS(+=, roHelpAddUpdate)
VELMORA_REALX_MACHINE_FORMS(-=, roHelpSubtrUpdate)
VELMORA_REALX_MACHINE_FORMS(*=, roHelpMultUpdate)
VELMORA_REALX_MACHINE_FORMS(/=, roHelpDivUpdate)
#undef VELMORA_REALX_MACHINE_FORMS

AFRealFloat& CFRealX::roSubtrRevUpdate(AFRealFloat& in_r) {
  // The operand is on the left: this := in_r - this, so 3 with an operand of 10 becomes 7.
  in_r.roHelpSubtrRevUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::roDivRevUpdate(AFRealFloat& in_r) {
  // Likewise this := in_r / this, so 4 with an operand of 10 becomes 2.5.
  in_r.roHelpDivRevUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::roAssignAbs(AFRealFloat& in_r) {
  in_r.roHelpAbsUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::roAssignAbs(AFComplexFloat& in_r) {
  in_r.roHelpAbsUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::roAssignRe(AFComplexFloat& in_r) {
  in_r.roHelpReUpdate(*this);
  return *this;
}
AFRealFloat& CFRealX::roAssignIm(AFComplexFloat& in_r) {
  in_r.roHelpImUpdate(*this);
  return *this;
}
// Only floating operands have a modulus second stage.
AFRealFloat& CFRealX::roAssignAbs(ANumber& in_r) {
  // The cast pointers steer overload resolution to the typed forms above; passing in_r itself
  // would call this function again. An operand of neither kind throws with this number unchanged.
  if (auto* pReal = dynamic_cast<AFRealFloat*>(&in_r)) return roAssignAbs(*pReal);
  if (auto* pComplex = dynamic_cast<AFComplexFloat*>(&in_r)) return roAssignAbs(*pComplex);
  zb::Throw<zb::CInvalidData>("CFRealX::roAssignAbs(ANumber&): not a floating number");
}

// Second stages with this number as the source.
ANumber& CFRealX::roHelpAbsUpdate(CFRealX& io_t) {
  SQuarkOfX t(io_t);
  t.roAssign(SQuarkOfX(*this));
  // The test is on the rounded target and not on the source, since a non-zero source can become
  // zero in a layout with fewer exponent words. Setting the sign bit on such a zero would make it
  // read as non-zero.
  if (!t.bIsZero()) t.puMantissa()[0] |= kQuarkSignBit;
  iThrowOnFpStatus("CFRealX::roHelpAbsUpdate(CFRealX&)");
  return io_t;
}
ANumber& CFRealX::roHelpAbsUpdate(CFReal8& io_t) {
  // The narrowed value waits in a local until the status has been read, so a throw leaves io_t as
  // it was. The CFRealX target above is written first and checked afterwards.
  const double d = SMachinePart<double>::Narrow(SQuarkOfX(*this));
  iThrowOnFpStatus("CFRealX::roHelpAbsUpdate(CFReal8&)");
  io_t.dValue = d < 0 ? -d : d;
  return io_t;
}
ANumber& CFRealX::roHelpAbsUpdate(CFReal4& io_t) {
  const float f = SMachinePart<float>::Narrow(SQuarkOfX(*this));
  iThrowOnFpStatus("CFRealX::roHelpAbsUpdate(CFReal4&)");
  io_t.fValue = f < 0 ? -f : f;
  return io_t;
}

ANumber& CFRealX::roHelpSubtrRevUpdate(CFRealX& io_t) {
  SQuarkOfX t(io_t);
  // x - t is computed as -(t - x), which lets the target serve as the left operand without a
  // scratch value: t = 3 and x = 10 give -7, then 7.
  t.roSubtrUpdate(SQuarkOfX(*this));
  t.roNegateUpdate();
  iThrowOnFpStatus("CFRealX::roHelpSubtrRevUpdate(CFRealX&)");
  return io_t;
}

namespace {

// x op t for a single or double target t: x rounded into t's working layout, t widened exactly.
template <class P>
P ReversedMachine(const CFRealX& in_x, P in_t, EUpdate in_eOp) {
  // The source must be loaded into w first, because ApplyUpdate keeps its left operand in w: x =
  // 10 and t = 4 give 6 for kSubtr and 2.5 for kDiv. The target is passed by value, so storing the
  // result is left to the caller.
  typename SMachinePart<P>::SWorking w;
  w.roAssign(SQuarkOfX(in_x));
  const typename SMachinePart<P>::SWorking t(in_t);
  ApplyUpdate(w, t, in_eOp);
  return SMachinePart<P>::Narrow(w);
}

}  // namespace

ANumber& CFRealX::roHelpSubtrRevUpdate(CFReal8& io_t) {
  // One status read after the call covers the rounding of the source, the operation and the
  // narrowing. io_t is assigned only once that check has passed.
  const double d = ReversedMachine(*this, io_t.dValue, EUpdate::kSubtr);
  iThrowOnFpStatus("CFRealX::roHelpSubtrRevUpdate(CFReal8&)");
  io_t.dValue = d;
  return io_t;
}
ANumber& CFRealX::roHelpSubtrRevUpdate(CFReal4& io_t) {
  const float f = ReversedMachine(*this, io_t.fValue, EUpdate::kSubtr);
  iThrowOnFpStatus("CFRealX::roHelpSubtrRevUpdate(CFReal4&)");
  io_t.fValue = f;
  return io_t;
}

// Division has no counterpart to the sign flip used for subtraction, so the dividend needs its own
// storage. The scratch layout is combined from both operands, t remains the divisor until the
// quotient is complete, and the result is then rounded into t.
ANumber& CFRealX::roHelpDivRevUpdate(CFRealX& io_t) {
  SQuarkOfX t(io_t);
  const SQuarkOfX x(*this);
  SQuarkScratch s(UQuarkHead(*x.pHead, *t.pHead));
  s.roAssign(x);
  s.roDivUpdate(t);
  t.roAssign(s);
  iThrowOnFpStatus("CFRealX::roHelpDivRevUpdate(CFRealX&)");
  return io_t;
}
ANumber& CFRealX::roHelpDivRevUpdate(CFReal8& io_t) {
  const double d = ReversedMachine(*this, io_t.dValue, EUpdate::kDiv);
  iThrowOnFpStatus("CFRealX::roHelpDivRevUpdate(CFReal8&)");
  io_t.dValue = d;
  return io_t;
}
ANumber& CFRealX::roHelpDivRevUpdate(CFReal4& io_t) {
  const float f = ReversedMachine(*this, io_t.fValue, EUpdate::kDiv);
  iThrowOnFpStatus("CFRealX::roHelpDivRevUpdate(CFReal4&)");
  io_t.fValue = f;
  return io_t;
}

}  // namespace velmora
