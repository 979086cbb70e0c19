// Binary operators of single and double reals: the machine-integer operators and the second
// stages with every operand class, each climbing its promotion ladder. The left operand is the
// operator's receiver for the integer operators and the argument in the second stages.
#include <cmath>
#include <type_traits>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/real/real_ladder.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_ref.h"

namespace velmora {
namespace {

template <class Real>
constexpr bool bIsSingle() {
  return std::is_same_v<Real, CFReal4>;
}

// Division's zero tests, before any rung: 0 / 0 throws, x / 0 is the unsigned infinity.
template <class... Parts>
ANumber* pDivisionByZero(bool in_bDivisorZero, bool in_bDividendZero, const Parts&... in_location) {
  // Null means the divisor is nonzero and the caller goes on with its ladder; a non-null pointer
  // is the finished result, returned at once. So 5 / 0 gives the unsigned infinity, whatever the
  // sign of the dividend, and 0 / 0 leaves by the exception with the location parts in its text.
  if (!in_bDivisorZero) return nullptr;
  if (in_bDividendZero) zb::Throw<zb::CDivZeroByZero>(in_location..., ": 0 / 0");
  return &roNewInfUnsigned();
}

// ---- receiver op integer, and integer op receiver ----

template <class Real, class Integer>
ANumber& rWithInteger(const Real& in_rX, Integer in_n, EBinaryOp in_eOp, const char* in_zOperator) {
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pDivisionByZero(in_n == 0, dWidenedValue(in_rX) == 0.0, SMachineReal<Real>::kzName,
                                     "::operator", in_zOperator,
                                     std::is_signed_v<Integer> ? "(long)" : "(ulong)"))
      return *p;
  }
  // A 32-bit integer converts to double without rounding, which a float could not promise:
  // 16777217 needs 25 bits. The flag tells the ladder whether the receiver was single, since both
  // operands arrive as doubles.
  return roMachineLadder(dWidenedValue(in_rX), static_cast<double>(in_n), in_eOp, bIsSingle<Real>());
}

// The mirror of rWithInteger: the integer is the left operand, so the receiver is the divisor in
// the zero test and comes second in the ladder call. With receiver 2.0 and in_n 6, kSubtr gives 4
// and kDiv gives 3.
template <class Real, class Integer>
ANumber& rIntegerOnLeft(const Real& in_rY, Integer in_n, EBinaryOp in_eOp) {
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pDivisionByZero(dWidenedValue(in_rY) == 0.0, in_n == 0, SMachineReal<Real>::kzName,
                                     "::roHelpDivAssign",
                                     std::is_signed_v<Integer> ? "(long)" : "(ulong)"))
      return *p;
  }
  return roMachineLadder(static_cast<double>(in_n), dWidenedValue(in_rY), in_eOp, bIsSingle<Real>());
}

// ---- machine real operands (x the argument, y the receiver) ----

template <class Real, class Operand>
ANumber& rWithMachineReal(const Real& in_rY, const Operand& in_rX, EBinaryOp in_eOp) {
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pDivisionByZero(dWidenedValue(in_rY) == 0.0, dWidenedValue(in_rX) == 0.0,
                                     SMachineReal<Real>::kzName, "::roHelpDivAssign(",
                                     SMachineReal<Operand>::kzName, "&)"))
      return *p;
  }
  // x goes first because the argument is the left operand. One double operand is enough to make
  // the flag false.
  return roMachineLadder(dWidenedValue(in_rX), dWidenedValue(in_rY), in_eOp,
                         bIsSingle<Real>() && bIsSingle<Operand>());
}

// ---- exact operands ----

// The exact operand's working value in a layout of M mantissa words.
class SExactView : public SQuark {
 public:
  template <class Exact>
  SExactView(const Exact& in_rX, const UQuarkHead& in_rHead) : SQuark(in_rHead, aunWords) {
    // The base receives the address of aunWords before that member's turn to be initialised, so
    // the value is written here in the body, once the array exists.
    roAssign(in_rX);
  }

 private:
  // Room for one exponent word and four mantissa words, as theQuarkHeadM4 needs. A wider head
  // passed by ExactRung's callers calls for a longer array here and for a longer aunWork in
  // rWithExact.
  ulong aunWords[5];
};

// The order is read for division alone: a product commutes, and a sum or difference is computed
// with the exact operand on the left whatever the order says. A reversed subtraction would
// therefore need a branch of its own in ExactRung.
enum class EExactOrder { kExactLeft, kExactRight };

// x op y at a rung of working layout for x: sums take the exact operand at twice the receiver's
// view, products and quotients at the receiver's view; the result in the working layout head.
template <class Exact>
void ExactRung(SQuark& io_rWork, const Exact& in_rX, const SQuark& in_rY, EBinaryOp in_eOp,
               EExactOrder in_eOrder, const UQuarkHead& in_rExactHead) {
  SExactView x(in_rX, in_rExactHead);
  if (in_eOp == EBinaryOp::kAdd || in_eOp == EBinaryOp::kSubtr) {
    // ApplyBinary updates its first argument in place, so the left operand must be the one copied
    // into the work value: for kSubtr this yields x - y.
    io_rWork.roAssign(x);
    ApplyBinary(io_rWork, in_rY, in_eOp);
  } else if (in_eOp == EBinaryOp::kMult || in_eOrder == EExactOrder::kExactRight) {
    // Here the receiver is the left operand. That is y / x for kExactRight, and for a product the
    // order does not matter.
    io_rWork.roAssign(in_rY);
    ApplyBinary(io_rWork, x, in_eOp);
  } else {
    // x / y: in a layout wide enough for both, then rounded into the working layout.
    const UQuarkHead wide(in_rExactHead, *in_rY.pHead);
    SQuarkScratch t(wide);
    // The division overwrites its dividend, so the scratch starts as x and y stays untouched as
    // the divisor.
    t.roAssign(x);
    t.roDivUpdate(in_rY);
    io_rWork.roAssign(t);
  }
}

// Each rung rounds the exact operand afresh from in_rX instead of widening the previous rung's
// value, whose lost bits could not be recovered. A single receiver tries float, then double, then
// a multi-precision real with one mantissa word; a double receiver starts at double and ends with
// two mantissa words.
template <class Real, class Exact>
ANumber& rWithExact(const Real& in_rY, const Exact& in_rX, EBinaryOp in_eOp, EExactOrder in_eOrder) {
  const bool bSum = in_eOp == EBinaryOp::kAdd || in_eOp == EBinaryOp::kSubtr;
  if (in_eOp == EBinaryOp::kDiv && in_eOrder == EExactOrder::kExactLeft && dWidenedValue(in_rY) == 0.0)
    return roNewInfUnsigned();
  // One buffer serves the successive rungs: u, or q for a double receiver, overwrites the words of
  // p. A rung's value must be converted or given up before the next one is formed.
  ulong aunWork[5];
  if constexpr (bIsSingle<Real>()) {
    const SMachineView y(in_rY.fValue);
    SQuark p(bSum ? theQuarkHeadM2 : theQuarkHeadM1, aunWork);
    ExactRung(p, in_rX, y, in_eOp, in_eOrder, bSum ? theQuarkHeadM2 : theQuarkHeadM1);
    // The rung is judged after the narrowing, because a value may suit p and still not the result:
    // 1e30 times 1e30 is within reach of p's exponent word but beyond a float, and goes on to the
    // double rung.
    const float f = fPassFloat(p.fGetFloat());
    if (!bRungTrouble()) return roNewReal4(f);
    const SMachineView y8(static_cast<double>(in_rY.fValue));
    SQuark u(bSum ? theQuarkHeadM4 : theQuarkHeadM2, aunWork);
    ExactRung(u, in_rX, y8, in_eOp, in_eOrder, bSum ? theQuarkHeadM4 : theQuarkHeadM2);
    const double d = dPassDouble(u.dGetDouble());
    if (!bRungTrouble()) return roNewReal8(d);
    // u already holds the value and just did not go into a double, so it is stored without
    // computing it again.
    return CFRealX::roAllocate(theQuarkHeadM1, u, rCurrentPoolRef());
  } else {
    const SMachineView y(in_rY.dValue);
    SQuark p(bSum ? theQuarkHeadM4 : theQuarkHeadM2, aunWork);
    ExactRung(p, in_rX, y, in_eOp, in_eOrder, bSum ? theQuarkHeadM4 : theQuarkHeadM2);
    const double d = dPassDouble(p.dGetDouble());
    if (!bRungTrouble()) return roNewReal8(d);
    // A sum was formed with four mantissa words, so p can be stored as it is. A product or
    // quotient was formed with two and is computed once more from a longer exact operand.
    if (!bSum) {
      // The exact operand one word longer than the receiver's view, the result in (1, 2).
      SQuark q(theQuarkHeadM2, aunWork);
      ExactRung(q, in_rX, y, in_eOp, in_eOrder, theQuarkHeadM3);
      return CFRealX::roAllocate(theQuarkHeadM2, q, rCurrentPoolRef());
    }
    return CFRealX::roAllocate(theQuarkHeadM2, p, rCurrentPoolRef());
  }
}

// ---- multi-precision operands: a copy of x in a layout that holds the receiver, updated ----

template <class Real>
UQuarkHead sFirstLayout(ulong in_unE, ulong in_unM) {
  if constexpr (bIsSingle<Real>()) return UQuarkHead(in_unE, in_unM);
  // A double's 53 bits need two mantissa words, while a single's 24 bits fit the one word any
  // layout has. For a double receiver an x of layout (1, 1) is thus copied into (1, 2), and one of
  // (2, 5) keeps its layout.
  return UQuarkHead(in_unE > 1 ? in_unE : 1, in_unM > 2 ? in_unM : 2);
}

template <class Real>
ANumber& rWithRealX(const Real& in_rY, const CFRealX& in_rX, EBinaryOp in_eOp) {
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pDivisionByZero(dWidenedValue(in_rY) == 0.0, in_rX.bIsZero(),
                                     SMachineReal<Real>::kzName, "::roHelpDivAssign(CFRealX&)"))
      return *p;
  }
  CPoolRef& ref = rCurrentPoolRef();
  // The mark is taken before the first copy, so that a failed attempt can be given back to the
  // pool before the wider one is allocated.
  const CPoolMark mark(ref);
  const SMachineView y(SMachineReal<Real>::fValue(in_rY));
  UQuarkHead layout = sFirstLayout<Real>(in_rX.oHead.unExponentWords, in_rX.oHead.unMantissaWords);
  CFRealX* pCopy = &CFRealX::roAllocate(layout, in_rX, ref);
  {
    // The view lives in its own block and is gone before the copy beneath it may be released.
    SQuarkOfX v(*pCopy);
    ApplyBinary(v, y, in_eOp);
  }
  if (!bRungTrouble()) return *pCopy;
  ref.Release(mark, 1);
  // The operation has overwritten the first copy, so the second starts again from in_rX. A
  // double's binary exponent shifts that of x by less than 1100, which one more exponent word
  // absorbs; the second attempt is therefore not tested.
  layout.unExponentWords += 1;
  pCopy = &CFRealX::roAllocate(layout, in_rX, ref);
  SQuarkOfX v(*pCopy);
  ApplyBinary(v, y, in_eOp);
  return *pCopy;
}

template <class Real>
ANumber& rWithComplexX(const Real& in_rY, const CFComplexX& in_rX, EBinaryOp in_eOp) {
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pDivisionByZero(dWidenedValue(in_rY) == 0.0, in_rX.bIsZero(),
                                     SMachineReal<Real>::kzName, "::roHelpDivAssign(CFComplexX&)"))
      return *p;
  }
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  const SMachineView y(SMachineReal<Real>::fValue(in_rY));
  UQuarkHead layout = sFirstLayout<Real>(in_rX.oHead.unExponentWords, in_rX.oHead.unMantissaWords);
  // Adding or subtracting a real changes the real part alone: (3 + 4i) - 1 = 2 + 4i. A product or
  // quotient scales both parts.
  const bool bBoth = in_eOp == EBinaryOp::kMult || in_eOp == EBinaryOp::kDiv;
  // The layout is captured by reference, so the second call sees the added exponent word. Both
  // parts share one layout, hence one test after both: trouble in either part repeats the whole
  // number.
  auto attempt = [&]() -> CFComplexX& {
    CFComplexX& c = CFComplexX::roAllocate(layout, in_rX, ref);
    SQuarkOfX re(c, true);
    SQuarkOfX im(c, false);
    if (bBoth) ApplyBinary(im, y, in_eOp);
    ApplyBinary(re, y, in_eOp);
    return c;
  };
  CFComplexX& first = attempt();
  if (!bRungTrouble()) return first;
  ref.Release(mark, 1);
  layout.unExponentWords += 1;
  return attempt();
}

// ---- single and double complex operands ----

template <class Real, class Complex>
ANumber& rWithComplex(const Real& in_rY, const Complex& in_rX, EBinaryOp in_eOp) {
  constexpr bool bComplexSingle = std::is_same_v<Complex, CFComplex4>;
  double dRe, dIm;
  if constexpr (bComplexSingle) {
    dRe = in_rX.fRe;
    dIm = in_rX.fIm;
  } else {
    dRe = in_rX.dRe;
    dIm = in_rX.dIm;
  }
  const double dY = dWidenedValue(in_rY);
  const bool bBoth = in_eOp == EBinaryOp::kMult || in_eOp == EBinaryOp::kDiv;
  if (in_eOp == EBinaryOp::kDiv) {
    if (ANumber* p = pDivisionByZero(dY == 0.0, dRe == 0.0 && dIm == 0.0,
                                     SMachineReal<Real>::kzName, "::roHelpDivAssign(",
                                     rClassInfo(Complex::keClass).zName, "&)"))
      return *p;
  }
  // One part of one rung on operands formed anew (pFormed): the double rung computes it again.
  auto apply = [&](double in_d) {
    const double d = pFormed(in_d), y = pFormed(dY);
    switch (in_eOp) {
      case EBinaryOp::kAdd: return d + y;
      case EBinaryOp::kSubtr: return d - y;
      case EBinaryOp::kMult: return d * y;
      case EBinaryOp::kDiv: return d / y;
    }
    return d;
  };
  if (bIsSingle<Real>() && bComplexSingle) {
    // For a sum the imaginary part is an unchanged single value, which survives the narrowing
    // exactly.
    const float fIm = fNarrowed(dPassDouble(bBoth ? apply(dIm) : dIm));
    const float fRe = fNarrowed(dPassDouble(apply(dRe)));
    if (!bRungTrouble()) return roNewComplex4(fRe, fIm, bBoth);
    // No test follows, because double holds every finite result of two singles: the largest
    // quotient is about 2^128 / 2^-149 = 2^277, far below 2^1024.
    return roNewComplex8(dPassDouble(apply(dRe)), bBoth ? dPassDouble(apply(dIm)) : dIm, bBoth);
  }
  const double dNewIm = dPassDouble(bBoth ? apply(dIm) : dIm);
  const double dNewRe = dPassDouble(apply(dRe));
  if (!bRungTrouble()) return roNewComplex8(dNewRe, dNewIm, bBoth);
  // The parts start again from the original operands. One exponent word is ample for two doubles,
  // whose quotient stays below about 2^2098, so this rung is the last and is not tested.
  CFComplexX& c = CFComplexX::roMake(theQuarkHeadM2, dRe, dIm, rCurrentPoolRef());
  const SMachineView y(SMachineReal<Real>::fValue(in_rY));
  SQuarkOfX re(c, true);
  SQuarkOfX im(c, false);
  if (bBoth) ApplyBinary(im, y, in_eOp);
  ApplyBinary(re, y, in_eOp);
  return c;
}

// Scaling by a power of two: single, double, then one and two exponent words.
template <class Real>
ANumber& rScaled(const Real& in_rX, slong in_sPower) {
  // Each rung scales the original value, never the result of a failed one. For 1.0f, a power of
  // 100 stays single, 200 needs a double, and 2000 goes on to one exponent word.
  const double dX = dWidenedValue(in_rX);
  if constexpr (bIsSingle<Real>()) {
    // Both zeros compare equal to 0.0, so a negative zero comes out as +0 here.
    const float f = dX == 0.0 ? 0.0f : fNarrowed(std::ldexp(pFormed(dX), in_sPower));
    if (!bRungTrouble()) return roNewReal4(f);
  }
  const double d = dPassDouble(std::ldexp(pFormed(dX), in_sPower));
  if (!bRungTrouble()) return roNewReal8(d);
  CPoolRef& ref = rCurrentPoolRef();
  const CPoolMark mark(ref);
  // One mantissa word holds a single's 24 bits and two hold a double's 53, so x enters the layout
  // without rounding.
  const ulong unM = bIsSingle<Real>() ? 1 : 2;
  const SMachineView x(SMachineReal<Real>::fValue(in_rX));
  {
    // One exponent word: a scaled exponent beyond its range raises a flag and leaves zero.
    CFRealX& r = CFRealX::roAllocate(UQuarkHead(1, unM), x, ref);
    SQuarkOfX v(r);
    v.roScaleUpdate(in_sPower);
    if (!bRungTrouble()) return r;
  }
  ref.Release(mark, 1);
  // The power has 32 bits and the exponent of x at most 11, so their sum fits two exponent words
  // and needs no further test. The failed attempt changed its own copy; this one is made from x
  // again.
  CFRealX& r = CFRealX::roAllocate(UQuarkHead(2, unM), x, ref);
  SQuarkOfX v(r);
  v.roScaleUpdate(in_sPower);
  return r;
}

}  // namespace

// Expanded once for slong and once for ulong. Equality compares as doubles, where a 32-bit integer
// is exact: 16777217 differs from 16777216.0f, though as floats they would be equal.
#define VELMORA_REAL_INTEGER_OPERATORS(Class, Integer)                                                    \
  ANumber& Class::operator+(Integer in_n) { return rWithInteger(*this, in_n, EBinaryOp::kAdd, "+"); }    \
  ANumber& Class::operator-(Integer in_n) { return rWithInteger(*this, in_n, EBinaryOp::kSubtr, "-"); }  \
  ANumber& Class::operator*(Integer in_n) { return rWithInteger(*this, in_n, EBinaryOp::kMult, "*"); }   \
  ANumber& Class::operator/(Integer in_n) { return rWithInteger(*this, in_n, EBinaryOp::kDiv, "/"); }    \
  ANumber& Class::roHelpSubtrAssign(Integer in_n) { return rIntegerOnLeft(*this, in_n, EBinaryOp::kSubtr); } \
  ANumber& Class::roHelpDivAssign(Integer in_n) { return rIntegerOnLeft(*this, in_n, EBinaryOp::kDiv); }  \
  bool Class::operator==(Integer in_n) { return dWidenedValue(*this) == static_cast<double>(in_n); }

// The argument is the left operand throughout: with receiver 4 and argument 10, the kSubtr stage
// gives 6 and the kDiv stage 2.5.
#define VELMORA_REAL_SECOND_STAGES(Class, name, op)                                                    \
  ANumber& Class::name(CFComplexX& in_r) { return rWithComplexX(*this, in_r, op); }                   \
  ANumber& Class::name(CFComplex8& in_r) { return rWithComplex(*this, in_r, op); }                    \
  ANumber& Class::name(CFComplex4& in_r) { return rWithComplex(*this, in_r, op); }                    \
  ANumber& Class::name(CFRealX& in_r) { return rWithRealX(*this, in_r, op); }                         \
  ANumber& Class::name(CFReal8& in_r) { return rWithMachineReal(*this, in_r, op); }                   \
  ANumber& Class::name(CFReal4& in_r) { return rWithMachineReal(*this, in_r, op); }                   \
  ANumber& Class::name(CFFractional& in_r) {                                                          \
    return rWithExact(*this, in_r, op, EExactOrder::kExactLeft);                                      \
  }                                                                                                   \
  ANumber& Class::name(CFIntegerX& in_r) { return rWithExact(*this, in_r, op, EExactOrder::kExactLeft); }

// The reversed stages put the receiver on the left: receiver 4 and exact argument 10 give 0.4.
// Reversed multiplication can simply forward, since the product commutes.
#define VELMORA_REAL_BINARY(Class)                                                                     \
  VELMORA_REAL_INTEGER_OPERATORS(Class, slong)                                                        \
  VELMORA_REAL_INTEGER_OPERATORS(Class, ulong)                                                        \
  VELMORA_REAL_SECOND_STAGES(Class, roHelpAddAssign, EBinaryOp::kAdd)                                 \
  VELMORA_REAL_SECOND_STAGES(Class, roHelpSubtrAssign, EBinaryOp::kSubtr)                             \
  VELMORA_REAL_SECOND_STAGES(Class, roHelpMultAssign, EBinaryOp::kMult)                               \
  VELMORA_REAL_SECOND_STAGES(Class, roHelpDivAssign, EBinaryOp::kDiv)                                 \
  ANumber& Class::roHelpMultRevAssign(CFFractional& in_r) { return roHelpMultAssign(in_r); }          \
  ANumber& Class::roHelpMultRevAssign(CFIntegerX& in_r) { return roHelpMultAssign(in_r); }            \
  ANumber& Class::roHelpDivRevAssign(CFFractional& in_r) {                                            \
    return rWithExact(*this, in_r, EBinaryOp::kDiv, EExactOrder::kExactRight);                        \
  }                                                                                                   \
  ANumber& Class::roHelpDivRevAssign(CFIntegerX& in_r) {                                              \
    return rWithExact(*this, in_r, EBinaryOp::kDiv, EExactOrder::kExactRight);                        \
  }                                                                                                   \
  ANumber& Class::roMultByPwr2(slong in_sPower) { return rScaled(*this, in_sPower); }

// Both classes get the same bodies, so an edit to a macro changes both; what differs between them
// is chosen in the templates through bIsSingle and SMachineReal.
VELMORA_REAL_BINARY(CFReal4)
VELMORA_REAL_BINARY(CFReal8)

}  // namespace velmora
