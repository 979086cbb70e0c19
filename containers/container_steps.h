#pragma once
// The steps that sums, differences, assignments and scalings of containers are made of: one
// element operation over a run followed by the per-operation check, a new sum widened on trouble,
// the view of a number factor, and the temporaries an operation makes in the other allocation
// class.
#include <algorithm>

#include "containers/container_classes.h"
#include "containers/fp_checks.h"
#include "containers/status_rules.h"
#include "elements/isotop.h"
#include "runtime/pool_ref.h"

namespace velmora {

// A two-operand run operation of the element layer (destination.op(n, source)).
using FRunStep = void (AIsotop::*)(ulong, AIsotop&);

// An in-place operation of a sum's family: its plain and its conjugating group, with their trace
// texts for the per-operation check.
struct SSumStep {
  FRunStep pPlain;
  FRunStep pConj;
  const char* zPlainTrace;
  const char* zConjTrace;
};
inline constexpr SSumStep kAssignStep{&AIsotop::UpdateAA, &AIsotop::ConjUpdateAA,
                                      "Update(SAtom&,SAtom&)", "ConjUpdate(SAtom&,SAtom&)"};
inline constexpr SSumStep kAddStep{&AIsotop::AddUpdateAA, &AIsotop::ConjAddUpdateAA,
                                   "AddUpdate(SAtom&,SAtom&)", "ConjAddUpdate(SAtom&,SAtom&)"};
inline constexpr SSumStep kSubtrStep{&AIsotop::SubtrUpdateAA, &AIsotop::ConjSubtrUpdateAA,
                                     "SubtrUpdate(SAtom&,SAtom&)", "ConjSubtrUpdate(SAtom&,SAtom&)"};
inline constexpr const char* kMultUpdateANTrace = "MultUpdate(SAtom&,SNuclon&)";

// Destination op source over n elements (none when n is 0), then the check while it is set.
inline void RunStep(AIsotop& io_rDestination, FRunStep in_pOp, ulong in_unCount,
                    AIsotop& in_rSource, const char* in_zTrace) {
  if (in_unCount == 0) return;
  (io_rDestination.*in_pOp)(in_unCount, in_rSource);
  CheckAfterElementOperation(in_zTrace);
}

// The wider exponent word count of two element types, the base of the widening bound.
ulong unExponentWordsOf(const AIsotop& in_rA, const AIsotop& in_rB);

// The single-element view of a floating number's value; anything else (an exact number, an
// infinity) is refused with zb::CIllegalOperandType (102) and the location text.
CIsotopCopy sNumberView(AFFloat& in_rX, const char* in_zLocation);

// L op R as a new container that in_Make(type) makes (zeroed, the type then aimed at it): result
// := L, then result op= R over its stored elements; computed again one type wider on trouble.
template <class C, class Make>
C& roNewSum(AIsotop& in_rL, AIsotop& in_rR, const SSumStep& in_step, const char* in_zLocation,
            Make&& in_Make) {
  return roComputeWidening(sGetResultIsotop(in_rL, in_rR), unExponentWordsOf(in_rL, in_rR),
                           in_zLocation, EWiden::kOnStatusOrWildSingle,
                           [&](AIsotop& io_rType) -> C& {
                             C& rNew = in_Make(io_rType);
                             const ulong unCount = unRunCount(rNew);
                             RunStep(io_rType, &AIsotop::UpdateAA, unCount, in_rL,
                                     "Update(SAtom&,SAtom&)");
                             RunStep(io_rType, in_step.pPlain, unCount, in_rR, in_step.zPlainTrace);
                             return rNew;
                           });
}

// Frees, on every exit, the blocks of the other allocation class made since its construction:
// the temporaries (a converted exact number, a reciprocal) that an operation makes between two
// class switches. The operation's results, in the current class, stay.
class COtherClassTemporaries {
 public:
  explicit COtherClassTemporaries(CPoolRef& in_rRef) : rRef(in_rRef), mark(in_rRef.sGetMark()) {}
  ~COtherClassTemporaries() { rRef.Release(mark, 0); }
  COtherClassTemporaries(const COtherClassTemporaries&) = delete;
  COtherClassTemporaries& operator=(const COtherClassTemporaries&) = delete;

 private:
  CPoolRef& rRef;
  CPoolMark mark;
};

}  // namespace velmora
