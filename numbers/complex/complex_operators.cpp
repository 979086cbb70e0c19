// The in-place operators and part setters of the complex numbers. A number operand gets the call
// for this class (its second stage writes into this number); a float or double operand becomes a
// checked real number on the stack first; a machine integer is worked in directly, in this class's
// precision: single and double numbers compute into temporaries and keep their value when the
// status throws, the multi-precision number works on its words with the exact integer.
#include "numbers/complex/complex_machine.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

constexpr const char* zOperatorName(EUpdate in_eOp) {
  switch (in_eOp) {
    case EUpdate::kAdd: return "::operator+=(";
    case EUpdate::kSubtr: return "::operator-=(";
    case EUpdate::kMult: return "::operator*=(";
    case EUpdate::kDiv: break;
  }
  return "::operator/=(";
}

template <class Integer>
constexpr const char* zIntegerName() {
  return std::is_signed_v<Integer> ? "long)" : "ulong)";
}

// The part := n: single rounded to nearest, double exact, multi-precision from the exact integer
// rounded into the layout. No status is read.
template <class Complex, class Integer>
Complex& rSetPart(Complex& io_r, bool in_bRe, Integer in_n) {
  if constexpr (std::is_same_v<Complex, CFComplexX>) {
    const SQuarkOfInteger v(in_n);
    sPartOf(io_r, in_bRe).roAssign(v);
  } else {
    using M = SComplexMachine<Complex>;
    (in_bRe ? M::rRe(io_r) : M::rIm(io_r)) = static_cast<PartOf<Complex>>(in_n);
  }
  return io_r;
}

template <class Complex, class Integer>
Complex& rAssignInteger(Complex& io_r, Integer in_n) {
  rSetPart(io_r, true, in_n);
  if constexpr (std::is_same_v<Complex, CFComplexX>)
    sPartOf(io_r, false).SetZero();
  else
    SComplexMachine<Complex>::rIm(io_r) = 0;
  return io_r;
}

// t op= n for a single or double number. Sums change the real part: the exact integer added in
// double, rounded once. Products and quotients take n in the part's format first (rounded to
// single for a single number), each part rounded into a temporary; quotients are flushed.
template <class Complex, class Integer>
Complex& rMachineByInteger(Complex& io_r, Integer in_n, EUpdate in_eOp) {
  using M = SComplexMachine<Complex>;
  using P = PartOf<Complex>;
  const double re = M::fRe(io_r), im = M::fIm(io_r);
  if (in_eOp == EUpdate::kAdd || in_eOp == EUpdate::kSubtr) {
    const double n = static_cast<double>(in_n);
    const double sum = dRoundTo<P>(in_eOp == EUpdate::kAdd ? re + n : re - n);
    iThrowOnFpStatus(M::kzName, zOperatorName(in_eOp), zIntegerName<Integer>());
    M::rRe(io_r) = static_cast<P>(sum);
    return io_r;
  }
  const double f = static_cast<P>(in_n);
  const bool bMult = in_eOp == EUpdate::kMult;
  const double dRe = dRoundTo<P>(bMult ? re * f : re / f);
  const double dIm = dRoundTo<P>(bMult ? im * f : im / f);
  iThrowOnFpStatus(M::kzName, zOperatorName(in_eOp), zIntegerName<Integer>());
  if (!bMult) return rStoreFlushed(io_r, dRe, dIm);
  M::rRe(io_r) = static_cast<P>(dRe);
  M::rIm(io_r) = static_cast<P>(dIm);
  return io_r;
}

// t op= n in place with the exact integer: sums on the real part, products and quotients on the
// imaginary and then the real part. A zero divisor is refused before the parts are touched.
template <class Integer>
CFComplexX& rMultiByInteger(CFComplexX& io_r, Integer in_n, EUpdate in_eOp) {
  if (in_eOp == EUpdate::kDiv && in_n == 0)
    zb::Throw<zb::CDivideByZero>("CFComplexX", zOperatorName(in_eOp), zIntegerName<Integer>());
  const SQuarkOfInteger v(in_n);
  if (in_eOp == EUpdate::kMult || in_eOp == EUpdate::kDiv) {
    SQuark im = sPartOf(io_r, false);
    ApplyUpdate(im, v, in_eOp);
  }
  SQuark re = sPartOf(io_r, true);
  ApplyUpdate(re, v, in_eOp);
  iThrowOnFpStatus("CFComplexX", zOperatorName(in_eOp), zIntegerName<Integer>());
  return io_r;
}

template <class Complex, class Integer>
Complex& rByInteger(Complex& io_r, Integer in_n, EUpdate in_eOp) {
  if constexpr (std::is_same_v<Complex, CFComplexX>)
    return rMultiByInteger(io_r, in_n, in_eOp);
  else
    return rMachineByInteger(io_r, in_n, in_eOp);
}

}  // namespace

// Number operands: one call to the operand's second stage for this class. Float and double
// operands: the same through a checked real temporary (105 before anything changes).
#define VELMORA_COMPLEX_FORWARD(Class, name, Operand, second)                 \
  AFComplexFloat& Class::name(Operand& in_r) {                                \
    in_r.second(*this);                                                       \
    return *this;                                                             \
  }                                                                           \
  AFComplexFloat& Class::name(double in_d) {                                  \
    CFReal8 temporary(&in_d);                                                 \
    temporary.second(*this);                                                  \
    return *this;                                                             \
  }                                                                           \
  AFComplexFloat& Class::name(float in_f) {                                   \
    CFReal4 temporary(&in_f);                                                 \
    temporary.second(*this);                                                  \
    return *this;                                                             \
  }

#define VELMORA_COMPLEX_SETTERS(Class, name, second, bRe)                                          \
  VELMORA_COMPLEX_FORWARD(Class, name, AFReal, second)                                             \
  AFComplexFloat& Class::name(ulong in_n) { return rSetPart(*this, bRe, in_n); }                   \
  AFComplexFloat& Class::name(slong in_n) { return rSetPart(*this, bRe, in_n); }

#define VELMORA_COMPLEX_COMPOUND(Class, op, second, eOp)                                          \
  AFComplexFloat& Class::operator op(AFComplex& in_r) {                                           \
    in_r.second(*this);                                                                           \
    return *this;                                                                                 \
  }                                                                                               \
  VELMORA_COMPLEX_FORWARD(Class, operator op, AFReal, second)                                     \
  AFComplexFloat& Class::operator op(ulong in_n) { return rByInteger(*this, in_n, eOp); }         \
  AFComplexFloat& Class::operator op(slong in_n) { return rByInteger(*this, in_n, eOp); }

#define VELMORA_COMPLEX_OPERATORS(Class)                                                          \
  VELMORA_COMPLEX_SETTERS(Class, roAssignToRe, roHelpAssignToRe, true)                            \
  VELMORA_COMPLEX_SETTERS(Class, roAssignToIm, roHelpAssignToIm, false)                           \
  AFComplexFloat& Class::operator=(double in_d) {                                                 \
    CFReal8 temporary(&in_d);                                                                     \
    return roAssign(temporary);                                                                   \
  }                                                                                               \
  AFComplexFloat& Class::operator=(float in_f) {                                                  \
    CFReal4 temporary(&in_f);                                                                     \
    return roAssign(temporary);                                                                   \
  }                                                                                               \
  AFComplexFloat& Class::operator=(ulong in_n) { return rAssignInteger(*this, in_n); }            \
  AFComplexFloat& Class::operator=(slong in_n) { return rAssignInteger(*this, in_n); }            \
  VELMORA_COMPLEX_COMPOUND(Class, +=, roHelpAddUpdate, EUpdate::kAdd)                             \
  VELMORA_COMPLEX_COMPOUND(Class, -=, roHelpSubtrUpdate, EUpdate::kSubtr)                         \
  VELMORA_COMPLEX_COMPOUND(Class, *=, roHelpMultUpdate, EUpdate::kMult)                           \
  VELMORA_COMPLEX_COMPOUND(Class, /=, roHelpDivUpdate, EUpdate::kDiv)                             \
  AFComplexFloat& Class::roAssign(AFComplex& in_r) {                                              \
    in_r.roHelpAssign(*this);                                                                     \
    return *this;                                                                                 \
  }                                                                                               \
  AFComplexFloat& Class::roAssign(AFReal& in_r) {                                                 \
    in_r.roHelpAssign(*this);                                                                     \
    return *this;                                                                                 \
  }

VELMORA_COMPLEX_OPERATORS(CFComplex4)
VELMORA_COMPLEX_OPERATORS(CFComplex8)
VELMORA_COMPLEX_OPERATORS(CFComplexX)
#undef VELMORA_COMPLEX_OPERATORS
#undef VELMORA_COMPLEX_COMPOUND
#undef VELMORA_COMPLEX_SETTERS
#undef VELMORA_COMPLEX_FORWARD

}  // namespace velmora
