// The members' products and the dispatch of the product kernels, which the files
// quark_mult_*.cpp build by band of lengths.
#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_limbs.h"
#include "mpcore/quark_mult_kernels.h"
#include "mpcore/quark_short_kernels.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// The products of the lengths between the long kernels' last two.
using FProduct = void (*)(SQuark&, const SQuark&, const SQuark&);
constexpr auto kProductsBetween =
    aBetweenKernels<FProduct>([]<ulong M>() -> FProduct { return &MultLong<M>; });

// The members' products: the layouts {1, M <= kTableM} from a table by M, passed on by a jump; the
// others out of line, so that the common case saves nothing on the stack.
using FProductOf = SQuark& (*)(SQuark&, const SQuark&, const SQuark&);
constexpr auto kProducts = aKernelsByLength<FProductOf>(
    &ProductOneLayout<0>, []<ulong M>() -> FProductOf { return &ProductOneLayout<M>; });

// dst := a * b for layouts other than the table's.
[[gnu::noinline]] SQuark& AssignProductAnyLayouts(SQuark& dst, const SQuark& a, const SQuark& b) {
  if (bDispatchLayout(dst, a, b, [&]<ulong M>() { ProductOneLayout<M>(dst, a, b); })) return dst;
  if (a.bIsZero() || b.bIsZero()) {
    dst.SetZero();
    return dst;
  }
  const bool bFirstLeads = dst.unMantissaWords() == a.unMantissaWords();
  const SQuark& f = bFirstLeads ? a : b;
  const SQuark& s = bFirstLeads ? b : a;
  if (f.unMantissaWords() == dst.unMantissaWords()) {
    // Copying f into dst would be exact: multiply from f in place (s may share dst's words).
    const int iOutcome = iExponentFits(f.puWords, f.unExponentWords(), dst.unExponentWords());
    if (iOutcome != 0) {
      RaiseRange(iOutcome, dst);
      return dst;
    }
    MultiplyInto(dst, f, s);
    return dst;
  }
  dst.roAssign(f);
  if (!dst.bIsZero()) MultiplyInto(dst, dst, s);
  return dst;
}

// t := t * o for layouts other than the table's.
[[gnu::noinline]] SQuark& MultUpdateAnyLayouts(SQuark& t, const SQuark& o) {
  if (!bDispatchLayout(t, t, o, [&]<ulong M>() { ProductOneLayout<M>(t, t, o); }))
    MultiplyInto(t, t, o);
  return t;
}

}  // namespace

namespace quark {

bool bMultBetweenKernels(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unM = x.unMantissaWords();
  if (!bIsBetweenKernels(unM) || y.unMantissaWords() != unM) return false;
  kProductsBetween[unM - kFirstBetweenKernels](dst, x, y);
  return true;
}

// dst := x * y with x in dst's mantissa layout; dst may share words with x or y.
void MultiplyInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.bIsZero() || y.bIsZero()) return dst.SetZero();
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { MultFixed<M>(dst, x, y); })) return;
  if (bIsShortFactor(y)) return MultiplyByShort(dst, x, y);
  if (bDispatchLong(x, y, [&]<ulong M>() { MultLong<M>(dst, x, y); })) return;
  if (bMultBetweenKernels(dst, x, y)) return;
  MultGeneric(dst, x, y);
}

}  // namespace quark

SQuark& SQuark::roMultUpdate(const SQuark& in_rOther) {
  if (bOneTableLayout(*this, *this, in_rOther)) [[likely]]
    return kProducts[unMantissaWords()](*this, *this, in_rOther);
  return MultUpdateAnyLayouts(*this, in_rOther);
}

SQuark& SQuark::roAssignProduct(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (bOneTableLayout(*this, in_rFirst, in_rSecond)) [[likely]]
    return kProducts[unMantissaWords()](*this, in_rFirst, in_rSecond);
  return AssignProductAnyLayouts(*this, in_rFirst, in_rSecond);
}

}  // namespace velmora
