#include <gtest/gtest.h>
#include <mpc.h>

#include <xmmintrin.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "mpcore/quark_complex.h"
#include "mpcore/quark_convert.h"
#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_oracle.h"

namespace velmora::test {
namespace {

CValue cComplex(double in_dRe, double in_dIm, ulong in_unE = 1, ulong in_unM = 2) {
  CValue v(in_unE, in_unM, 2);
  const SQuarkM2 re(in_dRe), im(in_dIm);
  v.Part(true).roAssign(re);
  v.Part(false).roAssign(im);
  return v;
}

CValue cReal(double in_d, ulong in_unE = 1, ulong in_unM = 2) {
  CValue v(in_unE, in_unM);
  const SQuarkM2 d(in_d);
  v.View().roAssign(d);
  return v;
}

void ExpectComplex(CValue& io_r, double in_dRe, double in_dIm, const char* in_pcWhat) {
  EXPECT_EQ(io_r.Part(true).dGetDouble(), in_dRe) << in_pcWhat;
  EXPECT_EQ(io_r.Part(false).dGetDouble(), in_dIm) << in_pcWhat;
}

TEST(QuarkComplex, ExactCases) {
  ClearFpStatusStub();
  CValue z = cComplex(1, 2);
  CValue w = cComplex(3, 4);
  z.View().roComplexMultUpdate(w.View());
  ExpectComplex(z, -5, 10, "(1+2i)(3+4i)");
  z = cComplex(1, 2);
  z.View().roComplexConjMultUpdate(w.View());
  ExpectComplex(z, 11, -2, "(1-2i)(3+4i)");
  z = cComplex(1, 1);
  w = cComplex(1, -1);
  z.View().roComplexDivUpdate(w.View());
  ExpectComplex(z, 0, 1, "(1+i)/(1-i)");
  z = cComplex(0, 2);
  z.View().roComplexDivRevUpdate(theQuarkOne);
  ExpectComplex(z, 0, -0.5, "1/(2i)");
  z = cComplex(3, -4);
  CValue x = cReal(-2);
  z.View().roComplexMultRealUpdate(x.View());
  ExpectComplex(z, -6, 8, "(3-4i)(-2)");
  z.View().roComplexDivRealUpdate(x.View());
  ExpectComplex(z, 3, -4, "(-6+8i)/(-2)");
  // z·z in the same words.
  z = cComplex(1, 2);
  z.View().roComplexMultUpdate(z.View());
  ExpectComplex(z, -3, 4, "(1+2i)^2");
  EXPECT_EQ(uiClearFpStatus(), 0u);

  z = cComplex(1, 1);
  w = cComplex(0, 0);
  z.View().roComplexDivUpdate(w.View());
  EXPECT_TRUE(uiClearFpStatus() & kFpInvalid) << "division by 0 + 0i";
}

TEST(QuarkComplex, SquareRoots) {
  struct Case {
    double a, b, re, im;
  };
  const Case aCases[] = {{-4, 0, 0, 2},  {3, 4, 2, 1},    {-3, -4, 1, -2}, {0, 2, 1, 1},
                         {4, 0, 2, 0},   {0, -2, 1, -1},  {-4, -0.0, 0, 2}, {5, -12, 3, -2},
                         {0.25, 0, 0.5, 0}};
  for (ulong unM = 1; unM <= 4; ++unM) {
    for (const Case& c : aCases) {
      ClearFpStatusStub();
      CValue z = cComplex(c.a, c.b, 1, unM < 2 ? 2 : unM);
      z.View().roComplexSqrtUpdate();
      ExpectComplex(z, c.re, c.im, "sqrt");
      EXPECT_EQ(uiClearFpStatus(), 0u) << c.a << " " << c.b;
    }
  }
  // The root of zero is zero and raises nothing.
  ClearFpStatusStub();
  CValue z = cComplex(0, 0);
  z.View().roComplexSqrtUpdate();
  EXPECT_TRUE(z.Part(true).bIsZero() && z.Part(false).bIsZero());
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

TEST(QuarkInverseSqrt, EdgesAndFlags) {
  ClearFpStatusStub();
  CValue v = cReal(4, 1, 1);
  v.View().roInverseSqrtUpdate();
  EXPECT_EQ(v.View().dGetDouble(), 0.5);
  // {1,1}: the double seed alone, rounded.
  v = cReal(2, 1, 1);
  v.View().roInverseSqrtUpdate();
  CValue seed = cReal(1 / std::sqrt(2.0), 1, 1);
  EXPECT_EQ(v.vWords, seed.vWords);
  EXPECT_EQ(uiClearFpStatus(), 0u);
  v = cReal(0, 1, 3);
  v.View().roInverseSqrtUpdate();
  EXPECT_TRUE(v.View().bIsZero());
  EXPECT_EQ(uiClearFpStatus(), kFpZeroDivide);
  v = cReal(-1, 1, 3);
  v.View().roInverseSqrtUpdate();
  EXPECT_TRUE(v.View().bIsZero());
  EXPECT_EQ(uiClearFpStatus(), kFpInvalid);
}

TEST(QuarkInverseSqrt, AgainstMpfr) {
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(mpfr_get_emin_min());
  std::mt19937_64 rng(4242);
  mpfr_t x, r, e;
  mpfr_inits2(512, x, r, e, nullptr);
  for (ulong unE = 1; unE <= 2; ++unE)
    for (ulong unM = 1; unM <= 8; ++unM) {
      CValue v(unE, unM);
      SQuark view = v.View();
      for (int i = 0; i < 300; ++i) {
        const sint64 lim = unE == 1 ? 2000000000 : 5000000000LL;
        Randomise(rng, view, -lim, lim);
        view.puMantissa()[0] |= 0x80000000u;
        ToMpfr(view, x);
        view.roInverseSqrtUpdate();
        ToMpfr(view, r);
        mpfr_set_prec(e, 32 * unM + 64);
        mpfr_rec_sqrt(e, x, MPFR_RNDN);
        // Error in units of the last place of the result.
        mpfr_sub(x, r, e, MPFR_RNDN);
        mpfr_abs(x, x, MPFR_RNDN);
        mpfr_mul_2si(x, x, long(32 * unM - 1) - mpfr_get_exp(e), MPFR_RNDN);
        // {1,1} takes the double seed as it is; longer layouts are rounded from a guard word.
        ASSERT_LE(mpfr_get_d(x, MPFR_RNDU), unM == 1 ? 0.5 + 0x1p-20 : 1.0) << "M=" << unM << " i=" << i;
      }
    }
  mpfr_clears(x, r, e, nullptr);
}

TEST(QuarkConverged, Windows) {
  // bIsConverged: [1 − 2^-n, 1 + 2^-(n-1)) in a {1,2} value.
  CValue v(1, 2);
  SQuark q = v.View();
  auto set = [&](ulong exp, ulong w0, ulong w1) {
    q.puWords[0] = exp;
    q.puWords[1] = w0;
    q.puWords[2] = w1;
  };
  set(0x80000001u, 0xC0000000u, 0);  // 1
  EXPECT_TRUE(q.bIsConverged(40));
  set(0x80000001u, 0xC0000000u, 0x00000001u);  // 1 + 2^-62
  EXPECT_TRUE(q.bIsConverged(62));
  EXPECT_FALSE(q.bIsConverged(63));  // beyond 32·M − 1
  set(0x80000001u, 0xC0000000u, 0x00400000u);  // 1 + 2^-40
  EXPECT_TRUE(q.bIsConverged(40));
  EXPECT_FALSE(q.bIsConverged(41));
  set(0x80000000u, 0xFFFFFFFFu, 0xFFC00000u);  // 1 − 2^-41
  EXPECT_TRUE(q.bIsConverged(41));
  EXPECT_FALSE(q.bIsConverged(42));
  set(0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu);  // negative
  EXPECT_FALSE(q.bIsConverged(10));
  EXPECT_TRUE(q.bIsConverged(0));
  set(0x80000002u, 0xC0000000u, 0);  // 2
  EXPECT_FALSE(q.bIsConverged(1));
}

// The formulas replayed with the real kernels at the working layout; the kernels must give the
// same words, and leave the flags pending on entry as the only ones. Operands at different
// layouts, so that the working layout is their larger one, or this at {1, M <= 4} and other at
// {1, <= M} (the products' own path there); exponents small or near a quarter of the range.
TEST(QuarkComplex, SameWordsAsTheFormulas) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 800; ++i) {
    const bool bFixed = i % 2 == 0;
    const ulong e1 = bFixed ? 1 : 1 + rng() % 2, m1 = 1 + rng() % (bFixed ? 4 : 6);
    const ulong e2 = bFixed ? 1 : 1 + rng() % 2, m2 = 1 + rng() % (bFixed ? m1 : 6);
    CValue x(e1, m1, 2), y(e2, m2, 2);
    const sint64 sCentre = rng() % 3 == 0 ? (rng() & 1 ? 1 : -1) * (sint64(1) << 29) : 0;
    for (bool bRe : {true, false}) {
      SQuark p = x.Part(bRe), q = y.Part(bRe);
      Randomise(rng, p, sCentre - 300, sCentre + 300);
      Randomise(rng, q, sCentre - 300, sCentre + 300);
      if (rng() & 1) p.roNegateUpdate();
      if (rng() & 1) q.roNegateUpdate();
      if (rng() % 8 == 0) p.SetZero();
    }
    const UQuarkHead head(x.head, y.head);
    CValue a(head.unExponentWords, head.unMantissaWords), b = a, c = a, d = a, r = a, den = a,
           t = a, re = a, im = a;
    SQuark A = a.View(), B = b.View(), C = c.View(), D = d.View();
    // Product and conjugated product.
    for (bool bConj : {false, true}) {
      CValue z = x;
      const ulong unPending = i % 3 == 0 ? kFpUnderflow : 0;
      ClearFpStatusStub();
      if (unPending != 0) RaiseFpException(0);
      if (bConj)
        z.View().roComplexConjMultUpdate(y.View());
      else
        z.View().roComplexMultUpdate(y.View());
      EXPECT_EQ(unLastFpStatus, unPending) << i;
      EXPECT_EQ(uiClearFpStatus(), unPending) << i;
      re.View().roAssign(x.Part(true)).roMultUpdate(y.Part(true));
      t.View().roAssign(x.Part(false)).roMultUpdate(y.Part(false));
      if (bConj)
        re.View().roAddUpdate(t.View());
      else
        re.View().roSubtrUpdate(t.View());
      im.View().roAssign(x.Part(true)).roMultUpdate(y.Part(false));
      t.View().roAssign(x.Part(false)).roMultUpdate(y.Part(true));
      if (bConj)
        im.View().roSubtrUpdate(t.View());
      else
        im.View().roAddUpdate(t.View());
      CValue want = x;
      want.Part(true).roAssign(re.View());
      want.Part(false).roAssign(im.View());
      ASSERT_EQ(z.vWords, want.vWords) << (bConj ? "conjugated " : "") << "product " << i;
    }
    // Quotient, Smith's method.
    if (!y.Part(true).bIsZero()) {
      CValue z = x;
      z.View().roComplexDivUpdate(y.View());
      A.roAssign(x.Part(true));
      B.roAssign(x.Part(false));
      C.roAssign(y.Part(true));
      D.roAssign(y.Part(false));
      SQuark R = r.View(), N = den.View(), T = t.View(), Re = re.View(), Im = im.View();
      if (C.bIsAbsGreater(D)) {
        R.roAssign(D).roDivUpdate(C);
        T.roAssign(D).roMultUpdate(R);
        N.roAssign(C).roAddUpdate(T);
        T.roAssign(B).roMultUpdate(R);
        Re.roAssign(A).roAddUpdate(T).roDivUpdate(N);
        T.roAssign(A).roMultUpdate(R);
        Im.roAssign(B).roSubtrUpdate(T).roDivUpdate(N);
      } else {
        R.roAssign(C).roDivUpdate(D);
        N.roAssign(C).roMultUpdate(R).roAddUpdate(D);
        Re.roAssign(A).roMultUpdate(R).roAddUpdate(B).roDivUpdate(N);
        Im.roAssign(B).roMultUpdate(R).roSubtrUpdate(A).roDivUpdate(N);
      }
      CValue want = x;
      want.Part(true).roAssign(Re);
      want.Part(false).roAssign(Im);
      ASSERT_EQ(z.vWords, want.vWords) << "quotient " << i;
    }
  }
  ClearFpStatusStub();
}

// Normwise error in units of the last place of the larger part of the exact result.
double dUlpError(CValue& io_r, mpc_srcptr in_exact, ulong in_unM) {
  mpfr_t re, im, dr, di;
  mpfr_inits2(32 * in_unM + 64, re, im, dr, di, nullptr);
  ToMpfr(io_r.Part(true), re);
  ToMpfr(io_r.Part(false), im);
  mpfr_sub(dr, re, mpc_realref(in_exact), MPFR_RNDN);
  mpfr_sub(di, im, mpc_imagref(in_exact), MPFR_RNDN);
  mpfr_abs(dr, dr, MPFR_RNDN);
  mpfr_abs(di, di, MPFR_RNDN);
  mpfr_max(dr, dr, di, MPFR_RNDN);
  const long lExp = std::max(mpfr_zero_p(mpc_realref(in_exact)) ? LONG_MIN : mpfr_get_exp(mpc_realref(in_exact)),
                             mpfr_zero_p(mpc_imagref(in_exact)) ? LONG_MIN : mpfr_get_exp(mpc_imagref(in_exact)));
  mpfr_mul_2si(dr, dr, long(32 * in_unM - 1) - lExp, MPFR_RNDN);
  const double d = mpfr_get_d(dr, MPFR_RNDU);
  mpfr_clears(re, im, dr, di, nullptr);
  return d;
}

TEST(QuarkComplex, AgainstMpc) {
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_set_emin(mpfr_get_emin_min());
  std::mt19937_64 rng(5150);
  mpfr_t pr, pi;
  mpfr_inits2(256, pr, pi, nullptr);
  for (ulong unM = 1; unM <= 6; ++unM) {
    mpc_t x, y, z;
    mpc_init2(x, 32 * unM);
    mpc_init2(y, 32 * unM);
    mpc_init2(z, 32 * unM + 128);
    for (int i = 0; i < 300; ++i) {
      CValue a(1, unM, 2), b(1, unM, 2);
      for (bool bRe : {true, false}) {
        SQuark p = a.Part(bRe), q = b.Part(bRe);
        Randomise(rng, p, -40, 40);
        Randomise(rng, q, -40, 40);
        if (rng() & 1) p.roNegateUpdate();
        if (rng() & 1) q.roNegateUpdate();
      }
      if (i % 10 == 0) a.Part(false).SetZero();
      if (i % 10 == 1) b.Part(true).SetZero();
      ToMpfr(a.Part(true), pr);
      ToMpfr(a.Part(false), pi);
      mpc_set_fr_fr(x, pr, pi, MPC_RNDNN);
      ToMpfr(b.Part(true), pr);
      ToMpfr(b.Part(false), pi);
      mpc_set_fr_fr(y, pr, pi, MPC_RNDNN);

      CValue r = a;
      r.View().roComplexMultUpdate(b.View());
      mpc_mul(z, x, y, MPC_RNDNN);
      EXPECT_LE(dUlpError(r, z, unM), 4.0) << "mul M=" << unM << " i=" << i;

      r = a;
      r.View().roComplexConjMultUpdate(b.View());
      mpc_conj(z, x, MPC_RNDNN);
      mpc_mul(z, z, y, MPC_RNDNN);
      EXPECT_LE(dUlpError(r, z, unM), 4.0) << "conj mul M=" << unM << " i=" << i;

      r = a;
      r.View().roComplexDivUpdate(b.View());
      mpc_div(z, x, y, MPC_RNDNN);
      EXPECT_LE(dUlpError(r, z, unM), 8.0) << "div M=" << unM << " i=" << i;

      r = b;
      r.View().roComplexDivRevUpdate(a.Part(true));
      mpc_fr_div(z, mpc_realref(x), y, MPC_RNDNN);
      EXPECT_LE(dUlpError(r, z, unM), 8.0) << "rev div M=" << unM << " i=" << i;

      r = a;
      r.View().roComplexSqrtUpdate();
      mpc_sqrt(z, x, MPC_RNDNN);
      EXPECT_LE(dUlpError(r, z, unM), 2.0) << "sqrt M=" << unM << " i=" << i;
    }
    mpc_clear(x);
    mpc_clear(y);
    mpc_clear(z);
  }
  mpfr_clears(pr, pi, nullptr);
  ClearFpStatusStub();
}

TEST(QuarkComplex, SquareRootNearTheTopOfTheRange) {
  // Parts beyond the largest value / 8 are scaled down first; the root is still the root.
  mpfr_set_emax(mpfr_get_emax_max());
  CValue z(1, 3, 2);
  for (bool bRe : {true, false}) {
    SQuark p = z.Part(bRe);
    p.puWords[0] = 0xFFFFFFFFu;
    for (ulong k = 1; k <= 3; ++k) p.puWords[k] = 0xFFFFFFFFu;
  }
  z.Part(false).roNegateUpdate();
  mpc_t x, r;
  mpc_init2(x, 96);
  mpc_init2(r, 256);
  mpfr_t pr, pi;
  mpfr_inits2(96, pr, pi, nullptr);
  ToMpfr(z.Part(true), pr);
  ToMpfr(z.Part(false), pi);
  mpc_set_fr_fr(x, pr, pi, MPC_RNDNN);
  mpc_sqrt(r, x, MPC_RNDNN);
  ClearFpStatusStub();
  z.View().roComplexSqrtUpdate();
  EXPECT_EQ(uiClearFpStatus(), 0u);
  EXPECT_LE(dUlpError(z, r, 3), 2.0);
  mpc_clear(x);
  mpc_clear(r);
  mpfr_clears(pr, pi, nullptr);
}

TEST(QuarkComplex, RetryWithAWiderExponentAndPendingFlags) {
  // (0.9L + 0.9L i) / (1 + i) with L the largest {1,2} value: a·r + b overflows at one exponent
  // word, the retry with two gives 0.9L + 0i and no flag.
  CValue z(1, 2, 2), w = cComplex(1, 1);
  for (bool bRe : {true, false}) {
    SQuark p = z.Part(bRe);
    p.puWords[0] = 0xFFFFFFFFu;
    p.puWords[1] = 0xF3333333u;
    p.puWords[2] = 0x33333333u;
  }
  const CValue original = z;
  ClearFpStatusStub();
  RaiseFpException(0);  // pending on entry: survives
  z.View().roComplexDivUpdate(w.View());
  EXPECT_EQ(uiClearFpStatus(), kFpUnderflow);
  CValue want = original;
  EXPECT_EQ(std::vector<ulong>(z.vWords.begin(), z.vWords.begin() + 3),
            std::vector<ulong>(want.vWords.begin(), want.vWords.begin() + 3));
  EXPECT_TRUE(z.Part(false).bIsZero());

  // z² with z = (0.7304 + 0.3026i) · 2^(2^30) in {1,2}: a·a overflows one exponent word, the
  // parts of z² do not. The retry at {2,2} gives the formulas' words at that layout, and no flag.
  CValue sq(1, 2, 2);
  const double adParts[2] = {0.7304, 0.3026};
  for (int i = 0; i < 2; ++i) {
    SQuark p = sq.Part(i == 0);
    p.roAssign(SQuarkM2(adParts[i]));
    p.puWords[0] += 0x40000000u;
  }
  CValue a2(2, 2), b2(2, 2), t2(2, 2), re2(2, 2), im2(2, 2);
  a2.View().roAssign(sq.Part(true));
  b2.View().roAssign(sq.Part(false));
  re2.View().roAssign(a2.View()).roMultUpdate(a2.View());
  t2.View().roAssign(b2.View()).roMultUpdate(b2.View());
  re2.View().roSubtrUpdate(t2.View());
  im2.View().roAssign(a2.View()).roMultUpdate(b2.View());
  t2.View().roAssign(b2.View()).roMultUpdate(a2.View());
  im2.View().roAddUpdate(t2.View());
  CValue want2(1, 2, 2);
  want2.Part(true).roAssign(re2.View());
  want2.Part(false).roAssign(im2.View());
  ClearFpStatusStub();
  sq.View().roComplexMultUpdate(sq.View());
  EXPECT_EQ(uiClearFpStatus(), 0u);
  EXPECT_FALSE(want2.Part(true).bIsZero());
  EXPECT_EQ(sq.vWords, want2.vWords);

  // A product whose parts fit only with two exponent words: the retry succeeds and the final
  // assignment overflows; its flag is what remains.
  CValue big(1, 2, 2);
  for (bool bRe : {true, false}) {
    SQuark p = big.Part(bRe);
    p.puWords[0] = 0xFFFFFFFFu;
    p.puWords[1] = 0xC0000000u;
    p.puWords[2] = 0;
  }
  big.View().roComplexMultUpdate(big.View());
  EXPECT_EQ(uiClearFpStatus(), kFpOverflow);
  EXPECT_TRUE(big.Part(true).bIsZero() || big.Part(false).bIsZero());
}

// The run of complex terms against the steps it stands for (t := a, t := t·b or conj(t)·b by the
// core's complex kernel, c ± t imaginary part first), on sequences of terms of {1, M},
// M = 1 … 5, 8, 20: c's words after every term, and the raw status and unLastFpStatus after the sequence, with raw
// flags pending on entry (inexact or denormal alone too). Exponents central, at the bound where the
// run stops taking a term (2^29), or near the range's ends (products that overflow or underflow in
// one part only); zero parts with stale words; sums that cancel exactly; b in c's words; a short b,
// widened into the layout or at its own, against the steps on the short value.
TEST(QuarkComplex, TermRunGivesTheWordsAndStatusOfTheSteps) {
  std::mt19937_64 rng(7117);
  const sint64 kBound = sint64(1) << 29, kTop = (sint64(1) << 31) - 1;
  int nTaken = 0, nLeft = 0;
  for (int iSeq = 0; iSeq < 6000; ++iSeq) {
    const ulong aunM[] = {1, 2, 3, 4, 5, 8, 20};
    const ulong M = aunM[iSeq % 7], w = 1 + M;
    const bool bConj = (iSeq / 7) % 2 != 0, bSubtr = (iSeq / 14) % 2 != 0, bDot = (iSeq / 28) % 2 != 0;
    const UQuarkHead head(1, M);
    const int aCounts[] = {1, 2, 3, 4, 7, 24};
    const std::size_t nTerms = std::size_t(aCounts[rng() % 6]);
    const int iKind = int(rng() % 4);  // 0 central, 1 at the bound, 2 near the ends, 3 mixed
    const auto Exponent = [&] {
      const int k = iKind == 3 ? int(rng() % 3) : iKind;
      const sint64 d = sint64(rng() % 5) - 2;
      switch (k) {
        case 0: return sint64(rng() % 601) - 300 + (rng() % 4 == 0 ? kBound - 400 : 0);
        case 1: return (rng() & 1 ? kBound : -kBound) + d;
        default: return rng() & 1 ? kTop - sint64(rng() % 3) : -kTop - 1 + sint64(rng() % 3);
      }
    };
    const auto DrawComplex = [&](ulong* pu) {
      for (const ulong o : {ulong(0), w}) {
        SQuark part(head, pu + o);
        Randomise(rng, part, 0, 0);
        SetExponent(part.puWords, 1, Exponent());
        if (rng() & 1) part.roNegateUpdate();
        if (rng() % 6 == 0) {
          part.puWords[0] = ulong(rng());
          part.SetZero();
        }
      }
    };
    std::vector<ulong> va(nTerms * 2 * w), vb(nTerms * 2 * w), vc((bDot ? 1 : nTerms) * 2 * w);
    for (std::size_t k = 0; k < nTerms; ++k) {
      DrawComplex(&va[k * 2 * w]);
      DrawComplex(&vb[k * 2 * w]);
    }
    for (std::size_t o = 0; o < vc.size(); o += 2 * w) DrawComplex(&vc[o]);
    // A short b (a machine pair widened into {1, M}): its mantissa words past the first one or two
    // zero, and the steps take it at that short layout, as the loops' general steps do.
    const ulong unShort = M >= 2 && rng() % 3 == 0 ? 1 + ulong(rng() % std::min<ulong>(M - 1, 2)) : 0;
    const UQuarkHead shortHead(1, unShort);
    for (std::size_t k = 0; unShort != 0 && k < nTerms; ++k)
      for (const ulong o : {ulong(0), w}) std::fill_n(&vb[k * 2 * w + o + 1 + unShort], M - unShort, 0u);
    // The run given the short b itself, at its layout, half the time.
    const bool bCompact = unShort != 0 && rng() % 2 == 0;
    std::vector<ulong> vbCompact(nTerms * 2 * (1 + unShort));
    for (std::size_t k = 0; bCompact && k < nTerms; ++k)
      for (const ulong o : {ulong(0), w})
        std::copy_n(&vb[k * 2 * w + o], 1 + unShort, &vbCompact[(2 * k + (o ? 1 : 0)) * (1 + unShort)]);
    // b taken from c's own words at these terms.
    std::vector<bool> vShared(nTerms);
    for (std::size_t k = 0; k < nTerms; ++k) vShared[k] = !bCompact && rng() % 8 == 0;
    std::vector<ulong> t(2 * w), vShortB(2 * (1 + unShort));
    const auto Steps = [&](ulong* pc, const ulong* pa, const ulong* pb) {
      std::copy_n(pa, 2 * w, t.data());
      SQuark tt(head, t.data());
      SQuark b(head, const_cast<ulong*>(pb));
      if (unShort != 0 && pb != pc) {
        std::copy_n(pb, 1 + unShort, vShortB.data());
        std::copy_n(pb + w, 1 + unShort, vShortB.data() + 1 + unShort);
        b = SQuark(shortHead, vShortB.data());
      }
      if (bConj)
        tt.roComplexConjMultUpdate(b);
      else
        tt.roComplexMultUpdate(b);
      for (const ulong o : {w, ulong(0)}) {
        SQuark part(head, pc + o);
        const SQuark term(head, t.data() + o);
        if (bSubtr)
          part.roSubtrUpdate(term);
        else
          part.roAddUpdate(term);
      }
    };
    // A sum that cancels exactly: c set to the term (subtracted) or its negative (added).
    if (rng() % 4 == 0 && !vShared[0]) {
      ulong* pc = vc.data();
      std::fill_n(pc, 2 * w, 0u);
      Steps(pc, va.data(), vb.data());
      if (!bSubtr)
        for (const ulong o : {ulong(0), w}) SQuark(head, pc + o).roNegateUpdate();
    }
    const unsigned uPending = unsigned(rng() % 64);
    const ulong unLastBefore = ulong(rng() % 0x20);
    const auto Sequence = [&](std::vector<ulong>& c, bool bRun) {
      quark::SComplexTermRun run(head, bConj, bSubtr, bCompact ? &shortHead : nullptr);
      _mm_setcsr((_mm_getcsr() & ~0x3Fu) | uPending);
      unLastFpStatus = unLastBefore;
      std::vector<std::vector<ulong>> vAfter;
      for (std::size_t k = 0; k < nTerms; ++k) {
        ulong* pc = &c[bDot ? 0 : k * 2 * w];
        const ulong* pa = &va[k * 2 * w];
        const ulong* pb = vShared[k] ? pc : &vb[k * 2 * w];
        if (!bRun) {
          Steps(pc, pa, pb);
        } else if (run.bTerm(pc, pa, bCompact ? &vbCompact[k * 2 * (1 + unShort)] : pb)) {
          ++nTaken;
        } else {
          ++nLeft;
          Steps(pc, pa, pb);
        }
        vAfter.emplace_back(pc, pc + 2 * w);
      }
      const unsigned uStatus = _mm_getcsr() & 0x3Fu;
      const ulong unLast = unLastFpStatus;
      ClearFpStatusStub();
      return std::make_tuple(vAfter, uStatus, unLast);
    };
    std::vector<ulong> cRef = vc, cRun = vc;
    const auto ref = Sequence(cRef, false);
    const auto got = Sequence(cRun, true);
    const std::string sWhere = "sequence " + std::to_string(iSeq) + " M " + std::to_string(M);
    ASSERT_EQ(std::get<0>(got), std::get<0>(ref)) << sWhere;
    ASSERT_EQ(std::get<1>(got), std::get<1>(ref)) << sWhere << " pending " << uPending;
    ASSERT_EQ(std::get<2>(got), std::get<2>(ref)) << sWhere;
  }
  EXPECT_GT(nTaken, 5000);
  EXPECT_GT(nLeft, 5000);
}

// Layouts the run does not serve: two exponent words, or more mantissa words than its stack holds.
TEST(QuarkComplex, TermRunServesOneExponentWordAndThirtyTwoMantissaWordsAtMost) {
  for (const UQuarkHead h : {UQuarkHead(2, 1), UQuarkHead(2, 4), UQuarkHead(1, 33), UQuarkHead(3, 20)})
    EXPECT_FALSE(quark::SComplexTermRun(h, true, false).bServes()) << h.unExponentWords << h.unMantissaWords;
  for (const UQuarkHead h : {UQuarkHead(1, 1), UQuarkHead(1, 4), UQuarkHead(1, 5), UQuarkHead(1, 32)})
    EXPECT_TRUE(quark::SComplexTermRun(h, false, true).bServes()) << h.unExponentWords << h.unMantissaWords;
  // b no longer than a and c.
  const UQuarkHead h4(1, 4), h5(1, 5), h2(1, 2);
  EXPECT_FALSE(quark::SComplexTermRun(h4, true, true, &h5).bServes());
  EXPECT_TRUE(quark::SComplexTermRun(h4, true, true, &h2).bServes());
}

}  // namespace
}  // namespace velmora::test
