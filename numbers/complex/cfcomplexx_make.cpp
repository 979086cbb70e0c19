// Allocation and construction of multi-precision complex numbers.
#include "mpcore/quark_head.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/float_status_throw.h"
#include "numbers/multi_views.h"
#include "runtime/pool_ref.h"

namespace velmora {

CFComplexX& CFComplexX::roAllocate(const UQuarkHead& in_rHead, CPoolRef& in_rPoolRef) {
  // The size counts both parts: a {1, 2} layout needs 2 * (1 + 2) = 6 words after the object.
  return roMakeInBlock<CFComplexX>(
      in_rPoolRef, unBlockBytes(in_rHead.unExponentWords, in_rHead.unMantissaWords), in_rHead);
}

namespace {

// Each part is checked as it is written: a non-zero part that became zero lost its exponent, so
// the block goes at once and the status names the cause.
CFComplexX& roAllocateChecked(const UQuarkHead& in_rHead, const SQuark& in_rRe,
                              const SQuark& in_rIm, CPoolRef& in_rPoolRef,
                              const char* in_zLocation) {
  // Taken before the allocation, so that the release in Check covers the new block.
  const CPoolMark mark(in_rPoolRef);
  CFComplexX& rResult = CFComplexX::roAllocate(in_rHead, in_rPoolRef);
  CComplexXView view(rResult);
  const auto Check = [&](const SQuark& in_rSource, const SQuark& in_rPart) {
    // A zero source may give a zero part; only a non-zero source that reads back as zero goes on.
    if (in_rSource.bIsZero() || !in_rPart.bIsZero()) return;
    in_rPoolRef.Release(mark, 1);
    iThrowOnFpStatus(in_zLocation);
    // Reached when the status call returns without throwing, so a lost part never passes as a
    // result.
    zb::Throw<zb::CFloatUnderflow>(in_zLocation);
  };
  view.rRe().roAssign(in_rRe);
  // Checked before the imaginary part is written, so that the second assignment cannot add to the
  // status read for the first.
  Check(in_rRe, view.rRe());
  view.rIm().roAssign(in_rIm);
  Check(in_rIm, view.rIm());
  return rResult;
}

}  // namespace

CFComplexX& CFComplexX::roAllocate(const UQuarkHead& in_rHead, const SQuark& in_rRe,
                                   const SQuark& in_rIm, CPoolRef& in_rPoolRef) {
  return roAllocateChecked(in_rHead, in_rRe, in_rIm, in_rPoolRef,
                           "CFComplexX::operator new(UQuarkHead&,SQuark&,SQuark&)");
}

CFComplexX& CFComplexX::roAllocate(const UQuarkHead& in_rHead, const CFComplexX& in_rValue,
                                   CPoolRef& in_rPoolRef) {
  // The view reads the parts in the source's own layout, so going from {1, 4} to {1, 2} rounds
  // each part.
  CComplexXView source(in_rValue);
  return roAllocateChecked(in_rHead, source.rRe(), source.rIm(), in_rPoolRef,
                           "CFComplexX::operator new(UQuarkHead&,CFComplexX&)");
}

CFComplexX& CFComplexX::roMake(const UQuarkHead& in_rHead, float in_fRe, float in_fIm,
                               CPoolRef& in_rPoolRef) {
  // These constructors do the refusing, so both parts must be built before roAllocate; otherwise a
  // bad imaginary part would leave an unfinished block in the pool.
  const SQuarkM1 re(&in_fRe);
  const SQuarkM1 im(&in_fIm);
  CFComplexX& rResult = roAllocate(in_rHead, in_rPoolRef);
  CComplexXView view(rResult);
  view.rRe().roAssign(re);
  view.rIm().roAssign(im);
  return rResult;
}

CFComplexX& CFComplexX::roMake(const UQuarkHead& in_rHead, double in_dRe, double in_dIm,
                               CPoolRef& in_rPoolRef) {
  const SQuarkM2 re(&in_dRe);
  const SQuarkM2 im(&in_dIm);
  CFComplexX& rResult = roAllocate(in_rHead, in_rPoolRef);
  CComplexXView view(rResult);
  // A double enters as a {1, 2} value, so a layout with one mantissa word rounds it here.
  view.rRe().roAssign(re);
  view.rIm().roAssign(im);
  return rResult;
}

}  // namespace velmora
