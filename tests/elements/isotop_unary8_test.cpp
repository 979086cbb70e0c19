// The double-precision classes' operations on their own runs: the element cases, searches (from
// ±inf, the complex ones status-transparent and rescanning only after an overflow), the refused
// searches by value, and copies, parts and swaps by patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/double_replay.h"

namespace velmora {
namespace {

using test::Bits;
using test::bSameDouble;

// Runs the double-precision element operations on small vectors and compares bit patterns,
// positions found, status flags and the error thrown. As in the single-precision tests, rAim
// re-aims a shared global object and a CIsotopCopy holds the aim while other runs are set up.
// Status checks depend on order: the status is cleared, an exception may be made pending, the
// operation runs, and uiClearFpStatus then returns and empties what is left. Bits is used where ==
// would not do, since == equates +0 with -0 and fails for NaN.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = 0x1p-1074;

// Stride and increment count elements, not doubles: a complex run with stride 1 and increment 1
// starts its elements at doubles 0, 2, 6, 12. The vector must stay alive and unresized while a
// view made from it is in use.
AIsotop& rAim(std::vector<double>& io_v, bool in_bCx, slong in_sStride = 1, slong in_sIncrement = 0) {
  AIsotop& r = in_bCx ? static_cast<AIsotop&>(theIsotopCompl8) : theIsotopReal8;
  return r.roSetAtom(io_v.data(), in_sStride, in_sIncrement);
}

// Signs of zero are part of the answer: 1/(2, 0) is the conjugate (2, -0) over the squared modulus
// 4, which is (0.5, -0).
TEST(IsotopDouble, ElementCases) {
  struct Row {
    const char* zWhat;
    bool bCx;
    std::vector<double> in;
    void (AIsotop::*op)();
    std::vector<double> want;
    ulong unFlags;
  };
  // clang-format off
  const Row rows[] = {
      {"-NaN by the sign bit", false, {kNaN}, &AIsotop::NegateUpdateN, {-kNaN}, 0},
      {"-(denormal, +0)", true, {kTiny, 0}, &AIsotop::NegateUpdateN, {-kTiny, -0.0}, 0},
      {"1/-0", false, {-0.0}, &AIsotop::InverseUpdateN, {-kInf}, kFpZeroDivide},
      {"1/3", false, {3}, &AIsotop::InverseUpdateN, {1.0 / 3}, 0},
      {"1/(1, 1)", true, {1, 1}, &AIsotop::InverseUpdateN, {0.5, -0.5}, 0},
      {"1/(2, 0)", true, {2, 0}, &AIsotop::InverseUpdateN, {0.5, -0.0}, 0},
      {"1/(0, 2)", true, {0, 2}, &AIsotop::InverseUpdateN, {0, -0.5}, 0},
      {"1/(0, 0)", true, {0, 0}, &AIsotop::InverseUpdateN, {kNaN, kNaN}, kFpInvalid},
      {"conj of a real", false, {-0.0}, &AIsotop::ConjUpdateN, {-0.0}, 0},
      {"conj (1, 0)", true, {1, 0}, &AIsotop::ConjUpdateN, {1, -0.0}, 0},
      {"sqrt -0", false, {-0.0}, &AIsotop::SqrtUpdateN, {-0.0}, 0},
      {"sqrt -1", false, {-1}, &AIsotop::SqrtUpdateN, {kNaN}, kFpInvalid},
      {"1/sqrt 4", false, {4}, &AIsotop::InverseSqrtUpdateN, {0.5}, 0},
      {"1/sqrt 2: two roundings", false, {2}, &AIsotop::InverseSqrtUpdateN, {1.0 / std::sqrt(2.0)}, 0},
      {"1/sqrt 0", false, {0}, &AIsotop::InverseSqrtUpdateN, {kInf}, kFpZeroDivide},
      {"1/sqrt -4", false, {-4}, &AIsotop::InverseSqrtUpdateN, {kNaN}, kFpInvalid},
      {"sqrt (-4, 0)", true, {-4, 0}, &AIsotop::SqrtUpdateN, {0, 2}, 0},
      {"1/sqrt (-4, 0): root, then inverse", true, {-4, 0}, &AIsotop::InverseSqrtUpdateN, {0, -0.5}, 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    std::vector<double> v = row.in;
    CIsotopCopy c(rAim(v, row.bCx));
    uiClearFpStatus();
    ((*c).*row.op)();
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
    // A NaN result must match bit for bit when the row expects no flag, which is how the -NaN row
    // proves that the sign flipped. When the operation itself makes the NaN, as in sqrt -1,
    // another NaN pattern is accepted, because the sign and payload of a generated NaN depend on
    // the processor.
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_TRUE(std::isnan(row.want[i]) ? Bits(v[i]) == Bits(row.want[i]) || (std::isnan(v[i]) && row.unFlags != 0)
                                          : Bits(v[i]) == Bits(row.want[i]))
          << row.zWhat << " [" << i << "] " << v[i];
  }
}

// The bounds matter: for (+inf, kMax) a minimum search that started from kMax with a strict
// comparison would never accept kMax. Sums can also leave the range: 1e308 + 1e308 and 1.5e308 +
// 1.5e308 both become infinite in double, a false tie that would answer 0, yet the larger sum is
// element 1 and must be found.
TEST(IsotopDouble, Searches) {
  struct Row {
    const char* zWhat;
    bool bCx;
    std::vector<double> v;
    ulong (AIsotop::*op)(ulong);
    ulong n, unWant;
  };
  // clang-format off
  const Row rows[] = {
      {"min of (3, 1, 1)", false, {3, 1, 1}, &AIsotop::uiGetTripOfMinA, 3, 1},
      {"max |x| of (2, -5, 5)", false, {2, -5, 5}, &AIsotop::uiGetTripOfMaxAbsA, 3, 1},
      {"max |x| of zeros", false, {0, -0.0, 0}, &AIsotop::uiGetTripOfMaxAbsA, 3, 0},
      {"min of (NaN, +inf)", false, {kNaN, kInf}, &AIsotop::uiGetTripOfMinA, 2, 0},
      {"min of (NaN, 7)", false, {kNaN, 7}, &AIsotop::uiGetTripOfMinA, 2, 1},
      {"min from +inf finds the largest finite", false, {kInf, kMax}, &AIsotop::uiGetTripOfMinA, 2, 1},
      {"max from -inf finds the least finite", false, {-kInf, -kMax}, &AIsotop::uiGetTripOfMaxA, 2, 1},
      {"min |x| from +inf", false, {-kInf, kMax}, &AIsotop::uiGetTripOfMinAbsA, 2, 1},
      {"max mod of a real run is max |x|", false, {2, -5, 5}, &AIsotop::uiGetTripOfMaxModA, 3, 1},
      {"min mod of a real run is min |x|", false, {2, -1, 1}, &AIsotop::uiGetTripOfMinModA, 3, 1},
      {"empty run", false, {3, 1}, &AIsotop::uiGetTripOfMinA, 0, 0},
      {"complex max |re| + |im| beyond the range", true, {1e308, 1e308, 1.5e308, 1.5e308, 2, 0}, &AIsotop::uiGetTripOfMaxAbsA, 3, 1},
      {"complex min |re| + |im| beyond the range", true, {1e308, 1e308, 1.5e308, 1.5e308, 2, 0}, &AIsotop::uiGetTripOfMinAbsA, 3, 2},
      {"complex max modulus, first of ties", true, {3, 4, 0, 5, 5, 0}, &AIsotop::uiGetTripOfMaxModA, 3, 0},
      {"complex max modulus beyond the range", true, {1e308, 1e308, kMax, kMax, 1.5e308, 1.5e308}, &AIsotop::uiGetTripOfMaxModA, 3, 1},
      {"complex min modulus", true, {3, 0, 2, -2, -1, 0}, &AIsotop::uiGetTripOfMinModA, 3, 2},
      {"complex min |re| + |im| of a denormal and zero", true, {kTiny, 0, 0, 0}, &AIsotop::uiGetTripOfMinAbsA, 2, 1},
      {"complex min modulus from +inf", true, {kInf, 0, kMax, 0}, &AIsotop::uiGetTripOfMinModA, 2, 1},
      {"complex NaN never chosen", true, {kNaN, 0, 1, 0}, &AIsotop::uiGetTripOfMaxAbsA, 2, 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    std::vector<double> v = row.v;
    CIsotopCopy c(rAim(v, row.bCx));
    uiClearFpStatus();
    EXPECT_EQ(((*c).*row.op)(row.n), row.unWant) << row.zWhat;
    // The empty status is required of the complex rows; a real row may leave flags, which the next
    // clear removes.
    if (row.bCx) {
      EXPECT_EQ(uiClearFpStatus(), 0u) << row.zWhat;  // the scans' own flags dropped
    }
  }
  // A packed walk: elements 0, 1, 3, 6.
  std::vector<double> v = {5, 4, 9, 3, 0, 0, 7};
  CIsotopCopy c(rAim(v, false, 1, 1));
  // The walk sees 5, 4, 3, 7: the answer 2 is the place along the walk, while the value itself is
  // stored at v[3].
  EXPECT_EQ(c->uiGetTripOfMinA(4), 2u);
  EXPECT_EQ(c->uiGetTripOfMaxA(4), 3u);
  uiClearFpStatus();
}

// The complex searches by size leave the pending status as they found it, in canonical form.
TEST(IsotopDouble, ComplexSearchesAreStatusTransparent) {
  const struct {
    int iKind;
    ulong unBack;
  } pendings[] = {{-1, 0}, {0, kFpUnderflow}, {1, kFpOverflow}, {2, kFpInvalid}, {3, kFpInvalid}};
  ulong (AIsotop::*const ops[])(ulong) = {&AIsotop::uiGetTripOfMinAbsA, &AIsotop::uiGetTripOfMaxAbsA,
                                          &AIsotop::uiGetTripOfMinModA, &AIsotop::uiGetTripOfMaxModA};
  for (const auto op : ops) {
    for (const auto& pending : pendings) {
      for (const ulong n : {0u, 3u}) {
        // The first and last elements overflow when their parts are added, and the middle one
        // pairs a subnormal with a NaN, so a scan of 3 has flags to drop. A count of 0 checks that
        // an empty run keeps the pending flag too.
        std::vector<double> v = {1e308, 1e308, kTiny, kNaN, kMax, kMax};
        CIsotopCopy c(rAim(v, true));
        uiClearFpStatus();
        if (pending.iKind >= 0) RaiseFpException(pending.iKind);
        ((*c).*op)(n);
        EXPECT_EQ(uiClearFpStatus(), pending.unBack) << pending.iKind << " n " << n;
      }
    }
  }
}

TEST(IsotopDouble, ComplexSearchByValueRefuses) {
  std::vector<double> v = {1, 2};
  // Kept for comparison, since a refused search must leave the run's values untouched.
  const std::vector<double> v0 = v;
  CIsotopCopy c(rAim(v, true));
  for (const bool bMax : {false, true}) {
    for (const ulong n : {0u, 1u}) {
      int iCode = 0;
      try {
        if (bMax) c->uiGetTripOfMaxA(n);
        else c->uiGetTripOfMinA(n);
      } catch (const zb::AException& e) {
        iCode = e.iCode();
      }
      EXPECT_EQ(iCode, 303);
      EXPECT_STREQ(zMessageText(), bMax ? "CIsotopCompl8::uiGetTripOfMaxA" : "CIsotopCompl8::uiGetTripOfMinA");
      EXPECT_EQ(v, v0);
    }
  }
}

// Copies, parts and swaps move 64-bit patterns on their walks and raise nothing.
TEST(IsotopDouble, CopiesPartsAndSwapsMovePatterns) {
  // A signalling NaN, with quiet bit 51 clear. Arithmetic would quiet it and raise invalid, so its
  // survival together with the empty status at the end shows that patterns are moved as bits.
  const double dSignalling = std::bit_cast<double>(0x7FF4000000000001ull);
  const std::vector<double> src = {dSignalling, -0.0, kTiny, -kInf, 2, 3};
  uiClearFpStatus();
  {  // complex: parts and conjugated copy; the destination on a packed walk
    std::vector<double> s = src, re(6, 9), im(6, 9), conj(6, 9);
    CIsotopCopy cs(rAim(s, true));
    CIsotopCopy dRe(rAim(re, false, 1, 1));
    cs->RePartAssignAA(3, *dRe);
    EXPECT_EQ(Bits(re[0]), Bits(dSignalling));
    EXPECT_EQ(Bits(re[1]), Bits(kTiny));
    EXPECT_EQ(re[3], 2.0);
    CIsotopCopy dIm(rAim(im, false));
    cs->ImPartAssignAA(3, *dIm);
    EXPECT_EQ(Bits(im[0]), Bits(-0.0));
    EXPECT_EQ(im[1], -kInf);
    CIsotopCopy dConj(rAim(conj, true));
    cs->ConjAssignAA(3, *dConj);
    EXPECT_EQ(Bits(conj[0]), Bits(dSignalling));
    EXPECT_EQ(Bits(conj[1]), 0u);
    EXPECT_EQ(conj[3], kInf);
    cs->NegateAssignAA(3, *dConj);
    EXPECT_EQ(Bits(conj[0]), 0xFFF4000000000001ull);
    EXPECT_EQ(Bits(conj[2]), Bits(-kTiny));
    // The plain copy replaces the negated values; the NaN returning with its sign clear also shows
    // that the earlier calls left the source unchanged.
    cs->AssignAA(3, *dConj);
    EXPECT_EQ(Bits(conj[0]), Bits(dSignalling));
  }
  {  // real: the imaginary part of a real run is +0 on the destination's walk, the source unread
    std::vector<double> s = src, im(4, 9), re(3, 9);
    CIsotopCopy cs(rAim(s, false, 2, 0));
    CIsotopCopy dIm(rAim(im, false, 3, 0));
    // Source and destination step separately: the source run is s[0], s[2], while the zeros go to
    // im[0] and im[3], and the 9s between them must remain.
    cs->ImPartAssignAA(2, *dIm);
    EXPECT_EQ(im, (std::vector<double>{0, 9, 9, 0}));
    EXPECT_EQ(Bits(im[0]), 0u);
    CIsotopCopy dRe(rAim(re, false));
    cs->RePartAssignAA(2, *dRe);
    EXPECT_EQ(Bits(re[1]), Bits(kTiny));
    // With stride 2 the three elements are s[0], s[2] and s[4], so s[1] lies between visited ones
    // and must keep its -0.
    cs->ConjUpdateA(3);
    EXPECT_EQ(Bits(s[1]), Bits(-0.0));
  }
  {  // swaps: (this, other) := (conj other, conj this)
    std::vector<double> p = {1, 2, 3, dSignalling}, q = {3, 4, 7, 8};
    CIsotopCopy cp(rAim(p, true)), cq(rAim(q, true));
    // p's first element becomes (3, -4), the conjugate of q's (3, 4), and q's becomes (1, -2). The
    // second elements are not touched until the run forms below.
    cp->ConjSwapNN(*cq);
    EXPECT_EQ(p[0], 3.0);
    EXPECT_EQ(p[1], -4.0);
    EXPECT_EQ(q[0], 1.0);
    EXPECT_EQ(q[1], -2.0);
    cp->SwapAA(2, *cq);
    EXPECT_EQ(Bits(q[3]), Bits(dSignalling));
    cp->ConjSwapAA(2, *cq);
    EXPECT_EQ(Bits(p[3]), 0xFFF4000000000001ull);
    std::vector<double> r = {1, -0.0}, t = {3, 4};
    CIsotopCopy cr(rAim(r, false)), ct(rAim(t, false));
    // Conjugation leaves real values alone, so these are plain swaps. The first elements trade,
    // giving r = {3, -0} and t = {1, 4}; the run form then gives r = {1, 4} and t = {3, -0}, and
    // the last swap brings the 3 back to r[0].
    cr->ConjSwapNN(*ct);
    EXPECT_EQ(r, (std::vector<double>{3, -0.0}));
    cr->ConjSwapAA(2, *ct);
    EXPECT_EQ(Bits(t[1]), Bits(-0.0));
    cr->SwapNN(*ct);
    EXPECT_EQ(r[0], 3.0);
  }
  EXPECT_EQ(uiClearFpStatus(), 0u);
}

}  // namespace
}  // namespace velmora
