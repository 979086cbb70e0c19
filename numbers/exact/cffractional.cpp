/*
 * Gives a fraction its storage handling: finding, measuring and copying the two integers that
 * share its block. The denominator has no stored offset; its place is worked out from the
 * numerator's size, so the numerator has to be constructed first and must not change size
 * afterwards. Cloning follows that order, and the size of the whole is the header plus what each
 * integer reports. Sign queries are passed on to the numerator.
 */
#include "numbers/exact/cffractional.h"

#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/dispatch_routes.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"

namespace velmora {

AFInteger& CFFractional::roCopyIntegerAt(void* in_pvStorage, const AFInteger& in_rSource) {
  switch (in_rSource.unTypeCode()) {
    case rClassInfo(EClass::CFInteger4).unTypeCode:
      return *::new (in_pvStorage) CFInteger4(static_cast<const CFInteger4&>(in_rSource));
    case rClassInfo(EClass::CFIntegerX).unTypeCode: {
      const auto& rSource = static_cast<const CFIntegerX&>(in_rSource);
      // The copy constructor covers only the CFIntegerX object itself. The limbs lie outside it
      // and are copied separately, their byte count being the full size less the header.
      auto* pCopy = ::new (in_pvStorage) CFIntegerX(rSource);
      std::memcpy(pCopy->puLimbs(), rSource.puLimbs(),
                  static_cast<std::size_t>(rSource.unSizeOf() - sizeof(CFIntegerX)));
      return *pCopy;
    }
    default:
      zb::Throw<zb::CInvalidArg>("CFFractional::roCopyIntegerAt: ", in_rSource.zClassName());
  }
}

const AFInteger& CFFractional::rNumerator() const {
  return *std::launder(reinterpret_cast<const AFInteger*>(puInlineWords(*this)));
}

// Reads the numerator's size, so calling this before the numerator exists would read raw storage.
void* CFFractional::pvDenominatorStorage() {
  return static_cast<unsigned char*>(pvNumeratorStorage()) + rNumerator().unSizeOf();
}

const AFInteger& CFFractional::rDenominator() const {
  const auto* pcNumerator = reinterpret_cast<const unsigned char*>(puInlineWords(*this));
  return *std::launder(
      reinterpret_cast<const AFInteger*>(pcNumerator + rNumerator().unSizeOf()));
}

uint64 CFFractional::unSizeOf() const {
  return sizeof(CFFractional) + rNumerator().unSizeOf() + rDenominator().unSizeOf();
}

AObject& CFFractional::roClone(CPoolRef& in_rPoolRef) const {
  void* pvBlock = pvAllocObjectBlock(in_rPoolRef, unSizeOf());
  auto* pCopy = ::new (pvBlock) CFFractional(*this);
  roCopyIntegerAt(pCopy->pvNumeratorStorage(), rNumerator());
  // Must follow the numerator's copy, because pvDenominatorStorage measures the copied numerator.
  roCopyIntegerAt(pCopy->pvDenominatorStorage(), rDenominator());
  return *pCopy;
}

// The casts let the operators, which are not const, work on the embedded integers in place without
// copying them.
AFInteger& CFFractional::roNumerator() { return const_cast<AFInteger&>(rNumerator()); }
AFInteger& CFFractional::roDenominator() { return const_cast<AFInteger&>(rDenominator()); }

VELMORA_DEFINE_NUMBER_FIRST_STAGES(CFFractional)
VELMORA_DEFINE_REAL_FIRST_STAGES(CFFractional)
VELMORA_DEFINE_MACHINE_OPERAND_FORWARDERS(CFFractional)

ANumber& CFFractional::roIm() { return roNewIntegerZero(); }

// Binds the class name so that VELMORA_FLOAT_CLASSES can expand the definitions with the float
// class as its one argument.
#define VELMORA_CFFRACTIONAL_HAND_BACK(Float) VELMORA_DEFINE_EXACT_HAND_BACK(CFFractional, Float)
VELMORA_FLOAT_CLASSES(VELMORA_CFFRACTIONAL_HAND_BACK)
#undef VELMORA_CFFRACTIONAL_HAND_BACK

// The sign lives in the numerator.
bool CFFractional::bIsPositive() { return roNumerator().bIsPositive(); }
bool CFFractional::bIsNegative() { return roNumerator().bIsNegative(); }

}  // namespace velmora
