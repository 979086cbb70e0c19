#include "numbers/real/real_ladder.h"

#include <bit>
#include <cstdint>

#include "numbers/object_block.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

float fZeroRule(float in_f) {
  return (std::bit_cast<std::uint32_t>(in_f) & 0x7F800000u) == 0 ? 0.0f : in_f;
}
double dZeroRule(double in_d) {
  return (std::bit_cast<std::uint64_t>(in_d) & 0x7FF0000000000000ull) == 0 ? 0.0 : in_d;
}

// One rung's operation on operands formed anew (pFormed): the next rung computes it again and
// raises its flags again.
double dApply(double in_dA, double in_dB, EBinaryOp in_eOp) {
  in_dA = pFormed(in_dA);
  in_dB = pFormed(in_dB);
  switch (in_eOp) {
    case EBinaryOp::kAdd: return in_dA + in_dB;
    case EBinaryOp::kSubtr: return in_dA - in_dB;
    case EBinaryOp::kMult: return in_dA * in_dB;
    case EBinaryOp::kDiv: return in_dA / in_dB;
  }
  return 0.0;
}

}  // namespace

ANumber& roNewReal4(float in_f) {
  return roMakeInBlock<CFReal4>(rCurrentPoolRef(), sizeof(CFReal4), fZeroRule(in_f));
}
ANumber& roNewReal8(double in_d) {
  return roMakeInBlock<CFReal8>(rCurrentPoolRef(), sizeof(CFReal8), dZeroRule(in_d));
}
ANumber& roNewComplex4(float in_fRe, float in_fIm, bool in_bFlushIm) {
  return roMakeInBlock<CFComplex4>(rCurrentPoolRef(), sizeof(CFComplex4), fZeroRule(in_fRe),
                                   in_bFlushIm ? fZeroRule(in_fIm) : in_fIm);
}
ANumber& roNewComplex8(double in_dRe, double in_dIm, bool in_bFlushIm) {
  return roMakeInBlock<CFComplex8>(rCurrentPoolRef(), sizeof(CFComplex8), dZeroRule(in_dRe),
                                   in_bFlushIm ? dZeroRule(in_dIm) : in_dIm);
}

void ApplyBinary(SQuark& io_rTarget, const SQuark& in_rOther, EBinaryOp in_eOp) {
  switch (in_eOp) {
    case EBinaryOp::kAdd: io_rTarget.roAddUpdate(in_rOther); break;
    case EBinaryOp::kSubtr: io_rTarget.roSubtrUpdate(in_rOther); break;
    case EBinaryOp::kMult: io_rTarget.roMultUpdate(in_rOther); break;
    case EBinaryOp::kDiv: io_rTarget.roDivUpdate(in_rOther); break;
  }
}

ANumber& roMachineLadder(double in_dA, double in_dB, EBinaryOp in_eOp, bool in_bSingleFirst) {
  if (in_bSingleFirst) {
    const float f = fNarrowed(dPassDouble(dApply(in_dA, in_dB, in_eOp)));
    if (!bRungTrouble()) return roNewReal4(f);
    return roNewReal8(dPassDouble(dApply(in_dA, in_dB, in_eOp)));
  }
  const double d = dPassDouble(dApply(in_dA, in_dB, in_eOp));
  if (!bRungTrouble()) return roNewReal8(d);
  CFRealX& x = CFRealX::roMake(theQuarkHeadM2, in_dA, rCurrentPoolRef());
  SQuarkOfX v(x);
  ApplyBinary(v, SMachineView(in_dB), in_eOp);
  return x;
}

}  // namespace velmora
