#pragma once
// The vector classes above the concrete ones: AUVectorBase declares what every vector answers,
// AUVector holds the operations common to all element types, AUVectorReal and AUVectorCompl only
// split the concrete classes by kind.
#include "containers/container_classes.h"
#include "numbers/aobject.h"

namespace velmora {

class AUVectorBase : public AObject {
 public:
  using AObject::roClone;
  VELMORA_AUVECTORBASE_OPS(VELMORA_DECLARE_PURE_OP)

 protected:
  constexpr AUVectorBase() = default;
  constexpr AUVectorBase(const AUVectorBase&) = default;
};

class AUVector : public AUVectorBase {
 public:
  using AUVectorBase::roClone;
  using AUVectorBase::operator*;
  using AUVectorBase::operator/;
  using AUVectorBase::roHelpMultAssign;

  // A vector is zero when every element is.
  bool bIsZero() const override;

  VELMORA_AUVECTORBASE_OPS(VELMORA_AUVECTOR_INHERITED)
  VELMORA_AUVECTOR_OPS(VELMORA_AUVECTOR_OWN)

  // The operations the forwarders reach.
  AUVector& roAddAssign(AUVector& in_rOther);
  AUVector& roSubtrAssign(AUVector& in_rOther);
  AUVector& roAssign(AUVector& in_rSource);
  AUVector& roAddUpdate(AUVector& in_rSource);
  AUVector& roSubtrUpdate(AUVector& in_rSource);
  ANumber& roMultAssign(AUVector& in_rOther);
  ANumber& roMultDotAssign(AUVector& in_rOther);
  AUVector& roHelpMultAssign(AFFloat& in_rFactor);
  AUVector& roHelpMultAssign(AFRealExact& in_rFactor);
  AUVector& roHelpDivAssign(AFFloat& in_rDivisor);
  AUVector& roHelpDivAssign(AFRealExact& in_rDivisor);
  AUVector& roMultUpdate(AFFloat& in_rFactor);
  AUVector& roMultUpdate(AFRealExact& in_rFactor);
  bool operator==(AUVector& in_rOther);

  // Factories. The source is raw element data in the new vector's format (null: all zero);
  // float and double sources are refused (zb::CInvalidData) when they hold a NaN, an infinity or
  // a denormal, before anything is allocated. By precision: the element type roGetIsotop gives
  // for the bits. By element type: the object is left aimed at the new vector's elements.
  static AUVector& roMake(ulong in_unExponentBits, ulong in_unMantissaBits, bool in_bReal,
                          ulong in_unDim, const void* in_pvSource, CPoolRef& in_rPoolRef);
  static AUVector& roMake(AIsotop& io_rIsotop, ulong in_unDim, const void* in_pvSource,
                          CPoolRef& in_rPoolRef);

 protected:
  constexpr AUVector() = default;
  constexpr AUVector(const AUVector&) = default;
};

class AUVectorReal : public AUVector {
 public:
  using AUVector::operator=;

 protected:
  constexpr AUVectorReal() = default;
  constexpr AUVectorReal(const AUVectorReal&) = default;
};

class AUVectorCompl : public AUVector {
 public:
  using AUVector::operator=;

 protected:
  constexpr AUVectorCompl() = default;
  constexpr AUVectorCompl(const AUVectorCompl&) = default;
};

}  // namespace velmora
