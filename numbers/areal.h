#pragma once
// AReal: the ordered numbers. Adds > and <, the sign tests and the second stages of the
// comparisons, the remainder, the integer quotient and the quotient with remainder.
#include "numbers/anumber.h"

// The (ulong,bool) forms receive the dividend as a magnitude and a flag that is true when the
// dividend is not negative.
#define VELMORA_AREAL_OPS(X)                                         \
  X(PURE, bool, operator>, (ANumber&))                               \
  X(PURE, bool, operator>, (ulong))                                  \
  X(PURE, bool, operator>, (slong))                                  \
  X(BASE, bool, operator>, (double))                                 \
  X(BASE, bool, operator>, (float))                                  \
  X(PURE, bool, operator<, (ANumber&))                               \
  X(PURE, bool, operator<, (ulong))                                  \
  X(PURE, bool, operator<, (slong))                                  \
  X(BASE, bool, operator<, (double))                                 \
  X(BASE, bool, operator<, (float))                                  \
  X(PURE, bool, bIsPositive, ())                                     \
  X(PURE, bool, bIsNegative, ())                                     \
  VELMORA_OVER_REAL_OPERANDS(X, PURE, bool, bHelpGreater)            \
  VELMORA_OVER_REAL_OPERANDS(X, PURE, bool, bHelpLess)               \
  VELMORA_OVER_REAL_OPERANDS(X, PURE, ANumber&, roHelpRem)           \
  X(PURE, ANumber&, roHelpRem, (ulong,bool))                        \
  X(PURE, ANumber&, roHelpRem, (slong))                              \
  VELMORA_OVER_REAL_OPERANDS(X, PURE, ANumber&, roHelpIntQuot)       \
  X(PURE, ANumber&, roHelpIntQuot, (ulong,bool))                    \
  X(PURE, ANumber&, roHelpIntQuot, (slong))                          \
  VELMORA_OVER_REAL_OPERANDS(X, PURE, SIntDivPair, sHelpIntDiv)      \
  X(PURE, SIntDivPair, sHelpIntDiv, (ulong,bool))                   \
  X(PURE, SIntDivPair, sHelpIntDiv, (slong))

namespace velmora {

class AReal : public ANumber {
 public:
  VELMORA_NUMBER_USING

  bool bIsReal() const override { return true; }

  // A real number is its own real part and conjugate; its modulus is its absolute value.
  ANumber& roRe() override;
  ANumber& roAbs() override;
  ANumber& roConj() override;

  VELMORA_AREAL_OPS(VELMORA_DECLARE)

 protected:
  constexpr AReal() = default;
  constexpr AReal(const AReal&) = default;
};

#define VELMORA_REAL_USING   \
  VELMORA_NUMBER_USING       \
  using AReal::operator>;    \
  using AReal::operator<;

}  // namespace velmora
