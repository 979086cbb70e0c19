// Single-element operations of the double and multi-precision element types: in-place negation,
// inversion, conjugation and square roots, parts, swaps and the element norms.
#include <cassert>
#include <cmath>
#include <cstring>

#include "elements/element_conversions.h"
#include "elements/isotop_status.h"

namespace velmora {

namespace {

// The destination of the part extractions and norms: the real class of the same precision.
template <class R>
R& rRealDestination(AIsotop& io_rDest, ulong in_unType) {
  assert(io_rDest.unElementType() == in_unType);
  (void)in_unType;
  return static_cast<R&>(io_rDest);
}
CIsotopReal8& rDest8(AIsotop& io_rDest) {
  return rRealDestination<CIsotopReal8>(io_rDest, kElementReal8);
}
CIsotopRealX& rDestX(AIsotop& io_rDest) {
  return rRealDestination<CIsotopRealX>(io_rDest, kElementRealX);
}

// |x| of a multi-precision part: the sign bit set when the part is not zero.
void SetPositive(SQuark io_r) {
  if (!io_r.bIsZero()) io_r.puMantissa()[0] |= kQuarkSignBit;
}

// A double whose exponent field is 0 (a denormal, or -0) becomes +0.
double dFlushed(double in_d) {
  return (unBitsOf(&in_d) & 0x7FF0000000000000ull) == 0 ? 0.0 : in_d;
}

// Exchanges the W words of two multi-precision elements of one layout through the layer's
// scratch words.
template <class C>
void SwapWords(C& io_r, AIsotop& io_rOther) {
  auto& other = static_cast<C&>(io_rOther);
  assert(other.unWordsPerElement == io_r.unWordsPerElement);
  const std::size_t unBytes = std::size_t{io_r.unWordsPerElement} * sizeof(ulong);
  ulong* puTemp = theIsotopScratch.puGetWords(io_r.unWordsPerElement);
  std::memcpy(puTemp, io_r.pvCurrent, unBytes);
  std::memmove(io_r.pvCurrent, other.pvCurrent, unBytes);
  std::memcpy(other.pvCurrent, puTemp, unBytes);
}

}  // namespace

// CIsotopReal8.
void CIsotopReal8::RePartAssignNN(AIsotop& io_rDest) {
  ConvertPart(PartOf(*this, 0), PartOf(rDest8(io_rDest), 0));
}
void CIsotopReal8::ImPartAssignNN(AIsotop& io_rDest) { ZeroPart(PartOf(rDest8(io_rDest), 0)); }
void CIsotopReal8::ConjSwapAA(ulong in_n, AIsotop& io_rOther) { SwapAA(in_n, io_rOther); }
void CIsotopReal8::OctahedNormNN(AIsotop& io_rDest) {
  *PartOf(rDest8(io_rDest), 0) = std::fabs(*PartOf(*this, 0));
}

// CIsotopCompl8.
void CIsotopCompl8::RePartAssignNN(AIsotop& io_rDest) {
  ConvertPart(PartOf(*this, 0), PartOf(rDest8(io_rDest), 0));
}
void CIsotopCompl8::ImPartAssignNN(AIsotop& io_rDest) {
  ConvertPart(PartOf(*this, 1), PartOf(rDest8(io_rDest), 0));
}

// |re| + |im|; a sum out of range (or a flag of any kind) gives the largest finite double.
void CIsotopCompl8::OctahedNormNN(AIsotop& io_rDest) {
  CFpStatusTransparency transparency;
  double* pd = PartOf(rDest8(io_rDest), 0);
  *pd = dPassDouble(std::fabs(*PartOf(*this, 0)) + std::fabs(*PartOf(*this, 1)));
  if (uiClearFpStatus() != 0) *pd = 1.7976931348623157e308;
}

// The principal root, scaled by 1/8 when a part is beyond one eighth of the largest double, so
// that the hypotenuse and the sums stay finite. Parts that come out denormal are flushed.
void CIsotopCompl8::SqrtUpdateN() {
  CFpStatusTransparency transparency;
  double* p = PartOf(*this, 0);
  const double x = p[0], y = p[1];
  if (x == 0.0 && y == 0.0) return;
  constexpr double kLimit = 2.2471164185778946e307;  // pattern 0x7fbfffffffffffff
  double re, im;
  if (std::fabs(x) > kLimit || std::fabs(y) > kLimit) {
    const double a = x * 0.125, b = y * 0.125;
    if (!(x < 0.0)) {
      re = 2.0 * std::sqrt(std::hypot(a, b) + a);
      im = b / (0.25 * re);
    } else {
      im = (b < 0.0 ? -2.0 : 2.0) * std::sqrt(std::hypot(a, b) - a);
      re = b / (0.25 * im);
    }
  } else if (!(x < 0.0)) {
    re = 0.5 * std::sqrt(2.0 * (std::hypot(x, y) + x));
    im = y / (2.0 * re);
  } else {
    im = (y < 0.0 ? -0.5 : 0.5) * std::sqrt(2.0 * (std::hypot(x, y) - x));
    re = y / (2.0 * im);
  }
  p[0] = dFlushed(re);
  p[1] = dFlushed(im);
}

// CIsotopRealX.
void CIsotopRealX::NegateUpdateN() { NegatePart(PartOf(*this, 0)); }
// The reversed division keeps its temporary in the core's wide scratch, away from the words that
// the division itself uses.
void CIsotopRealX::InverseUpdateN() { PartOf(*this, 0).roDivRevUpdate(theQuarkOne); }
void CIsotopRealX::ConjUpdateN() {}
void CIsotopRealX::ConjUpdateA(ulong) {}
// sqrt(x) = 1 / (1/sqrt(x)); zero stays zero without a flag, as in the single and double roots.
void CIsotopRealX::SqrtUpdateN() {
  SQuark x = PartOf(*this, 0);
  if (x.bIsZero()) return;
  x.roInverseSqrtUpdate().roDivRevUpdate(theQuarkOne);
}
void CIsotopRealX::InverseSqrtUpdateN() { PartOf(*this, 0).roInverseSqrtUpdate(); }
ulong CIsotopRealX::uiGetTripOfMinModA(ulong in_n) { return uiGetTripOfMinAbsA(in_n); }
ulong CIsotopRealX::uiGetTripOfMaxModA(ulong in_n) { return uiGetTripOfMaxAbsA(in_n); }
void CIsotopRealX::RePartAssignNN(AIsotop& io_rDest) {
  conversion::AssignNN(rDestX(io_rDest), *this);
}
void CIsotopRealX::ImPartAssignNN(AIsotop& io_rDest) { ZeroPart(PartOf(rDestX(io_rDest), 0)); }
void CIsotopRealX::SwapNN(AIsotop& io_rOther) { SwapWords(*this, io_rOther); }
void CIsotopRealX::ConjSwapNN(AIsotop& io_rOther) { SwapWords(*this, io_rOther); }
void CIsotopRealX::ConjSwapAA(ulong in_n, AIsotop& io_rOther) { SwapAA(in_n, io_rOther); }
void CIsotopRealX::OctahedNormNN(AIsotop& io_rDest) {
  CIsotopRealX& dest = rDestX(io_rDest);
  conversion::AssignNN(dest, *this);
  SetPositive(PartOf(dest, 0));
}

// CIsotopComplX.
void CIsotopComplX::NegateUpdateN() {
  NegatePart(PartOf(*this, 1));
  NegatePart(PartOf(*this, 0));
}
void CIsotopComplX::InverseUpdateN() { PartOf(*this, 0).roComplexDivRevUpdate(theQuarkOne); }
void CIsotopComplX::ConjUpdateN() { NegatePart(PartOf(*this, 1)); }
void CIsotopComplX::RePartAssignNN(AIsotop& io_rDest) {
  ConvertPart(PartOf(*this, 0), PartOf(rDestX(io_rDest), 0));
}
void CIsotopComplX::ImPartAssignNN(AIsotop& io_rDest) {
  ConvertPart(PartOf(*this, 1), PartOf(rDestX(io_rDest), 0));
}
void CIsotopComplX::SwapNN(AIsotop& io_rOther) { SwapWords(*this, io_rOther); }
void CIsotopComplX::ConjSwapNN(AIsotop& io_rOther) {
  SwapWords(*this, io_rOther);
  NegatePart(PartOf(*this, 1));
  NegatePart(PartOf(static_cast<CIsotopComplX&>(io_rOther), 1));
}

// |re| + |im| at the destination's layout by the addition of magnitudes, which ignores the
// operand's sign (the source element is never written); any flag of its own gives the largest
// value of the layout.
void CIsotopComplX::OctahedNormNN(AIsotop& io_rDest) {
  CFpStatusTransparency transparency;
  CIsotopRealX& dest = rDestX(io_rDest);
  SQuark d = PartOf(dest, 0);
  const SQuark im = PartOf(*this, 1);
  ConvertPart(PartOf(*this, 0), d);
  SetPositive(d);
  if (!im.bIsZero()) {
    if (d.bIsZero()) {
      d.roAssign(im);
      SetPositive(d);
    } else {
      d.roAddMagnitudeUpdate(im);
    }
  }
  if (uiClearFpStatus() != 0)
    for (ulong i = 0; i < dest.head.unGetWords(); ++i) d.puWords[i] = 0xFFFFFFFFu;
}

}  // namespace velmora
