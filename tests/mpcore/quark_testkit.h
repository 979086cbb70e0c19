#pragma once
// Test kit of the multi-precision core: owned values of any layout, a random operand source biased
// to the edges of the format, and conversions to and from GNU MPFR (the reference) with the
// exponent kept apart as a 128-bit integer, so that every layout's exponent range can be used.
#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"

namespace velmora::test {

// Mantissa lengths at which the tests hold the long kernels against the general loops: every
// length has a kernel of its own up to 32 words (and at 64), drawn from one template, so a sample
// of the shapes: odd and even, limb counts with and without a second row window, both ends.
inline constexpr ulong kLongKernelLengths[] = {5,  6,  7,  8,  9,  10, 12, 13,
                                               16, 18, 20, 24, 27, 32, 64};

__extension__ typedef __int128 s128;

// A real or complex value with its own layout and words (a complex one holds two parts).
class CQuarkValue {
 public:
  CQuarkValue(ulong in_unE, ulong in_unM, int in_iParts = 1)
      : head(in_unE, in_unM), vWords(std::size_t(in_iParts) * (in_unE + in_unM), 0) {}
  CQuarkValue(const CQuarkValue& in_r) : head(in_r.head), vWords(in_r.vWords) {}
  CQuarkValue& operator=(const CQuarkValue& in_r) {
    head = in_r.head;
    vWords = in_r.vWords;
    return *this;
  }
  SQuark View() { return SQuark(head, vWords.data()); }
  SQuark Part(bool in_bReal) {
    SQuark whole = View(), part;
    part.roSetPartView(whole, in_bReal);
    return part;
  }
  ulong E() const { return head.unExponentWords; }
  ulong M() const { return head.unMantissaWords; }
  std::vector<ulong>& Words() { return vWords; }
  bool bIsZero() const { return vWords[head.unExponentWords] == 0; }

  UQuarkHead head;
  std::vector<ulong> vWords;
};

// Exponent range of E words. From four words on, the tests draw exponents within +-2^100 only, so
// that sums stay far inside a 128-bit integer and far inside the range.
inline s128 sMaxExponent(ulong in_unE) {
  return in_unE >= 4 ? (s128(1) << 126) : (s128(1) << (32 * in_unE - 1)) - 1;
}
inline s128 sMinExponent(ulong in_unE) { return -sMaxExponent(in_unE) - 1; }
inline s128 sDrawLimit(ulong in_unE) {
  return in_unE >= 4 ? (s128(1) << 100) : sMaxExponent(in_unE);
}

// The exponent of E stored words (its low 128 bits), and an exponent in range written into them.
s128 sGetExponent(const ulong* in_pu, ulong in_unE);
void SetExponent(ulong* out_pu, ulong in_unE, s128 in_sX);
inline s128 sGetExponent(const CQuarkValue& in_r) {
  return sGetExponent(in_r.vWords.data(), in_r.E());
}
inline void SetExponent(CQuarkValue& io_r, s128 in_sX) {
  SetExponent(io_r.vWords.data(), io_r.E(), in_sX);
}

// The mantissa as f in [1/2, 1) (exactly, sign included) into an MPFR number of enough precision.
void GetMantissa(const CQuarkValue& in_r, mpfr_t out_f);

// A reference result: zero, or sign, mantissa f in [1/2, 1) and exponent.
struct SExpected {
  bool bZero = true;
  ulong unFlags = 0;  // the status flags the operation must leave
  std::vector<ulong> vWords;
};

// Rounds the exact value v * 2^in_sBase to the layout by the first dropped bit (nearest, ties away
// from zero) and writes the expected words, or zero with the overflow/underflow flag.
SExpected RoundFirstBit(mpfr_srcptr in_v, s128 in_sBase, ulong in_unE, ulong in_unM);
// The exact number in_num / in_den (in_den > 0) rounded into {E, M} to nearest, ties away from
// zero, as the core converts an integer or a fraction.
SExpected RoundExactQuotient(mpz_srcptr in_num, mpz_srcptr in_den, ulong in_unE, ulong in_unM);
// The exact value v * 2^base (which must fit the layout's mantissa) as words.
SExpected Exact(mpfr_srcptr in_v, s128 in_sBase, ulong in_unE, ulong in_unM);

// The core's narrowing of v * 2^in_sBase to a float (in_iBits 24) or a double (53): the mantissa
// rounded on the first dropped bit, then zero with the overflow or underflow flag outside the
// normal range (no subnormals).
struct SExpectedMachine {
  double dValue = 0;
  ulong unFlags = 0;
};
SExpectedMachine NarrowFirstBit(mpfr_srcptr in_v, s128 in_sBase, int in_iBits);

std::string Describe(const CQuarkValue& in_r);
std::string Describe(const std::vector<ulong>& in_v);

// ---------------------------------------------------------------------------------------------
// MPFR models of the core's steps, shared by the core's tests and the element kernels' replays.
// Each gives the words (or zero) and the flags that the step leaves in the layout of the value it
// writes ("this", the first operand).

// RAII for one MPFR number.
struct CMp {
  explicit CMp(mpfr_prec_t p = 64) { mpfr_init2(v, p); }
  ~CMp() { mpfr_clear(v); }
  CMp(const CMp&) = delete;
  CMp& operator=(const CMp&) = delete;
  mpfr_t v;
};

int iSign(const CQuarkValue& in_r);
// |mantissa| of a value as an MPFR number in [1/2, 1).
void Magnitude(const CQuarkValue& in_r, CMp& out);
// The value v * 2^x rounded into {E, M}, the exponent checked against the layout before rounding.
SExpected RoundAfterExponentCheck(mpfr_srcptr v, s128 x, ulong E, ulong M);
// The magnitude kernels (guard word), the product buffer, the quotient rounded once.
SExpected ReferenceMagnitudes(const CQuarkValue& a, const CQuarkValue& b, bool bSubtract);
SExpected ReferenceProduct(const CQuarkValue& a, const CQuarkValue& b);
// The signed sum or difference: a zero operand gives the other (negated), else the magnitude
// kernel chosen by the signs.
SExpected ReferenceSigned(const CQuarkValue& a, const CQuarkValue& b, bool bSubtract);
SExpected ReferenceQuotient(const CQuarkValue& a, const CQuarkValue& b);
CQuarkValue FromExpected(const SExpected& e, ulong E, ulong M);

// Replays of the core's in-place steps on values of any layout, the flags gathered in io_unFlags;
// the operands are distinct values.
void ModelAssign(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, ulong& io_unFlags);
void ModelNegate(CQuarkValue& io_rThis);
// roAddUpdate (bSubtract false) or roSubtrUpdate.
void ModelAddUpdate(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, bool in_bSubtract,
                    ulong& io_unFlags);
void ModelMultUpdate(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, ulong& io_unFlags);
void ModelDivUpdate(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, ulong& io_unFlags);
// this := a * b: the operand of this mantissa length copied (exponent checked), else the other
// rounded in; a zero factor gives zero without a flag.
void ModelAssignProduct(CQuarkValue& io_rThis, const CQuarkValue& in_rA, const CQuarkValue& in_rB,
                        ulong& io_unFlags);
// this := a + b (roAssignSum) or a - b (roAssignDifference): a zero operand gives the other
// (negated for a zero a of a difference); else the operand of this mantissa length is assigned
// first (b otherwise) and the other combined in magnitude; a difference led by b is b - a negated.
void ModelAssignSum(CQuarkValue& io_rThis, const CQuarkValue& in_rA, const CQuarkValue& in_rB,
                    bool in_bDifference, ulong& io_unFlags);
// The multiply-add and multiply-subtract term: nothing for a zero factor, else the product
// rounded into this layout, then added or subtracted.
void ModelMultAccumulate(CQuarkValue& io_rThis, const CQuarkValue& in_rA, const CQuarkValue& in_rB,
                         bool in_bSubtract, ulong& io_unFlags);

// Complex values: the parts of a two-part value, and the core's complex product (conjugating this
// when in_bConj): the four real products and two sums at the common layout in the core's order,
// done once more one exponent word wider when that pass raised a flag (its flags then dropped),
// then each part rounded into this layout.
// The pending flags as a complex kernel leaves them: set aside and raised again by kind, a
// zero-divide coming back as invalid.
ulong unRaisedAgain(ulong in_unFlags);
CQuarkValue GetPart(const CQuarkValue& in_rComplex, bool in_bReal);
void SetPart(CQuarkValue& io_rComplex, bool in_bReal, const CQuarkValue& in_rPart);
void ModelComplexMult(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, bool in_bConj,
                      ulong& io_unFlags);

// Random operands biased to the edges of the format: all-ones and single-bit mantissas, runs of
// ones and zeros ending at word boundaries, exponents near the range limits and near each other.
class CQuarkSource {
 public:
  explicit CQuarkSource(std::uint64_t in_unSeed) : rng(in_unSeed) {}
  CQuarkValue Draw(ulong in_unE, ulong in_unM);
  // A value whose exponent lies near in_sX (within a few words' bits) and mantissa as Draw.
  CQuarkValue DrawNear(ulong in_unE, ulong in_unM, s128 in_sX);
  std::uint32_t Word() { return static_cast<std::uint32_t>(rng()); }
  std::uint64_t Below(std::uint64_t n) { return rng() % n; }

 private:
  void FillMantissa(CQuarkValue& io_r);
  std::mt19937_64 rng;
};

// The decimal writer's model: the digits of |v| rounded half up to n (from MPFR's truncated
// digits) and the decimal exponent of the first digit; and the field of a non-zero v in the
// format (n + e + 4, 1, n, e).
void ExpectedDigits(mpfr_srcptr in_v, int n, std::string& out_s, long& out_k);
std::string sExpected(mpfr_srcptr in_v, int n, int e);

// Runs in_fCase for in_nCases seeds from in_unSeed and reports the seed of a failing case.
template <class F>
void ForEachSeed(std::uint64_t in_unSeed, int in_nCases, F&& in_fCase);

// The status flags after clearing them, running f, and reading them.
template <class F>
ulong unFlagsOf(F&& in_f);

}  // namespace velmora::test

#include "tests/mpcore/quark_testkit_inl.h"
