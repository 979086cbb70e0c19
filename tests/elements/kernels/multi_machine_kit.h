#pragma once
// Single- and double-precision operands of the X·4 and X·8 blocks' three-operand tests: machine
// runs, real or complex, along their walk; their exact entries from MPFR; edge-biased values;
// exact values written in MPFR's syntax.
#include <bit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "elements/isotop.h"
#include "tests/elements/kernels/multi_models.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {

template <class P>
constexpr ulong kEntryWords = std::is_same_v<P, float> ? 1 : 2;

template <class P, bool bComplex>
using TMachineOf = std::conditional_t<std::is_same_v<P, float>, std::conditional_t<bComplex, CIsotopCompl4, CIsotopReal4>,
                                      std::conditional_t<bComplex, CIsotopCompl8, CIsotopReal8>>;

// A float or double run along its walk, in elements (a complex element is two parts).
template <class P, bool bComplex = false>
struct TMachineRun {
  static constexpr slong kParts = bComplex ? 2 : 1;
  TMachineRun(std::vector<P> in_v, slong in_sStride = 1, slong in_sIncrement = 0)
      : v(std::move(in_v)), sStride(in_sStride), sIncrement(in_sIncrement) {}
  AIsotop& Object() { return machine.roSetAtom(v.data(), sStride, sIncrement); }
  const P* p(uint64 k) const {
    return &v[std::size_t(kParts * (sint64(k) * sStride + sIncrement * sint64(k * (k ? k - 1 : 0) / 2)))];
  }
  const P& at(uint64 k) const { return *p(k); }
  std::vector<P> v;
  slong sStride, sIncrement;
  TMachineOf<P, bComplex> machine;
};

// The exact entry of a float ({1, 1}) or a double ({1, 2}) from MPFR; a NaN, an infinity, a
// denormal and both zeros give zero.
template <class P>
CQuarkValue Entered(P x) {
  if (!std::isnormal(x)) return CQuarkValue(1, kEntryWords<P>);
  CMp v(53);
  mpfr_set_d(v.v, double(x), MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, 1, kEntryWords<P>), 1, kEntryWords<P>);
}

// A pair's entry, part by part.
template <class P>
CQuarkValue EnteredPair(const P* p) {
  CQuarkValue v(1, kEntryWords<P>, 2);
  SetPart(v, true, Entered(p[0]));
  SetPart(v, false, Entered(p[1]));
  return v;
}

// Machine values biased to the edges: wild values, both zeros, the normal range's ends, small
// integers, random patterns and exponents near 1.
template <class P>
P Draw(CQuarkSource& src) {
  using L = std::numeric_limits<P>;
  static const P aEdges[] = {P(0), -P(0), P(1), P(-1), L::quiet_NaN(), L::infinity(), -L::infinity(),
                             L::denorm_min(), -L::denorm_min(), L::max(), L::min(), -L::min(), P(0.1)};
  constexpr bool bFloat = std::is_same_v<P, float>;
  switch (src.Below(4)) {
    case 0: return aEdges[src.Below(std::size(aEdges))];
    case 1: return P(int(src.Below(4097)) - 2048);
    case 2:
      if constexpr (bFloat) return std::bit_cast<float>(src.Word());
      else return std::bit_cast<double>(std::uint64_t(src.Word()) << 32 | src.Word());
    default:
      if constexpr (bFloat)
        return std::bit_cast<float>((src.Word() & 0x807FFFFFu) | std::uint32_t(117 + src.Below(20)) << 23);
      else
        return std::bit_cast<double>(((std::uint64_t(src.Word()) << 32 | src.Word()) & 0x800FFFFFFFFFFFFFull) |
                                     std::uint64_t(1013 + src.Below(20)) << 52);
  }
}

// An exact binary number in MPFR's syntax ("-0x1p200") in the layout {E, M}.
inline CQuarkValue Value(const std::string& in_s, ulong E, ulong M) {
  if (in_s == "0") return CQuarkValue(E, M);
  CMp v(2000);
  mpfr_set_str(v.v, in_s.c_str(), 0, MPFR_RNDN);
  return FromExpected(Exact(v.v, 0, E, M), E, M);
}

// "x, y, z" as its items.
inline std::vector<std::string> Split(const std::string& in_s) {
  std::vector<std::string> v;
  std::size_t p = 0;
  for (std::size_t q; (q = in_s.find(", ", p)) != std::string::npos; p = q + 2) v.push_back(in_s.substr(p, q - p));
  v.push_back(in_s.substr(p));
  return v;
}

// The groups, with which operand is a run; an accumulating group has no assignment model.
enum class EThree { Assign, MultAdd, MultSubtr };
struct SThreeGroup {
  const char* zName;
  EThree e;
  EAssign eAssign;
  bool bRunA, bRunB, bComplexD;
};
inline constexpr SThreeGroup aThreeGroups[] = {
    {"ComplexAssignNNN", EThree::Assign, EAssign::Parts, false, false, true},
    {"ComplexAssignAAA", EThree::Assign, EAssign::Parts, true, true, true},
    {"AddAssignANA", EThree::Assign, EAssign::AddANA, true, false, false},
    {"SubtrAssignAAN", EThree::Assign, EAssign::SubtrAAN, true, false, false},
    {"SubtrAssignANA", EThree::Assign, EAssign::SubtrANA, false, true, false},
    {"SubtrAssignAAA", EThree::Assign, EAssign::SubtrAAA, true, true, false},
    {"MultAssignANA", EThree::Assign, EAssign::MultANA, true, false, false},
    {"DivAssignAAN", EThree::Assign, EAssign::DivAAN, true, false, false},
    {"DivAssignANA", EThree::Assign, EAssign::DivANA, false, true, false},
    {"DivAssignAAA", EThree::Assign, EAssign::DivAAA, true, true, false},
    {"MultAddUpdateAAN", EThree::MultAdd, EAssign::Parts, true, false, false},
    {"MultSubtrUpdateAAN", EThree::MultSubtr, EAssign::Parts, true, false, false},
};

// The group called on A's object, as a container calls it.
inline void CallThree(const SThreeGroup& g, AIsotop& a, ulong n, AIsotop& b, AIsotop& d) {
  const std::string s = g.zName;
  if (s == "ComplexAssignNNN") return a.ComplexAssignNNN(b, d);
  if (s == "ComplexAssignAAA") return a.ComplexAssignAAA(n, b, d);
  if (s == "AddAssignANA") return a.AddAssignANA(n, b, d);
  if (s == "SubtrAssignAAN") return a.SubtrAssignAAN(n, b, d);
  if (s == "SubtrAssignANA") return a.SubtrAssignANA(n, b, d);
  if (s == "SubtrAssignAAA") return a.SubtrAssignAAA(n, b, d);
  if (s == "MultAssignANA") return a.MultAssignANA(n, b, d);
  if (s == "DivAssignAAN") return a.DivAssignAAN(n, b, d);
  if (s == "DivAssignANA") return a.DivAssignANA(n, b, d);
  if (s == "DivAssignAAA") return a.DivAssignAAA(n, b, d);
  if (s == "MultAddUpdateAAN") return a.MultAddUpdateAAN(n, b, d);
  return a.MultSubtrUpdateAAN(n, b, d);
}

// One step on the models: d := a op b, or d ± a·b.
inline void ModelThree(const SThreeGroup& g, CQuarkValue& d, const CQuarkValue& a, const CQuarkValue& b, ulong& flags,
                       const CQuarkValue* in_pReciprocal = nullptr) {
  if (g.e == EThree::Assign) return ModelAssign3(g.eAssign, d, a, b, in_pReciprocal, flags);
  ModelTerm(d, a, b, g.e == EThree::MultSubtr, false, flags);
}

// Where B lies: its own run, D's run itself (B a run), or one element of D's run (B single).
enum class EShare { Apart, DIsB, BInD };

inline const SRunShape kShapes[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 20}, {2, 1}, {2, 3}};
inline constexpr ulong kCounts[] = {0, 1, 17};

inline SRunShape Shape(CQuarkSource& src, bool in_bComplex) { return DrawShape(src, kShapes, in_bComplex); }

template <class P, bool bComplexA>
CQuarkValue EnteredAt(const TMachineRun<P, bComplexA>& A, uint64 k) {
  if constexpr (bComplexA) return EnteredPair(A.p(k));
  else return Entered(A.at(k));
}

// One call of group g on random operands (B complex or real, D complex when any operand is or
// the group assembles one), against the models step by step: D's words and the flags exact, A
// and a B apart untouched. D may be B's run or hold a single B, when their kinds agree.
template <class P, bool bComplexA>
void ReplayThreeCall(const SThreeGroup& g, bool bComplexB, CQuarkSource& src) {
  const bool bSingles = !g.bRunA && !g.bRunB, bComplexD = g.bComplexD || bComplexA || bComplexB;
  const uint64 n = bSingles ? 1 : kCounts[src.Below(3)];
  EShare eShare = EShare::Apart;
  if (bComplexB == bComplexD && n > 0 && src.Below(3) == 0) eShare = g.bRunB ? EShare::DIsB : EShare::BInD;
  SRunShape sb = Shape(src, bComplexB);
  if (bSingles) sb.sIncrement = 0;
  SRunShape sd = eShare == EShare::Apart ? Shape(src, bComplexD) : sb;
  if (eShare == EShare::Apart && src.Below(2)) {  // often one layout: the fast terms
    sd.E = sb.E;
    sd.M = sb.M;
  }
  if (bSingles) sd.sIncrement = 0;
  CRun B(sb, g.bRunB || eShare != EShare::Apart ? n : 1), Dapart(sd, n);
  CRun& D = eShare == EShare::Apart ? Dapart : B;
  const uint64 j = eShare == EShare::BInD ? src.Below(n) : 0;  // B's element in D's run
  // A's values along a walk of its own.
  const slong sStride = src.Below(2) ? 1 : 3, sIncrement = bSingles || src.Below(3) ? 0 : 1;
  const uint64 m = std::max<uint64>(n, 1);
  std::vector<P> v(std::size_t(2 * m * (uint64(sStride) + uint64(sIncrement) * m)) + 2);
  for (P& x : v) x = Draw<P>(src);
  TMachineRun<P, bComplexA> A(v, sStride, sIncrement);
  // D and B drawn near A's exponents, so that sums and differences meet.
  const auto near = [&](uint64 k) {
    const CQuarkValue e = Entered(A.p(g.bRunA ? k : 0)[0]);
    return e.bIsZero() ? s128(0) : sGetExponent(e);
  };
  for (uint64 k = 0; k < m; ++k) {
    if (eShare != EShare::DIsB) D.SetElement(k, Draw(src, sd, near(k), src.Below(3) != 0));
    if (eShare != EShare::BInD && (g.bRunB || k == 0)) B.SetElement(k, Draw(src, sb, near(k), src.Below(4) != 0));
  }
  // The model, each step reading B where it lies at that moment; a complex B's reciprocal once.
  std::vector<CQuarkValue> vD;
  for (uint64 k = 0; k < n; ++k) vD.push_back(D.Element(k));
  std::vector<CQuarkValue> vB0;
  for (uint64 k = 0; k < (g.bRunB ? n : 1); ++k) vB0.push_back(B.Element(eShare == EShare::BInD ? j : k));
  ulong unFlags = 0;
  CQuarkValue w(sd.E, sd.M, 2);
  if (g.eAssign == EAssign::DivAAN && bComplexB) w = Reciprocal(vB0[0], sd.E, sd.M, unFlags);
  for (uint64 k = 0; k < n; ++k) {
    const CQuarkValue b = eShare == EShare::BInD ? vD[j] : eShare == EShare::DIsB ? vD[k] : vB0[g.bRunB ? k : 0];
    ModelThree(g, vD[k], EnteredAt(A, g.bRunA ? k : 0), b, unFlags, &w);
  }
  const std::vector<ulong> vBWords = B.vWords;
  const ulong unGot = unFlagsOf([&] {
    CIsotopCopy ob(B.rObject(j)), od(D.rObject(0));
    CallThree(g, A.Object(), ulong(n), *ob, *od);
  });
  for (uint64 k = 0; k < n; ++k)
    ASSERT_EQ(Words(D.Element(k)), Words(vD[k])) << "step " << k << " complex A " << bComplexA << " B " << bComplexB
                                                  << " layouts B {" << sb.E << ", " << sb.M << "} D {" << sd.E << ", "
                                                  << sd.M << "}";
  EXPECT_EQ(unGot, unFlags);
  EXPECT_EQ(std::memcmp(A.v.data(), v.data(), sizeof(P) * v.size()), 0);
  if (eShare == EShare::Apart) {
    EXPECT_EQ(B.vWords, vBWords);
  }
}

// in_call(g, src) for every group g of the table, in_nCases seeds each.
template <class P, class Call>
void ReplayThreeGroups(std::uint64_t in_unSeed, int in_nCases, Call in_call) {
  for (std::size_t gi = 0; gi < std::size(aThreeGroups); ++gi) {
    const SThreeGroup& g = aThreeGroups[gi];
    SCOPED_TRACE(g.zName);
    ForEachSeed(in_unSeed + gi, in_nCases, [&](CQuarkSource& src) { in_call(g, src); });
  }
}

}  // namespace velmora::test
