#pragma once
// The harness of the machine blocks' replay tests: operand runs of one precision on plain,
// strided and packed walks, a table row per group (which operand is an element or a run, the
// group's call and the formula of one step), and the replay of a row on the operands' original
// values. Each block's test brings its own element values and formulas.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/case_counts.h"

namespace velmora::test {

enum class ERole { None, Element, Run };

struct SWalk {
  slong sStride, sIncrement;
};
inline constexpr SWalk aReplayWalks[] = {{1, 0}, {3, 0}, {1, 1}};

// One operand or destination of parts P, values V ({re, im, bCx}, made from and stored into
// parts P), aimed at by rReal or rComplex; an element sits at 0.
template <class P, class V, auto& rReal, auto& rComplex>
struct TSide {
  std::vector<P> a;
  bool bCx = false;
  SWalk walk{1, 0};

  static const char* zClass(bool in_bCx) {
    return in_bCx ? std::remove_reference_t<decltype(rComplex)>::kClassName
                  : std::remove_reference_t<decltype(rReal)>::kClassName;
  }
  V vAt(uint64 in_i) const { return bCx ? V{a[2 * in_i], a[2 * in_i + 1], true} : V{a[in_i], P(0), false}; }
  void Set(uint64 in_i, const V& in_v) {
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
    AIsotop& r = bCx ? static_cast<AIsotop&>(rComplex) : rReal;
    r.roSetAtom(a.data(), walk.sStride, walk.sIncrement);
    return CIsotopCopy(r);
  }
  // Random parts from in_draw (called with the random source, and a null P* when it draws
  // parts of more than one width) on a random walk.
  template <class Random, class Draw>
  void Fill(bool in_bCx, Random& io_rRandom, Draw in_draw) {
    bCx = in_bCx;
    a.resize(in_bCx ? 400 : 200);
    for (P& x : a) {
      if constexpr (std::is_invocable_v<Draw, Random&>) x = in_draw(io_rRandom);
      else x = in_draw(io_rRandom, static_cast<P*>(nullptr));
    }
    walk = aReplayWalks[io_rRandom() % std::size(aReplayWalks)];
  }
};

using FReplayCall = void (*)(AIsotop& io_rA, ulong in_n, AIsotop& io_rB, AIsotop& io_rD);

template <class V>
struct TReplayCase {
  const char* zName;
  ERole eA, eB, eD;  // eD None: the result goes into A's run
  bool bFold;        // a dot product: D one element, the model folded over k
  FReplayCall call;
  V (*model)(const V& a, const V& b, const V& d);
  bool bHeldDivisor = false;  // B's element is a divisor whose inverse is formed once, also for n = 0
};

// Expected: each step's model from the operands' original values.
template <class V, class SideA, class SideB, class SideD>
void Replay(const TReplayCase<V>& in_c, ulong in_n, const SideA& in_a, const SideB& in_b, SideD& io_rDest) {
  const auto at = [](const auto& s, ERole e, uint64 k) { return e == ERole::Run ? s.vAt(s.unPosition(k)) : s.vAt(0); };
  if (in_c.bFold) {
    V acc = io_rDest.vAt(0);
    for (uint64 k = 0; k < in_n; ++k) acc = in_c.model(at(in_a, in_c.eA, k), at(in_b, in_c.eB, k), acc);
    io_rDest.Set(0, acc);
    return;
  }
  const SideD dOld = io_rDest;
  for (uint64 k = 0; k < in_n; ++k) {
    const uint64 p = dOld.unPosition(k);
    V v = in_c.model(at(in_a, in_c.eA, k), in_c.eB == ERole::None ? V{} : at(in_b, in_c.eB, k), dOld.vAt(p));
    v.bCx = dOld.bCx;
    io_rDest.Set(p, v);
  }
}

// Every part the same value (bSame), else a failure naming the part and the context, which is
// formed only then.
template <class P, class Same, class Context>
void ExpectSameParts(const std::vector<P>& in_got, const std::vector<P>& in_want, Same in_bSame, Context in_context) {
  for (std::size_t i = 0; i < in_got.size(); ++i)
    ASSERT_TRUE(in_bSame(in_got[i], in_want[i]))
        << in_context() << ": [" << i << "] = " << in_got[i] << ", want " << in_want[i];
}

// Every row of a block's table with every kind of B and A (refused pairs left out) against its
// replay: random operands from in_draw, n = 0, 1, 17, every part of the three runs compared
// (bSame, called with two parts of one width). in_replay(row, n, a, b, dest) writes the expected
// values and answers the flags that the call must raise, or kFlagsUnchecked. The sides of A, B
// and a three-operand destination may differ in precision.
inline constexpr ulong kFlagsUnchecked = ~ulong{0};
template <class SideA, class SideB = SideA, class SideD = SideA, class V, std::size_t Rows, class Random, class Draw,
          class Replayer, class Same>
void CheckReplayTable(const TReplayCase<V> (&in_aCases)[Rows], int in_iRounds, Random& io_rRandom, Draw in_draw,
                      Replayer in_replay, Same in_bSame) {
  for (const TReplayCase<V>& c : in_aCases) {
    const bool bComplexAssign = std::string_view(c.zName) == "ComplexAssignAAA";
    for (const bool bB : {false, true}) {
      for (const bool bA : {false, true}) {
        if (c.eB == ERole::None && bB) continue;
        if (c.eD == ERole::None && c.eB != ERole::None && bB && !bA) continue;  // refused (301)
        if (bComplexAssign && (bA || bB)) continue;                             // refused (301)
        for (int iRound = 0; iRound < in_iRounds; ++iRound) {
          for (const ulong n : {0u, 1u, 17u}) {
            const auto context = [&](const char* in_zWhat) {
              return std::string(c.zName) + " B " + SideB::zClass(bB) + " A " + SideA::zClass(bA) + " n " +
                     std::to_string(n) + " round " +
                     std::to_string(iRound) + " " + in_zWhat;
            };
            SideA a;
            SideB b;
            SideD d;
            a.Fill(bA, io_rRandom, in_draw);
            b.Fill(bB, io_rRandom, in_draw);
            d.Fill(c.eB == ERole::None ? bA : bA || bB || bComplexAssign, io_rRandom, in_draw);
            if (c.eA == ERole::Element) a.walk = {1, 0};
            if (c.eB == ERole::Element) b.walk = {1, 0};
            if (c.eD == ERole::Element) d.walk = {1, 0};
            SideA wantA = a;
            SideB wantB = b;
            SideD wantD = d;
            const ulong unWant = c.eD == ERole::None ? in_replay(c, n, a, b, wantA) : in_replay(c, n, a, b, wantD);

            CIsotopCopy isoA = a.Aim(), isoB = b.Aim(), isoD = d.Aim();
            uiClearFpStatus();
            c.call(*isoA, n, *isoB, *isoD);
            const ulong unGot = uiClearFpStatus();
            ExpectSameParts(a.a, wantA.a, in_bSame, [&] { return context("A"); });
            ExpectSameParts(b.a, wantB.a, in_bSame, [&] { return context("B"); });
            ExpectSameParts(d.a, wantD.a, in_bSame, [&] { return context("D"); });
            if (unWant != kFlagsUnchecked) {
              ASSERT_EQ(unGot, unWant) << context("flags");
            }
          }
        }
      }
    }
  }
}

}  // namespace velmora::test

// Rounds of each replay table: fewer under the sanitizers, whose build is slow.
inline constexpr int kReplayRounds = velmora::test::nCasesOf(150, 12);

// Calls of a table row: a two- or three-operand group, or a single-object run operation.
#define REPLAY_GROUP2(g) [](AIsotop& a, ulong n, AIsotop& b, AIsotop&) { a.g(n, b); }
#define REPLAY_GROUP3(g) [](AIsotop& a, ulong n, AIsotop& b, AIsotop& d) { a.g(n, b, d); }
#define REPLAY_UNARY(call) [](AIsotop& a, ulong n, AIsotop&, AIsotop& d) { (void)d, (void)n; call; }
// A row's model over the value type V of its precision.
#define REPLAY_MODEL(V, expr) [](const V& a, const V& b, const V& d) -> V { (void)a, (void)b, (void)d; return expr; }
