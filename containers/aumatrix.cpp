/*
 * Routes matrix operators to the methods that do the work and builds new matrices of the three
 * shapes. Operators between two matrices use double dispatch: the virtual call on X fixes its
 * shape, and the call back on Y, with X as argument, fixes the shape of Y, so in the update forms
 * the argument is the object that changes. The factories check or choose the shape, then hand over
 * to roMakeOfFamily, which is told the shape by a family type.
 */
#include "containers/aumatrix.h"

#include "containers/auvector.h"
#include "containers/cumatrix.h"
#include "containers/product_steps.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"

namespace velmora {

// Forwarders and defaults of every matrix.
AUMatrix& AUMatrix::operator*(AFRealExact& in_rFactor) { return roHelpMultAssign(in_rFactor); }
// Overload resolution on the factor's type picks the roHelpMultAssign variant; receiver and
// argument keep their places here, unlike in the matrix by matrix operators below.
AUMatrix& AUMatrix::operator*(AFFloat& in_rFactor) { return roHelpMultAssign(in_rFactor); }
AUMatrix& AUMatrix::operator*=(AFRealExact& in_rFactor) { return roMultUpdate(in_rFactor); }
AUMatrix& AUMatrix::operator*=(AFFloat& in_rFactor) { return roMultUpdate(in_rFactor); }
// Matrices of different kinds are never equal.
bool AUMatrix::bHelpIsEqual(AUMatrixSqHerm&) { return false; }
bool AUMatrix::bHelpIsEqual(AUMatrixSqGen&) { return false; }
bool AUMatrix::bHelpIsEqual(AUMatrixRect&) { return false; }

AUMatrix& AUMatrix::roClone() const {
  return static_cast<AUMatrix&>(roClone(rCurrentPoolRef()));
}

// A fixed answer that looks at no counts; it holds because AUMatrixRect::roMake refuses equal
// ones.
bool AUMatrixRect::bIsSquare() const { return false; }

// X op Y calls, on Y, the overload for X's own shape with X. X *= Y and X &= Y need a square Y:
// only square matrices have the in-place products, and a rectangular Y is refused before
// anything changes.
#define VELMORA_DEFINE_MATRIX_DISPATCHERS(Shape)                                             \
  AUMatrix& Shape::operator+(AUMatrix& in_rY) { return in_rY.roHelpAddAssign(*this); }       \
  AUMatrix& Shape::operator-(AUMatrix& in_rY) { return in_rY.roHelpSubtrAssign(*this); }     \
  bool Shape::operator==(AUMatrix& in_rY) { return in_rY.bHelpIsEqual(*this); }             \
  AUVector& Shape::operator*(AUVector& in_rV) { return in_rV.roHelpMultAssign(*this); }      \
  AUMatrix& Shape::operator*(AUMatrix& in_rY) { return in_rY.roHelpMultAssign(*this); }      \
  AUMatrix& Shape::roMultDot(AUMatrix& in_rY) { return in_rY.roMultDotAssign(*this); }       \
  AUMatrix& Shape::operator=(AUMatrix& in_rY) { return in_rY.roAssign(*this); }              \
  AUMatrix& Shape::operator+=(AUMatrix& in_rY) { return in_rY.roAddUpdate(*this); }          \
  AUMatrix& Shape::operator-=(AUMatrix& in_rY) { return in_rY.roSubtrUpdate(*this); }        \
  AUMatrix& Shape::operator*=(AUMatrix& in_rY) {                                             \
    return products::rSquareOperand(in_rY, *this, "AUMatrix::roLeftMultUpdate: ", " *= ")              \
        .roLeftMultUpdate(*this);                                                            \
  }                                                                                          \
  AUMatrix& Shape::operator&=(AUMatrix& in_rY) {                                             \
    return products::rSquareOperand(in_rY, *this, "AUMatrix::roRightMultUpdate: ", " &= ")             \
        .roRightMultUpdate(*this);                                                           \
  }

AUMatrixSq& products::rSquareOperand(AUMatrix& in_rY, const AObject& in_rTarget,
                                     const char* in_zWhere, const char* in_zOperator) {
  if (!in_rY.bIsSquare())
    zb::Throw<zb::CIllegalOperandType>(in_zWhere, in_rTarget.zClassName(), in_zOperator,
                                       in_rY.zClassName());
  // The cast relies on bIsSquare being true only for classes under AUMatrixSq; a new shape that
  // answers true must derive from it.
  return static_cast<AUMatrixSq&>(in_rY);
}

// Stamped out per shape because *this must have the shape's own static type to select the overload
// on Y: for a rectangular X and a general square Y, X * Y becomes
// Y.roHelpMultAssign(AUMatrixRect&).
VELMORA_DEFINE_MATRIX_DISPATCHERS(AUMatrixRect)
VELMORA_DEFINE_MATRIX_DISPATCHERS(AUMatrixSqGen)
VELMORA_DEFINE_MATRIX_DISPATCHERS(AUMatrixSqHerm)
#undef VELMORA_DEFINE_MATRIX_DISPATCHERS

// Factories.
AUMatrix& AUMatrix::roMake(AIsotop& io_rIsotop, ulong in_unRows, ulong in_unCols,
                           const void* in_pvSource, CPoolRef& in_rPoolRef) {
  // 3 by 3 gives a general square matrix of order 3, 3 by 4 a rectangular one, and 0 by 0 counts
  // as square; without this test the rectangular factory would throw on equal counts.
  if (in_unRows == in_unCols)
    return AUMatrixSqGen::roMake(io_rIsotop, in_unRows, in_pvSource, in_rPoolRef);
  return AUMatrixRect::roMake(io_rIsotop, in_unRows, in_unCols, in_pvSource, in_rPoolRef);
}

AUMatrixRect& AUMatrixRect::roMake(AIsotop& io_rIsotop, ulong in_unRows, ulong in_unCols,
                                   const void* in_pvSource, CPoolRef& in_rPoolRef) {
  if (in_unRows == in_unCols) zb::Throw<zb::CIncopatibleSize>("AUMatrixRect::roMake");
  return roMakeOfFamily<SMatrixRectFamily, AUMatrixRect>(io_rIsotop, in_unRows, in_unCols,
                                                         in_pvSource, true, in_rPoolRef);
}

AUMatrixSqGen& AUMatrixSqGen::roMake(AIsotop& io_rIsotop, ulong in_unOrder,
                                     const void* in_pvSource, CPoolRef& in_rPoolRef) {
  // The 0 fills the slot where the rectangular factory passes its columns, since the order alone
  // gives the size.
  return roMakeOfFamily<SMatrixSqGenFamily, AUMatrixSqGen>(io_rIsotop, in_unOrder, 0, in_pvSource,
                                                           true, in_rPoolRef);
}

AUMatrixSqHerm& AUMatrixSqHerm::roMake(AIsotop& io_rIsotop, ulong in_unOrder,
                                       const void* in_pvSource, slong in_sMode, bool in_bPacked,
                                       CPoolRef& in_rPoolRef) {
  // The mode travels in the slot that holds the columns of a rectangular matrix, as an unsigned
  // word, so -1 is passed as the largest ulong.
  return roMakeOfFamily<SMatrixSqHermFamily, AUMatrixSqHerm>(
      io_rIsotop, in_unOrder, static_cast<ulong>(in_sMode), in_pvSource, in_bPacked, in_rPoolRef);
}

AUMatrixSqHerm& AUMatrixSqHerm::roMake(ulong in_unExponentBits, ulong in_unMantissaBits,
                                       bool in_bReal, ulong in_unOrder, const void* in_pvSource,
                                       slong in_sMode, bool in_bPacked, CPoolRef& in_rPoolRef) {
  // The factory takes its isotop as an in-out argument, so it gets a local copy and not the object
  // roGetIsotop returned.
  CIsotopCopy local(roGetIsotop(in_unExponentBits, in_unMantissaBits, in_bReal));
  return roMake(*local, in_unOrder, in_pvSource, in_sMode, in_bPacked, in_rPoolRef);
}

// A new matrix of the receiver's own shape.
AUMatrix& AUMatrixRect::roMakeOfKind(AIsotop& io_rIsotop, ulong in_unRows, ulong in_unCols,
                                     const void* in_pvSource, slong, bool,
                                     CPoolRef& in_rPoolRef) const {
  // The unqualified name finds this class's own factory, so equal counts throw here instead of
  // giving a square matrix.
  return roMake(io_rIsotop, in_unRows, in_unCols, in_pvSource, in_rPoolRef);
}
// The column count is ignored: a call with 3 and 4 gives order 3.
AUMatrix& AUMatrixSqGen::roMakeOfKind(AIsotop& io_rIsotop, ulong in_unRows, ulong,
                                      const void* in_pvSource, slong, bool,
                                      CPoolRef& in_rPoolRef) const {
  return roMake(io_rIsotop, in_unRows, in_pvSource, in_rPoolRef);
}
AUMatrix& AUMatrixSqHerm::roMakeOfKind(AIsotop& io_rIsotop, ulong in_unRows, ulong,
                                       const void* in_pvSource, slong in_sMode, bool in_bPacked,
                                       CPoolRef& in_rPoolRef) const {
  return roMake(io_rIsotop, in_unRows, in_pvSource, in_sMode, in_bPacked, in_rPoolRef);
}

}  // namespace velmora
