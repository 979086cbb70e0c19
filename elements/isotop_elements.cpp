// Single-element operations of the multi-precision element types: in-place negation, inversion,
// conjugation and square roots, parts, swaps and the element norms. (The double classes have
// theirs with their run operations, elements/isotop_unary8.cpp.)
#include <cassert>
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
CIsotopRealX& rDestX(AIsotop& io_rDest) {
  return rRealDestination<CIsotopRealX>(io_rDest, kElementRealX);
}

// |x| of a multi-precision part: the sign bit set when the part is not zero.
void SetPositive(SQuark io_r) {
  if (!io_r.bIsZero()) io_r.puMantissa()[0] |= kQuarkSignBit;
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
