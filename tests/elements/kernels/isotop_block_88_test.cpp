// The double-precision block's kernels through their groups: the pinned cases, the ordered
// equality tests (also against a single zero element), refusals, and LAPACK's dot product,
// update and largest-element search and MPC's complex division as oracles.
#include <gtest/gtest.h>
#include <mpc.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"
#include "tests/elements/kernels/double_replay.h"
#include "tests/case_counts.h"

extern "C" {
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
void daxpy_(const int* n, const double* a, const double* x, const int* incx, double* y, const int* incy);
int idamax_(const int* n, const double* x, const int* incx);
int izamax_(const int* n, const double* x, const int* incx);
}

namespace velmora {
namespace {

using test::Bits;
using test::bSameDouble;

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kU = 0x1p-53;

// A run of doubles aimed at by an object of the real or the complex double class.
struct SRun8 {
  std::vector<double> v;
  bool bCx;
  slong sStride, sIncrement;
  // Built by a constructor, not as an aggregate: in a table of aggregates g++ 12 at -O3 loses track
  // of which members it has built and takes their destruction for a read of uninitialised storage.
  SRun8(std::vector<double> in_v, bool in_bCx = false, slong in_sStride = 1, slong in_sIncrement = 0)
      : v(std::move(in_v)), bCx(in_bCx), sStride(in_sStride), sIncrement(in_sIncrement) {}

  CIsotopCopy Aim() {
    AIsotop& r = bCx ? static_cast<AIsotop&>(theIsotopCompl8) : theIsotopReal8;
    return CIsotopCopy(r.roSetAtom(v.data(), sStride, sIncrement));
  }
};

CIsotopCopy cAimSingle(std::vector<float>& io_v) { return CIsotopCopy(theIsotopReal4.roSetAtom(io_v.data(), 1, 0)); }

// The cases whose results the formulas pin: the group called on A with B (and D).
TEST(Block88, PinnedResults) {
  using FCall = void (*)(AIsotop& a, AIsotop& b, AIsotop& d);
  struct Row {
    const char* zWhat;
    FCall call;
    SRun8 a, b, d;
    bool bDestIsA;
    std::vector<double> want;
    ulong unFlags;
  };
#define CALL(expr) [](AIsotop& a, AIsotop& b, AIsotop& d) { (void)b, (void)d; expr; }
  // clang-format off
  Row rows[] = {
      {"dot product rounded at every step", CALL(a.MultAddUpdateNAA(3, b, d)),
       {{1e16, 1, -1e16}}, {{1, 1, 1}}, {{0}}, false, {0}, 0},
      {"i·i plain", CALL(a.MultAddUpdateNAA(1, b, d)), {{0, 1}, true}, {{0, 1}, true}, {{1, 0}, true}, false, {0, 0}, 0},
      {"i·i conjugated", CALL(a.ConjMultAddUpdateNAA(1, b, d)), {{0, 1}, true}, {{0, 1}, true}, {{1, 0}, true}, false, {2, 0}, 0},
      {"empty dot product rewrites D", CALL(a.MultSubtrUpdateNAA(0, b, d)), {{1}}, {{1}}, {{-0.0}}, false, {-0.0}, 0},
      {"real run swapped into the complex dot product", CALL(a.MultAddUpdateNAA(2, b, d)),
       {{1, 2}}, {{3, 4, 5, 6}, true}, {{0.5, 0}, true}, false, {13.5, 16}, 0},
      {"conj(1 + 3i) · 2 added", CALL(a.ConjMultAddUpdateAAN(1, b, d)), {{1, 3}, true}, {{2}}, {{0, 0}, true}, false, {2, -6}, 0},
      {"conj(1 + 3i) · 2 subtracted", CALL(a.ConjMultSubtrUpdateAAN(1, b, d)), {{1, 3}, true}, {{2}}, {{0, 0}, true}, false, {-2, 6}, 0},
      {"5 − ((3, 2), (1, 0))", CALL(a.SubtrRevUpdateAN(2, b)), {{3, 2, 1, 0}, true}, {{5}}, {{0}}, true, {2, -2, 4, -0.0}, 0},
      {"(2, 1) − ((0.5, +0), (1, 4))", CALL(a.SubtrAssignAAA(2, b, d)), {{2, 1}}, {{0.5, 0, 1, 4}, true},
       {{9, 9, 9, 9}, true}, false, {1.5, -0.0, 0, -4}, 0},
      {"(3, −0) − (1, 2)", CALL(a.SubtrAssignANA(2, b, d)), {{3, -0.0}, true}, {{1, 2}}, {{9, 9, 9, 9}, true}, false,
       {2, -0.0, 1, -0.0}, 0},
      {"5 / 3 by the reciprocal", CALL(a.DivUpdateAN(1, b)), {{5}}, {{3}}, {{0}}, true, {5 * (1.0 / 3)}, 0},
      {"5 / 3 by one division", CALL(a.DivUpdateAA(1, b)), {{5}}, {{3}}, {{0}}, true, {5.0 / 3}, 0},
      {"empty run still forms the reciprocal", CALL(a.DivUpdateAN(0, b)), {{7}}, {{0}}, {{0}}, true, {7}, kFpZeroDivide},
      {"empty run still forms the inverse", CALL(a.DivAssignAAN(0, b, d)), {{7, 7}, true}, {{0, 0}, true}, {{9, 9}, true},
       false, {9, 9}, kFpInvalid},
      {"1 / (1 + i) takes the second branch", CALL(a.DivRevUpdateAN(1, b)), {{1, 1}, true}, {{1}}, {{0}}, true, {0.5, -0.5}, 0},
      {"(2 + 3i) / (1 + 1i)", CALL(a.DivUpdateAN(1, b)), {{2, 3}, true}, {{1, 1}, true}, {{0}}, true, {2.5, 0.5}, 0},
      {"b inside D keeps its old value", CALL(a.MultSubtrUpdateAAN(3, b, a)), {{1, 2, 3}}, {{}}, {{0}}, true, {0, 0, 0}, 0},
      {"b inside the run it updates", CALL(a.AddUpdateAN(3, b)), {{1, 2, 3}}, {{}}, {{0}}, true, {2, 3, 4}, 0},
      {"largest doubles added overflow", CALL(a.AddAssignAAA(1, b, d)), {{1.7976931348623157e308}}, {{1.7976931348623157e308}},
       {{0}}, false, {kInf}, kFpOverflow},
      {"NaN and −0 copied by patterns", CALL(a.UpdateAA(2, b)), {{1, 2, 3, 4}, true}, {{kNaN, -0.0, 0x1p-1074, -kInf}, true},
       {{0}}, true, {kNaN, -0.0, 0x1p-1074, -kInf}, 0},
  };
  // clang-format on
#undef CALL
  for (Row& row : rows) {
    // An empty B: the element is A's own first element.
    CIsotopCopy isoA = row.a.Aim(), isoB = row.b.v.empty() ? row.a.Aim() : row.b.Aim(), isoD = row.d.Aim();
    uiClearFpStatus();
    row.call(*isoA, *isoB, *isoD);
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
    const std::vector<double>& got = row.bDestIsA ? row.a.v : row.d.v;
    ASSERT_EQ(got.size(), row.want.size()) << row.zWhat;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(bSameDouble(got[i], row.want[i])) << row.zWhat << " [" << i << "] " << got[i] << " want " << row.want[i];
  }
}

// Ordered equality: real parts first, stop at the first difference, a NaN equals nothing and
// raises invalid; the zero tests compare double runs with a single element.
TEST(Block88, EqualityTests) {
  struct Row {
    const char* zWhat;
    bool (*call)(AIsotop& a, AIsotop& b);
    SRun8 a, b;
    ulong n;
    bool bWant;
    ulong unFlags;
  };
#define CALL(g) [](AIsotop& a, AIsotop& b) { return a.g(3, b); }
#define CALLN(g, n) [](AIsotop& a, AIsotop& b) { return a.g(n, b); }
  // clang-format off
  const Row rows[] = {
      {"(3, −0) equals 3", CALLN(bIsEqualAN, 1), {{3}}, {{3, -0.0}, true}, 1, true, 0},
      {"(3, 1e−300) is not 3", CALLN(bIsEqualAN, 1), {{3}}, {{3, 1e-300}, true}, 1, false, 0},
      {"(3, 1e−300) against no element", CALLN(bIsEqualAN, 0), {{3}}, {{3, 1e-300}, true}, 0, false, 0},
      {"conj(1, 2) over a run", CALLN(bConjIsEqualAN, 2), {{1, -2, 1, -2}, true}, {{1, 2}, true}, 2, true, 0},
      {"(1, 2) over a run of (1, −2)", CALLN(bIsEqualAN, 2), {{1, -2, 1, -2}, true}, {{1, 2}, true}, 2, false, 0},
      {"stops at the first difference", CALL(bIsEqualAA), {{1, 2, kNaN}}, {{1, 5, kNaN}}, 3, false, 0},
      {"a NaN equals nothing", CALL(bIsEqualAA), {{1, 2, kNaN}}, {{1, 2, kNaN}}, 3, false, kFpInvalid},
      {"+0 equals −0 in both parts", CALLN(bIsEqualAA, 1), {{0, -0.0}, true}, {{-0.0, 0}, true}, 1, true, 0},
      {"real parts first", CALLN(bIsEqualAA, 1), {{1, kNaN}, true}, {{2, kNaN}, true}, 1, false, 0},
      {"conjugated runs", CALLN(bConjIsEqualAA, 1), {{1, 2}, true}, {{1, -2}, true}, 1, true, 0},
      {"conjugated with a real run", CALLN(bConjIsEqualAA, 1), {{1}}, {{1, -0.0}, true}, 1, true, 0},
      {"real run against complex run", CALLN(bIsEqualAA, 1), {{1, 1e-300}, true}, {{1}}, 1, false, 0},
  };
  // clang-format on
#undef CALL
#undef CALLN
  for (Row row : rows) {
    CIsotopCopy isoA = row.a.Aim(), isoB = row.b.Aim();
    uiClearFpStatus();
    EXPECT_EQ(row.call(*isoA, *isoB), row.bWant) << row.zWhat;
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
  }
  // The zero test of a double run: a single zero element; a double equals a single only when it
  // holds the single's value exactly.
  for (const bool bCx : {false, true}) {
    std::vector<float> zero = {0.0f}, tenth = {0.1f}, half = {0.5f};
    SRun8 zeros{{0, -0.0, 0, -0.0}, bCx}, tenths{{0.1, 0, 0.1, 0}, bCx}, halves{{0.5, 0, 0.5, -0.0}, bCx};
    const ulong n = bCx ? 2 : 4;
    CIsotopCopy z = zeros.Aim(), t = tenths.Aim(), h = halves.Aim();
    EXPECT_TRUE(z->bIsEqualAN(n, *cAimSingle(zero))) << bCx;
    EXPECT_FALSE(t->bIsEqualAN(1, *cAimSingle(tenth))) << bCx;
    EXPECT_TRUE(h->bIsEqualAN(bCx ? 2 : 1, *cAimSingle(half))) << bCx;
    SRun8 offAxis{{0, 1e-300}, true};
    if (bCx) {
      EXPECT_FALSE(offAxis.Aim()->bIsEqualAN(1, *cAimSingle(zero)));
    }
  }
}

TEST(Block88, RefusedPairsTouchNothing) {
  struct Row {
    void (*call)(AIsotop& a, AIsotop& b, AIsotop& d);
    bool bA, bB;
    const char* zText;
  };
#define REFUSED2(g) [](AIsotop& a, AIsotop& b, AIsotop&) { a.g(0, b); }
  const Row rows[] = {
      {REFUSED2(UpdateAN), false, true, "CIsotopCompl8::HelpUpdateAN(CIsotopReal8&)"},
      {REFUSED2(AddUpdateAA), false, true, "CIsotopCompl8::HelpAddUpdateAA(CIsotopReal8&)"},
      {REFUSED2(DivUpdateAN), false, true, "CIsotopCompl8::HelpDivUpdateAN(CIsotopReal8&)"},
      {REFUSED2(DivUpdateAA), false, true, "CIsotopCompl8::HelpDivUpdateAA(CIsotopReal8&)"},
      {[](AIsotop& a, AIsotop& b, AIsotop& d) { a.ComplexAssignAAA(0, b, d); }, true, false,
       "CIsotopReal8::HelpComplexAssignAAA(CIsotopCompl8&)"},
  };
#undef REFUSED2
  for (const Row& row : rows) {
    SRun8 a{{1, 2, 3, 4}, row.bA}, b{{5, 6, 7, 8}, row.bB}, d{{0, 0, 0, 0}, true};
    const SRun8 a0 = a, b0 = b, d0 = d;
    CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD = d.Aim();
    int iCode = 0;
    try {
      row.call(*isoA, *isoB, *isoD);
    } catch (const zb::AException& e) {
      iCode = e.iCode();
    }
    EXPECT_EQ(iCode, 301) << row.zText;
    EXPECT_STREQ(zMessageText(), row.zText);
    EXPECT_TRUE(a.v == a0.v && b.v == b0.v && d.v == d0.v) << row.zText;
  }
}

// LAPACK's reference BLAS as an oracle at n = 1000: the dot product and the update within
// n·u·Σ|a_k·b_k| of ddot and daxpy; the largest-element searches equal to idamax and izamax.
TEST(Block88, AgainstLapack) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  constexpr int n = 1000;
  for (int iRound = 0; iRound < 20; ++iRound) {
    std::vector<double> a(2 * n), b(2 * n), y(2 * n);
    for (std::size_t i = 0; i < a.size(); ++i) {
      a[i] = std::ldexp(dist(random), static_cast<int>(random() % 21) - 10);
      b[i] = std::ldexp(dist(random), static_cast<int>(random() % 21) - 10);
      y[i] = dist(random);
    }
    const int one = 1, two = 2, n2 = 2 * n;
    // Dot product over every second element (stride 2), subtracted from D = 0.25.
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += std::fabs(a[2 * k] * b[2 * k]);
    const double want = 0.25 - ddot_(&n, a.data(), &two, b.data(), &two);
    SRun8 ra{a, false, 2}, rb{b, false, 2}, rd{{0.25}};
    ra.Aim()->MultSubtrUpdateNAA(n, *rb.Aim(), *rd.Aim());
    EXPECT_LE(std::fabs(rd.v[0] - want), n * kU * sum) << iRound;
    // D := D − b·A by the element form; daxpy with −b.
    const double beta = dist(random), minusBeta = -beta;
    std::vector<double> yWant = y;
    daxpy_(&n, &minusBeta, a.data(), &one, yWant.data(), &one);
    SRun8 ry{y}, rbeta{{beta}}, rrun{a};
    rrun.Aim()->MultSubtrUpdateAAN(n, *rbeta.Aim(), *ry.Aim());
    for (int k = 0; k < n; ++k)
      ASSERT_LE(std::fabs(ry.v[k] - yWant[k]), 2 * kU * (std::fabs(y[k]) + std::fabs(beta * a[k]))) << k;
    // Searches: the first largest |x|, and the first largest |re| + |im|.
    SRun8 real{a}, cx{a, true};
    EXPECT_EQ(real.Aim()->uiGetTripOfMaxAbsA(2 * n) + 1, static_cast<ulong>(idamax_(&n2, a.data(), &one)));
    EXPECT_EQ(cx.Aim()->uiGetTripOfMaxAbsA(n) + 1, static_cast<ulong>(izamax_(&n, a.data(), &one)));
  }
  EXPECT_EQ(uiClearFpStatus() & (kFpOverflow | kFpInvalid | kFpZeroDivide), 0u);
}

// Rules Q, R and P against MPC at 53 bits: the inverse of a run, a real over a complex element
// (Rule R), a complex over a complex element (Rule Q, then Rule P) and the product, within
// Smith's normwise bound.
TEST(Block88, ComplexDivisionsAgainstMpc) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  mpc_t x, y, z;
  mpc_init2(x, 53);
  mpc_init2(y, 53);
  mpc_init2(z, 53);
  constexpr int kCases = velmora::test::nCasesOf(100000, 2000);
  for (int i = 0; i < kCases; ++i) {
    const auto draw = [&] { return std::ldexp(dist(random), static_cast<int>(random() % 401) - 200); };
    const double a = draw(), b = i % 7 == 0 ? 0.0 : draw(), c = draw(), d = i % 11 == 0 ? c : draw();
    const int iForm = i % 4;  // 0 inverse, 1 real over complex, 2 complex over complex, 3 product
    SRun8 q{{c, d}, true};
    SRun8 s{{a, b}, iForm != 1};
    if (iForm == 0) q.Aim()->InverseUpdateA(1);
    if (iForm == 1) q.Aim()->DivRevUpdateAN(1, *s.Aim());
    if (iForm >= 2) {
      std::swap(q, s);
      if (iForm == 2) q.Aim()->DivUpdateAN(1, *s.Aim());
      else q.Aim()->MultUpdateAN(1, *s.Aim());
    }
    mpc_set_d_d(x, iForm == 0 ? 1.0 : a, iForm >= 2 ? b : 0.0, MPC_RNDNN);
    mpc_set_d_d(y, c, d, MPC_RNDNN);
    if (iForm == 3) mpc_mul(z, x, y, MPC_RNDNN);
    else mpc_div(z, x, y, MPC_RNDNN);
    const double re = mpfr_get_d(mpc_realref(z), MPFR_RNDN), im = mpfr_get_d(mpc_imagref(z), MPFR_RNDN);
    const double bound = 8 * kU * std::hypot(re, im);
    ASSERT_LE(std::fabs(q.v[0] - re), bound) << iForm << ": " << a << " " << b << " " << c << " " << d;
    ASSERT_LE(std::fabs(q.v[1] - im), bound) << iForm << ": " << a << " " << b << " " << c << " " << d;
  }
  mpc_clear(x);
  mpc_clear(y);
  mpc_clear(z);
  uiClearFpStatus();
}

}  // namespace
}  // namespace velmora
