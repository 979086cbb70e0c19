// Every arithmetic overload of the single-precision block, and the inverses of the single
// classes, through their groups against the MPFR replay (tests/elements/kernels/single_replay.h):
// random and edge operands, each run on a walk of stride 1, stride 3 or packed increment 1,
// n = 0, 1, 17; the elements off the walks and the operands keep their patterns.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/elements/kernels/run_replay.h"
#include "tests/elements/kernels/single_replay.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kRounds = kReplayRounds;

using SCase = TReplayCase<SV>;
using SSide = TSide<float, SV, theIsotopReal4, theIsotopCompl4>;

#define MODEL(expr) REPLAY_MODEL(SV, expr)

constexpr ERole N = ERole::None, E = ERole::Element, R = ERole::Run;

// clang-format off
const SCase aCases[] = {
    {"AddUpdateAN",            R, E, N, false, REPLAY_GROUP2(AddUpdateAN),            MODEL(vAdd(a, b))},
    {"AddUpdateAA",            R, R, N, false, REPLAY_GROUP2(AddUpdateAA),            MODEL(vAdd(a, b))},
    {"ConjAddUpdateAA",        R, R, N, false, REPLAY_GROUP2(ConjAddUpdateAA),        MODEL(vAdd(a, vConj(b)))},
    {"SubtrUpdateAN",          R, E, N, false, REPLAY_GROUP2(SubtrUpdateAN),          MODEL(vSubtr(a, b))},
    {"SubtrRevUpdateAN",       R, E, N, false, REPLAY_GROUP2(SubtrRevUpdateAN),       MODEL(vSubtr(b, a))},
    {"SubtrUpdateAA",          R, R, N, false, REPLAY_GROUP2(SubtrUpdateAA),          MODEL(vSubtr(a, b))},
    {"ConjSubtrUpdateAA",      R, R, N, false, REPLAY_GROUP2(ConjSubtrUpdateAA),      MODEL(vSubtr(a, vConj(b)))},
    {"MultUpdateAN",           R, E, N, false, REPLAY_GROUP2(MultUpdateAN),           MODEL(vMult(b, a))},
    {"MultUpdateAA",           R, R, N, false, REPLAY_GROUP2(MultUpdateAA),           MODEL(vMult(a, b))},
    {"DivUpdateAN",            R, E, N, false, REPLAY_GROUP2(DivUpdateAN),            MODEL(vMult(a, vInverse(b)))},
    {"DivRevUpdateAN",         R, E, N, false, REPLAY_GROUP2(DivRevUpdateAN),         MODEL(vDiv(b, a))},
    {"DivUpdateAA",            R, R, N, false, REPLAY_GROUP2(DivUpdateAA),            MODEL(vDiv(a, b))},
    {"AddAssignANA",           R, E, R, false, REPLAY_GROUP3(AddAssignANA),           MODEL(vAdd(b, a))},
    {"AddAssignAAA",           R, R, R, false, REPLAY_GROUP3(AddAssignAAA),           MODEL(vAdd(a, b))},
    {"SubtrAssignAAN",         R, E, R, false, REPLAY_GROUP3(SubtrAssignAAN),         MODEL(vSubtr(a, b))},
    {"SubtrAssignANA",         E, R, R, false, REPLAY_GROUP3(SubtrAssignANA),         MODEL(vSubtr(a, b))},
    {"SubtrAssignAAA",         R, R, R, false, REPLAY_GROUP3(SubtrAssignAAA),         MODEL(vSubtr(a, b))},
    {"MultAssignANA",          R, E, R, false, REPLAY_GROUP3(MultAssignANA),          MODEL(vMult(b, a))},
    {"MultAssignAAA",          R, R, R, false, REPLAY_GROUP3(MultAssignAAA),          MODEL(vMult(a, b))},
    {"DivAssignAAN",           R, E, R, false, REPLAY_GROUP3(DivAssignAAN),           MODEL(vMult(a, vInverse(b)))},
    {"DivAssignANA",           E, R, R, false, REPLAY_GROUP3(DivAssignANA),           MODEL(vDiv(a, b))},
    {"DivAssignAAA",           R, R, R, false, REPLAY_GROUP3(DivAssignAAA),           MODEL(vDiv(a, b))},
    {"MultAddUpdateAAN",       R, E, R, false, REPLAY_GROUP3(MultAddUpdateAAN),       MODEL(vMultAdd(d, b, a, false))},
    {"MultSubtrUpdateAAN",     R, E, R, false, REPLAY_GROUP3(MultSubtrUpdateAAN),     MODEL(vMultAdd(d, b, a, true))},
    {"ConjMultAddUpdateAAN",   R, E, R, false, REPLAY_GROUP3(ConjMultAddUpdateAAN),   MODEL(vMultAdd(d, b, vConj(a), false))},
    {"ConjMultSubtrUpdateAAN", R, E, R, false, REPLAY_GROUP3(ConjMultSubtrUpdateAAN), MODEL(vMultAdd(d, b, vConj(a), true))},
    {"MultAddUpdateNAA",       R, R, E, true,  REPLAY_GROUP3(MultAddUpdateNAA),       MODEL(vMultAdd(d, a, b, false))},
    {"MultSubtrUpdateNAA",     R, R, E, true,  REPLAY_GROUP3(MultSubtrUpdateNAA),     MODEL(vMultAdd(d, a, b, true))},
    {"ConjMultAddUpdateNAA",   R, R, E, true,  REPLAY_GROUP3(ConjMultAddUpdateNAA),   MODEL(vMultAdd(d, vConj(a), b, false))},
    {"ConjMultSubtrUpdateNAA", R, R, E, true,  REPLAY_GROUP3(ConjMultSubtrUpdateNAA), MODEL(vMultAdd(d, vConj(a), b, true))},
    // The inverses of the single classes: A's run in place, or into D's run of A's class.
    {"InverseUpdateA",         R, N, N, false, [](AIsotop& a, ulong n, AIsotop&, AIsotop&) { a.InverseUpdateA(n); },
                                                                                MODEL(vInverse(a))},
    {"InverseAssignAA",        R, N, R, false, [](AIsotop& a, ulong n, AIsotop&, AIsotop& d) { a.InverseAssignAA(n, d); },
                                                                                MODEL(a.bCx ? vQuotient(1.0f, a) : vInverse(a))},
};
// clang-format on

TEST(Block44, EveryArithmeticOverloadReplaysTheRoundings) {
  std::mt19937 random(20261214);
  const auto replay = [](const SCase& c, ulong n, const SSide& a, const SSide& b, SSide& dest) {
    Replay(c, n, a, b, dest);
    return kFlagsUnchecked;
  };
  CheckReplayTable<SSide>(aCases, kRounds, random, fDrawSingle<std::mt19937>, replay, bSameFloat);
  uiClearFpStatus();
}

// A complex run multiplied (or divided) by itself: every step reads both factors before it
// stores, so the result is the replay from the old values.
TEST(Block44, ComplexRunTimesItselfReadsTheOldValues) {
  std::mt19937 random(7);
  for (const bool bDiv : {false, true}) {
    for (int iRound = 0; iRound < kRounds; ++iRound) {
      SSide t;
      t.Fill(true, random, fDrawSingle<std::mt19937>);
      SSide want = t;
      for (uint64 k = 0; k < 17; ++k) {
        const uint64 p = t.unPosition(k);
        const SV v = t.vAt(p);
        want.Set(p, bDiv ? vDiv(v, v) : vMult(v, v));
      }
      CIsotopCopy run = t.Aim();
      if (bDiv)
        run->DivUpdateAA(17, *run);
      else
        run->MultUpdateAA(17, *run);
      for (std::size_t i = 0; i < t.a.size(); ++i) ASSERT_TRUE(bSameFloat(t.a[i], want.a[i])) << i;
    }
  }
  uiClearFpStatus();
}

}  // namespace
}  // namespace velmora
