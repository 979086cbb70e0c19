// Single-element conversions over every pair of element types, through their groups: machine
// narrowing against MPFR (nearest even, 24 bits, subnormals, flags), multi-precision rounding and
// narrowing against the test kit's models of the core's roundings.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "elements/element_conversions.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/case_counts.h"

namespace velmora {
namespace {

using test::CQuarkSource;
using test::CQuarkValue;
using test::SExpected;

// Draws random source elements, runs one conversion of the element classes and recomputes the
// expected result independently from the same source words. TElement supplies an object with
// private words, CPartSource fills them, and the CheckPart overload chosen by the two part types
// compares the outcome and collects the floating-point flags it should have raised. Those flags
// are matched against the shared status, so each case clears the status just before the conversion
// and reads it right after. The last test uses fixed words instead, to pin down single results by
// hand.
constexpr int kCases = velmora::test::nCasesOf(2000, 100);

// One element of class C with its own words, and a private object aimed at it.
template <class C>
struct TElement {
  // The object keeps a raw pointer into vWords, so the vector must not be resized after
  // construction. The two layout arguments matter only to the multi-precision classes.
  TElement(ulong in_unE, ulong in_unM) : object(Configured(in_unE, in_unM)) {
    using T = SElementParts<C>;
    // Size in 32-bit words: a complex multi-precision element with one exponent and two mantissa
    // words takes 2 * (1 + 2) = 6, a complex double 2 * 8 / 4 = 4.
    const std::size_t unWords =
        T::kParts * (std::is_same_v<typename T::Handle, SQuark> ? in_unE + in_unM
                                                                : sizeof(typename T::Unit) / 4);
    vWords.assign(unWords, 0);
    object.roSetAtom(vWords.data(), 1, 0);
  }
  // SetLayout changes the shared prototype, and the copy is returned at once. A case may build a
  // second element of the same class with another layout, so it relies on the first copy keeping
  // its own.
  static C Configured(ulong in_unE, ulong in_unM) {
    if constexpr (std::is_same_v<C, CIsotopRealX>) theIsotopRealX.SetLayout(in_unE, in_unM);
    if constexpr (std::is_same_v<C, CIsotopComplX>) theIsotopComplX.SetLayout(in_unE, in_unM);
    if constexpr (std::is_same_v<C, CIsotopReal4>) return theIsotopReal4;
    if constexpr (std::is_same_v<C, CIsotopReal8>) return theIsotopReal8;
    if constexpr (std::is_same_v<C, CIsotopRealX>) return theIsotopRealX;
    if constexpr (std::is_same_v<C, CIsotopCompl4>) return theIsotopCompl4;
    if constexpr (std::is_same_v<C, CIsotopCompl8>) return theIsotopCompl8;
    if constexpr (std::is_same_v<C, CIsotopComplX>) return theIsotopComplX;
  }
  // The return type follows the class (float*, double* or SQuark), and that type picks the Fill
  // and CheckPart overloads at compile time.
  auto Part(int i) { return PartOf(object, i); }

  C object;
  std::vector<ulong> vWords;
};

// Random parts biased to the edges of the target ranges.
class CPartSource {
 public:
  // Both generators have fixed seeds, so a failing case comes back on the next run as long as the
  // order of the draws is unchanged.
  explicit CPartSource(std::uint64_t in_unSeed) : rng(in_unSeed), quarks(in_unSeed + 1) {}

  // Four draws in ten are zero, a denormal, infinity or the largest finite value; the rest are
  // normal numbers with an exponent field of 1 to 254. The sign is drawn separately, so -0 and
  // -infinity occur too. No NaN is produced.
  void Fill(float* out_p) {
    const std::uint32_t unSign = Below(2) ? 0x80000000u : 0u;
    std::uint32_t u;
    switch (Below(10)) {
      case 0: u = 0; break;
      case 1: u = static_cast<std::uint32_t>(1 + Below(0x7FFFFF)); break;  // denormal
      case 2: u = 0x7F800000u; break;
      case 3: u = 0x7F7FFFFFu; break;
      default: u = static_cast<std::uint32_t>((1 + Below(254)) << 23 | Below(1u << 23)); break;
    }
    u |= unSign;
    std::memcpy(out_p, &u, 4);
  }
  void Fill(double* out_p) {
    const std::uint64_t unSign = Below(2) ? 1ull << 63 : 0;
    std::uint64_t unFraction = rng() & 0xFFFFFFFFFFFFFull;
    // A single keeps the top 23 of the 52 fraction bits. Setting the dropped 29 bits to 1 followed
    // by zeros puts the value exactly halfway between two normal singles.
    if (Below(4) == 0) unFraction = (unFraction & ~0x1FFFFFFFull) | 0x10000000ull;  // float tie
    // With all fraction bits set, rounding to a single carries into the exponent; from exponent
    // 127 the carry leads to infinity.
    if (Below(8) == 0) unFraction |= 0xFFFFFFFFFFFFFull;
    std::int64_t x;  // unbiased exponent
    switch (Below(10)) {
      case 0: std::memcpy(out_p, &unSign, 8); return;
      case 1: x = -1023; break;  // denormal
      case 2: x = 1024; unFraction = 0; break;
      // Exponents -152 to -123 straddle the single's smallest denormal, 2^-149, and its smallest
      // normal, 2^-126, so results fall on zero, denormals and normals.
      case 3: case 4: x = -152 + static_cast<std::int64_t>(Below(30)); break;
      // Exponents 124 to 129 lie on both sides of the single's overflow limit near 2^128.
      case 5: x = 124 + static_cast<std::int64_t>(Below(6)); break;
      default: x = static_cast<std::int64_t>(Below(2046)) - 1022; break;
    }
    // The biased field runs from 0 (x = -1023, denormal) to 2047 (x = 1024, infinity, which is why
    // that case clears the fraction).
    const std::uint64_t u = unSign | static_cast<std::uint64_t>(x + 1023) << 52 | unFraction;
    std::memcpy(out_p, &u, 8);
  }
  void Fill(SQuark out_r) {
    const ulong unE = out_r.unExponentWords(), unM = out_r.unMantissaWords();
    if (Below(12) == 0) {
      // Random words go in before SetZero, so a zero can carry noise in any word SetZero leaves
      // alone, and a conversion must recognise it all the same.
      for (ulong i = 0; i < unE + unM; ++i) out_r.puWords[i] = quarks.Word();
      out_r.SetZero();
      return;
    }
    // With the mantissa in [1/2, 1), the exponents 128 and -125 belong to the largest and smallest
    // normal singles, 1024 and -1021 to the doubles. At -149 and -1074 values lie just under the
    // smallest denormal, where rounding decides between it and zero.
    static constexpr int kEdges[] = {128, -125, -149, 1024, -1021, -1074, 0};
    const CQuarkValue v = Below(3) == 0 ? quarks.Draw(unE, unM)
                                        : quarks.DrawNear(unE, unM, kEdges[Below(7)]);
    std::memcpy(out_r.puWords, v.vWords.data(), v.vWords.size() * 4);
  }
  // Uniform enough for test data over 0 to n - 1; n must not be 0.
  std::uint64_t Below(std::uint64_t n) { return rng() % n; }
  ulong Layout() { return static_cast<ulong>(1 + Below(3)); }

 private:
  std::mt19937_64 rng;
  CQuarkSource quarks;
};

// MPFR's exponent range set for one check and restored after it.
class CMpfrRange {
 public:
  // The old limits are read in the initialiser list, before the body overwrites them. They are
  // library-wide state for the thread, so a range left in place would distort later MPFR results.
  CMpfrRange(mpfr_exp_t in_eMin, mpfr_exp_t in_eMax) : eMin(mpfr_get_emin()), eMax(mpfr_get_emax()) {
    mpfr_set_emin(in_eMin);
    mpfr_set_emax(in_eMax);
  }
  ~CMpfrRange() {
    mpfr_set_emin(eMin);
    mpfr_set_emax(eMax);
  }

 private:
  mpfr_exp_t eMin, eMax;
};

// Infinities, NaNs and denormals count as wild; zero does not, so callers test for it separately.
bool bIsWild(const float* in_p) { return (std::bit_cast<std::uint32_t>(*in_p) & 0x7F800000u) == 0x7F800000u || std::fpclassify(*in_p) == FP_SUBNORMAL; }
bool bIsWild(const double* in_p) { return !std::isfinite(*in_p) || std::fpclassify(*in_p) == FP_SUBNORMAL; }

// A multi-precision part as f * 2^x with f in [1/2, 1).
struct SSplit {
  // The exponent stays outside the MPFR number because a source here may have three exponent
  // words, 96 bits, more than MPFR's own exponent type can hold. The struct owns f and clears it,
  // so it must not be copied.
  mpfr_t f;
  test::s128 x = 0;
  explicit SSplit(const SQuark& in_r) {
    CQuarkValue v(in_r.unExponentWords(), in_r.unMantissaWords());
    std::memcpy(v.vWords.data(), in_r.puWords, v.vWords.size() * 4);
    mpfr_init2(f, 2);
    test::GetMantissa(v, f);
    x = test::sGetExponent(v);
  }
  ~SSplit() { mpfr_clear(f); }
};

// A zero is judged by its first mantissa word alone; its other words are not compared. Otherwise
// as many words are read as the reference has, so it must be computed for the layout of the
// result.
void ExpectWords(const SQuark& in_rGot, const SExpected& in_want, const std::string& in_sWhat) {
  if (in_want.bZero) {
    EXPECT_EQ(in_rGot.unFirstMantissaWord(), 0u) << in_sWhat;
    return;
  }
  const std::vector<ulong> got(in_rGot.puWords, in_rGot.puWords + in_want.vWords.size());
  EXPECT_EQ(test::Describe(got), test::Describe(in_want.vWords)) << in_sWhat;
}

// Checks one converted part against the reference computed from its source; adds the flags
// that the conversion must raise.
void CheckPart(const float* in_p, float* in_pGot, ulong&, const std::string& in_s) {
  // Same-type copies are compared as bit patterns, since == would take -0 for +0. They add no
  // expected flag.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*in_pGot), std::bit_cast<std::uint32_t>(*in_p)) << in_s;
}
void CheckPart(const double* in_p, double* in_pGot, ulong&, const std::string& in_s) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*in_pGot), std::bit_cast<std::uint64_t>(*in_p)) << in_s;
}
void CheckPart(const float* in_p, double* in_pGot, ulong& io_unFlags, const std::string& in_s) {
  mpfr_t v;
  // 24 bits hold any single exactly and widening loses nothing, so the reference is exact. Only a
  // denormal source leaves a flag, although its double is a normal number.
  mpfr_init2(v, 24);
  mpfr_set_flt(v, *in_p, MPFR_RNDN);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*in_pGot), std::bit_cast<std::uint64_t>(mpfr_get_d(v, MPFR_RNDN)))
      << in_s;
  if (std::fpclassify(*in_p) == FP_SUBNORMAL) io_unFlags |= kFpDenormal;  // an SSE operand flag
  mpfr_clear(v);
}
// The processor's rounding: nearest even at 24 bits with subnormals; overflow gives an infinity;
// underflow when the result is inexact and, rounded with an unbounded exponent, below 2^-126.
void CheckPart(const double* in_p, float* in_pGot, ulong& io_unFlags, const std::string& in_s) {
  mpfr_t r, u;
  mpfr_inits2(24, r, u, static_cast<mpfr_ptr>(nullptr));
  float fWant;
  int iInexact;
  {
    // MPFR mantissas lie in [1/2, 1), so -148 makes 2^-149 the smallest positive value and 128
    // keeps results below 2^128. The inexact result is handed from call to call so that
    // mpfr_subnormalize can correct the first rounding instead of rounding twice.
    CMpfrRange range(-148, 128);
    iInexact = mpfr_set_d(r, *in_p, MPFR_RNDN);
    iInexact = mpfr_check_range(r, iInexact, MPFR_RNDN);
    iInexact = mpfr_subnormalize(r, iInexact, MPFR_RNDN);
    fWant = mpfr_get_flt(r, MPFR_RNDN);
  }
  // Computed after the narrowed range is gone, so u is the 24-bit rounding with no denormal limit.
  mpfr_set_d(u, *in_p, MPFR_RNDN);
  if (std::isinf(fWant) && !std::isinf(*in_p)) io_unFlags |= kFpOverflow;
  // Testing u, not the source, settles the border. 2^-126 - 2^-150 fits in 24 bits and stays below
  // 2^-126, so it underflows although the single becomes 2^-126. 2^-126 - 2^-179 already rounds to
  // 2^-126 in u and does not.
  if (iInexact != 0 && std::fabs(mpfr_get_d(u, MPFR_RNDN)) < 0x1p-126)
    io_unFlags |= kFpUnderflow;
  if (std::fpclassify(*in_p) == FP_SUBNORMAL) io_unFlags |= kFpDenormal;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*in_pGot), std::bit_cast<std::uint32_t>(fWant))
      << in_s << " from " << std::hexfloat << *in_p;
  mpfr_clears(r, u, static_cast<mpfr_ptr>(nullptr));
}
// Exact views (a wild value or a zero is the format's zero), then the core's rounding.
template <class P>
void CheckViewed(const P* in_p, SQuark in_rGot, ulong&, const std::string& in_s) {
  if (bIsWild(in_p) || *in_p == P(0)) {
    EXPECT_EQ(in_rGot.unFirstMantissaWord(), 0u) << in_s;
    return;
  }
  mpfr_t v;
  mpfr_init2(v, 53);
  mpfr_set_d(v, double(*in_p), MPFR_RNDN);
  // Splits the value without loss into f in [1/2, 1) and an exponent, the form RoundFirstBit
  // takes: 3 becomes 0.75 and 2. The flag argument is ignored, so this path must leave the status
  // clear.
  const long lExp = mpfr_get_exp(v);
  mpfr_mul_2si(v, v, -lExp, MPFR_RNDN);
  ExpectWords(in_rGot, test::RoundFirstBit(v, lExp, in_rGot.unExponentWords(), in_rGot.unMantissaWords()),
              in_s);
  mpfr_clear(v);
}
void CheckPart(const float* in_p, SQuark in_rGot, ulong& io_unFlags, const std::string& in_s) {
  CheckViewed(in_p, in_rGot, io_unFlags, in_s);
}
void CheckPart(const double* in_p, SQuark in_rGot, ulong& io_unFlags, const std::string& in_s) {
  CheckViewed(in_p, in_rGot, io_unFlags, in_s);
}
// The reference starts as +0, which is what a multi-precision zero must become. The comparison is
// by bytes, so a result of -0 fails.
template <class P>
void CheckNarrowed(const SQuark& in_r, P* in_pGot, ulong& io_unFlags, const std::string& in_s) {
  P want = 0;
  if (!in_r.bIsZero()) {
    SSplit split(in_r);
    // The model rounds to the target's 24 or 53 bits and reports the flags; its double result then
    // goes into P.
    const test::SExpectedMachine m = test::NarrowFirstBit(split.f, split.x, sizeof(P) == 4 ? 24 : 53);
    io_unFlags |= m.unFlags;
    want = static_cast<P>(m.dValue);
  }
  EXPECT_EQ(std::memcmp(in_pGot, &want, sizeof(P)), 0) << in_s << " got " << *in_pGot << " want " << want;
}
void CheckPart(const SQuark& in_r, float* in_pGot, ulong& io_unFlags, const std::string& in_s) {
  CheckNarrowed(in_r, in_pGot, io_unFlags, in_s);
}
void CheckPart(const SQuark& in_r, double* in_pGot, ulong& io_unFlags, const std::string& in_s) {
  CheckNarrowed(in_r, in_pGot, io_unFlags, in_s);
}
// Source and target layouts are drawn independently, so an exponent may have to fit into fewer
// words. The flags from the model's rounding are therefore expected here, unlike for machine
// sources.
void CheckPart(const SQuark& in_r, SQuark in_rGot, ulong& io_unFlags, const std::string& in_s) {
  if (in_r.bIsZero()) {
    EXPECT_EQ(in_rGot.unFirstMantissaWord(), 0u) << in_s;
    return;
  }
  SSplit split(in_r);
  const SExpected want =
      test::RoundFirstBit(split.f, split.x, in_rGot.unExponentWords(), in_rGot.unMantissaWords());
  io_unFlags |= want.unFlags;
  ExpectWords(in_rGot, want, in_s);
}

// Selects the operation in CheckTwoElementCase: kAssign converts the whole element, while
// kUpdateRe and kUpdateIm write a real source into one part of the destination.
enum class EGroup { kAssign, kUpdateRe, kUpdateIm, kComplexAssign };

template <class C>
constexpr bool kReal = SElementParts<C>::kReal;

// One random case of a two-element group from class S into class D.
bool bIsPlusZero(const float* in_p) { return std::bit_cast<std::uint32_t>(*in_p) == 0; }
// Compares bits, because the imaginary part created for a real source has to be +0; -0 would pass
// an ordinary comparison.
bool bIsPlusZero(const double* in_p) { return std::bit_cast<std::uint64_t>(*in_p) == 0; }
bool bIsPlusZero(const SQuark& in_r) { return in_r.bIsZero(); }

// Fills both elements at random, runs one operation and checks the target part, the other part,
// the flags and the source. The destination is filled too, so that a part left unwritten or
// wrongly overwritten shows up.
template <EGroup in_eGroup, class D, class S>
void CheckTwoElementCase(CPartSource& io_rSource, const std::string& in_sPair) {
  TElement<S> src(io_rSource.Layout(), io_rSource.Layout());
  TElement<D> dest(io_rSource.Layout(), io_rSource.Layout());
  for (int i = 0; i < SElementParts<S>::kParts; ++i) io_rSource.Fill(src.Part(i));
  for (int i = 0; i < SElementParts<D>::kParts; ++i) io_rSource.Fill(dest.Part(i));
  const std::vector<ulong> vBefore = dest.vWords, vSource = src.vWords;
  ClearFpStatusStub();
  if constexpr (in_eGroup == EGroup::kAssign)
    dest.object.AssignNN(src.object);
  else if constexpr (in_eGroup == EGroup::kUpdateRe)
    dest.object.UpdateReNN(src.object);
  else
    dest.object.UpdateImNN(src.object);
  // Read before any reference is computed, since the checks do floating-point work of their own
  // that could add flags.
  const ulong unGot = uiClearFpStatus();
  ulong unWant = 0;
  // Updates take a real source, so part 0 is the one converted; only its place in the destination
  // differs.
  const int iTarget = in_eGroup == EGroup::kUpdateIm ? 1 : 0;
  CheckPart(src.Part(0), dest.Part(iTarget), unWant, in_sPair + " re");
  if constexpr (!kReal<D>) {
    if (in_eGroup == EGroup::kAssign && kReal<S>) {
      EXPECT_TRUE(bIsPlusZero(dest.Part(1))) << in_sPair;
    } else if (in_eGroup == EGroup::kAssign) {
      // The enclosing branch is an ordinary if, so its body is compiled for real sources as well;
      // the constexpr test keeps the second part out of those.
      if constexpr (!kReal<S>) CheckPart(src.Part(1), dest.Part(1), unWant, in_sPair + " im");
    } else {
      // The other part keeps its words.
      const std::size_t unHalf = dest.vWords.size() / 2, unFrom = iTarget == 0 ? unHalf : 0;
      for (std::size_t i = unFrom; i < unFrom + unHalf; ++i)
        EXPECT_EQ(dest.vWords[i], vBefore[i]) << in_sPair;
    }
  }
  // Equality, not inclusion: a flag raised without cause fails as much as a missing one. unWant
  // holds the union over the converted parts.
  EXPECT_EQ(unGot, unWant) << in_sPair;
  EXPECT_EQ(src.vWords, vSource) << in_sPair;
}

// Passes each class as an empty tag value, from which a generic lambda deduces the type. The fixed
// order also fixes which random numbers each pair receives.
template <class F>
void ForEachClass(F&& in_f) {
  in_f(std::type_identity<CIsotopReal4>{});
  in_f(std::type_identity<CIsotopReal8>{});
  in_f(std::type_identity<CIsotopRealX>{});
  in_f(std::type_identity<CIsotopCompl4>{});
  in_f(std::type_identity<CIsotopCompl8>{});
  in_f(std::type_identity<CIsotopComplX>{});
}

TEST(ElementConversions, EveryPairOfTheTwoElementGroups) {
  CPartSource source(20261214);
  int nPairs = 0;
  ForEachClass([&]<class D>(std::type_identity<D>) {
    ForEachClass([&]<class S>(std::type_identity<S>) {
      const std::string sPair = std::string(D().zClassName()) + " <- " + S().zClassName();
      // EXPECT failures do not end a test, so the loop checks for them and stops at the first bad
      // case rather than repeating it thousands of times.
      for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i) {
        // Complex to real is the one direction left out of assignment; updates need a real source,
        // and the imaginary one also a complex destination.
        if constexpr (kReal<S> || !kReal<D>)
          CheckTwoElementCase<EGroup::kAssign, D, S>(source, sPair + " AssignNN");
        if constexpr (kReal<S>) CheckTwoElementCase<EGroup::kUpdateRe, D, S>(source, sPair + " UpdateReNN");
        if constexpr (kReal<S> && !kReal<D>)
          CheckTwoElementCase<EGroup::kUpdateIm, D, S>(source, sPair + " UpdateImNN");
      }
      // Repeats the three conditions above and must change along with them.
      nPairs += (kReal<S> || !kReal<D>) + kReal<S> + (kReal<S> && !kReal<D>);
    });
  });
  // Assignment has 3 * 3 pairs with a real destination and 3 * 6 with a complex one, 27 in all;
  // real updates 6 * 3 = 18; imaginary updates 3 * 3 = 9.
  EXPECT_EQ(nPairs, 27 + 18 + 9);
}

// d := (a, b) for every pair of real classes, d of the complex result type.
template <class D, class A, class B>
void CheckComplexAssignCase(CPartSource& io_rSource, const std::string& in_sPair) {
  // Three independent layouts, so each part may be rounded from a different precision into the
  // destination's.
  TElement<A> a(io_rSource.Layout(), io_rSource.Layout());
  TElement<B> b(io_rSource.Layout(), io_rSource.Layout());
  TElement<D> dest(io_rSource.Layout(), io_rSource.Layout());
  io_rSource.Fill(a.Part(0));
  io_rSource.Fill(b.Part(0));
  ClearFpStatusStub();
  a.object.ComplexAssignNNN(b.object, dest.object);
  const ulong unGot = uiClearFpStatus();
  // Both parts add to one expected set, as the single call converts both before the status is
  // read.
  ulong unWant = 0;
  CheckPart(a.Part(0), dest.Part(0), unWant, in_sPair + " re");
  CheckPart(b.Part(0), dest.Part(1), unWant, in_sPair + " im");
  EXPECT_EQ(unGot, unWant) << in_sPair;
}

// One multi-precision operand makes the result multi-precision; two singles stay single; a mix
// such as single and double gives the double complex class.
template <class A, class B>
using TComplexResult = std::conditional_t<
    std::is_same_v<A, CIsotopRealX> || std::is_same_v<B, CIsotopRealX>, CIsotopComplX,
    std::conditional_t<std::is_same_v<A, CIsotopReal4> && std::is_same_v<B, CIsotopReal4>,
                       CIsotopCompl4, CIsotopCompl8>>;

TEST(ElementConversions, ComplexAssemblyFromEveryPairOfRealTypes) {
  CPartSource source(77);
  ForEachClass([&]<class A>(std::type_identity<A>) {
    ForEachClass([&]<class B>(std::type_identity<B>) {
      // Discards the complex classes at compile time, leaving 3 * 3 = 9 pairs.
      if constexpr (kReal<A> && kReal<B>) {
        const std::string sPair = std::string(A().zClassName()) + ", " + B().zClassName();
        for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i)
          CheckComplexAssignCase<TComplexResult<A, B>, A, B>(source, sPair);
      }
    });
  });
}

// The groups reach the conversions: A.G(B) converts B's element into A's.
TEST(ElementConversions, GroupsConvertTheCurrentElements) {
  // The exponent word is offset by kX, and the top mantissa bit is set for plus. So {kX + 3,
  // 0xD0000000} is 0.101 in binary times 2^3, which is 5.
  constexpr ulong kX = 0x80000000u;
  // Earlier tests leave arbitrary layouts in these shared prototypes, so they are set before any
  // copy is taken.
  theIsotopComplX.SetLayout(1, 1);
  theIsotopRealX.SetLayout(1, 1);
  {
    std::vector<ulong> c = {kX + 3, 0xA0000000u, kX + 3, 0xD0000000u};  // (-3, 5)
    std::vector<ulong> x = {kX + 2, 0xC0000000u};                       // 2
    CIsotopCopy a(theIsotopComplX), b(theIsotopRealX);
    a->roSetAtom(c.data(), 1, 0);
    b->roSetAtom(x.data(), 1, 0);
    a->UpdateReNN(*b);
    // Only the real part becomes 2; the imaginary 5 keeps its words.
    EXPECT_EQ(c, (std::vector<ulong>{kX + 2, 0xC0000000u, kX + 3, 0xD0000000u}));
    a->AssignNN(*b);
    EXPECT_EQ(c[3], 0u);
  }
  // Wild singles and -0 are zero in the multi-precision format.
  for (const std::uint32_t u : {0x7FC00000u, 0xFF800000u, 0x00000001u, 0x80000000u}) {
    float f = std::bit_cast<float>(u);
    // Nonzero start values prove that the mantissa word is really written; the exponent word of a
    // zero is not checked.
    std::vector<ulong> x = {7, 7};
    CIsotopCopy a(theIsotopRealX), b(theIsotopReal4);
    a->roSetAtom(x.data(), 1, 0);
    b->roSetPointer(&f);
    ClearFpStatusStub();
    a->AssignNN(*b);
    EXPECT_EQ(uiClearFpStatus(), 0u);
    EXPECT_EQ(x[1], 0u) << std::hex << u;
  }
  // 1 + 2^-40 is 1 in one mantissa word and exact in two.
  double d = 1 + 0x1p-40;
  // b8 keeps pointing at d, so the later assignments to d change its element without aiming it
  // again.
  CIsotopCopy b8(theIsotopReal8);
  b8->roSetPointer(&d);
  for (ulong unM : {1u, 2u}) {
    theIsotopRealX.SetLayout(1, unM);
    std::vector<ulong> x(1 + unM, 9);
    CIsotopCopy a(theIsotopRealX);
    a->roSetAtom(x.data(), 1, 0);
    a->AssignNN(*b8);
    // 1 + 2^-40 is (1/2 + 2^-41) * 2^1. The first mantissa word ends at 2^-31 and the second
    // starts at 2^-32, so 2^-41 is bit 22 there, 0x00400000.
    const std::vector<ulong> want =
        unM == 1 ? std::vector<ulong>{kX + 1, 0xC0000000u} : std::vector<ulong>{kX + 1, 0xC0000000u, 0x00400000u};
    EXPECT_EQ(x, want);
  }
  // 2^200 overflows a single (0 and the flag) and fits a double; 1e300 rounds to +inf in a single.
  theIsotopRealX.SetLayout(1, 1);
  // 2^200 is 1/2 * 2^201, hence the exponent 201.
  std::vector<ulong> big = {kX + 201, 0xC0000000u};
  CIsotopCopy bx(theIsotopRealX);
  bx->roSetAtom(big.data(), 1, 0);
  float f = 5;
  CIsotopCopy a4(theIsotopReal4);
  a4->roSetPointer(&f);
  ClearFpStatusStub();
  a4->AssignNN(*bx);
  EXPECT_EQ(uiClearFpStatus(), kFpOverflow);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f), 0u);
  double e = 0;
  CIsotopCopy a8(theIsotopReal8);
  a8->roSetPointer(&e);
  a8->AssignNN(*bx);
  EXPECT_EQ(e, 0x1p200);
  d = 1e300;
  a4->AssignNN(*b8);
  // The status was last cleared before the assignment to the double, so this also shows that 2^200
  // raised no other flag there.
  EXPECT_EQ(uiClearFpStatus(), kFpOverflow);
  EXPECT_EQ(f, fPlusInfinity);
  // (1, 2) from a single and a double real part.
  float fRe = 1;
  d = 2;
  double c8[2] = {7, 7};
  CIsotopCopy re(theIsotopReal4), dest(theIsotopCompl8);
  re->roSetPointer(&fRe);
  dest->roSetPointer(c8);
  re->ComplexAssignNNN(*b8, *dest);
  EXPECT_EQ(c8[0], 1.0);
  EXPECT_EQ(c8[1], 2.0);
  // An element assigned onto itself keeps its bits.
  dest->AssignNN(*dest);
  EXPECT_EQ(c8[0], 1.0);
  EXPECT_EQ(c8[1], 2.0);
}

}  // namespace
}  // namespace velmora
