#pragma once
// The operations of one single or double element-type object on its own run (and a partner's):
// negation, inversion, conjugation, roots, searches, copies, parts, swaps and the element norm,
// written once over the part type. Copies, swaps and parts move patterns, negations and
// conjugations flip sign bits: none of them raises a flag.
#include <cassert>
#include <limits>

#include "elements/isotop_status.h"
#include "elements/kernels/machine_loops.h"

namespace velmora::machine {

template <class C>
inline constexpr bool kComplexOf = TMachineTraits<C>::kComplex;

// The partner of a copy or a swap (the same class) and the destination of a part or a norm (the
// real class of the same precision).
template <class C>
C& rSameClass(AIsotop& io_r) {
  assert(io_r.unElementType() == C::kElementType);
  return static_cast<C&>(io_r);
}
template <class C>
using TRealOf = typename TIsotopOfCode<C::kElementType - (kComplexOf<C> ? 3 : 0)>::Type;
template <class C>
TRealOf<C>& rRealClass(AIsotop& io_r) {
  return rSameClass<TRealOf<C>>(io_r);
}

template <class C, class F>
void EachElement(C& io_r, ulong in_n, F&& in_f) {
  WalkRuns(in_n, in_f, io_r.sRun());
}
template <class C, class Other, class F>
void EachPair(C& io_r, Other& io_rOther, ulong in_n, F&& in_f) {
  WalkRuns(in_n, in_f, io_r.sRun(), io_rOther.sRun());
}

template <class C>
void NegateA(C& io_r, ulong in_n) {
  EachElement(io_r, in_n, [](TPart<C>* p) {
    p[0] = pNegated(p[0]);
    if constexpr (kComplexOf<C>) p[1] = pNegated(p[1]);
  });
}

template <class C>
void ConjA(C& io_r, ulong in_n) {
  if constexpr (kComplexOf<C>) EachElement(io_r, in_n, [](TPart<C>* p) { p[1] = pNegated(p[1]); });
}

// 1/x in working precision, one rounding; a complex element by the first variant of the
// inverse (the scaled reciprocal not rounded before either part is formed).
template <class C>
void InverseA(C& io_r, ulong in_n) {
  using P = TPart<C>;
  EachElement(io_r, in_n, [](P* p) {
    if constexpr (kComplexOf<C>) {
      const TValue<P, true> v = vInverse<P>(p[0], p[1]);
      p[0] = v.re;
      p[1] = v.im;
    } else {
      p[0] = static_cast<P>(1.0 / static_cast<double>(p[0]));
    }
  });
}

// dest[k] := 1/src[k]; a complex element by the second variant: the part formed first is
// stored and the other formed from it, after both source parts are read.
template <class C>
void InverseAssignAA(C& in_r, ulong in_n, AIsotop& io_rDest) {
  using P = TPart<C>;
  EachPair(in_r, rSameClass<C>(io_rDest), in_n, [](const P* ps, P* pd) {
    if constexpr (kComplexOf<C>) Quotient(1.0, ps[0], ps[1], pd);
    else pd[0] = static_cast<P>(1.0 / static_cast<double>(ps[0]));
  });
}

// Real roots in working precision: sqrt(x), and 1/sqrt(x) with the root not rounded first.
template <class C>
void RealSqrtN(C& io_r, bool in_bInverse) {
  using P = TPart<C>;
  P* p = static_cast<P*>(io_r.pvCurrent);
  const double s = std::sqrt(static_cast<double>(p[0]));
  p[0] = static_cast<P>(in_bInverse ? 1.0 / s : s);
}

// A part whose exponent field is 0 (a subnormal, or -0) becomes +0.
template <class P>
P pFlushed(P in_x) {
  constexpr TBits<P> kExponent = sizeof(P) == 4 ? 0x7F800000u : 0x7FF0000000000000ull;
  return (std::bit_cast<TBits<P>>(in_x) & kExponent) == 0 ? P(0) : in_x;
}

// The principal complex root, status-transparent on every exit. Beyond L, one eighth of the
// largest finite part, the parts are scaled by 1/8 (rounded to the part type) so that the
// hypotenuse and the sums stay finite; the second part is formed from the stored first one.
template <class C>
void ComplexSqrtN(C& io_r) {
  using P = TPart<C>;
  CFpStatusTransparency transparency;
  P* p = static_cast<P*>(io_r.pvCurrent);
  const double x = p[0], y = p[1];
  if (x == 0.0 && y == 0.0) return;
  constexpr double kLimit = static_cast<double>(std::numeric_limits<P>::max()) / 8.0;
  P re, im;
  if (std::fabs(x) > kLimit || std::fabs(y) > kLimit) {
    const double a = static_cast<P>(x / 8.0), b = static_cast<P>(y / 8.0);
    if (!(x < 0.0)) {
      re = static_cast<P>(2.0 * std::sqrt(std::hypot(a, b) + a));
      im = static_cast<P>(b / (0.25 * re));
    } else {
      im = static_cast<P>((b < 0.0 ? -2.0 : 2.0) * std::sqrt(std::hypot(a, b) - a));
      re = static_cast<P>(b / (0.25 * im));
    }
  } else if (!(x < 0.0)) {
    re = static_cast<P>(0.5 * std::sqrt(2.0 * (std::hypot(x, y) + x)));
    im = static_cast<P>(y / (2.0 * re));
  } else {
    im = static_cast<P>((y < 0.0 ? -0.5 : 0.5) * std::sqrt(2.0 * (std::hypot(x, y) - x)));
    re = static_cast<P>(y / (2.0 * im));
  }
  p[0] = pFlushed(re);
  p[1] = pFlushed(im);
}

// Searches: the first index of a strict best, from +inf for a minimum and -inf for a maximum by
// value (so an infinity is found like any other value), from +inf and 0 by size; a NaN never
// replaces; 0 for n = 0.
template <class C, class Size, class Better>
ulong uiSearch(C& in_r, ulong in_n, double in_dStart, Size in_size, Better in_better) {
  double dBest = in_dStart;
  ulong unIndex = 0, unK = 0;
  EachElement(in_r, in_n, [&](const TPart<C>* p) {
    const double d = in_size(p);
    if (in_better(d, dBest)) {
      dBest = d;
      unIndex = unK;
    }
    ++unK;
  });
  return unIndex;
}
template <bool bMax>
struct SBetter {
  bool operator()(double in_d, double in_dBest) const { return bMax ? in_d > in_dBest : in_d < in_dBest; }
};
template <bool bMax>
inline constexpr double kSearchStart = bMax ? -std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::infinity();

template <class C, bool bMax>
ulong uiTripByValueA(C& in_r, ulong in_n) {
  return uiSearch(in_r, in_n, kSearchStart<bMax>, [](const TPart<C>* p) { return static_cast<double>(p[0]); },
                  SBetter<bMax>());
}

// By size: |x| of a real element. Of a complex element |re| + |im| (bMod false) or the modulus,
// status-transparent: when the first pass raises a flag of unRescan, a second pass on the halved
// parts answers.
template <class C, bool bMax, bool bMod, ulong unRescan>
ulong uiTripBySizeA(C& in_r, ulong in_n) {
  const double dStart = bMax ? 0.0 : std::numeric_limits<double>::infinity();
  if constexpr (!kComplexOf<C>) {
    return uiSearch(in_r, in_n, dStart, [](const TPart<C>* p) { return std::fabs(static_cast<double>(p[0])); },
                    SBetter<bMax>());
  } else {
    CFpStatusTransparency transparency;
    const auto size = [](auto in_bHalved) {
      return [](const TPart<C>* p) {
        double a = p[0], b = p[1];
        if constexpr (decltype(in_bHalved)::value) {
          a *= 0.5;
          b *= 0.5;
        }
        return bMod ? std::hypot(a, b) : std::fabs(a) + std::fabs(b);
      };
    };
    ulong unIndex = uiSearch(in_r, in_n, dStart, size(std::false_type()), SBetter<bMax>());
    if ((uiClearFpStatus() & unRescan) != 0)
      unIndex = uiSearch(in_r, in_n, dStart, size(std::true_type()), SBetter<bMax>());
    return unIndex;
  }
}

// dest[k] := f(src[k]) part by part, by patterns.
template <class C, class Dest, class F>
void AssignParts(C& in_r, ulong in_n, Dest& io_rDest, F in_f) {
  EachPair(in_r, io_rDest, in_n, [in_f](const TPart<C>* ps, TPart<Dest>* pd) { in_f(ps, pd); });
}

template <class C>
void AssignAA(C& in_r, ulong in_n, AIsotop& io_rDest, bool in_bNegate, bool in_bConj) {
  using P = TPart<C>;
  const auto sign = [](P in_x, bool in_bFlip) { return in_bFlip ? pNegated(in_x) : in_x; };
  const bool bImFlip = in_bNegate != (in_bConj && kComplexOf<C>);
  AssignParts(in_r, in_n, rSameClass<C>(io_rDest), [=](const P* ps, P* pd) {
    pd[0] = sign(ps[0], in_bNegate);
    if constexpr (kComplexOf<C>) pd[1] = sign(ps[1], bImFlip);
  });
}

// dest[k] := part i of src[k]; the imaginary part of a real element is +0 (the source unread).
template <class C>
void PartAssignAA(C& in_r, ulong in_n, AIsotop& io_rDest, int in_iPart) {
  auto& dest = rRealClass<C>(io_rDest);
  if (!kComplexOf<C> && in_iPart == 1)
    EachElement(dest, in_n, [](TPart<C>* pd) { pd[0] = TPart<C>(0); });
  else
    AssignParts(in_r, in_n, dest, [in_iPart](const TPart<C>* ps, TPart<C>* pd) { pd[0] = ps[in_iPart]; });
}

// Exchanges the runs element by element; bConj stores each side's imaginary parts negated.
template <class C>
void SwapAA(C& io_r, ulong in_n, AIsotop& io_rOther, bool in_bConj) {
  using P = TPart<C>;
  EachPair(io_r, rSameClass<C>(io_rOther), in_n, [=](P* p, P* q) {
    const P re = p[0];
    p[0] = q[0];
    q[0] = re;
    if constexpr (kComplexOf<C>) {
      const P im = p[1];
      p[1] = in_bConj ? pNegated(q[1]) : q[1];
      q[1] = in_bConj ? pNegated(im) : im;
    }
  });
}

inline float pPassed(float in_f) { return fPassFloat(in_f); }
inline double pPassed(double in_d) { return dPassDouble(in_d); }

// |x| of a real element; |re| + |im| of a complex one, status-transparent, the largest finite
// part when the sum raises any flag.
template <class C>
void OctahedNormNN(C& in_r, AIsotop& io_rDest) {
  using P = TPart<C>;
  const P* ps = static_cast<const P*>(in_r.pvCurrent);
  P* pd = static_cast<P*>(rRealClass<C>(io_rDest).pvCurrent);
  if constexpr (!kComplexOf<C>) {
    pd[0] = std::fabs(ps[0]);
  } else {
    CFpStatusTransparency transparency;
    const P norm = pPassed(static_cast<P>(std::fabs(static_cast<double>(ps[0])) + std::fabs(static_cast<double>(ps[1]))));
    pd[0] = uiClearFpStatus() != 0 ? std::numeric_limits<P>::max() : norm;
  }
}

}  // namespace velmora::machine

// The element operations of a single or double class, over the templates above. uiGetTripOfMinA
// and uiGetTripOfMaxA of a complex class refuse (303); the Abs searches of a complex class rescan
// on the flags of absRescan.
#define VELMORA_MACHINE_ELEMENT_OPS(cls, absRescan)                                             \
  void cls::NegateUpdateN() { machine::NegateA(*this, 1); }                                     \
  void cls::NegateUpdateA(ulong in_n) { machine::NegateA(*this, in_n); }                        \
  void cls::InverseUpdateN() { machine::InverseA(*this, 1); }                                   \
  void cls::InverseUpdateA(ulong in_n) { machine::InverseA(*this, in_n); }                      \
  void cls::ConjUpdateN() { machine::ConjA(*this, 1); }                                         \
  void cls::ConjUpdateA(ulong in_n) { machine::ConjA(*this, in_n); }                            \
  void cls::SqrtUpdateN() {                                                                     \
    if constexpr (machine::kComplexOf<cls>) machine::ComplexSqrtN(*this);                       \
    else machine::RealSqrtN(*this, false);                                                      \
  }                                                                                             \
  void cls::InverseSqrtUpdateN() {                                                              \
    if constexpr (machine::kComplexOf<cls>) {                                                   \
      AIsotop& self = *this;                                                                    \
      self.SqrtUpdateN();                                                                       \
      self.InverseUpdateN();                                                                    \
    } else {                                                                                    \
      machine::RealSqrtN(*this, true);                                                          \
    }                                                                                           \
  }                                                                                             \
  ulong cls::uiGetTripOfMinA(ulong in_n) {                                                      \
    if constexpr (machine::kComplexOf<cls>)                                                     \
      zb::Throw<zb::CComplexCompare>(#cls "::uiGetTripOfMinA");                                 \
    else return machine::uiTripByValueA<cls, false>(*this, in_n);                               \
  }                                                                                             \
  ulong cls::uiGetTripOfMaxA(ulong in_n) {                                                      \
    if constexpr (machine::kComplexOf<cls>)                                                     \
      zb::Throw<zb::CComplexCompare>(#cls "::uiGetTripOfMaxA");                                 \
    else return machine::uiTripByValueA<cls, true>(*this, in_n);                                \
  }                                                                                             \
  ulong cls::uiGetTripOfMinAbsA(ulong in_n) {                                                   \
    return machine::uiTripBySizeA<cls, false, false, absRescan>(*this, in_n);                   \
  }                                                                                             \
  ulong cls::uiGetTripOfMaxAbsA(ulong in_n) {                                                   \
    return machine::uiTripBySizeA<cls, true, false, absRescan>(*this, in_n);                    \
  }                                                                                             \
  ulong cls::uiGetTripOfMinModA(ulong in_n) {                                                   \
    if constexpr (machine::kComplexOf<cls>)                                                     \
      return machine::uiTripBySizeA<cls, false, true, kFpOverflow>(*this, in_n);                \
    else return static_cast<AIsotop&>(*this).uiGetTripOfMinAbsA(in_n);                          \
  }                                                                                             \
  ulong cls::uiGetTripOfMaxModA(ulong in_n) {                                                   \
    if constexpr (machine::kComplexOf<cls>)                                                     \
      return machine::uiTripBySizeA<cls, true, true, kFpOverflow>(*this, in_n);                 \
    else return static_cast<AIsotop&>(*this).uiGetTripOfMaxAbsA(in_n);                          \
  }                                                                                             \
  void cls::AssignAA(ulong in_n, AIsotop& io_rDest) {                                           \
    machine::AssignAA(*this, in_n, io_rDest, false, false);                                     \
  }                                                                                             \
  void cls::NegateAssignAA(ulong in_n, AIsotop& io_rDest) {                                     \
    machine::AssignAA(*this, in_n, io_rDest, true, false);                                      \
  }                                                                                             \
  void cls::InverseAssignAA(ulong in_n, AIsotop& io_rDest) {                                    \
    machine::InverseAssignAA(*this, in_n, io_rDest);                                            \
  }                                                                                             \
  void cls::ConjAssignAA(ulong in_n, AIsotop& io_rDest) {                                       \
    machine::AssignAA(*this, in_n, io_rDest, false, true);                                      \
  }                                                                                             \
  void cls::RePartAssignNN(AIsotop& io_rDest) { machine::PartAssignAA(*this, 1, io_rDest, 0); } \
  void cls::RePartAssignAA(ulong in_n, AIsotop& io_rDest) {                                     \
    machine::PartAssignAA(*this, in_n, io_rDest, 0);                                            \
  }                                                                                             \
  void cls::ImPartAssignNN(AIsotop& io_rDest) { machine::PartAssignAA(*this, 1, io_rDest, 1); } \
  void cls::ImPartAssignAA(ulong in_n, AIsotop& io_rDest) {                                     \
    machine::PartAssignAA(*this, in_n, io_rDest, 1);                                            \
  }                                                                                             \
  void cls::SwapNN(AIsotop& io_rOther) { machine::SwapAA(*this, 1, io_rOther, false); }         \
  void cls::SwapAA(ulong in_n, AIsotop& io_rOther) {                                            \
    machine::SwapAA(*this, in_n, io_rOther, false);                                             \
  }                                                                                             \
  void cls::ConjSwapNN(AIsotop& io_rOther) { machine::SwapAA(*this, 1, io_rOther, true); }      \
  void cls::ConjSwapAA(ulong in_n, AIsotop& io_rOther) {                                        \
    if constexpr (machine::kComplexOf<cls>) machine::SwapAA(*this, in_n, io_rOther, true);      \
    else static_cast<AIsotop&>(*this).SwapAA(in_n, io_rOther);                                  \
  }                                                                                             \
  void cls::OctahedNormNN(AIsotop& io_rDest) { machine::OctahedNormNN(*this, io_rDest); }
