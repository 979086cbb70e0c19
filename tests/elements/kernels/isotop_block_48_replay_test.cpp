// Every computing overload of the 4·8 and 8·4 blocks through their groups against the MPFR replay
// of single and double parts meeting (tests/elements/kernels/mixed_replay.h), value and status
// flag for flag: random and edge operands of both widths (signed zeros, subnormals of both
// widths, infinities, quiet and signalling NaN, near 2^128, doubles whose sums with singles tie
// at 24 bits after their rounding to 53), each run on a walk of stride 1, stride 3 or packed
// increment 1, n = 0, 1, 17; the elements off the walks and the operands keep their patterns.
// The comparison groups against the ordered comparison of the replay.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/elements/kernels/mixed_replay.h"
#include "tests/elements/kernels/run_replay.h"
#include "tests/elements/kernels/single_replay.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kRounds = kReplayRounds;

// Random doubles biased to what a single meets: the edges of both formats, and values whose sum
// with a single of the test's ranges lands on a single's tie once rounded to double.
double dDrawMixed(std::mt19937_64& io_rRandom) {
  static const double aEdges[] = {0.0, -0.0, 1.0, -1.0, 0x1.0000000000001p-24, 0x1p-24, 1e39, -1e39,
                                  0x1.fffffefffffffp127, 0x1.ffffffp127, -0x1.fffffep127, 0x1p-149, 0x1p-150,
                                  0x1.8p-150, -0x1p-150, 0x1.fffffcp-127, 0x1p-126, 0x1.000001p0,
                                  0x1.000003p0, 4.9406564584124654e-324, -2.2250738585072009e-308,
                                  1.7976931348623157e308, -1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), 0.5, 3.0, 0.1};
  const std::uint64_t u = io_rRandom();
  const std::uint64_t r = io_rRandom();
  switch (u % 6) {
    case 0: return aEdges[(u >> 8) % std::size(aEdges)];
    case 1: return static_cast<double>(static_cast<int>((u >> 8) % 4097) - 2048);
    case 2: return std::bit_cast<double>(r);
    case 3: {  // half a single ulp of an integer of 2^j, off by a few double ulps of 2^(j - 24)
      const int j = static_cast<int>((u >> 8) % 12);
      const double k = static_cast<double>(static_cast<int>((u >> 16) % 9) - 4);
      return std::ldexp((u >> 24) % 2 == 0 ? 1.0 : -1.0, j - 24) * (1.0 + k * 0x1p-52);
    }
    case 4: {  // a single's value and half its ulp: a tie of its own
      const float f = std::bit_cast<float>(static_cast<std::uint32_t>((r & 0x807FFFFFu) | (100 + (u >> 8) % 60) << 23));
      return static_cast<double>(f) + std::ldexp(1.0, std::ilogb(f) - 24);
    }
    default:
      return std::bit_cast<double>((r & 0x800FFFFFFFFFFFFFull) | (1013 + (u >> 8) % 20) << 52);
  }
}

struct SDraw {
  float operator()(std::mt19937_64& io_rRandom, float*) const { return fDrawSingle(io_rRandom); }
  double operator()(std::mt19937_64& io_rRandom, double*) const { return dDrawMixed(io_rRandom); }
};

using SCase = TReplayCase<SX>;
using S4 = TSide<float, SX, theIsotopReal4, theIsotopCompl4>;
using S8 = TSide<double, SX, theIsotopReal8, theIsotopCompl8>;

#define MODEL(expr) REPLAY_MODEL(SX, expr)

constexpr ERole N = ERole::None, E = ERole::Element, R = ERole::Run;

// Two-operand groups write A's run (width a.bSingle()), three-operand ones a double run.
// clang-format off
const SCase aCases[] = {
    {"UpdateAN",               R, E, N, false, REPLAY_GROUP2(UpdateAN),               MODEL(xCopy(b, a.bCx, a.bSingle()))},
    {"UpdateAA",               R, R, N, false, REPLAY_GROUP2(UpdateAA),               MODEL(xCopy(b, a.bCx, a.bSingle()))},
    {"ConjUpdateAN",           R, E, N, false, REPLAY_GROUP2(ConjUpdateAN),           MODEL(xCopy(xConj(b), a.bCx, a.bSingle()))},
    {"ConjUpdateAA",           R, R, N, false, REPLAY_GROUP2(ConjUpdateAA),           MODEL(xCopy(xConj(b), a.bCx, a.bSingle()))},
    {"AddUpdateAN",            R, E, N, false, REPLAY_GROUP2(AddUpdateAN),            MODEL(xAdd(a, b, a.bSingle()))},
    {"AddUpdateAA",            R, R, N, false, REPLAY_GROUP2(AddUpdateAA),            MODEL(xAdd(a, b, a.bSingle()))},
    {"ConjAddUpdateAA",        R, R, N, false, REPLAY_GROUP2(ConjAddUpdateAA),        MODEL(xAdd(a, xConj(b), a.bSingle()))},
    {"SubtrUpdateAN",          R, E, N, false, REPLAY_GROUP2(SubtrUpdateAN),          MODEL(xSubtr(a, b, a.bSingle()))},
    {"SubtrRevUpdateAN",       R, E, N, false, REPLAY_GROUP2(SubtrRevUpdateAN),       MODEL(xSubtr(b, a, a.bSingle()))},
    {"SubtrUpdateAA",          R, R, N, false, REPLAY_GROUP2(SubtrUpdateAA),          MODEL(xSubtr(a, b, a.bSingle()))},
    {"ConjSubtrUpdateAA",      R, R, N, false, REPLAY_GROUP2(ConjSubtrUpdateAA),      MODEL(xSubtr(a, xConj(b), a.bSingle()))},
    {"MultUpdateAN",           R, E, N, false, REPLAY_GROUP2(MultUpdateAN),           MODEL(xMult(a, b, a.bSingle()))},
    {"MultUpdateAA",           R, R, N, false, REPLAY_GROUP2(MultUpdateAA),           MODEL(xMult(a, b, a.bSingle()))},
    {"DivUpdateAN",            R, E, N, false, REPLAY_GROUP2(DivUpdateAN),            MODEL(xMult(a, xInverse(b, false), a.bSingle())), true},
    {"DivRevUpdateAN",         R, E, N, false, REPLAY_GROUP2(DivRevUpdateAN),         MODEL(xDiv(b, a, a.bSingle(), a.bSingle()))},
    {"DivUpdateAA",            R, R, N, false, REPLAY_GROUP2(DivUpdateAA),            MODEL(xDiv(a, b, a.bSingle(), false))},
    {"ComplexAssignAAA",       R, R, R, false, REPLAY_GROUP3(ComplexAssignAAA),       MODEL((SX{pStored(a.re, false), pStored(b.re, false), true}))},
    {"AddAssignANA",           R, E, R, false, REPLAY_GROUP3(AddAssignANA),           MODEL(xAdd(b, a, false))},
    {"AddAssignAAA",           R, R, R, false, REPLAY_GROUP3(AddAssignAAA),           MODEL(xAdd(a, b, false))},
    {"SubtrAssignAAN",         R, E, R, false, REPLAY_GROUP3(SubtrAssignAAN),         MODEL(xSubtr(a, b, false))},
    {"SubtrAssignANA",         E, R, R, false, REPLAY_GROUP3(SubtrAssignANA),         MODEL(xSubtr(a, b, false))},
    {"SubtrAssignAAA",         R, R, R, false, REPLAY_GROUP3(SubtrAssignAAA),         MODEL(xSubtr(a, b, false))},
    {"MultAssignANA",          R, E, R, false, REPLAY_GROUP3(MultAssignANA),          MODEL(xMult(a, b, false))},
    {"MultAssignAAA",          R, R, R, false, REPLAY_GROUP3(MultAssignAAA),          MODEL(xMult(a, b, false))},
    {"DivAssignAAN",           R, E, R, false, REPLAY_GROUP3(DivAssignAAN),           MODEL(xMult(a, xInverse(b, false), false)), true},
    {"DivAssignANA",           E, R, R, false, REPLAY_GROUP3(DivAssignANA),           MODEL(xDiv(a, b, false, false))},
    {"DivAssignAAA",           R, R, R, false, REPLAY_GROUP3(DivAssignAAA),           MODEL(xDiv(a, b, false, false))},
    {"MultAddUpdateAAN",       R, E, R, false, REPLAY_GROUP3(MultAddUpdateAAN),       MODEL(xMultAdd(d, b, a, false))},
    {"MultSubtrUpdateAAN",     R, E, R, false, REPLAY_GROUP3(MultSubtrUpdateAAN),     MODEL(xMultAdd(d, b, a, true))},
    {"ConjMultAddUpdateAAN",   R, E, R, false, REPLAY_GROUP3(ConjMultAddUpdateAAN),   MODEL(xMultAdd(d, b, xConj(a), false))},
    {"ConjMultSubtrUpdateAAN", R, E, R, false, REPLAY_GROUP3(ConjMultSubtrUpdateAAN), MODEL(xMultAdd(d, b, xConj(a), true))},
    {"MultAddUpdateNAA",       R, R, E, true,  REPLAY_GROUP3(MultAddUpdateNAA),       MODEL(xMultAdd(d, a, b, false))},
    {"MultSubtrUpdateNAA",     R, R, E, true,  REPLAY_GROUP3(MultSubtrUpdateNAA),     MODEL(xMultAdd(d, a, b, true))},
    {"ConjMultAddUpdateNAA",   R, R, E, true,  REPLAY_GROUP3(ConjMultAddUpdateNAA),   MODEL(xMultAdd(d, xConj(a), b, false))},
    {"ConjMultSubtrUpdateNAA", R, R, E, true,  REPLAY_GROUP3(ConjMultSubtrUpdateNAA), MODEL(xMultAdd(d, xConj(a), b, true))},
};
// clang-format on

// Widening a single element before the walk raises its flags, also for n = 0.
void HoldElement(const SX& in_v) {
  if (in_v.re.bSingle) dIn(in_v.re);
  if (in_v.bCx && in_v.im.bSingle) dIn(in_v.im);
}

// Expected values from each step's model on the operands' original values; answers the flags.
struct SReplayer {
  template <class SideA, class SideB, class SideD>
  ulong operator()(const SCase& in_c, ulong in_n, const SideA& in_a, const SideB& in_b, SideD& io_rDest) const {
    unMixedFlags = 0;
    if (in_c.eA == ERole::Element) HoldElement(in_a.vAt(0));
    if (in_c.eB == ERole::Element) HoldElement(in_b.vAt(0));
    if (in_c.bHeldDivisor) xInverse(in_b.vAt(0), false);
    Replay(in_c, in_n, in_a, in_b, io_rDest);
    return unMixedFlags;
  }
};

struct SSame {
  bool operator()(float in_f, float in_g) const { return bSameFloat(in_f, in_g); }
  bool operator()(double in_d, double in_e) const {
    return std::isnan(in_d) ? std::isnan(in_e) : std::bit_cast<std::uint64_t>(in_d) == std::bit_cast<std::uint64_t>(in_e);
  }
};

TEST(Block48, EveryComputingEntryReplaysValuesAndFlags) {
  std::mt19937_64 random(20261214);
  CheckReplayTable<S8, S4, S8>(aCases, kRounds, random, SDraw{}, SReplayer{}, SSame{});
  uiClearFpStatus();
}

TEST(Block84, EveryComputingEntryReplaysValuesAndFlags) {
  std::mt19937_64 random(20261215);
  CheckReplayTable<S4, S8, S8>(aCases, kRounds, random, SDraw{}, SReplayer{}, SSame{});
  uiClearFpStatus();
}

// The comparison groups, B of one width and A of the other, against ordered comparisons of the
// widened parts, real parts first, stopping at the first difference. A's run is B's values
// (rounded or widened, sometimes conjugated, now and then one element changed) so that most
// walks go far.
template <class SideA, class SideB>
void CheckEqualities(std::mt19937_64& io_rRandom) {
  struct Group {
    const char* zName;
    bool (*call)(AIsotop& a, ulong n, AIsotop& b);
    bool bRun, bConj;
  };
  const Group aGroups[] = {
      {"bIsEqualAN", [](AIsotop& a, ulong n, AIsotop& b) { return a.bIsEqualAN(n, b); }, false, false},
      {"bIsEqualAA", [](AIsotop& a, ulong n, AIsotop& b) { return a.bIsEqualAA(n, b); }, true, false},
      {"bConjIsEqualAN", [](AIsotop& a, ulong n, AIsotop& b) { return a.bConjIsEqualAN(n, b); }, false, true},
      {"bConjIsEqualAA", [](AIsotop& a, ulong n, AIsotop& b) { return a.bConjIsEqualAA(n, b); }, true, true},
  };
  for (const Group& g : aGroups) {
    for (const bool bB : {false, true}) {
      for (const bool bA : {false, true}) {
        for (int iRound = 0; iRound < kRounds; ++iRound) {
          for (const ulong n : {0u, 1u, 17u}) {
            SideA a;
            SideB b;
            a.Fill(bA, io_rRandom, SDraw{});
            b.Fill(bB, io_rRandom, SDraw{});
            if (!g.bRun) b.walk = {1, 0};
            // A's elements take B's values as A's width holds them (equal when exact).
            const bool bConj = g.bConj && bA && bB;
            const int iChange = static_cast<int>(io_rRandom() % 24);
            for (uint64 k = 0; k < n; ++k) {
              SX v = b.vAt(b.unPosition(g.bRun ? k : 0));
              if (bConj) v = xConj(v);
              SX w{CPart::pOfWidth(v.re.d, v.re.bSingle), CPart::pOfWidth(v.im.d, v.im.bSingle), bA};
              if (static_cast<int>(k) == iChange) w.re = CPart::pOfWidth(w.re.d * 2 + 1, w.re.bSingle);
              a.Set(a.unPosition(k), w);
            }
            // The replay.
            unMixedFlags = 0;
            bool bWant = true;
            const SX x0 = g.bConj && bA && bB ? xConj(b.vAt(0)) : b.vAt(0);
            if (!g.bRun) HoldElement(x0);
            if (!g.bRun && bB && !bA) bWant = bEqualParts(x0.im, 0.0);
            for (uint64 k = 0; bWant && k < n; ++k) {
              const SX y = a.vAt(a.unPosition(k));
              SX x = g.bRun ? b.vAt(b.unPosition(k)) : x0;
              if (g.bRun && bConj) x = xConj(x);
              bWant = bEqualParts(y.re, x.re);
              if (bWant && bA) bWant = bEqualParts(y.im, bB ? x.im : CPart::pOfWidth(0.0, b.vAt(0).re.bSingle));
              else if (bWant && bB) bWant = bEqualParts(x.im, 0.0);
            }
            const ulong unWant = unMixedFlags;
            const auto a0 = a.a;
            CIsotopCopy isoA = a.Aim(), isoB = b.Aim();
            uiClearFpStatus();
            const bool bGot = g.call(*isoA, n, *isoB);
            const ulong unGot = uiClearFpStatus();
            ASSERT_EQ(bGot, bWant) << g.zName << " B " << SideB::zClass(bB) << " A " << SideA::zClass(bA) << " n " << n;
            ASSERT_EQ(unGot, unWant) << g.zName << " B " << SideB::zClass(bB) << " A " << SideA::zClass(bA) << " flags";
            ASSERT_EQ(std::memcmp(a.a.data(), a0.data(), a0.size() * sizeof a0[0]), 0);  // nothing written
          }
        }
      }
    }
  }
}

TEST(Block48, ComparisonsReplayResultsAndFlags) {
  std::mt19937_64 random(48);
  CheckEqualities<S8, S4>(random);
  CheckEqualities<S4, S8>(random);
  uiClearFpStatus();
}

}  // namespace
}  // namespace velmora
