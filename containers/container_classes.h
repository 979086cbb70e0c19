/*
 * Keeps the signature of each listed virtual operation in one table line, and lets a level turn
 * that line into a pure declaration, a declaration with its own body, an override or nothing. A
 * class body runs a table with a callback of its level; the callback pastes the entry's mode onto
 * its own name, and the macro found that way picks one of the four declaration forms. The mode and
 * the per-level definitions must therefore agree: a mode without a definition stops the build,
 * while a wrong form can leave a class abstract or quietly on an inherited body. Entry order is
 * order of declaration, so moving a line also moves the operation in the virtual table.
 */
#pragma once
// Names of the container classes and the tables of their virtual operations, one table per level
// that declares operations, each in the order of the classes' tables of operations.
//
// An entry reads X(mode, result, name, (parameters)). The mode says which level gives the body:
//   V    AUVector;                      M    AUMatrix;
//   C    every concrete class;          I    every concrete class (machine-integer operands);
//   S    each of AUMatrixRect, AUMatrixSqGen, AUMatrixSqHerm;
//   RQ   AUMatrixRect and AUMatrixSq;   MH   AUMatrix, with an override in AUMatrixSqHerm;
//   DR   AUMatrix a default, AUMatrixRect an override;
//   DH   AUMatrix a default, AUMatrixSqHerm an override;
//   DGH  AUMatrix a default, AUMatrixSqGen and AUMatrixSqHerm overrides;
//   GH   AUMatrixSqGen and AUMatrixSqHerm;
//   Q    AUMatrixSq alone;              QGH  AUMatrixSq a default, AUMatrixSqGen and
//                                            AUMatrixSqHerm overrides.
// The callbacks of each level turn a table into pure declarations, bodies of its own or overrides.
#include <iosfwd>

#include "numbers/number_classes.h"
#include "runtime/types.h"

namespace velmora {

// Names are enough here because the tables use these classes through references alone, as operands
// and as results. An override repeats the result type of its table line exactly, so no covariant
// return arises that would need a complete class. The class headers can thus include this one
// before defining anything.
class AUVectorBase;
class AUVector;
class AUMatrixBase;
class AUMatrix;
class AUMatrixSq;
class AUMatrixRect;
// The operators take the abstract AUMatrix, while the roHelp, roAssign and update families have
// one overload per shape. Overloads are chosen at compile time and a base reference does not
// convert to a derived one, so a caller must already hold the operand as its shape; passing a
// plain AUMatrix& to roHelpAddAssign does not compile.
class AUMatrixSqGen;
class AUMatrixSqHerm;
class AUCompleteLU;
class AUCompleteLUGen;
class AUCompleteLUHerm;
class AUHessenberg;
class AOctahedNorm;

// A finite floating number, real or complex. The number tree has no class of its own for it:
// operations that take one are declared on the root of the numbers and refuse the others.
using AFFloat = ANumber;

}  // namespace velmora

// Declared by AUVectorBase, all pure there.
#define VELMORA_AUVECTORBASE_OPS(X)                                                 \
  X(V, std::ostream&, WriteFormatted, (std::ostream&, slong, slong, slong, slong))  \
  X(V, std::ostream&, WriteMaxAbsElement, (std::ostream&, slong, slong, slong, slong)) \
  X(C, ulong, unGetDim, () const)                                                   \
  X(V, ANumber&, roGetElement, (ulong))                                             \
  X(V, AUVector&, roRe, ())                                                         \
  X(V, AUVector&, roIm, ())                                                         \
  X(V, AUVector&, roConj, ())                                                       \
  X(V, AUVector&, operator+, (AUVector&))                                           \
  X(V, AUVector&, roClone, () const)                                                \
  X(V, AUVector&, operator-, (AUVector&))                                           \
  X(V, AUVector&, operator-, ())                                                    \
  X(V, bool, bIsEqual, (AUVector&))                                                 \
  X(V, AUVector&, operator*, (AUCompleteLU&))                                       \
  X(V, AUVector&, operator*, (AUMatrix&))                                           \
  X(V, ANumber&, operator*, (AUVector&))                                            \
  X(V, AUVector&, operator*, (AFRealExact&))                                        \
  X(V, AUVector&, operator*, (AFFloat&))                                            \
  X(I, AUVector&, operator*, (ulong))                                               \
  X(I, AUVector&, operator*, (slong))                                               \
  X(V, AUVector&, operator/, (AFRealExact&))                                        \
  X(V, AUVector&, operator/, (AFFloat&))                                            \
  X(I, AUVector&, operator/, (ulong))                                               \
  X(I, AUVector&, operator/, (slong))                                               \
  X(V, ANumber&, roMultDot, (AUVector&))                                            \
  X(V, AUVector&, roHelpMultAssign, (AUCompleteLUHerm&))                            \
  X(V, AUVector&, roHelpMultAssign, (AUCompleteLUGen&))                             \
  X(V, AUVector&, roHelpMultAssign, (AUMatrixSqHerm&))                              \
  X(V, AUVector&, roHelpMultAssign, (AUMatrixSqGen&))                               \
  X(V, AUVector&, roHelpMultAssign, (AUMatrixRect&))

// Declared by AUVector.
#define VELMORA_AUVECTOR_OPS(X)                          \
  X(C, void*, pvElements, () const)                      \
  X(C, AIsotop&, roAtom, (slong, slong) const)           \
  X(C, AUVector&, roSetVector, (const void*))            \
  X(V, void, SetElement, (ulong, AFRealExact&))          \
  X(V, void, SetElement, (ulong, AFFloat&))              \
  X(V, AUVector&, roNegateUpdate, ())                    \
  X(V, AUVector&, roConjUpdate, ())                      \
  X(V, AUVector&, operator=, (AUVector&))                \
  X(V, AUVector&, operator+=, (AUVector&))               \
  X(V, AUVector&, operator-=, (AUVector&))               \
  X(V, AUVector&, operator*=, (AUCompleteLU&))           \
  X(V, AUVector&, operator*=, (AUMatrix&))               \
  X(V, AUVector&, operator*=, (AFRealExact&))            \
  X(V, AUVector&, operator*=, (AFFloat&))                \
  X(I, AUVector&, operator*=, (ulong))                   \
  X(I, AUVector&, operator*=, (slong))                   \
  X(V, AUVector&, operator/=, (AFRealExact&))            \
  X(V, AUVector&, operator/=, (AFFloat&))                \
  X(I, AUVector&, operator/=, (ulong))                   \
  X(I, AUVector&, operator/=, (slong))                   \
  X(V, AUVector&, operator&=, (AUCompleteLU&))           \
  X(V, AUVector&, operator&=, (AUMatrix&))

// Declared by AUMatrixBase, all pure there.
#define VELMORA_AUMATRIXBASE_OPS(X)                                                 \
  X(M, std::ostream&, WriteFormatted, (std::ostream&, slong, slong, slong, slong))  \
  X(M, std::ostream&, WriteMaxAbsElement, (std::ostream&, slong, slong, slong, slong)) \
  X(RQ, bool, bIsSquare, () const)                                                  \
  X(C, uint64, unGetCount, () const)                                                \
  X(C, ulong, unGetRows, () const)                                                  \
  X(C, ulong, unGetCols, () const)                                                  \
  X(S, ANumber&, roGetElement, (ulong, ulong))                                      \
  X(S, AUVector&, roGetRow, (ulong))                                                \
  X(S, AUVector&, roGetColumn, (ulong))                                             \
  X(M, AUMatrix&, roRe, ())                                                         \
  X(MH, AUMatrix&, roIm, ())                                                        \
  X(M, AUMatrix&, roConj, ())                                                       \
  X(S, AUMatrix&, operator+, (AUMatrix&))                                           \
  X(M, AUMatrix&, roClone, () const)                                                \
  X(S, AUMatrix&, operator-, (AUMatrix&))                                           \
  X(M, AUMatrix&, operator-, ())                                                    \
  X(S, bool, operator==, (AUMatrix&))                                               \
  X(S, AUMatrix&, operator*, (AUCompleteLU&))                                       \
  X(S, AUVector&, operator*, (AUVector&))                                           \
  X(S, AUMatrix&, operator*, (AUMatrix&))                                           \
  X(M, AUMatrix&, operator*, (AFRealExact&))                                        \
  X(M, AUMatrix&, operator*, (AFFloat&))                                            \
  X(I, AUMatrix&, operator*, (ulong))                                               \
  X(I, AUMatrix&, operator*, (slong))                                               \
  X(M, AUMatrix&, operator/, (AFRealExact&))                                        \
  X(M, AUMatrix&, operator/, (AFFloat&))                                            \
  X(I, AUMatrix&, operator/, (ulong))                                               \
  X(I, AUMatrix&, operator/, (slong))                                               \
  X(S, AUMatrix&, roMultDot, (AUMatrix&))                                           \
  X(S, AUMatrix&, roHelpMultAssign, (AUCompleteLUHerm&))                            \
  X(S, AUMatrix&, roHelpMultAssign, (AUCompleteLUGen&))                             \
  X(S, AUMatrix&, roHelpMultAssign, (AUMatrixSqHerm&))                              \
  X(S, AUMatrix&, roHelpMultAssign, (AUMatrixSqGen&))                               \
  X(S, AUMatrix&, roHelpMultAssign, (AUMatrixRect&))

// Declared by AUMatrix.
#define VELMORA_AUMATRIX_OPS(X)                                                              \
  X(S, AUMatrix&, roMakeOfKind, (AIsotop&, ulong, ulong, const void*, slong, bool, CPoolRef&) const) \
  X(C, AIsotop&, roAtom, (slong, slong) const)                                               \
  X(C, AUMatrix&, roSetMatrix, (const void*, bool))                                          \
  X(S, void, SetElement, (ulong, ulong, AFRealExact&))                                       \
  X(S, void, SetElement, (ulong, ulong, AFFloat&))                                           \
  X(S, void, SetRow, (ulong, AUVector&))                                                     \
  X(S, void, SetColumn, (ulong, AUVector&))                                                  \
  X(M, AUMatrix&, roNegateUpdate, ())                                                        \
  X(M, AUMatrix&, roConjUpdate, ())                                                          \
  X(S, AUMatrix&, operator=, (AUMatrix&))                                                    \
  X(S, AUMatrix&, operator+=, (AUMatrix&))                                                   \
  X(S, AUMatrix&, operator-=, (AUMatrix&))                                                   \
  X(S, AUMatrix&, operator*=, (AUCompleteLU&))                                               \
  X(S, AUMatrix&, operator*=, (AUMatrix&))                                                   \
  X(M, AUMatrix&, operator*=, (AFRealExact&))                                                \
  X(M, AUMatrix&, operator*=, (AFFloat&))                                                    \
  X(I, AUMatrix&, operator*=, (ulong))                                                       \
  X(I, AUMatrix&, operator*=, (slong))                                                       \
  X(S, AUMatrix&, operator&=, (AUCompleteLU&))                                               \
  X(S, AUMatrix&, operator&=, (AUMatrix&))                                                   \
  X(M, AUMatrix&, operator/=, (AFRealExact&))                                                \
  X(M, AUMatrix&, operator/=, (AFFloat&))                                                    \
  X(I, AUMatrix&, operator/=, (ulong))                                                       \
  X(I, AUMatrix&, operator/=, (slong))                                                       \
  X(C, void*, pvElements, () const)                                                          \
  X(DGH, bool, bHelpIsEqual, (AUMatrixSqHerm&))                                              \
  X(DGH, bool, bHelpIsEqual, (AUMatrixSqGen&))                                               \
  X(DR, bool, bHelpIsEqual, (AUMatrixRect&))                                                 \
  X(DGH, AUMatrix&, roHelpAddAssign, (AUMatrixSqHerm&))                                      \
  X(DGH, AUMatrix&, roHelpAddAssign, (AUMatrixSqGen&))                                       \
  X(DR, AUMatrix&, roHelpAddAssign, (AUMatrixRect&))                                         \
  X(DGH, AUMatrix&, roHelpSubtrAssign, (AUMatrixSqHerm&))                                    \
  X(DGH, AUMatrix&, roHelpSubtrAssign, (AUMatrixSqGen&))                                     \
  X(DR, AUMatrix&, roHelpSubtrAssign, (AUMatrixRect&))                                       \
  X(S, AUVector&, roHelpMultAssign, (AUVector&))                                             \
  X(S, AUMatrix&, roHelpMultAssign, (AFRealExact&))                                          \
  X(S, AUMatrix&, roHelpMultAssign, (AFFloat&))                                              \
  X(DH, AUMatrix&, roAssign, (AUMatrixSqHerm&))                                              \
  X(DGH, AUMatrix&, roAssign, (AUMatrixSqGen&))                                              \
  X(DR, AUMatrix&, roAssign, (AUMatrixRect&))                                                \
  X(DH, AUMatrix&, roAddUpdate, (AUMatrixSqHerm&))                                           \
  X(DGH, AUMatrix&, roAddUpdate, (AUMatrixSqGen&))                                           \
  X(DR, AUMatrix&, roAddUpdate, (AUMatrixRect&))                                             \
  X(DH, AUMatrix&, roSubtrUpdate, (AUMatrixSqHerm&))                                         \
  X(DGH, AUMatrix&, roSubtrUpdate, (AUMatrixSqGen&))                                         \
  X(DR, AUMatrix&, roSubtrUpdate, (AUMatrixRect&))                                           \
  X(S, AUMatrix&, roMultUpdate, (AFRealExact&))                                              \
  X(S, AUMatrix&, roMultUpdate, (AFFloat&))                                                  \
  X(S, AUMatrix&, roMultDotAssign, (AUMatrixSqHerm&))                                        \
  X(S, AUMatrix&, roMultDotAssign, (AUMatrixSqGen&))                                         \
  X(S, AUMatrix&, roMultDotAssign, (AUMatrixRect&))

// Declared by AUMatrixSq.
#define VELMORA_AUMATRIXSQ_OPS(X)                              \
  X(GH, AUCompleteLU&, roLUDecomposition, ())                  \
  X(GH, AOctahedNorm&, roMakeOctahedNorm, ())                  \
  X(GH, AUHessenberg&, roMakeHessenberg, ())                   \
  X(Q, AUMatrix&, roLeftMultUpdate, (AUMatrixSqHerm&))         \
  X(QGH, AUMatrix&, roLeftMultUpdate, (AUMatrixSqGen&))        \
  X(QGH, AUMatrix&, roLeftMultUpdate, (AUMatrixRect&))         \
  X(QGH, AUVector&, roLeftMultUpdate, (AUVector&))             \
  X(Q, AUMatrix&, roRightMultUpdate, (AUMatrixSqHerm&))        \
  X(QGH, AUMatrix&, roRightMultUpdate, (AUMatrixSqGen&))       \
  X(QGH, AUMatrix&, roRightMultUpdate, (AUMatrixRect&))        \
  X(QGH, AUVector&, roRightMultUpdate, (AUVector&))

// Declared by AUMatrixSqHerm.
#define VELMORA_AUMATRIXSQHERM_OPS(X) X(C, ulong, unGetCholeskyFlag, () const)

// Callbacks. Each level's callback is VELMORA_<LEVEL>_<MODE>; the dispatcher pastes the mode on.
#define VELMORA_CONTAINER_PURE(result, name, params) virtual result name params = 0;
// Starts a new virtual function at this level, whose body must be defined elsewhere. X(V, void,
// SetElement, (ulong, AFFloat&)) becomes "virtual void SetElement (ulong, AFFloat&);". The
// parentheses around the parameters keep their commas inside one macro argument, and a trailing
// const travels in the same argument.
#define VELMORA_CONTAINER_OWN(result, name, params) virtual result name params;
// The override keyword makes the compiler compare the line with the base declaration, so a level
// that drifts from the one above fails to build instead of adding a second function. For "()
// const" the pieces land in the required order: name, parameters, const, override.
#define VELMORA_CONTAINER_OVERRIDE(result, name, params) result name params override;
// Swallows the entry whole. The other three forms bring their own semicolon and the tables contain
// no separators, so nothing stray is left in the class body.
#define VELMORA_CONTAINER_NONE(result, name, params)

// The first declaring level: everything pure.
#define VELMORA_DECLARE_PURE_OP(mode, result, name, params) \
  VELMORA_CONTAINER_PURE(result, name, params)

// AUVector: its own bodies for V, pure for C (entries of its own table) or nothing (inherited).
#define VELMORA_AUVECTOR_INHERITED(mode, result, name, params) \
  VELMORA_AUVECTOR_INHERITED_##mode(result, name, params)
// These names are defined without parameters on purpose: the dispatcher's pasted name is replaced
// first, and the result then picks up the argument list that follows. X(V, AUVector&, roRe, ())
// passes through VELMORA_AUVECTOR_INHERITED_V to VELMORA_CONTAINER_OVERRIDE and ends as "AUVector&
// roRe () override;". Because the mode is pasted directly, it is not macro-expanded first, so a
// macro named I, as C's complex.h defines, does not disturb it.
#define VELMORA_AUVECTOR_INHERITED_V VELMORA_CONTAINER_OVERRIDE
// The function is already pure in AUVectorBase and stays so; unGetDim, for example, is callable
// through AUVector without being declared again.
#define VELMORA_AUVECTOR_INHERITED_C VELMORA_CONTAINER_NONE
// Leaving these out has a side effect on name lookup. The V entries declare other overloads of
// operator* and operator/ in AUVector, and these hide the ulong and slong ones of AUVectorBase
// from a call through AUVector, unless a using-declaration brings them back.
#define VELMORA_AUVECTOR_INHERITED_I VELMORA_CONTAINER_NONE
#define VELMORA_AUVECTOR_OWN(mode, result, name, params) \
  VELMORA_AUVECTOR_OWN_##mode(result, name, params)
#define VELMORA_AUVECTOR_OWN_V VELMORA_CONTAINER_OWN
// Unlike the inherited C entries, these must be declared even without a body, since this is the
// level where the function first appears. With nothing here, pvElements could not be called
// through an AUVector and an override in a concrete class would have no base function to match.
#define VELMORA_AUVECTOR_OWN_C VELMORA_CONTAINER_PURE
// The compound forms *= and /= with ulong and slong. Pure here, so a concrete class that omits one
// of the four cannot be instantiated.
#define VELMORA_AUVECTOR_OWN_I VELMORA_CONTAINER_PURE

// Concrete classes: the I entries (the others they declare one by one).
#define VELMORA_CONCRETE_OVERRIDE(mode, result, name, params) \
  VELMORA_CONCRETE_OVERRIDE_##mode(result, name, params)
// Machine-integer operands are the one group generated for the concrete classes. A matrix class
// gets eight declarations this way: * and / from the AUMatrixBase table, *= and /= from the
// AUMatrix table, with a ulong and a slong version of each.
#define VELMORA_CONCRETE_OVERRIDE_I VELMORA_CONTAINER_OVERRIDE
// Concrete classes write these by hand, as unGetRows shows in cumatrix.h, where the body reads a
// header word. Generating a declaration as well would declare the same member twice and fail to
// compile.
#define VELMORA_CONCRETE_OVERRIDE_C VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_V VELMORA_CONTAINER_NONE
// From here on the bodies belong to a level above the concrete class. The empty definitions are
// still needed, because running a whole table through this callback meets those modes too, and an
// undefined one would leave a bare macro name in the class body.
#define VELMORA_CONCRETE_OVERRIDE_M VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_S VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_RQ VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_MH VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_DR VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_DH VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_DGH VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_GH VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_Q VELMORA_CONTAINER_NONE
#define VELMORA_CONCRETE_OVERRIDE_QGH VELMORA_CONTAINER_NONE

// AUMatrix on the table of AUMatrixBase, and on its own table.
#define VELMORA_AUMATRIX_INHERITED(mode, result, name, params) \
  VELMORA_AUMATRIX_INHERITED_##mode(result, name, params)
#define VELMORA_AUMATRIX_INHERITED_M VELMORA_CONTAINER_OVERRIDE
// AUMatrix treats MH like M and supplies a body; the difference shows further down, where the
// Hermitian shape replaces it. The one MH entry is roIm.
#define VELMORA_AUMATRIX_INHERITED_MH VELMORA_CONTAINER_OVERRIDE
// bIsSquare is the one RQ entry. It stays pure in AUMatrix because the answer depends on the
// branch below: rectangular or square.
#define VELMORA_AUMATRIX_INHERITED_RQ VELMORA_CONTAINER_NONE
#define VELMORA_AUMATRIX_INHERITED_C VELMORA_CONTAINER_NONE
#define VELMORA_AUMATRIX_INHERITED_I VELMORA_CONTAINER_NONE
// Still pure after AUMatrix, so a shape that fails to override an S entry leaves its concrete
// classes abstract, and the mistake shows when one of them is created.
#define VELMORA_AUMATRIX_INHERITED_S VELMORA_CONTAINER_NONE
#define VELMORA_AUMATRIX_OWN(mode, result, name, params) \
  VELMORA_AUMATRIX_OWN_##mode(result, name, params)
#define VELMORA_AUMATRIX_OWN_M VELMORA_CONTAINER_OWN
#define VELMORA_AUMATRIX_OWN_C VELMORA_CONTAINER_PURE
#define VELMORA_AUMATRIX_OWN_I VELMORA_CONTAINER_PURE
// First declared at this level, hence pure and not empty as in the inherited set. This is the
// safest form to extend: a new S line forces all three shapes to supply a body.
#define VELMORA_AUMATRIX_OWN_S VELMORA_CONTAINER_PURE
// The default modes behave differently from S when something is forgotten. The function is not
// pure, so a shape without its override still compiles and runs the AUMatrix body. For DR, such as
// bHelpIsEqual(AUMatrixRect&), that is the intended path for both square shapes; AUMatrixRect
// alone replaces it.
#define VELMORA_AUMATRIX_OWN_DR VELMORA_CONTAINER_OWN
// Here the rectangular and the general square shape keep the AUMatrix body. The entries are
// roAssign, roAddUpdate and roSubtrUpdate with a Hermitian operand, the three that write into the
// object itself.
#define VELMORA_AUMATRIX_OWN_DH VELMORA_CONTAINER_OWN
// AUMatrixRect keeps the default and both square shapes replace it. The same operation can carry
// different modes by operand: roAddUpdate is DGH for a general square operand, DH for a Hermitian
// one and DR for a rectangular one.
#define VELMORA_AUMATRIX_OWN_DGH VELMORA_CONTAINER_OWN

// AUMatrixSq on its own table (the matrix tables it leaves alone).
#define VELMORA_AUMATRIXSQ_OWN(mode, result, name, params) \
  VELMORA_AUMATRIXSQ_OWN_##mode(result, name, params)
// AUMatrixSq first names these operations but leaves them pure, so code holding an AUMatrixSq can
// ask for a decomposition without knowing which square shape it has.
#define VELMORA_AUMATRIXSQ_OWN_GH VELMORA_CONTAINER_PURE
// One body in AUMatrixSq serves both square shapes: the left and right updates whose operand is
// Hermitian.
#define VELMORA_AUMATRIXSQ_OWN_Q VELMORA_CONTAINER_OWN
// Declared pure, so both square shapes must override these. In C++ a pure virtual function may
// still be given a body outside the class, which is then reached by a qualified call and not
// through the virtual table.
#define VELMORA_AUMATRIXSQ_OWN_QGH VELMORA_CONTAINER_PURE

// The three shapes: the entries each implements (R rectangular, G square general, H Hermitian).
#define VELMORA_SHAPE_R(mode, result, name, params) VELMORA_SHAPE_R_##mode(result, name, params)
// V occurs in the vector tables alone, so no matrix table reaches this definition or its
// counterparts in the other two shapes.
#define VELMORA_SHAPE_R_V VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_R_C VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_R_I VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_R_M VELMORA_CONTAINER_NONE
// The three shapes all override S, so the signature is the same and the bodies differ. Adding an S
// line to a table means writing three definitions.
#define VELMORA_SHAPE_R_S VELMORA_CONTAINER_OVERRIDE
// Rectangular is the one shape that overrides RQ itself; the square shapes get their bIsSquare
// from AUMatrixSq.
#define VELMORA_SHAPE_R_RQ VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_R_MH VELMORA_CONTAINER_NONE
// The rectangular operand is the case this shape handles itself. For Hermitian and general square
// operands, modes DH and DGH below, it stays on the AUMatrix defaults.
#define VELMORA_SHAPE_R_DR VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_R_DH VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_R_DGH VELMORA_CONTAINER_NONE
// GH, Q and QGH appear in the AUMatrixSq table alone. An override here would have no base function
// to match and would not compile.
#define VELMORA_SHAPE_R_GH VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_R_Q VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_R_QGH VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G(mode, result, name, params) VELMORA_SHAPE_G_##mode(result, name, params)
#define VELMORA_SHAPE_G_V VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_C VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_I VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_M VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_S VELMORA_CONTAINER_OVERRIDE
// Empty because AUMatrixSq already answers bIsSquare for both square shapes.
#define VELMORA_SHAPE_G_RQ VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_MH VELMORA_CONTAINER_NONE
// A rectangular operand goes to the AUMatrix default in comparisons, sums, differences and
// assignments. Products are different: their roHelpMultAssign and roMultDotAssign overloads are S
// entries, so this shape has its own bodies for them.
#define VELMORA_SHAPE_G_DR VELMORA_CONTAINER_NONE
// With a Hermitian operand, roAssign, roAddUpdate and roSubtrUpdate keep the AUMatrix body,
// whereas roHelpAddAssign and roHelpSubtrAssign with the same operand are DGH and are overridden
// just below.
#define VELMORA_SHAPE_G_DH VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_DGH VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_G_GH VELMORA_CONTAINER_OVERRIDE
// Q needs no override in either square shape, since the body in AUMatrixSq is shared.
#define VELMORA_SHAPE_G_Q VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_G_QGH VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_H(mode, result, name, params) VELMORA_SHAPE_H_##mode(result, name, params)
#define VELMORA_SHAPE_H_V VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_H_C VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_H_I VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_H_M VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_H_S VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_H_RQ VELMORA_CONTAINER_NONE
// The imaginary part of a Hermitian matrix is antisymmetric, so in general it is not Hermitian:
// off-diagonal entries 2+3i and 2-3i give 3 and -3. One stored triangle read as Hermitian could
// not represent that, which sets roIm apart from roRe and roConj, whose results do stay Hermitian.
#define VELMORA_SHAPE_H_MH VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_H_DR VELMORA_CONTAINER_NONE
// The Hermitian shape is the sole one to override DH. Together with DGH it handles both kinds of
// square operand itself and leaves rectangular ones, mode DR, to the default.
#define VELMORA_SHAPE_H_DH VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_H_DGH VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_H_GH VELMORA_CONTAINER_OVERRIDE
#define VELMORA_SHAPE_H_Q VELMORA_CONTAINER_NONE
#define VELMORA_SHAPE_H_QGH VELMORA_CONTAINER_OVERRIDE
