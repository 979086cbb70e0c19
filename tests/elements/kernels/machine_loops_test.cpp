// The machine loop shapes over the double classes: the same templates serve the double block.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "elements/kernels/machine_unary.h"

namespace velmora {
namespace {

template <EIsotopGroup G, class B, class A>
using K = TMachineKernel<G, B, A>;

template <class C>
C Aimed(std::vector<double>& io_v, slong in_sStride = 1, slong in_sIncrement = 0) {
  C c;
  c.roSetAtom(io_v.data(), in_sStride, in_sIncrement);
  return c;
}

TEST(MachineLoops, DoubleClassesShareTheShapes) {
  {  // a complex product, and a run multiplied by itself from its old values
    std::vector<double> a = {1, 2}, b = {3, 4}, d = {0, 0};
    auto ca = Aimed<CIsotopCompl8>(a), cb = Aimed<CIsotopCompl8>(b), cd = Aimed<CIsotopCompl8>(d);
    K<EIsotopGroup::MultAssignAAA, CIsotopCompl8, CIsotopCompl8>::Run(cb, 1, ca, cd);
    EXPECT_EQ(d, (std::vector<double>{-5, 10}));
    K<EIsotopGroup::MultUpdateAA, CIsotopCompl8, CIsotopCompl8>::Run(ca, 1, ca);
    EXPECT_EQ(a, (std::vector<double>{-3, 4}));
  }
  {  // one accumulator rounded at every step, in k order
    std::vector<double> a = {1e16, 1, -1e16}, b = {1, 1, 1}, d = {0};
    auto ca = Aimed<CIsotopReal8>(a), cb = Aimed<CIsotopReal8>(b), cd = Aimed<CIsotopReal8>(d);
    K<EIsotopGroup::MultAddUpdateNAA, CIsotopReal8, CIsotopReal8>::Run(cb, 3, ca, cd);
    EXPECT_EQ(d[0], 0.0);
  }
  {  // a complex element with a non-zero imaginary part against a real run: false even for n = 0
    std::vector<double> x = {1, 2}, a = {};
    auto cx = Aimed<CIsotopCompl8>(x);
    auto ca = Aimed<CIsotopReal8>(a);
    EXPECT_FALSE((K<EIsotopGroup::bIsEqualAN, CIsotopCompl8, CIsotopReal8>::Run(cx, 0, ca)));
  }
  {  // the minimum by value starts at +inf; the maximum |x| on a packed walk (0, 1, 3)
    constexpr double kMax = std::numeric_limits<double>::max();
    std::vector<double> v = {std::numeric_limits<double>::infinity(), kMax}, w = {1, -2, 9, -3};
    auto c = Aimed<CIsotopReal8>(v);
    EXPECT_EQ((machine::uiTripByValueA<CIsotopReal8, false>(c, 2)), 1u);
    auto packed = Aimed<CIsotopReal8>(w, 1, 1);
    EXPECT_EQ((machine::uiTripBySizeA<CIsotopReal8, true, false, kFpOverflow>(packed, 3)), 2u);
  }
}

}  // namespace
}  // namespace velmora
