#pragma once
// The routes of double dispatch between numbers, written once for every concrete class.
//
// First stage: x op y, with x of a concrete class that has its own second-stage overloads, calls
// the second stage of y overloaded on x's class and passes x; y computes x op y. A 32-bit integer
// on the left passes its value to y's machine-integer operations instead (defined in its own
// class). Infinities on the left do not dispatch: they decide from y's predicates.
//
// Hand-back: a second stage whose right operand y is exact and whose left operand x is floating
// gives the work back to x, which owns the floating arithmetic: + and * call x's own second stage
// for y's class (they commute), - computes y - x that way and negates the new result in place,
// / calls x's reverse second stage roHelpDivRevAssign. A 32-bit integer y passes its value to x's
// machine-integer operators.
#include "numbers/afreal.h"

namespace velmora {

// The ordered view of an operand of >, <, remainder and quotients; complex numbers (the unsigned
// infinity included) are unordered and refused with zb::CComplexCompare.
AReal& rOrderedOperand(ANumber& in_rY, const char* in_zClass, const char* in_zOperation);

// Negates in place the new floating result of a hand-back subtraction.
ANumber& roNegateNewFloat(ANumber& in_rResult, const char* in_zClass);

}  // namespace velmora

// First stages of ==, +, -, *, / of a class with its own second-stage overloads.
#define VELMORA_DEFINE_NUMBER_FIRST_STAGES(Class)                                     \
  bool Class::operator==(ANumber& in_rY) { return in_rY.bHelpEqual(*this); }           \
  ANumber& Class::operator+(ANumber& in_rY) { return in_rY.roHelpAddAssign(*this); }   \
  ANumber& Class::operator-(ANumber& in_rY) { return in_rY.roHelpSubtrAssign(*this); } \
  ANumber& Class::operator*(ANumber& in_rY) { return in_rY.roHelpMultAssign(*this); }  \
  ANumber& Class::operator/(ANumber& in_rY) { return in_rY.roHelpDivAssign(*this); }

// First stages of >, < and of the remainder and quotients of a finite real class.
#define VELMORA_DEFINE_REAL_FIRST_STAGES(Class)                                         \
  bool Class::operator>(ANumber& in_rY) {                                               \
    return rOrderedOperand(in_rY, #Class, "operator>(ANumber&)").bHelpGreater(*this);    \
  }                                                                                     \
  bool Class::operator<(ANumber& in_rY) {                                               \
    return rOrderedOperand(in_rY, #Class, "operator<(ANumber&)").bHelpLess(*this);       \
  }                                                                                     \
  ANumber& Class::roRem(ANumber& in_rY) {                                               \
    return rOrderedOperand(in_rY, #Class, "roRem(ANumber&)").roHelpRem(*this);           \
  }                                                                                     \
  ANumber& Class::roIntQuot(ANumber& in_rY) {                                           \
    return rOrderedOperand(in_rY, #Class, "roIntQuot(ANumber&)").roHelpIntQuot(*this);   \
  }                                                                                     \
  SIntDivPair Class::sIntDiv(ANumber& in_rY) {                                          \
    return rOrderedOperand(in_rY, #Class, "sIntDiv(ANumber&)").sHelpIntDiv(*this);       \
  }

// Hand-back second stages of a multi-word integer or fraction for one floating left class.
#define VELMORA_DEFINE_EXACT_HAND_BACK(Exact, Float)                       \
  ANumber& Exact::roHelpAddAssign(Float& in_rX) {                          \
    return in_rX.roHelpAddAssign(*this);                                   \
  }                                                                        \
  ANumber& Exact::roHelpSubtrAssign(Float& in_rX) {                        \
    return roNegateNewFloat(in_rX.roHelpSubtrAssign(*this), #Exact);       \
  }                                                                        \
  ANumber& Exact::roHelpMultAssign(Float& in_rX) {                         \
    return in_rX.roHelpMultAssign(*this);                                  \
  }                                                                        \
  ANumber& Exact::roHelpDivAssign(Float& in_rX) {                          \
    return in_rX.roHelpDivRevAssign(*this);                                \
  }

// Second stages of a 32-bit integer (value sValue) for one left class: the value goes to the left
// operand's machine-integer operators.
#define VELMORA_DEFINE_INTEGER4_HAND_BACK(Left)                                            \
  ANumber& CFInteger4::roHelpAddAssign(Left& in_rX) { return in_rX.operator+(sValue); }    \
  ANumber& CFInteger4::roHelpSubtrAssign(Left& in_rX) { return in_rX.operator-(sValue); }  \
  ANumber& CFInteger4::roHelpMultAssign(Left& in_rX) { return in_rX.operator*(sValue); }   \
  ANumber& CFInteger4::roHelpDivAssign(Left& in_rX) { return in_rX.operator/(sValue); }

// The machine-operand operators of a multi-word integer or a fraction forward to its
// magnitude-and-sign arithmetic; the magnitude of a long is taken as unsigned (2^31 for -2^31).
#define VELMORA_DEFINE_MACHINE_OPERAND_FORWARDERS(Exact)                                      \
  ANumber& Exact::operator+(ulong in_unM) { return roAddSigned(in_unM, true); }               \
  ANumber& Exact::operator+(slong in_sM) { return roAddSigned(unMagnitudeOf(in_sM), in_sM >= 0); } \
  ANumber& Exact::operator-(ulong in_unM) { return roAddSigned(in_unM, false); }              \
  ANumber& Exact::operator-(slong in_sM) { return roAddSigned(unMagnitudeOf(in_sM), in_sM < 0); } \
  ANumber& Exact::operator*(ulong in_unM) { return roMultSigned(in_unM, true); }              \
  ANumber& Exact::operator*(slong in_sM) {                                                    \
    return roMultSigned(unMagnitudeOf(in_sM), in_sM >= 0);                                    \
  }                                                                                           \
  ANumber& Exact::operator/(ulong in_unM) { return roDivSigned(in_unM, true); }               \
  ANumber& Exact::operator/(slong in_sM) { return roDivSigned(unMagnitudeOf(in_sM), in_sM >= 0); } \
  ANumber& Exact::roHelpSubtrAssign(ulong in_unM) { return roSubtrRevSigned(in_unM, true); }  \
  ANumber& Exact::roHelpSubtrAssign(slong in_sM) {                                            \
    return roSubtrRevSigned(unMagnitudeOf(in_sM), in_sM >= 0);                                \
  }                                                                                           \
  ANumber& Exact::roHelpDivAssign(ulong in_unM) { return roDivRevSigned(in_unM, true); }      \
  ANumber& Exact::roHelpDivAssign(slong in_sM) {                                              \
    return roDivRevSigned(unMagnitudeOf(in_sM), in_sM >= 0);                                  \
  }

namespace velmora {

constexpr ulong unMagnitudeOf(slong in_sM) {
  return in_sM < 0 ? 0u - static_cast<ulong>(in_sM) : static_cast<ulong>(in_sM);
}

}  // namespace velmora
