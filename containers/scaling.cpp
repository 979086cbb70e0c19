// Vectors and matrices times or divided by a number, new or in place. The stored elements are one
// run multiplied by the number's single element; a division is a multiplication by a reciprocal
// computed once, as a number, before any element is touched; an exact number is first converted
// into a floating one of the container's precision (wider when it does not fit there). The
// converted number and the reciprocal live in the other allocation class and go before the
// operation returns.
#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "containers/container_steps.h"
#include "containers/status_rules.h"
#include "numbers/afreal_exact.h"
#include "numbers/real/afreal_float.h"
#include "numbers/real/cfreal4.h"
#include "runtime/exceptions.h"
#include "runtime/pool_guards.h"

namespace velmora {

namespace {

// The new container made by in_Fill(type) (a zeroed result of the type, the type then aimed at it,
// holding the source converted) times the factor, at the result type of source and factor and
// wider on trouble.
template <class C, class Fill>
C& roNewScaled(AIsotop& in_rSource, AIsotop& in_rFactor, const char* in_zLocation, Fill&& in_Fill) {
  return roComputeWidening(sGetResultIsotop(in_rSource, in_rFactor),
                           unExponentWordsOf(in_rSource, in_rFactor), in_zLocation,
                           EWiden::kOnStatus, [&](AIsotop& io_rType) -> C& {
                             C& rNew = in_Fill(io_rType);
                             RunStep(io_rType, &AIsotop::MultUpdateAN, unRunCount(rNew),
                                     in_rFactor, kMultUpdateANTrace);
                             return rNew;
                           });
}

AUVector& roNewScaledVector(AUVector& in_rV, AIsotop& in_rSource, AIsotop& in_rFactor,
                            const char* in_zLocation) {
  const ulong n = in_rV.unGetDim();
  return roNewScaled<AUVector>(in_rSource, in_rFactor, in_zLocation,
                               [&](AIsotop& io_rType) -> AUVector& {
                                 AUVector& rNew =
                                     AUVector::roMake(io_rType, n, nullptr, rCurrentPoolRef());
                                 RunStep(io_rType, kAssignStep.pPlain, n, in_rSource,
                                         kAssignStep.zPlainTrace);
                                 return rNew;
                               });
}

// A matrix of the receiver's own shape (a Hermitian one with mode word 0), or, for a Hermitian
// receiver and a complex factor, a general matrix that the receiver is assigned to.
AUMatrix& roNewScaledMatrix(AUMatrix& in_rM, AIsotop& in_rSource, AIsotop& in_rFactor,
                            bool in_bUnpack, const char* in_zLocation) {
  return roNewScaled<AUMatrix>(
      in_rSource, in_rFactor, in_zLocation, [&](AIsotop& io_rType) -> AUMatrix& {
        if (in_bUnpack) {
          AUMatrix& rNew = AUMatrixSqGen::roMake(io_rType, in_rM.unGetRows(), nullptr,
                                                 rCurrentPoolRef());
          return rNew.operator=(in_rM);
        }
        AUMatrix& rNew = in_rM.roMakeOfKind(io_rType, in_rM.unGetRows(), in_rM.unGetCols(),
                                            nullptr, 0, true, rCurrentPoolRef());
        RunStep(io_rType, kAssignStep.pPlain, unRunCount(rNew), in_rSource,
                kAssignStep.zPlainTrace);
        return rNew;
      });
}

// The exact factor as a floating number of the source's precision (or wider), made in the other
// class; in_Then(view, number) computes with it before the temporaries go.
template <class Then>
decltype(auto) WithConverted(AFRealExact& in_rX, const AIsotop& in_rSource, Then&& in_Then) {
  CPoolRef& rRef = rCurrentPoolRef();
  COtherClassTemporaries temporaries(rRef);
  CIsotopCopy factor(in_rSource);
  AFRealFloat* pNumber = nullptr;
  {
    CToggleClassGuard other(rRef);
    pNumber = &in_rX.roConvertForElementType(factor, rRef);
  }
  return in_Then(*factor, *pNumber);
}

// 1 / the divisor by the number division, made in the other class; in_Then(reciprocal)
// multiplies by it before it goes. A zero divisor is refused before anything is allocated.
template <class Then>
decltype(auto) WithReciprocal(AFFloat& in_rDivisor, const char* in_zLocation, Then&& in_Then) {
  static_cast<void>(sNumberView(in_rDivisor, in_zLocation));
  if (in_rDivisor.bIsZero()) zb::Throw<zb::CDivideByZero>(in_zLocation);
  CPoolRef& rRef = rCurrentPoolRef();
  COtherClassTemporaries temporaries(rRef);
  ANumber* pReciprocal = nullptr;
  {
    CToggleClassGuard other(rRef);
    CFReal4 one(1.0f);
    pReciprocal = &(one / in_rDivisor);
  }
  return in_Then(*pReciprocal);
}

void CheckExactDivisor(AFRealExact& in_rDivisor, const char* in_zLocation) {
  if (in_rDivisor.bIsZero()) zb::Throw<zb::CDivideByZero>(in_zLocation);
}

// The stored elements times the factor in place, by the in-place rule.
template <class C>
C& roScaleInPlace(C& io_r, AIsotop& in_rRun, AIsotop& in_rFactor) {
  RunStep(in_rRun, &AIsotop::MultUpdateAN, unRunCount(io_r), in_rFactor, kMultUpdateANTrace);
  return io_r;
}
template <class C>
C& roMultUpdateByFloat(C& io_r, AFFloat& in_rX, const char* in_zLocation) {
  const CIsotopCopy factor = sNumberView(in_rX, in_zLocation);
  const CIsotopCopy run(io_r.roAtom(1, 0));
  roScaleInPlace(io_r, *run, *factor);
  ApplyInPlaceRule(*run, unRunCount(io_r), in_zLocation);
  return io_r;
}
// The converted number goes before the status is read.
template <class C>
C& roMultUpdateByExact(C& io_r, AFRealExact& in_rX, const char* in_zLocation) {
  const CIsotopCopy run(io_r.roAtom(1, 0));
  WithConverted(in_rX, *run, [&](AIsotop& in_rFactor, AFRealFloat&) -> C& {
    return roScaleInPlace(io_r, *run, in_rFactor);
  });
  ApplyInPlaceRule(*run, unRunCount(io_r), in_zLocation);
  return io_r;
}

}  // namespace

// Vectors.
AUVector& AUVector::roHelpMultAssign(AFFloat& in_rFactor) {
  const char* zLocation = "AUVector::roHelpMultAssign(AFFloat&)";
  const CIsotopCopy factor = sNumberView(in_rFactor, zLocation);
  const CIsotopCopy source(roAtom(1, 0));
  return roNewScaledVector(*this, *source, *factor, zLocation);
}
AUVector& AUVector::roHelpMultAssign(AFRealExact& in_rFactor) {
  const CIsotopCopy source(roAtom(1, 0));
  return WithConverted(in_rFactor, *source, [&](AIsotop& io_rFactor, AFRealFloat&) -> AUVector& {
    return roNewScaledVector(*this, *source, io_rFactor, "AUVector::roHelpMultAssign(AFRealExact&)");
  });
}
AUVector& AUVector::roHelpDivAssign(AFFloat& in_rDivisor) {
  return WithReciprocal(in_rDivisor, "AUVector::roHelpDivAssign(AFFloat&)",
                        [&](ANumber& in_rReciprocal) -> AUVector& { return *this * in_rReciprocal; });
}
AUVector& AUVector::roHelpDivAssign(AFRealExact& in_rDivisor) {
  CheckExactDivisor(in_rDivisor, "AUVector::roHelpDivAssign(AFRealExact&)");
  const CIsotopCopy source(roAtom(1, 0));
  return WithConverted(in_rDivisor, *source, [&](AIsotop&, AFRealFloat& in_rX) -> AUVector& {
    return *this / static_cast<AFFloat&>(in_rX);
  });
}
AUVector& AUVector::roMultUpdate(AFFloat& in_rFactor) {
  return roMultUpdateByFloat<AUVector>(*this, in_rFactor, "AUVector::roMultUpdate");
}
AUVector& AUVector::roMultUpdate(AFRealExact& in_rFactor) {
  return roMultUpdateByExact<AUVector>(*this, in_rFactor, "AUVector::roMultUpdate");
}
AUVector& AUVector::operator/=(AFFloat& in_rDivisor) {
  return WithReciprocal(in_rDivisor, "AUVector::operator/=(AFFloat&)",
                        [&](ANumber& in_rReciprocal) -> AUVector& { return *this *= in_rReciprocal; });
}
AUVector& AUVector::operator/=(AFRealExact& in_rDivisor) {
  CheckExactDivisor(in_rDivisor, "AUVector::operator/=(AFRealExact&)");
  const CIsotopCopy source(roAtom(1, 0));
  return WithConverted(in_rDivisor, *source, [&](AIsotop&, AFRealFloat& in_rX) -> AUVector& {
    return *this /= static_cast<AFFloat&>(in_rX);
  });
}

// Matrices: the division once for all shapes.
AUMatrix& AUMatrix::operator/(AFFloat& in_rDivisor) {
  return WithReciprocal(in_rDivisor, "AUMatrix::operator/( AFFloat& )",
                        [&](ANumber& in_rReciprocal) -> AUMatrix& { return *this * in_rReciprocal; });
}
AUMatrix& AUMatrix::operator/(AFRealExact& in_rDivisor) {
  CheckExactDivisor(in_rDivisor, "AUMatrix::operator/( AFRealExact& )");
  const CIsotopCopy source(roAtom(1, 0));
  return WithConverted(in_rDivisor, *source, [&](AIsotop&, AFRealFloat& in_rX) -> AUMatrix& {
    return *this / static_cast<AFFloat&>(in_rX);
  });
}
AUMatrix& AUMatrix::operator/=(AFFloat& in_rDivisor) {
  return WithReciprocal(in_rDivisor, "AUMatrix::operator/=( AFFloat& )",
                        [&](ANumber& in_rReciprocal) -> AUMatrix& { return *this *= in_rReciprocal; });
}
AUMatrix& AUMatrix::operator/=(AFRealExact& in_rDivisor) {
  CheckExactDivisor(in_rDivisor, "AUMatrix::operator/=( AFRealExact& )");
  const CIsotopCopy source(roAtom(1, 0));
  return WithConverted(in_rDivisor, *source, [&](AIsotop&, AFRealFloat& in_rX) -> AUMatrix& {
    return *this /= static_cast<AFFloat&>(in_rX);
  });
}

// The shapes' products; a Hermitian receiver times a complex number is no longer Hermitian, and
// one cannot hold that product in place.
#define VELMORA_SHAPE_SCALING(Shape, bUnpackFor)                                                 \
  AUMatrix& Shape::roHelpMultAssign(AFFloat& in_rFactor) {                                       \
    const char* zLocation = #Shape "::roHelpMultAssign(AFFloat&)";                              \
    const CIsotopCopy factor = sNumberView(in_rFactor, zLocation);                               \
    const CIsotopCopy source(roAtom(1, 0));                                                      \
    return roNewScaledMatrix(*this, *source, *factor, bUnpackFor(in_rFactor), zLocation);        \
  }                                                                                              \
  AUMatrix& Shape::roHelpMultAssign(AFRealExact& in_rFactor) {                                   \
    const CIsotopCopy source(roAtom(1, 0));                                                      \
    return WithConverted(in_rFactor, *source, [&](AIsotop& io_rFactor, AFRealFloat&) -> AUMatrix& { \
      return roNewScaledMatrix(*this, *source, io_rFactor, false,                                \
                               #Shape "::roHelpMultAssign(AFRealExact&)");                       \
    });                                                                                          \
  }                                                                                              \
  AUMatrix& Shape::roMultUpdate(AFRealExact& in_rFactor) {                                       \
    return roMultUpdateByExact<AUMatrix>(*this, in_rFactor, #Shape "::roMultUpdate");            \
  }
namespace {
constexpr bool bNever(const AFFloat&) { return false; }
bool bIsComplexFactor(const AFFloat& in_rX) { return !in_rX.bIsReal(); }
}  // namespace
VELMORA_SHAPE_SCALING(AUMatrixRect, bNever)
VELMORA_SHAPE_SCALING(AUMatrixSqGen, bNever)
VELMORA_SHAPE_SCALING(AUMatrixSqHerm, bIsComplexFactor)
#undef VELMORA_SHAPE_SCALING

AUMatrix& AUMatrixRect::roMultUpdate(AFFloat& in_rFactor) {
  return roMultUpdateByFloat<AUMatrix>(*this, in_rFactor, "AUMatrixRect::roMultUpdate");
}
AUMatrix& AUMatrixSqGen::roMultUpdate(AFFloat& in_rFactor) {
  return roMultUpdateByFloat<AUMatrix>(*this, in_rFactor, "AUMatrixSqGen::roMultUpdate");
}
// No test of a zero imaginary part: the class decides.
AUMatrix& AUMatrixSqHerm::roMultUpdate(AFFloat& in_rFactor) {
  if (!in_rFactor.bIsReal()) zb::Throw<zb::CIllegalOperandType>("AUMatrixSqHerm::roMultUpdate");
  return roMultUpdateByFloat<AUMatrix>(*this, in_rFactor, "AUMatrixSqHerm::roMultUpdate");
}

}  // namespace velmora
