// Every arithmetic overload of the single-precision block, and the inverses of the single
// classes, through their groups against the MPFR replay (tests/elements/kernels/single_replay.h):
// random and edge operands, each run on a walk of stride 1, stride 3 or packed increment 1,
// n = 0, 1, 17; the elements off the walks and the operands keep their patterns.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/elements/kernels/single_replay.h"

namespace velmora {
namespace {

using namespace test;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 12;
#else
constexpr int kRounds = 150;
#endif

enum class ERole { None, Element, Run };
using FCall = void (*)(AIsotop& io_rA, ulong in_n, AIsotop& io_rB, AIsotop& io_rD);
using FModel = SV (*)(const SV& a, const SV& b, const SV& d);

struct SCase {
  const char* zName;
  ERole eA, eB, eD;  // eD None: the result goes into A's run
  bool bFold;        // a dot product: D one element, the model folded over k
  FCall call;
  FModel model;
};

#define GROUP2(g) [](AIsotop& a, ulong n, AIsotop& b, AIsotop&) { a.g(n, b); }
#define GROUP3(g) [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.g(n, b, d); }
#define MODEL(expr) [](const SV& a, const SV& b, const SV& d) -> SV { (void)a, (void)b, (void)d; return expr; }

constexpr ERole N = ERole::None, E = ERole::Element, R = ERole::Run;

// clang-format off
const SCase aCases[] = {
    {"AddUpdateAN",            R, E, N, false, GROUP2(AddUpdateAN),            MODEL(vAdd(a, b))},
    {"AddUpdateAA",            R, R, N, false, GROUP2(AddUpdateAA),            MODEL(vAdd(a, b))},
    {"ConjAddUpdateAA",        R, R, N, false, GROUP2(ConjAddUpdateAA),        MODEL(vAdd(a, vConj(b)))},
    {"SubtrUpdateAN",          R, E, N, false, GROUP2(SubtrUpdateAN),          MODEL(vSubtr(a, b))},
    {"SubtrRevUpdateAN",       R, E, N, false, GROUP2(SubtrRevUpdateAN),       MODEL(vSubtr(b, a))},
    {"SubtrUpdateAA",          R, R, N, false, GROUP2(SubtrUpdateAA),          MODEL(vSubtr(a, b))},
    {"ConjSubtrUpdateAA",      R, R, N, false, GROUP2(ConjSubtrUpdateAA),      MODEL(vSubtr(a, vConj(b)))},
    {"MultUpdateAN",           R, E, N, false, GROUP2(MultUpdateAN),           MODEL(vMult(b, a))},
    {"MultUpdateAA",           R, R, N, false, GROUP2(MultUpdateAA),           MODEL(vMult(a, b))},
    {"DivUpdateAN",            R, E, N, false, GROUP2(DivUpdateAN),            MODEL(vMult(a, vInverse(b)))},
    {"DivRevUpdateAN",         R, E, N, false, GROUP2(DivRevUpdateAN),         MODEL(vDiv(b, a))},
    {"DivUpdateAA",            R, R, N, false, GROUP2(DivUpdateAA),            MODEL(vDiv(a, b))},
    {"AddAssignANA",           R, E, R, false, GROUP3(AddAssignANA),           MODEL(vAdd(b, a))},
    {"AddAssignAAA",           R, R, R, false, GROUP3(AddAssignAAA),           MODEL(vAdd(a, b))},
    {"SubtrAssignAAN",         R, E, R, false, GROUP3(SubtrAssignAAN),         MODEL(vSubtr(a, b))},
    {"SubtrAssignANA",         E, R, R, false, GROUP3(SubtrAssignANA),         MODEL(vSubtr(a, b))},
    {"SubtrAssignAAA",         R, R, R, false, GROUP3(SubtrAssignAAA),         MODEL(vSubtr(a, b))},
    {"MultAssignANA",          R, E, R, false, GROUP3(MultAssignANA),          MODEL(vMult(b, a))},
    {"MultAssignAAA",          R, R, R, false, GROUP3(MultAssignAAA),          MODEL(vMult(a, b))},
    {"DivAssignAAN",           R, E, R, false, GROUP3(DivAssignAAN),           MODEL(vMult(a, vInverse(b)))},
    {"DivAssignANA",           E, R, R, false, GROUP3(DivAssignANA),           MODEL(vDiv(a, b))},
    {"DivAssignAAA",           R, R, R, false, GROUP3(DivAssignAAA),           MODEL(vDiv(a, b))},
    {"MultAddUpdateAAN",       R, E, R, false, GROUP3(MultAddUpdateAAN),       MODEL(vMultAdd(d, b, a, false))},
    {"MultSubtrUpdateAAN",     R, E, R, false, GROUP3(MultSubtrUpdateAAN),     MODEL(vMultAdd(d, b, a, true))},
    {"ConjMultAddUpdateAAN",   R, E, R, false, GROUP3(ConjMultAddUpdateAAN),   MODEL(vMultAdd(d, b, vConj(a), false))},
    {"ConjMultSubtrUpdateAAN", R, E, R, false, GROUP3(ConjMultSubtrUpdateAAN), MODEL(vMultAdd(d, b, vConj(a), true))},
    {"MultAddUpdateNAA",       R, R, E, true,  GROUP3(MultAddUpdateNAA),       MODEL(vMultAdd(d, a, b, false))},
    {"MultSubtrUpdateNAA",     R, R, E, true,  GROUP3(MultSubtrUpdateNAA),     MODEL(vMultAdd(d, a, b, true))},
    {"ConjMultAddUpdateNAA",   R, R, E, true,  GROUP3(ConjMultAddUpdateNAA),   MODEL(vMultAdd(d, vConj(a), b, false))},
    {"ConjMultSubtrUpdateNAA", R, R, E, true,  GROUP3(ConjMultSubtrUpdateNAA), MODEL(vMultAdd(d, vConj(a), b, true))},
    // The inverses of the single classes: A's run in place, or into D's run of A's class.
    {"InverseUpdateA",         R, N, N, false, [](AIsotop& a, ulong n, AIsotop&, AIsotop&) { a.InverseUpdateA(n); },
                                                                                MODEL(vInverse(a))},
    {"InverseAssignAA",        R, N, R, false, [](AIsotop& a, ulong n, AIsotop&, AIsotop& d) { a.InverseAssignAA(n, d); },
                                                                                MODEL(a.bCx ? vQuotient(1.0f, a) : vInverse(a))},
};
// clang-format on

struct SWalk {
  slong sStride, sIncrement;
};
constexpr SWalk aWalks[] = {{1, 0}, {3, 0}, {1, 1}};

// One operand or destination: its buffer, its class and its walk (an element sits at 0).
struct SSide {
  std::vector<float> a;
  bool bCx = false;
  SWalk walk{1, 0};

  SV vAt(uint64 in_i) const { return bCx ? SV{a[2 * in_i], a[2 * in_i + 1], true} : SV{a[in_i], 0, false}; }
  void Set(uint64 in_i, const SV& in_v) {
    if (bCx) {
      a[2 * in_i] = in_v.re;
      a[2 * in_i + 1] = in_v.im;
    } else {
      a[in_i] = in_v.re;
    }
  }
  uint64 unPosition(uint64 in_k) const {
    uint64 p = 0;
    for (uint64 j = 0; j < in_k; ++j) p += static_cast<uint64>(walk.sStride + static_cast<slong>(j) * walk.sIncrement);
    return p;
  }
  CIsotopCopy Aim() {
    AIsotop& r = bCx ? static_cast<AIsotop&>(theIsotopCompl4) : theIsotopReal4;
    r.roSetAtom(a.data(), walk.sStride, walk.sIncrement);
    return CIsotopCopy(r);
  }
};

void Fill(SSide& io_r, bool in_bCx, std::mt19937& io_rRandom) {
  io_r.bCx = in_bCx;
  io_r.a.resize(in_bCx ? 400 : 200);
  for (float& f : io_r.a) f = fDrawSingle(io_rRandom);
  io_r.walk = aWalks[io_rRandom() % std::size(aWalks)];
}

// Expected: each step's model from the operands' original values.
void Replay(const SCase& in_c, ulong in_n, const SSide& in_a, const SSide& in_b, SSide& io_rDest) {
  const auto at = [](const SSide& s, ERole e, uint64 k) { return e == ERole::Run ? s.vAt(s.unPosition(k)) : s.vAt(0); };
  if (in_c.bFold) {
    SV acc = io_rDest.vAt(0);
    for (uint64 k = 0; k < in_n; ++k) acc = in_c.model(at(in_a, in_c.eA, k), at(in_b, in_c.eB, k), acc);
    io_rDest.Set(0, acc);
    return;
  }
  const SSide dOld = io_rDest;
  for (uint64 k = 0; k < in_n; ++k) {
    const uint64 p = dOld.unPosition(k);
    SV v = in_c.model(at(in_a, in_c.eA, k), in_c.eB == ERole::None ? SV{} : at(in_b, in_c.eB, k), dOld.vAt(p));
    v.bCx = dOld.bCx;
    io_rDest.Set(p, v);
  }
}

void ExpectSame(const std::vector<float>& in_got, const std::vector<float>& in_want, const char* in_zWhat,
                const SCase& in_c, bool in_bB, bool in_bA, ulong in_n, int in_iRound) {
  for (std::size_t i = 0; i < in_got.size(); ++i)
    ASSERT_TRUE(bSameFloat(in_got[i], in_want[i]))
        << in_c.zName << " B " << (in_bB ? "C4" : "R4") << " A " << (in_bA ? "C4" : "R4") << " n " << in_n
        << " round " << in_iRound << ": " << in_zWhat << "[" << i << "] = " << in_got[i] << ", want " << in_want[i];
}

TEST(Block44, EveryArithmeticOverloadReplaysTheRoundings) {
  std::mt19937 random(20261214);
  for (const SCase& c : aCases) {
    for (const bool bB : {false, true}) {
      for (const bool bA : {false, true}) {
        if (c.eB == ERole::None && bB) continue;
        if (c.eD == ERole::None && c.eB != ERole::None && bB && !bA) continue;  // refused (301)
        for (int iRound = 0; iRound < kRounds; ++iRound) {
          for (const ulong n : {0u, 1u, 17u}) {
            SSide a, b, d;
            Fill(a, bA, random);
            Fill(b, bB, random);
            Fill(d, c.eB == ERole::None ? bA : bA || bB, random);
            if (c.eA == ERole::Element) a.walk = {1, 0};
            if (c.eB == ERole::Element) b.walk = {1, 0};
            if (c.eD == ERole::Element) d.walk = {1, 0};
            SSide wantA = a, wantB = b, wantD = d;
            Replay(c, n, a, b, c.eD == ERole::None ? wantA : wantD);

            CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD = d.Aim();
            c.call(*isoA, n, *isoB, *isoD);
            ExpectSame(a.a, wantA.a, "A", c, bB, bA, n, iRound);
            ExpectSame(b.a, wantB.a, "B", c, bB, bA, n, iRound);
            ExpectSame(d.a, wantD.a, "D", c, bB, bA, n, iRound);
          }
        }
      }
    }
  }
  uiClearFpStatus();
}

// A complex run multiplied (or divided) by itself: every step reads both factors before it
// stores, so the result is the replay from the old values.
TEST(Block44, ComplexRunTimesItselfReadsTheOldValues) {
  std::mt19937 random(7);
  for (const bool bDiv : {false, true}) {
    for (int iRound = 0; iRound < kRounds; ++iRound) {
      SSide t;
      Fill(t, true, random);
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
