// Every computing overload of the double-precision block, and the run operations of the double
// classes, through their groups against the plain double replay
// (tests/elements/kernels/double_replay.h), value and status flag for flag: random and edge
// operands (signed zeros, subnormals, infinities, NaN, near 2^1024), each run on a walk of
// stride 1, stride 3 or packed increment 1, n = 0, 1, 17; the elements off the walks and the
// operands keep their patterns.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/elements/kernels/double_replay.h"
#include "tests/elements/kernels/run_replay.h"

namespace velmora {
namespace {

using namespace test;

// Both tests take this count; the self-operand test below spends it anew on each of its four
// operations.
constexpr int kRounds = kReplayRounds;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Random doubles biased to the edges.
double dDraw(std::mt19937_64& io_rRandom) {
  // The list pairs neighbours where rounding or range changes: the largest double and the one just
  // below it, the largest subnormal beside the smallest normal. 9007199254740993.0 is 2^53 + 1,
  // which no double holds, so the literal itself rounds to 2^53.
  static const double aEdges[] = {0.0, -0.0, 1.0, -1.0, 1.7976931348623157e308, -1.7976931348623157e308,
                                  1.7976931348623155e308, 2.2471164185778946e307, -8.98846567431158e307,
                                  4.9406564584124654e-324, -4.9406564584124654e-324, 2.2250738585072009e-308,
                                  2.2250738585072014e-308, -2.2250738585072014e-308, kInf, -kInf,
                                  std::numeric_limits<double>::quiet_NaN(), 9007199254740993.0, 0.5, 3.0};
  // The two low bits choose one of four kinds of value with equal chance; the choice inside a kind
  // uses bits 8 and up, so it does not depend on the kind.
  const std::uint64_t u = io_rRandom();
  if (u % 4 == 0) return aEdges[(u >> 8) % std::size(aEdges)];
  // Integers from -2048 to 2048. The remainder is cast to int before the subtraction, since in
  // unsigned arithmetic a remainder of 0 less 2048 would wrap to a huge number. Sums and products
  // of two such values are exact, so equal operands and exact cancellations turn up often.
  if (u % 4 == 1) return static_cast<double>(static_cast<int>((u >> 8) % 4097) - 2048);
  // Only the last two kinds take a second number from the generator, so changing the share of a
  // kind shifts every later draw of the sequence.
  const std::uint64_t r = io_rRandom();
  // Any 64-bit pattern at all, which spreads exponents over the full range and now and then gives
  // a NaN with an arbitrary payload.
  if (u % 4 == 2) return std::bit_cast<double>(r);
  // Sign and fraction come from r, the biased exponent from 1013 to 1032, so magnitudes lie from
  // 2^-10 to just below 2^10. For example, a remainder of 10 gives exponent 1023 and a magnitude
  // in [1, 2). The shift binds tighter than the bitwise or, so only the exponent moves.
  return std::bit_cast<double>((r & 0x800FFFFFFFFFFFFFull) | (1013 + (u >> 8) % 20) << 52);
}

using SCase = TReplayCase<SD>;
using SSide = TSide<double, SD, theIsotopReal8, theIsotopCompl8>;

// Takes a single macro argument. Braces do not shield commas from the preprocessor, so a model
// written as SD{x, y, z} needs its own parentheses, as in the UpdateAN row.
#define MODEL(expr) REPLAY_MODEL(SD, expr)

// The roles of A, B and D, in that order, in the rows below. The N in a method's name is something
// else: UpdateAN has the row R, E, N, because its B is a single element and it has no D.
constexpr ERole N = ERole::None, E = ERole::Element, R = ERole::Run;

// clang-format off
const SCase aCases[] = {
    {"UpdateAN",               R, E, N, false, REPLAY_GROUP2(UpdateAN),               MODEL((SD{b.re, a.bCx && b.bCx ? b.im : 0.0, a.bCx}))},
    {"UpdateAA",               R, R, N, false, REPLAY_GROUP2(UpdateAA),               MODEL((SD{b.re, a.bCx && b.bCx ? b.im : 0.0, a.bCx}))},
    {"ConjUpdateAN",           R, E, N, false, REPLAY_GROUP2(ConjUpdateAN),           MODEL((SD{b.re, a.bCx && b.bCx ? dFlip(b.im) : 0.0, a.bCx}))},
    {"ConjUpdateAA",           R, R, N, false, REPLAY_GROUP2(ConjUpdateAA),           MODEL((SD{b.re, a.bCx && b.bCx ? dFlip(b.im) : 0.0, a.bCx}))},
    {"AddUpdateAN",            R, E, N, false, REPLAY_GROUP2(AddUpdateAN),            MODEL(dAdd(a, b))},
    {"AddUpdateAA",            R, R, N, false, REPLAY_GROUP2(AddUpdateAA),            MODEL(dAdd(a, b))},
    {"ConjAddUpdateAA",        R, R, N, false, REPLAY_GROUP2(ConjAddUpdateAA),        MODEL(dAdd(a, dConj(b)))},
    {"SubtrUpdateAN",          R, E, N, false, REPLAY_GROUP2(SubtrUpdateAN),          MODEL(dSubtr(a, b))},
    {"SubtrRevUpdateAN",       R, E, N, false, REPLAY_GROUP2(SubtrRevUpdateAN),       MODEL(dSubtr(b, a))},
    {"SubtrUpdateAA",          R, R, N, false, REPLAY_GROUP2(SubtrUpdateAA),          MODEL(dSubtr(a, b))},
    {"ConjSubtrUpdateAA",      R, R, N, false, REPLAY_GROUP2(ConjSubtrUpdateAA),      MODEL(dSubtr(a, dConj(b)))},
    {"MultUpdateAN",           R, E, N, false, REPLAY_GROUP2(MultUpdateAN),           MODEL(dMult(a, b))},
    {"MultUpdateAA",           R, R, N, false, REPLAY_GROUP2(MultUpdateAA),           MODEL(dMult(a, b))},
    {"DivUpdateAN",            R, E, N, false, REPLAY_GROUP2(DivUpdateAN),            MODEL(dMult(a, dInverse(b))), true},
    {"DivRevUpdateAN",         R, E, N, false, REPLAY_GROUP2(DivRevUpdateAN),         MODEL(dDiv(b, a))},
    {"DivUpdateAA",            R, R, N, false, REPLAY_GROUP2(DivUpdateAA),            MODEL(dDiv(a, b))},
    {"ComplexAssignAAA",       R, R, R, false, REPLAY_GROUP3(ComplexAssignAAA),       MODEL((SD{a.re, b.re, true}))},
    {"AddAssignANA",           R, E, R, false, REPLAY_GROUP3(AddAssignANA),           MODEL(dAdd(b, a))},
    {"AddAssignAAA",           R, R, R, false, REPLAY_GROUP3(AddAssignAAA),           MODEL(dAdd(b, a))},
    {"SubtrAssignAAN",         R, E, R, false, REPLAY_GROUP3(SubtrAssignAAN),         MODEL(dSubtr(a, b))},
    {"SubtrAssignANA",         E, R, R, false, REPLAY_GROUP3(SubtrAssignANA),         MODEL(dSubtr(a, b))},
    {"SubtrAssignAAA",         R, R, R, false, REPLAY_GROUP3(SubtrAssignAAA),         MODEL(dSubtr(a, b))},
    {"MultAssignANA",          R, E, R, false, REPLAY_GROUP3(MultAssignANA),          MODEL(dMult(a, b))},
    {"MultAssignAAA",          R, R, R, false, REPLAY_GROUP3(MultAssignAAA),          MODEL(dMult(a, b))},
    {"DivAssignAAN",           R, E, R, false, REPLAY_GROUP3(DivAssignAAN),           MODEL(dMult(a, dInverse(b))), true},
    {"DivAssignANA",           E, R, R, false, REPLAY_GROUP3(DivAssignANA),           MODEL(dDiv(a, b))},
    {"DivAssignAAA",           R, R, R, false, REPLAY_GROUP3(DivAssignAAA),           MODEL(dDiv(a, b))},
    {"MultAddUpdateAAN",       R, E, R, false, REPLAY_GROUP3(MultAddUpdateAAN),       MODEL(dMultAdd(d, b, a, false))},
    {"MultSubtrUpdateAAN",     R, E, R, false, REPLAY_GROUP3(MultSubtrUpdateAAN),     MODEL(dMultAdd(d, b, a, true))},
    {"ConjMultAddUpdateAAN",   R, E, R, false, REPLAY_GROUP3(ConjMultAddUpdateAAN),   MODEL(dMultAdd(d, b, dConj(a), false))},
    {"ConjMultSubtrUpdateAAN", R, E, R, false, REPLAY_GROUP3(ConjMultSubtrUpdateAAN), MODEL(dMultAdd(d, b, dConj(a), true))},
    {"MultAddUpdateNAA",       R, R, E, true,  REPLAY_GROUP3(MultAddUpdateNAA),       MODEL(dMultAdd(d, a, b, false))},
    {"MultSubtrUpdateNAA",     R, R, E, true,  REPLAY_GROUP3(MultSubtrUpdateNAA),     MODEL(dMultAdd(d, a, b, true))},
    {"ConjMultAddUpdateNAA",   R, R, E, true,  REPLAY_GROUP3(ConjMultAddUpdateNAA),   MODEL(dMultAdd(d, dConj(a), b, false))},
    {"ConjMultSubtrUpdateNAA", R, R, E, true,  REPLAY_GROUP3(ConjMultSubtrUpdateNAA), MODEL(dMultAdd(d, dConj(a), b, true))},
    // The run operations of the double classes: A's run in place, or into D's run of A's class.
    {"NegateUpdateA",          R, N, N, false, REPLAY_UNARY(a.NegateUpdateA(n)),      MODEL((SD{dFlip(a.re), a.bCx ? dFlip(a.im) : 0.0, a.bCx}))},
    {"InverseUpdateA",         R, N, N, false, REPLAY_UNARY(a.InverseUpdateA(n)),     MODEL(dInverse(a))},
    {"ConjUpdateA",            R, N, N, false, REPLAY_UNARY(a.ConjUpdateA(n)),        MODEL(dConj(a))},
    {"AssignAA",               R, N, R, false, REPLAY_UNARY(a.AssignAA(n, d)),        MODEL(a)},
    {"NegateAssignAA",         R, N, R, false, REPLAY_UNARY(a.NegateAssignAA(n, d)),  MODEL((SD{dFlip(a.re), a.bCx ? dFlip(a.im) : 0.0, a.bCx}))},
    {"InverseAssignAA",        R, N, R, false, REPLAY_UNARY(a.InverseAssignAA(n, d)), MODEL(dInverse(a))},
    {"ConjAssignAA",           R, N, R, false, REPLAY_UNARY(a.ConjAssignAA(n, d)),    MODEL(dConj(a))},
};
// clang-format on

// Expected values, from each step's model on the operands' original values; answers the flags
// the replay raised.
ulong unReplay(const SCase& in_c, ulong in_n, const SSide& in_a, const SSide& in_b, SSide& io_rDest) {
  // Status flags are sticky, so whatever the kernel or an earlier case raised must go before the
  // replay starts.
  uiClearFpStatus();
  // These rows multiply by an inverse formed once, before the first step. With n = 0 no step would
  // raise its flags, yet dividing an empty run by 0 still reports a zero divide. For longer runs
  // the extra inverse repeats flags the steps raise anyway.
  if (in_c.bHeldDivisor) {
    const SD inverse = dInverse(in_b.vAt(0));
    // The compiler does not count status flags as a result and could drop the division. An empty
    // asm statement that takes both parts in SSE registers forces them to be computed.
    asm volatile("" : : "x"(inverse.re), "x"(inverse.im));  // formed, though unused
  }
  Replay(in_c, in_n, in_a, in_b, io_rDest);
  return uiClearFpStatus();
}

TEST(Block88, EveryComputingEntryReplaysValuesAndFlags) {
  std::mt19937_64 random(20261214);
  // The comparison goes through bSameDouble because a plain == would fail on matching NaN results
  // and would accept +0 for -0.
  CheckReplayTable<SSide>(aCases, kRounds, random, dDraw, unReplay, bSameDouble);
}

// A complex run multiplied or divided by itself, in place and into itself as a third run: every
// step reads both factors before it stores, so the result is the replay from the old values.
TEST(Block88, ARunWithItselfReadsTheOldValues) {
  std::mt19937_64 random(7);
  // The low bit of iOp picks product or quotient, the next bit picks in place or the three-operand
  // form; the model line and the switch below must agree on this.
  for (int iOp = 0; iOp < 4; ++iOp) {
    for (int iRound = 0; iRound < kRounds; ++iRound) {
      SSide t;
      t.Fill(true, random, dDraw);
      // Copied after the fill, so places off the walk hold their original values in both, and the
      // final comparison also catches a stray store.
      SSide want = t;
      for (uint64 k = 0; k < 17; ++k) {
        const uint64 p = t.unPosition(k);
        // Read from t, which stays unchanged until the kernel runs, and not from want, which is
        // being overwritten.
        const SD v = t.vAt(p);
        // A quotient of an element by itself is not assumed to be 1: zeros, infinities and NaN are
        // among the draws, so the model decides.
        want.Set(p, iOp % 2 == 0 ? dMult(v, v) : dDiv(v, v));
      }
      CIsotopCopy run = t.Aim();
      switch (iOp) {
        // With v = 2 + 3i the square is -5 + 12i. Storing the real part first and then reading it
        // again would give an imaginary part of -15 - 15 = -30.
        case 0: run->MultUpdateAA(17, *run); break;
        case 1: run->DivUpdateAA(17, *run); break;
        case 2: run->MultAssignAAA(17, *run, *run); break;
        default: run->DivAssignAAA(17, *run, *run); break;
      }
      // Walks the whole array, so i is the index of a double in it and not a step of the run.
      for (std::size_t i = 0; i < t.a.size(); ++i) ASSERT_TRUE(bSameDouble(t.a[i], want.a[i])) << iOp << " " << i;
    }
  }
  // Only values are compared here; the flags left by the random operands are dropped so that they
  // do not reach a later test.
  uiClearFpStatus();
}

}  // namespace
}  // namespace velmora
