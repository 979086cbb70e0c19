// A complex number with a machine integer n or a single or double real x: x + n, x − n, x · n,
// x / n (each part divided, no Smith), n − x, and x + this, x − this, x · this; at the wider
// precision, widened on trouble. Sums and differences copy the imaginary part (negated when this
// is subtracted) as it is, −0 included; computed parts are flushed.
#include "numbers/complex/complex_ladder.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"

namespace velmora {

namespace {

// A machine real or integer operand: its exact value, whether it counts as single, whether it is
// the left operand (x op this) or the right one (this op n).
struct SRealOperand {
  double a;
  bool bSingle;
  bool bLeft;
};

// The two parts in double; sums and differences copy the imaginary part.
struct SMachineParts {
  double re;
  double im;
  bool bImComputed;
};

// On operands formed here (pFormed), so that the parts are computed at run time, after the clear.
SMachineParts sMachineParts(double in_c, double in_d, const SRealOperand& in_x, EBinaryOp in_eOp) {
  const double a = pFormed(in_x.a);
  in_c = pFormed(in_c);
  in_d = pFormed(in_d);
  switch (in_eOp) {
    case EBinaryOp::kAdd: return {in_x.bLeft ? a + in_c : in_c + a, in_d, false};
    case EBinaryOp::kSubtr:
      return in_x.bLeft ? SMachineParts{a - in_c, -in_d, false} : SMachineParts{in_c - a, in_d, false};
    case EBinaryOp::kMult: return {in_x.bLeft ? a * in_c : in_c * a, in_x.bLeft ? a * in_d : in_d * a, true};
    case EBinaryOp::kDiv: break;
  }
  return {in_c / a, in_d / a, true};
}

const char* zOperatorName(EBinaryOp in_eOp) {
  switch (in_eOp) {
    case EBinaryOp::kAdd: return "::operator+(";
    case EBinaryOp::kSubtr: return "::operator-(";
    case EBinaryOp::kMult: return "::operator*(";
    case EBinaryOp::kDiv: break;
  }
  return "::operator/(";
}

template <class Integer>
constexpr const char* zIntegerName() {
  return std::is_signed_v<Integer> ? "long)" : "ulong)";
}

// Both single: single then double, final. Otherwise double then {1, 2}, final: made from the left
// operand's real part and the imaginary part (negated for a difference), the right operand's real
// part then combined into it; a product or quotient made from this number's parts, the imaginary
// and then the real part updated by the operand.
template <class Complex>
ANumber& rMachineWithReal(const Complex& in_rThis, const SRealOperand& in_x, EBinaryOp in_eOp) {
  using M = SComplexMachine<Complex>;
  // A sum copies d, used only after the read: widened here all the same, so that a denormal or
  // signalling single part is seen by the read as it is by a product's.
  const double c = M::fRe(in_rThis), d = pFormed<double>(M::fIm(in_rThis));
  const SMachineParts w = sMachineParts(c, d, in_x, in_eOp);
  if (bIsSingleComplex<Complex>() && in_x.bSingle) {
    const float fRe = fNarrowed(w.re);
    const float fIm = w.bImComputed ? fNarrowed(w.im) : static_cast<float>(w.im);
    if (!bRungTrouble()) return roNewComplex4(fRe, fIm, w.bImComputed);
    return roNewComplex8(w.re, w.im, w.bImComputed);
  }
  const double dRe = dPassDouble(w.re);
  const double dIm = w.bImComputed ? dPassDouble(w.im) : w.im;
  if (!bRungTrouble()) return roNewComplex8(dRe, dIm, w.bImComputed);
  CPoolRef& ref = rCurrentPoolRef();
  if (w.bImComputed) {
    CFComplexX& r = CFComplexX::roMake(theQuarkHeadM2, c, d, ref);
    const SQuarkM2 a(in_x.a);
    SQuark im = r.sIm(), re = r.sRe();
    ApplyBinary(im, a, in_eOp);
    ApplyBinary(re, a, in_eOp);
    return r;
  }
  const bool bLeft = in_x.bLeft;
  CFComplexX& r = CFComplexX::roMake(theQuarkHeadM2, bLeft ? in_x.a : c, w.im, ref);
  SQuark re = r.sRe();
  ApplyBinary(re, SQuarkM2(bLeft ? c : in_x.a), in_eOp);
  return r;
}

// x op n, zeros tested first for a quotient.
template <class Complex, class Integer>
ANumber& rMachineRight(const Complex& in_rThis, Integer in_n, EBinaryOp in_eOp) {
  using M = SComplexMachine<Complex>;
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pZeroDivisor(in_n == 0, M::fRe(in_rThis) == 0.0 && M::fIm(in_rThis) == 0.0,
                                  M::kzName, zOperatorName(in_eOp), zIntegerName<Integer>()))
      return *p;
  }
  return rMachineWithReal(in_rThis, SRealOperand{static_cast<double>(in_n), true, false}, in_eOp);
}

// The parts of a multi-precision x op n computed in place.
void IntegerUpdate(CFComplexX& io_r, const SQuark& in_n, EBinaryOp in_eOp) {
  SQuark re = io_r.sRe();
  ApplyBinary(re, in_n, in_eOp);
  if (in_eOp == EBinaryOp::kMult || in_eOp == EBinaryOp::kDiv) {
    SQuark im = io_r.sIm();
    ApplyBinary(im, in_n, in_eOp);
  }
}

template <class Integer>
ANumber& rMultiWithInteger(const CFComplexX& in_rThis, Integer in_n, EBinaryOp in_eOp) {
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pZeroDivisor(in_n == 0, in_rThis.bIsZero(), "CFComplexX",
                                  zOperatorName(in_eOp), zIntegerName<Integer>()))
      return *p;
  }
  const SQuarkOfInteger n(in_n);
  return rMultiLadder(
      LayoutOf(in_rThis),
      [&](const UQuarkHead& h, CPoolRef& ref) -> CFComplexX& {
        return roCopyInto(h, in_rThis, ref);
      },
      [&](CFComplexX& r, bool) { IntegerUpdate(r, n, in_eOp); });
}

}  // namespace

#define VELMORA_COMPLEX_INTEGER_OP(Class, Op, eOp, Integer, rCompute)                    \
  ANumber& Class::operator Op(Integer in_n) { return rCompute(*this, in_n, eOp); }
#define VELMORA_COMPLEX_INTEGER_OPS(Class, Integer, rCompute)                            \
  VELMORA_COMPLEX_INTEGER_OP(Class, +, EBinaryOp::kAdd, Integer, rCompute)               \
  VELMORA_COMPLEX_INTEGER_OP(Class, -, EBinaryOp::kSubtr, Integer, rCompute)             \
  VELMORA_COMPLEX_INTEGER_OP(Class, *, EBinaryOp::kMult, Integer, rCompute)              \
  VELMORA_COMPLEX_INTEGER_OP(Class, /, EBinaryOp::kDiv, Integer, rCompute)

VELMORA_COMPLEX_INTEGER_OPS(CFComplex4, slong, rMachineRight)
VELMORA_COMPLEX_INTEGER_OPS(CFComplex4, ulong, rMachineRight)
VELMORA_COMPLEX_INTEGER_OPS(CFComplex8, slong, rMachineRight)
VELMORA_COMPLEX_INTEGER_OPS(CFComplex8, ulong, rMachineRight)
VELMORA_COMPLEX_INTEGER_OPS(CFComplexX, slong, rMultiWithInteger)
VELMORA_COMPLEX_INTEGER_OPS(CFComplexX, ulong, rMultiWithInteger)
#undef VELMORA_COMPLEX_INTEGER_OPS
#undef VELMORA_COMPLEX_INTEGER_OP

// n − this.
#define VELMORA_INTEGER_MINUS_COMPLEX(Class, Integer)                                         \
  ANumber& Class::roHelpSubtrAssign(Integer in_n) {                                           \
    return rMachineWithReal(*this, SRealOperand{double(in_n), true, true}, EBinaryOp::kSubtr); \
  }
VELMORA_INTEGER_MINUS_COMPLEX(CFComplex4, slong)
VELMORA_INTEGER_MINUS_COMPLEX(CFComplex4, ulong)
VELMORA_INTEGER_MINUS_COMPLEX(CFComplex8, slong)
VELMORA_INTEGER_MINUS_COMPLEX(CFComplex8, ulong)
#undef VELMORA_INTEGER_MINUS_COMPLEX
ANumber& CFComplexX::roHelpSubtrAssign(slong in_n) { return rNegatedParts(operator-(in_n)); }
ANumber& CFComplexX::roHelpSubtrAssign(ulong in_n) { return rNegatedParts(operator-(in_n)); }

// x op this with x a single or double real.
#define VELMORA_COMPLEX_MACHINE_REAL(Class, Real, kSingle, Value)                                 \
  ANumber& Class::roHelpAddAssign(Real& in_x) {                                                  \
    return rMachineWithReal(*this, SRealOperand{in_x.Value, kSingle, true}, EBinaryOp::kAdd);    \
  }                                                                                              \
  ANumber& Class::roHelpSubtrAssign(Real& in_x) {                                                \
    return rMachineWithReal(*this, SRealOperand{in_x.Value, kSingle, true}, EBinaryOp::kSubtr);  \
  }                                                                                              \
  ANumber& Class::roHelpMultAssign(Real& in_x) {                                                 \
    return rMachineWithReal(*this, SRealOperand{in_x.Value, kSingle, true}, EBinaryOp::kMult);   \
  }
VELMORA_COMPLEX_MACHINE_REAL(CFComplex4, CFReal4, true, fValue)
VELMORA_COMPLEX_MACHINE_REAL(CFComplex4, CFReal8, false, dValue)
VELMORA_COMPLEX_MACHINE_REAL(CFComplex8, CFReal4, true, fValue)
VELMORA_COMPLEX_MACHINE_REAL(CFComplex8, CFReal8, false, dValue)
#undef VELMORA_COMPLEX_MACHINE_REAL

}  // namespace velmora
