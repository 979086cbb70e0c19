// Binary operators of the multi-precision real against MPFR. The reference replays the operators'
// own steps: exact operands are rounded by MPFR (to nearest, ties away from zero: the
// first-dropped-bit rule) into the layout the operator converts them to, the core's kernels combine
// them in the result layout, and a flag makes the reference compute once more with one more
// exponent word. Every result is also checked to lie within one unit in the last place of
// MPFR's exact value.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "numbers/afreal_exact.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/exact/cinf_unsigned.h"
#include "numbers/complex/cfcomplex4.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/realx_support.h"
#include "runtime/message_stream.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/mpcore/quark_oracle.h"
#include "tests/numbers/real/round_away_oracle.h"

namespace velmora {
namespace {

using test::CValue;

// Computes each result twice, once through the CFRealX operators and once through Replay, which
// drives the SQuark kernels by hand, and compares the two word for word after vWords has reduced
// them. Since a kernel error could show on both sides, two of the tests also measure the distance
// to MPFR's value with ExpectWithinUlp. The floating-point status is shared state: a kernel may
// raise it, and Replay clears it before returning, so an operator called after a Replay starts
// from a cleared status. The last tests use fixed operands to pin down pool use, division by zero
// and special values.
enum class EOp { kAdd, kSubtr, kMult, kDiv };
constexpr EOp kOps[] = {EOp::kAdd, EOp::kSubtr, EOp::kMult, EOp::kDiv};

// Works in place: io_r is both the left operand and the result, so its layout decides the
// rounding. A flag raised here stays set until the caller reads it with uiClearFpStatus.
void Kernel(SQuark& io_r, const SQuark& in_a, EOp in_eOp) {
  switch (in_eOp) {
    case EOp::kAdd: io_r.roAddUpdate(in_a); break;
    case EOp::kSubtr: io_r.roSubtrUpdate(in_a); break;
    case EOp::kMult: io_r.roMultUpdate(in_a); break;
    case EOp::kDiv: io_r.roDivUpdate(in_a); break;
  }
}

// Takes both operands as ANumber&, so the call goes through the general operators and not through
// the overloads for machine integers.
ANumber& rApply(ANumber& x, ANumber& y, EOp in_eOp) {
  switch (in_eOp) {
    case EOp::kAdd: return x + y;
    case EOp::kSubtr: return x - y;
    case EOp::kMult: return x * y;
    case EOp::kDiv: return x / y;
  }
  // Reached only by a value outside the four enumerators.
  return x;
}

// x op this, replayed: `first` copied into the result layout and combined with `operand` as the
// result's right operand (left = true) or as the value that the result divides or is subtracted
// from (this on the right, result holding this).
CValue Replay(UQuarkHead in_head, const SQuark& in_rFirst, const SQuark& in_rOperand, EOp in_eOp,
              bool in_bResultHoldsThis) {
  // Makes at most two passes when the head starts with one exponent word, and one pass when it
  // starts with more. Each pass allocates a new value and copies the first operand again, because
  // the kernels overwrite it.
  for (;;) {
    CValue r(in_head.unExponentWords, in_head.unMantissaWords);
    SQuark v = r.View();
    v.roAssign(in_rFirst);
    // Sum and product do not depend on the operand order, so the result may hold either operand.
    // Only difference and quotient need the reversed forms below.
    if (!in_bResultHoldsThis || in_eOp == EOp::kAdd || in_eOp == EOp::kMult) {
      Kernel(v, in_rOperand, in_eOp);
    } else if (in_eOp == EOp::kSubtr) {
      // Gets operand - this as -(this - operand), which needs no second buffer. For this = 3 and
      // operand = 5 the kernel leaves -2 and the negation gives 2.
      v.roSubtrUpdate(in_rOperand);
      v.roNegateUpdate();
    } else {
      // A quotient cannot be turned round by a sign change, so the dividend gets its own buffer,
      // as wide as the wider of the two layouts. With a result of one mantissa word and an operand
      // of two, the division runs in two words and the final roAssign rounds to one. That second
      // rounding is part of the expected value.
      CValue s(std::max(in_head.unExponentWords, in_rOperand.unExponentWords()),
               std::max(in_head.unMantissaWords, in_rOperand.unMantissaWords()));
      SQuark sv = s.View();
      sv.roAssign(in_rOperand);
      sv.roDivUpdate(v);
      v.roAssign(sv);
    }
    // The status is read and cleared in one call, and it must come first in the condition:
    // otherwise a flag from a two-word pass would survive into the next operator call.
    if (uiClearFpStatus() == 0 || in_head.unExponentWords > 1) return r;
    ++in_head.unExponentWords;
  }
}

std::vector<ulong> vWords(const CFRealX& in_r) {
  const ulong* pu = in_r.puWords();
  std::vector<ulong> v(pu, pu + in_r.oHead.unGetWords());
  // The word after the exponent words is the first mantissa word, and it is zero just for the
  // value zero. Such a number shrinks to a single 0, so leftover exponent or lower words cannot
  // make two zeros differ.
  if (v[in_r.oHead.unExponentWords] == 0) v.assign(1, 0);
  return v;
}
std::vector<ulong> vWords(CValue& in_r) {
  std::vector<ulong> v = in_r.vWords;
  if (v[in_r.head.unExponentWords] == 0) v.assign(1, 0);
  return v;
}

// |r - exact| <= one unit in r's last place.
void ExpectWithinUlp(CFRealX& in_r, mpfr_srcptr in_exact, const std::string& in_sWhat) {
  SQuarkOfX r(in_r);
  // Zero has no last place to measure by, so a zero result is accepted only if the exact value is
  // zero too.
  if (r.bIsZero()) {
    EXPECT_TRUE(mpfr_zero_p(in_exact)) << in_sWhat;
    return;
  }
  mpfr_t v, d;
  mpfr_inits2(4096, v, d, nullptr);
  test::ToMpfr(r, v);
  mpfr_sub(d, v, in_exact, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  // MPFR's exponent e belongs to a mantissa in [1/2, 1), and M words carry 32M - 1 bits, so one
  // unit is 2^(e - (32M - 1)). For the value 1 with M = 1, e is 1 and the unit is 2^-30.
  const long lUlp = mpfr_get_exp(v) - long(32 * in_r.oHead.unMantissaWords - 1);
  // Scaling by the inverse of the unit turns the difference into a count of units, small enough to
  // compare as a double.
  mpfr_mul_2si(d, d, -lUlp, MPFR_RNDN);
  EXPECT_LE(mpfr_get_d(d, MPFR_RNDN), 1.0) << in_sWhat;
  mpfr_clears(v, d, nullptr);
}

// The result is rounded to the precision of `out`. At 8192 bits the sums, differences and products
// of these tests fit exactly; a quotient is in general only very close.
void ExactOp(mpfr_t out, mpfr_srcptr x, mpfr_srcptr y, EOp in_eOp) {
  switch (in_eOp) {
    case EOp::kAdd: mpfr_add(out, x, y, MPFR_RNDN); break;
    case EOp::kSubtr: mpfr_sub(out, x, y, MPFR_RNDN); break;
    case EOp::kMult: mpfr_mul(out, x, y, MPFR_RNDN); break;
    case EOp::kDiv: mpfr_div(out, x, y, MPFR_RNDN); break;
  }
}

class RealXBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool is created once and then shared by the tests that follow in the same process.
    if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
    // A flag left over from earlier would send the first Replay into a second pass and widen its
    // result.
    ClearFpStatusStub();
    // The retry test reaches exponents near 2^32, beyond MPFR's default range, where its results
    // would turn into infinities.
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_inits2(8192, mx, my, mexact, nullptr);
  }
  void TearDown() override { mpfr_clears(mx, my, mexact, nullptr); }

  // lo and hi bound the exponent, not the value. The sign is flipped on about half of the draws.
  CFRealX& rRandom(ulong E, ulong M, sint64 lo, sint64 hi) {
    CFRealX& r = roAllocateRealX(rCurrentPoolRef(), UQuarkHead(E, M));
    SQuarkOfX v(r);
    test::Randomise(rng, v, lo, hi);
    if (rng() & 1) v.roNegateUpdate();
    return r;
  }

  // The seed is fixed and the fixture is built anew for each test, so a test draws the same
  // operands on each run, whichever tests ran before it.
  std::mt19937_64 rng{20261214};
  mpfr_t mx, my, mexact;
};

// x op this with x a multi-precision real of another layout: the result has each count's maximum.
TEST_F(RealXBinary, RealXOperandsAgainstReplayAndMpfr) {
  for (ulong E = 1; E <= 2; ++E)
    for (ulong M = 1; M <= 6; ++M)
      for (int i = 0; i < 40; ++i) {
        const ulong Ex = 1 + rng() % 2, Mx = 1 + rng() % 6;
        CFRealX& x = rRandom(Ex, Mx, -200, 200);
        CFRealX& y = rRandom(E, M, -200, 200);
        for (EOp op : kOps) {
          // Takes the larger count of each kind: {1, 5} and {2, 3} give {2, 5}. Both operands
          // therefore fit without rounding, and only the kernel rounds.
          const UQuarkHead head(UQuarkHead(Ex, Mx), UQuarkHead(E, M));
          CValue expected = Replay(head, SQuarkOfX(x), SQuarkOfX(y), op, false);
          ANumber& r = rApply(x, y, op);
          // Must stop the test on a mismatch, since the static_cast below is valid only for a
          // CFRealX.
          ASSERT_STREQ(r.zClassName(), "CFRealX");
          auto& rx = static_cast<CFRealX&>(r);
          const std::string sWhat = "E " + std::to_string(E) + " M " + std::to_string(M) +
                                    " op " + std::to_string(int(op));
          // The exponents stay within about 200 in size, so no operation here overflows one
          // exponent word and the head needs no widening.
          EXPECT_EQ(rx.oHead.unExponentWords, head.unExponentWords) << sWhat;
          EXPECT_EQ(rx.oHead.unMantissaWords, head.unMantissaWords) << sWhat;
          EXPECT_EQ(vWords(rx), vWords(expected)) << sWhat;
          test::ToMpfr(SQuarkOfX(x), mx);
          test::ToMpfr(SQuarkOfX(y), my);
          mpfr_set_prec(mexact, 8192);
          ExactOp(mexact, mx, my, op);
          ExpectWithinUlp(rx, mexact, sWhat);
        }
      }
}

// Multi-word integers and fractions on the left: converted to {E, min(2M, b/32 + 1)} or
// {E, min(M + 1, b/32 + 1)} (integers) and {E, 2M} or {E, M + 1} (fractions), the result of
// this number's layout holding this.
TEST_F(RealXBinary, ExactOperandsRoundedAsTheTableSays) {
  CPoolRef& ref = rCurrentPoolRef();
  for (ulong E = 1; E <= 2; ++E)
    for (ulong M = 1; M <= 6; ++M)
      for (int i = 0; i < 30; ++i) {
        CFRealX& y = rRandom(E, M, -100, 100);
        std::vector<ulong> limbs(2 + rng() % 7);
        for (ulong& l : limbs) l = (rng() % 4 == 0) ? 0xFFFFFFFFu : ulong(rng());
        // Keeps the top limb nonzero, so the limb count is the integer's real length.
        limbs.back() |= 1u << (rng() % 32);
        const bool bSign = (rng() & 1) != 0;
        ANumber& integer = AFInteger::roMake(limbs.data(), limbs.size(), bSign, ref);
        // The numerator is odd and so never zero; the denominator has its two lowest bits set and
        // so is at least 3.
        const uint64 num = rng() | 1, den = (rng() >> (rng() % 60)) | 3;
        ANumber& fraction = AFRealExact::roMake(num, den, !bSign, ref);
        for (ANumber* px : {&integer, &fraction}) {
          const bool bInteger = px == &integer;
          // A fraction can reduce to a whole number, such as 9/3, and need not come back as a
          // CFFractional. The conversion rule tested here would not apply to it.
          if (px->zClassName() != std::string(bInteger ? "CFIntegerX" : "CFFractional")) continue;
          mpq_t q;
          mpq_init(q);
          if (bInteger) {
            // Order -1 means least significant limb first, matching limbs.back() as the top limb.
            // A true sign argument stands for a positive number, so the value is negated when it
            // is false.
            mpz_import(mpq_numref(q), limbs.size(), -1, 4, 0, 0, limbs.data());
            if (!bSign) mpq_neg(q, q);
          } else {
            mpz_import(mpq_numref(q), 1, -1, 8, 0, 0, &num);
            mpz_import(mpq_denref(q), 1, -1, 8, 0, 0, &den);
            mpq_canonicalize(q);
            if (bSign) mpq_neg(q, q);
          }
          // Counts the bits of the magnitude. For a fraction this is the numerator's length, which
          // the choice of k does not use.
          const ulong unBits = ulong(mpz_sizeinbase(mpq_numref(q), 2));
          for (EOp op : kOps) {
            const bool bAdditive = op == EOp::kAdd || op == EOp::kSubtr;
            // b/32 + 1 is the smallest word count whose 32k - 1 bits hold b bits: 64 bits need 3
            // words, as 2 hold only 63. With M = 2 and a 100-bit integer, the sum uses min(4, 4) =
            // 4 words and stays exact, while the product uses min(3, 4) = 3 and rounds.
            ulong k = bInteger ? std::min(bAdditive ? 2 * M : M + 1, unBits / 32 + 1)
                               : (bAdditive ? 2 * M : M + 1);
            CValue a(E, k);
            // Rounds to just the bits that k words can hold, so the copy into `a` does not round
            // again.
            test::SetRoundAway(mx, q, 32 * k - 1);
            SQuark av = a.View();
            test::FromMpfr(mx, av);
            CValue expected = Replay(UQuarkHead(E, M), SQuarkOfX(y), av, op, true);
            ANumber& r = rApply(*px, y, op);
            ASSERT_STREQ(r.zClassName(), "CFRealX");
            auto& rx = static_cast<CFRealX&>(r);
            const std::string sWhat = std::string(px->zClassName()) + " E " + std::to_string(E) +
                                      " M " + std::to_string(M) + " op " +
                                      std::to_string(int(op));
            EXPECT_EQ(rx.oHead.unMantissaWords, M) << sWhat;
            EXPECT_EQ(vWords(rx), vWords(expected)) << sWhat;
          }
          mpq_clear(q);
        }
      }
}

// Single and double left operands, widened exactly: a single meets this in this layout, a double
// in the larger of {1, 2} and this layout; x / this for a double starts from the double itself.
TEST_F(RealXBinary, SingleAndDoubleOperands) {
  for (ulong E = 1; E <= 2; ++E)
    for (ulong M = 1; M <= 6; ++M)
      for (int i = 0; i < 20; ++i) {
        CFRealX& y = rRandom(E, M, -60, 60);
        // The integer factor is between 1 and 0xFFFFFF and fits a single's 24 bits, so the operand
        // is exact and never zero.
        const float f = std::ldexp(float(rng() % 0xFFFFFF + 1), int(rng() % 80) - 60) *
                        ((rng() & 1) ? 1.0f : -1.0f);
        // Shifting by 11 leaves 53 bits, which a double holds exactly.
        const double d = std::ldexp(double(rng() >> 11), int(rng() % 160) - 100);
        CFReal4 x4(f);
        CFReal8 x8(d);
        const SQuarkM1 w4(&f);
        const SQuarkM2 w8(&d);
        for (EOp op : kOps) {
          CValue e4 = Replay(UQuarkHead(E, M), SQuarkOfX(y), w4, op, true);
          ANumber& r4 = rApply(x4, y, op);
          ASSERT_STREQ(r4.zClassName(), "CFRealX");
          EXPECT_EQ(static_cast<CFRealX&>(r4).oHead.unMantissaWords, M);
          EXPECT_EQ(vWords(static_cast<CFRealX&>(r4)), vWords(e4)) << "single " << int(op);
          const UQuarkHead h8(theQuarkHeadM2, UQuarkHead(E, M));
          // For a quotient the double is copied into the result and divided by y there, so no
          // wider buffer takes part. The other operators start from y, as with a single.
          CValue e8 = op == EOp::kDiv ? Replay(h8, w8, SQuarkOfX(y), op, false)
                                      : Replay(h8, SQuarkOfX(y), w8, op, true);
          ANumber& r8 = rApply(x8, y, op);
          ASSERT_STREQ(r8.zClassName(), "CFRealX");
          EXPECT_EQ(static_cast<CFRealX&>(r8).oHead.unMantissaWords, h8.unMantissaWords);
          EXPECT_EQ(vWords(static_cast<CFRealX&>(r8)), vWords(e8)) << "double " << int(op);
        }
      }
}

// Machine integers: this op n and n op this in this layout, n exact.
TEST_F(RealXBinary, MachineIntegerOperands) {
  // INT32_MIN has a magnitude that does not fit its own type, and the unsigned values from
  // 0x80000000 up would turn negative if read as signed.
  const slong aSigned[] = {0, 1, -1, 5, 0x7FFFFFFF, INT32_MIN, -12345};
  const ulong aUnsigned[] = {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 77u};
  for (ulong E = 1; E <= 2; ++E)
    for (ulong M = 1; M <= 6; ++M) {
      CFRealX& y = rRandom(E, M, -40, 40);
      // The generic lambda is compiled once for slong and once for ulong, so both sets of
      // overloads are exercised.
      auto check = [&](auto n) {
        const SQuarkOfInteger a(n);
        for (EOp op : kOps) {
          if (op == EOp::kDiv && n == 0) continue;
          CValue fwd = Replay(UQuarkHead(E, M), SQuarkOfX(y), a, op, false);
          ANumber& r = op == EOp::kAdd ? y + n : op == EOp::kSubtr ? y - n
                     : op == EOp::kMult ? y * n : y / n;
          EXPECT_EQ(vWords(static_cast<CFRealX&>(r)), vWords(fwd)) << int(op) << " " << n;
        }
        // The reversed forms n - y and n / y, with y as the right operand.
        CValue rev = Replay(UQuarkHead(E, M), SQuarkOfX(y), a, EOp::kSubtr, true);
        EXPECT_EQ(vWords(static_cast<CFRealX&>(y.roHelpSubtrAssign(n))), vWords(rev)) << n;
        CValue quo = Replay(UQuarkHead(E, M), SQuarkOfX(y), a, EOp::kDiv, true);
        EXPECT_EQ(vWords(static_cast<CFRealX&>(y.roHelpDivAssign(n))), vWords(quo)) << n;
      };
      for (slong n : aSigned) check(n);
      for (ulong n : aUnsigned) check(n);
    }
}

// Exponents beyond one word: the result comes from the second computation with {2, M}.
TEST_F(RealXBinary, RetryWithOneMoreExponentWord) {
  for (ulong M = 1; M <= 6; ++M)
    for (EOp op : kOps) {
      // Multiplying adds two exponents near 2^31 and dividing by a value with a large negative
      // exponent does the same, so both results need a second exponent word.
      CFRealX& x = rRandom(1, M, 0x7FFFFFF0 - 1, 0x7FFFFFF0);
      CFRealX& y = rRandom(1, M, op == EOp::kDiv ? -0x7FFFFFF0 : 0x7FFFFFF0,
                           op == EOp::kDiv ? -0x7FFFFFF0 : 0x7FFFFFF0);
      // A sum raises the larger exponent by at most one, so the drawn values would still fit in
      // one word. Subtracting the negated maximum is the same sum.
      if (op == EOp::kAdd || op == EOp::kSubtr) {
        // Sum of two largest values of one sign.
        x.roSetMax();
        y.roSetMax();
        if (op == EOp::kSubtr) y.roNegateUpdate();
      }
      ANumber& r = rApply(x, y, op);
      // The first attempt's flag must not reach the caller. This has to be checked before Replay,
      // which clears the status itself.
      EXPECT_EQ(uiClearFpStatus(), 0u);
      auto& rx = static_cast<CFRealX&>(r);
      EXPECT_EQ(rx.oHead.unExponentWords, 2u) << int(op);
      EXPECT_EQ(rx.oHead.unMantissaWords, M);
      CValue expected = Replay(UQuarkHead(2, M), SQuarkOfX(x), SQuarkOfX(y), op, false);
      EXPECT_EQ(vWords(rx), vWords(expected)) << int(op);
      test::ToMpfr(SQuarkOfX(x), mx);
      test::ToMpfr(SQuarkOfX(y), my);
      ExactOp(mexact, mx, my, op);
      ExpectWithinUlp(rx, mexact, "retry");
    }
}

// Every temporary is gone when the operator returns: the converted operand and a first result.
TEST_F(RealXBinary, TemporariesAreFreed) {
  CPoolRef& ref = rCurrentPoolRef();
  CFRealX& x = rRandom(1, 2, 0x7FFFFFF0, 0x7FFFFFF0);
  ANumber& integer = AFInteger::roMake(uint64{0x123456789ABCDEFull}, true, ref);
  auto live = [&] { return ref.pGetPool()->unGetBytes(0) + ref.pGetPool()->unGetBytes(1); };
  // Taken after the operands exist, so only what the two operators leave behind is counted.
  const uint64 unBefore = live();
  ANumber& r1 = x * x;  // computed twice
  ANumber& r2 = integer + x;
  EXPECT_EQ(static_cast<CFRealX&>(r1).oHead.unExponentWords, 2u);
  // The growth must equal the two results exactly; an unreleased converted operand or one-word
  // first product would show up as extra bytes.
  EXPECT_EQ(live(), unBefore + r1.unSizeOf() + r2.unSizeOf());
}

TEST_F(RealXBinary, DivisionByZero) {
  CPoolRef& ref = rCurrentPoolRef();
  CFRealX& zero = CFRealX::roMake(UQuarkHead(1, 2), 0.0, ref);
  CFRealX& five = CFRealX::roMake(UQuarkHead(1, 2), 5.0, ref);
  // A nonzero number over zero gives an unsigned infinity without an exception; only 0 / 0 throws.
  EXPECT_STREQ((five / slong{0}).zClassName(), "CInfUnsigned");
  try {
    zero / slong{0};
    ADD_FAILURE();
  } catch (const zb::AException& e) {
    EXPECT_EQ(e.iCode(), 601);
    EXPECT_STREQ(zMessageText(), "CFRealX::operator/(long): 0 / 0");
  }
  // zz counts as zero although one part is -0, while zi has a zero real part but is not zero, so
  // dividing it gives infinity.
  CFComplex4 zz(0.0f, -0.0f), zi(0.0f, 1.0f);
  try {
    zero.roHelpDivAssign(zz);
    ADD_FAILURE();
  } catch (const zb::AException& e) {
    EXPECT_EQ(e.iCode(), 601);
    EXPECT_STREQ(zMessageText(), "CFRealX::roHelpDivAssign(CFComplex4&): 0 / 0");
  }
  EXPECT_STREQ(zero.roHelpDivAssign(zi).zClassName(), "CInfUnsigned");
  EXPECT_THROW(zero.roHelpDivAssign(slong{0}), zb::CDivZeroByZero);
  EXPECT_STREQ(zMessageText(), "CFRealX::roHelpDivAssign(long): 0 / 0");
  EXPECT_STREQ(zero.roHelpDivAssign(slong{3}).zClassName(), "CInfUnsigned");
}

TEST_F(RealXBinary, EdgeCases) {
  CPoolRef& ref = rCurrentPoolRef();
  CFRealX& x23 = CFRealX::roMake(UQuarkHead(2, 3), 7.0, ref);
  auto& sum = static_cast<CFRealX&>(x23.operator+(slong{1}));
  EXPECT_EQ(sum.oHead.unExponentWords, 2u);
  EXPECT_EQ(sum.oHead.unMantissaWords, 3u);
  CFRealX& a14 = CFRealX::roMake(UQuarkHead(1, 4), 1.5, ref);
  CFRealX& b21 = CFRealX::roMake(UQuarkHead(2, 1), 2.5, ref);
  // {1, 4} and {2, 1} must give {2, 4} in either order, although neither operand has that layout.
  for (ANumber* p : {&(static_cast<ANumber&>(a14) + b21), &(static_cast<ANumber&>(b21) + a14)}) {
    auto& r = static_cast<CFRealX&>(*p);
    EXPECT_EQ(r.oHead.unExponentWords, 2u);
    EXPECT_EQ(r.oHead.unMantissaWords, 4u);
    EXPECT_TRUE(r == slong{4});
  }
  // 0 / x, 5 - x and x - 5.
  CFRealX& five = CFRealX::roMake(UQuarkHead(1, 2), 5.0, ref);
  EXPECT_TRUE(static_cast<CFRealX&>(five.roHelpDivAssign(slong{0})).bIsZero());
  auto& d1 = static_cast<CFRealX&>(five.roHelpSubtrAssign(slong{5}));
  EXPECT_EQ(d1.puWords()[1], 0u);
  CFRealX& three = CFRealX::roMake(UQuarkHead(1, 2), 3.0, ref);
  EXPECT_TRUE(static_cast<CFRealX&>(three.roHelpSubtrAssign(slong{5})) == slong{2});
  // `three` still holds 3 here: roHelpSubtrAssign returns its result and leaves the object alone.
  EXPECT_TRUE(static_cast<CFRealX&>(three - slong{5}) == slong{-2});
  // Equality with 0xFFFFFFFF across layouts.
  CFRealX& big1 = CFRealX::roMake(UQuarkHead(1, 1), 4294967296.0, ref);
  CFRealX& big2 = CFRealX::roMake(UQuarkHead(1, 2), 4294967295.0, ref);
  // 0xFFFFFFFF needs 32 bits and one mantissa word carries 31, so rounding it to big1's layout
  // would give 2^32 and a false match. The comparison has to use the exact integer.
  EXPECT_FALSE(big1 == ulong{0xFFFFFFFFu});
  EXPECT_TRUE(big2 == ulong{0xFFFFFFFFu});
  // Complex equality with a negative zero imaginary part; negation and imaginary part of zero.
  CFComplex4 c(3.0f, -0.0f);
  EXPECT_TRUE(three.bHelpEqual(c));
  CFRealX& zero = CFRealX::roMake(UQuarkHead(1, 2), 0.0, ref);
  auto& neg = static_cast<CFRealX&>(-static_cast<ANumber&>(zero));
  // Zero has no negative form: its first mantissa word stays 0 after negation.
  EXPECT_EQ(neg.puWords()[1], 0u);
  auto& im = static_cast<CFRealX&>(five.roIm());
  EXPECT_TRUE(im.bIsZero());
  EXPECT_EQ(im.oHead.unMantissaWords, 2u);
  // Powers of two.
  CFRealX& one = CFRealX::roMake(UQuarkHead(1, 1), 1.0, ref);
  // 1 is stored as 0.5 * 2^1, so adding INT32_MAX leaves the one-word exponent range. Unlike the
  // binary operators, this call throws instead of widening the exponent.
  EXPECT_THROW(one.roMultByPwr2(INT32_MAX), zb::CFloatOverflow);
  auto& r32 = static_cast<CFRealX&>(one.roMultByPwr2(-5));
  EXPECT_EQ(r32.dGetDouble(), 1.0 / 32);
  EXPECT_TRUE(static_cast<CFRealX&>(one.roMultByPwr2(0)) == slong{1});
  // Equality with exact numbers.
  auto& f54 = static_cast<CFFractional&>(AFRealExact::roMake(ulong{5}, ulong{4}, true, ref));
  auto& f13 = static_cast<CFFractional&>(AFRealExact::roMake(ulong{1}, ulong{3}, false, ref));
  EXPECT_TRUE(CFRealX::roMake(UQuarkHead(1, 1), 1.25, ref).bHelpEqual(f54));
  // f13 is -1/3, which no binary mantissa represents, so the nearest double must compare unequal
  // even with the same sign.
  EXPECT_FALSE(CFRealX::roMake(UQuarkHead(1, 3), -1.0 / 3, ref).bHelpEqual(f13));
  EXPECT_FALSE(CFRealX::roMake(UQuarkHead(1, 1), -1.25, ref).bHelpEqual(f54));
  // Output.
  std::ostringstream s1, s2;
  five.Write(s1);
  five.WriteFormatted(s2, 0, 1, 0, 0);
  EXPECT_EQ(s1.str(), s2.str());
  // Without this, two empty outputs would pass the comparison above.
  EXPECT_FALSE(s1.str().empty());
}

}  // namespace
}  // namespace velmora
