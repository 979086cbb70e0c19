#pragma once
// What every in-place operation into a floating target shares: the status read that turns
// trouble into 202, 201 or 203 with the running operation's location text, the zero rule of
// single and double results and exact working values of single and double targets.
#include <bit>

#include "mpcore/quark_head.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/float_status_throw.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/word_buffer.h"

namespace velmora {

// Reads and clears the status once; anything but inexact throws, overflow first, then underflow
// or denormal, then zero-divide or invalid.
template <class... Parts>
void CheckInPlaceStatus(const Parts&... in_location) {
  iThrowOnFpStatus(in_location...);
}

// A stored single or double never keeps a zero with its sign bit set.
inline float fFlushZero(float in_f) { return in_f == 0.0f ? 0.0f : in_f; }
inline double dFlushZero(double in_d) { return in_d == 0.0 ? 0.0 : in_d; }

// The machine value of a single or double target and how a double result reaches it: rounded once
// to the target's format and passed through memory, so that a denormal shows in the status.
template <class T>
struct SMachineReal;

template <>
struct SMachineReal<CFReal4> {
  using Value = float;
  static constexpr const char* kzName = "CFReal4";
  static float fRound(double in_d) { return fNarrowed(in_d); }
  static float fNarrow(const SQuark& in_r) { return fPassFloat(in_r.fGetFloat()); }
  static float& rValue(CFReal4& in_r) { return in_r.fValue; }
  static float fValue(const CFReal4& in_r) { return in_r.fValue; }
};

template <>
struct SMachineReal<CFReal8> {
  using Value = double;
  static constexpr const char* kzName = "CFReal8";
  static double fRound(double in_d) { return dPassDouble(in_d); }
  static double fNarrow(const SQuark& in_r) { return dPassDouble(in_r.dGetDouble()); }
  static double& rValue(CFReal8& in_r) { return in_r.dValue; }
  static double fValue(const CFReal8& in_r) { return in_r.dValue; }
};

// The value of a single or double number, widened exactly to double.
template <class Real>
double dWidenedValue(const Real& in_r) {
  return static_cast<double>(SMachineReal<Real>::fValue(in_r));
}

// An exact working value of a machine single or double: {1, 1} or {1, 2}; zero of either sign
// gives zero.
class SMachineView : public SQuark {
 public:
  explicit SMachineView(float in_f) : SQuark(theQuarkHeadM1, aunWords) { Set(in_f); }
  explicit SMachineView(double in_d) : SQuark(theQuarkHeadM2, aunWords) { Set(in_d); }
  SMachineView(const SMachineView&) = delete;
  SMachineView& operator=(const SMachineView&) = delete;

 private:
  void Set(float in_f);
  void Set(double in_d);
  ulong aunWords[3] = {0, 0, 0};
};

}  // namespace velmora

namespace velmora {

// The five second stages of in-place arithmetic, with the names their location texts carry.
enum class EInPlaceOp { kAssign, kAdd, kSubtr, kMult, kDiv };

constexpr const char* zInPlaceOpName(EInPlaceOp in_eOp) {
  switch (in_eOp) {
    case EInPlaceOp::kAssign: return "roHelpAssign";
    case EInPlaceOp::kAdd: return "roHelpAddUpdate";
    case EInPlaceOp::kSubtr: return "roHelpSubtrUpdate";
    case EInPlaceOp::kMult: return "roHelpMultUpdate";
    case EInPlaceOp::kDiv: return "roHelpDivUpdate";
  }
  return "";
}

// target op= operand in the target's layout by the core's kernels.
inline void ApplyInPlace(SQuark& io_rTarget, const SQuark& in_rOperand, EInPlaceOp in_eOp) {
  switch (in_eOp) {
    case EInPlaceOp::kAssign: io_rTarget.roAssign(in_rOperand); break;
    case EInPlaceOp::kAdd: io_rTarget.roAddUpdate(in_rOperand); break;
    case EInPlaceOp::kSubtr: io_rTarget.roSubtrUpdate(in_rOperand); break;
    case EInPlaceOp::kMult: io_rTarget.roMultUpdate(in_rOperand); break;
    case EInPlaceOp::kDiv: io_rTarget.roDivUpdate(in_rOperand); break;
  }
}

// a op b in double precision, on operands formed here (pFormed), at run time.
inline double dApplyMachine(double in_dA, double in_dB, EInPlaceOp in_eOp) {
  in_dA = pFormed(in_dA);
  in_dB = pFormed(in_dB);
  switch (in_eOp) {
    case EInPlaceOp::kAssign: return in_dB;
    case EInPlaceOp::kAdd: return in_dA + in_dB;
    case EInPlaceOp::kSubtr: return in_dA - in_dB;
    case EInPlaceOp::kMult: return in_dA * in_dB;
    case EInPlaceOp::kDiv: return in_dA / in_dB;
  }
  return in_dB;
}

}  // namespace velmora
