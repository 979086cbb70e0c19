// Sums, differences and assignment of vectors. Element operations over whole runs, one status
// read at the end: a new vector is computed again one element type wider on trouble, an in-place
// target is zeroed and the operation throws.
#include "containers/auvector.h"
#include "containers/container_steps.h"
#include "containers/status_rules.h"
#include "runtime/exceptions.h"

namespace velmora {

namespace {

void CheckDims(const AUVector& in_rA, const AUVector& in_rB, const char* in_zLocation) {
  if (in_rA.unGetDim() != in_rB.unGetDim()) zb::Throw<zb::CIncopatibleSize>(in_zLocation);
}

// in_rL op in_rR as a new vector.
AUVector& roNewVectorSum(AUVector& in_rL, AUVector& in_rR, const SSumStep& in_step,
                         const char* in_zLocation) {
  CheckDims(in_rL, in_rR, in_zLocation);
  const ulong n = in_rL.unGetDim();
  const CIsotopCopy l(in_rL.roAtom(1, 0));
  const CIsotopCopy r(in_rR.roAtom(1, 0));
  return roNewSum<AUVector>(*l, *r, in_step, in_zLocation, [&](AIsotop& io_rType) -> AUVector& {
    return AUVector::roMake(io_rType, n, nullptr, rCurrentPoolRef());
  });
}

// this op= source in place; the assignment by the in-place rule, the sums by the sum rule.
AUVector& roUpdate(AUVector& io_rTarget, AUVector& in_rSource, const SSumStep& in_step,
                   const char* in_zLocation) {
  CheckDims(io_rTarget, in_rSource, in_zLocation);
  const ulong n = io_rTarget.unGetDim();
  const CIsotopCopy target(io_rTarget.roAtom(1, 0));
  const CIsotopCopy source(in_rSource.roAtom(1, 0));
  RunStep(*target, in_step.pPlain, n, *source, in_step.zPlainTrace);
  if (&in_step == &kAssignStep) ApplyInPlaceRule(*target, n, in_zLocation);
  else ApplyInPlaceSumRule(io_rTarget, in_zLocation);
  return io_rTarget;
}

}  // namespace

AUVector& AUVector::roAddAssign(AUVector& in_rOther) {
  return roNewVectorSum(*this, in_rOther, kAddStep, "AUVector::roAddAssign(AUVector&)");
}
AUVector& AUVector::roSubtrAssign(AUVector& in_rOther) {
  return roNewVectorSum(*this, in_rOther, kSubtrStep, "AUVector::roSubtrAssign(AUVector&)");
}
AUVector& AUVector::roAssign(AUVector& in_rSource) {
  return roUpdate(*this, in_rSource, kAssignStep, "AUVector::roAssign");
}
AUVector& AUVector::roAddUpdate(AUVector& in_rSource) {
  return roUpdate(*this, in_rSource, kAddStep, "AUVector::roAddUpdate");
}
AUVector& AUVector::roSubtrUpdate(AUVector& in_rSource) {
  return roUpdate(*this, in_rSource, kSubtrStep, "AUVector::roSubtrUpdate");
}

}  // namespace velmora
