// Unary operations of a complex number that return a new number (parts, conjugate, negation,
// scaling by a power of two) and decimal output. The number itself never changes.
#include <cmath>
#include <ostream>

#include "numbers/complex/complex_machine.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

// The scaling is done in double and then rounded to P by dRoundTo, so a result outside P's range
// shows in the status, which the caller reads once for both parts. With P float, 1.0f and power
// 200 give an exact 2^200 in double, and the narrowing to float then overflows.
template <class P>
double dScaledByLdexp(P in_p, slong in_sPower, bool in_bZeroTest) {
  // A zero of either sign comes back as +0 here, because the comparison holds for -0 too.
  if (in_bZeroTest && in_p == P(0)) return 0.0;
  return dRoundTo<P>(std::ldexp(pFormed(static_cast<double>(in_p)), in_sPower));
}

// The multi-precision rungs of the scaling: a copy in the first layout scaled with range trouble
// left in the status; on trouble, a copy with one more exponent word scaled by the in-place
// operation, which throws when the exponent still leaves its range.
template <class Make>
ANumber& rScaledMulti(UQuarkHead in_layout, slong in_sPower, Make in_make) {
  CPoolRef& ref = rCurrentPoolRef();
  // The mark is taken before the first copy is made, so that the release below can give back just
  // that copy.
  const CPoolMark mark(ref);
  {
    CFComplexX& r = in_make(in_layout, ref);
    SQuarkOfX re(r, true);
    // Both parts are scaled before the single status read, so trouble in either one discards the
    // whole copy.
    ScaleExponentWords(re, in_sPower);
    SQuarkOfX im(r, false);
    ScaleExponentWords(im, in_sPower);
    if (!bRungTrouble()) return r;
  }
  // The block above has ended, so the views re and im are gone before the words they refer to are
  // released.
  ref.Release(mark, 1);
  ++in_layout.unExponentWords;
  // The second copy is made from the source again, since the first one was already changed by the
  // failed scaling.
  CFComplexX& r = in_make(in_layout, ref);
  r.roMultByPwr2Update(in_sPower);
  return r;
}

// Each rung starts again from the unscaled parts. For a single 1.0 with power 200 the float rung
// overflows (its limit is just below 2^128) and the double rung holds the result; with power 2000
// the double rung overflows too and the multi-precision rungs take over.
template <class Complex>
ANumber& rScaledMachine(const Complex& in_r, slong in_sPower) {
  using M = SComplexMachine<Complex>;
  using P = typename M::Part;
  const P re = M::fRe(in_r), im = M::fIm(in_r);
  if constexpr (bIsSingleComplex<Complex>()) {
    const double dRe = dScaledByLdexp(re, in_sPower, true);
    const double dIm = dScaledByLdexp(im, in_sPower, true);
    if (!bRungTrouble()) return roNewComplex4(float(dRe), float(dIm), true);
  }
  // Uses re and im, not the values of the single rung, which are already rounded to float or out
  // of range.
  const double dRe = dScaledByLdexp(double(re), in_sPower, false);
  const double dIm = dScaledByLdexp(double(im), in_sPower, false);
  if (!bRungTrouble()) return roNewComplex8(dRe, dIm, true);
  // One mantissa word holds a float exactly, a double needs two.
  const ulong unM = bIsSingleComplex<Complex>() ? 1 : 2;
  return rScaledMulti(UQuarkHead(1, unM), in_sPower,
                      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
                        // May run twice with different layouts. Capturing by reference is sound
                        // because rScaledMulti calls it only before returning, while re and im
                        // still exist.
                        return CFComplexX::roMake(h, re, im, ref);
                      });
}

// "(re,im)" right-aligned in the field; a field too narrow for two parts of d + e + 4 characters
// each is asterisks (counts combined in 64 bits, so that none wraps).
std::ostream& WriteComplexField(std::ostream& io_rStream, slong in_sWidth, slong in_sBefore,
                                slong in_sDigits, slong in_sExponentDigits, const SQuark& in_re,
                                const SQuark& in_im) {
  const sint64 sPart = sint64{in_sDigits} + in_sExponentDigits + 4;
  // Two parts plus both parentheses and the comma: 8 digits and 2 exponent digits give 14 per part
  // and 31 in all. Width 33 then gets two leading blanks, width 30 gets 30 asterisks.
  const sint64 sNeeded = 2 * sPart + 3;
  // A negative width counts as 0, which is too narrow for ordinary counts, so nothing is written.
  const sint64 sWidth = in_sWidth > 0 ? in_sWidth : 0;
  // The first test catches negative counts that make the total negative, which the width
  // comparison alone would let through.
  if (sNeeded < 0 || sWidth < sNeeded) {
    for (sint64 i = 0; i < sWidth; ++i) io_rStream.put('*');
    return io_rStream;
  }
  for (sint64 i = sNeeded; i < sWidth; ++i) io_rStream.put(' ');
  const int iPart = static_cast<int>(sPart);
  io_rStream.put('(');
  in_re.Write(io_rStream, iPart, static_cast<int>(in_sBefore), static_cast<int>(in_sDigits),
              static_cast<int>(in_sExponentDigits));
  io_rStream.put(',');
  in_im.Write(io_rStream, iPart, static_cast<int>(in_sBefore), static_cast<int>(in_sDigits),
              static_cast<int>(in_sExponentDigits));
  io_rStream.put(')');
  return io_rStream;
}

// Unlike WriteComplexField, it neither pads nor tests the total width; the width given applies to
// each part.
std::ostream& WriteComplexDefault(std::ostream& io_rStream, const SQuark& in_re, const SQuark& in_im,
                                  int in_iWidth, int in_iDigits, int in_iExponentDigits) {
  io_rStream.put('(');
  in_re.Write(io_rStream, in_iWidth, 1, in_iDigits, in_iExponentDigits);
  io_rStream.put(',');
  in_im.Write(io_rStream, in_iWidth, 1, in_iDigits, in_iExponentDigits);
  io_rStream.put(')');
  return io_rStream;
}

}  // namespace

// ---- parts ----

ANumber& CFComplex4::roRe() { return roMakeInBlock<CFReal4>(rCurrentPoolRef(), sizeof(CFReal4), fRe); }
ANumber& CFComplex4::roIm() { return roMakeInBlock<CFReal4>(rCurrentPoolRef(), sizeof(CFReal4), fIm); }
ANumber& CFComplex8::roRe() { return roMakeInBlock<CFReal8>(rCurrentPoolRef(), sizeof(CFReal8), dRe); }
ANumber& CFComplex8::roIm() { return roMakeInBlock<CFReal8>(rCurrentPoolRef(), sizeof(CFReal8), dIm); }
// The new real takes this number's own layout, so the part fits without rounding and no second
// rung is needed.
ANumber& CFComplexX::roRe() {
  return CFRealX::roAllocate(LayoutOf(*this), sPartOf(*this, true), rCurrentPoolRef());
}
ANumber& CFComplexX::roIm() {
  return CFRealX::roAllocate(LayoutOf(*this), sPartOf(*this, false), rCurrentPoolRef());
}

// ---- conjugate and negation: a byte copy with signs changed, nothing flushed ----

#define VELMORA_COMPLEX_SIGN_COPIES(Class)                                                      \
  ANumber& Class::roConj() { return static_cast<Class&>(roClone()).roConjUpdate(); }           \
  ANumber& Class::operator-() { return static_cast<Class&>(roClone()).roNegateUpdate(); }
// The in-place update works on the clone, which is why this number keeps its signs. The cast
// relies on roClone returning an object of the same class.
VELMORA_COMPLEX_SIGN_COPIES(CFComplex4)
VELMORA_COMPLEX_SIGN_COPIES(CFComplex8)
VELMORA_COMPLEX_SIGN_COPIES(CFComplexX)
#undef VELMORA_COMPLEX_SIGN_COPIES

// ---- scaling: single, double, then two multi-precision layouts ----

ANumber& CFComplex4::roMultByPwr2(slong in_sPower) { return rScaledMachine(*this, in_sPower); }
ANumber& CFComplex8::roMultByPwr2(slong in_sPower) { return rScaledMachine(*this, in_sPower); }
// There is no machine rung here: the first attempt uses the number's own layout, and the lambda
// copies the unscaled number for each attempt.
ANumber& CFComplexX::roMultByPwr2(slong in_sPower) {
  return rScaledMulti(LayoutOf(*this), in_sPower,
                      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
                        return CFComplexX::roAllocate(h, *this, ref);
                      });
}

// ---- decimal output: the parts as exact multi-precision values ----

std::ostream& CFComplex4::WriteFormatted(std::ostream& io_rStream, slong in_sWidth,
                                         slong in_sBefore, slong in_sDigits,
                                         slong in_sExponentDigits) {
  // The two temporaries live until the end of the full expression, so the references stay valid
  // throughout the call.
  return WriteComplexField(io_rStream, in_sWidth, in_sBefore, in_sDigits, in_sExponentDigits,
                           SQuarkM1(fRe), SQuarkM1(fIm));
}
std::ostream& CFComplex8::WriteFormatted(std::ostream& io_rStream, slong in_sWidth,
                                         slong in_sBefore, slong in_sDigits,
                                         slong in_sExponentDigits) {
  return WriteComplexField(io_rStream, in_sWidth, in_sBefore, in_sDigits, in_sExponentDigits,
                           SQuarkM2(dRe), SQuarkM2(dIm));
}
std::ostream& CFComplexX::WriteFormatted(std::ostream& io_rStream, slong in_sWidth,
                                         slong in_sBefore, slong in_sDigits,
                                         slong in_sExponentDigits) {
  // The parts are passed as views of this number's own words, without conversion.
  return WriteComplexField(io_rStream, in_sWidth, in_sBefore, in_sDigits, in_sExponentDigits,
                           sPartOf(*this, true), sPartOf(*this, false));
}

std::ostream& CFComplex4::Write(std::ostream& io_rStream) {
  // The part width 14 is 8 + 2 + 4, the same rule WriteComplexField applies.
  return WriteComplexDefault(io_rStream, SQuarkM1(fRe), SQuarkM1(fIm), 14, 8, 2);
}
std::ostream& CFComplex8::Write(std::ostream& io_rStream) {
  // Here 17 + 3 + 4 gives 24.
  return WriteComplexDefault(io_rStream, SQuarkM2(dRe), SQuarkM2(dIm), 24, 17, 3);
}
std::ostream& CFComplexX::Write(std::ostream& io_rStream) {
  return WriteComplexDefault(io_rStream, sPartOf(*this, true), sPartOf(*this, false), 0, 0, 0);
}

}  // namespace velmora
