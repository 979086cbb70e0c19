// Single and double real sources into complex floating targets. Addition and subtraction touch the
// real part alone, multiplication and division scale both parts; a single or double target is
// written only after a clear status, a multi-precision one is combined in place.
#include "numbers/mixed/inplace_protocol.h"
#include "numbers/real/realx_support.h"

namespace velmora {

namespace {

// Rounding to float can overflow or underflow where the double did not, so callers round first and
// read the status afterwards.
template <class P>
P RoundPart(double in_d) {
  if constexpr (std::is_same_v<P, float>)
    return fNarrowed(in_d);
  else
    return dPassDouble(in_d);
}

template <class P>
P FlushPart(P in_v) {
  // -0.0 compares equal to zero and comes back as +0; a NaN compares unequal and passes through
  // unchanged.
  return in_v == P(0) ? P(0) : in_v;
}

template <class S>
constexpr const char* zSourceName() {
  return std::is_same_v<S, float> ? "CFReal4" : "CFReal8";
}

// Any type not tested here is named CFComplexX, so another machine complex class needs its own
// test.
template <class C>
constexpr const char* zComplexName() {
  if constexpr (std::is_same_v<C, CFComplex4>) return "CFComplex4";
  if constexpr (std::is_same_v<C, CFComplex8>) return "CFComplex8";
  return "CFComplexX";
}

// The references serve for reading the old part and for writing the new one, and their type gives
// the templates below the part format P.
float& rRe(CFComplex4& t) { return t.fRe; }
float& rIm(CFComplex4& t) { return t.fIm; }
double& rRe(CFComplex8& t) { return t.dRe; }
double& rIm(CFComplex8& t) { return t.dIm; }

// A single source into a double part, or a double source into a double part, is exact; only a
// double source into a single part rounds, and only that reads the status.
template <class S, class C>
ANumber& roAssignMachine(C& io_t, S in_y, bool in_bRe, bool in_bWhole, const char* in_zName) {
  using P = std::remove_reference_t<decltype(rRe(io_t))>;
  P v;
  if constexpr (std::is_same_v<S, double> && std::is_same_v<P, float>) {
    v = RoundPart<float>(in_y);
    // The value is still only in v, so a source such as 1e300, far beyond the float range, is
    // caught before the target changes. P is float only for CFComplex4, hence the fixed text.
    CheckInPlaceStatus(zSourceName<S>(), "::", in_zName, "(CFComplex4&)");
    v = FlushPart(v);
  } else {
    v = static_cast<P>(in_y);
  }
  (in_bRe ? rRe(io_t) : rIm(io_t)) = v;
  // in_bWhole may be true only together with in_bRe; otherwise this would wipe the imaginary part
  // just stored.
  if (in_bWhole) rIm(io_t) = P(0);
  return io_t;
}

template <class S>
ANumber& roAssignX(CFComplexX& io_t, S in_y, bool in_bRe, bool in_bWhole) {
  const SMachineView v(in_y);
  // The flag picks the part: true the real one, false the imaginary one. The view binds to the
  // target's own words, so roAssign rounds directly into them.
  SQuarkOfX part(io_t, in_bRe);
  part.roAssign(v);
  // Zeroing the leading mantissa word, which follows the exponent words, is enough to make the
  // imaginary part zero.
  if (in_bWhole) io_t.puIm()[io_t.oHead.unExponentWords] = 0;
  return io_t;
}

// Parts evaluated in double, rounded to the part's format, one status read for both.
template <class S, class C>
ANumber& roUpdateMachine(C& io_t, S in_y, EInPlaceOp in_eOp) {
  using P = std::remove_reference_t<decltype(rRe(io_t))>;
  const bool bBoth = in_eOp == EInPlaceOp::kMult || in_eOp == EInPlaceOp::kDiv;
  // For a float source and float parts a product is exact in double, as 24 + 24 bits fit in 53, so
  // RoundPart is the only rounding.
  const P re = RoundPart<P>(dApplyMachine(rRe(io_t), in_y, in_eOp));
  // For + and - im is just a copy of the old part and is not written back below.
  const P im = bBoth ? RoundPart<P>(dApplyMachine(rIm(io_t), in_y, in_eOp)) : rIm(io_t);
  // Reading once after both parts means trouble in the imaginary part also keeps the real part
  // from being written.
  CheckInPlaceStatus(zSourceName<S>(), "::", zInPlaceOpName(in_eOp), "(", zComplexName<C>(),
                     "&)");
  // A product such as -1 * 0 is -0.0 and is stored as +0.
  rRe(io_t) = FlushPart(re);
  if (bBoth) rIm(io_t) = FlushPart(im);
  return io_t;
}

template <class S>
ANumber& roUpdateX(CFComplexX& io_t, S in_y, EInPlaceOp in_eOp) {
  // The source is widened once without rounding and used for both parts, so rounding is left to
  // the kernels at the target's layout.
  const SMachineView v(in_y);
  if (in_eOp == EInPlaceOp::kMult || in_eOp == EInPlaceOp::kDiv) {
    SQuarkOfX im(io_t, false);
    ApplyInPlace(im, v, in_eOp);
  }
  SQuarkOfX re(io_t, true);
  ApplyInPlace(re, v, in_eOp);
  // Both parts have been changed in place by now, so a throw here does not bring back their old
  // values; roUpdateMachine stores only after its read.
  CheckInPlaceStatus(zSourceName<S>(), "::", zInPlaceOpName(in_eOp), "(CFComplexX&)");
  return io_t;
}

}  // namespace

// The two flags are in_bRe and in_bWhole: true, true assigns the whole number, true, false the
// real part and false, false the imaginary part. The value argument is a member name, read from
// the source object inside each generated method.
#define VELMORA_REAL_INTO_COMPLEX(Class, value)                                                 \
  ANumber& Class::roHelpAssign(CFComplexX& io_t) { return roAssignX(io_t, value, true, true); } \
  ANumber& Class::roHelpAssign(CFComplex8& io_t) {                                            \
    return roAssignMachine(io_t, value, true, true, "roHelpAssign");                          \
  }                                                                                           \
  ANumber& Class::roHelpAssign(CFComplex4& io_t) {                                            \
    return roAssignMachine(io_t, value, true, true, "roHelpAssign");                          \
  }                                                                                           \
  ANumber& Class::roHelpAssignToRe(CFComplexX& io_t) {                                        \
    return roAssignX(io_t, value, true, false);                                               \
  }                                                                                           \
  ANumber& Class::roHelpAssignToRe(CFComplex8& io_t) {                                        \
    return roAssignMachine(io_t, value, true, false, "roHelpAssignToRe");                     \
  }                                                                                           \
  ANumber& Class::roHelpAssignToRe(CFComplex4& io_t) {                                        \
    return roAssignMachine(io_t, value, true, false, "roHelpAssignToRe");                     \
  }                                                                                           \
  ANumber& Class::roHelpAssignToIm(CFComplexX& io_t) {                                        \
    return roAssignX(io_t, value, false, false);                                              \
  }                                                                                           \
  ANumber& Class::roHelpAssignToIm(CFComplex8& io_t) {                                        \
    return roAssignMachine(io_t, value, false, false, "roHelpAssignToIm");                    \
  }                                                                                           \
  ANumber& Class::roHelpAssignToIm(CFComplex4& io_t) {                                        \
    return roAssignMachine(io_t, value, false, false, "roHelpAssignToIm");                    \
  }                                                                                           \
  VELMORA_REAL_INTO_COMPLEX_UPDATE(Class, value, roHelpAddUpdate, EInPlaceOp::kAdd)            \
  VELMORA_REAL_INTO_COMPLEX_UPDATE(Class, value, roHelpSubtrUpdate, EInPlaceOp::kSubtr)        \
  VELMORA_REAL_INTO_COMPLEX_UPDATE(Class, value, roHelpMultUpdate, EInPlaceOp::kMult)          \
  VELMORA_REAL_INTO_COMPLEX_UPDATE(Class, value, roHelpDivUpdate, EInPlaceOp::kDiv)

// This macro may follow the one that uses it, because its name is looked up only when
// VELMORA_REAL_INTO_COMPLEX is expanded below. Both must stay defined until then.
#define VELMORA_REAL_INTO_COMPLEX_UPDATE(Class, value, name, op)                          \
  ANumber& Class::name(CFComplexX& io_t) { return roUpdateX(io_t, value, op); }           \
  ANumber& Class::name(CFComplex8& io_t) { return roUpdateMachine(io_t, value, op); }     \
  ANumber& Class::name(CFComplex4& io_t) { return roUpdateMachine(io_t, value, op); }

VELMORA_REAL_INTO_COMPLEX(CFReal4, fValue)
VELMORA_REAL_INTO_COMPLEX(CFReal8, dValue)
#undef VELMORA_REAL_INTO_COMPLEX
#undef VELMORA_REAL_INTO_COMPLEX_UPDATE

}  // namespace velmora
