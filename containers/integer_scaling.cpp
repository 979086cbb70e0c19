// The machine-integer operators of the concrete containers: each makes a real number of the
// integer and calls the container's operation with a floating number. Single and double
// containers take a CFReal4 or CFReal8 on the stack (the matrices through the validating
// constructors), which refuse a zero divisor there; multi-precision ones a CFRealX of their own
// layout in the other allocation class, holding the integer or its reciprocal rounded there.
#include <type_traits>

#include "containers/container_steps.h"
#include "containers/cumatrix.h"
#include "containers/cuvector.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/pool_guards.h"

namespace velmora {

namespace {

// Passed as a run-time value, so one template body serves the eight integer operators of a class.
enum class EIntegerOp { kMult, kDiv, kMultUpdate, kDivUpdate };

constexpr bool bIsDivision(EIntegerOp in_eOp) {
  return in_eOp == EIntegerOp::kDiv || in_eOp == EIntegerOp::kDivUpdate;
}
constexpr bool bIsInPlace(EIntegerOp in_eOp) {
  return in_eOp == EIntegerOp::kMultUpdate || in_eOp == EIntegerOp::kDivUpdate;
}

// The return type of the operators: AUVector for a class derived from it, AUMatrix for the matrix
// shapes.
template <class C>
using TResultOf = std::conditional_t<std::is_base_of_v<AUVector, C>, AUVector, AUMatrix>;

// The location texts of a multi-precision container divided by the integer 0, as the classes
// have always written them.
template <class C>
constexpr const char* zZeroDivisionText(bool in_bInPlace, bool in_bSigned) {
  if constexpr (std::is_base_of_v<AUVector, C>) {
    // Only complex vectors name the in-place operator; a real vector divided in place reports the
    // text of plain division.
    if (in_bInPlace && bIsComplexElement(C::kElementType))
      return in_bSigned ? "AUVector::operator/=(long)" : "AUVector::operator/=(ulong)";
    return in_bSigned ? "AUVector::operator/(long)" : "AUVector::operator/(ulong)";
  } else {
    // The signed text is shared by all matrix shapes, in place or not, so this test must come
    // first.
    if (in_bSigned) return "AUMatrix::operator/(long)";
    // The trailing space belongs to the text of the square general shape.
    if (std::is_base_of_v<AUMatrixSqGen, C>) return "AUMatrix::operator/(ulong) ";
    // Among the matrices, only a real Hermitian one divided in place by an unsigned zero gets the
    // in-place text.
    if (in_bInPlace && std::is_base_of_v<AUMatrixSqHerm, C> && !bIsComplexElement(C::kElementType))
      return "AUMatrix::operator/=(ulong)";
    return "AUMatrix::operator/(ulong)";
  }
}

// Runs the chosen operator between the container and a floating number. The default label stands
// for kDivUpdate, so each path returns.
template <class R>
R& roApply(R& io_r, ANumber& in_rNumber, EIntegerOp in_eOp) {
  switch (in_eOp) {
    case EIntegerOp::kMult: return io_r * in_rNumber;
    case EIntegerOp::kDiv: return io_r / in_rNumber;
    case EIntegerOp::kMultUpdate: return io_r *= in_rNumber;
    default: return io_r /= in_rNumber;
  }
}

// Builds the number in the container's precision and applies it. The kind of container is settled
// at compile time, the operation at run time.
template <class C, class Integer>
TResultOf<C>& roByInteger(C& io_r, Integer in_n, EIntegerOp in_eOp) {
  // Binding to the base makes roApply deduce AUVector or AUMatrix, the type it must return,
  // instead of the concrete class.
  TResultOf<C>& r = io_r;
  if constexpr (C::kMulti) {
    // Tested before any temporary is made, because the reciprocal is formed below and the
    // container's own division never runs. Multiplying by 0 passes.
    if (bIsDivision(in_eOp) && in_n == 0)
      zb::Throw<zb::CDivideByZero>(
          zZeroDivisionText<C>(bIsInPlace(in_eOp), std::is_same_v<Integer, slong>));
    CPoolRef& rRef = rCurrentPoolRef();
    // Declared outside the inner block so that it outlives the call of roApply, which still reads
    // *pX.
    COtherClassTemporaries temporaries(rRef);
    CFRealX* pX = nullptr;
    {
      // The toggle covers only the making of the number; it ends with this block, so the
      // container's operation runs in the original allocation class.
      CToggleClassGuard other(rRef);
      const UQuarkHead head(io_r.unExponentWords(), io_r.unMantissaWords());
      if (bIsDivision(in_eOp)) {
        // Division becomes multiplication by a rounded reciprocal: for 4 the factor is exactly
        // 0.25, but for 3 it is 1/3 rounded to the container's mantissa, and the product is then
        // rounded again.
        pX = &CFRealX::roMake(head, ulong{1}, rRef);
        *pX /= in_n;
      } else {
        pX = &CFRealX::roMake(head, in_n, rRef);
      }
    }
    // kDiv arrives here as kMult and kDivUpdate as kMultUpdate, since *pX already holds the
    // reciprocal.
    return roApply(r, *pX, bIsInPlace(in_eOp) ? EIntegerOp::kMultUpdate : EIntegerOp::kMult);
  } else {
    constexpr bool bSingle =
        C::kElementType == kElementReal4 || C::kElementType == kElementCompl4;
    using Real = std::conditional_t<bSingle, CFReal4, CFReal8>;
    using Machine = std::conditional_t<bSingle, float, double>;
    // The conversion may round: float holds integers exactly up to 2^24, so 16777217 becomes
    // 16777216. Division keeps its own operator on this path, without a reciprocal.
    Machine value = static_cast<Machine>(in_n);
    if constexpr (std::is_base_of_v<AUVector, C>) {
      Real number(value);
      return roApply(r, number, in_eOp);
    } else {
      Real number(&value);
      return roApply(r, number, in_eOp);
    }
  }
}

}  // namespace

// Integer is deduced from the argument, and roByInteger tests it against slong to choose the
// signed or unsigned error text.
#define VELMORA_INTEGER_OPERATORS(name, Result)                                        \
  Result& name::operator*(ulong in_n) { return roByInteger(*this, in_n, EIntegerOp::kMult); }  \
  Result& name::operator*(slong in_n) { return roByInteger(*this, in_n, EIntegerOp::kMult); }  \
  Result& name::operator/(ulong in_n) { return roByInteger(*this, in_n, EIntegerOp::kDiv); }   \
  Result& name::operator/(slong in_n) { return roByInteger(*this, in_n, EIntegerOp::kDiv); }   \
  Result& name::operator*=(ulong in_n) {                                               \
    return roByInteger(*this, in_n, EIntegerOp::kMultUpdate);                          \
  }                                                                                    \
  Result& name::operator*=(slong in_n) {                                               \
    return roByInteger(*this, in_n, EIntegerOp::kMultUpdate);                          \
  }                                                                                    \
  Result& name::operator/=(ulong in_n) {                                               \
    return roByInteger(*this, in_n, EIntegerOp::kDivUpdate);                           \
  }                                                                                    \
  Result& name::operator/=(slong in_n) {                                               \
    return roByInteger(*this, in_n, EIntegerOp::kDivUpdate);                           \
  }
// Accepts code and element only because the element list passes them; the operators need just the
// class name and the result type.
#define VELMORA_VECTOR_INTEGER_OPERATORS(name, code, element) \
  VELMORA_INTEGER_OPERATORS(name, AUVector)
#define VELMORA_MATRIX_INTEGER_OPERATORS(name, code, element) \
  VELMORA_INTEGER_OPERATORS(name, AUMatrix)

// The same list and prefix define the vector classes, so each of them receives its operators here.
VELMORA_CONTAINER_ELEMENTS(VELMORA_VECTOR_INTEGER_OPERATORS, CUVector, kFamilyVector)
VELMORA_CONTAINER_ELEMENTS(VELMORA_MATRIX_INTEGER_OPERATORS, CUMatrixRect, kFamilyMatrixRect)
VELMORA_CONTAINER_ELEMENTS(VELMORA_MATRIX_INTEGER_OPERATORS, CUMatrixSqGen, kFamilyMatrixSqGen)
VELMORA_CONTAINER_ELEMENTS(VELMORA_MATRIX_INTEGER_OPERATORS, CUMatrixSqHerm, kFamilyMatrixSqHerm)
#undef VELMORA_VECTOR_INTEGER_OPERATORS
#undef VELMORA_MATRIX_INTEGER_OPERATORS
#undef VELMORA_INTEGER_OPERATORS

}  // namespace velmora
