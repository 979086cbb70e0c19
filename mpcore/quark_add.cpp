// The members' sums and the dispatch of the sum kernels, which the files quark_add_*.cpp build by
// band of lengths; the sums of the fixed layouts and the general one are built here, beside the
// table that calls them (a call into another file's code ran the 4-word sum up to 15 % slower).
#include "mpcore/quark_add_kernels.h"
#include "mpcore/quark_add_layout.h"
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// The members' sums: the layouts {1, M <= kTableM} from a table by M, passed on by a jump; the
// others out of line, so that the common case saves nothing on the stack.
using FSum = SQuark& (*)(SQuark& dst, const SQuark& x, const SQuark& y);
template <bool bNegateY>
constexpr auto kSums = aKernelsByLength<FSum>(
    &SumOneLayout<0, bNegateY>, []<ulong M>() -> FSum { return &SumOneLayout<M, bNegateY>; });

}  // namespace

namespace quark {

void AddSubMagnitudes(SQuark& dst, const SQuark& x, const SQuark& y, bool in_bSubtract) {
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { AddSubFixed<M>(dst, x, y, in_bSubtract); }))
    return;
  if (bDispatchLong(x, y, [&]<ulong M>() { AddSubLong<M>(dst, x, y, in_bSubtract); })) return;
  if (bAddSubBetweenKernels(dst, x, y, in_bSubtract)) return;
  AddSubGeneric(dst, x, y, in_bSubtract);
}

// dst := f rounded into dst's layout, then combined with s by the magnitude kernel. When the
// copy of f would be exact, the kernel reads f in place, so s may share dst's words.
void AssignThenCombine(SQuark& dst, const SQuark& f, const SQuark& s, bool in_bSubtract) {
  if (f.unMantissaWords() == dst.unMantissaWords()) {
    const int iOutcome = iExponentFits(f.puWords, f.unExponentWords(), dst.unExponentWords());
    if (iOutcome != 0) return RaiseRange(iOutcome, dst);
    return AddSubMagnitudes(dst, f, s, in_bSubtract);
  }
  dst.roAssign(f);
  if (!dst.bIsZero()) AddSubMagnitudes(dst, dst, s, in_bSubtract);
}

}  // namespace quark

namespace {

// A real operation applied to the imaginary parts, then to the real parts, of two complex values.
template <SQuark& (SQuark::*Op)(const SQuark&)>
SQuark& roEachPart(SQuark& io_rThis, const SQuark& in_rOther) {
  SQuark t, o;
  (t.roSetPartView(io_rThis, false).*Op)(o.roSetPartView(in_rOther, false));
  (t.roSetPartView(io_rThis, true).*Op)(o.roSetPartView(in_rOther, true));
  return io_rThis;
}

// t := t + o (t - o with bNegateY) for layouts other than the table's, or o sharing t's words.
// AddSubMagnitudes finds the kernel of a mantissa length of its own for other exponent lengths.
template <bool bNegateY>
[[gnu::noinline]] SQuark& UpdateAnyLayouts(SQuark& t, const SQuark& o) {
  if (t.bIsZero()) {
    t.roAssign(o);
    return bNegateY ? t.roNegateUpdate() : t;
  }
  if (o.bIsZero()) return t;
  if (o.puWords == t.puWords) {
    if constexpr (bNegateY) {
      t.SetZero();
      return t;
    } else {
      return t.roMultBy2Update();
    }
  }
  AddSubMagnitudes(t, t, o, (t.bIsPositive() != o.bIsPositive()) != bNegateY);
  return t;
}

// dst := a + b for layouts other than the table's (as UpdateAnyLayouts).
[[gnu::noinline]] SQuark& AssignSumAnyLayouts(SQuark& dst, const SQuark& a, const SQuark& b) {
  if (a.bIsZero()) return dst.roAssign(b);
  if (b.bIsZero()) return dst.roAssign(a);
  const bool bFirstLeads = dst.unMantissaWords() == a.unMantissaWords();
  const SQuark& f = bFirstLeads ? a : b;
  const SQuark& s = bFirstLeads ? b : a;
  AssignThenCombine(dst, f, s, f.bIsPositive() != s.bIsPositive());
  return dst;
}

}  // namespace

SQuark& SQuark::roAddMagnitudeUpdate(const SQuark& in_rOther) {
  AddSubMagnitudes(*this, *this, in_rOther, false);
  return *this;
}

SQuark& SQuark::roSubtrMagnitudeUpdate(const SQuark& in_rOther) {
  AddSubMagnitudes(*this, *this, in_rOther, true);
  return *this;
}

SQuark& SQuark::roAddUpdate(const SQuark& in_rOther) {
  if (in_rOther.puWords != puWords && bOneTableLayout(*this, *this, in_rOther)) [[likely]]
    return kSums<false>[unMantissaWords()](*this, *this, in_rOther);
  return UpdateAnyLayouts<false>(*this, in_rOther);
}

SQuark& SQuark::roSubtrUpdate(const SQuark& in_rOther) {
  if (in_rOther.puWords != puWords && bOneTableLayout(*this, *this, in_rOther)) [[likely]]
    return kSums<true>[unMantissaWords()](*this, *this, in_rOther);
  return UpdateAnyLayouts<true>(*this, in_rOther);
}

SQuark& SQuark::roAssignSum(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (bOneTableLayout(*this, in_rFirst, in_rSecond)) [[likely]]
    return kSums<false>[unMantissaWords()](*this, in_rFirst, in_rSecond);
  return AssignSumAnyLayouts(*this, in_rFirst, in_rSecond);
}

SQuark& SQuark::roAssignDifference(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (in_rFirst.bIsZero()) return roAssign(in_rSecond).roNegateUpdate();
  if (in_rSecond.bIsZero()) return roAssign(in_rFirst);
  const bool bSubtract = in_rFirst.bIsPositive() == in_rSecond.bIsPositive();
  if (bDispatchFixed(*this, in_rFirst, in_rSecond, [&]<unsigned M>() {
        AddSubFixed<M>(*this, in_rFirst, in_rSecond, bSubtract);
      }))
    return *this;
  if (unMantissaWords() == in_rFirst.unMantissaWords()) {
    AssignThenCombine(*this, in_rFirst, in_rSecond, bSubtract);
    return *this;
  }
  AssignThenCombine(*this, in_rSecond, in_rFirst, bSubtract);
  return roNegateUpdate();
}

SQuark& SQuark::roComplexAssign(const SQuark& in_rOther) {
  return roEachPart<&SQuark::roAssign>(*this, in_rOther);
}

SQuark& SQuark::roComplexAddUpdate(const SQuark& in_rOther) {
  return roEachPart<&SQuark::roAddUpdate>(*this, in_rOther);
}

SQuark& SQuark::roComplexSubtrUpdate(const SQuark& in_rOther) {
  return roEachPart<&SQuark::roSubtrUpdate>(*this, in_rOther);
}

}  // namespace velmora
