#include "mpcore/quark_head.h"
#include "mpcore/quark_scratch.h"

namespace velmora {

namespace {

// Terms of layouts up to this many words live on the stack; longer ones in their own buffer.
constexpr ulong kStackTermWords = 136;

// this := this ± a * b as the element kernels take a term: the product rounded into this layout
// (the operand of this mantissa length copied, else the other rounded into it), then added or
// subtracted. The product lives on the stack, or in a buffer that neither step uses and no caller's
// operand lives in, so a and b may share words with this.
template <bool bSubtract>
SQuark& roMultAccumulate(SQuark& io_rThis, const SQuark& in_rA, const SQuark& in_rB) {
  if (in_rA.bIsZero() || in_rB.bIsZero()) return io_rThis;  // a zero term changes nothing
  const ulong unWords = io_rThis.pHead->unGetWords();
  ulong aunStack[kStackTermWords];
  SQuark p(*io_rThis.pHead,
           unWords <= kStackTermWords ? aunStack : theQuarkTermScratch.puGetWords(unWords));
  p.roAssignProduct(in_rA, in_rB);
  return bSubtract ? io_rThis.roSubtrUpdate(p) : io_rThis.roAddUpdate(p);
}

}  // namespace

SQuark& SQuark::roMultAddUpdate(const SQuark& in_rA, const SQuark& in_rB) {
  return roMultAccumulate<false>(*this, in_rA, in_rB);
}

SQuark& SQuark::roMultSubtrUpdate(const SQuark& in_rA, const SQuark& in_rB) {
  return roMultAccumulate<true>(*this, in_rA, in_rB);
}

}  // namespace velmora
