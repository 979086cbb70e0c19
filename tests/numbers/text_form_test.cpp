// The text form of numbers: every rule with its accepted and rejected texts, the class and value
// of each result, the pool left as it was after a rejected text, the floating reader against an
// MPFR replay of its steps, and random texts that must never crash or leak.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mpcore/quark_head.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cinf_signed.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/complex/cfcomplex8.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/multi_views.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/memory.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/numbers/exact_oracle.h"

namespace velmora {
namespace {

// Seventeen significant digits tell any two doubles apart. A single is widened exactly, so its own
// rounding shows: the text 0x1.8 yields 2.4000000953674316.
std::string sDouble(double in_d) {
  char a[64];
  std::snprintf(a, sizeof a, "%.17g", in_d);
  return a;
}

// Twenty significant digits are printed, fewer than a long mantissa holds. A value of 1 + 10^-21
// therefore reads as 1, and the layout printed beside it has to tell it from a plain 1.
std::string sMulti(const SQuark& in_r) {
  mpfr_t v;
  mpfr_init2(v, 64);
  test::ToMpfr(in_r, v);
  char a[256];
  mpfr_snprintf(a, sizeof a, "%.20Rg", v);
  mpfr_clear(v);
  return a;
}

// The class and value of a result, as text.
std::string sDescribe(ANumber& in_rN) {
  // The class name selects the branch, and each static_cast relies on that name matching the
  // object. Classes not named in a branch fall through to the exact-number check at the end.
  const std::string sClass = in_rN.zClassName();
  if (sClass == "CFReal4") return sClass + " " + sDouble(static_cast<CFReal4&>(in_rN).fValue);
  if (sClass == "CFReal8") return sClass + " " + sDouble(static_cast<CFReal8&>(in_rN).dValue);
  if (sClass == "CFComplex4") {
    auto& c = static_cast<CFComplex4&>(in_rN);
    return sClass + " " + sDouble(c.fRe) + "," + sDouble(c.fIm);
  }
  if (sClass == "CFComplex8") {
    auto& c = static_cast<CFComplex8&>(in_rN);
    return sClass + " " + sDouble(c.dRe) + "," + sDouble(c.dIm);
  }
  if (sClass == "CFRealX") {
    auto& x = static_cast<CFRealX&>(in_rN);
    CRealXView view(x);
    // The word counts are part of the expected text, so a right value in a wrong layout still
    // fails.
    const std::string sLayout = sClass + " {" + std::to_string(x.oHead.unExponentWords) + "," +
                                std::to_string(x.oHead.unMantissaWords) + "}";
    // The oracle's transfer holds exponents of one or two words.
    if (x.oHead.unExponentWords > 2) return sLayout;
    return sLayout + " " + sMulti(*view);
  }
  if (sClass == "CFComplexX") {
    auto& x = static_cast<CFComplexX&>(in_rN);
    CComplexXView view(x);
    return sClass + " {" + std::to_string(x.oHead.unExponentWords) + "," +
           std::to_string(x.oHead.unMantissaWords) + "} " + sMulti(view.rRe()) + "," + sMulti(view.rIm());
  }
  if (sClass == "CInfSigned") return sClass + (static_cast<CInfSigned&>(in_rN).bIsPositive() ? " +" : " -");
  if (sClass == "CInfUnsigned") return sClass;
  test::CMpq q;
  // sCheckExact stores the value in q and returns a text of the problems it finds. Appending that
  // text makes a badly formed number differ from the expected string even if its value is right.
  const std::string sProblems = test::sCheckExact(in_rN, q.q);
  char* pz = mpq_get_str(nullptr, 10, q.q);
  std::string s = sClass + " " + pz + sProblems;
  // mpq_get_str was given no buffer, so it allocated one with GMP's current allocator. The string
  // has to go back through the matching free function, with its length plus the terminating NUL as
  // the size.
  void (*pFree)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &pFree);
  pFree(pz, std::strlen(pz) + 1);
  return s;
}

class TextForm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    ref = CPoolRef::pCurrent;
    // The status flags are cleared before and after the warm-up text, so a test starts without
    // flags from an earlier test or from the warm-up itself.
    uiClearFpStatus();
    // The scratch buffers grow once to their working size, outside the counts below.
    (void)ANumber::roMake("123456789012345678901234567890.1234567890123e-300", *ref);
    uiClearFpStatus();
  }
  // The outcome of one text: its description, or the error code.
  std::string sOutcome(const std::string& in_sText) {
    // A library exception becomes its decimal code, so one expected string can stand for a result
    // or an error. The text is passed with its length, which lets an embedded NUL reach the
    // reader. An accepted number stays in the pool; the caller releases it if it needs to.
    try {
      return sDescribe(ANumber::roMake(in_sText.data(), static_cast<int>(in_sText.size()), *ref));
    } catch (const zb::AException& e) {
      return std::to_string(e.iCode());
    }
  }
  CPoolRef* ref = nullptr;
};

// zWant holds either a description in the form sDescribe builds or the decimal error code.
struct SCase {
  const char* zText;
  const char* zWant;
};

TEST_F(TextForm, EveryRuleAcceptsAndRejectsItsTexts) {
  // The floating class follows from two sizes: the bits of all digits read as one integer, and the
  // bits of the binary exponent plus a sign. Thus 1.0 reads as 10, 4 bits, and is a single, while
  // 1.00000000 reads as 10^8, 27 bits, more than 24, and is a double. 1.0E-38 still has an
  // exponent of single size but underflows to 0, whereas the smaller 1.0E-45 needs a ninth
  // exponent bit, becomes a double and keeps its value. In the complex rows the wider part sets
  // the class for both.
  const SCase cases[] = {
      // integers
      {"  42  ", "CFInteger4 42"},
      {"2147483647", "CFInteger4 2147483647"},
      {"2147483648", "CFIntegerX 2147483648"},
      {"-2147483648", "CFInteger4 -2147483648"},
      {"-2147483649", "CFIntegerX -2147483649"},
      {"-0", "CFInteger4 0"},
      {"000", "CFInteger4 0"},
      {"0x000", "CFInteger4 0"},
      {"+0x7fffffff", "CFInteger4 2147483647"},
      {"0xFFFFFFFFF", "CFIntegerX 68719476735"},
      {"123456789012345678901234567890", "CFIntegerX 123456789012345678901234567890"},
      {"-0000000000000000000001000000000", "CFInteger4 -1000000000"},
      {"42                                                          ", "CFInteger4 42"},
      {"+", "104"},
      {"-", "104"},
      {"0x", "104"},
      {"0X1F", "104"},
      {"1 000", "104"},
      {"12a", "104"},
      {"1\t", "104"},
      {"\t1", "104"},
      {"--1", "104"},
      {"0x1g", "104"},
      {"", "104"},
      {"     ", "104"},
      // infinities
      {"INF", "CInfUnsigned"},
      {"inf", "CInfUnsigned"},
      {"+INF", "CInfSigned +"},
      {"-inf", "CInfSigned -"},
      {"  -INF  ", "CInfSigned -"},
      {"Inf", "104"},
      {"INF5", "104"},
      {"INFX", "104"},
      {"xINF", "104"},
      {"+-INF", "104"},
      {"(INF,1.0)", "104"},
      // fractions
      {"3/6", "CFFractional 1/2"},
      {"-3/6", "CFFractional -1/2"},
      {"1/+2", "CFFractional 1/2"},
      {"6/3", "CFInteger4 2"},
      {"4/2", "CFInteger4 2"},
      {"0/5", "CFInteger4 0"},
      {"0x10/0x3", "CFFractional 16/3"},
      {"100000000000000000000/3", "CFFractional 100000000000000000000/3"},
      {"1/0", "104"},
      {"0/0", "104"},
      {"1/-2", "104"},
      {"5/", "104"},
      {"/5", "104"},
      {"1.5/2", "104"},
      {"1/2/3", "104"},
      // floating
      {"0.5", "CFReal4 0.5"},
      {"-1.25", "CFReal4 -1.25"},
      {"1.", "CFReal4 1"},
      {".5", "CFReal4 0.5"},
      {"-.5", "CFReal4 -0.5"},
      {".-5", "CFReal4 -0.05000000074505806"},
      {"1.5e3", "CFReal4 1500"},
      {"1.5E+3", "CFReal4 1500"},
      {"0x1.8", "CFReal4 2.4000000953674316"},
      {"1.0", "CFReal4 1"},
      {"1.00000000", "CFReal8 1"},
      {"3.14159265358979", "CFReal8 3.14159265358979"},
      {"0.1E40", "CFReal8 9.9999999999999994e+38"},
      {"1.0E400", "CFRealX {1,1} 9.9999999978298222348e+399"},
      {"1.000000000000000000001", "CFRealX {1,3} 1"},
      {"0.0", "CFReal4 0"},
      {"-0.0", "CFReal4 0"},
      {"0.0E99999", "CFReal4 0"},
      {"0.0e+xyz", "CFReal4 0"},
      {"1.0E-38", "CFReal4 0"},
      {"1.0E-45", "CFReal8 9.9999999999999998e-46"},
      {"e5", "104"},
      {"1.5e", "104"},
      {"1.5e+", "104"},
      {".", "104"},
      {"1.2.3", "104"},
      {"1.+5", "104"},
      {"1.5e5.0", "104"},
      {"1. 5", "104"},
      {"-.", "104"},
      // complex
      {"(1,2)", "CFComplex4 1,2"},
      {"(1.5,2.5)", "CFComplex4 1.5,2.5"},
      {"(10,20)", "CFComplex4 10,20"},
      {"(1e5,2.5)", "CFComplex4 100000,2.5"},
      {"(15E-1,0.5)", "CFComplex4 1.5,0.5"},
      {"(0.5,3.14159265358979)", "CFComplex8 0.5,3.14159265358979"},
      {"(7,1.0E400)", "CFComplexX {1,1} 7,9.9999999978298222348e+399"},
      {"(1.0, 2.0)", "104"},
      {"(1.0,2.0", "104"},
      {"1.0,2.0)", "104"},
      {"(,2)", "104"},
      {"(1,)", "104"},
      {"1,5", "104"},
      {"(1,2,3)", "104"},
  };
  for (const SCase& c : cases) {
    // The counters are read afresh for each text, because accepted results are not released and
    // pile up over the loop.
    const ulong unBlocks = CMemory::unBlockCount;
    const uint64 unBytes = CMemory::unBytesInUse;
    const bool bClass = ref->bGetClass();
    const std::string sGot = sOutcome(c.zText);
    EXPECT_EQ(sGot, c.zWant) << "text '" << c.zText << "'";
    // Reading a text may not leave the pool's class flag changed, whether the text was accepted or
    // refused.
    EXPECT_EQ(ref->bGetClass(), bClass) << c.zText;
    // A refused text must give back every block and byte it took. An accepted one may leave
    // exactly one block, the result, so a forgotten temporary shows up as a second block.
    if (sGot == "104") {
      EXPECT_EQ(CMemory::unBlockCount, unBlocks) << c.zText;
      EXPECT_EQ(CMemory::unBytesInUse, unBytes) << c.zText;
    } else {
      EXPECT_EQ(CMemory::unBlockCount, unBlocks + 1) << c.zText;
    }
    // Some rows set status flags, 1.0E-38 for one, and these must not carry over into the next
    // text.
    uiClearFpStatus();
  }
}

TEST_F(TextForm, UnderflowOfASingleIsLeftInTheStatus) {
  EXPECT_EQ(sOutcome("1.0E-38"), "CFReal4 0");
  // 10^-38 is below the smallest normal single, about 1.18 * 10^-38. The reader returns 0 without
  // throwing, and the flags alone report the event; they decode to 201, the code of the underflow
  // exception.
  EXPECT_EQ(iDecodeFpStatus(uiClearFpStatus()), 201);
  EXPECT_EQ(sOutcome("1.0E-37"), "CFReal4 9.9999999109757897e-38");
  // Ten times larger, the value is a normal single. Only the inexact flag is tolerated, since
  // 10^-37 has no finite binary form.
  EXPECT_EQ(uiClearFpStatus() & ~kFpInexact, 0u);
}

TEST_F(TextForm, ReadsOnlyWithinTheGivenLength) {
  const char aText[] = {'1', '2', '3', '4'};  // no NUL after it
  // The count of 2 stops the reader before the 3, although more digits follow directly in memory.
  EXPECT_EQ(sDescribe(ANumber::roMake(aText, 2, *ref)), "CFInteger4 12");
  const char aNul[] = {'1', '\0', '2'};
  // Within a counted text a NUL is an ordinary illegal character, not an end. Building the string
  // with an explicit length of 3 keeps the NUL and the 2 behind it.
  EXPECT_EQ(sOutcome(std::string(aNul, 3)), "104");
  // A negative length and a null pointer are reported as illegal text, like a malformed number.
  EXPECT_THROW(ANumber::roMake(aText, -3, *ref), zb::CIllegalTextInput);
  EXPECT_THROW(ANumber::roMake(nullptr, *ref), zb::CIllegalTextInput);
}

// With more than two exponent words sDescribe prints the layout only, so these checks cover the
// size of the result and not its value.
TEST_F(TextForm, DecimalExponentsOfAThousandDigits) {
  // 10^(10^1000 - 1): a binary exponent of 3324 bits, in 104 exponent words.
  EXPECT_EQ(sOutcome("1.0e" + std::string(1000, '9')), "CFRealX {104,1}");
  // The negative exponent needs as many bits as the positive one: 3324 and a sign make 3325, which
  // fill 104 words of 32 bits.
  EXPECT_EQ(sOutcome("-1.0e-" + std::string(1000, '9')), "CFRealX {104,1}");
  // Beyond 4096 bits the power of ten would take minutes: refused.
  EXPECT_EQ(sOutcome("1.0e" + std::string(1300, '9')), "104");
  // A hugely negative exponent is refused as well; it is not flushed to zero.
  EXPECT_EQ(sOutcome("-1.0e-" + std::string(20000, '9')), "104");
}

TEST_F(TextForm, IntegerReaderAgreesWithGmp) {
  std::mt19937_64 rng(9);
  mpz_t z;
  mpz_init(z);
  for (int i = 0; i < 3000; ++i) {
    const bool bHex = i % 4 == 0;
    // Every fiftieth text may reach 3000 digits, the others 120, so long inputs are covered
    // without slowing down the whole loop.
    const int iDigits = 1 + static_cast<int>(rng() % (i % 50 == 0 ? 3000 : 120));
    std::string sDigits;
    for (int k = 0; k < iDigits; ++k) {
      const int d = static_cast<int>(rng() % (bHex ? 16 : 10));
      // Hex letters change case at random within one number, so mixed case has to be accepted.
      sDigits += static_cast<char>(d < 10 ? '0' + d : (rng() % 2 ? 'a' : 'A') + d - 10);
    }
    const bool bNegative = rng() % 2 != 0;
    mpz_set_str(z, sDigits.c_str(), bHex ? 16 : 10);
    if (bNegative) mpz_neg(z, z);
    // A positive number gets an explicit plus sign, so the reader sees a sign in every round.
    // Leading zeros occur as the digits fall.
    const std::string sText = std::string(bNegative ? "-" : "+") + (bHex ? "0x" : "") + sDigits;
    const CPoolMark mark(*ref);
    ANumber& r = AFInteger::roMake(sText.c_str(), *ref);
    test::CMpq q;
    EXPECT_EQ(test::sCheckExact(r, q.q), "") << sText;
    // The value of an integer sits in the numerator of q; that the result is well formed was
    // checked just before.
    EXPECT_EQ(mpz_cmp(mpq_numref(q.q), z), 0) << sText;
    ref->Release(mark, 1);
  }
  mpz_clear(z);
}

// The first-dropped-bit rounding of a finite value to in_prec bits: round half away from zero.
void RoundAway(mpfr_t out, mpfr_srcptr in, mpfr_prec_t in_prec) {
  // Truncating to one bit more than wanted leaves the first dropped bit as the lowest bit of t.
  // Rounding 19, binary 10011, to 3 bits gives t = 1001 times 2; its last bit is 1, so the result
  // moves away from zero to 101 times 4, which is 20.
  mpfr_t t;
  mpfr_init2(t, in_prec + 1);
  mpfr_set(t, in, MPFR_RNDZ);
  mpz_t m;
  mpz_init(m);
  // The integer mantissa comes out with all in_prec + 1 bits of t, so bit 0 is the extra bit
  // whatever the exponent is.
  mpfr_get_z_2exp(m, t);
  const bool bDroppedOne = mpz_tstbit(m, 0) != 0;
  // mpfr_set_prec discards the old value of out. The input was already copied into t, so out may
  // be the same variable as in.
  mpfr_set_prec(out, in_prec);
  mpfr_set(out, t, bDroppedOne ? MPFR_RNDA : MPFR_RNDZ);
  mpz_clear(m);
  mpfr_clear(t);
}

long lBitLength(long in_l) {
  // The length is that of the magnitude: -126 gives 7 and 1329 gives 11. Zero is answered
  // separately because __builtin_clzl has no defined result for it.
  const unsigned long u = static_cast<unsigned long>(in_l < 0 ? -in_l : in_l);
  return u == 0 ? 0 : 64 - __builtin_clzl(u);
}

// The floating reader's steps replayed with MPFR: M exact, 10^D rounded into the working
// mantissa of ceil(W/32) + 1 words, the product rounded once, the result rounded again to the
// class that W and B choose; every rounding by the first dropped bit.
TEST_F(TextForm, FloatingReaderMatchesAnMpfrReplay) {
  std::mt19937_64 rng(14);
  mpz_t m;
  mpfr_t power, work, value, got;
  mpz_init(m);
  mpfr_inits2(64, power, work, value, got, nullptr);
  for (int i = 0; i < 5000; ++i) {
    const int iDigits = 1 + static_cast<int>(rng() % 60);
    std::string sDigits;
    for (int k = 0; k < iDigits; ++k) sDigits += static_cast<char>('0' + rng() % 10);
    // An all-zero digit string would leave the replay without a binary exponent, so one digit is
    // forced to be nonzero.
    if (sDigits.find_first_not_of('0') == std::string::npos) sDigits[0] = '7';
    // The point may come before the first digit or after the last, so forms such as .5 and 1.
    // occur too.
    const int iPoint = static_cast<int>(rng() % (iDigits + 1));
    const int iExp = static_cast<int>(rng() % 801) - 400;
    const bool bNegative = rng() % 2 != 0;
    const std::string sText = std::string(bNegative ? "-" : "") + sDigits.substr(0, iPoint) + "." +
                              sDigits.substr(iPoint) + "e" + std::to_string(iExp);
    mpz_set_str(m, sDigits.c_str(), 10);
    if (bNegative) mpz_neg(m, m);
    const auto lW = static_cast<long>(mpz_sizeinbase(m, 2));
    // Moving the point behind the last digit lowers the decimal exponent by the number of fraction
    // digits. 12.345e6 becomes 12345 times 10^3.
    const long lD = iExp - (iDigits - iPoint);
    // One word more than the digits need, less one bit. For W = 40 that is 2 + 1 words, or 95
    // bits.
    const auto lM0Bits = static_cast<mpfr_prec_t>(32 * ((lW + 31) / 32 + 1) - 1);

    // 10^D to far more bits than the working mantissa, then each rounding of the reader.
    mpfr_set_prec(value, 8192);
    // |D| is at most 460 here, so the power of ten itself is exact in 8192 bits, and only the
    // reciprocal for a negative D is cut.
    mpfr_ui_pow_ui(value, 10, static_cast<unsigned long>(lD < 0 ? -lD : lD), MPFR_RNDZ);
    if (lD < 0) mpfr_ui_div(value, 1, value, MPFR_RNDZ);
    RoundAway(power, value, lM0Bits);
    // The product of two numbers has at most the sum of their bits, and m is no longer than the
    // working mantissa, so twice that size holds it without rounding.
    mpfr_set_prec(value, lM0Bits * 2 + 64);
    mpfr_mul_z(value, power, m, MPFR_RNDN);  // exact at this precision
    RoundAway(work, value, lM0Bits);
    // The extra bit is for the sign of the exponent. An exponent of -126 gives 7 + 1 = 8, which a
    // single allows; -149 gives 9 and moves the value to a double.
    const long lB = lBitLength(mpfr_get_exp(work)) + 1;
    std::string sWant;
    mpfr_prec_t prec;
    // Both sizes must fit. Few digits with a large exponent, or many digits with a small one, go
    // on to the next class.
    if (lW <= 24 && lB <= 8) {
      sWant = "CFReal4", prec = 24;
    } else if (lW <= 53 && lB <= 11) {
      sWant = "CFReal8", prec = 53;
    } else {
      sWant = "CFRealX";
      // Short digit strings land here only because of their exponent, and they get one or two
      // mantissa words. Longer ones get W rounded up to whole words. In each case one bit less
      // than the full words counts as precision.
      prec = static_cast<mpfr_prec_t>(lW <= 24 ? 31 : lW <= 53 ? 63 : 32 * ((lW + 31) / 32) - 1);
    }
    // The second rounding starts from the already rounded product. Rounding the exact value once
    // could differ in the last bit, so the two steps must not be merged.
    RoundAway(value, work, prec);
    bool bUnderflow = false;
    // MPFR mantissas lie in [1/2, 1), so the smallest normal single, 2^-126, has exponent -125
    // here, and the smallest normal double has -1021. The test comes after the final rounding,
    // which can still lift a value into the normal range.
    if (sWant == "CFReal4" && mpfr_get_exp(value) < -125) bUnderflow = true;
    if (sWant == "CFReal8" && mpfr_get_exp(value) < -1021) bUnderflow = true;

    const CPoolMark mark(*ref);
    uiClearFpStatus();
    ANumber& rN = ANumber::roMake(sText.c_str(), *ref);
    const ulong unStatus = uiClearFpStatus();
    const std::string sClass = rN.zClassName();
    // This has to stop the test on a mismatch, because the casts and the expected precision below
    // depend on the class.
    ASSERT_EQ(sClass, sWant) << sText;
    // 64 bits hold any single or double exactly, so the comparison below sees the stored value
    // unrounded.
    mpfr_set_prec(got, 64);
    if (sClass == "CFReal4") {
      mpfr_set_d(got, static_cast<CFReal4&>(rN).fValue, MPFR_RNDN);
    } else if (sClass == "CFReal8") {
      mpfr_set_d(got, static_cast<CFReal8&>(rN).dValue, MPFR_RNDN);
    } else {
      auto& x = static_cast<CFRealX&>(rN);
      EXPECT_EQ(x.oHead.unExponentWords, static_cast<ulong>((lB + 31) / 32)) << sText;
      CRealXView view(x);
      test::ToMpfr(*view, got);
    }
    if (bUnderflow) {
      // An underflowed result must be a positive zero, even when the text had a minus sign.
      EXPECT_TRUE(mpfr_zero_p(got) && !mpfr_signbit(got)) << sText;
      EXPECT_NE(unStatus & (kFpUnderflow | kFpDenormal), 0u) << sText;
    } else {
      char aWant[128];
      mpfr_snprintf(aWant, sizeof aWant, "%.25Rg", value);
      // The comparison is exact; the 25-digit text only serves the failure message.
      EXPECT_TRUE(mpfr_equal_p(got, value)) << sText << " got " << sDescribe(rN) << " want " << aWant;
      EXPECT_EQ(unStatus & ~kFpInexact, 0u) << sText;
    }
    ref->Release(mark, 1);
  }
  mpfr_clears(power, work, value, got, nullptr);
  mpz_clear(m);
}

// Decimal exponents of two limbs take the power of several words; replayed with MPFR in its
// widest exponent range.
TEST_F(TextForm, FloatingReaderWithMultiWordExponents) {
  // The exponent range is a global setting of MPFR. It is saved here and restored at the end so
  // that the wider range does not reach other tests.
  const mpfr_exp_t emax = mpfr_get_emax(), emin = mpfr_get_emin();
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_t exact, power, work, want, got;
  mpfr_inits2(64, exact, power, work, want, got, nullptr);
  struct Row {
    const char* zMantissa;  // digits, point after the first
    unsigned long ulExponent;
    bool bNegativeExponent;
  };
  // 4294967301 is 2^32 + 5, the smallest exponent of the table, and already needs two 32-bit
  // limbs. The mantissas range from one word to several.
  const Row rows[] = {{"15", 4294967301ul, false}, {"15", 4294967301ul, true},
                      {"31415926535897932384626", 6000000000ul, false},
                      {"27182818284590452353602874713527", 9000000001ul, true}};
  for (const Row& row : rows) {
    const std::string sDigits = row.zMantissa;
    const std::string sText = sDigits.substr(0, 1) + "." + sDigits.substr(1) + "e" +
                              (row.bNegativeExponent ? "-" : "") + std::to_string(row.ulExponent);
    mpz_t m;
    mpz_init_set_str(m, sDigits.c_str(), 10);
    const auto lW = static_cast<long>(mpz_sizeinbase(m, 2));
    const auto lM0Bits = static_cast<mpfr_prec_t>(32 * ((lW + 31) / 32 + 1) - 1);
    const long lF = static_cast<long>(sDigits.size()) - 1;
    // ulD is the magnitude of the decimal exponent once the point is moved to the end. With one
    // fraction digit, 1.5e4294967301 needs 10^4294967300, but 1.5e-4294967301 needs the reciprocal
    // of 10^4294967302.
    const unsigned long ulD = row.bNegativeExponent ? row.ulExponent + static_cast<unsigned long>(lF)
                                                    : row.ulExponent - static_cast<unsigned long>(lF);
    mpfr_set_prec(exact, 4096);
    mpfr_ui_pow_ui(exact, 10, ulD, MPFR_RNDZ);
    if (row.bNegativeExponent) mpfr_ui_div(exact, 1, exact, MPFR_RNDZ);
    RoundAway(power, exact, lM0Bits);
    mpfr_set_prec(exact, lM0Bits * 2 + 64);
    mpfr_mul_z(exact, power, m, MPFR_RNDN);
    RoundAway(work, exact, lM0Bits);
    // The digits alone decide the mantissa size, by the same limits of 24 and 53 bits as in the
    // replay above.
    const long lMantissaWords = lW <= 24 ? 1 : lW <= 53 ? 2 : (lW + 31) / 32;
    RoundAway(want, work, static_cast<mpfr_prec_t>(32 * lMantissaWords - 1));

    uiClearFpStatus();
    ANumber& r = ANumber::roMake(sText.c_str(), *ref);
    ASSERT_STREQ(r.zClassName(), "CFRealX") << sText;
    auto& x = static_cast<CFRealX&>(r);
    // The first row has a binary exponent near 1.43 * 10^10, which takes 34 bits and a sign, hence
    // two words.
    EXPECT_EQ(x.oHead.unExponentWords, 2u) << sText;
    EXPECT_EQ(x.oHead.unMantissaWords, static_cast<ulong>(lMantissaWords)) << sText;
    test::ToMpfr(x.sView(), got);
    EXPECT_TRUE(mpfr_equal_p(got, want)) << sText;
    EXPECT_EQ(uiClearFpStatus() & ~kFpInexact, 0u) << sText;
    mpz_clear(m);
  }
  mpfr_clears(exact, power, work, want, got, nullptr);
  mpfr_set_emax(emax);
  mpfr_set_emin(emin);
}

// Random bytes and random mutations of valid texts: every outcome is a number or 104, the pool
// keeps nothing of a rejected text, and nothing crashes (the sanitizer build runs this too).
TEST_F(TextForm, RandomTextsNeverCrashOrLeak) {
  std::mt19937_64 rng(99);
  const std::vector<std::string> seeds = {
      "42", "-2147483648", "0x7fffffff", "3/6", "-1/+7", "(1.5,2.5)", "(1e5,0x1.8)", "1.0E400",
      "-.5", "1.000000000000000000001", "+INF", "0.0e+xyz", "123456789.987654321e-12"};
  const std::string alphabet = "0123456789+-.eExX/,()INFinf aAfF\t";
  for (int i = 0; i < 100000; ++i) {
    std::string s;
    // A third of the texts are up to 23 arbitrary bytes, NUL included. The rest are valid texts
    // with one to three edits, which get further into the reader before they fail.
    if (i % 3 == 0) {
      const int n = static_cast<int>(rng() % 24);
      for (int k = 0; k < n; ++k) s += static_cast<char>(rng() % 256);
    } else {
      s = seeds[rng() % seeds.size()];
      const int iEdits = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < iEdits; ++k) {
        // The position may equal the length. Inserting there appends, while erasing and replacing
        // need an existing character and do nothing.
        const std::size_t unAt = s.empty() ? 0 : rng() % (s.size() + 1);
        const char c = alphabet[rng() % alphabet.size()];
        switch (rng() % 3) {
          case 0: s.insert(unAt, 1, c); break;
          case 1: if (unAt < s.size()) s.erase(unAt, 1); break;
          default: if (unAt < s.size()) s[unAt] = c; break;
        }
      }
    }
    const ulong unBlocks = CMemory::unBlockCount;
    const bool bClass = ref->bGetClass();
    const CPoolMark mark(*ref);
    try {
      ANumber::roMake(s.data(), static_cast<int>(s.size()), *ref);
      // As in the table test, a success may add one block and no more.
      EXPECT_EQ(CMemory::unBlockCount, unBlocks + 1) << s;
    } catch (const zb::AException& e) {
      // Any library error other than illegal text counts as a failure, even for pure noise.
      EXPECT_EQ(e.iCode(), 104) << s;
      EXPECT_EQ(CMemory::unBlockCount, unBlocks) << s;
    }
    EXPECT_EQ(ref->bGetClass(), bClass);
    // The release runs on both paths, so 100000 results do not pile up in the pool.
    ref->Release(mark, 1);
    uiClearFpStatus();
  }
}

}  // namespace
}  // namespace velmora
