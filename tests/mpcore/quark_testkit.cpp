/*
 * Works out with GMP and MPFR what the number core should return, and draws the operands to try it
 * on. The random source favours edge exponents and mantissas; the reference functions lift the
 * stored words into MPFR numbers, compute there, and round back through RoundFirstBit, which
 * breaks ties away from zero and has the exponent range checked. The model functions chain these
 * references as updates in place and add their flags to a mask owned by the caller. A result that
 * overflows or underflows becomes zero, and later steps of a model carry on from that zero.
 */
#include "tests/mpcore/quark_testkit.h"

#include <algorithm>
#include <cstdio>

#include "runtime/fp_status.h"

namespace velmora::test {

// Exponent words run from the lowest to the highest, in two's complement with the top bit flipped,
// so a clear top bit means negative. x starts as the sign extension and takes in words from the
// top: the single word 0x7FFFFFFF reads as −1 and 0x80000005 as 5. Beyond four words the upper
// ones supply just the sign, so the value must fit 128 bits.
s128 sGetExponent(const ulong* in_pu, ulong in_unE) {
  const bool bNegative = (in_pu[in_unE - 1] & 0x80000000u) == 0;
  s128 x = bNegative ? -1 : 0;
  for (ulong i = in_unE < 4 ? in_unE : 4; i-- > 0;) {
    const ulong w = i + 1 == in_unE ? in_pu[i] ^ 0x80000000u : in_pu[i];
    x = static_cast<s128>((static_cast<unsigned __int128>(x) << 32) | w);
  }
  return x;
}

// Inverse of sGetExponent: extends the sign past the fourth word and flips the top bit. There is
// no range check; an exponent too wide for in_unE words is cut, so the caller must bring it into
// range first.
void SetExponent(ulong* out_pu, ulong in_unE, s128 in_sX) {
  for (ulong i = 0; i < in_unE; ++i) {
    out_pu[i] = i < 4 ? static_cast<ulong>(static_cast<unsigned __int128>(in_sX) >> (32 * i))
                      : (in_sX < 0 ? 0xFFFFFFFFu : 0u);
  }
  out_pu[in_unE - 1] ^= 0x80000000u;
}

// The signed mantissa as a fraction, in [1/2, 1) by magnitude for a normalised value. Mantissa
// words run from the highest down, and bit 31 of the first is the sign, set for positive. That
// leaves 32·M − 1 bits, which the precision holds exactly: for M = 1, 0xC0000000 gives 2^30 / 2^31
// = 1/2. out_f must be initialised, since its precision is reset here.
void GetMantissa(const CQuarkValue& in_r, mpfr_t out_f) {
  const ulong unE = in_r.E(), unM = in_r.M();
  mpz_t n;
  mpz_init(n);
  for (ulong k = 0; k < unM; ++k) {
    mpz_mul_2exp(n, n, 32);
    mpz_add_ui(n, n, k == 0 ? (in_r.vWords[unE] & 0x7FFFFFFFu) : in_r.vWords[unE + k]);
  }
  mpfr_set_prec(out_f, static_cast<mpfr_prec_t>(32 * unM + 8));
  mpfr_set_z_2exp(out_f, n, -static_cast<long>(32 * unM - 1), MPFR_RNDN);
  if ((in_r.vWords[unE] & 0x80000000u) == 0) mpfr_neg(out_f, out_f, MPFR_RNDN);
  mpz_clear(n);
}

namespace {

// Packs in_r · 2^in_sBase into the layout; in_r must already be rounded to 32·M − 1 bits. MPFR
// normalises to [1/2, 1) as the layout does, so its exponent plus the base is the stored one. The
// range is judged on the rounded number, so a carry out of the mantissa counts.
SExpected Words(mpfr_srcptr in_r, s128 in_sBase, ulong in_unE, ulong in_unM) {
  SExpected out;
  if (mpfr_zero_p(in_r)) return out;
  const s128 x = static_cast<s128>(mpfr_get_exp(in_r)) + in_sBase;
  if (x > sMaxExponent(in_unE)) {
    out.unFlags = kFpOverflow;
    return out;
  }
  if (x < sMinExponent(in_unE)) {
    out.unFlags = kFpUnderflow;
    return out;
  }
  CQuarkValue v(in_unE, in_unM);
  SetExponent(v, x);
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(in_r));
  mpfr_abs(t, in_r, MPFR_RNDN);
  // Scales to an integer of exactly 32·M − 1 bits. With M = 1, in_r = 1 has MPFR exponent 1 and
  // becomes 2^30; the positive sign then makes the word 0xC0000000.
  mpfr_mul_2si(t, t, static_cast<long>(32 * in_unM - 1) - mpfr_get_exp(in_r), MPFR_RNDN);
  mpz_t n;
  mpz_init(n);
  mpfr_get_z(n, t, MPFR_RNDN);
  for (ulong k = in_unM; k-- > 0;) {
    v.vWords[in_unE + k] = static_cast<ulong>(mpz_get_ui(n) & 0xFFFFFFFFu);
    mpz_fdiv_q_2exp(n, n, 32);
  }
  if (mpfr_sgn(in_r) > 0) v.vWords[in_unE] |= 0x80000000u;
  mpz_clear(n);
  mpfr_clear(t);
  out.bZero = false;
  out.vWords = v.vWords;
  return out;
}

}  // namespace

// The truncation into t must come first: MPFR_RNDA applied to in_v directly would round up on a
// non-zero tail however small. For M = 1, a value of 32 one bits stays whole in t, its last bit
// makes r inexact, and r becomes the next power of two with its exponent one higher.
SExpected RoundFirstBit(mpfr_srcptr in_v, s128 in_sBase, ulong in_unE, ulong in_unM) {
  const mpfr_prec_t p = static_cast<mpfr_prec_t>(32 * in_unM - 1);
  mpfr_t t, r;
  mpfr_inits2(p + 1, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_init2(r, p);
  mpfr_set(t, in_v, MPFR_RNDZ);
  mpfr_set(r, t, MPFR_RNDA);  // t has one bit more than r: inexact means a tie, rounded away
  SExpected out = Words(r, in_sBase, in_unE, in_unM);
  mpfr_clears(t, r, static_cast<mpfr_ptr>(nullptr));
  return out;
}

SExpected RoundExactQuotient(mpz_srcptr in_num, mpz_srcptr in_den, ulong in_unE, ulong in_unM) {
  // The quotient truncated with bits to spare keeps the first dropped bit of the layout's
  // rounding, which alone decides nearest with ties away.
  auto bits = [](mpz_srcptr z) { return static_cast<mpfr_prec_t>(mpz_sizeinbase(z, 2) + 1); };
  mpfr_t n, d, q;
  mpfr_init2(n, std::max(bits(in_num), mpfr_prec_t{MPFR_PREC_MIN}));
  mpfr_init2(d, std::max(bits(in_den), mpfr_prec_t{MPFR_PREC_MIN}));
  // Cutting to 32·M + 64 bits and then to 32·M gives the same bits as a single cut, so the
  // truncation in RoundFirstBit loses nothing.
  mpfr_init2(q, static_cast<mpfr_prec_t>(32 * in_unM + 64));
  mpfr_set_z(n, in_num, MPFR_RNDN);  // exact
  mpfr_set_z(d, in_den, MPFR_RNDN);  // exact
  mpfr_div(q, n, d, MPFR_RNDZ);
  SExpected out = RoundFirstBit(q, 0, in_unE, in_unM);
  mpfr_clears(n, d, q, static_cast<mpfr_ptr>(nullptr));
  return out;
}

SExpected Exact(mpfr_srcptr in_v, s128 in_sBase, ulong in_unE, ulong in_unM) {
  mpfr_t r;
  mpfr_init2(r, static_cast<mpfr_prec_t>(32 * in_unM - 1));
  const int iInexact = mpfr_set(r, in_v, MPFR_RNDN);
  SExpected out = Words(r, in_sBase, in_unE, in_unM);
  // This failure is not fatal: the test is marked as failed, but the caller still receives the
  // rounded words.
  if (iInexact != 0) ADD_FAILURE() << "reference value is not exact in the layout";
  mpfr_clear(r);
  return out;
}

// Rounds by comparing twice the truncated remainder with one unit in the last place. With 24 bits
// and a value of 1 + 2^-24, r is 1, the unit is 2^-23 and 2t equals it, so the tie goes away from
// zero to 1 + 2^-23.
SExpectedMachine NarrowFirstBit(mpfr_srcptr in_v, s128 in_sBase, int in_iBits) {
  SExpectedMachine out;
  if (mpfr_zero_p(in_v)) return out;
  mpfr_t r, t, ulp;
  mpfr_init2(r, in_iBits);
  mpfr_init2(t, mpfr_get_prec(in_v) + 2);
  mpfr_init2(ulp, 2);
  mpfr_set(r, in_v, MPFR_RNDZ);
  mpfr_sub(t, in_v, r, MPFR_RNDN);  // exact
  mpfr_abs(t, t, MPFR_RNDN);
  mpfr_mul_2si(t, t, 1, MPFR_RNDN);
  mpfr_set_ui_2exp(ulp, 1, mpfr_get_exp(r) - in_iBits, MPFR_RNDN);
  if (mpfr_cmp(t, ulp) >= 0) {
    if (mpfr_sgn(in_v) > 0) mpfr_nextabove(r); else mpfr_nextbelow(r);
  }
  // MPFR's exponent e means a magnitude in [2^(e-1), 2^e).
  const s128 x = static_cast<s128>(mpfr_get_exp(r)) + in_sBase;
  // 24 bits select the float range, other counts the double range. The smallest accepted float
  // exponent is 3 − 128 = −125, a magnitude from 2^-126, the smallest normal float, so would-be
  // denormals count as underflow.
  const s128 sMax = in_iBits == 24 ? 128 : 1024;
  if (x > sMax) {
    out.unFlags = kFpOverflow;
  } else if (x < 3 - sMax) {
    out.unFlags = kFpUnderflow;
  } else {
    mpfr_mul_2si(r, r, static_cast<long>(in_sBase), MPFR_RNDN);
    out.dValue = mpfr_get_d(r, MPFR_RNDN);
  }
  mpfr_clears(r, t, ulp, static_cast<mpfr_ptr>(nullptr));
  return out;
}

std::string Describe(const std::vector<ulong>& in_v) {
  std::string s;
  char buf[16];
  for (ulong w : in_v) {
    std::snprintf(buf, sizeof buf, "%08X ", w);
    s += buf;
  }
  return s;
}

std::string Describe(const CQuarkValue& in_r) {
  return '{' + std::to_string(in_r.E()) + ',' + std::to_string(in_r.M()) + "} " +
         Describe(in_r.vWords);
}

// Writes mantissa patterns aimed at carries and rounding edges, then normalises them. Where a
// pattern has a tail, the words before unCut are random; unCut = M leaves no tail at all.
void CQuarkSource::FillMantissa(CQuarkValue& io_r) {
  const ulong unE = io_r.E(), unM = io_r.M();
  ulong* pu = io_r.vWords.data() + unE;
  const ulong unCut = static_cast<ulong>(Below(unM + 1));  // where a pattern's tail starts
  switch (Below(8)) {
    case 0:
      for (ulong k = 0; k < unM; ++k) pu[k] = k == 0 ? 0x7FFFFFFFu : 0xFFFFFFFFu;
      break;
    case 1:
      for (ulong k = 0; k < unM; ++k) pu[k] = k == 0 ? 0x40000000u : 0u;
      break;
    case 2:  // a tie for a shorter layout: one bit after a random prefix, then zeros
      for (ulong k = 0; k < unM; ++k) pu[k] = k < unCut ? Word() : 0u;
      if (unCut < unM) pu[unCut] = 0x80000000u;
      break;
    case 3:  // a run of ones to the end
      for (ulong k = 0; k < unM; ++k) pu[k] = k < unCut ? Word() : 0xFFFFFFFFu;
      break;
    case 4:  // just below a tie
      for (ulong k = 0; k < unM; ++k) pu[k] = k < unCut ? Word() : 0xFFFFFFFFu;
      if (unCut < unM) pu[unCut] = 0x7FFFFFFFu;
      break;
    case 5:  // the leading bit and one more
      for (ulong k = 0; k < unM; ++k) pu[k] = 0;
      pu[Below(unM)] |= 1u << Below(32);
      break;
    default:
      for (ulong k = 0; k < unM; ++k) pu[k] = Word();
      break;
  }
  // Must come last: it forces the leading bit, so the mantissa is normalised whatever was drawn,
  // and picks the sign at random. It also overrides the top two bits of a pattern, so a tie with
  // unCut = 0 turns into a power of two.
  pu[0] = (pu[0] & 0x3FFFFFFFu) | 0x40000000u | (Below(2) ? 0x80000000u : 0u);
}

CQuarkValue CQuarkSource::Draw(ulong in_unE, ulong in_unM) {
  CQuarkValue v(in_unE, in_unM);
  const s128 sMax = sDrawLimit(in_unE), sMin = -sDrawLimit(in_unE) - 1;
  s128 x;
  switch (Below(8)) {
    case 0:
      x = sMax - static_cast<s128>(Below(4));
      break;
    case 1:
      x = sMin + static_cast<s128>(Below(4));
      break;
    case 2: {
      // For E = 1 these are 31 bits, so x lies in 0..2^31 − 1 and −x − 1 mirrors it to −2^31..−1.
      // From four words on, 100 bits leave room for sums of exponents in s128.
      const unsigned bits = in_unE >= 4 ? 100 : 32 * in_unE - 1;
      x = static_cast<s128>((static_cast<unsigned __int128>(rng()) << 64 | rng()) >> (128 - bits));
      if (Below(2)) x = -x - 1;
      break;
    }
    default:
      // Small exponents in −100..100 make two independent draws likely to overlap when they are
      // added.
      x = static_cast<s128>(Below(201)) - 100;
      break;
  }
  SetExponent(v, x);
  FillMantissa(v);
  return v;
}

// Draws a partner for an operand of exponent in_sX, so that sums meet the different alignments:
// equal exponents, whole-word shifts and arbitrary ones. For M = 2 the span is 128 bits, and the
// word-aligned case reaches 3·32 + 1 = 97.
CQuarkValue CQuarkSource::DrawNear(ulong in_unE, ulong in_unM, s128 in_sX) {
  CQuarkValue v(in_unE, in_unM);
  const s128 sSpan = 32 * static_cast<s128>(in_unM + 2);
  s128 sOffset;
  switch (Below(4)) {
    case 0:
      sOffset = 0;
      break;
    case 1:  // word-aligned distances and their neighbours
      sOffset = 32 * static_cast<s128>(Below(in_unM + 2)) + static_cast<s128>(Below(3)) - 1;
      if (Below(2)) sOffset = -sOffset;
      break;
    default:
      sOffset = static_cast<s128>(Below(static_cast<std::uint64_t>(2 * sSpan + 1))) - sSpan;
      break;
  }
  s128 x = in_sX + sOffset;
  // Close to the ends of the drawing range the exponent is clamped, so the distance from in_sX can
  // be smaller than the one drawn.
  if (x > sDrawLimit(in_unE)) x = sDrawLimit(in_unE);
  if (x < -sDrawLimit(in_unE) - 1) x = -sDrawLimit(in_unE) - 1;
  SetExponent(v, x);
  FillMantissa(v);
  return v;
}


// ---------------------------------------------------------------------------------------------
// Models of the core's steps.

int iSign(const CQuarkValue& in_r) { return (in_r.vWords[in_r.E()] & 0x80000000u) ? 1 : -1; }

// |mantissa| of a value as an MPFR number in [1/2, 1).
void Magnitude(const CQuarkValue& in_r, CMp& out) {
  GetMantissa(in_r, out.v);
  mpfr_abs(out.v, out.v, MPFR_RNDN);
}

// The value rounded into {E, M}, with the exponent checked against the layout before rounding
// (as a conversion of the exponent does).
SExpected RoundAfterExponentCheck(mpfr_srcptr v, s128 x, ulong E, ulong M) {
  // v is a mantissa in [1/2, 1) by magnitude, so x is the exponent before rounding. RoundFirstBit
  // still has to check again: x at the maximum passes here, but a mantissa that rounds up to 1
  // carries to x + 1 and overflows.
  SExpected out;
  if (x > sMaxExponent(E)) {
    out.unFlags = kFpOverflow;
    return out;
  }
  if (x < sMinExponent(E)) {
    out.unFlags = kFpUnderflow;
    return out;
  }
  return RoundFirstBit(v, x, E, M);
}

// FORMED rule of the magnitude kernels: the larger-exponent operand and the aligned smaller one,
// both cut below the guard word (the word after this's last), are added or subtracted and the sum
// rounded; a negligible operand leaves this (or gives other rounded); when other reaches further
// down than this's guard word while this lies wholly below it, the exact result is rounded.
SExpected ReferenceMagnitudes(const CQuarkValue& a, const CQuarkValue& b, bool bSubtract) {
  // Works on |a| and |b| and puts the sign of a back at the end, so bSubtract speaks of the
  // magnitudes, not of the signed operation. Both operands must be non-zero. d counts whole words
  // of distance: 63 bits give d = 1, 64 give d = 2.
  const ulong Ea = a.E(), Ma = a.M(), Mb = b.M();
  const s128 xa = sGetExponent(a), xb = sGetExponent(b);
  const bool bOtherLarger = xb > xa;
  const s128 dist = bOtherLarger ? xb - xa : xa - xb, d = dist / 32;
  const int s = iSign(a);
  if (!bOtherLarger && d >= static_cast<s128>(Ma)) {
    SExpected e;
    e.bZero = false;
    e.vWords = a.vWords;
    return e;
  }
  CMp fa(32 * Ma + 8), fb(32 * Mb + 8);
  Magnitude(a, fa);
  Magnitude(b, fb);
  if (bOtherLarger && d >= static_cast<s128>(Ma) && d >= static_cast<s128>(Mb)) {
    // Here the result is b alone. A magnitude sum takes the sign of a; a difference |a| − |b| has
    // the opposite one, because b is the larger.
    if (bSubtract ? s > 0 : s < 0) mpfr_neg(fb.v, fb.v, MPFR_RNDN);
    return RoundAfterExponentCheck(fb.v, xb, Ea, Ma);
  }
  // The returns above keep dist below 32 times the longer mantissa, so this precision stays
  // moderate and is wide enough to hold the shifted operand and the sum without rounding.
  const mpfr_prec_t p = static_cast<mpfr_prec_t>(32 * (Ma + Mb) + 128 + static_cast<long>(dist));
  CMp L(p), S(p), sum(p);
  mpfr_set(L.v, bOtherLarger ? fb.v : fa.v, MPFR_RNDN);
  mpfr_mul_2si(S.v, bOtherLarger ? fa.v : fb.v, -static_cast<long>(dist), MPFR_RNDN);
  const s128 xL = bOtherLarger ? xb : xa;
  if (!(bOtherLarger && d >= static_cast<s128>(Ma))) {
    // The mantissa of a ends at 2^-(32·Ma − 1) and the guard word adds 32 bits: for Ma = 2 the cut
    // falls at 2^-95.
    const long g = 31 + 32 * static_cast<long>(Ma);  // the guard word's last bit is 2^-g
    // Each operand is truncated by itself before the sum. Cutting the sum instead would give
    // another last bit when a borrow comes from the discarded bits.
    for (mpfr_ptr v : {L.v, S.v}) {
      mpfr_mul_2si(v, v, g, MPFR_RNDN);
      mpfr_trunc(v, v);
      mpfr_mul_2si(v, v, -g, MPFR_RNDN);
    }
  }
  // |this| - |other| keeps the order of the operands: a larger other turns the sign.
  if (bSubtract && bOtherLarger)
    mpfr_sub(sum.v, S.v, L.v, MPFR_RNDN);
  else
    (bSubtract ? mpfr_sub : mpfr_add)(sum.v, L.v, S.v, MPFR_RNDN);
  SExpected e;
  if (mpfr_zero_p(sum.v)) return e;
  // The larger exponent alone is tested here; a carry out of the sum is caught later, when
  // RoundFirstBit packs the words.
  if (xL > sMaxExponent(Ea)) {
    e.unFlags = kFpOverflow;
    return e;
  }
  // Cancellation lowers the exponent: a sum in [1/8, 1/4) has MPFR exponent −2. The test precedes
  // rounding, so a sum just below the range underflows even if rounding would lift it back.
  if (xL + mpfr_get_exp(sum.v) < sMinExponent(Ea)) {
    e.unFlags = kFpUnderflow;
    return e;
  }
  if (s < 0) mpfr_neg(sum.v, sum.v, MPFR_RNDN);
  return RoundFirstBit(sum.v, xL, Ea, Ma);
}

// EXACT for products with a short other (at most two words: every partial product is formed);
// FORMED otherwise: the product buffer of Ma + 2 words with the high halves only of the partial
// products whose low halves fall below it.
SExpected ReferenceProduct(const CQuarkValue& a, const CQuarkValue& b) {
  // The order of the factors matters: the length of b selects the rule, and the result takes the
  // layout of a. In units of 2^-32(Ma + 2), the word product i, j is shifted up by 32·(Ma − i − j)
  // bits. For Ma = Mb = 3, the pair i = j = 2 lies one word lower and gives just its high half.
  if (a.bIsZero() || b.bIsZero()) return SExpected{};
  const ulong Ma = a.M(), Mb = b.M();
  CMp prod(64 * (Ma + Mb) + 64);
  if (Mb <= 2) {
    CMp fa(32 * Ma + 8), fb(32 * Mb + 8);
    GetMantissa(a, fa.v);
    GetMantissa(b, fb.v);
    mpfr_mul(prod.v, fa.v, fb.v, MPFR_RNDN);
  } else {
    mpz_t P, t;
    mpz_inits(P, t, nullptr);
    const auto W = [](const CQuarkValue& v, ulong k) -> unsigned long {
      const ulong w = v.vWords[v.E() + k];
      return k == 0 ? (w & 0x7FFFFFFFu) : w;
    };
    for (ulong i = 0; i < Ma; ++i)
      for (ulong j = 0; j < Mb && i + j <= Ma + 1; ++j) {
        mpz_set_ui(t, W(a, i));
        mpz_mul_ui(t, t, W(b, j));
        if (i + j == Ma + 1)
          mpz_fdiv_q_2exp(t, t, 32);
        else
          mpz_mul_2exp(t, t, 32 * (Ma - i - j));
        mpz_add(P, P, t);
      }
    // P / 2^(32(Ma+2)) is the product of the word fractions, each half the mantissa.
    mpfr_set_z_2exp(prod.v, P, -static_cast<long>(32 * (Ma + 2)) + 2, MPFR_RNDN);
    if (iSign(a) != iSign(b)) mpfr_neg(prod.v, prod.v, MPFR_RNDN);
    mpz_clears(P, t, nullptr);
  }
  // The product of two mantissas lies in [1/4, 1), and MPFR's exponent supplies the correction: 1
  // · 1 has stored exponents 1 + 1 = 2 and mantissa 1/4 with exponent −1, giving 1 again.
  return RoundFirstBit(prod.v, sGetExponent(a) + sGetExponent(b), a.E(), a.M());
}

// EXACT: the quotient truncated one bit beyond the layout, then the tie (if any) rounded away.
SExpected ReferenceQuotient(const CQuarkValue& a, const CQuarkValue& b) {
  // A zero divisor raises a flag and gives zero: invalid for 0/0, zero divide otherwise. A zero
  // dividend gives zero without a flag.
  SExpected e;
  if (b.bIsZero()) {
    e.unFlags = a.bIsZero() ? kFpInvalid : kFpZeroDivide;
    return e;
  }
  if (a.bIsZero()) return e;
  // q has 32·M bits, one more than the layout, so RoundFirstBit takes it over unchanged and its
  // last bit decides the rounding.
  CMp fa(32 * a.M() + 8), fb(32 * b.M() + 8), q(32 * a.M());
  GetMantissa(a, fa.v);
  GetMantissa(b, fb.v);
  mpfr_div(q.v, fa.v, fb.v, MPFR_RNDZ);
  return RoundFirstBit(q.v, sGetExponent(a) - sGetExponent(b), a.E(), a.M());
}

// A new value is zero, so an expected zero, including one left by overflow or underflow, needs no
// words copied.
CQuarkValue FromExpected(const SExpected& e, ulong E, ulong M) {
  CQuarkValue v(E, M);
  if (!e.bZero) v.vWords = e.vWords;
  return v;
}


// The result is complete before io_rThis is written, and flags are added to the mask without
// clearing earlier ones.
void ModelAssign(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, ulong& io_unFlags) {
  SExpected e;
  if (!in_rOther.bIsZero()) {
    CMp f(32 * in_rOther.M() + 8);
    GetMantissa(in_rOther, f.v);
    e = RoundAfterExponentCheck(f.v, sGetExponent(in_rOther), io_rThis.E(), io_rThis.M());
  }
  io_unFlags |= e.unFlags;
  io_rThis = FromExpected(e, io_rThis.E(), io_rThis.M());
}

// A zero must keep its words: flipping its sign bit would break comparisons word by word.
void ModelNegate(CQuarkValue& io_rThis) {
  if (!io_rThis.bIsZero()) io_rThis.vWords[io_rThis.E()] ^= 0x80000000u;
}

// Reduces a ± b to magnitudes. Equal signs under a subtraction, or different signs under an
// addition, subtract them: 3 − (−2) has different signs and bSubtract set, so the magnitudes are
// added.
SExpected ReferenceSigned(const CQuarkValue& a, const CQuarkValue& b, bool bSubtract) {
  if (b.bIsZero()) return SExpected{a.bIsZero(), 0, a.vWords};
  if (a.bIsZero()) {
    CMp f(32 * b.M() + 8);
    GetMantissa(b, f.v);
    if (bSubtract) mpfr_neg(f.v, f.v, MPFR_RNDN);
    return RoundAfterExponentCheck(f.v, sGetExponent(b), a.E(), a.M());
  }
  return ReferenceMagnitudes(a, b, bSubtract == (iSign(a) == iSign(b)));
}

void ModelAddUpdate(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, bool in_bSubtract,
                    ulong& io_unFlags) {
  if (io_rThis.bIsZero() && !in_rOther.bIsZero()) {
    // Zero this takes the other by assignment; its sign follows the flip (a zero stays a zero).
    ModelAssign(io_rThis, in_rOther, io_unFlags);
    if (in_bSubtract) ModelNegate(io_rThis);
    return;
  }
  if (in_rOther.bIsZero()) return;
  const SExpected e = ReferenceSigned(io_rThis, in_rOther, in_bSubtract);
  io_unFlags |= e.unFlags;
  io_rThis = FromExpected(e, io_rThis.E(), io_rThis.M());
}

void ModelMultUpdate(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, ulong& io_unFlags) {
  const SExpected e = ReferenceProduct(io_rThis, in_rOther);
  io_unFlags |= e.unFlags;
  io_rThis = FromExpected(e, io_rThis.E(), io_rThis.M());
}

void ModelDivUpdate(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, ulong& io_unFlags) {
  const SExpected e = ReferenceQuotient(io_rThis, in_rOther);
  io_unFlags |= e.unFlags;
  io_rThis = FromExpected(e, io_rThis.E(), io_rThis.M());
}

// The factor with the mantissa length of the target is assigned first and the other multiplies it,
// because ReferenceProduct is not symmetric. With lengths 4 = 2 · 4 the second factor leads and
// the short one falls under the exact rule. If neither length matches, in_rB leads.
void ModelAssignProduct(CQuarkValue& io_rThis, const CQuarkValue& in_rA, const CQuarkValue& in_rB,
                        ulong& io_unFlags) {
  if (in_rA.bIsZero() || in_rB.bIsZero()) {
    io_rThis = CQuarkValue(io_rThis.E(), io_rThis.M());
    return;
  }
  const bool bFirstLeads = io_rThis.M() == in_rA.M();
  const CQuarkValue& f = bFirstLeads ? in_rA : in_rB;
  const CQuarkValue& s = bFirstLeads ? in_rB : in_rA;
  ModelAssign(io_rThis, f, io_unFlags);
  if (!io_rThis.bIsZero()) ModelMultUpdate(io_rThis, s, io_unFlags);
}

// The operand with the mantissa length of the target is assigned first, and the other is added to
// or subtracted from it by magnitude.
void ModelAssignSum(CQuarkValue& io_rThis, const CQuarkValue& in_rA, const CQuarkValue& in_rB,
                    bool in_bDifference, ulong& io_unFlags) {
  if (in_rA.bIsZero()) {
    ModelAssign(io_rThis, in_rB, io_unFlags);
    if (in_bDifference) ModelNegate(io_rThis);
    return;
  }
  if (in_rB.bIsZero()) return ModelAssign(io_rThis, in_rA, io_unFlags);
  const bool bALeads = io_rThis.M() == in_rA.M();
  const CQuarkValue& f = bALeads ? in_rA : in_rB;
  const CQuarkValue& s = bALeads ? in_rB : in_rA;
  const bool bSubtract = in_bDifference ? iSign(in_rA) == iSign(in_rB) : iSign(in_rA) != iSign(in_rB);
  ModelAssign(io_rThis, f, io_unFlags);
  // If the leading operand overflowed or underflowed on assignment, the result stays zero with
  // that flag; the other operand is not added.
  if (io_rThis.bIsZero()) return;
  const SExpected e = ReferenceMagnitudes(io_rThis, s, bSubtract);
  io_unFlags |= e.unFlags;
  io_rThis = FromExpected(e, io_rThis.E(), io_rThis.M());
  // With B leading the steps formed B − A: for 5 − 3 they give −2, which is turned into 2 here.
  if (in_bDifference && !bALeads) ModelNegate(io_rThis);
}

// Rounds twice, first the product into the target's layout and then the sum. If the product
// overflows or underflows to zero, the target keeps its value and just the flag is added.
void ModelMultAccumulate(CQuarkValue& io_rThis, const CQuarkValue& in_rA, const CQuarkValue& in_rB,
                         bool in_bSubtract, ulong& io_unFlags) {
  if (in_rA.bIsZero() || in_rB.bIsZero()) return;
  CQuarkValue p(io_rThis.E(), io_rThis.M());
  ModelAssignProduct(p, in_rA, in_rB, io_unFlags);
  ModelAddUpdate(io_rThis, p, in_bSubtract, io_unFlags);
}

// Maps a mask to what remains when it is raised a second time: denormal turns into underflow, zero
// divide into invalid, and flags not named here are dropped.
ulong unRaisedAgain(ulong in_unFlags) {
  ulong unFlags = in_unFlags & (kFpOverflow | kFpUnderflow);
  if (in_unFlags & kFpDenormal) unFlags |= kFpUnderflow;
  if (in_unFlags & (kFpZeroDivide | kFpInvalid)) unFlags |= kFpInvalid;
  return unFlags;
}

// A complex value holds the real part's exponent and mantissa words, followed by the same number
// for the imaginary part; E and M describe one part.
CQuarkValue GetPart(const CQuarkValue& in_rComplex, bool in_bReal) {
  CQuarkValue v(in_rComplex.E(), in_rComplex.M());
  const std::size_t w = in_rComplex.E() + in_rComplex.M();
  std::copy_n(in_rComplex.vWords.begin() + std::ptrdiff_t(in_bReal ? 0 : w), w, v.vWords.begin());
  return v;
}

void SetPart(CQuarkValue& io_rComplex, bool in_bReal, const CQuarkValue& in_rPart) {
  const std::size_t w = io_rComplex.E() + io_rComplex.M();
  std::copy_n(in_rPart.vWords.begin(), w, io_rComplex.vWords.begin() + std::ptrdiff_t(in_bReal ? 0 : w));
}

// Forms (a + ib)(c + id), where in_bConj conjugates this and not the other: (1 + 2i)(3 + 4i) gives
// −5 + 10i, and with the flag 11 − 2i. The parts are copied first because the result overwrites
// this.
void ModelComplexMult(CQuarkValue& io_rThis, const CQuarkValue& in_rOther, bool in_bConj,
                      ulong& io_unFlags) {
  io_unFlags = unRaisedAgain(io_unFlags);
  const CQuarkValue a = GetPart(io_rThis, true), b = GetPart(io_rThis, false);
  const CQuarkValue c = GetPart(in_rOther, true), d = GetPart(in_rOther, false);
  ulong E = std::max(io_rThis.E(), in_rOther.E());
  const ulong M = std::max(io_rThis.M(), in_rOther.M());
  CQuarkValue re(E, M), im(E, M);
  for (int iPass = 0;; ++iPass) {
    ulong unPass = 0;
    re = CQuarkValue(E, M);
    im = CQuarkValue(E, M);
    CQuarkValue t(E, M);
    ModelAssign(re, a, unPass);
    ModelMultUpdate(re, c, unPass);
    ModelAssign(t, b, unPass);
    ModelMultUpdate(t, d, unPass);
    ModelAddUpdate(re, t, !in_bConj, unPass);
    ModelAssign(im, a, unPass);
    ModelMultUpdate(im, d, unPass);
    ModelAssign(t, b, unPass);
    ModelMultUpdate(t, c, unPass);
    ModelAddUpdate(im, t, in_bConj, unPass);
    // A product may leave the range although the final sum fits, so a flagged first pass is
    // discarded with its flags and repeated once with one more exponent word. Flags of the second
    // pass count, as do those of the final assignment into the narrower layout.
    if (iPass == 0 && unPass != 0) {
      ++E;
      continue;
    }
    if (iPass > 0) io_unFlags |= unPass;
    break;
  }
  CQuarkValue part(io_rThis.E(), io_rThis.M());
  ModelAssign(part, re, io_unFlags);
  SetPart(io_rThis, true, part);
  ModelAssign(part, im, io_unFlags);
  SetPart(io_rThis, false, part);
}

// The digits of |v| rounded half up to n (from MPFR's truncated digits) and the decimal exponent of
// the first digit.
void ExpectedDigits(mpfr_srcptr in_v, int n, std::string& out_s, long& out_k) {
  // Takes n + 1 truncated digits, and the last one decides the rounding. For 999.75 and n = 3 MPFR
  // gives 9997 with exponent 3; the 7 rounds up, the nines turn to zeros, and the result is 100
  // with out_k raised from 2 to 3. The value must be non-zero.
  mpfr_exp_t exp10 = 0;
  mpfr_t a;
  mpfr_init2(a, mpfr_get_prec(in_v));
  mpfr_abs(a, in_v, MPFR_RNDN);
  char* pc = mpfr_get_str(nullptr, &exp10, 10, size_t(n + 1), a, MPFR_RNDZ);
  out_s = pc;
  mpfr_free_str(pc);
  mpfr_clear(a);
  const bool bUp = out_s[size_t(n)] >= '5';
  out_s.pop_back();
  out_k = long(exp10) - 1;
  if (!bUp) return;
  int i = n - 1;
  while (i >= 0 && out_s[size_t(i)] == '9') out_s[size_t(i--)] = '0';
  if (i >= 0) {
    ++out_s[size_t(i)];
  } else {
    out_s = '1' + out_s.substr(0, size_t(n - 1));
    ++out_k;
  }
}

// The expected field for the format (n + e + 4, 1, n, e).
std::string sExpected(mpfr_srcptr in_v, int n, int e) {
  // For 999.75, n = 3, e = 2 this gives +1.00E+03, nine characters. The decimal exponent must fit
  // in e digits, since the padding count is unsigned.
  std::string s;
  long q = 0;
  ExpectedDigits(in_v, n, s, q);
  std::string out(1, mpfr_sgn(in_v) > 0 ? '+' : '-');
  out += s.substr(0, 1) + "." + s.substr(1) + "E" + (q < 0 ? "-" : "+");
  const std::string sExp = std::to_string(q < 0 ? -q : q);
  return out + std::string(size_t(e) - sExp.size(), '0') + sExp;
}

}  // namespace velmora::test
