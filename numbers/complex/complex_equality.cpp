// Equality of a complex number (this) with any finite number and with machine integers: exact
// comparison of values across classes, the real part first, then the imaginary part (a zero test
// against a real operand). Nothing is allocated, no status is read.
#include "numbers/complex/complex_machine.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"

namespace velmora {

namespace {

// One part of either side: a float or double widened exactly, or a multi-precision view.
struct SPart {
  // A float argument is widened to double by the parameter, which changes no value. q stays
  // default-constructed here, so nothing may read it while bMulti is false.
  explicit SPart(double in_d) : d(in_d) {}
  // The view refers to the words of the number it came from, so that number must outlive the
  // SPart.
  explicit SPart(const SQuark& in_q) : q(in_q), bMulti(true) {}
  double d = 0.0;
  SQuark q;
  bool bMulti = false;
};

// Real classes get an sRe overload but no sIm, so passing one to bEqualComplex does not compile;
// bEqualReal takes them.
SPart sRe(const CFComplex4& in_r) { return SPart(in_r.fRe); }
SPart sIm(const CFComplex4& in_r) { return SPart(in_r.fIm); }
SPart sRe(const CFComplex8& in_r) { return SPart(in_r.dRe); }
SPart sIm(const CFComplex8& in_r) { return SPart(in_r.dIm); }
SPart sRe(const CFComplexX& in_r) { return SPart(sPartOf(in_r, true)); }
SPart sIm(const CFComplexX& in_r) { return SPart(sPartOf(in_r, false)); }
SPart sRe(const CFReal4& in_r) { return SPart(in_r.fValue); }
SPart sRe(const CFReal8& in_r) { return SPart(in_r.dValue); }
// The view takes a mutable word pointer, hence the const_cast on a const operand.
SPart sRe(const CFRealX& in_r) { return SPart(SQuark(in_r.oHead, const_cast<ulong*>(in_r.puWords()))); }

bool bIsZero(const SPart& in_p) {
  // The mantissa words follow the exponent words, so with one exponent word this tests puWords[1].
  // A zero leading mantissa word means zero, whatever the exponent holds. On the machine side -0.0
  // also counts as zero.
  return in_p.bMulti ? in_p.q.puWords[in_p.q.pHead->unExponentWords] == 0 : in_p.d == 0.0;
}

// Exact: on the processor for two machine values, else the machine one exactly in {1, 2}.
bool bEqual(const SPart& in_a, const SPart& in_b) {
  // A float 0.5 equals a double 0.5, but a float 0.1 differs from a double 0.1, since each was
  // rounded at its own precision.
  if (!in_a.bMulti && !in_b.bMulti) return in_a.d == in_b.d;
  // Both are built even if one side is multi-precision; that side's d is 0.0 and its quark goes
  // unused. They are named locals because ra and rb may refer to them until the return.
  const SQuarkM2 a(in_a.d), b(in_b.d);
  const SQuark& ra = in_a.bMulti ? in_a.q : a;
  const SQuark& rb = in_b.bMulti ? in_b.q : b;
  return ra.bIsEqual(rb);
}

template <class Exact>
bool bEqualExact(const SPart& in_a, Exact& in_x) {
  // Only the complex part may need widening; the exact operand goes to bIsEqual as it is, not
  // rounded into an SPart first.
  const SQuarkM2 a(in_a.d);
  return (in_a.bMulti ? in_a.q : static_cast<const SQuark&>(a)).bIsEqual(in_x);
}

template <class Complex, class Other>
bool bEqualComplex(const Complex& in_rThis, const Other& in_x) {
  // Unequal real parts end the test before the imaginary parts are formed.
  return bEqual(sRe(in_rThis), sRe(in_x)) && bEqual(sIm(in_rThis), sIm(in_x));
}

template <class Complex, class Other>
bool bEqualReal(const Complex& in_rThis, const Other& in_x) {
  // 3 + 0i equals the real 3, while 3 + 1i passes the first test and fails the second.
  return bEqual(sRe(in_rThis), sRe(in_x)) && bIsZero(sIm(in_rThis));
}

template <class Complex, class Exact>
bool bEqualToExact(const Complex& in_rThis, Exact& in_x) {
  return bEqualExact(sRe(in_rThis), in_x) && bIsZero(sIm(in_rThis));
}

template <class Complex, class Integer>
bool bEqualToInteger(const Complex& in_rThis, Integer in_n) {
  if constexpr (std::is_same_v<Complex, CFComplexX>) {
    // A named local, because the comparison below works on it as a quark operand.
    const SQuarkOfInteger n(in_n);
    return sPartOf(in_rThis, true).bIsEqual(n) && bIsZero(sIm(in_rThis));
  } else {
    return bEqual(sRe(in_rThis), SPart(static_cast<double>(in_n))) && bIsZero(sIm(in_rThis));
  }
}

}  // namespace

// The operand's class picks the template. A further receiver class needs its own sRe and sIm
// overloads above.
#define VELMORA_COMPLEX_EQUALITY(Class)                                                          \
  bool Class::operator==(ulong in_n) { return bEqualToInteger(*this, in_n); }                    \
  bool Class::operator==(slong in_n) { return bEqualToInteger(*this, in_n); }                    \
  bool Class::bHelpEqual(CFComplexX& in_x) { return bEqualComplex(*this, in_x); }                \
  bool Class::bHelpEqual(CFComplex8& in_x) { return bEqualComplex(*this, in_x); }                \
  bool Class::bHelpEqual(CFComplex4& in_x) { return bEqualComplex(*this, in_x); }                \
  bool Class::bHelpEqual(CFRealX& in_x) { return bEqualReal(*this, in_x); }                      \
  bool Class::bHelpEqual(CFReal8& in_x) { return bEqualReal(*this, in_x); }                      \
  bool Class::bHelpEqual(CFReal4& in_x) { return bEqualReal(*this, in_x); }                      \
  bool Class::bHelpEqual(CFFractional& in_x) { return bEqualToExact(*this, in_x); }              \
  bool Class::bHelpEqual(CFIntegerX& in_x) { return bEqualToExact(*this, in_x); }
VELMORA_COMPLEX_EQUALITY(CFComplex4)
VELMORA_COMPLEX_EQUALITY(CFComplex8)
VELMORA_COMPLEX_EQUALITY(CFComplexX)
#undef VELMORA_COMPLEX_EQUALITY

}  // namespace velmora
