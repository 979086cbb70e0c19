// Binary operators of the multi-precision real with every operand class, equality, negation,
// scaling by a power of two and decimal output. Every result is a new number of the current pool
// reference; a flag after the computation makes it once more with one more exponent word.
#include <ostream>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/exact/infinity_results.h"
#include "numbers/mixed/machine_parts.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

// How an operand already in the format meets the result, which holds a copy of the other one.
enum class ECombine { kAdd, kSubtr, kMult, kDivRev, kDivInto };

void Combine(SQuark& io_rResult, const SQuark& in_rOperand, ECombine in_eHow) {
  switch (in_eHow) {
    case ECombine::kAdd: io_rResult.roAddUpdate(in_rOperand); break;
    case ECombine::kMult: io_rResult.roMultUpdate(in_rOperand); break;
    case ECombine::kDivRev: io_rResult.roDivUpdate(in_rOperand); break;
    // x - this with the result holding this: this - x, then the sign flipped.
    case ECombine::kSubtr:
      io_rResult.roSubtrUpdate(in_rOperand);
      io_rResult.roNegateUpdate();
      break;
    // x / this with the result holding this: the operand divided in a scratch value as wide as
    // both, then rounded into the result.
    case ECombine::kDivInto: {
      SQuarkScratch s(UQuarkHead(*in_rOperand.pHead, *io_rResult.pHead));
      s.roAssign(in_rOperand);
      s.roDivUpdate(io_rResult);
      io_rResult.roAssign(s);
      break;
    }
  }
}

// The result layout holding `first`, combined; after a flag the first result is freed and the
// computation done again with one more exponent word, without a second status read.
template <class Compute>
CFRealX& roNewRealX(CPoolRef& io_rRef, const CPoolMark& in_rMark, UQuarkHead in_head,
                    const SQuark& in_rFirst, Compute in_compute) {
  CFRealX* pResult = &roAllocateRealX(io_rRef, in_head);
  {
    SQuarkOfX r(*pResult);
    r.roAssign(in_rFirst);
    in_compute(r);
  }
  if (uiClearFpStatus() != 0) {
    io_rRef.Release(in_rMark, 1);
    ++in_head.unExponentWords;
    pResult = &roAllocateRealX(io_rRef, in_head);
    SQuarkOfX r(*pResult);
    r.roAssign(in_rFirst);
    in_compute(r);
  }
  return *pResult;
}

template <class Compute>
ANumber& roNewRealX(UQuarkHead in_head, const SQuark& in_rFirst, Compute in_compute) {
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  return roNewRealX(rRef, mark, in_head, in_rFirst, in_compute);
}

// A complex result of the layout from two parts; `compute` runs on each part it is given.
template <class Compute>
ANumber& roNewComplexX(UQuarkHead in_head, const SQuark& in_rRe, const SQuark& in_rIm,
                       bool in_bBothParts, Compute in_compute) {
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  for (int iPass = 0;; ++iPass) {
    CFComplexX& rResult = roAllocateComplexX(rRef, in_head);
    SQuarkOfX re(rResult, true);
    SQuarkOfX im(rResult, false);
    re.roAssign(in_rRe);
    im.roAssign(in_rIm);
    if (in_bBothParts) in_compute(im);
    in_compute(re);
    if (iPass == 1 || uiClearFpStatus() == 0) return rResult;
    rRef.Release(mark, 1);
    ++in_head.unExponentWords;
  }
}

// An exact operand converted in the other allocation class, combined with a copy of this; the
// converted operand is freed before the result is returned.
template <class Convert>
ANumber& roWithExactOperand(const CFRealX& in_rThis, ulong in_unOperandWords, Convert in_convert,
                            ECombine in_eHow) {
  CPoolRef& rRef = rCurrentPoolRef();
  const CPoolMark mark(rRef);
  const UQuarkHead head = LayoutOf(in_rThis);
  CFRealX* pOperand = nullptr;
  {
    CToggleClassGuard toggled(rRef);
    pOperand = &roAllocateRealX(rRef, UQuarkHead(head.unExponentWords, in_unOperandWords));
    SQuarkOfX a(*pOperand);
    in_convert(a);
  }
  const SQuarkOfX a(*pOperand);
  CFRealX& rResult = roNewRealX(rRef, mark, head, SQuarkOfX(in_rThis),
                                [&](SQuark& r) { Combine(r, a, in_eHow); });
  rRef.Release(mark, 0);
  return rResult;
}

ANumber& roWithInteger(const CFRealX& in_rThis, const CFIntegerX& in_rX, bool in_bAdditive,
                       ECombine in_eHow) {
  const ulong unBound = in_bAdditive ? 2 * in_rThis.oHead.unMantissaWords : in_rThis.oHead.unMantissaWords + 1;
  return roWithExactOperand(in_rThis, unIntegerWordsBounded(in_rX, unBound),
                            [&](SQuark& a) { a.roAssign(in_rX); }, in_eHow);
}

ANumber& roWithFraction(const CFRealX& in_rThis, const CFFractional& in_rX, bool in_bAdditive,
                        ECombine in_eHow) {
  const ulong unWords = in_bAdditive ? 2 * in_rThis.oHead.unMantissaWords : in_rThis.oHead.unMantissaWords + 1;
  return roWithExactOperand(in_rThis, unWords, [&](SQuark& a) { a.roAssign(in_rX); },
                            in_eHow);
}

// A zero divisor: 0 / 0 throws; any other dividend gives the unsigned infinity. Nothing is
// allocated or computed before the test.
ANumber& roDivisionByZero(bool in_bDividendZero, const char* in_zOperation) {
  if (in_bDividendZero) zb::Throw<zb::CDivZeroByZero>("CFRealX::", in_zOperation, ": 0 / 0");
  return roNewInfUnsigned();
}

// Flips the sign of each non-zero part of a new result, turning this - x into x - this.
ANumber& roNegated(ANumber& io_rResult) {
  if (io_rResult.unTypeCode() == rClassInfo(EClass::CFComplexX).unTypeCode) {
    auto& r = static_cast<CFComplexX&>(io_rResult);
    SQuarkOfX(r, true).roNegateUpdate();
    SQuarkOfX(r, false).roNegateUpdate();
  } else if (io_rResult.unTypeCode() == rClassInfo(EClass::CFRealX).unTypeCode) {
    static_cast<CFRealX&>(io_rResult).roNegateUpdate();
  }
  return io_rResult;
}

}  // namespace

ANumber& CFRealX::roIm() {
  CFRealX& r = roAllocateRealX(rCurrentPoolRef(), LayoutOf(*this));
  ulong* pu = r.puWords();
  for (ulong i = 0; i < oHead.unExponentWords + oHead.unMantissaWords; ++i) pu[i] = 0;
  pu[oHead.unExponentWords - 1] = kQuarkSignBit;
  return r;
}

// Equality reads no status and allocates nothing, but for an exact operand of the same binary
// order: the core makes it a temporary and releases it at once.
bool CFRealX::operator==(ulong in_n) { return SQuarkOfX(*this).bIsEqual(SQuarkOfInteger(in_n)); }
bool CFRealX::operator==(slong in_n) { return SQuarkOfX(*this).bIsEqual(SQuarkOfInteger(in_n)); }
bool CFRealX::bHelpEqual(CFComplexX& in_x) {
  return SQuarkOfX(in_x, false).bIsZero() && SQuarkOfX(*this).bIsEqual(SQuarkOfX(in_x, true));
}
bool CFRealX::bHelpEqual(CFComplex8& in_x) {
  return in_x.dIm == 0.0 &&
         SQuarkOfX(*this).bIsEqual(SMachinePart<double>::SWorking(in_x.dRe));
}
bool CFRealX::bHelpEqual(CFComplex4& in_x) {
  return in_x.fIm == 0.0f && SQuarkOfX(*this).bIsEqual(SMachinePart<float>::SWorking(in_x.fRe));
}
bool CFRealX::bHelpEqual(CFRealX& in_x) { return SQuarkOfX(*this).bIsEqual(SQuarkOfX(in_x)); }
bool CFRealX::bHelpEqual(CFReal8& in_x) {
  return SQuarkOfX(*this).bIsEqual(SMachinePart<double>::SWorking(in_x.dValue));
}
bool CFRealX::bHelpEqual(CFReal4& in_x) {
  return SQuarkOfX(*this).bIsEqual(SMachinePart<float>::SWorking(in_x.fValue));
}
bool CFRealX::bHelpEqual(CFIntegerX& in_x) { return SQuarkOfX(*this).bIsEqual(in_x); }
bool CFRealX::bHelpEqual(CFFractional& in_x) { return SQuarkOfX(*this).bIsEqual(in_x); }

// Machine integers: this op n in this layout, n exact.
#define VELMORA_REALX_MACHINE_OPERATOR(op, how, type)                                        \
  ANumber& CFRealX::operator op(type in_n) {                                                 \
    const SQuarkOfInteger n(in_n);                                                           \
    return roNewRealX(LayoutOf(*this), SQuarkOfX(*this),                                     \
                      [&](SQuark& r) { Combine(r, n, how); });                               \
  }
VELMORA_REALX_MACHINE_OPERATOR(+, ECombine::kAdd, ulong)
VELMORA_REALX_MACHINE_OPERATOR(+, ECombine::kAdd, slong)
VELMORA_REALX_MACHINE_OPERATOR(*, ECombine::kMult, ulong)
VELMORA_REALX_MACHINE_OPERATOR(*, ECombine::kMult, slong)
#undef VELMORA_REALX_MACHINE_OPERATOR

ANumber& CFRealX::operator-(ulong in_n) {
  const SQuarkOfInteger n(in_n);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this),
                    [&](SQuark& r) { r.roSubtrUpdate(n); });
}
ANumber& CFRealX::operator-(slong in_n) {
  const SQuarkOfInteger n(in_n);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this),
                    [&](SQuark& r) { r.roSubtrUpdate(n); });
}
ANumber& CFRealX::operator/(ulong in_n) {
  if (in_n == 0) return roDivisionByZero(bIsZero(), "operator/(ulong)");
  const SQuarkOfInteger n(in_n);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this), [&](SQuark& r) { r.roDivUpdate(n); });
}
ANumber& CFRealX::operator/(slong in_n) {
  if (in_n == 0) return roDivisionByZero(bIsZero(), "operator/(long)");
  const SQuarkOfInteger n(in_n);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this), [&](SQuark& r) { r.roDivUpdate(n); });
}

// n - this and n / this.
ANumber& CFRealX::roHelpSubtrAssign(ulong in_n) { return roNegated(operator-(in_n)); }
ANumber& CFRealX::roHelpSubtrAssign(slong in_n) { return roNegated(operator-(in_n)); }
ANumber& CFRealX::roHelpDivAssign(ulong in_n) {
  if (bIsZero()) {
    return roDivisionByZero(in_n == 0, "roHelpDivAssign(ulong)");
  }
  const SQuarkOfInteger n(in_n);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this),
                    [&](SQuark& r) { Combine(r, n, ECombine::kDivInto); });
}
ANumber& CFRealX::roHelpDivAssign(slong in_n) {
  if (bIsZero()) {
    return roDivisionByZero(in_n == 0, "roHelpDivAssign(long)");
  }
  const SQuarkOfInteger n(in_n);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this),
                    [&](SQuark& r) { Combine(r, n, ECombine::kDivInto); });
}

ANumber& CFRealX::operator-() {
  auto& r = static_cast<CFRealX&>(roClone());
  r.roNegateUpdate();
  return r;
}

ANumber& CFRealX::roMultByPwr2(slong in_sPower) {
  auto& r = static_cast<CFRealX&>(roClone());
  r.roMultByPwr2Update(in_sPower);
  return r;
}

std::ostream& CFRealX::WriteFormatted(std::ostream& io_rStream, slong in_sWidth, slong in_sBefore,
                                      slong in_sDigits, slong in_sExponentDigits) {
  return SQuarkOfX(*this).Write(io_rStream, in_sWidth, in_sBefore, in_sDigits, in_sExponentDigits);
}
std::ostream& CFRealX::Write(std::ostream& io_rStream) {
  return WriteFormatted(io_rStream, 0, 1, 0, 0);
}

// Second stages with x (the argument) on the left and this on the right.
ANumber& CFRealX::roHelpAddAssign(CFRealX& in_x) {
  const SQuarkOfX y(*this);
  return roNewRealX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x),
                    [&](SQuark& r) { r.roAddUpdate(y); });
}
ANumber& CFRealX::roHelpSubtrAssign(CFRealX& in_x) {
  const SQuarkOfX y(*this);
  return roNewRealX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x),
                    [&](SQuark& r) { r.roSubtrUpdate(y); });
}
ANumber& CFRealX::roHelpMultAssign(CFRealX& in_x) {
  const SQuarkOfX y(*this);
  return roNewRealX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x),
                    [&](SQuark& r) { r.roMultUpdate(y); });
}
ANumber& CFRealX::roHelpDivAssign(CFRealX& in_x) {
  if (bIsZero()) {
    return roDivisionByZero(in_x.bIsZero(), "roHelpDivAssign(CFRealX&)");
  }
  const SQuarkOfX y(*this);
  return roNewRealX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x),
                    [&](SQuark& r) { r.roDivUpdate(y); });
}

// Complex multi-precision left operands: + and - on the real part, * and / on both.
ANumber& CFRealX::roHelpAddAssign(CFComplexX& in_x) {
  const SQuarkOfX y(*this);
  return roNewComplexX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x, true),
                       SQuarkOfX(in_x, false), false, [&](SQuark& r) { r.roAddUpdate(y); });
}
ANumber& CFRealX::roHelpSubtrAssign(CFComplexX& in_x) {
  const SQuarkOfX y(*this);
  return roNewComplexX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x, true),
                       SQuarkOfX(in_x, false), false, [&](SQuark& r) { r.roSubtrUpdate(y); });
}
ANumber& CFRealX::roHelpMultAssign(CFComplexX& in_x) {
  const SQuarkOfX y(*this);
  return roNewComplexX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x, true),
                       SQuarkOfX(in_x, false), true, [&](SQuark& r) { r.roMultUpdate(y); });
}
ANumber& CFRealX::roHelpDivAssign(CFComplexX& in_x) {
  if (bIsZero()) {
    return roDivisionByZero(in_x.bIsZero(), "roHelpDivAssign(CFComplexX&)");
  }
  const SQuarkOfX y(*this);
  return roNewComplexX(UQuarkHead(LayoutOf(in_x), LayoutOf(*this)), SQuarkOfX(in_x, true),
                       SQuarkOfX(in_x, false), true, [&](SQuark& r) { r.roDivUpdate(y); });
}

// Single and double complex dividends: a multi-precision complex built from the two parts.
ANumber& CFRealX::roHelpDivAssign(CFComplex8& in_x) {
  if (bIsZero()) {
    return roDivisionByZero(in_x.dRe == 0.0 && in_x.dIm == 0.0, "roHelpDivAssign(CFComplex8&)");
  }
  const SQuarkOfX y(*this);
  const SMachinePart<double>::SWorking re(in_x.dRe);
  const SMachinePart<double>::SWorking im(in_x.dIm);
  return roNewComplexX(UQuarkHead(theQuarkHeadM2, LayoutOf(*this)), re, im, true,
                       [&](SQuark& r) { r.roDivUpdate(y); });
}
ANumber& CFRealX::roHelpDivAssign(CFComplex4& in_x) {
  if (bIsZero()) {
    return roDivisionByZero(in_x.fRe == 0.0f && in_x.fIm == 0.0f, "roHelpDivAssign(CFComplex4&)");
  }
  const SQuarkOfX y(*this);
  const SMachinePart<float>::SWorking re(in_x.fRe);
  const SMachinePart<float>::SWorking im(in_x.fIm);
  return roNewComplexX(LayoutOf(*this), re, im, true, [&](SQuark& r) { r.roDivUpdate(y); });
}

// Single and double left operands: + and * (and - through this - x) are the operand's own second
// stages, which promote into this class.
ANumber& CFRealX::roHelpAddAssign(CFComplex8& in_x) { return in_x.roHelpAddAssign(*this); }
ANumber& CFRealX::roHelpAddAssign(CFComplex4& in_x) { return in_x.roHelpAddAssign(*this); }
ANumber& CFRealX::roHelpAddAssign(CFReal8& in_x) { return in_x.roHelpAddAssign(*this); }
ANumber& CFRealX::roHelpAddAssign(CFReal4& in_x) { return in_x.roHelpAddAssign(*this); }
ANumber& CFRealX::roHelpMultAssign(CFComplex8& in_x) { return in_x.roHelpMultAssign(*this); }
ANumber& CFRealX::roHelpMultAssign(CFComplex4& in_x) { return in_x.roHelpMultAssign(*this); }
ANumber& CFRealX::roHelpMultAssign(CFReal8& in_x) { return in_x.roHelpMultAssign(*this); }
ANumber& CFRealX::roHelpMultAssign(CFReal4& in_x) { return in_x.roHelpMultAssign(*this); }
ANumber& CFRealX::roHelpSubtrAssign(CFComplex8& in_x) {
  return roNegated(in_x.roHelpSubtrAssign(*this));
}
ANumber& CFRealX::roHelpSubtrAssign(CFComplex4& in_x) {
  return roNegated(in_x.roHelpSubtrAssign(*this));
}
ANumber& CFRealX::roHelpSubtrAssign(CFReal8& in_x) {
  return roNegated(in_x.roHelpSubtrAssign(*this));
}
ANumber& CFRealX::roHelpSubtrAssign(CFReal4& in_x) {
  return roNegated(in_x.roHelpSubtrAssign(*this));
}

// x / this for a double: the result starts from the double, at least {1, 2} wide.
ANumber& CFRealX::roHelpDivAssign(CFReal8& in_x) {
  if (bIsZero()) {
    return roDivisionByZero(in_x.dValue == 0.0, "roHelpDivAssign(CFReal8&)");
  }
  const SQuarkOfX y(*this);
  const SMachinePart<double>::SWorking x(in_x.dValue);
  return roNewRealX(UQuarkHead(theQuarkHeadM2, LayoutOf(*this)), x,
                    [&](SQuark& r) { r.roDivUpdate(y); });
}
// x / this for a float: the result holds this, the float enters as {1, 1}.
ANumber& CFRealX::roHelpDivAssign(CFReal4& in_x) {
  if (bIsZero()) {
    return roDivisionByZero(in_x.fValue == 0.0f, "roHelpDivAssign(CFReal4&)");
  }
  const SMachinePart<float>::SWorking x(in_x.fValue);
  return roNewRealX(LayoutOf(*this), SQuarkOfX(*this),
                    [&](SQuark& r) { Combine(r, x, ECombine::kDivInto); });
}

// Exact left operands, converted in the other allocation class.
ANumber& CFRealX::roHelpAddAssign(CFIntegerX& in_x) {
  return roWithInteger(*this, in_x, true, ECombine::kAdd);
}
ANumber& CFRealX::roHelpSubtrAssign(CFIntegerX& in_x) {
  return roWithInteger(*this, in_x, true, ECombine::kSubtr);
}
ANumber& CFRealX::roHelpMultAssign(CFIntegerX& in_x) {
  return roWithInteger(*this, in_x, false, ECombine::kMult);
}
ANumber& CFRealX::roHelpDivAssign(CFIntegerX& in_x) {
  if (bIsZero()) return roNewInfUnsigned();
  return roWithInteger(*this, in_x, false, ECombine::kDivInto);
}
ANumber& CFRealX::roHelpDivRevAssign(CFIntegerX& in_x) {
  return roWithInteger(*this, in_x, false, ECombine::kDivRev);
}
ANumber& CFRealX::roHelpMultRevAssign(CFIntegerX& in_x) { return in_x.roHelpMultAssign(*this); }

ANumber& CFRealX::roHelpAddAssign(CFFractional& in_x) {
  return roWithFraction(*this, in_x, true, ECombine::kAdd);
}
ANumber& CFRealX::roHelpSubtrAssign(CFFractional& in_x) {
  return roWithFraction(*this, in_x, true, ECombine::kSubtr);
}
ANumber& CFRealX::roHelpMultAssign(CFFractional& in_x) {
  return roWithFraction(*this, in_x, false, ECombine::kMult);
}
ANumber& CFRealX::roHelpDivAssign(CFFractional& in_x) {
  if (bIsZero()) return roNewInfUnsigned();
  return roWithFraction(*this, in_x, false, ECombine::kDivInto);
}
ANumber& CFRealX::roHelpDivRevAssign(CFFractional& in_x) {
  return roWithFraction(*this, in_x, false, ECombine::kDivRev);
}
ANumber& CFRealX::roHelpMultRevAssign(CFFractional& in_x) { return in_x.roHelpMultAssign(*this); }

}  // namespace velmora
