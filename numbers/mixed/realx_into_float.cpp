// A multi-precision real source into floating targets of every class: single and double targets
// are widened exactly, combined by the core's kernels and narrowed, and written only after a clear
// status; multi-precision targets are combined in place in their own layout.
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/mixed/machine_parts.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"

namespace velmora {

namespace {

// Both overloads return a reference to the stored value, so one template can read the old value,
// write the new one and take the machine type from the return type: float for CFReal4, double for
// CFReal8.
float& rPart(CFReal4& t) { return t.fValue; }
double& rPart(CFReal8& t) { return t.dValue; }

template <class T>
ANumber& roAssignMachine(T& io_t, const CFRealX& in_y, const char* in_zTarget) {
  using P = std::remove_reference_t<decltype(rPart(io_t))>;
  const P v = SMachinePart<P>::Narrow(SQuarkOfX(in_y));
  // The narrowed value waits in v until the status has been read; if this throws, the target still
  // holds its old number. For a CFReal8 the location reads CFRealX::roHelpAssign(CFReal8&).
  iThrowOnFpStatus("CFRealX::roHelpAssign(", in_zTarget, "&)");
  rPart(io_t) = v;
  return io_t;
}

template <class T>
ANumber& roUpdateMachine(T& io_t, const CFRealX& in_y, EUpdate in_eOp, const char* in_zName,
                         const char* in_zTarget) {
  const auto v = CombineMachinePart(rPart(io_t), SQuarkOfX(in_y), in_eOp);
  iThrowOnFpStatus("CFRealX::", in_zName, "(", in_zTarget, "&)");
  rPart(io_t) = v;
  return io_t;
}

// Complex single and double targets: real part alone for + and -, both parts for * and /.
template <class C, class P>
ANumber& roUpdateMachineComplex(C& io_t, P& io_re, P& io_im, const CFRealX& in_y, EUpdate in_eOp,
                                const char* in_zName, const char* in_zTarget) {
  const SQuarkOfX y(in_y);
  // Both parts are worked out in locals and the status is read once, after both and before either
  // store, so an error in the imaginary part also keeps the real part from changing.
  const P re = CombineMachinePart(io_re, y, in_eOp);
  const bool bBoth = in_eOp == EUpdate::kMult || in_eOp == EUpdate::kDiv;
  // For + and - the old imaginary part is carried over, so the store below writes back the same
  // value. With a target of 3+4i and a source of 2, kMult gives 6 and 8, while kAdd gives 5 and
  // leaves 4.
  const P im = bBoth ? CombineMachinePart(io_im, y, in_eOp) : io_im;
  iThrowOnFpStatus("CFRealX::", in_zName, "(", in_zTarget, "&)");
  io_re = re;
  io_im = im;
  return io_t;
}

// Assignment to the whole number (imaginary part +0), or to one part.
template <class C, class P>
ANumber& roAssignMachineComplex(C& io_t, P& io_part, P* io_pOther, const CFRealX& in_y,
                                const char* in_zName, const char* in_zTarget) {
  const P v = SMachinePart<P>::Narrow(SQuarkOfX(in_y));
  iThrowOnFpStatus("CFRealX::", in_zName, "(", in_zTarget, "&)");
  io_part = v;
  // A null io_pOther means the other part keeps its value; otherwise it becomes +0, and only after
  // the status check, so a throw leaves both parts as they were.
  if (io_pOther != nullptr) *io_pOther = P(0);
  return io_t;
}

ANumber& roUpdateX(CFRealX& io_t, const CFRealX& in_y, EUpdate in_eOp, const char* in_zName) {
  SQuarkOfX t(io_t);
  // t is a view on the target's own words, so the number has already been updated when the status
  // is read: unlike in the machine helpers above, a throw here does not bring back the old value.
  ApplyUpdate(t, SQuarkOfX(in_y), in_eOp);
  iThrowOnFpStatus("CFRealX::", in_zName, "(CFRealX&)");
  return io_t;
}

ANumber& roUpdateComplexX(CFComplexX& io_t, const CFRealX& in_y, EUpdate in_eOp,
                          const char* in_zName) {
  const SQuarkOfX y(in_y);
  // A real factor or divisor scales both parts, whereas a real summand only moves the real one, so
  // the imaginary view is not even built for + and -.
  if (in_eOp == EUpdate::kMult || in_eOp == EUpdate::kDiv) {
    SQuarkOfX im(io_t, false);
    ApplyUpdate(im, y, in_eOp);
  }
  SQuarkOfX re(io_t, true);
  ApplyUpdate(re, y, in_eOp);
  iThrowOnFpStatus("CFRealX::", in_zName, "(CFComplexX&)");
  return io_t;
}

}  // namespace

// Assignment.
ANumber& CFRealX::roHelpAssign(CFComplexX& io_t) {
  SQuarkOfX re(io_t, true);
  re.roAssign(SQuarkOfX(*this));
  iThrowOnFpStatus("CFRealX::roHelpAssign(CFComplexX&)");
  SQuarkOfX(io_t, false).SetZero();
  return io_t;
}
// Handing over the address of the imaginary part is what makes the helper clear it;
// roHelpAssignToRe passes null there instead.
ANumber& CFRealX::roHelpAssign(CFComplex8& io_t) {
  return roAssignMachineComplex(io_t, io_t.dRe, &io_t.dIm, *this, "roHelpAssign", "CFComplex8");
}
ANumber& CFRealX::roHelpAssign(CFComplex4& io_t) {
  return roAssignMachineComplex(io_t, io_t.fRe, &io_t.fIm, *this, "roHelpAssign", "CFComplex4");
}
ANumber& CFRealX::roHelpAssign(CFRealX& io_t) {
  SQuarkOfX(io_t).roAssign(SQuarkOfX(*this));
  iThrowOnFpStatus("CFRealX::roHelpAssign(CFRealX&)");
  return io_t;
}
ANumber& CFRealX::roHelpAssign(CFReal8& io_t) { return roAssignMachine(io_t, *this, "CFReal8"); }
ANumber& CFRealX::roHelpAssign(CFReal4& io_t) { return roAssignMachine(io_t, *this, "CFReal4"); }

// The four updates, each over the six targets.
#define VELMORA_REALX_UPDATES(name, op)                                                      \
  ANumber& CFRealX::name(CFComplexX& io_t) { return roUpdateComplexX(io_t, *this, op, #name); } \
  ANumber& CFRealX::name(CFComplex8& io_t) {                                                 \
    return roUpdateMachineComplex(io_t, io_t.dRe, io_t.dIm, *this, op, #name, "CFComplex8"); \
  }                                                                                          \
  ANumber& CFRealX::name(CFComplex4& io_t) {                                                 \
    return roUpdateMachineComplex(io_t, io_t.fRe, io_t.fIm, *this, op, #name, "CFComplex4"); \
  }                                                                                          \
  ANumber& CFRealX::name(CFRealX& io_t) { return roUpdateX(io_t, *this, op, #name); }        \
  ANumber& CFRealX::name(CFReal8& io_t) {                                                    \
    return roUpdateMachine(io_t, *this, op, #name, "CFReal8");                               \
  }                                                                                          \
  ANumber& CFRealX::name(CFReal4& io_t) {                                                    \
    return roUpdateMachine(io_t, *this, op, #name, "CFReal4");                               \
  }

// Each line defines six overloads. The method name is turned into text for the error location, so
// roHelpAddUpdate on a CFReal8 reports CFRealX::roHelpAddUpdate(CFReal8&).
VELMORA_REALX_UPDATES(roHelpAddUpdate, EUpdate::kAdd)
VELMORA_REALX_UPDATES(roHelpSubtrUpdate, EUpdate::kSubtr)
VELMORA_REALX_UPDATES(roHelpMultUpdate, EUpdate::kMult)
VELMORA_REALX_UPDATES(roHelpDivUpdate, EUpdate::kDiv)
#undef VELMORA_REALX_UPDATES

// One part of a complex target; the other part is never touched.
ANumber& CFRealX::roHelpAssignToRe(CFComplexX& io_t) {
  SQuarkOfX(io_t, true).roAssign(SQuarkOfX(*this));
  iThrowOnFpStatus("CFRealX::roHelpAssignToRe(CFComplexX&)");
  return io_t;
}
ANumber& CFRealX::roHelpAssignToRe(CFComplex8& io_t) {
  // The null is cast because a bare nullptr has no pointer type from which the template could
  // deduce P, and the call would not compile.
  return roAssignMachineComplex(io_t, io_t.dRe, static_cast<double*>(nullptr), *this,
                                "roHelpAssignToRe", "CFComplex8");
}
ANumber& CFRealX::roHelpAssignToRe(CFComplex4& io_t) {
  return roAssignMachineComplex(io_t, io_t.fRe, static_cast<float*>(nullptr), *this,
                                "roHelpAssignToRe", "CFComplex4");
}
ANumber& CFRealX::roHelpAssignToIm(CFComplexX& io_t) {
  SQuarkOfX(io_t, false).roAssign(SQuarkOfX(*this));
  iThrowOnFpStatus("CFRealX::roHelpAssignToIm(CFComplexX&)");
  return io_t;
}
ANumber& CFRealX::roHelpAssignToIm(CFComplex8& io_t) {
  // Here the imaginary part is the one written, and the null keeps the real part out of it.
  return roAssignMachineComplex(io_t, io_t.dIm, static_cast<double*>(nullptr), *this,
                                "roHelpAssignToIm", "CFComplex8");
}
ANumber& CFRealX::roHelpAssignToIm(CFComplex4& io_t) {
  return roAssignMachineComplex(io_t, io_t.fIm, static_cast<float*>(nullptr), *this,
                                "roHelpAssignToIm", "CFComplex4");
}

}  // namespace velmora
