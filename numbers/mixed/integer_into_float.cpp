// Integer sources into floating targets. A 32-bit integer hands its value to the target's own
// operation with a machine long; a multi-word integer computes in the multi-precision format:
// exact working values of single and double targets, narrowed after the kernels, or the target's
// own words with the integer in a working value sized to it.
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {

// 32-bit integers: the target's operations with a machine long.
#define VELMORA_INTEGER4_INTO(Target)                                                        \
  ANumber& CFInteger4::roHelpAssign(Target& io_t) { return io_t.operator=(sValue); }         \
  ANumber& CFInteger4::roHelpAddUpdate(Target& io_t) { return io_t.operator+=(sValue); }     \
  ANumber& CFInteger4::roHelpSubtrUpdate(Target& io_t) { return io_t.operator-=(sValue); }   \
  ANumber& CFInteger4::roHelpMultUpdate(Target& io_t) { return io_t.operator*=(sValue); }    \
  ANumber& CFInteger4::roHelpDivUpdate(Target& io_t) { return io_t.operator/=(sValue); }
// Calling the operator by name hands sValue to the target's own overload, so these bodies compute
// nothing and read no status themselves. Each line defines all five operations for one target;
// another target class needs a line of its own.
VELMORA_INTEGER4_INTO(CFComplexX)
VELMORA_INTEGER4_INTO(CFComplex8)
VELMORA_INTEGER4_INTO(CFComplex4)
VELMORA_INTEGER4_INTO(CFRealX)
VELMORA_INTEGER4_INTO(CFReal8)
VELMORA_INTEGER4_INTO(CFReal4)
#undef VELMORA_INTEGER4_INTO

#define VELMORA_INTEGER4_INTO_PART(Target)                                                      \
  ANumber& CFInteger4::roHelpAssignToRe(Target& io_t) { return io_t.roAssignToRe(sValue); }     \
  ANumber& CFInteger4::roHelpAssignToIm(Target& io_t) { return io_t.roAssignToIm(sValue); }
VELMORA_INTEGER4_INTO_PART(CFComplexX)
VELMORA_INTEGER4_INTO_PART(CFComplex8)
VELMORA_INTEGER4_INTO_PART(CFComplex4)
#undef VELMORA_INTEGER4_INTO_PART

namespace {

// A working value of up to {1, 4} in local storage.
class SLocalQuark : public SQuark {
 public:
  // The base receives the address of aunWords before that member is initialized, and the zeros are
  // written only afterwards. No value can be set through the base here; roAssign has to fill the
  // words later.
  explicit SLocalQuark(const UQuarkHead& in_rHead) : SQuark(in_rHead, aunWords) {}
  SLocalQuark(const SLocalQuark&) = delete;
  // One exponent word and four mantissa words make five, enough for theQuarkHeadM4, the longest
  // layout rIntegerLayout returns.
  ulong aunWords[5] = {0, 0, 0, 0, 0};
};

// Working layouts of the integer for a single part ({1, 1}, and {1, 2} for + and -) and a double
// part ({1, 2}, and {1, 4} for + and -).
template <class P>
const UQuarkHead& rIntegerLayout(EInPlaceOp in_eOp) {
  // Cancellation is why + and - take a longer integer. 2^40 + 1 has 41 bits; {1, 1} keeps 31 and
  // would store 2^40, so adding it to a part of -2^40 would give 0, while {1, 2} keeps 63 bits and
  // holds the final 1.
  const bool bAdditive = in_eOp == EInPlaceOp::kAdd || in_eOp == EInPlaceOp::kSubtr;
  if constexpr (std::is_same_v<P, float>) return bAdditive ? theQuarkHeadM2 : theQuarkHeadM1;
  return bAdditive ? theQuarkHeadM4 : theQuarkHeadM2;
}

// Both branches send the rounded value through fPassFloat or dPassDouble, so narrowing has to come
// before the status read for range trouble in this last rounding to be seen.
template <class P>
P Narrow(const SQuark& in_r) {
  if constexpr (std::is_same_v<P, float>)
    return fPassFloat(in_r.fGetFloat());
  else
    return dPassDouble(in_r.dGetDouble());
}

// t op x for a single or double part t.
template <class P>
P CombinePart(P in_t, const SLocalQuark& in_rInteger, EInPlaceOp in_eOp) {
  // The old part plays no role in an assignment; the integer was already rounded into its working
  // layout by the caller.
  if (in_eOp == EInPlaceOp::kAssign) return Narrow<P>(in_rInteger);
  SMachineView w(in_t);
  // w is the left operand, which matters for - and /: a part of 10 with the integer 4 gives 6 and
  // 2.5. The target keeps its old value meanwhile, as w works on its own words.
  ApplyInPlace(w, in_rInteger, in_eOp);
  return Narrow<P>(w);
}

// The last return takes every type not tested above it, so a new target class without its own test
// would be reported as CFComplexX.
template <class T>
constexpr const char* zTargetName() {
  if constexpr (std::is_same_v<T, CFReal4>) return "CFReal4";
  if constexpr (std::is_same_v<T, CFReal8>) return "CFReal8";
  if constexpr (std::is_same_v<T, CFComplex4>) return "CFComplex4";
  if constexpr (std::is_same_v<T, CFComplex8>) return "CFComplex8";
  if constexpr (std::is_same_v<T, CFRealX>) return "CFRealX";
  return "CFComplexX";
}

float& rRe(CFComplex4& t) { return t.fRe; }
float& rIm(CFComplex4& t) { return t.fIm; }
double& rRe(CFComplex8& t) { return t.dRe; }
double& rIm(CFComplex8& t) { return t.dIm; }
// A real number counts as its own real part, which lets roIntoMachine serve both kinds. It has no
// rIm, so uses of rIm must stay inside the bComplex branches.
float& rRe(CFReal4& t) { return t.fValue; }
double& rRe(CFReal8& t) { return t.dValue; }

// Which parts an operation writes: the real part (or the whole real number), the imaginary part
// alone, or both.
enum class EParts { kRe, kIm, kBoth };

EParts ePartsOf(EInPlaceOp in_eOp) {
  // With the integer 2, (3 + 4i) + 2 is 5 + 4i but (3 + 4i) * 2 is 6 + 8i. Assignment also yields
  // kRe, because its imaginary part is cleared separately.
  return in_eOp == EInPlaceOp::kMult || in_eOp == EInPlaceOp::kDiv ? EParts::kBoth : EParts::kRe;
}

// A whole assignment also makes the imaginary part +0, after the status read.
template <class T>
ANumber& roIntoMachine(T& io_t, const CFIntegerX& in_x, EInPlaceOp in_eOp, EParts in_eParts,
                       const char* in_zName, bool in_bWhole = true) {
  using P = std::remove_reference_t<decltype(rRe(io_t))>;
  SLocalQuark a(rIntegerLayout<P>(in_eOp));
  // One conversion serves both parts; CombinePart takes the integer as const.
  a.roAssign(in_x);
  constexpr bool bComplex = std::is_same_v<T, CFComplex4> || std::is_same_v<T, CFComplex8>;
  P re{};
  P im{};
  if (in_eParts != EParts::kIm) re = CombinePart(rRe(io_t), a, in_eOp);
  if constexpr (bComplex) {
    if (in_eParts == EParts::kIm) im = CombinePart(rIm(io_t), a, EInPlaceOp::kAssign);
    if (in_eParts == EParts::kBoth) im = CombinePart(rIm(io_t), a, in_eOp);
  }
  // The results are complete in re and im and nothing is stored yet, so a throw leaves the whole
  // target unchanged.
  CheckInPlaceStatus("CFIntegerX::", in_zName, "(", zTargetName<T>(), "&)");
  if (in_eParts != EParts::kIm) rRe(io_t) = re;
  if constexpr (bComplex) {
    if (in_eParts != EParts::kRe) rIm(io_t) = im;
    // The ToRe and ToIm callers pass in_bWhole as false. With true, the first would lose the
    // imaginary part it must keep and the second the value stored one line earlier.
    if (in_eOp == EInPlaceOp::kAssign && in_bWhole) rIm(io_t) = P(0);
  }
  return io_t;
}

// A multi-precision target or part: assignments round straight into its words and read no status;
// the arithmetic takes the integer in a working value no longer than it needs.
ANumber& roIntoWords(ANumber& io_rTarget, const UQuarkHead& in_rHead, ulong* in_puRe,
                     ulong* in_puIm, const CFIntegerX& in_x, EInPlaceOp in_eOp,
                     const char* in_zName, const char* in_zTarget) {
  if (in_eOp == EInPlaceOp::kAssign) {
    // Only the words behind in_puRe are written here; in_puIm is ignored, so a whole complex
    // assignment must clear its imaginary part in the caller.
    SQuarkOver(in_rHead, in_puRe).roAssign(in_x);
    return io_rTarget;
  }
  const bool bAdditive = in_eOp == EInPlaceOp::kAdd || in_eOp == EInPlaceOp::kSubtr;
  const ulong unM = in_rHead.unMantissaWords;
  // With M = 4 the bound is 8 words for + and -, where leading words may cancel, and 5 for * and
  // /.
  SQuarkScratch a(UQuarkHead(in_rHead.unExponentWords,
                             unIntegerWordsBounded(in_x, bAdditive ? 2 * unM : unM + 1)));
  a.roAssign(in_x);
  // in_puIm is null for a real target, and + and - leave an imaginary part as it is.
  if (in_puIm != nullptr && !bAdditive) {
    SQuarkOver im(in_rHead, in_puIm);
    ApplyInPlace(im, a, in_eOp);
  }
  SQuarkOver re(in_rHead, in_puRe);
  ApplyInPlace(re, a, in_eOp);
  // The kernels have worked on the target's own words, so they are already updated when this read
  // throws, unlike in roIntoMachine.
  CheckInPlaceStatus("CFIntegerX::", in_zName, "(", in_zTarget, "&)");
  return io_rTarget;
}

}  // namespace

// The exponent words come first, so index unExponentWords is the leading mantissa word, and
// clearing it makes the imaginary part zero.
#define VELMORA_INTEGERX_INTO(name, op)                                                       \
  ANumber& CFIntegerX::name(CFComplexX& io_t) {                                               \
    ANumber& r = roIntoWords(io_t, io_t.oHead, io_t.puRe(), io_t.puIm(), *this, op, #name,    \
                             "CFComplexX");                                                   \
    if (op == EInPlaceOp::kAssign) io_t.puIm()[io_t.oHead.unExponentWords] = 0;               \
    return r;                                                                                 \
  }                                                                                           \
  ANumber& CFIntegerX::name(CFComplex8& io_t) {                                               \
    return roIntoMachine(io_t, *this, op, ePartsOf(op), #name);                               \
  }                                                                                           \
  ANumber& CFIntegerX::name(CFComplex4& io_t) {                                               \
    return roIntoMachine(io_t, *this, op, ePartsOf(op), #name);                               \
  }                                                                                           \
  ANumber& CFIntegerX::name(CFRealX& io_t) {                                                  \
    return roIntoWords(io_t, io_t.oHead, io_t.puWords(), nullptr, *this, op, #name, "CFRealX"); \
  }                                                                                           \
  ANumber& CFIntegerX::name(CFReal8& io_t) {                                                  \
    return roIntoMachine(io_t, *this, op, EParts::kRe, #name);                                \
  }                                                                                           \
  ANumber& CFIntegerX::name(CFReal4& io_t) {                                                  \
    return roIntoMachine(io_t, *this, op, EParts::kRe, #name);                                \
  }
VELMORA_INTEGERX_INTO(roHelpAssign, EInPlaceOp::kAssign)
VELMORA_INTEGERX_INTO(roHelpAddUpdate, EInPlaceOp::kAdd)
VELMORA_INTEGERX_INTO(roHelpSubtrUpdate, EInPlaceOp::kSubtr)
VELMORA_INTEGERX_INTO(roHelpMultUpdate, EInPlaceOp::kMult)
VELMORA_INTEGERX_INTO(roHelpDivUpdate, EInPlaceOp::kDiv)
#undef VELMORA_INTEGERX_INTO

ANumber& CFIntegerX::roHelpAssignToRe(CFComplexX& io_t) {
  return roIntoWords(io_t, io_t.oHead, io_t.puRe(), nullptr, *this, EInPlaceOp::kAssign,
                     "roHelpAssignToRe", "CFComplexX");
}
// The imaginary words go in as in_puRe, the one pointer an assignment writes; the real part stays
// untouched.
ANumber& CFIntegerX::roHelpAssignToIm(CFComplexX& io_t) {
  return roIntoWords(io_t, io_t.oHead, io_t.puIm(), nullptr, *this, EInPlaceOp::kAssign,
                     "roHelpAssignToIm", "CFComplexX");
}
ANumber& CFIntegerX::roHelpAssignToRe(CFComplex8& io_t) {
  return roIntoMachine(io_t, *this, EInPlaceOp::kAssign, EParts::kRe, "roHelpAssignToRe",
                       false);
}
ANumber& CFIntegerX::roHelpAssignToRe(CFComplex4& io_t) {
  return roIntoMachine(io_t, *this, EInPlaceOp::kAssign, EParts::kRe, "roHelpAssignToRe",
                       false);
}
ANumber& CFIntegerX::roHelpAssignToIm(CFComplex8& io_t) {
  return roIntoMachine(io_t, *this, EInPlaceOp::kAssign, EParts::kIm, "roHelpAssignToIm",
                       false);
}
ANumber& CFIntegerX::roHelpAssignToIm(CFComplex4& io_t) {
  return roIntoMachine(io_t, *this, EInPlaceOp::kAssign, EParts::kIm, "roHelpAssignToIm",
                       false);
}

}  // namespace velmora
