// Single and double reals with exact operands against GMP: the exact operand rounded into its
// working layout by its first dropped bit, combined with the receiver's exact value and rounded
// to the working layout, then narrowed by the range rules; each rung in trouble hands over to the
// next, whose class the result must have. Sums and products give the same in both orders.
#include <gtest/gtest.h>
#include <gmp.h>

#include <map>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfintegerx.h"
#include "numbers/real/cfreal4.h"
#include "numbers/real/cfreal8.h"
#include "numbers/real/cfrealx.h"
#include "runtime/fp_status.h"
#include "runtime/pool.h"
#include "runtime/pool_ref.h"
#include "tests/numbers/mixed/float_rounding_oracle.h"

namespace velmora {
namespace {

using namespace test;

// Compares arithmetic between a single or double and a multi-word integer or fraction, bit for
// bit, with exact rational arithmetic. The test draws a rational x, turns it into a pool number
// through its limbs, runs one operation with a random y, and describes the result as text;
// sExpected recomputes it by Rung and writes the same text format, so class, layout and bits are
// compared at once. The status is cleared around the operation so that flags do not pass from one
// case to the next.
enum EOp { kAdd, kSub, kMul, kDiv, kDivRev };

// Bits are printed instead of a value, so the two signs of zero differ. A result of another class
// gives "?", which matches no expected text.
std::string sDescribe(ANumber& in_r) {
  std::ostringstream s;
  s << in_r.zClassName() << " " << std::hex;
  if (auto* p = dynamic_cast<CFReal4*>(&in_r)) {
    s << std::bit_cast<std::uint32_t>(p->fValue);
  } else if (auto* q = dynamic_cast<CFReal8*>(&in_r)) {
    s << std::bit_cast<std::uint64_t>(q->dValue);
  } else if (auto* x = dynamic_cast<CFRealX*>(&in_r)) {
    const ulong unE = x->oHead.unExponentWords, unM = x->oHead.unMantissaWords;
    s << "{" << unE << "," << unM << "}";
    for (ulong i = 0; i < unE + unM; ++i) s << " " << x->puWords()[i];
  } else {
    s << "?";
  }
  return s.str();
}

// Parsing and printing the digits again gives them the form sDescribe uses, without leading zeros.
std::string sFloatText(const std::string& in_sBits, bool in_bSingle) {
  return (in_bSingle ? "CFReal4 " : "CFReal8 ") + [&] {
    std::ostringstream s;
    s << std::hex << std::stoull(in_sBits, nullptr, 16);
    return s.str();
  }();
}

// One rung: x rounded to xBits, combined with y exactly, rounded to workBits; for x / y the
// quotient is formed at wideBits first.
void Rung(mpq_t out, const mpq_t in_x, const mpq_t in_y, EOp in_eOp, unsigned long in_unXBits,
          unsigned long in_unWorkBits, unsigned long in_unWideBits) {
  // Rounding works in place, so it is done on a copy; the caller passes the same x to a later
  // rung. x must not be zero.
  mpq_t x;
  mpq_init(x);
  mpq_set(x, in_x);
  lRoundToBits(x, in_unXBits);
  switch (in_eOp) {
    case kAdd: mpq_add(out, x, in_y); break;
    case kSub: mpq_sub(out, x, in_y); break;
    case kMul: mpq_mul(out, in_y, x); break;
    case kDiv:
      // A quotient x / y is rounded twice, first to the wide width and then below to the working
      // width, and the two steps can differ from a single rounding. A zero skips both.
      mpq_div(out, x, in_y);
      if (mpq_sgn(out) != 0) lRoundToBits(out, in_unWideBits);
      break;
    case kDivRev: mpq_div(out, in_y, x); break;
  }
  if (mpq_sgn(out) != 0) lRoundToBits(out, in_unWorkBits);
  mpq_clear(x);
}

std::string sExpected(const mpq_t in_x, double in_dY, EOp in_eOp, bool in_bSingle) {
  const bool bSum = in_eOp == kAdd || in_eOp == kSub;
  mpq_t y, r;
  mpq_inits(y, r, nullptr);
  // The conversion from double is exact, so y enters the rung unrounded.
  mpq_set_d(y, in_dY);
  std::string s;
  if (in_bSingle) {
    // First and second rung widths for a single: a sum uses 63 bits, then 127; a product or
    // quotient 31, then 63. The second rung starts again from x, as r has already lost bits.
    const unsigned long b1 = bSum ? 63 : 31, b2 = bSum ? 127 : 63;
    Rung(r, in_x, y, in_eOp, b1, b1, b1);
    s = sNarrow(r, true);
    if (s != "overflow" && s != "underflow") {
      s = sFloatText(s, true);
    } else {
      Rung(r, in_x, y, in_eOp, b2, b2, b2);
      s = sNarrow(r, false);
      if (s != "overflow" && s != "underflow") {
        s = sFloatText(s, false);
      } else {
        std::ostringstream o;
        o << "CFRealX {1,1}" << std::hex;
        for (ulong w : auEncode(r, 1, 1)) o << " " << w;
        s = o.str();
      }
    }
  } else {
    Rung(r, in_x, y, in_eOp, bSum ? 127 : 63, bSum ? 127 : 63, 63);
    s = sNarrow(r, false);
    if (s != "overflow" && s != "underflow") {
      s = sFloatText(s, false);
    } else {
      // Out of double range, a product or quotient is formed again with x at 95 bits before the
      // {1,2} result is encoded; a sum keeps the 127-bit r it already has.
      if (!bSum) Rung(r, in_x, y, in_eOp, 95, 63, 95);
      std::ostringstream o;
      o << "CFRealX {1,2}" << std::hex;
      for (ulong w : auEncode(r, 1, 2)) o << " " << w;
      s = o.str();
    }
  }
  mpq_clears(y, r, nullptr);
  return s;
}

TEST(RealExactLadder, RungsAgreeWithGmp) {
  if (CPoolRef::pCurrent == nullptr) CreateDefaultPool();
  // The fixed seed makes a failing case number reproducible.
  std::mt19937_64 gen(11);
  mpq_t x;
  mpq_init(x);
  int iMismatches = 0;
  std::map<std::string, int> seen;
  for (int iCase = 0; iCase < 6000 && iMismatches < 5; ++iCase) {
    // An exact operand: a fraction of random words, or a power of two near the ranges' ends.
    mpz_t num, den;
    mpz_inits(num, den, nullptr);
    const int iKind = int(gen() % 3);
    // The random shift varies the length from 64 bits down to 5, and the set bit keeps the
    // numerator from being zero; the denominator gets the same protection on the next line.
    mpz_set_ui(num, static_cast<unsigned long>(gen() >> (gen() % 60)) | 1);
    mpz_set_ui(den, iKind == 0 ? 1 : static_cast<unsigned long>(gen() >> (gen() % 60)) | 2);
    // Shifts reach 2199 bits, well past the exponent range of a double, on the numerator for large
    // values and on the denominator for small ones, so the last rung is reached from both ends.
    const int iShift = int(gen() % 2200);
    if (iKind != 2) mpz_mul_2exp(num, num, static_cast<unsigned long>(iShift));
    else mpz_mul_2exp(den, den, static_cast<unsigned long>(iShift));
    // An integer that would fit one word is moved up by 40 bits, since this test is about
    // multi-word ones.
    if (mpz_cmp_ui(num, 0x7FFFFFFF) <= 0 && mpz_cmp_ui(den, 1) == 0) mpz_mul_2exp(num, num, 40);
    const bool bNegative = gen() & 1;
    mpq_set_num(x, num);
    mpq_set_den(x, den);
    mpq_canonicalize(x);
    // Reduction can still leave a one-word integer, such as 6/2 becoming 3; that case is skipped,
    // freeing num and den first.
    if (mpz_cmp_ui(mpq_denref(x), 1) == 0 && mpz_cmpabs_ui(mpq_numref(x), 0x7FFFFFFF) <= 0) {
      mpz_clears(num, den, nullptr);
      continue;
    }
    if (bNegative) mpq_neg(x, x);
    auto limbs = [](const mpz_t z) {
      // Room for at least the needed words: 64 bits give 64 / 32 + 1 = 3, of which export fills 2,
      // and the resize drops the rest. Export writes the magnitude, least significant word first,
      // so the sign travels separately.
      std::vector<ulong> au(mpz_sizeinbase(z, 2) / 32 + 1, 0);
      size_t n = 0;
      mpz_export(au.data(), &n, -1, 4, 0, 0, z);
      au.resize(n);
      return au;
    };
    const std::vector<ulong> auNum = limbs(mpq_numref(x)), auDen = limbs(mpq_denref(x));
    CPoolRef& ref = *CPoolRef::pCurrent;
    ANumber* pX;
    if (mpz_cmp_ui(mpq_denref(x), 1) == 0) {
      pX = &AFInteger::roMake(auNum.data(), auNum.size(), !bNegative, ref);
    } else {
      AFInteger& n = AFInteger::roMake(auNum.data(), auNum.size(), !bNegative, ref);
      AFInteger& d = AFInteger::roMake(auDen.data(), auDen.size(), true, ref);
      pX = &CFFractional::roMake(n, d, ref);
    }
    // A receiver of any exponent.
    const bool bSingle = gen() & 1;
    // The factor below lies in [0.5, 1), so the lowest exponents, -125 and -1021, give 2^-126 and
    // 2^-1022: the receiver is a normal number unless it is set to zero.
    const int iExp = bSingle ? int(gen() % 252) - 125 : int(gen() % 2044) - 1021;
    double dY = std::ldexp(0.5 + double(gen() >> 12) * std::ldexp(1.0, -53), iExp);
    // Narrowed here so that sExpected computes with exactly the value y4 holds.
    if (bSingle) dY = double(static_cast<float>(dY));
    if (gen() % 10 == 0) dY = 0.0;
    if (gen() & 1) dY = -dY;
    const EOp eOp = EOp(gen() % 5);
    CFReal4 y4(static_cast<float>(dY));
    CFReal8 y8(dY);
    ANumber& y = bSingle ? static_cast<ANumber&>(y4) : y8;
    // x / 0 has no rational result to compare with; GMP cannot divide by zero.
    if (dY == 0 && eOp == kDiv) {
      mpz_clears(num, den, nullptr);
      continue;
    }
    ClearFpStatusStub();
    ANumber* pR = nullptr;
    switch (eOp) {
      // Either operand may receive the call, chosen at random, while the expected text stays the
      // same.
      case kAdd: pR = (gen() & 1) ? &pX->operator+(y) : &y.operator+(*pX); break;
      case kSub: pR = &pX->operator-(y); break;
      case kMul: pR = (gen() & 1) ? &pX->operator*(y) : &y.operator*(*pX); break;
      case kDiv: pR = &pX->operator/(y); break;
      case kDivRev: pR = &y.operator/(*pX); break;
    }
    const std::string sGot = sDescribe(*pR);
    // Counts results by class and receiver type, so the end of the test can tell whether a rung
    // went unvisited.
    ++seen[std::string(pR->zClassName()) + (bSingle ? " from single" : " from double")];
    uiClearFpStatus();
    const std::string sWant = sExpected(x, dY, eOp, bSingle);
    if (sGot != sWant) {
      ++iMismatches;
      ADD_FAILURE() << "case " << iCase << " op " << eOp << " y " << dY << " x "
                    << mpq_get_str(nullptr, 10, x) << "\n got " << sGot << "\nwant " << sWant;
    }
    mpz_clears(num, den, nullptr);
  }
  mpq_clear(x);
  // Every rung was reached.
  for (const char* z : {"CFReal4 from single", "CFReal8 from single", "CFRealX from single",
                        "CFReal8 from double", "CFRealX from double"})
    EXPECT_GT(seen[z], 10) << z;
}

}  // namespace
}  // namespace velmora
