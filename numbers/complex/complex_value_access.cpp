// A complex number as an element operand, its parts exported to machine numbers, and the unary
// operations that change it in place. Single and double numbers compute into temporaries and keep
// their old value when the status makes them throw; the multi-precision number works on its words.
#include <cmath>

#include "elements/isotop.h"
#include "numbers/complex/complex_division.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

template <class Complex>
AFComplexFloat& rInverse(Complex& io_r) {
  using M = SComplexMachine<Complex>;
  const double c = M::fRe(io_r), d = M::fIm(io_r);
  if (c == 0.0 && d == 0.0) zb::Throw<zb::CDivideByZero>(M::kzName, "::roInverseUpdate");
  SPartPair q = sRealQuotient<PartOf<Complex>>(1.0, c, d);
  if (uiClearFpStatus() != 0) {
    if constexpr (bIsSingleComplex<Complex>()) {
      const SPartPair w = sRealQuotient<double>(1.0, c, d);
      q = {fNarrowed(w.re), fNarrowed(w.im)};
    } else {
      SComplexWork v(theQuarkHeadM2);
      v.roSet(c, d);
      v.roComplexDivRevUpdate(theQuarkOne);
      const double dRe = SMachinePart<double>::Narrow(v.sPart(true));
      q = {dRe, SMachinePart<double>::Narrow(v.sPart(false))};
    }
  }
  iThrowOnFpStatus(M::kzName, "::roInverseUpdate");
  return rStoreFlushed(io_r, q.re, q.im);
}

template <class P>
double dScaledPart(P in_p, slong in_sPower) {
  return in_p == P(0) ? 0.0 : dRoundTo<P>(std::ldexp(pFormed(static_cast<double>(in_p)), in_sPower));
}

template <class Complex>
AFComplexFloat& rScale(Complex& io_r, slong in_sPower) {
  using M = SComplexMachine<Complex>;
  const double dRe = dScaledPart(M::fRe(io_r), in_sPower);
  const double dIm = dScaledPart(M::fIm(io_r), in_sPower);
  iThrowOnFpStatus(M::kzName, "::roMultByPwr2Update(long)");
  return rStoreFlushed(io_r, dRe, dIm);
}

// Export of one narrowed part (already stored in *out): the status read after it replaces an
// underflow by +0 (tested first, as the reals do) and an overflow by the infinity of the part's
// sign; a zero-divide or invalid flag alone keeps the rounded value.
template <class P>
void FixExportedPart(P* out_p, bool in_bPositive) {
  const ulong unStatus = uiClearFpStatus();
  if ((unStatus & (kFpUnderflow | kFpDenormal)) != 0) {
    *out_p = P(0);
  } else if ((unStatus & kFpOverflow) != 0) {
    if constexpr (std::is_same_v<P, float>)
      *out_p = in_bPositive ? fPlusInfinity : fMinusInfinity;
    else
      *out_p = in_bPositive ? dPlusInfinity : dMinusInfinity;
  }
}

template <class P>
void ExportX(const CFComplexX& in_r, P* out_p) {
  for (int i = 0; i < 2; ++i) {
    const SQuark part = sPartOf(in_r, i == 0);
    out_p[i] = SMachinePart<P>::Narrow(part);
    FixExportedPart(out_p + i, part.bIsPositive());
  }
}

void NegatePartX(CFComplexX& io_r, bool in_bRealPart) {
  SQuarkOfX part(io_r, in_bRealPart);
  if (!part.bIsZero()) part.puMantissa()[0] ^= kQuarkSignBit;
}

// Mantissa lengths beyond double precision: the multi-precision singleton with one exponent word,
// its word count counted in 64 bits so that no length wraps.
AIsotop& rComplexXForBits(ulong in_unBits) {
  theIsotopComplX.SetLayout(1, static_cast<ulong>((uint64{in_unBits} + 31) / 32));
  return theIsotopComplX;
}

// The complex partner of the wider of two real element types; each choice is copied before the
// other is asked for, since the singletons are shared.
AIsotop& rCombinedComplex(const CIsotopCopy& in_re, const CIsotopCopy& in_im) {
  return in_re->roGetResultIsotop(*in_im).roGetComplexIsotop();
}

AIsotop& rRealForSingle(double in_d) {
  const double dAbs = std::fabs(in_d);
  const bool bFits = dAbs == 0.0 || (dAbs >= 1.17549435082228750797e-38 &&
                                     dAbs <= 3.40282346638528859812e+38);
  return bFits ? static_cast<AIsotop&>(theIsotopReal4) : theIsotopReal8;
}

// The square roots through a private copy of the singleton aimed at the value; the status stays
// pending. The inverse root of a zero keeps the zero and leaves a zero-divide flag for the caller.
template <class Isotop>
AFComplexFloat& rRootUpdate(AFComplexFloat& io_r, bool in_bInverse) {
  if (in_bInverse && io_r.bIsZero()) {
    RaiseFpException(2);
    return io_r;
  }
  Isotop local(static_cast<Isotop&>(io_r.roGetIsotop()));
  if (in_bInverse)
    local.InverseSqrtUpdateN();
  else
    local.SqrtUpdateN();
  return io_r;
}

}  // namespace

// ---- identity, element types and export ----

ulong CFComplex4::unElementType() { return 3; }
ulong CFComplex8::unElementType() { return 4; }
ulong CFComplexX::unElementType() { return 5; }
ulong CFComplex4::unGetExponentLength() { return 8; }
ulong CFComplex8::unGetExponentLength() { return 11; }
ulong CFComplexX::unGetExponentLength() { return 32 * oHead.unExponentWords; }
ulong CFComplex4::unGetMantissaLength() { return 24; }
ulong CFComplex8::unGetMantissaLength() { return 53; }
ulong CFComplexX::unGetMantissaLength() { return 32 * oHead.unMantissaWords; }

AIsotop& CFComplex4::roGetIsotop() { return theIsotopCompl4.roSetPointer(&fRe); }
AIsotop& CFComplex8::roGetIsotop() { return theIsotopCompl8.roSetPointer(&dRe); }
AIsotop& CFComplexX::roGetIsotop() {
  theIsotopComplX.SetLayout(oHead.unExponentWords, oHead.unMantissaWords);
  return theIsotopComplX.roSetPointer(puRe());
}

AIsotop& CFComplex4::roGetIsotopForMantissa(ulong in_unBits) {
  if (in_unBits <= 24) return theIsotopCompl4;
  if (in_unBits <= 53) return theIsotopCompl8;
  return rComplexXForBits(in_unBits);
}

AIsotop& CFComplex8::roGetIsotopForMantissa(ulong in_unBits) {
  if (in_unBits <= 24) {
    const CIsotopCopy re(rRealForSingle(dRe));
    const CIsotopCopy im(rRealForSingle(dIm));
    return rCombinedComplex(re, im);
  }
  if (in_unBits <= 53) return theIsotopCompl8;
  return rComplexXForBits(in_unBits);
}

AIsotop& CFComplexX::roGetIsotopForMantissa(ulong in_unBits) {
  const CIsotopCopy re(SQuarkOfX(*this, true).roGetIsotop(in_unBits));
  const CIsotopCopy im(SQuarkOfX(*this, false).roGetIsotop(in_unBits));
  return rCombinedComplex(re, im);
}

void CFComplex4::GetValue(float* out_pf) {
  out_pf[0] = fRe;
  out_pf[1] = fIm;
}
void CFComplex4::GetValue(double* out_pd) {
  out_pd[0] = fRe;
  out_pd[1] = fIm;
}
void CFComplex8::GetValue(float* out_pf) {
  out_pf[0] = fNarrowed(dRe);
  FixExportedPart(out_pf, dRe > 0.0);
  out_pf[1] = fNarrowed(dIm);
  FixExportedPart(out_pf + 1, dIm > 0.0);
}
void CFComplex8::GetValue(double* out_pd) {
  out_pd[0] = dRe;
  out_pd[1] = dIm;
}
void CFComplexX::GetValue(float* out_pf) { ExportX(*this, out_pf); }
void CFComplexX::GetValue(double* out_pd) { ExportX(*this, out_pd); }

// ---- negation and conjugation: signs only, a zero part of a machine number becomes -0 ----

AFComplexFloat& CFComplex4::roNegateUpdate() {
  fRe = -fRe;
  fIm = -fIm;
  return *this;
}
AFComplexFloat& CFComplex8::roNegateUpdate() {
  dRe = -dRe;
  dIm = -dIm;
  return *this;
}
AFComplexFloat& CFComplexX::roNegateUpdate() {
  NegatePartX(*this, true);
  NegatePartX(*this, false);
  return *this;
}
AFComplexFloat& CFComplex4::roConjUpdate() {
  fIm = -fIm;
  return *this;
}
AFComplexFloat& CFComplex8::roConjUpdate() {
  dIm = -dIm;
  return *this;
}
AFComplexFloat& CFComplexX::roConjUpdate() {
  NegatePartX(*this, false);
  return *this;
}

// ---- reciprocal ----

AFComplexFloat& CFComplex4::roInverseUpdate() { return rInverse(*this); }
AFComplexFloat& CFComplex8::roInverseUpdate() { return rInverse(*this); }

// A zero is refused before the kernel, which would leave 0/0 in both parts.
AFComplexFloat& CFComplexX::roInverseUpdate() {
  if (bIsZero()) zb::Throw<zb::CDivideByZero>("CFComplexX::roInverseUpdate");
  sWhole(*this).roComplexDivRevUpdate(theQuarkOne);
  iThrowOnFpStatus("CFComplexX::roInverseUpdate");
  return *this;
}

// ---- square roots ----

#define VELMORA_COMPLEX_ROOTS(Class, Isotop)                                                        \
  AFComplexFloat& Class::roSqrtUpdate() { return rRootUpdate<Isotop>(*this, false); }          \
  AFComplexFloat& Class::roInverseSqrtUpdate() { return rRootUpdate<Isotop>(*this, true); }
VELMORA_COMPLEX_ROOTS(CFComplex4, CIsotopCompl4)
VELMORA_COMPLEX_ROOTS(CFComplex8, CIsotopCompl8)
VELMORA_COMPLEX_ROOTS(CFComplexX, CIsotopComplX)
#undef VELMORA_COMPLEX_ROOTS

// ---- scaling by a power of two ----

AFComplexFloat& CFComplex4::roMultByPwr2Update(slong in_sPower) { return rScale(*this, in_sPower); }
AFComplexFloat& CFComplex8::roMultByPwr2Update(slong in_sPower) { return rScale(*this, in_sPower); }

// n = 0 reads nothing, so a pending flag is not reported here; parts already scaled stay scaled.
AFComplexFloat& CFComplexX::roMultByPwr2Update(slong in_sPower) {
  if (in_sPower == 0) return *this;
  SQuarkOfX re(*this, true);
  ScaleExponentWords(re, in_sPower);
  SQuarkOfX im(*this, false);
  ScaleExponentWords(im, in_sPower);
  iThrowOnFpStatus("CFComplexX::roMultByPwr2Update(long)");
  return *this;
}

}  // namespace velmora
