// A single or double real assigned, added, subtracted, multiplied or divided into a real floating
// target. Machine targets compute in double, round once to their format and are written only
// after a clear status; a multi-precision target is updated in place at its own layout from the
// exact working value of the source.
#include <type_traits>

#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

template <class Source, class Target>
ANumber& rIntoMachine(const Source& in_rSource, Target& io_rTarget, EInPlaceOp in_eOp) {
  using S = SMachineReal<Source>;
  using T = SMachineReal<Target>;
  const auto source = S::fValue(in_rSource);
  // Same precision or wider: the value is carried exactly and nothing is read.
  constexpr bool bExactAssign = std::is_same_v<Source, Target> || std::is_same_v<Target, CFReal8>;
  if (in_eOp == EInPlaceOp::kAssign && bExactAssign) {
    T::rValue(io_rTarget) = static_cast<typename T::Value>(source);
    return io_rTarget;
  }
  const double dResult =
      dPassDouble(dApplyMachine(static_cast<double>(T::fValue(io_rTarget)),
                                static_cast<double>(source), in_eOp));
  const auto result = T::fRound(dResult);
  CheckInPlaceStatus(S::kzName, "::", zInPlaceOpName(in_eOp), "(", T::kzName, "&)");
  T::rValue(io_rTarget) = result == 0 ? 0 : result;
  return io_rTarget;
}

template <class Source>
ANumber& rIntoMulti(const Source& in_rSource, CFRealX& io_rTarget, EInPlaceOp in_eOp) {
  SMachineView v(SMachineReal<Source>::fValue(in_rSource));
  SQuarkOfX t(io_rTarget);
  ApplyInPlace(t, v, in_eOp);
  if (in_eOp != EInPlaceOp::kAssign)
    CheckInPlaceStatus(SMachineReal<Source>::kzName, "::", zInPlaceOpName(in_eOp), "(CFRealX&)");
  return io_rTarget;
}

}  // namespace

#define VELMORA_REAL_INTO_REAL(Source, name, op)                                              \
  ANumber& Source::name(CFRealX& io_r) { return rIntoMulti(*this, io_r, op); }              \
  ANumber& Source::name(CFReal8& io_r) { return rIntoMachine(*this, io_r, op); }            \
  ANumber& Source::name(CFReal4& io_r) { return rIntoMachine(*this, io_r, op); }
#define VELMORA_REAL_INTO_REAL_ALL(Source)                                \
  VELMORA_REAL_INTO_REAL(Source, roHelpAssign, EInPlaceOp::kAssign)       \
  VELMORA_REAL_INTO_REAL(Source, roHelpAddUpdate, EInPlaceOp::kAdd)       \
  VELMORA_REAL_INTO_REAL(Source, roHelpSubtrUpdate, EInPlaceOp::kSubtr)   \
  VELMORA_REAL_INTO_REAL(Source, roHelpMultUpdate, EInPlaceOp::kMult)     \
  VELMORA_REAL_INTO_REAL(Source, roHelpDivUpdate, EInPlaceOp::kDiv)

VELMORA_REAL_INTO_REAL_ALL(CFReal4)
VELMORA_REAL_INTO_REAL_ALL(CFReal8)
#undef VELMORA_REAL_INTO_REAL_ALL
#undef VELMORA_REAL_INTO_REAL

}  // namespace velmora
