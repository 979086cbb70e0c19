#pragma once
// The matrix classes above the concrete ones: AUMatrixBase declares what every matrix answers,
// AUMatrix the operations common to all shapes, AUMatrixSq those of square matrices, and the
// three shapes (rectangular, square general, square Hermitian) their own.
//
// Second stages between matrices: X op Y calls, on Y, the overload for X's own shape with X.
// AUMatrixRect holds only matrices with as many rows as columns differ; the factories see to it.
#include "containers/container_classes.h"
#include "numbers/aobject.h"

namespace velmora {

class AUMatrixBase : public AObject {
 public:
  using AObject::roClone;
  VELMORA_AUMATRIXBASE_OPS(VELMORA_DECLARE_PURE_OP)

 protected:
  constexpr AUMatrixBase() = default;
  constexpr AUMatrixBase(const AUMatrixBase&) = default;
};

// The names each matrix level brings back into view beside its own overloads.
#define VELMORA_MATRIX_USING(Base)   \
  using Base::roClone;               \
  using Base::operator*;             \
  using Base::operator/;             \
  using Base::operator-;             \
  using Base::operator=;             \
  using Base::operator*=;            \
  using Base::operator/=;            \
  using Base::operator&=;            \
  using Base::roHelpMultAssign;      \
  using Base::roMultUpdate;          \
  using Base::SetElement;

// The shapes: also the second stages they override some overloads of.
#define VELMORA_SHAPE_USING(Base)    \
  VELMORA_MATRIX_USING(Base)         \
  using Base::bHelpIsEqual;          \
  using Base::roHelpAddAssign;       \
  using Base::roHelpSubtrAssign;     \
  using Base::roAssign;              \
  using Base::roAddUpdate;           \
  using Base::roSubtrUpdate;
#define VELMORA_SQUARE_SHAPE_USING     \
  VELMORA_SHAPE_USING(AUMatrixSq)      \
  using AUMatrixSq::roLeftMultUpdate;  \
  using AUMatrixSq::roRightMultUpdate;

class AUMatrix : public AUMatrixBase {
 public:
  using AUMatrixBase::roClone;
  using AUMatrixBase::operator*;
  using AUMatrixBase::operator/;
  using AUMatrixBase::operator-;
  using AUMatrixBase::roHelpMultAssign;

  // A matrix is zero when every stored element is.
  bool bIsZero() const override;

  VELMORA_AUMATRIXBASE_OPS(VELMORA_AUMATRIX_INHERITED)
  VELMORA_AUMATRIX_OPS(VELMORA_AUMATRIX_OWN)

  // A square general matrix when rows equal cols, else a rectangular one.
  static AUMatrix& roMake(AIsotop& io_rIsotop, ulong in_unRows, ulong in_unCols,
                          const void* in_pvSource, CPoolRef& in_rPoolRef);

 protected:
  constexpr AUMatrix() = default;
  constexpr AUMatrix(const AUMatrix&) = default;
};

class AUMatrixSq : public AUMatrix {
 public:
  VELMORA_MATRIX_USING(AUMatrix)
  bool bIsSquare() const override { return true; }
  VELMORA_AUMATRIXSQ_OPS(VELMORA_AUMATRIXSQ_OWN)

 protected:
  constexpr AUMatrixSq() = default;
  constexpr AUMatrixSq(const AUMatrixSq&) = default;
};

class AUMatrixRect : public AUMatrix {
 public:
  VELMORA_SHAPE_USING(AUMatrix)
  VELMORA_AUMATRIXBASE_OPS(VELMORA_SHAPE_R)
  VELMORA_AUMATRIX_OPS(VELMORA_SHAPE_R)

  // Refuses rows equal to cols, 0 by 0 included (zb::CIncopatibleSize).
  static AUMatrixRect& roMake(AIsotop& io_rIsotop, ulong in_unRows, ulong in_unCols,
                              const void* in_pvSource, CPoolRef& in_rPoolRef);

 protected:
  constexpr AUMatrixRect() = default;
  constexpr AUMatrixRect(const AUMatrixRect&) = default;
};

class AUMatrixSqGen : public AUMatrixSq {
 public:
  VELMORA_SQUARE_SHAPE_USING
  VELMORA_AUMATRIXBASE_OPS(VELMORA_SHAPE_G)
  VELMORA_AUMATRIX_OPS(VELMORA_SHAPE_G)
  VELMORA_AUMATRIXSQ_OPS(VELMORA_SHAPE_G)

  static AUMatrixSqGen& roMake(AIsotop& io_rIsotop, ulong in_unOrder, const void* in_pvSource,
                               CPoolRef& in_rPoolRef);

 protected:
  constexpr AUMatrixSqGen() = default;
  constexpr AUMatrixSqGen(const AUMatrixSqGen&) = default;
};

class AUMatrixSqHerm : public AUMatrixSq {
 public:
  VELMORA_SQUARE_SHAPE_USING
  VELMORA_AUMATRIXBASE_OPS(VELMORA_SHAPE_H)
  VELMORA_AUMATRIX_OPS(VELMORA_SHAPE_H)
  VELMORA_AUMATRIXSQ_OPS(VELMORA_SHAPE_H)
  VELMORA_AUMATRIXSQHERM_OPS(VELMORA_DECLARE_PURE_OP)

  // The packed upper triangle, by columns. The source is n(n+1)/2 packed elements when
  // in_bPacked is set, else a full column-major n by n matrix whose upper triangle is taken
  // (its lower triangle is tested but not stored). K is kept as the mode word.
  static AUMatrixSqHerm& roMake(ulong in_unExponentBits, ulong in_unMantissaBits, bool in_bReal,
                                ulong in_unOrder, const void* in_pvSource, slong in_sMode,
                                bool in_bPacked, CPoolRef& in_rPoolRef);
  static AUMatrixSqHerm& roMake(AIsotop& io_rIsotop, ulong in_unOrder, const void* in_pvSource,
                                slong in_sMode, bool in_bPacked, CPoolRef& in_rPoolRef);

 protected:
  constexpr AUMatrixSqHerm() = default;
  constexpr AUMatrixSqHerm(const AUMatrixSqHerm&) = default;
};

}  // namespace velmora
