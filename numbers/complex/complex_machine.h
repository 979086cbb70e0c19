#pragma once
// Shared pieces of the complex classes: the parts of a single or double complex number as one
// type, complex working values of the multi-precision format on the stack, and the whole-number
// view of a multi-precision complex that the core's complex kernels take.
#include <type_traits>

#include "mpcore/quark_head.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/mixed/machine_parts.h"
#include "runtime/fp_status.h"

namespace velmora {

template <class Complex>
struct SComplexMachine;

template <>
struct SComplexMachine<CFComplex4> {
  using Part = float;
  static constexpr const char* kzName = "CFComplex4";
  static float& rRe(CFComplex4& in_r) { return in_r.fRe; }
  static float& rIm(CFComplex4& in_r) { return in_r.fIm; }
  static float fRe(const CFComplex4& in_r) { return in_r.fRe; }
  static float fIm(const CFComplex4& in_r) { return in_r.fIm; }
};

template <>
struct SComplexMachine<CFComplex8> {
  using Part = double;
  static constexpr const char* kzName = "CFComplex8";
  static double& rRe(CFComplex8& in_r) { return in_r.dRe; }
  static double& rIm(CFComplex8& in_r) { return in_r.dIm; }
  static double fRe(const CFComplex8& in_r) { return in_r.dRe; }
  static double fIm(const CFComplex8& in_r) { return in_r.dIm; }
};

template <class Complex>
constexpr const char* zComplexName() {
  if constexpr (std::is_same_v<Complex, CFComplexX>)
    return "CFComplexX";
  else
    return SComplexMachine<Complex>::kzName;
}

template <class Complex>
constexpr bool bIsSingleComplex() {
  return std::is_same_v<Complex, CFComplex4>;
}

template <class Complex>
using PartOf = typename SComplexMachine<Complex>::Part;

// A single or double complex number as exact doubles.
struct SMachineComplex {
  double re;
  double im;
  bool bSingle;
};

inline SMachineComplex sMachine(const CFComplex4& in_r) { return {in_r.fRe, in_r.fIm, true}; }
inline SMachineComplex sMachine(const CFComplex8& in_r) { return {in_r.dRe, in_r.dIm, false}; }

// The parts as the operands of one attempt (pFormed): an attempt computes from them anew, never
// from what an earlier attempt on the same parts left in registers.
inline SMachineComplex sFormed(const SMachineComplex& in_x) {
  return {pFormed(in_x.re), pFormed(in_x.im), in_x.bSingle};
}

// Stores both temporaries of an operation whose status read clear (each already rounded to the
// part's format); a zero of either sign as +0.
template <class Complex>
Complex& rStoreFlushed(Complex& io_r, double in_dRe, double in_dIm) {
  using M = SComplexMachine<Complex>;
  using P = PartOf<Complex>;
  M::rRe(io_r) = in_dRe == 0.0 ? P(0) : static_cast<P>(in_dRe);
  M::rIm(io_r) = in_dIm == 0.0 ? P(0) : static_cast<P>(in_dIm);
  return io_r;
}

// A double rounded to the working precision P at run time and passed through memory, so that a
// denormal shows in the status.
template <class P>
double dRoundTo(double in_d) {
  if constexpr (std::is_same_v<P, float>)
    return fNarrowed(in_d);
  else
    return dPassDouble(in_d);
}

// A complex value on the stack in a layout of one exponent word and up to three mantissa words,
// described by the shared descriptor given; it starts as zero.
class SComplexWork : public SQuark {
 public:
  explicit SComplexWork(const UQuarkHead& in_rHead) : SQuark(in_rHead, aunWords) {}
  SComplexWork(const SComplexWork&) = delete;
  SComplexWork& operator=(const SComplexWork&) = delete;

  SQuark sPart(bool in_bRealPart) const {
    SQuark part;
    return part.roSetPartView(*this, in_bRealPart);
  }
  // The parts exactly, from floats or doubles (rounded only when the layout is shorter).
  SComplexWork& roSet(double in_dRe, double in_dIm) {
    sPart(true).roAssign(SQuarkM2(in_dRe));
    sPart(false).roAssign(SQuarkM2(in_dIm));
    return *this;
  }

 private:
  ulong aunWords[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// A real working value on the stack in {1, M}, M at most 3.
class SRealWork : public SQuark {
 public:
  explicit SRealWork(const UQuarkHead& in_rHead) : SQuark(in_rHead, aunWords) {}
  SRealWork(const SRealWork&) = delete;
  SRealWork& operator=(const SRealWork&) = delete;

 private:
  ulong aunWords[4] = {0, 0, 0, 0};
};

// The whole number as one complex value of the core (its parts follow each other).
inline SQuark sWhole(const CFComplexX& in_r) {
  return SQuark(in_r.oHead, const_cast<ulong*>(in_r.puRe()));
}

// One part, viewed with the number's own layout.
inline SQuark sPartOf(const CFComplexX& in_r, bool in_bRealPart) {
  return SQuark(in_r.oHead, const_cast<ulong*>(in_bRealPart ? in_r.puRe() : in_r.puIm()));
}

// The descriptor of {1, M} for M from 1 to 3.
inline const UQuarkHead& rShortHead(ulong in_unMantissaWords) {
  return in_unMantissaWords == 1 ? theQuarkHeadM1
                                 : in_unMantissaWords == 2 ? theQuarkHeadM2 : theQuarkHeadM3;
}

}  // namespace velmora
