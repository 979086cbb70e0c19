// The 4·8 and 8·4 blocks through their groups: the pinned cases, the symmetric groups both ways,
// the conjugated groups with a real operand, every refusal, and LAPACK's dot product as an
// oracle of a single run with a double run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/message_stream.h"

// Fortran passes by reference, so the length and both increments go in as addresses and the caller
// needs named objects for them.
extern "C" double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);

namespace velmora {
namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();

// A run of one width, aimed at by its real or complex class; values given as doubles.
struct SRun {
  // Chooses the storage the run lives in: v itself for doubles, f for singles.
  bool bSingle = false;
  // A complex element takes two neighbouring entries, real part first, so C4({1, 9, 4, -3}) is a
  // run of two elements.
  bool bCx = false;
  std::vector<double> v;
  std::vector<float> f = {};
  slong sStride = 1;

  // The handle points into this object's vectors, so the SRun must outlive it and must not be
  // resized while it is in use. Two runs of the same class aim the same global object, which is
  // why callers hold the CIsotopCopy and not the reference.
  CIsotopCopy Aim() {
    if (bSingle) {
      // Narrowing happens only while f is empty. A second Aim therefore keeps whatever a kernel
      // has stored in f, and a change made to v after the first Aim does not reach f.
      if (f.empty()) for (const double x : v) f.push_back(static_cast<float>(x));
      AIsotop& r = bCx ? static_cast<AIsotop&>(theIsotopCompl4) : theIsotopReal4;
      return CIsotopCopy(r.roSetAtom(f.data(), sStride, 0));
    }
    AIsotop& r = bCx ? static_cast<AIsotop&>(theIsotopCompl8) : theIsotopReal8;
    return CIsotopCopy(r.roSetAtom(v.data(), sStride, 0));
  }
  // The parts as stored, as doubles.
  std::vector<double> vParts() const {
    // A single run has parts only after Aim has filled f; before that the result is empty.
    if (!bSingle) return v;
    return std::vector<double>(f.begin(), f.end());
  }
};
SRun R4(std::vector<double> v) { return {true, false, std::move(v)}; }
SRun C4(std::vector<double> v) { return {true, true, std::move(v)}; }
SRun R8(std::vector<double> v) { return {false, false, std::move(v)}; }
SRun C8(std::vector<double> v) { return {false, true, std::move(v)}; }

// Stricter than ==, because +0 and −0 differ here; looser only for NaNs, where any NaN matches any
// other whatever its payload.
bool bSameBits(double in_d, double in_e) {
  return std::isnan(in_d) ? std::isnan(in_e) : std::memcmp(&in_d, &in_e, sizeof in_d) == 0;
}

// The cases whose results the formulas pin: the group called on A with B (and D).
TEST(Block48, PinnedResults) {
  using FCall = void (*)(AIsotop& a, AIsotop& b, AIsotop& d);
  struct Row {
    const char* zWhat;
    FCall call;
    SRun a, b, d;
    // Update groups overwrite A and assign groups write D; this picks the run that is compared
    // with want.
    bool bDestIsA;
    // Every stored part in order, as doubles. In the first row the double sum of 1 and 2^-24 +
    // 2^-76 rounds to 1 + 2^-24, a tie for single that goes to the even 1; rounding the exact sum
    // once would have given 1 + 2^-23.
    std::vector<double> want;
    // The whole status expected, so an extra flag fails the row as surely as a missing one. Rows
    // that merely round still want 0.
    ulong unFlags;
  };
// The lambda captures nothing and so converts to the plain function pointer in Row. The casts to
// void keep b and d from being reported as unused in rows that need only some operands.
#define CALL(expr) [](AIsotop& a, AIsotop& b, AIsotop& d) { (void)b, (void)d; expr; }
  const float fTenth = 0.1f;
  // Rule R into a single complex element with |d| < |c|: the ratio and the real part rounded to
  // single, the imaginary part from the stored real part.
  const float fRatio = static_cast<float>(1.0 / 3.0);
  // For 1 / (3 + i) the ratio is 1/3, the denominator 3 + 1/3 = 10/3 and the real part 0.3; the
  // imaginary part is then −0.3 · 1/3 = −0.1. The products are formed in double and each result is
  // rounded to single as it is stored, so these constants must round at the same places.
  const float fRe = static_cast<float>(1.0 / (3.0 + static_cast<double>(fRatio) * 1.0));
  const float fIm = static_cast<float>(-static_cast<double>(fRe) * fRatio);
  // clang-format off
  Row rows[] = {
      {"1 + (2^-24 + 2^-76) stores 1", CALL(a.AddUpdateAN(1, b)), R4({1}), R8({0x1.0000000000001p-24}), R8({}), true, {1}, 0},
      {"0.1f times 1 into a double", CALL(a.MultAddUpdateAAN(1, b, d)), R8({1}), R4({fTenth}), R8({0}), false,
       {0.100000001490116119384765625}, 0},
      {"0.1f + 0 into a double", CALL(a.AddAssignAAA(1, b, d)), R8({0}), R4({fTenth}), R8({9}), false,
       {0.100000001490116119384765625}, 0},
      {"1e39 into a single", CALL(a.UpdateAA(1, b)), R4({0}), R8({1e39}), R8({}), true, {kInfF}, kFpOverflow},
      {"conjugated (1, 1e39) into a single", CALL(a.ConjUpdateAA(1, b)), C4({0, 0}), C8({1, 1e39}), R8({}), true,
       {1, -kInfF}, kFpOverflow},
      {"2.5 into a single complex run", CALL(a.UpdateAN(2, b)), C4({1, 9, 4, -3}), R8({2.5}), R8({}), true,
       {2.5, 0, 2.5, 0}, 0},
      {"5 − ((3, 2), (1, 0)) into singles", CALL(a.SubtrRevUpdateAN(2, b)), C4({3, 2, 1, 0}), R8({5}), R8({}), true,
       {2, -2, 4, -0.0}, 0},
      {"5 − ((3, 2), (1, 0)) into doubles", CALL(a.SubtrRevUpdateAN(2, b)), C8({3, 2, 1, 0}), R4({5}), R8({}), true,
       {2, -2, 4, -0.0}, 0},
      {"(2, 4) + ((1, 7), (−1, −0))", CALL(a.AddUpdateAA(2, b)), C8({1, 7, -1, -0.0}), R4({2, 4}), R8({}), true,
       {3, 7, 3, -0.0}, 0},
      {"(2, 4) − ((1, 7), (−1, −0)) into singles", CALL(a.SubtrUpdateAA(2, b)), C4({1, 7, -1, -0.0}), R8({2, 4}), R8({}),
       true, {-1, 7, -5, -0.0}, 0},
      {"(0.5, 2) and (−1, 3) assembled", CALL(a.ComplexAssignAAA(2, b, d)), R4({0.5, 2}), R8({-1, 3}), C8({9, 9, 9, 9}),
       false, {0.5, -1, 2, 3}, 0},
      {"(2, 1) − ((0.5, +0), (1, 4))", CALL(a.SubtrAssignAAA(2, b, d)), R8({2, 1}), C4({0.5, 0, 1, 4}), C8({9, 9, 9, 9}),
       false, {1.5, -0.0, 0, -4}, 0},
      {"5 / 3 into a single by the double reciprocal", CALL(a.DivUpdateAN(1, b)), R4({5}), R8({3}), R8({}), true,
       {static_cast<float>(5 * (1.0 / 3))}, 0},
      {"1 / (3, 1) into a single: Rule R at single width", CALL(a.DivRevUpdateAN(1, b)), C4({3, 1}), R8({1}), R8({}), true,
       {fRe, fIm}, 0},
      {"an empty run still forms the reciprocal", CALL(a.DivUpdateAN(0, b)), R4({7}), R8({0}), R8({}), true, {7},
       kFpZeroDivide},
      {"an empty run still forms the inverse", CALL(a.DivAssignAAN(0, b, d)), C8({7, 7}), C4({0, 0}), C8({9, 9}), false,
       {9, 9}, kFpInvalid},
      {"a subnormal single element is widened before the walk", CALL(a.AddUpdateAN(0, b)), R8({2}), R4({0x1p-149}), R8({}),
       true, {2}, kFpDenormal},
      {"a single overflows where it is stored, not before", CALL(a.MultUpdateAN(1, b)), R4({0x1p100}), R8({0x1p100}),
       R8({}), true, {kInfF}, kFpOverflow},
      {"a tiny exact single raises nothing", CALL(a.MultUpdateAN(1, b)), R4({0x1p-120}), R8({0x1p-10}), R8({}), true,
       {0x1p-130}, 0},
      {"a tiny inexact single underflows", CALL(a.MultUpdateAN(1, b)), R4({0x1.000002p-120}), R8({0x1p-10}), R8({}),
       true, {0x1p-130}, kFpUnderflow},
  };
  // clang-format on
#undef CALL
  for (Row& row : rows) {
    CIsotopCopy isoA = row.a.Aim(), isoB = row.b.Aim(), isoD = row.d.Aim();
    // Cleared after aiming, since narrowing the operands to single can itself raise flags, and so
    // that the row starts without those of earlier rows.
    uiClearFpStatus();
    row.call(*isoA, *isoB, *isoD);
    // Reads the flags raised since the last clear and resets them, before the checks below do any
    // work of their own.
    EXPECT_EQ(uiClearFpStatus(), row.unFlags) << row.zWhat;
    const std::vector<double> got = row.bDestIsA ? row.a.vParts() : row.d.vParts();
    // Fatal, because the loop below indexes want by the size of got.
    ASSERT_EQ(got.size(), row.want.size()) << row.zWhat;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(bSameBits(got[i], row.want[i])) << row.zWhat << " [" << i << "] " << got[i] << " want " << row.want[i];
  }
}

// Covers comparisons across widths, where the single must be widened and the double never
// narrowed: 0.1 and 0.1f would agree if both were taken as singles. An element's imaginary part is
// tested even when n is 0, while −0 counts as zero.
TEST(Block48, PinnedComparisons) {
  struct Row {
    const char* zWhat;
    bool (*call)(AIsotop& a, AIsotop& b);
    SRun a, b;
    bool bWant;
  };
// The count is fixed per row inside the lambda, so a row can ask for a comparison over no element
// at all.
#define CALLN(g, n) [](AIsotop& a, AIsotop& b) { return a.g(n, b); }
  Row rows[] = {
      {"0.1 is not 0.1f", CALLN(bIsEqualAN, 1), R8({0.1}), C4({0.1, 0}), false},
      {"0.5 is 0.5f", CALLN(bIsEqualAN, 1), C8({0.5, -0.0}), C4({0.5, 0}), true},
      {"(3, −0) is 3", CALLN(bIsEqualAN, 1), R8({3}), C4({3, -0.0}), true},
      {"(3, −0) is 3 in a single run", CALLN(bIsEqualAN, 1), R4({3}), C8({3, -0.0}), true},
      {"(3, 1e−300) is not 3, for no element", CALLN(bIsEqualAN, 0), R4({3}), C8({3, 1e-300}), false},
      {"0.1f widened equals its double", CALLN(bIsEqualAA, 1), R8({static_cast<float>(0.1)}), R4({0.1}), true},
      {"a complex single run with a zero imaginary part", CALLN(bIsEqualAA, 2), R8({1, 2}), C4({1, -0.0, 2, 0}), true},
      {"a complex single run against a real run tests its imaginary parts", CALLN(bIsEqualAA, 1), R8({1}), C4({1, 0x1p-149}),
       false},
      {"conjugated (1, 2) over a double run", CALLN(bConjIsEqualAN, 2), C8({1, -2, 1, -2}), C4({1, 2}), true},
      {"conjugated single runs", CALLN(bConjIsEqualAA, 1), C8({1, -2}), C4({1, 2}), true},
  };
#undef CALLN
  for (Row& row : rows) {
    CIsotopCopy isoA = row.a.Aim(), isoB = row.b.Aim();
    EXPECT_EQ(row.call(*isoA, *isoB), row.bWant) << row.zWhat;
  }
  // Some operands are subnormal and may leave flags behind; they are dropped so that they do not
  // reach a later test.
  uiClearFpStatus();
}

// Random runs of both widths with finite values.
SRun rRandomRun(std::mt19937_64& io_rRandom, bool in_bSingle, bool in_bCx, std::size_t in_unCount) {
  std::uniform_real_distribution<double> dist(-4.0, 4.0);
  SRun r{in_bSingle, in_bCx, std::vector<double>(in_unCount * (in_bCx ? 2 : 1))};
  // Values for a single run are already rounded to float in v, so the narrowing in Aim is exact
  // and v and f hold the same numbers.
  for (double& x : r.v) x = in_bSingle ? static_cast<float>(dist(io_rRandom)) : dist(io_rRandom);
  return r;
}

// The symmetric groups give the same bits called either way, and the conjugated groups with a
// real operand the plain group's bits.
TEST(Block48, SwappedAndForwardedEntriesAgree) {
  using FCall = void (*)(AIsotop& a, AIsotop& b, AIsotop& d);
  struct Pair {
    const char* zWhat;
    FCall first, second;
    bool bSwap;  // second is first with A and B exchanged; otherwise the plain group
  };
#define G3(g) [](AIsotop& a, AIsotop& b, AIsotop& d) { a.g(7, b, d); }
// Exchanges only the operands; the destination D stays where it is.
#define G3SWAP(g) [](AIsotop& a, AIsotop& b, AIsotop& d) { b.g(7, a, d); }
#define G2(g) [](AIsotop& a, AIsotop& b, AIsotop&) { a.g(7, b); }
  const Pair pairs[] = {
      {"MultAddUpdateNAA", G3(MultAddUpdateNAA), G3SWAP(MultAddUpdateNAA), true},
      {"MultSubtrUpdateNAA", G3(MultSubtrUpdateNAA), G3SWAP(MultSubtrUpdateNAA), true},
      {"AddAssignAAA", G3(AddAssignAAA), G3SWAP(AddAssignAAA), true},
      {"MultAssignAAA", G3(MultAssignAAA), G3SWAP(MultAssignAAA), true},
      {"ConjMultAddUpdateNAA", G3(ConjMultAddUpdateNAA), G3(MultAddUpdateNAA), false},
      {"ConjMultSubtrUpdateNAA", G3(ConjMultSubtrUpdateNAA), G3(MultSubtrUpdateNAA), false},
      {"ConjMultAddUpdateAAN", G3(ConjMultAddUpdateAAN), G3(MultAddUpdateAAN), false},
      {"ConjMultSubtrUpdateAAN", G3(ConjMultSubtrUpdateAAN), G3(MultSubtrUpdateAAN), false},
      {"ConjUpdateAA", G2(ConjUpdateAA), G2(UpdateAA), false},
      {"ConjAddUpdateAA", G2(ConjAddUpdateAA), G2(AddUpdateAA), false},
      {"ConjSubtrUpdateAA", G2(ConjSubtrUpdateAA), G2(SubtrUpdateAA), false},
      {"ConjUpdateAN", G2(ConjUpdateAN), G2(UpdateAN), false},
  };
#undef G3
#undef G3SWAP
#undef G2
  std::mt19937_64 random(84);
  for (const Pair& p : pairs) {
    const std::string sWhat = p.zWhat;
    // Sorts the groups by name: those with Assign or Mult write into D, while the others, such as
    // ConjAddUpdateAA, write into A. This decides which run is compared at the end.
    const bool bThree = sWhat.find("Assign") != std::string::npos || sWhat.find("Mult") != std::string::npos;
    // The NAA groups accumulate into one element, so D gets length 1 instead of 7.
    const bool bDot = sWhat.find("NAA") != std::string::npos;
    const bool bConjA = sWhat.rfind("ConjMult", 0) == 0;  // conjugates A: forwarded when A is real
    // The low three bits of iCase choose B's width, A complex and B complex, so case 6 has a
    // single B with both operands complex. Cases 8 to 15 repeat these combinations with fresh
    // values.
    for (int iCase = 0; iCase < 16; ++iCase) {
      const bool bSingleB = iCase % 2 == 0, bCxA = iCase / 2 % 2 == 1, bCxB = iCase / 4 % 2 == 1;
      // Forwarders are reached with a real conjugated operand; the two-operand groups conjugate B.
      if (!p.bSwap && (bConjA ? bCxA : bCxB)) continue;
      if (!bThree && bCxB && !bCxA) continue;  // refused
      const bool bElementB = !bDot && sWhat.find("AN") != std::string::npos;
      // A always takes the width B does not have, which keeps each call inside the mixed-width
      // blocks.
      SRun a = rRandomRun(random, !bSingleB, bCxA, 7), b = rRandomRun(random, bSingleB, bCxB, bElementB ? 1 : 7);
      // D is complex as soon as one operand is, since a real destination could not take the
      // result.
      const bool bCxD = bCxA || bCxB;
      // Both calls must start from the same D, because the update groups add to what it already
      // holds.
      SRun d1 = rRandomRun(random, false, bCxD, bDot ? 1 : 7), d2 = d1;
      // Copied before any Aim, so f is still empty and each copy narrows into its own storage. The
      // two-operand groups overwrite A, and a shared run would feed the second call the first
      // one's result.
      SRun a2 = a;
      {
        CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD = d1.Aim();
        p.first(*isoA, *isoB, *isoD);
      }
      {
        CIsotopCopy isoA = a2.Aim(), isoB = b.Aim(), isoD = d2.Aim();
        p.second(*isoA, *isoB, *isoD);
      }
      const std::vector<double> g1 = bThree ? d1.vParts() : a.vParts(), g2 = bThree ? d2.vParts() : a2.vParts();
      for (std::size_t i = 0; i < g1.size(); ++i)
        ASSERT_TRUE(bSameBits(g1[i], g2[i])) << p.zWhat << " case " << iCase << " [" << i << "]";
    }
  }
  // The symmetric and conjugated comparisons.
  for (int iCase = 0; iCase < 8; ++iCase) {
    const bool bCxA = iCase % 2 == 1, bCxB = iCase / 2 % 2 == 1, bSingleB = iCase / 4 == 1;
    // Drawn as single so that the same numbers can be held in either width once the flags below
    // are changed.
    SRun a = rRandomRun(random, true, bCxA, 5), b = a;  // values that both widths hold
    a.bSingle = !bSingleB;
    b.bSingle = bSingleB;
    b.bCx = bCxB;
    // Growing a real run pads it with zeros and shrinking a complex one cuts it to its first five
    // parts. Runs of the same kind therefore stay equal, and mixed ones give the unequal cases.
    b.v.resize(bCxB ? 10 : 5);
    b.f.clear();
    CIsotopCopy isoA = a.Aim(), isoB = b.Aim();
    EXPECT_EQ(isoA->bIsEqualAA(5, *isoB), isoB->bIsEqualAA(5, *isoA)) << iCase;
    // With a real operand on either side, equality needs a zero imaginary part on the other, and
    // changing the sign of zero does not alter that.
    if (!bCxA || !bCxB) {
      EXPECT_EQ(isoA->bConjIsEqualAA(5, *isoB), isoA->bIsEqualAA(5, *isoB)) << iCase;
      EXPECT_EQ(isoA->bConjIsEqualAN(5, *isoB), isoA->bIsEqualAN(5, *isoB)) << iCase;
    } else {
      // When both are complex, a = conj(b) holds exactly when b = conj(a), so the conjugated test
      // must also agree both ways.
      EXPECT_EQ(isoA->bConjIsEqualAA(5, *isoB), isoB->bConjIsEqualAA(5, *isoA)) << iCase;
    }
  }
  uiClearFpStatus();
}

// Every refusal of the two blocks: the code, the four-piece text, nothing written, also for
// n = 0.
TEST(Block48, EveryRefusal) {
  enum class ERule { IntoReal, EitherComplex, ImaginaryOfReal, ComplexSource };
  struct Group {
    const char* zHelp;
    void (*call)(AIsotop& a, ulong n, AIsotop& b, AIsotop& d);
    ERule eRule;
  };
// The group's name serves twice: as the member called on A and, after Help, as the routine named
// in the expected message.
#define G2(g, rule) {"Help" #g, [](AIsotop& a, ulong n, AIsotop& b, AIsotop&) { a.g(n, b); }, ERule::rule}
#define G1(g, rule) {"Help" #g, [](AIsotop& a, ulong, AIsotop& b, AIsotop&) { a.g(b); }, ERule::rule}
  const Group groups[] = {
      G1(AssignNN, IntoReal),         G1(UpdateReNN, ComplexSource),    G1(UpdateImNN, ImaginaryOfReal),
      G2(UpdateAN, IntoReal),         G2(UpdateAA, IntoReal),           G2(ConjUpdateAN, IntoReal),
      G2(ConjUpdateAA, IntoReal),     G2(AddUpdateAN, IntoReal),        G2(AddUpdateAA, IntoReal),
      G2(ConjAddUpdateAA, IntoReal),  G2(SubtrUpdateAN, IntoReal),      G2(SubtrRevUpdateAN, IntoReal),
      G2(SubtrUpdateAA, IntoReal),    G2(ConjSubtrUpdateAA, IntoReal),  G2(MultUpdateAN, IntoReal),
      G2(MultUpdateAA, IntoReal),     G2(DivUpdateAN, IntoReal),        G2(DivRevUpdateAN, IntoReal),
      G2(DivUpdateAA, IntoReal),
      {"HelpComplexAssignNNN", [](AIsotop& a, ulong, AIsotop& b, AIsotop& d) { a.ComplexAssignNNN(b, d); },
       ERule::EitherComplex},
      {"HelpComplexAssignAAA", [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.ComplexAssignAAA(n, b, d); },
       ERule::EitherComplex},
  };
#undef G1
#undef G2
  // Counts refused combinations of group, widths and kinds, not calls: each is tried for two
  // values of n but counted once. The total below catches a group or case that has silently
  // dropped out of the table.
  int iRefusals = 0;
  for (const Group& g : groups) {
    for (int iCase = 0; iCase < 8; ++iCase) {
      const bool bSingleB = iCase % 2 == 0, bCxA = iCase / 2 % 2 == 1, bCxB = iCase / 4 == 1;
      int iWant = 0;
      switch (g.eRule) {
        case ERule::IntoReal: iWant = bCxB && !bCxA ? 301 : 0; break;
        case ERule::EitherComplex: iWant = bCxA || bCxB ? 301 : 0; break;
        // A real A is checked first, so a complex B written to the imaginary part of a real A
        // gives 302 and not 301.
        case ERule::ImaginaryOfReal: iWant = !bCxA ? 302 : bCxB ? 301 : 0; break;
        // A complex source is refused here whatever A is, even when A is complex.
        case ERule::ComplexSource: iWant = bCxB ? 301 : 0; break;
      }
      if (iWant == 0) continue;
      ++iRefusals;
      // An empty run must be refused too, so the kinds have to be checked before the length
      // matters. The groups without a count ignore n.
      for (const ulong n : {0u, 2u}) {
        // Four parts give room for two complex elements, enough for n = 2 whichever kind a run
        // has.
        SRun a{!bSingleB, bCxA, {1, 2, 3, 4}}, b{bSingleB, bCxB, {5, 6, 7, 8}}, d{false, true, {9, 9, 9, 9}};
        CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD = d.Aim();
        // Taken after Aim, because the parts of a single run do not exist before it.
        const std::vector<double> a0 = a.vParts(), b0 = b.vParts(), d0 = d.vParts();
        // The message names B's class first and A's as the argument, for example
        // CIsotopCompl4::HelpUpdateAN(CIsotopReal8&) when a complex single is stored into a real
        // double.
        const std::string sText = std::string(isoB->zClassName()) + "::" + g.zHelp + "(" + isoA->zClassName() + "&)";
        // Stays 0 if nothing is thrown, which then fails against the expected 301 or 302.
        int iCode = 0;
        try {
          g.call(*isoA, n, *isoB, *isoD);
        } catch (const zb::AException& e) {
          iCode = e.iCode();
        }
        EXPECT_EQ(iCode, iWant) << sText;
        EXPECT_EQ(std::string(zMessageText()), sText);
        EXPECT_TRUE(a.vParts() == a0 && b.vParts() == b0 && d.vParts() == d0) << sText;
      }
    }
  }
  // Per block: 17 complex values into real runs or elements, 2 complex real-part sources, 3
  // imaginary-part writes, 6 complex assemblies.
  EXPECT_EQ(iRefusals, 2 * (17 + 2 + 3 + 6));
}

// A single run with a double run at n = 1000 against LAPACK's ddot of the widened run, within
// n·u·Σ|a_k·b_k|, both ways round.
TEST(Block48, DotProductAgainstLapack) {
  std::mt19937_64 random(30);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  constexpr int n = 1000;
  for (int iRound = 0; iRound < 20; ++iRound) {
    SRun a{false, false, std::vector<double>(n)}, b{true, false, std::vector<double>(n)};
    for (int k = 0; k < n; ++k) {
      // Scaling by 2^-10 to 2^10 mixes large and small terms of both signs, so that partial sums
      // lose bits. The remainder is cast to int before 10 is subtracted, as the difference would
      // wrap around in the unsigned type.
      a.v[k] = std::ldexp(dist(random), static_cast<int>(random() % 21) - 10);
      // Rounded to float but kept as a double in v, so ddot reads exactly the values that the
      // single run holds.
      b.v[k] = static_cast<float>(std::ldexp(dist(random), static_cast<int>(random() % 21) - 10));
    }
    const int one = 1;
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += std::fabs(a.v[k] * b.v[k]);
    // Starts from the same 0.25 that d1 and d2 hold, since the group adds the dot product to its
    // destination.
    const double want = 0.25 + ddot_(&n, a.v.data(), &one, b.v.data(), &one);
    SRun d1 = R8({0.25}), d2 = R8({0.25});
    CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD1 = d1.Aim(), isoD2 = d2.Aim();
    isoA->MultAddUpdateNAA(n, *isoB, *isoD1);
    isoB->MultAddUpdateNAA(n, *isoA, *isoD2);
    // The allowance is 1000 · 2^-53, about 1.1e-13, times the sum of the absolute products.
    // Measuring against that sum and not against the result keeps the bound meaningful when the
    // terms cancel.
    EXPECT_LE(std::fabs(d1.v[0] - want), n * 0x1p-53 * sum) << iRound;
    // The two orders must agree to the last bit, a stricter demand than the error bound against
    // LAPACK.
    EXPECT_TRUE(bSameBits(d1.v[0], d2.v[0])) << iRound;
  }
  // Only these three flags would mean trouble with such operands; any others are masked out, and
  // the call leaves the status cleared.
  EXPECT_EQ(uiClearFpStatus() & (kFpOverflow | kFpInvalid | kFpZeroDivide), 0u);
}

}  // namespace
}  // namespace velmora
