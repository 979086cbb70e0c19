// The modulus of a complex number, as a new real number climbing the promotion ladder and into a
// real target of any precision. Single and double parts go through the standard library's hypot;
// the multi-precision modulus is |a|·sqrt(1 + (b/a)²) with a the part of larger magnitude, so that
// the square cannot overflow, the root taken as the reciprocal of the inverse root.
#include <cmath>

#include "numbers/complex/complex_machine.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

CFRealX& rModulusX(const CFComplexX& in_x, const UQuarkHead& in_rLayout, CPoolRef& io_rRef) {
  CFRealX& rResult = roAllocateRealX(io_rRef, in_rLayout);
  SQuarkOfX r(rResult);
  const SQuark re = sPartOf(in_x, true);
  const SQuark im = sPartOf(in_x, false);
  const bool bReLarger = re.bIsAbsGreater(im);
  const SQuark& a = bReLarger ? re : im;
  r.roAssign(bReLarger ? im : re);
  r.roDivUpdate(a);
  r.roMultUpdate(r);
  // What the quotient and its square raised is dropped: 0/0 of a zero number leaves r = 0.
  ClearFpStatusStub();
  r.roAddUpdate(theQuarkOne);
  r.roInverseSqrtUpdate();
  r.roDivRevUpdate(theQuarkOne);
  r.roMultUpdate(a);
  r.SetPositive();
  return rResult;
}

// The modulus by hypot on parts formed here (pFormed): computed at run time, after the clear.
double dHypot(double in_dRe, double in_dIm) {
  return dPassDouble(std::hypot(pFormed(in_dRe), pFormed(in_dIm)));
}
double dHypot(const CFComplex4& in_x) { return dHypot(double(in_x.fRe), double(in_x.fIm)); }
double dHypot(const CFComplex8& in_x) { return dHypot(in_x.dRe, in_x.dIm); }

// The temporary modulus of a multi-precision source, freed on every exit.
class CTemporaryModulus {
 public:
  explicit CTemporaryModulus(CFComplexX& in_x)
      : ref(rCurrentPoolRef()), mark(ref), rModulus(static_cast<CFRealX&>(in_x.roAbs())) {}
  ~CTemporaryModulus() { ref.Release(mark, 1); }
  CTemporaryModulus(const CTemporaryModulus&) = delete;
  CTemporaryModulus& operator=(const CTemporaryModulus&) = delete;

  SQuark sValue() const { return SQuark(rModulus.oHead, const_cast<ulong*>(rModulus.puWords())); }

 private:
  CPoolRef& ref;
  CPoolMark mark;
  CFRealX& rModulus;
};

template <class Real>
ANumber& rModulusXInto(CFComplexX& in_x, Real& io_rTarget, const char* in_zLocation) {
  using Value = typename SMachineReal<Real>::Value;
  Value value;
  {
    const CTemporaryModulus r(in_x);
    value = SMachinePart<Value>::Narrow(r.sValue());
  }
  iThrowOnFpStatus(in_zLocation);
  SMachineReal<Real>::rValue(io_rTarget) = value;
  return io_rTarget;
}

}  // namespace

// ---- new numbers ----

ANumber& CFComplex4::roAbs() {
  const double d = dHypot(*this);
  const float f = fNarrowed(d);
  if ((uiClearFpStatus() & kFpOverflow) != 0) return roNewReal8(d);
  return roNewReal4(f);
}

ANumber& CFComplex8::roAbs() {
  const double d = dHypot(*this);
  if ((uiClearFpStatus() & kFpOverflow) == 0) return roNewReal8(d);
  const bool bReLarger = !(std::fabs(dIm) > std::fabs(dRe));
  const double a = pFormed(bReLarger ? dRe : dIm);
  const double t = pFormed(bReLarger ? dIm : dRe) / a;
  const double s = dPassDouble(std::sqrt(1.0 + t * t));
  ClearFpStatusStub();
  CFRealX& r = CFRealX::roMake(theQuarkHeadM2, s, rCurrentPoolRef());
  SQuarkOfX v(r);
  v.roMultUpdate(SQuarkM2(a));
  v.SetPositive();
  return r;
}

ANumber& CFComplexX::roAbs() {
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  UQuarkHead layout = LayoutOf(*this);
  CFRealX& r = rModulusX(*this, layout, ref);
  if (!bRungTrouble()) return r;
  ref.Release(mark, 1);
  ++layout.unExponentWords;
  return rModulusX(*this, layout, ref);
}

// ---- into real targets ----

ANumber& CFComplex4::roHelpAbsUpdate(CFReal4& io_t) {
  const float f = fNarrowed(dHypot(*this));
  iThrowOnFpStatus("CFComplex4::roHelpAbsUpdate(CFReal4&)");
  io_t.fValue = f;
  return io_t;
}

ANumber& CFComplex4::roHelpAbsUpdate(CFReal8& io_t) {
  io_t.dValue = dHypot(*this);
  return io_t;
}

ANumber& CFComplex4::roHelpAbsUpdate(CFRealX& io_t) {
  SQuarkOfX(io_t).roAssign(SQuarkM2(dHypot(*this)));
  return io_t;
}

// hypot's own overflow throws before the target is touched; its other flags are dropped.
ANumber& CFComplex8::roHelpAbsUpdate(CFReal4& io_t) {
  const double d = dHypot(*this);
  if ((uiClearFpStatus() & kFpOverflow) != 0)
    zb::Throw<zb::CFloatOverflow>("CFComplex8::roHelpAbsUpdate(CFReal4&)");
  const float f = fNarrowed(d);
  iThrowOnFpStatus("CFComplex8::roHelpAbsUpdate(CFReal4&)");
  io_t.fValue = f == 0.0f ? 0.0f : f;
  return io_t;
}

ANumber& CFComplex8::roHelpAbsUpdate(CFReal8& io_t) {
  const double d = dHypot(*this);
  if ((uiClearFpStatus() & kFpOverflow) != 0)
    zb::Throw<zb::CFloatOverflow>("CFComplex8::roHelpAbsUpdate(CFReal8&)");
  io_t.dValue = d;
  return io_t;
}

// Beyond the double range the modulus is taken of the halved parts and doubled in the exponent.
ANumber& CFComplex8::roHelpAbsUpdate(CFRealX& io_t) {
  double d = dHypot(*this);
  const bool bOverflow = (uiClearFpStatus() & kFpOverflow) != 0;
  if (bOverflow) {
    d = dHypot(pFormed(dRe) * 0.5, pFormed(dIm) * 0.5);
    ClearFpStatusStub();
  }
  SQuarkM2 h(d);
  if (bOverflow) h.roScaleUpdate(1);
  SQuarkOfX(io_t).roAssign(h);
  return io_t;
}

ANumber& CFComplexX::roHelpAbsUpdate(CFReal4& io_t) {
  return rModulusXInto(*this, io_t, "CFComplexX::roHelpAbsUpdate(CFReal4&)");
}
ANumber& CFComplexX::roHelpAbsUpdate(CFReal8& io_t) {
  return rModulusXInto(*this, io_t, "CFComplexX::roHelpAbsUpdate(CFReal8&)");
}
ANumber& CFComplexX::roHelpAbsUpdate(CFRealX& io_t) {
  {
    const CTemporaryModulus r(*this);
    SQuarkOfX(io_t).roAssign(r.sValue());
  }
  iThrowOnFpStatus("CFComplexX::roHelpAbsUpdate(CFRealX&)");
  return io_t;
}

}  // namespace velmora
