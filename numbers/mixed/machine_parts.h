#pragma once
// Single and double values as exact working values of the multi-precision format and back: a float
// widens into {1, 1}, a double into {1, 2}; narrowing rounds on the first dropped bit and raises
// overflow or underflow with a result of +0 outside the normal range.
#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"

namespace velmora {

enum class EUpdate { kAdd, kSubtr, kMult, kDiv };

template <class P>
struct SMachinePart;

template <>
struct SMachinePart<float> {
  struct SWorking : SQuarkM1 {
    explicit SWorking(float in_f) { roSetFloat(&in_f); }
    SWorking() = default;
  };
  static float Narrow(const SQuark& in_r) { return fPassFloat(in_r.fGetFloat()); }
};

template <>
struct SMachinePart<double> {
  struct SWorking : SQuarkM2 {
    explicit SWorking(double in_d) : SQuarkM2(in_d) {}
    SWorking() = default;
  };
  static double Narrow(const SQuark& in_r) { return dPassDouble(in_r.dGetDouble()); }
};

inline void ApplyUpdate(SQuark& io_rTarget, const SQuark& in_rOperand, EUpdate in_eOp) {
  switch (in_eOp) {
    case EUpdate::kAdd: io_rTarget.roAddUpdate(in_rOperand); break;
    case EUpdate::kSubtr: io_rTarget.roSubtrUpdate(in_rOperand); break;
    case EUpdate::kMult: io_rTarget.roMultUpdate(in_rOperand); break;
    case EUpdate::kDiv: io_rTarget.roDivUpdate(in_rOperand); break;
  }
}

// t op y for a single or double part t: widened, combined in the working layout, narrowed.
template <class P>
P CombineMachinePart(P in_t, const SQuark& in_rOperand, EUpdate in_eOp) {
  typename SMachinePart<P>::SWorking w(in_t);
  ApplyUpdate(w, in_rOperand, in_eOp);
  return SMachinePart<P>::Narrow(w);
}

}  // namespace velmora
