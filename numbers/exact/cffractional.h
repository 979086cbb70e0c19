#pragma once
// CFFractional: a fraction in lowest terms, the sign in the numerator, a denominator of at least
// 2. Its block holds both integer objects whole, each constructed in place with its own table
// pointer: the numerator right after the header, the denominator right after the numerator.
#include "numbers/afreal_exact.h"
#include "numbers/object_block.h"

namespace velmora {

class CFFractional : public AFRealExact {
 public:
  VELMORA_REAL_USING
  VELMORA_CLASS_IDENTITY(CFFractional)

  // Sets the table only; the maker constructs the two integers in place after the header.
  constexpr CFFractional() = default;
  constexpr CFFractional(const CFFractional&) = default;

  // A new fraction holding copies of the two integers, which the caller gives in lowest terms
  // with a denominator above 1.
  static CFFractional& roMake(const AFInteger& in_rNumerator, const AFInteger& in_rDenominator,
                              CPoolRef& in_rPoolRef);

  // Copies an integer object (either integer class) into storage of its unSizeOf bytes.
  static AFInteger& roCopyIntegerAt(void* in_pvStorage, const AFInteger& in_rSource);

  // Clones the header and both embedded integers, each constructed anew.
  AObject& roClone(CPoolRef& in_rPoolRef) const override;
  uint64 unSizeOf() const override;
  // A fraction is never zero.
  bool bIsZero() const override { return false; }

  bool bIsInteger() override { return false; }

  VELMORA_ANUMBER_OPS_HEAD(VELMORA_OVERRIDE_REAL)
  VELMORA_ANUMBER_OPS_TAIL(VELMORA_OVERRIDE_REAL)
  VELMORA_AREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREAL_OPS(VELMORA_OVERRIDE_REAL)
  VELMORA_AFREALEXACT_OPS(VELMORA_OVERRIDE_REAL)

  // Where the embedded integers live.
  void* pvNumeratorStorage() { return puInlineWords(*this); }
  void* pvDenominatorStorage();
  const AFInteger& rNumerator() const;
  const AFInteger& rDenominator() const;
};

}  // namespace velmora
