#pragma once
// AFReal: the finite real numbers. Adds their value as a machine number, the first stages of the
// remainder and the quotients, and the second stages of the in-place operations whose target is
// a floating number and whose source is this number (target op= this, in the target's class).
#include "numbers/areal.h"

#define VELMORA_AFREAL_OPS(X)                                              \
  X(PURE, float, fGetFloat, ())                                            \
  X(PURE, double, dGetDouble, ())                                          \
  X(PURE, ANumber&, roRemLong, (ulong))                                    \
  X(PURE, ANumber&, roRemLong, (slong))                                    \
  X(PURE, ANumber&, roRem, (ANumber&))                                     \
  X(PURE, ANumber&, roIntQuotLong, (ulong,bool))                          \
  X(PURE, ANumber&, roIntQuotLong, (slong))                                \
  X(PURE, ANumber&, roIntQuot, (ANumber&))                                 \
  X(PURE, SIntDivPair, sIntDivLong, (ulong,bool))                         \
  X(PURE, SIntDivPair, sIntDivLong, (slong))                               \
  X(PURE, SIntDivPair, sIntDiv, (ANumber&))                                \
  VELMORA_OVER_FLOAT_TARGETS(X, PURE, ANumber&, roHelpAssign)              \
  VELMORA_OVER_FLOAT_TARGETS(X, PURE, ANumber&, roHelpAddUpdate)           \
  VELMORA_OVER_FLOAT_TARGETS(X, PURE, ANumber&, roHelpSubtrUpdate)         \
  VELMORA_OVER_FLOAT_TARGETS(X, PURE, ANumber&, roHelpMultUpdate)          \
  VELMORA_OVER_FLOAT_TARGETS(X, PURE, ANumber&, roHelpDivUpdate)           \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpAssignToRe)        \
  VELMORA_OVER_COMPLEX_TARGETS(X, PURE, ANumber&, roHelpAssignToIm)

namespace velmora {

class AFReal : public AReal {
 public:
  bool bIsFinite() const override { return true; }

  VELMORA_AFREAL_OPS(VELMORA_DECLARE)

 protected:
  constexpr AFReal() = default;
  constexpr AFReal(const AFReal&) = default;
};

}  // namespace velmora
