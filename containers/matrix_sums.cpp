// Sums, differences and assignment of matrices. Operands of one shape combine their stored
// elements position by position (two Hermitian matrices their packed triangles); a Hermitian
// source meets a general target column by column, its packed row walked in place. Pairs of shapes
// without an implementation fall to AUMatrix's defaults, which refuse them (102).
#include "containers/aumatrix.h"
#include "containers/container_steps.h"
#include "containers/status_rules.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

void CheckDims(const AUMatrix& in_rA, const AUMatrix& in_rB, const char* in_zLocation) {
  if (in_rA.unGetRows() != in_rB.unGetRows() || in_rA.unGetCols() != in_rB.unGetCols())
    zb::Throw<zb::CIncopatibleSize>(in_zLocation);
}

bool bIsAssignment(const SSumStep& in_step) { return &in_step == &kAssignStep; }

// L op R of one shape as a new matrix of that shape (a Hermitian one with mode word 0).
AUMatrix& roNewSameShape(AUMatrix& in_rL, AUMatrix& in_rR, const SSumStep& in_step,
                         const char* in_zLocation) {
  CheckDims(in_rL, in_rR, in_zLocation);
  const CIsotopCopy l(in_rL.roAtom(1, 0));
  const CIsotopCopy r(in_rR.roAtom(1, 0));
  return roNewSum<AUMatrix>(*l, *r, in_step, in_zLocation, [&](AIsotop& io_rType) -> AUMatrix& {
    return in_rR.roMakeOfKind(io_rType, in_rR.unGetRows(), in_rR.unGetCols(), nullptr, 0, true,
                              rCurrentPoolRef());
  });
}

// Target op= source of one shape; the assignment by the in-place rule, the sums by the sum rule.
AUMatrix& roUpdateSameShape(AUMatrix& io_rTarget, AUMatrix& in_rSource, const SSumStep& in_step,
                            const char* in_zLocation) {
  CheckDims(io_rTarget, in_rSource, in_zLocation);
  const ulong unCount = unRunCount(io_rTarget);
  const CIsotopCopy target(io_rTarget.roAtom(1, 0));
  const CIsotopCopy source(in_rSource.roAtom(1, 0));
  RunStep(*target, in_step.pPlain, unCount, *source, in_step.zPlainTrace);
  if (bIsAssignment(in_step)) ApplyInPlaceRule(*target, unCount, in_zLocation);
  else ApplyInPlaceSumRule(io_rTarget, in_zLocation);
  return io_rTarget;
}

// G op= H over the full value of H, column j at a time: above the diagonal the stored column
// (plain group), from the diagonal down the conjugates of the stored row j (conjugating group,
// the packed row walked with stride j + 1 growing by 1). Two element operations per column and
// no temporary.
AUMatrix& roUpdateFromHermitian(AUMatrixSqGen& io_rG, AUMatrixSqHerm& in_rH,
                                const SSumStep& in_step, const char* in_zLocation,
                                const char* in_zWildLocation) {
  const ulong n = in_rH.unGetRows();
  if (io_rG.unGetRows() != n) zb::Throw<zb::CIncopatibleSize>(in_zLocation);
  const ulong unCount = unRunCount(io_rG);
  const CIsotopCopy column(io_rG.roAtom(1, 0));
  const CIsotopCopy lower(*column);
  const CIsotopCopy stored(in_rH.roAtom(1, 0));
  const CIsotopCopy row(*stored);
  uint64 unTop = 0;  // packed position of H(0, j)
  for (ulong j = 0; j < n; unTop += j + 1, ++j) {
    const uint64 unColumn = uint64{j} * n;
    column->roSetPosition(static_cast<ulong>(unColumn));
    stored->roSetPosition(static_cast<ulong>(unTop));
    RunStep(*column, in_step.pPlain, j, *stored, in_step.zPlainTrace);
    lower->roSetPosition(static_cast<ulong>(unColumn + j));
    row->roSetPosition(static_cast<ulong>(unTop + j));
    row->roSetStride(static_cast<slong>(j + 1), 1);
    RunStep(*lower, in_step.pConj, n - j, *row, in_step.zConjTrace);
  }
  column->roSetPosition(0);
  if (bIsAssignment(in_step)) ApplyInPlaceRule(*column, unCount, in_zLocation);
  else ApplyInPlaceSumRule(io_rG, in_zLocation, in_zWildLocation);
  return io_rG;
}

// A new general matrix from H and G: H brought in by the result's own assignment (or, for
// G − H, subtracted from the zero result), then G added or subtracted (in_gStep).
AUMatrix& roNewMixed(AUMatrixSqGen& in_rG, AUMatrixSqHerm& in_rH, bool in_bSubtractH,
                     const SSumStep& in_gStep, const char* in_zLocation) {
  const ulong n = in_rH.unGetRows();
  if (in_rG.unGetRows() != n) zb::Throw<zb::CIncopatibleSize>(in_zLocation);
  const CIsotopCopy g(in_rG.roAtom(1, 0));
  const CIsotopCopy h(in_rH.roAtom(1, 0));
  return roComputeWidening(
      sGetResultIsotop(*g, *h), unExponentWordsOf(*g, *h), in_zLocation,
      EWiden::kOnStatusOrWildSingle, [&](AIsotop& io_rType) -> AUMatrix& {
        AUMatrixSqGen& rNew = AUMatrixSqGen::roMake(io_rType, n, nullptr, rCurrentPoolRef());
        AUMatrix& rResult = rNew;
        if (in_bSubtractH) rResult.operator-=(in_rH);
        else rResult.operator=(in_rH);
        RunStep(io_rType, in_gStep.pPlain, unRunCount(rNew), *g, in_gStep.zPlainTrace);
        return rNew;
      });
}

}  // namespace

// The pairs of shapes without an implementation: the left operand or target first.
#define VELMORA_MATRIX_REFUSAL(Class, name, text, op, Argument)                  \
  AUMatrix& Class::name(Argument& in_rX) {                                       \
    zb::Throw<zb::CIllegalOperandType>(text, in_rX.zClassName(), op, zClassName()); \
  }
#define VELMORA_MATRIX_REFUSALS(name, text, op)                                  \
  VELMORA_MATRIX_REFUSAL(AUMatrix, name, text, op, AUMatrixSqHerm)               \
  VELMORA_MATRIX_REFUSAL(AUMatrix, name, text, op, AUMatrixSqGen)                \
  VELMORA_MATRIX_REFUSAL(AUMatrix, name, text, op, AUMatrixRect)
VELMORA_MATRIX_REFUSALS(roHelpAddAssign, "AUMatrix::roHelpAddAssign: ", " + ")
VELMORA_MATRIX_REFUSALS(roHelpSubtrAssign, "AUMatrix::roHelpSubtrAssign: ", " - ")
VELMORA_MATRIX_REFUSALS(roAssign, "AUMatrix::roAssign: ", " = ")
VELMORA_MATRIX_REFUSALS(roAddUpdate, "AUMatrix::roAddUpdate: ", " += ")
VELMORA_MATRIX_REFUSALS(roSubtrUpdate, "AUMatrix::roSubtrUpdate: ", " -= ")
// A Hermitian X cannot hold X·A or A·X of a square A.
VELMORA_MATRIX_REFUSAL(AUMatrixSq, roLeftMultUpdate, "AUMatrix::roLeftMultUpdate: ", " *= ",
                       AUMatrixSqHerm)
VELMORA_MATRIX_REFUSAL(AUMatrixSq, roRightMultUpdate, "AUMatrix::roRightMultUpdate: ", " &= ",
                       AUMatrixSqHerm)
#undef VELMORA_MATRIX_REFUSALS
#undef VELMORA_MATRIX_REFUSAL

// Operands of one shape: the argument is the left operand or the target.
#define VELMORA_SAME_SHAPE_SUMS(Shape, addText, subtrText)                               \
  AUMatrix& Shape::roHelpAddAssign(Shape& in_rL) {                                       \
    return roNewSameShape(in_rL, *this, kAddStep, addText);                              \
  }                                                                                      \
  AUMatrix& Shape::roHelpSubtrAssign(Shape& in_rL) {                                     \
    return roNewSameShape(in_rL, *this, kSubtrStep, subtrText);                          \
  }                                                                                      \
  AUMatrix& Shape::roAssign(Shape& io_rTarget) {                                         \
    return roUpdateSameShape(io_rTarget, *this, kAssignStep, #Shape "::roAssign");       \
  }                                                                                      \
  AUMatrix& Shape::roAddUpdate(Shape& io_rTarget) {                                      \
    return roUpdateSameShape(io_rTarget, *this, kAddStep, #Shape "::roAddUpdate");       \
  }                                                                                      \
  AUMatrix& Shape::roSubtrUpdate(Shape& io_rTarget) {                                    \
    return roUpdateSameShape(io_rTarget, *this, kSubtrStep, #Shape "::roSubtrUpdate");   \
  }
VELMORA_SAME_SHAPE_SUMS(AUMatrixRect, "AUMatrixRect::roHelpAddAssign", "AUMatrixRect::SubtrAssign")
VELMORA_SAME_SHAPE_SUMS(AUMatrixSqGen, "AUMatrixSqGen::roHelpAddAssign",
                        "AUMatrixSqGen::roHelpSubtrAssign")
VELMORA_SAME_SHAPE_SUMS(AUMatrixSqHerm, "AUMatrixSqHerm::roHelpAddAssign",
                        "AUMatrixSqHerm::roHelpSubtrAssign")
#undef VELMORA_SAME_SHAPE_SUMS

// A Hermitian and a general operand: new general matrices.
AUMatrix& AUMatrixSqGen::roHelpAddAssign(AUMatrixSqHerm& in_rH) {  // H + G
  return roNewMixed(*this, in_rH, false, kAddStep, "AUMatrixSqGen::roHelpAddAssign");
}
AUMatrix& AUMatrixSqGen::roHelpSubtrAssign(AUMatrixSqHerm& in_rH) {  // H - G
  return roNewMixed(*this, in_rH, false, kSubtrStep, "AUMatrixSqGen::roHelpSubtrAssign");
}
AUMatrix& AUMatrixSqHerm::roHelpAddAssign(AUMatrixSqGen& in_rG) {  // G + H
  return roNewMixed(in_rG, *this, false, kAddStep, "AUMatrixSqHerm::roHelpAddAssign");
}
AUMatrix& AUMatrixSqHerm::roHelpSubtrAssign(AUMatrixSqGen& in_rG) {  // G - H
  return roNewMixed(in_rG, *this, true, kAddStep, "AUMatrixSqHerm::roHelpSubtrAssign");
}

// A general target, a Hermitian source.
AUMatrix& AUMatrixSqHerm::roAssign(AUMatrixSqGen& io_rG) {
  return roUpdateFromHermitian(io_rG, *this, kAssignStep, "AUMatrixSqHerm::roAssign", nullptr);
}
AUMatrix& AUMatrixSqHerm::roAddUpdate(AUMatrixSqGen& io_rG) {
  return roUpdateFromHermitian(io_rG, *this, kAddStep, "AUMatrixSqHerm::roAddUpdate", nullptr);
}
AUMatrix& AUMatrixSqHerm::roSubtrUpdate(AUMatrixSqGen& io_rG) {
  return roUpdateFromHermitian(io_rG, *this, kSubtrStep, "AUMatrixSqHerm::roSubtrUpdate",
                               "AUVector::roSubtrUpdate");
}

}  // namespace velmora
