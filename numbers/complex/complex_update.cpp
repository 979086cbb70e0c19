// Second stages of the in-place operators whose source (this) and target are both complex:
// target op= source, written into the target, which keeps its class and layout. Single and double
// targets compute into temporaries and are written, both parts at once, only after a clear status;
// products and quotients of single and double numbers get one second attempt from the operands.
// A multi-precision side works in the format: a multi-precision target in place, a single or
// double target through a stack pair rounded back into it.
#include "numbers/complex/complex_division.h"
#include "numbers/mixed/inplace_protocol.h"

namespace velmora {
namespace {

constexpr const char* zUpdateName(EUpdate in_eOp) {
  switch (in_eOp) {
    case EUpdate::kAdd: return "::roHelpAddUpdate(";
    case EUpdate::kSubtr: return "::roHelpSubtrUpdate(";
    case EUpdate::kMult: return "::roHelpMultUpdate(";
    case EUpdate::kDiv: break;
  }
  return "::roHelpDivUpdate(";
}

// The member's name, the location text of its status step.
struct SMember {
  const char* zSource;
  const char* zOp;
  const char* zTarget;
};

template <class Source, class Target>
constexpr SMember sMember(EUpdate in_eOp) {
  return {zComplexName<Source>(), zUpdateName(in_eOp), zComplexName<Target>()};
}

void CheckStatus(const SMember& in_m) { iThrowOnFpStatus(in_m.zSource, in_m.zOp, in_m.zTarget, "&)"); }

// A zero divisor, before any arithmetic: 601 for a zero target, else 203 with the member's detail.
void TestZeroDivisor(bool in_bDivisorZero, bool in_bTargetZero, const SMember& in_m,
                     const char* in_zDetail) {
  if (!in_bDivisorZero) return;
  if (in_bTargetZero) zb::Throw<zb::CDivZeroByZero>(in_m.zSource, in_m.zOp, in_m.zTarget, "&): 0 / 0");
  zb::Throw<zb::CDivideByZero>(in_m.zSource, in_m.zOp, in_m.zTarget, "&)", in_zDetail);
}

bool bIsZeroPair(const SMachineComplex& in_x) { return in_x.re == 0.0 && in_x.im == 0.0; }

// t op s at double precision (W double) or single precision (W float), each part rounded to the
// working precision and then to the target's P and passed through memory. The operands are formed
// anew, so a second attempt raises its own flags.
template <class W, class P>
SPartPair sMachineAttempt(const SMachineComplex& in_t, const SMachineComplex& in_s, EUpdate in_eOp) {
  const SMachineComplex t = sFormed(in_t), s = sFormed(in_s);
  const double a = t.re, b = t.im, c = s.re, d = s.im;
  switch (in_eOp) {
    case EUpdate::kAdd: return {dRoundTo<P>(a + c), dRoundTo<P>(b + d)};
    case EUpdate::kSubtr: return {dRoundTo<P>(a - c), dRoundTo<P>(b - d)};
    case EUpdate::kMult: {
      const double re = dRoundTo<P>(a * c - b * d);
      return {re, dRoundTo<P>(b * c + a * d)};
    }
    case EUpdate::kDiv: break;
  }
  const SPartPair q = sComplexQuotient<W>(a, b, c, d);
  if constexpr (std::is_same_v<W, P>)
    return q;
  else
    return {dRoundTo<P>(q.re), dRoundTo<P>(q.im)};
}

// The second attempt of a product or quotient: in double for two singles, otherwise on exact stack
// pairs by the core's kernels, the {1, 2} result narrowed into the target's format.
template <class P>
SPartPair sSecondAttempt(const SMachineComplex& in_t, const SMachineComplex& in_s, EUpdate in_eOp) {
  if (in_t.bSingle && in_s.bSingle) return sMachineAttempt<double, float>(in_t, in_s, in_eOp);
  SComplexWork t(theQuarkHeadM2);
  t.roSet(in_t.re, in_t.im);
  SComplexWork s(in_s.bSingle ? theQuarkHeadM1 : theQuarkHeadM2);
  s.roSet(in_s.re, in_s.im);
  if (in_eOp == EUpdate::kMult)
    t.roComplexMultUpdate(s);
  else
    t.roComplexDivUpdate(s);
  const double re = SMachinePart<P>::Narrow(t.sPart(true));
  return {re, SMachinePart<P>::Narrow(t.sPart(false))};
}

// Single or double source and target. All four parts are read before the target is written, so
// one object in both roles computes from its old value.
template <class Target>
ANumber& rMachineUpdate(const SMachineComplex& in_s, Target& io_t, EUpdate in_eOp, const SMember& in_m) {
  using P = PartOf<Target>;
  const SMachineComplex t = sMachine(io_t);
  if (in_eOp == EUpdate::kDiv) TestZeroDivisor(bIsZeroPair(in_s), bIsZeroPair(t), in_m, ": c / 0");
  SPartPair r = t.bSingle && in_s.bSingle ? sMachineAttempt<float, P>(t, in_s, in_eOp)
                                          : sMachineAttempt<double, P>(t, in_s, in_eOp);
  const bool bRetried = in_eOp == EUpdate::kMult || in_eOp == EUpdate::kDiv;
  if (bRetried && uiClearFpStatus() != 0) r = sSecondAttempt<P>(t, in_s, in_eOp);
  CheckStatus(in_m);
  return rStoreFlushed(io_t, r.re, r.im);
}

// A multi-precision target in place with a complex source of the format (a stack pair or the
// source's own words): sums part by part, real part first; products and quotients by the kernels.
ANumber& rUpdateInPlace(const SQuark& in_s, CFComplexX& io_t, EUpdate in_eOp, const SMember& in_m) {
  if (in_eOp == EUpdate::kAdd || in_eOp == EUpdate::kSubtr) {
    for (const bool bRe : {true, false}) {
      SQuark part = sPartOf(io_t, bRe);
      SQuark source;
      ApplyUpdate(part, source.roSetPartView(in_s, bRe), in_eOp);
    }
  } else {
    SQuark t = sWhole(io_t);
    if (in_eOp == EUpdate::kMult)
      t.roComplexMultUpdate(in_s);
    else
      t.roComplexDivUpdate(in_s);
  }
  CheckStatus(in_m);
  return io_t;
}

// "r / 0" where the member's table says so, "c / 0" elsewhere.
template <class Source>
constexpr const char* zNonZeroDetail() {
  return std::is_same_v<Source, CFComplex4> ? ": c / 0" : ": r / 0";
}

template <class Source>
ANumber& rIntoMulti(const Source& in_rSource, CFComplexX& io_t, EUpdate in_eOp) {
  const SMember member = sMember<Source, CFComplexX>(in_eOp);
  if (in_eOp == EUpdate::kDiv)
    TestZeroDivisor(in_rSource.bIsZero(), io_t.bIsZero(), member, zNonZeroDetail<Source>());
  if constexpr (std::is_same_v<Source, CFComplexX>) {
    return rUpdateInPlace(sWhole(in_rSource), io_t, in_eOp, member);
  } else {
    const SMachineComplex s = sMachine(in_rSource);
    SComplexWork pair(s.bSingle ? theQuarkHeadM1 : theQuarkHeadM2);
    pair.roSet(s.re, s.im);
    return rUpdateInPlace(pair, io_t, in_eOp, member);
  }
}

// A multi-precision source into a single or double target: the target's parts as an exact stack
// pair combined with the source (sums imaginary part first), narrowed, stored after the status.
template <class Target>
ANumber& rMultiIntoMachine(const CFComplexX& in_s, Target& io_t, EUpdate in_eOp) {
  using P = PartOf<Target>;
  const SMember member = sMember<CFComplexX, Target>(in_eOp);
  const SMachineComplex t = sMachine(io_t);
  if (in_eOp == EUpdate::kDiv) TestZeroDivisor(in_s.bIsZero(), bIsZeroPair(t), member, ": c / 0");
  SComplexWork pair(t.bSingle ? theQuarkHeadM1 : theQuarkHeadM2);
  pair.roSet(t.re, t.im);
  if (in_eOp == EUpdate::kAdd || in_eOp == EUpdate::kSubtr) {
    for (const bool bRe : {false, true}) {
      SQuark part = pair.sPart(bRe);
      ApplyUpdate(part, sPartOf(in_s, bRe), in_eOp);
    }
  } else if (in_eOp == EUpdate::kMult) {
    pair.roComplexMultUpdate(sWhole(in_s));
  } else {
    pair.roComplexDivUpdate(sWhole(in_s));
  }
  const double re = SMachinePart<P>::Narrow(pair.sPart(true));
  const double im = SMachinePart<P>::Narrow(pair.sPart(false));
  CheckStatus(member);
  return rStoreFlushed(io_t, re, im);
}

template <class Source, class Target>
ANumber& rUpdate(const Source& in_rSource, Target& io_t, EUpdate in_eOp) {
  if constexpr (std::is_same_v<Target, CFComplexX>)
    return rIntoMulti(in_rSource, io_t, in_eOp);
  else if constexpr (std::is_same_v<Source, CFComplexX>)
    return rMultiIntoMachine(in_rSource, io_t, in_eOp);
  else
    return rMachineUpdate(sMachine(in_rSource), io_t, in_eOp, sMember<Source, Target>(in_eOp));
}

}  // namespace

#define VELMORA_COMPLEX_UPDATES(Source, Target)                                                   \
  ANumber& Source::roHelpAddUpdate(Target& io_t) { return rUpdate(*this, io_t, EUpdate::kAdd); }   \
  ANumber& Source::roHelpSubtrUpdate(Target& io_t) {                                               \
    return rUpdate(*this, io_t, EUpdate::kSubtr);                                                  \
  }                                                                                                \
  ANumber& Source::roHelpMultUpdate(Target& io_t) { return rUpdate(*this, io_t, EUpdate::kMult); } \
  ANumber& Source::roHelpDivUpdate(Target& io_t) { return rUpdate(*this, io_t, EUpdate::kDiv); }
#define VELMORA_COMPLEX_UPDATES_FROM(Source)  \
  VELMORA_COMPLEX_UPDATES(Source, CFComplexX) \
  VELMORA_COMPLEX_UPDATES(Source, CFComplex8) \
  VELMORA_COMPLEX_UPDATES(Source, CFComplex4)
VELMORA_COMPLEX_UPDATES_FROM(CFComplex4)
VELMORA_COMPLEX_UPDATES_FROM(CFComplex8)
VELMORA_COMPLEX_UPDATES_FROM(CFComplexX)
#undef VELMORA_COMPLEX_UPDATES_FROM
#undef VELMORA_COMPLEX_UPDATES

}  // namespace velmora
