// A fraction assigned, added, subtracted, multiplied or divided into a floating target. The
// fraction is never divided in machine arithmetic: it is rounded into a working value (ties away
// from zero), combined with the exactly widened target by the core's kernels and narrowed back,
// so a single or double result is rounded twice.
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {
namespace {

// Sums are set apart because they can cancel leading bits of the operands, which products cannot,
// and so need more words of the fraction.
constexpr bool bIsAdditive(EInPlaceOp in_eOp) {
  return in_eOp == EInPlaceOp::kAdd || in_eOp == EInPlaceOp::kSubtr;
}

// The fraction's working layout for a single or double target: {1, 1} or {1, 2}, twice that in
// sums.
template <class T>
const UQuarkHead& rFractionHead(EInPlaceOp in_eOp) {
  // A complex target counts by the precision of its parts, so CFComplex4 takes the same layouts as
  // CFReal4.
  constexpr bool bSingle = std::is_same_v<T, CFReal4> || std::is_same_v<T, CFComplex4>;
  if (bIsAdditive(in_eOp)) return bSingle ? theQuarkHeadM2 : theQuarkHeadM4;
  return bSingle ? theQuarkHeadM1 : theQuarkHeadM2;
}

// The target's value combined with the working fraction and narrowed; an assignment narrows the
// fraction alone.
template <class Real>
typename SMachineReal<Real>::Value fCombine(typename SMachineReal<Real>::Value in_value,
                                            const SQuark& in_rFraction, EInPlaceOp in_eOp) {
  if (in_eOp == EInPlaceOp::kAssign) return SMachineReal<Real>::fNarrow(in_rFraction);
  // The view works on the by-value parameter, so the target is still unchanged when this returns;
  // the callers store the result themselves.
  SMachineView w(in_value);
  ApplyInPlace(w, in_rFraction, in_eOp);
  return SMachineReal<Real>::fNarrow(w);
}

// Rounds the fraction, combines it with the old value, checks the status and only then stores.
template <class Real>
ANumber& rIntoReal(const CFFractional& in_rFraction, Real& io_rTarget, EInPlaceOp in_eOp) {
  using Tr = SMachineReal<Real>;
  // Room for the largest layout rFractionHead can choose: one exponent word and four mantissa
  // words, for a sum into a double.
  ulong aunWords[5];
  SQuark f(rFractionHead<Real>(in_eOp), aunWords);
  f.roAssign(in_rFraction);
  const auto result = fCombine<Real>(Tr::fValue(io_rTarget), f, in_eOp);
  // Checked before the store, so the target keeps its old value if this throws.
  CheckInPlaceStatus("CFFractional::", zInPlaceOpName(in_eOp), "(", Tr::kzName, "&)");
  Tr::rValue(io_rTarget) = result;
  return io_rTarget;
}

// The machine complex classes by their part precision.
template <class Complex>
struct SComplexParts;
// Names the real class of the parts and gives access to them, so that one rIntoComplex serves both
// precisions. The primary template has no body, so another class fails to compile.
template <>
struct SComplexParts<CFComplex4> {
  using Real = CFReal4;
  static float& rRe(CFComplex4& in_r) { return in_r.fRe; }
  static float& rIm(CFComplex4& in_r) { return in_r.fIm; }
};
template <>
struct SComplexParts<CFComplex8> {
  using Real = CFReal8;
  static double& rRe(CFComplex8& in_r) { return in_r.dRe; }
  static double& rIm(CFComplex8& in_r) { return in_r.dIm; }
};

// Which parts of a complex target a second stage writes.
enum class EPart { kBoth, kRe, kIm };

// Works on local copies of both parts. The fraction is rounded once into f, and the part and the
// operation then decide which copies change.
template <class Complex>
ANumber& rIntoComplex(const CFFractional& in_rFraction, Complex& io_rTarget, EInPlaceOp in_eOp,
                      EPart in_ePart, const char* in_zName) {
  using P = SComplexParts<Complex>;
  using Real = typename P::Real;
  ulong aunWords[5];
  SQuark f(rFractionHead<Complex>(in_eOp), aunWords);
  f.roAssign(in_rFraction);
  auto re = P::rRe(io_rTarget);
  auto im = P::rIm(io_rTarget);
  // This stage is always an assignment, whatever in_eOp says; the real part is written back as it
  // was read.
  if (in_ePart == EPart::kIm) {
    im = fCombine<Real>(im, f, EInPlaceOp::kAssign);
  } else if (in_eOp == EInPlaceOp::kMult || in_eOp == EInPlaceOp::kDiv) {
    // A real factor scales both parts: 3 + 4i times 1/2 gives 1.5 + 2i. Both use the same rounded
    // f.
    SMachineView wIm(im);
    SMachineView wRe(re);
    ApplyInPlace(wIm, f, in_eOp);
    ApplyInPlace(wRe, f, in_eOp);
    re = SMachineReal<Real>::fNarrow(wRe);
    im = SMachineReal<Real>::fNarrow(wIm);
  } else {
    // A real summand reaches the real part only: 3 + 4i plus 1/2 gives 3.5 + 4i. EPart::kRe also
    // comes this way, as an assignment.
    re = fCombine<Real>(re, f, in_eOp);
    // Assigning to the whole number clears the imaginary part, while assigning to the real part
    // alone must keep it.
    if (in_eOp == EInPlaceOp::kAssign && in_ePart == EPart::kBoth) im = 0;
  }
  CheckInPlaceStatus("CFFractional::", in_zName, "(", rClassInfo(Complex::keClass).zName, "&)");
  // Both parts are stored after the check, so a throw cannot leave one new part beside one old
  // one.
  P::rRe(io_rTarget) = re;
  P::rIm(io_rTarget) = im;
  return io_rTarget;
}

// One part of a multi-precision target; sums take the fraction at twice the target's mantissa
// words, products one word more.
void IntoMultiPart(const CFFractional& in_rFraction, SQuark& io_rPart, EInPlaceOp in_eOp) {
  // An assignment is rounded once, straight to the precision of the part, and needs no scratch
  // value.
  if (in_eOp == EInPlaceOp::kAssign) {
    io_rPart.roAssign(in_rFraction);
    return;
  }
  const ulong unM = io_rPart.unMantissaWords();
  // The exponent words match those of the part. With 4 mantissa words in the part, a sum takes the
  // fraction at 8 and a product or quotient at 5.
  SQuarkScratch f(UQuarkHead(io_rPart.unExponentWords(), bIsAdditive(in_eOp) ? 2 * unM : unM + 1));
  f.roAssign(in_rFraction);
  ApplyInPlace(io_rPart, f, in_eOp);
}

ANumber& rIntoRealX(const CFFractional& in_rFraction, CFRealX& io_rTarget, EInPlaceOp in_eOp) {
  // The target is changed through t, so no separate store follows as it does in rIntoReal.
  SQuarkOfX t(io_rTarget);
  IntoMultiPart(in_rFraction, t, in_eOp);
  // The status is looked at only after arithmetic; a plain assignment returns without this check.
  if (in_eOp != EInPlaceOp::kAssign)
    CheckInPlaceStatus("CFFractional::", zInPlaceOpName(in_eOp), "(CFRealX&)");
  return io_rTarget;
}

// Settles the assignments first, each with its own return, so that the code after them deals only
// with arithmetic on the whole number.
ANumber& rIntoComplexX(const CFFractional& in_rFraction, CFComplexX& io_rTarget,
                       EInPlaceOp in_eOp, EPart in_ePart, const char* in_zName) {
  const ulong unE = io_rTarget.oHead.unExponentWords;
  const ulong unM = io_rTarget.oHead.unMantissaWords;
  // The flag selects the part: true for the real one, false for the imaginary one.
  SQuarkOfX re(io_rTarget, true);
  SQuarkOfX im(io_rTarget, false);
  // A single-part stage assigns without looking at in_eOp and leaves the other part alone.
  if (in_ePart == EPart::kRe) {
    re.roAssign(in_rFraction);
    return io_rTarget;
  }
  if (in_ePart == EPart::kIm) {
    im.roAssign(in_rFraction);
    return io_rTarget;
  }
  if (in_eOp == EInPlaceOp::kAssign) {
    re.roAssign(in_rFraction);
    // The fraction is real, so assigning it to the whole number must clear what the imaginary part
    // held.
    im.SetZero();
    return io_rTarget;
  }
  if (in_eOp == EInPlaceOp::kMult || in_eOp == EInPlaceOp::kDiv) {
    // One scratch value serves both parts, so the fraction is rounded once. Calling IntoMultiPart
    // for each part would round it twice to the same unM + 1 words.
    SQuarkScratch f(UQuarkHead(unE, unM + 1));
    f.roAssign(in_rFraction);
    ApplyInPlace(im, f, in_eOp);
    ApplyInPlace(re, f, in_eOp);
  } else {
    // Sums leave the imaginary part untouched.
    IntoMultiPart(in_rFraction, re, in_eOp);
  }
  CheckInPlaceStatus("CFFractional::", in_zName, "(CFComplexX&)");
  return io_rTarget;
}

// The rInto overloads give the macros below one name to call; the static type of the target picks
// the real, complex or multi-precision path.
ANumber& rInto(const CFFractional& in_rF, CFReal4& io_r, EInPlaceOp in_eOp) {
  return rIntoReal(in_rF, io_r, in_eOp);
}
ANumber& rInto(const CFFractional& in_rF, CFReal8& io_r, EInPlaceOp in_eOp) {
  return rIntoReal(in_rF, io_r, in_eOp);
}
ANumber& rInto(const CFFractional& in_rF, CFRealX& io_r, EInPlaceOp in_eOp) {
  return rIntoRealX(in_rF, io_r, in_eOp);
}
// A complex target passes EPart::kBoth here, since the operation concerns the whole number; single
// parts go through rIntoPart.
ANumber& rInto(const CFFractional& in_rF, CFComplex4& io_r, EInPlaceOp in_eOp) {
  return rIntoComplex(in_rF, io_r, in_eOp, EPart::kBoth, zInPlaceOpName(in_eOp));
}
ANumber& rInto(const CFFractional& in_rF, CFComplex8& io_r, EInPlaceOp in_eOp) {
  return rIntoComplex(in_rF, io_r, in_eOp, EPart::kBoth, zInPlaceOpName(in_eOp));
}
ANumber& rInto(const CFFractional& in_rF, CFComplexX& io_r, EInPlaceOp in_eOp) {
  return rIntoComplexX(in_rF, io_r, in_eOp, EPart::kBoth, zInPlaceOpName(in_eOp));
}

// Fixes the operation to an assignment. The method name is passed in because zInPlaceOpName knows
// the operation but not the part.
ANumber& rIntoPart(const CFFractional& in_rF, CFComplex4& io_r, EPart in_ePart, const char* in_z) {
  return rIntoComplex(in_rF, io_r, EInPlaceOp::kAssign, in_ePart, in_z);
}
ANumber& rIntoPart(const CFFractional& in_rF, CFComplex8& io_r, EPart in_ePart, const char* in_z) {
  return rIntoComplex(in_rF, io_r, EInPlaceOp::kAssign, in_ePart, in_z);
}
ANumber& rIntoPart(const CFFractional& in_rF, CFComplexX& io_r, EPart in_ePart, const char* in_z) {
  return rIntoComplexX(in_rF, io_r, EInPlaceOp::kAssign, in_ePart, in_z);
}

}  // namespace

// Defines one method for each of the six floating targets; overload resolution on io_r finds the
// matching rInto, so a new target class needs both an overload and a row here.
#define VELMORA_FRACTION_INTO(name, op)                                                   \
  ANumber& CFFractional::name(CFComplexX& io_r) { return rInto(*this, io_r, op); }       \
  ANumber& CFFractional::name(CFComplex8& io_r) { return rInto(*this, io_r, op); }       \
  ANumber& CFFractional::name(CFComplex4& io_r) { return rInto(*this, io_r, op); }       \
  ANumber& CFFractional::name(CFRealX& io_r) { return rInto(*this, io_r, op); }          \
  ANumber& CFFractional::name(CFReal8& io_r) { return rInto(*this, io_r, op); }          \
  ANumber& CFFractional::name(CFReal4& io_r) { return rInto(*this, io_r, op); }

// Each use fixes one operation, which also supplies the name shown in the status message.
VELMORA_FRACTION_INTO(roHelpAssign, EInPlaceOp::kAssign)
VELMORA_FRACTION_INTO(roHelpAddUpdate, EInPlaceOp::kAdd)
VELMORA_FRACTION_INTO(roHelpSubtrUpdate, EInPlaceOp::kSubtr)
VELMORA_FRACTION_INTO(roHelpMultUpdate, EInPlaceOp::kMult)
VELMORA_FRACTION_INTO(roHelpDivUpdate, EInPlaceOp::kDiv)
#undef VELMORA_FRACTION_INTO

#define VELMORA_FRACTION_INTO_PART(name, part)                                            \
  ANumber& CFFractional::name(CFComplexX& io_r) { return rIntoPart(*this, io_r, part, #name); } \
  ANumber& CFFractional::name(CFComplex8& io_r) { return rIntoPart(*this, io_r, part, #name); } \
  ANumber& CFFractional::name(CFComplex4& io_r) { return rIntoPart(*this, io_r, part, #name); }

VELMORA_FRACTION_INTO_PART(roHelpAssignToRe, EPart::kRe)
VELMORA_FRACTION_INTO_PART(roHelpAssignToIm, EPart::kIm)
#undef VELMORA_FRACTION_INTO_PART

}  // namespace velmora
