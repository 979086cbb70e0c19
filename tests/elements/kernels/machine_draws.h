#pragma once
// Draws of single and double parts biased to the edges, exact multi-precision values from
// doubles, and the bound of a complex product against MPC's exact one, shared by the tests of
// the blocks where machine runs meet multi-precision runs (4·X, 8·X, X·4, X·8).
#include <gtest/gtest.h>
#include <mpc.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/elements/kernels/machine_runs.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {

// Parts biased to the edges: wild values, both zeros, small integers, the range's ends, values
// near 1 and random patterns.
template <class Part>
Part xDraw(CQuarkSource& src) {
  using L = std::numeric_limits<Part>;
  static const Part aEdges[] = {Part(0),        -Part(0),   Part(1),       Part(-1),  L::quiet_NaN(),
                                L::infinity(),  -L::infinity(), L::denorm_min(), L::max(), L::min(),
                                Part(0.1),      Part(-2.5)};
  switch (src.Below(4)) {
    case 0: return aEdges[src.Below(std::size(aEdges))];
    case 1: return Part(int(src.Below(4097)) - 2048);
    case 2:
      if constexpr (std::is_same_v<Part, float>) return std::bit_cast<float>(src.Word());
      else return std::bit_cast<double>((std::uint64_t(src.Word()) << 32) | src.Word());
    default: return Part(std::ldexp(double(src.Word()) / 4294967296.0 + 0.5, int(src.Below(40)) - 20));
  }
}

// A value of layout {E, M} from a double (exact), or a complex one from two.
inline CQuarkValue Q(ulong E, ulong M, double re) {
  if (re == 0) return CQuarkValue(E, M);
  CMp v(53);
  mpfr_set_d(v.v, re, MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, E, M), E, M);
}
inline CQuarkValue Q(ulong E, ulong M, double re, double im) {
  CQuarkValue c(E, M, 2);
  SetPart(c, true, Q(E, M, re));
  SetPart(c, false, Q(E, M, im));
  return c;
}

// A complex product a·b (conj(a)·b with in_bConj) rounded into {1, M} (in_rGot) against MPC's
// exact product: each part within the bound of its roundings at 32 M - 1 bits (the two partial
// products and their sum or difference). The parts' exponent gap may be wide.
inline void ExpectProductWithinBound(const CQuarkValue& in_rA, const CQuarkValue& in_rB, bool in_bConj,
                                     const CQuarkValue& in_rGot, ulong M) {
  const mpfr_prec_t p = mpfr_prec_t(32 * M + 64), w = 2 * p + 5000;
  mpc_t x, q, r;
  mpc_init2(x, p);
  mpc_init2(q, p);
  mpc_init2(r, w);
  ToMpc(in_rA, x);
  ToMpc(in_rB, q);
  if (in_bConj) mpc_conj(x, x, MPC_RNDNN);
  EXPECT_EQ(mpc_mul(r, x, q, MPC_RNDNN), 0);  // exact
  for (const bool bReal : {true, false}) {
    CMp got(p), bound(w), t(w);
    ToMpfr(GetPart(in_rGot, bReal), got.v);
    // |xr qr| + |xi qi| for the real part, |xr qi| + |xi qr| for the imaginary one.
    mpfr_mul(t.v, mpc_realref(x), bReal ? mpc_realref(q) : mpc_imagref(q), MPFR_RNDN);
    mpfr_abs(bound.v, t.v, MPFR_RNDN);
    mpfr_mul(t.v, mpc_imagref(x), bReal ? mpc_imagref(q) : mpc_realref(q), MPFR_RNDN);
    mpfr_abs(t.v, t.v, MPFR_RNDN);
    mpfr_add(bound.v, bound.v, t.v, MPFR_RNDN);
    mpfr_mul_2si(bound.v, bound.v, -long(32 * M - 3), MPFR_RNDN);
    mpfr_sub(t.v, got.v, bReal ? mpc_realref(r) : mpc_imagref(r), MPFR_RNDN);
    mpfr_abs(t.v, t.v, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp(t.v, bound.v), 0) << "M " << M << (bReal ? " re" : " im");
  }
  mpc_clear(x);
  mpc_clear(q);
  mpc_clear(r);
}

// One term of a complex machine pair and a complex multi-precision element x of {1, M}, M = 1 … 8,
// made by in_call(x's object, the pair's object, D's object) into D of x's layout, against MPC's
// exact product: x·pair, or conj(pair)·x with bConj.
template <class Part, bool bConj, class Call>
void ExpectTermsWithinBound(std::uint64_t in_unSeed, Call in_call) {
  ForEachSeed(in_unSeed, 300, [&](CQuarkSource& src) {
    const ulong M = 1 + ulong(src.Below(8));
    const SRunShape s{1, M, true};
    CRun X(s, 1), D(s, 1);
    X.SetElement(0, Draw(src, s, 0, true));
    const Part aPair[2] = {xDraw<Part>(src), xDraw<Part>(src)};
    TMachineRun<Part> pair(true, {aPair[0], aPair[1]});
    unFlagsOf([&] { in_call(X.rObject(), pair.Object(), D.rObject()); });
    const CQuarkValue x = X.Element(0), q = Entered(aPair, true);
    if constexpr (bConj)
      ExpectProductWithinBound(q, x, true, D.Element(0), M);
    else
      ExpectProductWithinBound(x, q, false, D.Element(0), M);
  });
}

// Terms of a complex machine pair run with a complex multi-precision operand X of D's layout
// {1, M}, M = 1 … 4, 8, 20 (where the loops take the core's run of complex terms, which leaves the status
// protocol out once it has settled), replayed on the kit's models word and flag for flag: each part
// of X and D central, near the exponent 2^29 where the run stops taking terms, or at the range's
// ends (a product that overflows or underflows in one part only); flags pending on entry, which the
// complex products raise again (zero-divide as invalid). in_call(pair run, X, n, D, bSubtr, bDot)
// forms D[k] ± term (X single) or D ± Σ term (X a run), the term conj(pair)·X with bPairConj, else
// conj(X)·pair.
template <class Part, bool bPairConj, class Call>
void ReplayTermsAtTheBound(std::uint64_t in_unSeed, bool in_bAlsoAAN, Call in_call) {
  const s128 sBound = s128(1) << 29, sTop = sDrawLimit(1);
  ForEachSeed(in_unSeed, 400, [&](CQuarkSource& src) {
    const ulong aunM[] = {1, 2, 3, 4, 8, 20};
    const ulong M = aunM[src.Below(std::size(aunM))];
    const bool bSubtr = src.Below(2), bDot = !in_bAlsoAAN || src.Below(2);
    const uint64 n = 17;
    const SRunShape s{1, M, true};
    const auto DrawX = [&] {
      CQuarkValue v(1, M, 2);
      for (const bool bReal : {true, false}) {
        const bool bUp = src.Below(2);
        const s128 x = src.Below(3) == 0   ? 0
                       : src.Below(4) == 0 ? (bUp ? sTop : -sTop - 1)
                                           : (bUp ? sBound : -sBound);
        CQuarkValue p = src.DrawNear(1, M, x);
        if (src.Below(10) == 0) p.vWords[1] = 0;
        SetPart(v, bReal, p);
      }
      return v;
    };
    std::vector<Part> v(2 * n);
    for (Part& x : v) x = xDraw<Part>(src);
    TMachineRun<Part> pair(true, v);
    CRun X(s, bDot ? n : 1), D(s, bDot ? 1 : n);
    for (uint64 k = 0; k < (bDot ? n : 1); ++k) X.SetElement(k, DrawX());
    for (uint64 k = 0; k < (bDot ? 1 : n); ++k) D.SetElement(k, DrawX());
    ulong unFlags = 0;
    std::vector<CQuarkValue> vExpected;
    CQuarkValue sum = D.Element(0);
    for (uint64 k = 0; k < n; ++k) {
      const CQuarkValue a = Entered(pair.pd(k), true), x = X.Element(bDot ? k : 0);
      CQuarkValue d = bDot ? sum : D.Element(k);
      if constexpr (bPairConj)
        ModelTerm(d, a, x, bSubtr, true, unFlags);
      else
        ModelTerm(d, x, a, bSubtr, true, unFlags);
      if (bDot)
        sum = d;
      else
        vExpected.push_back(d);
    }
    const int iPending = int(src.Below(5)) - 1;  // none, underflow, overflow, zero-divide, invalid
    const ulong aunPending[] = {0, kFpUnderflow, kFpOverflow, kFpInvalid, kFpInvalid};
    uiClearFpStatus();
    if (iPending >= 0) RaiseFpException(iPending);
    in_call(pair.Object(), X.rObject(), ulong(n), D.rObject(), bSubtr, bDot);
    const ulong unGot = uiClearFpStatus();
    const std::string sWhere =
        "M " + std::to_string(M) + (bSubtr ? " subtr" : " add") + (bDot ? " NAA" : " AAN");
    if (bDot) {
      EXPECT_EQ(Words(D.Element(0)), Words(sum)) << sWhere;
    } else {
      for (uint64 k = 0; k < n; ++k) EXPECT_EQ(Words(D.Element(k)), Words(vExpected[k])) << sWhere << " step " << k;
    }
    EXPECT_EQ(unGot, unFlags | aunPending[iPending + 1]) << sWhere << " pending kind " << iPending;
  });
}

}  // namespace velmora::test
