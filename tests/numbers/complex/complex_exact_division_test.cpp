// Division of and by exact numbers: every member against a replay of its steps, the exact operand
// rounded by MPFR (to nearest, ties away from zero) into each attempt's layout, the core's kernels
// there, the narrowing to float or double by the MPFR model; then the edge cases and the pool.
#include <gtest/gtest.h>

#include <random>
#include <typeinfo>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "tests/numbers/complex/complex_test_support.h"
#include "runtime/memory.h"
#include "tests/numbers/real/round_away_oracle.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kCases = 400 / kCaseDivisor;

// An exact operand with its exact value.
struct SExact {
  ANumber* p;
  // The caller initialises q once and clears it at the end; Draw only overwrites it.
  mpq_t q;
};

// The exact value rounded to M mantissa words, as a value of layout {E, M}.
CValue Rounded(const mpq_t in_q, ulong in_unE, ulong in_unM) {
  mpfr_t v;
  mpfr_init2(v, 32 * in_unM);
  // The top bit of the first mantissa word holds the sign, which leaves 32 * M - 1 bits for the
  // value. With M = 1 that is 31 bits, so 2^32 - 1 becomes 2^32.
  SetRoundAway(v, in_q, mpfr_prec_t(32 * in_unM - 1));
  CValue r(in_unE, in_unM);
  SQuark view = r.View();
  FromMpfr(v, view);
  mpfr_clear(v);
  return r;
}

// The view is passed by value but refers to the caller's words, so the quotient replaces the
// complex operand in place. in_bDividend means that the exact number is divided by the complex
// one.
void Compute(SQuark io_complex, const SQuark& in_x, bool in_bDividend) {
  if (in_bDividend)
    io_complex.roComplexDivRevUpdate(in_x);
  else
    io_complex.roComplexDivRealUpdate(in_x);
}

// Narrows both parts by the MPFR model; true when neither raised a flag.
bool bNarrow(CValue& in_r, int in_iBits, double out_parts[2]) {
  mpfr_t v;
  mpfr_init2(v, 256);
  ulong unFlags = 0;
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the real part. Both parts are narrowed and stored even if the first one raises a
    // flag, so out_parts counts only when the result is true.
    ToMpfr(in_r.Part(i == 0), v);
    const SExpectedMachine m = NarrowFirstBit(v, 0, in_iBits);
    out_parts[i] = m.dValue;
    unFlags |= m.unFlags;
  }
  mpfr_clear(v);
  return unFlags == 0;
}

// Replays up to two attempts and describes the object expected at the end. A single target tries
// one mantissa word narrowed to float, then two words narrowed to double, then keeps a
// multi-precision result. A double target tries two words narrowed to double, then keeps the
// second attempt, whose operand has three words.
std::string sExpectedMachine(double c, double d, bool in_bSingle, const mpq_t q, bool in_bDividend) {
  if (in_bDividend && c == 0.0 && d == 0.0) return "CInfUnsigned";
  double parts[2];
  const ulong unM1 = in_bSingle ? 1 : 2;
  {
    CValue t = ComplexValue(1, unM1, c, d);
    CValue x = Rounded(q, 1, unM1);
    ClearFpStatusStub();
    Compute(t.View(), x.View(), in_bDividend);
    const bool bClear = uiClearFpStatus() == 0;
    if (bNarrow(t, in_bSingle ? 24 : 53, parts) && bClear)
      return in_bSingle ? sComplex4(fFlushed(parts[0]), fFlushed(parts[1])) : sComplex8(dFlushed(parts[0]), dFlushed(parts[1]));
  }
  // The first attempt overwrote its copy, so the second one starts again from c and d.
  CValue t = ComplexValue(1, 2, c, d);
  CValue x = Rounded(q, 1, in_bSingle ? 2 : 3);
  ClearFpStatusStub();
  Compute(t.View(), x.View(), in_bDividend);
  const bool bClear = uiClearFpStatus() == 0;
  if (in_bSingle && bNarrow(t, 53, parts) && bClear) return sComplex8(dFlushed(parts[0]), dFlushed(parts[1]));
  if (!in_bSingle) return sComplexX(t);
  // A single target that fits neither machine format ends with one mantissa word, so the two-word
  // quotient is rounded once more.
  CValue s(1, 1, 2);
  s.Part(true).roAssign(t.Part(true));
  s.Part(false).roAssign(t.Part(false));
  return sComplexX(s);
}

class ComplexExactDivision : public ComplexFixture {
 protected:
  // A random integer beyond 32 bits or a fraction, with its exact value.
  void Draw(std::mt19937_64& rng, SExact& out) {
    CPoolRef& ref = rCurrentPoolRef();
    // The factories may pick another class, for instance for a small value or a fraction that
    // reduces to an integer. Such draws are repeated, so the caller can rely on one of the two
    // classes tested at the end.
    for (;;) {
      if (rng() & 1) {
        const uint64 unCount = 2 + rng() % 6;
        std::vector<ulong> limbs(unCount);
        for (ulong& w : limbs) w = ulong(rng());
        if (rng() % 4 == 0) limbs[0] = 0;  // trailing zeros: fewer significant words
        // Keeps the most significant word non-zero, so that the integer really spans unCount
        // words, 2 to 7.
        limbs.back() |= 1;
        const bool bPositive = rng() & 1;
        out.p = &AFInteger::roMake(limbs.data(), unCount, bPositive, ref);
        mpz_t z;
        mpz_init(z);
        mpz_import(z, unCount, -1, sizeof(ulong), 0, 0, limbs.data());
        if (!bPositive) mpz_neg(z, z);
        mpq_set_z(out.q, z);
        mpz_clear(z);
      } else {
        // Shifting by 0 to 39 bits varies the magnitudes, and setting bit 1 keeps the denominator
        // at 2 or more.
        const std::uint64_t n = rng() >> (rng() % 40), dd = (rng() >> (rng() % 40)) | 2;
        const bool bPositive = rng() & 1;
        out.p = &AFRealExact::roMake(uint64{n}, uint64{dd}, bPositive, ref);
        mpz_t a, b;
        mpz_inits(a, b, nullptr);
        mpz_import(a, 1, -1, sizeof(n), 0, 0, &n);
        mpz_import(b, 1, -1, sizeof(dd), 0, 0, &dd);
        mpq_set_num(out.q, a);
        mpq_set_den(out.q, b);
        mpq_canonicalize(out.q);
        if (!bPositive) mpq_neg(out.q, out.q);
        mpz_clears(a, b, nullptr);
      }
      if (dynamic_cast<CFIntegerX*>(out.p) || dynamic_cast<CFFractional*>(out.p)) return;
    }
  }

  static ANumber& rCall(AFComplexFloat& y, ANumber& x, bool bDividend) {
    if (auto* i = dynamic_cast<CFIntegerX*>(&x)) return bDividend ? y.roHelpDivAssign(*i) : y.roHelpDivRevAssign(*i);
    // Relies on Draw having returned only CFIntegerX or CFFractional; the static_cast checks
    // nothing.
    auto& f = static_cast<CFFractional&>(x);
    return bDividend ? y.roHelpDivAssign(f) : y.roHelpDivRevAssign(f);
  }
};

TEST_F(ComplexExactDivision, MachineMembersAgainstReplay) {
  std::mt19937_64 rng(11);
  SExact x;
  mpq_init(x.q);
  for (bool bSingle : {true, false})
    for (bool bDividend : {true, false})
      for (int i = 0; i < kCases; ++i) {
        Draw(rng, x);
        const double c = dRandomPart(rng, bSingle, true), d = dRandomPart(rng, bSingle, true);
        const std::string sWant = sExpectedMachine(c, d, bSingle, x.q, bDividend);
        ClearFpStatusStub();
        // In the double runs the unused y4 gets zeros, because c and d may lie outside the float
        // range.
        CFComplex4 y4(bSingle ? static_cast<float>(c) : 0.0f, bSingle ? static_cast<float>(d) : 0.0f);
        CFComplex8 y8(c, d);
        AFComplexFloat& y = bSingle ? static_cast<AFComplexFloat&>(y4) : y8;
        ASSERT_EQ(sDescribe(rCall(y, *x.p, bDividend)), sWant)
            << (bSingle ? 4 : 8) << (bDividend ? " dividend " : " divisor ") << i;
        ClearFpStatusStub();
      }
  mpq_clear(x.q);
}

TEST_F(ComplexExactDivision, MultiMembersAgainstReplay) {
  std::mt19937_64 rng(12);
  CPoolRef& ref = rCurrentPoolRef();
  SExact x;
  mpq_init(x.q);
  for (int i = 0; i < kCases; ++i) {
    Draw(rng, x);
    const bool bDividend = i % 2 == 0;
    const ulong unE = 1 + rng() % 2, unM = 1 + rng() % 3;
    CFComplexX& y = CFComplexX::roAllocate(UQuarkHead(unE, unM), ref);
    for (bool bRe : {true, false}) {
      SQuark p = bRe ? y.sRe() : y.sIm();
      // In one case of five the exponents lie close to 2^31 - 1, the largest that one exponent
      // word holds, so that a quotient can leave the range and the second pass below is needed.
      Randomise(rng, p, i % 5 == 0 ? 0x7FFFFF80 : -100, i % 5 == 0 ? 0x7FFFFFFF : 100);
      if (rng() & 1) p.roNegateUpdate();
      if (rng() % 6 == 0) p.SetZero();
    }
    // Division by a complex zero gives an unsigned infinity, which this replay does not model;
    // EdgeCases covers it.
    if (y.bIsZero() && bDividend) continue;
    // M' words: M + 1, or the words that hold the integer exactly when fewer.
    ulong unOperand = unM + 1;
    if (dynamic_cast<CFIntegerX*>(x.p)) {
      // The extra bit for the sign is included: 2^40 has 41 bits and takes 41 / 32 + 1 = 2 words,
      // while a 64-bit integer takes 3.
      const ulong unExact = ulong(mpz_sizeinbase(mpq_numref(x.q), 2) / 32 + 1);
      unOperand = std::min(unOperand, unExact);
    }
    const CValue operand = Rounded(x.q, unE, unOperand);
    CValue want(unE, unM, 2);
    // Pass 0 works in the layout of y. If it raises a flag, pass 1 repeats the division from the
    // original parts with one more exponent word, and its result stands whatever it raises.
    for (int iPass = 0;; ++iPass) {
      want = CValue(unE + iPass, unM, 2);
      want.Part(true).roAssign(y.sRe());
      want.Part(false).roAssign(y.sIm());
      CValue a = operand;
      if (bDividend) {
        want.View().roComplexDivRevUpdate(a.View());
      } else {
        want.Part(false).roDivUpdate(a.View());
        want.Part(true).roDivUpdate(a.View());
      }
      if (iPass == 1 || uiClearFpStatus() == 0) break;
    }
    // Pass 1 leaves the loop without reading the status, so its flags are still pending here and
    // would spoil the member's first attempt.
    ClearFpStatusStub();
    const uint64 unBefore = unLiveBytes();
    const bool bClass = ref.bGetClass();
    ANumber& got = rCall(y, *x.p, bDividend);
    ClearFpStatusStub();
    ASSERT_EQ(sDescribe(got), sComplexX(want)) << i;
    // Only the result may remain allocated: the operand converted on the way must be released, and
    // y must not be.
    EXPECT_EQ(unLiveBytes(), unBefore + got.unSizeOf()) << i;
    EXPECT_EQ(ref.bGetClass(), bClass);
  }
  mpq_clear(x.q);
}

TEST_F(ComplexExactDivision, EdgeCases) {
  CPoolRef& ref = rCurrentPoolRef();
  ANumber& p40 = AFInteger::roMake(uint64{1} << 40, true, ref);
  auto& i40 = static_cast<CFIntegerX&>(p40);
  CFComplex4 one(1, 1);
  // 2^40 / (1 + i) = 2^40 * (1 - i) / 2, that is 2^39 - 2^39 i, which float holds exactly.
  EXPECT_EQ(sDescribe(one.roHelpDivAssign(i40)), sComplex4(std::ldexp(1.0f, 39), -std::ldexp(1.0f, 39)));
  CFComplex4 z4(0, -0.0f);
  CFComplex8 z8(-0.0, 0);
  CFComplexX& zX = CFComplexX::roMake(UQuarkHead(1, 2), 0.0, 0.0, ref);
  auto& half = static_cast<CFFractional&>(AFRealExact::roMake(ulong{1}, ulong{2}, true, ref));
  EXPECT_STREQ(z4.roHelpDivAssign(i40).zClassName(), "CInfUnsigned");
  EXPECT_STREQ(z8.roHelpDivAssign(half).zClassName(), "CInfUnsigned");
  EXPECT_STREQ(zX.roHelpDivAssign(i40).zClassName(), "CInfUnsigned");
  EXPECT_STREQ(zX.roHelpDivAssign(half).zClassName(), "CInfUnsigned");

  auto& e20 = static_cast<CFIntegerX&>(AFInteger::roMake("100000000000000000000", ref));
  CFComplex4 small4(1e-30f, 0);
  // 1e-30 / 1e20 = 1e-50 lies below the float range but within that of double, so the second
  // attempt delivers. The loose tolerance allows for the rounding of 1e-30f.
  ANumber& q4 = small4.roHelpDivRevAssign(e20);
  EXPECT_STREQ(q4.zClassName(), "CFComplex8");
  EXPECT_NEAR(static_cast<CFComplex8&>(q4).dRe / 1e-50, 1.0, 1e-6);
  CFComplex8 small8(1e-300, 0);
  // 1e-320 is below the smallest normal double, about 2.2e-308, so the quotient stays in
  // multi-precision with two mantissa words.
  ANumber& q8 = small8.roHelpDivRevAssign(e20);
  EXPECT_STREQ(q8.zClassName(), "CFComplexX");
  EXPECT_EQ(static_cast<CFComplexX&>(q8).oHead.unMantissaWords, 2u);
  EXPECT_EQ(uiClearFpStatus() & kFpUnderflow, 0u);
  // Fits neither float nor double: one mantissa word.
  std::string sBig = "1" + std::string(300, '0');
  auto& big = static_cast<CFIntegerX&>(AFInteger::roMake(sBig.c_str(), ref));
  CFComplex4 tiny4(1e-30f, 0.0f);
  // 1e300 / 1e-30 = 1e330 exceeds the double range as well.
  ANumber& qx = tiny4.roHelpDivAssign(big);
  EXPECT_STREQ(qx.zClassName(), "CFComplexX");
  EXPECT_EQ(static_cast<CFComplexX&>(qx).oHead.unMantissaWords, 1u);
  ClearFpStatusStub();
  // A pending flag counts against the first attempt; these members do not narrow back.
  RaiseFpException(0);
  EXPECT_EQ(sDescribe(one.roHelpDivAssign(i40)), sComplex8(std::ldexp(1.0, 39), -std::ldexp(1.0, 39)));
  CFComplexX& x = CFComplexX::roMake(UQuarkHead(1, 2), 1.0, 1.0, ref);
  RaiseFpException(3);
  // The quotient 2 + 2i would fit one exponent word; the second word comes from the pending flag
  // alone.
  EXPECT_EQ(static_cast<CFComplexX&>(x.roHelpDivRevAssign(half)).oHead.unExponentWords, 2u);
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

// Allocation failures pass through: whichever block is refused, the allocation class is as on
// entry and the converted operand is gone; with room enough the call succeeds.
TEST_F(ComplexExactDivision, AllocationFailurePassesThrough) {
  CPoolRef& ref = rCurrentPoolRef();
  auto& big = static_cast<CFIntegerX&>(AFInteger::roMake("123456789012345678901234567890", ref));
  CFComplexX& y = CFComplexX::roMake(UQuarkHead(1, 3), 1.5, -2.0, ref);
  const ulong unLimit = CMemory::unHeapLimit;
  const bool bClass = ref.bGetClass();
  int iFailures = 0;
  // The room grows by 8 bytes per round, so that the refusal moves on from the first allocation to
  // later ones until the call succeeds.
  for (ulong unRoom = 0;; unRoom += 8) {
    // Word buffers of the core may grow on the way; the pool's blocks must not stay.
    const uint64 unPoolBefore = unLiveBytes();
    // Taken afresh in each round, because buffers that grew in an earlier one count as bytes in
    // use.
    CMemory::unHeapLimit = CMemory::unBytesInUse + unRoom;
    const std::string s = sThrown([&] { y.roHelpDivRevAssign(big); });
    CMemory::unHeapLimit = unLimit;
    EXPECT_EQ(ref.bGetClass(), bClass);
    if (s == "no throw") break;
    ++iFailures;
    EXPECT_EQ(s.substr(0, 2), "2 ");
    EXPECT_EQ(unLiveBytes(), unPoolBefore) << unRoom;
    // Ends the test if the call still fails with 4096 bytes of room, instead of looping on.
    ASSERT_LT(unRoom, 4096u);
  }
  EXPECT_GT(iFailures, 1);
}

}  // namespace
}  // namespace velmora
