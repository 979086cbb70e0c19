// Multi-precision sources updating single- and double-precision runs (the two-operand groups of
// the X·4 and X·8 blocks), typed over the machine part: every computing overload replayed on the
// test kit's MPFR models (exact entry, each core step at its layout, the store), bit and flag for
// flag; equality against GMP's exact rationals; the edge cases; the refusals.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"
#include "tests/runtime/exception_code.h"
#include "tests/case_counts.h"

namespace velmora::test {
namespace {

// The primary template is only declared, so the model for a part other than float or double fails
// to compile. The two specializations supply the constants and types that the typed tests and
// helpers look up by P.
template <class P>
struct TMachine;
template <>
struct TMachine<float> {
  using Real = CIsotopReal4;
  using Compl = CIsotopCompl4;
  using Bits = std::uint32_t;
  // Mantissa words of the exact entry: one 32-bit word holds a float's 24 bits, while a double's
  // 53 need two.
  static constexpr ulong kM = 1;
  // kBits counts the implicit leading bit and kFraction only the stored ones, so the two differ by
  // one. The exponent mask applies after a shift by kFraction.
  static constexpr int kBits = 24, kFraction = 23, kExponentMask = 0xFF;
  // The update test adds the group index to this base and the equality test adds 90, so a failing
  // seed belongs to one part type and one group as long as the ranges do not meet.
  static constexpr std::uint64_t kSeed = 4100;
};
template <>
struct TMachine<double> {
  using Real = CIsotopReal8;
  using Compl = CIsotopCompl8;
  using Bits = std::uint64_t;
  static constexpr ulong kM = 2;
  static constexpr int kBits = 53, kFraction = 52, kExponentMask = 0x7FF;
  static constexpr std::uint64_t kSeed = 3900;
};

template <class P>
using TBitsOf = typename TMachine<P>::Bits;

// Wild means the parts the loads treat as zero: an exponent field of all ones (infinities and
// NaNs), or a field of zero with a value other than zero (denormals). Zeros of both signs are not
// wild; Entered tests them separately.
template <class P>
bool bWild(P in_x) {
  // After the shift the sign still sits just above the exponent field, and the mask drops it. For
  // 1.0f, 0x3F800000 >> 23 is 127; for -1.0f it is 383, which the mask brings back to 127.
  const int e = int(std::bit_cast<TBitsOf<P>>(in_x) >> TMachine<P>::kFraction) & TMachine<P>::kExponentMask;
  return e == TMachine<P>::kExponentMask || (e == 0 && in_x != P(0));
}

// The exact holder value of a machine part ({1, 1} or {1, 2}); wild parts and zeros give zero.
template <class P>
CQuarkValue Entered(P in_x) {
  constexpr ulong M = TMachine<P>::kM;
  if (bWild(in_x) || in_x == P(0)) return CQuarkValue(1, M);
  // With kBits of precision mpfr_set_d cannot round here, since the widening of a float to double
  // is exact as well. Any difference found later therefore comes from the step or the store, not
  // from the entry.
  CMp v(TMachine<P>::kBits);
  mpfr_set_d(v.v, double(in_x), MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, 1, M), 1, M);
}
// Loads either the real part alone or both parts. With in_bPair false, in_p[1] is not read, so a
// NaN or denormal there has no influence on the step.
template <class P>
CQuarkValue Entered(const P* in_p, bool in_bPair) {
  if (!in_bPair) return Entered(in_p[0]);
  CQuarkValue c(1, TMachine<P>::kM, 2);
  SetPart(c, true, Entered(in_p[0]));
  SetPart(c, false, Entered(in_p[1]));
  return c;
}

// The store rule's model: the part narrowed on its first dropped bit, +0.0 and the flag out of
// the normal range.
template <class P>
P pStored(const CQuarkValue& in_q, ulong& io_unFlags) {
  // A zero value stores +0.0 and leaves the flags alone; only a value that was not zero can
  // overflow or underflow in the narrowing below.
  if (in_q.bIsZero()) return P(0);
  CMp f(1);
  GetMantissa(in_q, f.v);
  const SExpectedMachine m = NarrowFirstBit(f.v, sGetExponent(in_q), TMachine<P>::kBits);
  // Flags are added to what earlier elements and steps raised, because the tests compare one flag
  // word for the whole call.
  io_unFlags |= m.unFlags;
  return P(m.dValue);
}

// The imaginary part's negation: the sign bit flipped; a denormal raises the denormal flag, a
// signalling NaN invalid (and a double is stored quiet).
template <class P>
P pNegatedPart(P in_x, ulong& io_unFlags) {
  // The work is done on the bit pattern, so that zeros and NaNs change sign like other values:
  // +0.0 becomes -0.0, which 0 - x would not give.
  TBitsOf<P> u = std::bit_cast<TBitsOf<P>>(in_x);
  // The top fraction bit, bit 22 of a float and bit 51 of a double, is set in a quiet NaN and
  // clear in a signalling one.
  constexpr TBitsOf<P> kQuiet = TBitsOf<P>{1} << (TMachine<P>::kFraction - 1);
  if (std::isnan(in_x) && (u & kQuiet) == 0) {
    io_unFlags |= kFpInvalid;
    // Only the double's pattern gains the quiet bit. A signalling float raises invalid too, but
    // keeps its fraction bits and changes just the sign.
    if constexpr (sizeof(P) == 8) u |= kQuiet;
  }
  if (std::fpclassify(in_x) == FP_SUBNORMAL) io_unFlags |= kFpDenormal;
  return std::bit_cast<P>(u ^ (TBitsOf<P>{1} << (8 * sizeof(P) - 1)));
}

// A machine run of n elements on a walk (a negative stride walks back from the run's end).
template <class P>
struct TMachineRun {
  // A count of 0 is raised to 1, so that a call with n = 0 still has a bound object and an element
  // whose bits can be checked. Tests must pass their own n to the call, not this member.
  TMachineRun(bool in_bComplex, uint64 in_n, slong in_sStride, slong in_sIncrement)
      : bComplex(in_bComplex), n(std::max<uint64>(in_n, 1)), sStride(in_sStride), sIncrement(in_sIncrement) {
    // The lowest and highest positions of the walk give the buffer's extent. Both start at 0
    // because step 0 stands there.
    sint64 lo = 0, hi = 0;
    for (uint64 k = 0; k < n; ++k) {
      lo = std::min(lo, sPosition(k));
      hi = std::max(hi, sPosition(k));
    }
    // Shifts the walk so that its lowest position is element 0. With stride -2 and 17 steps the
    // positions run from 0 to -32, so step 0 starts at element 32 and step 16 ends at element 0.
    sStart = -lo;
    // The inclusive extent needs hi - lo + 1 elements; the extra one lies past the walk, where a
    // write beyond the end shows up in a comparison of the whole buffer.
    v.assign(std::size_t(hi - lo + 2) * iParts(), P(0));
  }
  int iParts() const { return bComplex ? 2 : 1; }
  // The stride grows by the increment after each step, hence the sum k(k-1)/2. With stride 3 and
  // increment 1 the positions are 0, 3, 7, 12.
  sint64 sPosition(uint64 k) const { return sint64(k) * sStride + sIncrement * sint64(k * (k ? k - 1 : 0) / 2); }
  P* p(uint64 k) { return v.data() + (sStart + sPosition(k)) * iParts(); }
  // Binds the member object of the run's kind to step 0, which is not the buffer's start when the
  // stride is negative. The reference is to a member and the pointer goes into v, so the run must
  // stay alive and v must keep its size while the object is in use.
  AIsotop& Object() {
    AIsotop& r = bComplex ? static_cast<AIsotop&>(complx) : real;
    return r.roSetAtom(p(0), sStride, sIncrement);
  }
  bool bComplex;
  uint64 n;
  slong sStride, sIncrement;
  sint64 sStart = 0;
  std::vector<P> v;
  typename TMachine<P>::Real real;
  typename TMachine<P>::Compl complx;
};

// Parts biased to the edges: wild values, both zeros, the range's ends, small integers and
// values near 1.
template <class P>
P pDraw(CQuarkSource& src) {
  using L = std::numeric_limits<P>;
  const P aEdges[] = {P(0), -P(0), P(1), P(-1), L::quiet_NaN(), L::signaling_NaN(), L::infinity(), -L::infinity(),
                      L::denorm_min(), -L::denorm_min(), L::max(), -L::max(), L::min(), -L::min(), P(0.1)};
  switch (src.Below(4)) {
    case 0: return aEdges[src.Below(std::size(aEdges))];
    case 1: return P(int(src.Below(4097)) - 2048);
    // Raw bits over the whole pattern; for a float the cast keeps the low 32 of the 64.
    case 2: return std::bit_cast<P>(TBitsOf<P>((std::uint64_t(src.Word()) << 32) | src.Word()));
    default: {
      // Half the mask is the exponent bias, 127 or 1023.
      const TBitsOf<P> unBias = TMachine<P>::kExponentMask >> 1;
      const TBitsOf<P> u = TBitsOf<P>((std::uint64_t(src.Word()) << 32) | src.Word());
      // Sign and fraction stay random and only the exponent field is replaced, by bias - 10 to
      // bias + 9. Magnitudes thus lie from 2^-10 up to, but not including, 2^10.
      return std::bit_cast<P>((u & ~(TBitsOf<P>(TMachine<P>::kExponentMask) << TMachine<P>::kFraction)) |
                              TBitsOf<P>(unBias - 10 + src.Below(20)) << TMachine<P>::kFraction);
    }
  }
}

const SRunShape kSources[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 20}, {2, 3}};
// No step at all, a single one, and enough of them for strides and growing increments to matter.
constexpr ulong kCounts[] = {0, 1, 17};
struct SWalk {
  slong sStride, sIncrement;
};
// Contiguous, spaced, backward and growing walks; the spaced ones leave gaps whose contents must
// survive the call.
constexpr SWalk kWalks[] = {{1, 0}, {3, 0}, {-2, 0}, {1, 1}, {3, 1}};

SRunShape SourceShape(CQuarkSource& src, bool in_bComplex) {
  SRunShape s = kSources[src.Below(std::size(kSources))];
  s.bComplex = in_bComplex;
  s.sStride = src.Below(2) ? 1 : 3;
  s.sIncrement = src.Below(3) == 0 ? 1 : 0;
  return s;
}

// One element's step on the models: the holder loaded (both parts when the step needs them),
// the core's step, the store; a real source leaves a complex element's imaginary part to the
// group's own rule.
template <class P>
void ModelElement(EUpdate e, P* io_p, bool in_bComplex, const CQuarkValue& in_s, ulong& io_unFlags) {
  // Both parts are loaded when the source has two, or when the operation changes both even for a
  // real source, as scaling does. Otherwise the imaginary part bypasses the holder: adding 2.5 to
  // (1, NaN) keeps the NaN, whereas multiplying by 2 loads it as zero and stores +0.0.
  const bool bPair = in_bComplex && (bIsComplexValue(in_s) || e == EUpdate::Mult || e == EUpdate::Div || e == EUpdate::DivRev);
  CQuarkValue h = Entered(io_p, bPair);
  ModelUpdate(e, h, in_s, io_unFlags);
  io_p[0] = pStored<P>(bPair ? GetPart(h, true) : h, io_unFlags);
  // With a real source the branches below decide the imaginary part: an assignment clears it to
  // +0.0, a reversed subtraction negates it, and the remaining operations leave its bits as they
  // were.
  if (bPair) io_p[1] = pStored<P>(GetPart(h, false), io_unFlags);
  else if (in_bComplex && (e == EUpdate::Update || e == EUpdate::ConjUpdate)) io_p[1] = P(0);
  else if (in_bComplex && e == EUpdate::SubtrRev) io_p[1] = pNegatedPart(io_p[1], io_unFlags);
}

template <class P>
class MultiMachine : public ::testing::Test {};
using MachineParts = ::testing::Types<float, double>;
TYPED_TEST_SUITE(MultiMachine, MachineParts);

// Expected parts are built on a copy of the run while the source is being drawn, then one call
// does the same work on the run itself. The single call for n elements must match the
// element-by-element model.
TYPED_TEST(MultiMachine, UpdatesReplayTheCoreSteps) {
  using P = TypeParam;
  const int nCases = nCasesOf(200, 20);
  for (std::size_t g = 0; g < std::size(aUpdateGroups); ++g) {
    const auto e = aUpdateGroups[g].e;
    const bool bRunB = aUpdateGroups[g].bRunB;
    ForEachSeed(TMachine<P>::kSeed + g, nCases, [&](CQuarkSource& src) {
      // A complex source into a real run throws, which the refusal test covers, so a complex B is
      // drawn only together with a complex A.
      const bool bA = src.Below(2), bB = bA && src.Below(2);  // no complex source into a real run
      const uint64 n = kCounts[src.Below(3)];
      const SWalk w = kWalks[src.Below(std::size(kWalks))];
      TMachineRun<P> A(bA, n, w.sStride, w.sIncrement);
      for (P& x : A.v) x = pDraw<P>(src);
      const SRunShape sb = SourceShape(src, bB);
      CRun B(sb, bRunB ? n : 1);
      // Copied after the draw and before the call, so the gaps and the spare element carry their
      // random contents into the comparison.
      std::vector<P> vExpected = A.v;
      ulong unFlags = 0;
      for (uint64 k = 0; k < n; ++k) {
        const CQuarkValue a = Entered(*A.p(k));
        // A run B gets a fresh element for each step, a single B only at step 0. Its exponent is
        // aimed at 40 below to 39 above that of A's real part, so that sums overlap and cancel
        // instead of one operand swallowing the other.
        if (bRunB || k == 0)
          B.SetElement(bRunB ? k : 0, Draw(src, sb, a.bIsZero() ? 0 : sGetExponent(a) + s128(src.Below(80)) - 40,
                                           src.Below(4) != 0));
        // The pointer difference carries the walk's position over to the copy. Reading A here is
        // sound because the call under test has not run yet.
        ModelElement(e, vExpected.data() + (A.p(k) - A.v.data()), bA, B.Element(bRunB ? k : 0), unFlags);
      }
      const std::vector<ulong> vB = B.vWords;
      const ulong unGot = unFlagsOf([&] { CallUpdate(e, bRunB, A.Object(), ulong(n), B.rObject()); });
      // The loop covers the whole buffer, gaps included, so a store off the walk fails too.
      // Comparing bits tells -0.0 from +0.0 and lets equal NaN patterns match, which == would not.
      for (std::size_t i = 0; i < A.v.size(); ++i)
        ASSERT_EQ(std::bit_cast<TBitsOf<P>>(A.v[i]), std::bit_cast<TBitsOf<P>>(vExpected[i]))
            << "group " << g << " part " << i << ": " << A.v[i] << " for " << vExpected[i];
      EXPECT_EQ(unGot, unFlags) << "group " << g;
      EXPECT_EQ(B.vWords, vB) << "group " << g;  // the source, conjugated or not, is never written
    });
  }
}

// An exact rational of a value (zero for a zero value).
void ToRational(const CQuarkValue& in_v, mpq_t out_q) {
  mpq_set_ui(out_q, 0, 1);
  if (in_v.bIsZero()) return;
  CMp f(1);
  GetMantissa(in_v, f.v);
  mpz_t z;
  mpz_init(z);
  // Splits the mantissa into an integer z and a power x with f = z·2^x, without rounding. The
  // value is then z·2^(exponent + x): f = 0.75 with exponent 2 gives 3.
  const mpfr_exp_t x = mpfr_get_z_2exp(z, f.v);
  mpq_set_z(out_q, z);
  // The exponent is narrowed to 64 bits and then becomes a shift count, so this helper is meant
  // for moderate exponents; a huge one would ask GMP for an integer of that many bits.
  const sint64 s = sint64(sGetExponent(in_v)) + x;
  if (s >= 0) mpq_mul_2exp(out_q, out_q, mp_bitcnt_t(s)); else mpq_div_2exp(out_q, out_q, mp_bitcnt_t(-s));
  mpz_clear(z);
}
template <class P>
void ToRational(P in_x, mpq_t out_q) {
  // Wild parts count as zero, as in the loads, so a stored NaN equals a zero source. mpq_set_d is
  // exact and maps -0.0 to 0.
  if (bWild(in_x)) mpq_set_ui(out_q, 0, 1); else mpq_set_d(out_q, double(in_x));
}
template <class P>
bool bSameRational(const CQuarkValue& in_v, P in_x, bool in_bNegate) {
  mpq_t a, b;
  // The argument list is variadic and ends at a null pointer, which needs the cast to be passed as
  // a pointer of the right type.
  mpq_inits(a, b, static_cast<mpq_ptr>(nullptr));
  ToRational(in_v, a);
  ToRational(in_x, b);
  if (in_bNegate) mpq_neg(b, b);
  // mpq_equal compares numerators and denominators and so relies on canonical fractions, which the
  // GMP calls in ToRational leave behind.
  const bool bEqual = mpq_equal(a, b) != 0;
  mpq_clears(a, b, static_cast<mpq_ptr>(nullptr));
  return bEqual;
}

// Equality of every kind, plain and conjugated, against GMP's exact rationals of the values: runs
// of the source's value stored, some a bit away, some drawn; the ordered test's flags.
TYPED_TEST(MultiMachine, EqualityIsExactAgainstGmp) {
  using P = TypeParam;
  ForEachSeed(TMachine<P>::kSeed + 90, 2000, [&](CQuarkSource& src) {
    const bool bA = src.Below(2), bB = src.Below(2), bConj = bA && bB && src.Below(2);
    const uint64 n = kCounts[src.Below(3)];
    const SWalk w = kWalks[src.Below(std::size(kWalks))];
    TMachineRun<P> A(bA, n, w.sStride, w.sIncrement);
    SRunShape sb = SourceShape(src, bB);
    CRun B(sb, 1);
    CQuarkValue s = Draw(src, sb, 0, true);
    if (bB && src.Below(2)) {  // a zero imaginary part
      CQuarkValue im = GetPart(s, false);
      // The mantissa follows the sb.E exponent words, so this is its leading word; clearing it is
      // what makes the part zero.
      im.vWords[sb.E] = 0;
      SetPart(s, false, im);
    }
    B.SetElement(0, s);
    // A real source has an imaginary part of zero in its own layout, so the code below can ask for
    // either part without a case of its own.
    const auto Part = [&](bool bReal) { return bB ? GetPart(s, bReal) : bReal ? s : CQuarkValue(sb.E, sb.M); };
    ulong unIgnored = 0;
    // The fill runs to A.n, which is at least 1, whereas the model and the call use n. With n = 0
    // the run holds data that must not influence the answer.
    for (uint64 k = 0; k < A.n; ++k) {
      P* p = A.p(k);
      for (int i = 0; i < A.iParts(); ++i) {
        // Storing rounds to P, so a source with more bits than P gives a near miss and a short one
        // an exact match. Against a real source the imaginary part is a zero of either sign, since
        // both must count as equal.
        P x = i == 1 && !bB ? (src.Below(2) ? P(0) : -P(0)) : pStored<P>(Part(i == 0), unIgnored);
        if (i == 1 && bConj) x = -x;
        // About one part in ten is replaced, which brings in NaNs, infinities and denormals as
        // well as plain mismatches.
        if (src.Below(10) == 0) x = pDraw<P>(src);
        p[i] = x;
      }
    }
    // A source with an imaginary part other than zero can never equal a real run. This is settled
    // before the loop, so the answer is false for n = 0 too.
    bool bExpected = !bB || bA || Part(false).bIsZero();
    ulong unFlags = 0;
    // Stops at the first unequal element, so later ones add no flags to the expected word.
    for (uint64 k = 0; k < n && bExpected; ++k) {
      const P* p = A.p(k);
      bExpected = bSameRational(Part(true), p[0], false);
      // An unequal real part ends the element before its imaginary part is looked at; a NaN there
      // then raises nothing.
      if (!bExpected || !bA) continue;
      if (bB) {
        bExpected = bSameRational(Part(false), p[1], bConj);
      } else {
        // With a real source the imaginary part is compared with zero as a machine number. Unlike
        // the exact comparison above, a NaN raises invalid and is unequal, and a denormal raises
        // its flag and is unequal as well.
        if (std::isnan(p[1])) unFlags |= kFpInvalid;
        else if (std::fpclassify(p[1]) == FP_SUBNORMAL) unFlags |= kFpDenormal;
        bExpected = p[1] == P(0);
      }
    }
    bool bGot = false;
    const ulong unGot =
        unFlagsOf([&] { bGot = bConj ? A.Object().bConjIsEqualAN(ulong(n), B.rObject()) : A.Object().bIsEqualAN(ulong(n), B.rObject()); });
    EXPECT_EQ(bGot, bExpected) << bA << bB << bConj << " n " << n;
    EXPECT_EQ(unGot, unFlags);
  });
}

// A value of one part from raw words.
CQuarkValue Value(ulong E, ulong M, std::vector<ulong> in_v) {
  // The words are the E exponent words followed by the M mantissa words, and in_v must hold
  // exactly E + M of them. Nothing is normalized or checked.
  CQuarkValue q(E, M);
  q.vWords = std::move(in_v);
  return q;
}
// The layout is taken from re, so im must have the same E and M.
CQuarkValue Complex(const CQuarkValue& re, const CQuarkValue& im) {
  CQuarkValue c(re.E(), re.M(), 2);
  SetPart(c, true, re);
  SetPart(c, false, im);
  return c;
}
// An exact small value at {1, M}.
CQuarkValue Small(double d, ulong M = 4) {
  // 53 bits hold a double exactly. Zero is built directly as an empty value instead of going
  // through the conversion.
  CMp v(53);
  mpfr_set_d(v.v, d, MPFR_RNDN);
  return d == 0 ? CQuarkValue(1, M) : FromExpected(Exact(v.v, 0, 1, M), 1, M);
}

struct SEdge {
  const char* zWhat;
  EUpdate e;
  CQuarkValue s;
  std::vector<double> vBefore;  // one element (real or complex) per entry pair, by bComplex
  bool bComplex;
  std::vector<double> vAfter;
  // The complete set of flags expected from the call, compared for equality, so an extra flag
  // fails the row just as a missing one does.
  ulong unFlags;
  bool bSingle, bDouble;  // which blocks the row holds for
};

// The cases the store rules, the double rounding and the groups' own rules turn on.
TYPED_TEST(MultiMachine, EdgeCases) {
  using P = TypeParam;
  constexpr bool bSingle = sizeof(P) == 4;
  const double dFltMax = std::numeric_limits<float>::max(), dDblMax = std::numeric_limits<double>::max();
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  // Rounding looks at the first dropped bit. In "carry to 1" the mantissa is 25 one bits, 1 -
  // 2^-25, so the 25th carries a float to 1, while a double holds it exactly and the row is single
  // only. In "twice rounded" the tail is 0x3F.8·2^-31: rounding to one word makes it 0x40·2^-31 =
  // 2^-25, half a float step, which then rounds up to 0.5 + 2^-24. One rounding alone would give
  // 0.5.
  const SEdge aRows[] = {
      {"1.0f words", EUpdate::Update, Value(1, 1, {0x80000001u, 0xC0000000u}), {7}, false, {1}, 0, true, true},
      {"carry to 1", EUpdate::Update, Value(1, 1, {0x80000000u, 0xFFFFFFC0u}), {7}, false, {1}, 0, true, false},
      {"1 - 2^-24", EUpdate::Update, Value(1, 1, {0x80000000u, 0xFFFFFF80u}), {7}, false, {1 - 0x1p-24}, 0, true, true},
      {"FLT_MAX", EUpdate::Update, Value(1, 1, {0x80000080u, 0xFFFFFF80u}), {7}, false, {dFltMax}, 0, true, true},
      {"2^128", EUpdate::Update, Value(1, 1, {0x80000080u, 0xFFFFFFC0u}), {7}, false, {0}, kFpOverflow, true, false},
      {"-2^128", EUpdate::Update, Value(1, 1, {0x80000080u, 0x7FFFFFC0u}), {7}, false, {0}, kFpOverflow, true, false},
      {"2^129", EUpdate::Update, Value(1, 1, {0x80000081u, 0xC0000000u}), {7}, false, {0}, kFpOverflow, true, false},
      {"2^-126 from -125", EUpdate::Update, Value(1, 1, {0x7FFFFF83u, 0x40000000u}), {7}, false, {-0x1p-126}, 0, true, true},
      {"2^-126 by the carry", EUpdate::Update, Value(1, 1, {0x7FFFFF82u, 0xFFFFFFC0u}), {7}, false, {0x1p-126}, 0, true, false},
      {"below 2^-126", EUpdate::Update, Value(1, 1, {0x7FFFFF82u, 0xFFFFFF80u}), {7}, false, {0}, kFpUnderflow, true, false},
      {"2^40, two exponent words", EUpdate::Update, Value(2, 1, {0, 0x80000100u, 0xC0000000u}), {7}, false, {0}, kFpOverflow, true, true},
      {"0.5 + 2^-24 twice rounded", EUpdate::Update, Value(1, 2, {0x80000000u, 0xC000003Fu, 0x80000000u}), {7}, false,
       {0.5 + 0x1p-24}, 0, true, false},
      {"DBL_MAX", EUpdate::Update, Value(1, 2, {0x80000400u, 0xFFFFFFFFu, 0xFFFFFC00u}), {7}, false, {dDblMax}, 0, false, true},
      {"2^1024 by the carry", EUpdate::Update, Value(1, 2, {0x80000400u, 0xFFFFFFFFu, 0xFFFFFE00u}), {7}, false, {0}, kFpOverflow,
       false, true},
      {"2^-1022", EUpdate::Update, Value(1, 2, {0x7FFFFC03u, 0xC0000000u, 0}), {7}, false, {0x1p-1022}, 0, false, true},
      {"below 2^-1022", EUpdate::Update, Value(1, 2, {0x7FFFFC02u, 0xFFFFFFFFu, 0xFFFFFC00u}), {7}, false, {0}, kFpUnderflow, false, true},
      {"a 54th bit rounds up", EUpdate::Update, Value(1, 3, {0x80000001u, 0xC0000000u, 0x00000200u, 0}), {7}, false,
       {1 + 0x1p-52}, 0, false, true},
      {"wild targets add", EUpdate::Add, Small(2.5), {dNaN, 1e-320, -0.0}, false, {2.5, 2.5, 2.5}, 0, false, true},
      {"wild targets add", EUpdate::Add, Small(2.5), {dNaN, 1e-45, -0.0}, false, {2.5, 2.5, 2.5}, 0, true, false},
      {"(2, +0) from 5", EUpdate::SubtrRev, Small(5), {2, 0}, true, {3, -0.0}, 0, true, true},
      {"(5, 1) from 5", EUpdate::SubtrRev, Small(5), {5, 1}, true, {0, -1}, 0, true, true},
      {"a denormal imaginary part", EUpdate::SubtrRev, Small(5), {5, -1e-310}, true, {0, 1e-310}, kFpDenormal, false, true},
      {"a denormal imaginary part", EUpdate::SubtrRev, Small(5), {5, -1e-40}, true, {0, double(1e-40f)}, kFpDenormal, true, false},
      {"by zero over (1, 0, NaN)", EUpdate::Div, Small(0), {1, 0, dNaN}, false, {0, 0, 0}, kFpZeroDivide | kFpInvalid, true, true},
      {"1 over (0, 2)", EUpdate::DivRev, Small(1), {0, 2}, true, {0, -0.5}, 0, true, true},
      {"1 over (2, 0)", EUpdate::DivRev, Small(1), {2, 0}, true, {0.5, 0}, 0, true, true},
      {"1 over (0, 0)", EUpdate::DivRev, Small(1), {0, 0}, true, {0, 0}, kFpInvalid | kFpZeroDivide, true, true},
      {"0 over (0, 0)", EUpdate::DivRev, Small(0), {0, 0}, true, {0, 0}, kFpInvalid, true, true},
      {"(1.5, -2) times 2", EUpdate::Mult, Small(2), {1.5, -2, 1, dNaN}, true, {3, -4, 2, 0}, 0, true, true},
      {"(3, 0) over 0", EUpdate::Div, Small(0), {3, 0}, true, {0, 0}, kFpZeroDivide | kFpInvalid, true, true},
      {"assign 3 + 4i", EUpdate::Update, Complex(Small(3), Small(4)), {1, 2}, true, {3, 4}, 0, true, true},
      {"conj assign 3 + 4i", EUpdate::ConjUpdate, Complex(Small(3), Small(4)), {1, 2}, true, {3, -4}, 0, true, true},
      {"conj assign 3 + 0i", EUpdate::ConjUpdate, Complex(Small(3), Small(0)), {1, 2}, true, {3, 0}, 0, true, true},
      {"add 3 + 4i", EUpdate::Add, Complex(Small(3), Small(4)), {1, 2}, true, {4, 6}, 0, true, true},
      {"subtract 3 + 4i", EUpdate::Subtr, Complex(Small(3), Small(4)), {1, 2}, true, {-2, -2}, 0, true, true},
      {"3 + 4i less", EUpdate::SubtrRev, Complex(Small(3), Small(4)), {1, 2, 3, 4}, true, {2, 2, 0, 0}, 0, true, true},
      {"times 3 + 4i", EUpdate::Mult, Complex(Small(3), Small(4)), {1, 2}, true, {-5, 10}, 0, true, true},
      {"over 3 + 4i", EUpdate::Div, Complex(Small(3), Small(4)), {-5, 10}, true, {1, 2}, 0, true, true},
      {"over 0 + 2i, 2 + 0i", EUpdate::Div, Complex(Small(0), Small(2)), {2, 4}, true, {2, -1}, 0, true, true},
      {"-5 + 10i over", EUpdate::DivRev, Complex(Small(-5), Small(10)), {1, 2}, true, {3, 4}, 0, true, true},
      {"by 0 + 0i", EUpdate::Div, Complex(Small(0), Small(0)), {1, 2}, true, {0, 0}, kFpInvalid | kFpZeroDivide, true, true},
      {"add 1 + 1i to (NaN, 2)", EUpdate::Add, Complex(Small(1), Small(1)), {dNaN, 2}, true, {1, 3}, 0, true, true},
      {"2^1100 + i", EUpdate::Update, Complex(Value(1, 2, {0x8000044Du, 0xC0000000u, 0}), Small(1, 2)), {7, 7}, true, {0, 1},
       kFpOverflow, false, true},
  };
  for (const SEdge& row : aRows) {
    if (!(bSingle ? row.bSingle : row.bDouble)) continue;
    // Complex rows list real and imaginary parts in turn, so n is half the number of parts.
    const std::size_t nParts = row.vBefore.size(), n = row.bComplex ? nParts / 2 : nParts;
    TMachineRun<P> A(row.bComplex, n, 1, 0);
    // With stride 1, part i of the row is simply v[i]. The cast to P turns a value such as 1e-40
    // into a float denormal, as its row needs.
    for (std::size_t i = 0; i < nParts; ++i) A.v[i] = P(row.vBefore[i]);
    CRun B(SRunShape{row.s.E(), row.s.M(), bIsComplexValue(row.s)}, 1);
    B.SetElement(0, row.s);
    const ulong unGot = unFlagsOf([&] { CallUpdate(row.e, false, A.Object(), ulong(n), B.rObject()); });
    for (std::size_t i = 0; i < nParts; ++i)
      EXPECT_EQ(std::bit_cast<TBitsOf<P>>(A.v[i]), std::bit_cast<TBitsOf<P>>(P(row.vAfter[i]))) << row.zWhat << " part " << i;
    EXPECT_EQ(unGot, row.unFlags) << row.zWhat;
  }
}

// The equality cases: a value no float or double holds; zero imaginary parts of either sign; NaN
// there unequal with invalid; a complex source with an imaginary part unequal also for n = 0.
TYPED_TEST(MultiMachine, EqualityEdgeCases) {
  using P = TypeParam;
  CQuarkValue third(1, 4);
  {
    mpq_t q;
    mpq_init(q);
    mpq_set_ui(q, 1, 3);
    mpz_t num, den;
    mpz_inits(num, den, static_cast<mpz_ptr>(nullptr));
    mpq_get_num(num, q);
    mpq_get_den(den, q);
    // 1/3 never ends in binary. Cut to four mantissa words it still has more bits than a double,
    // so the stored pThird is only its neighbour and must compare unequal although it came from
    // the same value.
    third = FromExpected(RoundExactQuotient(num, den, 1, 4), 1, 4);
    mpz_clears(num, den, static_cast<mpz_ptr>(nullptr));
    mpq_clear(q);
  }
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  ulong unIgnored = 0;
  const P pThird = pStored<P>(third, unIgnored);
  const struct {
    const char* zWhat;
    CQuarkValue s;
    std::vector<double> v;
    bool bComplex, bConj;
    // Kept apart from the size of v, because the rows with n = 0 still list parts. There a complex
    // run equals any source, whereas a real run already refuses one with an imaginary part.
    uint64 n;
    bool bEqual;
    ulong unFlags;
  } aRows[] = {
      {"1/3", third, {double(pThird)}, false, false, 1, false, 0},
      {"3 against (3, 3)", Small(3), {3, 3}, false, false, 2, true, 0},
      {"3 against (3, 2)", Small(3), {3, 2}, false, false, 2, false, 0},
      {"3 against (3, -0)", Small(3), {3, -0.0, 3, 0}, true, false, 2, true, 0},
      {"3 against (3, NaN)", Small(3), {3, dNaN}, true, false, 1, false, kFpInvalid},
      {"0 against wild", Small(0), {dNaN, 0, std::numeric_limits<double>::infinity(), -0.0}, false, false, 4, true, 0},
      {"3 + i against a real run", Complex(Small(3), Small(1)), {3}, false, false, 0, false, 0},
      {"3 + 0i against a real run", Complex(Small(3), Small(0)), {3, 3}, false, false, 2, true, 0},
      {"1 + 0i against (1, -0)", Complex(Small(1), Small(0)), {1, -0.0}, true, false, 1, true, 0},
      {"1 + 2i against (1, 2)", Complex(Small(1), Small(2)), {1, 2}, true, false, 1, true, 0},
      {"conj 1 + 2i against (1, 2)", Complex(Small(1), Small(2)), {1, 2}, true, true, 1, false, 0},
      {"conj 1 + 2i against (1, -2)", Complex(Small(1), Small(2)), {1, -2}, true, true, 1, true, 0},
      {"n = 0", Complex(Small(1), Small(2)), {5, 5}, true, true, 0, true, 0},
  };
  for (const auto& row : aRows) {
    // For n = 0 the run still allocates as for one element, so the listed parts can be written
    // below.
    TMachineRun<P> A(row.bComplex, row.n, 1, 0);
    for (std::size_t i = 0; i < row.v.size(); ++i) A.v[i] = P(row.v[i]);
    CRun B(SRunShape{row.s.E(), row.s.M(), bIsComplexValue(row.s)}, 1);
    B.SetElement(0, row.s);
    const std::vector<ulong> vB = B.vWords;
    bool bGot = false;
    const ulong unGot = unFlagsOf([&] {
      bGot = row.bConj ? A.Object().bConjIsEqualAN(ulong(row.n), B.rObject()) : A.Object().bIsEqualAN(ulong(row.n), B.rObject());
    });
    EXPECT_EQ(bGot, row.bEqual) << row.zWhat;
    EXPECT_EQ(unGot, row.unFlags) << row.zWhat;
    // Conjugated equality must negate on the side; flipping a sign inside the source would show
    // here.
    EXPECT_EQ(B.vWords, vB) << row.zWhat;
  }
}

// Every refusal of a block: code and text, before anything is read or written, also for n = 0.
TYPED_TEST(MultiMachine, RefusalsThrowBeforeTouchingAnything) {
  using P = TypeParam;
  // The expected texts are put together from the block's own class names, so one table serves both
  // the float and the double suite.
  const std::string sR = TMachine<P>::Real::kClassName, sC = TMachine<P>::Compl::kClassName;
  using F = std::function<void(AIsotop& x, AIsotop& cx, AIsotop& r, AIsotop& c)>;
  // Each lambda gets the real and the complex source, then the real and the complex machine run,
  // and uses one source and one target. Counts of 0 and 1 are spread over the rows, since the
  // refusal must not depend on n.
  const struct {
    int iCode;
    std::string sText;
    F f;
  } aRows[] = {
      {302, "CIsotopRealX::HelpUpdateImNN(" + sR + "&)", [](AIsotop& x, AIsotop&, AIsotop& r, AIsotop&) { r.UpdateImNN(x); }},
      {301, "CIsotopComplX::HelpAssignNN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.AssignNN(cx); }},
      {301, "CIsotopComplX::HelpUpdateReNN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.UpdateReNN(cx); }},
      {302, "CIsotopComplX::HelpUpdateImNN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.UpdateImNN(cx); }},
      {301, "CIsotopComplX::HelpUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.UpdateAN(0, cx); }},
      {301, "CIsotopComplX::HelpUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.UpdateAA(1, cx); }},
      {301, "CIsotopComplX::HelpConjUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.ConjUpdateAN(1, cx); }},
      {301, "CIsotopComplX::HelpConjUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.ConjUpdateAA(0, cx); }},
      {301, "CIsotopComplX::HelpAddUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.AddUpdateAN(1, cx); }},
      {301, "CIsotopComplX::HelpAddUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.AddUpdateAA(0, cx); }},
      {301, "CIsotopComplX::HelpConjAddUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.ConjAddUpdateAA(1, cx); }},
      {301, "CIsotopComplX::HelpSubtrUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.SubtrUpdateAN(0, cx); }},
      {301, "CIsotopComplX::HelpSubtrRevUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.SubtrRevUpdateAN(1, cx); }},
      {301, "CIsotopComplX::HelpSubtrUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.SubtrUpdateAA(1, cx); }},
      {301, "CIsotopComplX::HelpConjSubtrUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.ConjSubtrUpdateAA(0, cx); }},
      {301, "CIsotopComplX::HelpMultUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.MultUpdateAN(1, cx); }},
      {301, "CIsotopComplX::HelpMultUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.MultUpdateAA(0, cx); }},
      {301, "CIsotopComplX::HelpDivUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.DivUpdateAN(1, cx); }},
      {301, "CIsotopComplX::HelpDivRevUpdateAN(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.DivRevUpdateAN(0, cx); }},
      {301, "CIsotopComplX::HelpDivUpdateAA(" + sR + "&)", [](AIsotop&, AIsotop& cx, AIsotop& r, AIsotop&) { r.DivUpdateAA(1, cx); }},
      {301, "CIsotopComplX::HelpUpdateReNN(" + sC + "&)", [](AIsotop&, AIsotop& cx, AIsotop&, AIsotop& c) { c.UpdateReNN(cx); }},
      {301, "CIsotopComplX::HelpUpdateImNN(" + sC + "&)", [](AIsotop&, AIsotop& cx, AIsotop&, AIsotop& c) { c.UpdateImNN(cx); }},
  };
  // Pins the length of the table, so that a row dropped by accident does not go unnoticed.
  ASSERT_EQ(std::size(aRows), 22u);
  for (const auto& row : aRows) {
    CRun x(SRunShape{1, 2}, 1), cx(SRunShape{1, 2, true}, 1);  // a zero imaginary part is refused all the same
    TMachineRun<P> r(false, 1, 1, 0), c(true, 1, 1, 0);
    r.v[0] = P(1);
    c.v[0] = P(2);
    // Snapshots of both runs are compared after the call, although a row targets only one of them.
    const std::vector<P> vR = r.v, vC = c.v;
    EXPECT_EQ(iCodeOf([&] { row.f(x.rObject(), cx.rObject(), r.Object(), c.Object()); }), row.iCode) << row.sText;
    // Reads the text left by the refusal just caught, so it has to come before anything else that
    // could write a message.
    EXPECT_EQ(std::string(zMessageText()), row.sText);
    // Compares bytes over the whole buffer, spare element included, so even a store of an equal
    // value with another sign of zero would show.
    EXPECT_EQ(std::memcmp(r.v.data(), vR.data(), sizeof(P) * vR.size()), 0) << row.sText;
    EXPECT_EQ(std::memcmp(c.v.data(), vC.data(), sizeof(P) * vC.size()), 0) << row.sText;
  }
}

}  // namespace
}  // namespace velmora::test
