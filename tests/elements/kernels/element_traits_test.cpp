// What kernels know of the element types: component types, parts, views of multi-precision parts.
#include <gtest/gtest.h>

#include <type_traits>

#include "elements/kernels/element_traits.h"

namespace velmora {
namespace {

static_assert(std::is_same_v<TElementTraits<CIsotopReal4>::Part, float>);
static_assert(std::is_same_v<TElementTraits<CIsotopCompl8>::Part, double>);
static_assert(TElementTraits<CIsotopCompl4>::kParts == 2 && !TElementTraits<CIsotopReal8>::kComplex);
static_assert(TElementTraits<CIsotopComplX>::kComplex && TElementTraits<CIsotopRealX>::kParts == 1);
static_assert(TBlockTraits<CIsotopReal4, CIsotopCompl8>::kHoist);
static_assert(!TBlockTraits<CIsotopRealX, CIsotopReal4>::kHoist && !TBlockTraits<CIsotopReal8, CIsotopComplX>::kHoist);

TEST(ElementTraits, MultiPrecisionPartsAreViewsInTheObjectsLayout) {
  ulong aWords[12] = {};
  CIsotopComplX x;
  x.SetLayout(2, 4);
  x.roSetAtom(aWords, 1, 0);
  const SQuark im = TElementTraits<CIsotopComplX>::sPart(x, aWords, 1);
  EXPECT_EQ(im.puWords, aWords + 6);
  EXPECT_EQ(im.unExponentWords(), 2u);
  EXPECT_EQ(im.unMantissaWords(), 4u);
  EXPECT_NE(TElementTraits<CIsotopComplX>::puScratch(16), nullptr);
}

}  // namespace
}  // namespace velmora
