#pragma once
// Shared pieces of the complex number tests: results as text (class and exact bits), plain C++
// replays of single and double attempts with the processor's own flags (<cfenv>, and MXCSR for the
// denormal operand), values of the multi-precision format set from machine numbers, and the
// normwise error against MPC.
#include <gtest/gtest.h>
#include <mpc.h>
#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/case_counts.h"

namespace velmora::test {

// Random tables shrink under the sanitizer build, which is many times slower.
inline constexpr int kCaseDivisor = nCasesOf(1, 15);

inline std::string sWords(const ulong* in_pu, const UQuarkHead& in_rHead) {
  std::ostringstream s;
  s << std::hex;
  // A zero part is its zero first mantissa word; its exponent words mean nothing.
  if (in_pu[in_rHead.unExponentWords] == 0) return "0";
  for (ulong i = 0; i < in_rHead.unGetWords(); ++i) s << (i ? " " : "") << in_pu[i];
  return s.str();
}

// Class and exact contents of a result.
inline std::string sDescribe(ANumber& in_r) {
  std::ostringstream s;
  s << in_r.zClassName() << std::hex;
  if (auto* p = dynamic_cast<CFReal4*>(&in_r)) {
    s << " " << std::bit_cast<std::uint32_t>(p->fValue);
  } else if (auto* q = dynamic_cast<CFReal8*>(&in_r)) {
    s << " " << std::bit_cast<std::uint64_t>(q->dValue);
  } else if (auto* x = dynamic_cast<CFRealX*>(&in_r)) {
    s << " {" << x->oHead.unExponentWords << "," << x->oHead.unMantissaWords << "} "
      << sWords(x->puWords(), x->oHead);
  } else if (auto* c = dynamic_cast<CFComplex4*>(&in_r)) {
    s << " " << std::bit_cast<std::uint32_t>(c->fRe) << " " << std::bit_cast<std::uint32_t>(c->fIm);
  } else if (auto* d = dynamic_cast<CFComplex8*>(&in_r)) {
    s << " " << std::bit_cast<std::uint64_t>(d->dRe) << " " << std::bit_cast<std::uint64_t>(d->dIm);
  } else if (auto* z = dynamic_cast<CFComplexX*>(&in_r)) {
    s << " {" << z->oHead.unExponentWords << "," << z->oHead.unMantissaWords << "} "
      << sWords(z->puRe(), z->oHead) << " / " << sWords(z->puIm(), z->oHead);
  }
  return s.str();
}

inline std::string sComplex4(float in_re, float in_im) {
  CFComplex4 c(in_re, in_im);
  return sDescribe(c);
}
inline std::string sComplex8(double in_re, double in_im) {
  CFComplex8 c(in_re, in_im);
  return sDescribe(c);
}
inline std::string sComplexX(CValue& io_r) {
  std::ostringstream s;
  s << "CFComplexX {" << io_r.E() << "," << io_r.M() << "} " << sWords(io_r.vWords.data(), io_r.head)
    << " / " << sWords(io_r.vWords.data() + io_r.head.unGetWords(), io_r.head);
  return s.str();
}

// A stored single or double part: a zero exponent field gives +0.
inline float fFlushed(double in_d) {
  const float f = static_cast<float>(in_d);
  return (std::bit_cast<std::uint32_t>(f) & 0x7F800000u) == 0 ? 0.0f : f;
}
inline double dFlushed(double in_d) {
  return (std::bit_cast<std::uint64_t>(in_d) & 0x7FF0000000000000ull) == 0 ? 0.0 : in_d;
}

// One attempt of a plain C++ replay: Round<P> rounds where the formulas round and notes a
// denormal rounded value; the processor's flags are collected from the attempt's start.
class CAttempt {
 public:
  CAttempt() {
    std::feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(_mm_getcsr() & ~kMxcsrDenormal);
  }
  template <class P>
  double Round(double in_d) {
    volatile P v = static_cast<P>(in_d);
    const P p = v;
    if (p != P(0) && std::fabs(p) < std::numeric_limits<P>::min()) bDenormal = true;
    return p;
  }
  // fenv does not report the denormal-operand flag: an exact denormal intermediate (unstored, so
  // in the double range) raises only that one when the next step reads it.
  static bool bDenormalOperand() { return (_mm_getcsr() & kMxcsrDenormal) != 0; }
  bool bTrouble() const {
    return bDenormal || bDenormalOperand() ||
           std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW | FE_DIVBYZERO | FE_INVALID);
  }
  bool bDenormal = false;

 private:
  static constexpr unsigned kMxcsrDenormal = 0x2;
};

// The code a status decodes to (overflow, then underflow or a denormal, then zero-divide or
// invalid), from the library's flags or from a replay's processor flags.
inline int iCodeOf(ulong in_unFlags, bool in_bDenormal = false) {
  if (in_unFlags & kFpOverflow) return 202;
  if (in_bDenormal || (in_unFlags & (kFpUnderflow | kFpDenormal))) return 201;
  return (in_unFlags & (kFpZeroDivide | kFpInvalid)) ? 203 : 0;
}
inline int iCodeOf(const CAttempt& in_r) {
  ulong unFlags = 0;
  if (std::fetestexcept(FE_OVERFLOW)) unFlags |= kFpOverflow;
  if (std::fetestexcept(FE_UNDERFLOW)) unFlags |= kFpUnderflow;
  if (CAttempt::bDenormalOperand()) unFlags |= kFpDenormal;
  if (std::fetestexcept(FE_DIVBYZERO | FE_INVALID)) unFlags |= kFpInvalid;
  return iCodeOf(unFlags, in_r.bDenormal);
}

// (a + bi) / (c + di) by Smith's method, r, den and the parts rounded by in_round.
template <class Round>
std::pair<double, double> SmithQuotient(double a, double b, double c, double d, Round in_round) {
  if (std::fabs(d) < std::fabs(c)) {
    const double r = in_round(d / c), den = in_round(c + d * r);
    const double re = in_round((a + b * r) / den);
    return {re, in_round((b - a * r) / den)};
  }
  const double r = in_round(c / d), den = in_round(d + c * r);
  const double re = in_round((a * r + b) / den);
  return {re, in_round((b * r - a) / den)};
}

// A random part: zero of either sign now and then, else a normal float or double whose exponent
// spans the whole range (in_bWide) or lies near 1.
template <class Rng>
double dRandomPart(Rng& io_rng, bool in_bSingle, bool in_bWide) {
  if (io_rng() % 10 == 0) return (io_rng() & 1) ? 0.0 : -0.0;
  const int iBits = in_bSingle ? 24 : 53;
  const std::uint64_t m = (io_rng() >> (64 - iBits)) | (std::uint64_t{1} << (iBits - 1));
  const int iRange = in_bSingle ? 254 : 2046;
  const int iX = in_bWide ? int(io_rng() % std::uint64_t(iRange)) - (iRange / 2 - 2)
                          : int(io_rng() % 41) - 20;
  const double d = std::ldexp(double(m), iX - iBits);
  return (io_rng() & 1) ? -d : d;
}

// The multi-precision value of a normal or zero double (exact in {1, M} for M >= 2; rounded for
// M = 1), taken from its bits so that no floating flag is raised.
inline void SetPart(SQuark io_r, double in_d) {
  const std::uint64_t unBits = std::bit_cast<std::uint64_t>(in_d);
  mpfr_t v;
  mpfr_init2(v, 64);
  if ((unBits & 0x7FFFFFFFFFFFFFFFull) == 0) {
    mpfr_set_zero(v, 1);
  } else {
    const std::uint64_t unMantissa = (unBits & 0xFFFFFFFFFFFFFull) | (std::uint64_t{1} << 52);
    mpfr_set_ui_2exp(v, unMantissa, long((unBits >> 52) & 0x7FF) - 1075, MPFR_RNDN);
    if (unBits >> 63) mpfr_neg(v, v, MPFR_RNDN);
  }
  FromMpfr(v, io_r);
  mpfr_clear(v);
}

inline CValue ComplexValue(ulong in_unE, ulong in_unM, double in_re, double in_im) {
  CValue v(in_unE, in_unM, 2);
  SetPart(v.Part(true), in_re);
  SetPart(v.Part(false), in_im);
  return v;
}

// Normwise error in units of the last place (32M − 1 bits) of the larger part of the exact result.
inline double dUlpError(SQuark in_re, SQuark in_im, mpc_srcptr in_exact, ulong in_unM) {
  mpfr_t re, im, dr, di;
  mpfr_inits2(32 * in_unM + 64, re, im, dr, di, nullptr);
  ToMpfr(in_re, re);
  ToMpfr(in_im, im);
  mpfr_sub(dr, re, mpc_realref(in_exact), MPFR_RNDN);
  mpfr_sub(di, im, mpc_imagref(in_exact), MPFR_RNDN);
  mpfr_abs(dr, dr, MPFR_RNDN);
  mpfr_abs(di, di, MPFR_RNDN);
  mpfr_max(dr, dr, di, MPFR_RNDN);
  const long lRe = mpfr_zero_p(mpc_realref(in_exact)) ? LONG_MIN : mpfr_get_exp(mpc_realref(in_exact));
  const long lIm = mpfr_zero_p(mpc_imagref(in_exact)) ? LONG_MIN : mpfr_get_exp(mpc_imagref(in_exact));
  // An exact zero: any non-zero result is infinitely many units off.
  const bool bExactZero = lRe == LONG_MIN && lIm == LONG_MIN;
  if (!bExactZero) mpfr_mul_2si(dr, dr, long(32 * in_unM - 1) - std::max(lRe, lIm), MPFR_RNDN);
  const double d = !bExactZero ? mpfr_get_d(dr, MPFR_RNDU)
                   : mpfr_zero_p(dr) ? 0.0 : std::numeric_limits<double>::infinity();
  mpfr_clears(re, im, dr, di, nullptr);
  return d;
}

// The steps of a multi-precision member: the result made at the layout, computed, and on trouble
// made and computed once more with one more exponent word.
template <class Make, class Compute>
CValue ReplayMulti(UQuarkHead in_head, Make in_make, Compute in_compute) {
  for (int iPass = 0;; ++iPass) {
    CValue r(in_head.unExponentWords, in_head.unMantissaWords, 2);
    in_make(r);
    in_compute(r);
    if (iPass == 1 || uiClearFpStatus() == 0) return r;
    ++in_head.unExponentWords;
  }
}

// Both parts of a value narrowed to double by the MPFR model, with the status pending before and
// the flags the narrowing raises.
struct SNarrowedPair {
  double re;
  double im;
  ulong unFlags;
};
inline SNarrowedPair NarrowPair(CValue& io_r) {
  SNarrowedPair out{0, 0, uiClearFpStatus()};
  mpfr_t v;
  mpfr_init2(v, 128);
  for (int i = 0; i < 2; ++i) {
    ToMpfr(io_r.Part(i == 0), v);
    const SExpectedMachine m = NarrowFirstBit(v, 0, 53);
    (i == 0 ? out.re : out.im) = m.dValue;
    out.unFlags |= m.unFlags;
  }
  mpfr_clear(v);
  return out;
}

// The code of the exception f throws and the location text it wrote, or "no throw".
template <class F>
std::string sThrown(F&& in_f) {
  try {
    in_f();
  } catch (const zb::AException& e) {
    return std::to_string(e.iCode()) + " " + zMessageText();
  }
  return "no throw";
}

// Bytes live in both allocation classes of the current pool.
inline uint64 unLiveBytes() {
  CPool& pool = *rCurrentPoolRef().pGetPool();
  return pool.unGetBytes(0) + pool.unGetBytes(1);
}

// A new multi-precision complex number holding the value's words.
inline CFComplexX& MakeX(const CValue& in_v) {
  CFComplexX& r = CFComplexX::roAllocate(in_v.head, rCurrentPoolRef());
  std::copy(in_v.vWords.begin(), in_v.vWords.end(), r.puRe());
  return r;
}

// Frees what one case of a table made, at the end of the case.
struct SCaseMark {
  SCaseMark() : ref(rCurrentPoolRef()), mark(ref) {}
  ~SCaseMark() { ref.ReleaseAll(mark); }
  SCaseMark(const SCaseMark&) = delete;
  SCaseMark& operator=(const SCaseMark&) = delete;
  CPoolRef& ref;
  CPoolMark mark;
};

class ComplexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ClearFpStatusStub();
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(mpfr_get_emin_min());
  }
  void TearDown() override { ClearFpStatusStub(); }
};

}  // namespace velmora::test
