#include "mpcore/quark_complex.h"

#include <cstring>

#include "mpcore/quark_fixed_kernels.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_inline.h"
#include "mpcore/quark_kernels.h"
#include "runtime/fp_status.h"

namespace velmora {

constinit CWordBuffer theQuarkComplexScratch(0);

namespace {

// The status protocol of the complex products and quotients: the pending flags are set aside, the
// parts are computed at the larger layout of both operands, and when a step overflowed,
// underflowed or divided by zero the computation is done once more with one more exponent word.
// in_Compute(re, im, temporaries) writes the two results; the caller's parts are read through the
// part views, which the scratch words never overlap. in_First(saved status) may run the first
// pass itself on a fixed layout: kFirstNotRun, kFirstDone (clean, parts written) or kFirstFlagged.
enum EFirstPass { kFirstNotRun, kFirstDone, kFirstFlagged };

// Ends the first pass: the status it raised is read and cleared (which leaves no flag up), the
// flags pending on entry are raised again; true when the pass raised none.
bool bFirstPassClean(ulong in_unSaved) {
  const ulong unStatus = uiClearFpStatus();
  RaisePendingFpStatus(in_unSaved);
  return unStatus == 0;
}

template <class Compute, class First>
SQuark& roComplexKernel(SQuark& io_rThis, const SQuark& in_rOther, ulong in_unTemps,
                        Compute in_Compute, First in_First) {
  ReadFpStatus();
  const ulong unSaved = unLastFpStatus;
  UQuarkHead head(*io_rThis.pHead, *in_rOther.pHead);
  int iPass = 0;
  switch (in_First(unSaved)) {
    case kFirstDone: return io_rThis;
    case kFirstFlagged:
      iPass = 1;
      ++head.unExponentWords;
      break;
    case kFirstNotRun: break;
  }
  for (;; ++iPass) {
    const ulong unWords = head.unGetWords();
    ulong* pu = theQuarkComplexScratch.puGetWords(ulong((2 + in_unTemps) * uint64(unWords)));
    SQuark re(head, pu), im(head, pu + unWords);
    in_Compute(re, im, head, pu + 2 * unWords);
    if (iPass == 0 && !bFirstPassClean(unSaved)) {
      ++head.unExponentWords;
      continue;
    }
    SQuark part;
    part.roSetPartView(io_rThis, true).roAssign(re);
    part.roSetPartView(io_rThis, false).roAssign(im);
    return io_rThis;
  }
}

template <class Compute>
SQuark& roComplexKernel(SQuark& io_rThis, const SQuark& in_rOther, ulong in_unTemps,
                        Compute in_Compute) {
  return roComplexKernel(io_rThis, in_rOther, in_unTemps, in_Compute,
                         [](ulong) { return kFirstNotRun; });
}

// The n-th temporary of the scratch run that follows the two results.
SQuark sTemp(const UQuarkHead& in_rHead, ulong* in_pu, ulong in_unIndex) {
  return SQuark(in_rHead, in_pu + in_unIndex * in_rHead.unGetWords());
}

// A zero, or an exponent within the middle half of its range: the products and sums of such
// values stay far inside the range (a cancellation lowers an exponent by 32 M + 32 at most).
bool bCentral(const ulong* in_pu) { return in_pu[1] == 0 || in_pu[0] - 0x60000000u < 0x40000000u; }

// Whether a term of SComplexTermRun may be taken: every part of a, b and c central (parts of
// in_unWords words, b's of in_unWordsB). Then it runs the product's status protocol while that
// settles; otherwise the run settles anew.
VELMORA_FORCE_INLINE inline bool bTakesTerm(quark::SComplexTermRun& io_rRun, const ulong* in_puC,
                                            const ulong* in_puA, const ulong* in_puB,
                                            ulong in_unWords, ulong in_unWordsB) {
  if (!(bCentral(in_puA) && bCentral(in_puA + in_unWords) && bCentral(in_puB) &&
        bCentral(in_puB + in_unWordsB) && bCentral(in_puC) && bCentral(in_puC + in_unWords))) {
    io_rRun.iSettled = 0;
    return false;
  }
  if (io_rRun.iSettled < 2) {
    ReadFpStatus();
    RaisePendingFpStatus(unLastFpStatus);
    ++io_rRun.iSettled;
  }
  return true;
}

// out := x·y ± u·v at out's layout, the second product in t: a part of the general pass.
void FormPart(SQuark& out, const SQuark& x, const SQuark& y, const SQuark& u, const SQuark& v,
              SQuark& t, bool in_bSubtr) {
  out.roAssign(x).roMultUpdate(y);
  t.roAssign(u).roMultUpdate(v);
  if (in_bSubtr)
    out.roSubtrUpdate(t);
  else
    out.roAddUpdate(t);
}

// The first pass of the complex product when this has a layout {1, M}, M <= 4, and other one
// exponent word and at most M mantissa words (this layout is then the working one): the kernels
// that the general steps choose, on words of the stack, with the signed rules of the general sums
// around them; a zero result writes its first mantissa word only, as the general assignment does.
template <unsigned M>
struct TFixedComplexProduct {
  static constexpr UQuarkHead kHead{1, M};
  static constexpr ulong kWords = 1 + M;
  using Words = ulong[kWords];

  VELMORA_FORCE_INLINE static void Product(Words& out, const SQuark& x, const SQuark& y) {
    SQuark p(kHead, out);
    if (x.bIsZero() || y.bIsZero()) return p.SetZero();
    if (y.unMantissaWords() == M)
      quark::MultFixed<M>(p, x, y);
    else
      quark::MultiplyInto(p, x, y);
  }
  // x := x + y, or x − y, as roAddUpdate and roSubtrUpdate: a zero x takes ±y, a zero y leaves x.
  VELMORA_FORCE_INLINE static void Combine(ulong* x, const ulong* y, bool in_bSubtr) {
    if (y[1] == 0) return;
    if (x[1] == 0) {
      std::memcpy(x, y, sizeof(Words));
      if (in_bSubtr) x[1] ^= kQuarkSignBit;
      return;
    }
    using F = quark::SFixedLayout<1, M>;
    SQuark sx(kHead, x);
    const bool bSubtract = (((x[1] ^ y[1]) & kQuarkSignBit) != 0) != in_bSubtr;
    const ulong unSign = x[1] & kQuarkSignBit;
    // The larger exponent passed first, so that the kernel chooses no operand: the same words (its
    // rules are symmetric but for the sign, which a difference then takes from y).
    if (y[0] > x[0])
      quark::AddSubFixedValues<M>(sx, y[0], F::Load(y + 1), bSubtract ? unSign ^ kQuarkSignBit : unSign,
                                  x[0], F::Load(x + 1), bSubtract);
    else
      quark::AddSubFixedValues<M>(sx, x[0], F::Load(x + 1), unSign, y[0], F::Load(y + 1), bSubtract);
  }
  static void Store(ulong* out_pu, const Words& in_v) {
    if (in_v[1] == 0)
      out_pu[1] = 0;
    else
      std::memcpy(out_pu, in_v, sizeof(Words));
  }
  static bool bCentral(const SQuark& x) { return velmora::bCentral(x.puWords); }
  // re, im := (a ± ib)(c + id) with c and d of this layout: the first products, then the second
  // ones from registers into the sums through the given terms (the same words, and a flag
  // whenever the two steps would raise one).
  static void FormOneLayout(Words& re, Words& im, const SQuark& a, const SQuark& b, const SQuark& c,
                            const SQuark& d, quark::FMultAccumulateTerm in_pfRe,
                            quark::FMultAccumulateTerm in_pfIm) {
    Words t;
    Product(re, a, c);
    Product(im, a, d);
    SQuark sre(kHead, re), sim(kHead, im), st(kHead, t);
    in_pfRe(sre, b, d, st);
    in_pfIm(sim, b, c, st);
  }
  template <bool kConj>
  static EFirstPass ePass(const SQuark& a, const SQuark& b, const SQuark& c, const SQuark& d,
                          ulong in_unSaved) {
    // Then no step raises a flag: the status, cleared on entry, needs no second read.
    const bool bQuiet = bCentral(a) && bCentral(b) && bCentral(c) && bCentral(d);
    Words re, im;
    if (c.unMantissaWords() == M) {
      FormOneLayout(re, im, a, b, c, d, quark::pfMultAccumulateTerm(kHead, !kConj),
                    quark::pfMultAccumulateTerm(kHead, kConj));
    } else {
      Words t;
      Product(re, a, c);
      Product(im, a, d);
      Product(t, b, d);
      Combine(re, t, !kConj);
      Product(t, b, c);
      Combine(im, t, kConj);
    }
    if (bQuiet)
      RaisePendingFpStatus(in_unSaved);
    else if (!bFirstPassClean(in_unSaved))
      return kFirstFlagged;
    Store(a.puWords, re);
    Store(b.puWords, im);
    return kFirstDone;
  }
  // One term of SComplexTermRun: its values checked, the protocol while it settles, the product
  // on the stack, then the sums into c, imaginary part first. Every operand word is read before c
  // is written.
  template <bool bSubtr>
  static bool bTerm(quark::SComplexTermRun& io_rRun, ulong* io_puC, const ulong* in_puA,
                    const ulong* in_puB) {
    if (!bTakesTerm(io_rRun, io_puC, in_puA, in_puB, kWords, kWords)) return false;
    ulong* pa = const_cast<ulong*>(in_puA);
    ulong* pb = const_cast<ulong*>(in_puB);
    Words re, im;
    FormOneLayout(re, im, SQuark(kHead, pa), SQuark(kHead, pa + kWords), SQuark(kHead, pb),
                  SQuark(kHead, pb + kWords), io_rRun.pfRe, io_rRun.pfIm);
    Combine(io_puC + kWords, im, bSubtr);
    Combine(io_puC, re, bSubtr);
    return true;
  }
};

// Terms of SComplexTermRun for the other layouts: the general pass's steps on words of the stack
// (at a's layout, the working one), then the sums into c.
constexpr ulong kLongTermWords = 1 + quark::SComplexTermRun::kMaxMantissaWords;

template <bool kConj, bool bSubtr>
bool bLongTerm(quark::SComplexTermRun& io_rRun, ulong* io_puC, const ulong* in_puA,
               const ulong* in_puB) {
  const UQuarkHead &h = io_rRun.head, &hb = io_rRun.headB;
  const ulong w = h.unGetWords(), wb = hb.unGetWords();
  if (!bTakesTerm(io_rRun, io_puC, in_puA, in_puB, w, wb)) return false;
  ulong* pa = const_cast<ulong*>(in_puA);
  ulong* pb = const_cast<ulong*>(in_puB);
  const SQuark a(h, pa), b(h, pa + w), c(hb, pb), d(hb, pb + wb);
  ulong aun[3 * kLongTermWords];
  SQuark re(h, aun), im(h, aun + w), t(h, aun + 2 * w);
  FormPart(re, a, c, b, d, t, !kConj);
  FormPart(im, a, d, b, c, t, kConj);
  SQuark ci(h, io_puC + w), cr(h, io_puC);
  if constexpr (bSubtr) {
    ci.roSubtrUpdate(im);
    cr.roSubtrUpdate(re);
  } else {
    ci.roAddUpdate(im);
    cr.roAddUpdate(re);
  }
  return true;
}

// (a + ib)(c + id), or with kConj the left factor conjugated: (a − ib)(c + id).
template <bool kConj>
SQuark& roComplexProduct(SQuark& io_rThis, const SQuark& in_rOther) {
  SQuark a, b, c, d;
  a.roSetPartView(io_rThis, true);
  b.roSetPartView(io_rThis, false);
  c.roSetPartView(in_rOther, true);
  d.roSetPartView(in_rOther, false);
  const auto First = [&](ulong in_unSaved) {
    const ulong unM = io_rThis.unMantissaWords();
    if (io_rThis.unExponentWords() != 1 || unM > 4 || in_rOther.unExponentWords() != 1 ||
        in_rOther.unMantissaWords() > unM)
      return kFirstNotRun;
    switch (unM) {
      case 1: return TFixedComplexProduct<1>::template ePass<kConj>(a, b, c, d, in_unSaved);
      case 2: return TFixedComplexProduct<2>::template ePass<kConj>(a, b, c, d, in_unSaved);
      case 3: return TFixedComplexProduct<3>::template ePass<kConj>(a, b, c, d, in_unSaved);
      default: return TFixedComplexProduct<4>::template ePass<kConj>(a, b, c, d, in_unSaved);
    }
  };
  return roComplexKernel(
      io_rThis, in_rOther, 1,
      [&](SQuark& re, SQuark& im, const UQuarkHead& h, ulong* pu) {
        SQuark t = sTemp(h, pu, 0);
        FormPart(re, a, c, b, d, t, !kConj);
        FormPart(im, a, d, b, c, t, kConj);
      },
      First);
}

}  // namespace

SQuark& SQuark::roComplexMultUpdate(const SQuark& in_rOther) {
  return roComplexProduct<false>(*this, in_rOther);
}

SQuark& SQuark::roComplexConjMultUpdate(const SQuark& in_rOther) {
  return roComplexProduct<true>(*this, in_rOther);
}

quark::SComplexTermRun::SComplexTermRun(const UQuarkHead& in_rHead, bool in_bConj,
                                        bool in_bSubtract, const UQuarkHead* in_pHeadB)
    : head(in_rHead), headB(in_pHeadB ? *in_pHeadB : in_rHead) {
  if (in_rHead.unExponentWords != 1 || in_rHead.unMantissaWords < 1 ||
      in_rHead.unMantissaWords > kMaxMantissaWords || headB.unExponentWords != 1 ||
      headB.unMantissaWords < 1 || headB.unMantissaWords > in_rHead.unMantissaWords)
    return;
  if (in_rHead.unMantissaWords > 4 || headB.unMantissaWords != in_rHead.unMantissaWords) {
    pfTerm = in_bConj ? (in_bSubtract ? &bLongTerm<true, true> : &bLongTerm<true, false>)
                      : (in_bSubtract ? &bLongTerm<false, true> : &bLongTerm<false, false>);
    return;
  }
  // re := a·c ∓ b·d, im := a·d ± b·c (the lower signs for conj(a)).
  pfRe = pfMultAccumulateTerm(in_rHead, !in_bConj);
  pfIm = pfMultAccumulateTerm(in_rHead, in_bConj);
  const auto Of = [&]<unsigned M>() -> FTerm {
    return in_bSubtract ? &TFixedComplexProduct<M>::template bTerm<true>
                        : &TFixedComplexProduct<M>::template bTerm<false>;
  };
  switch (in_rHead.unMantissaWords) {
    case 1: pfTerm = Of.template operator()<1>(); break;
    case 2: pfTerm = Of.template operator()<2>(); break;
    case 3: pfTerm = Of.template operator()<3>(); break;
    default: pfTerm = Of.template operator()<4>(); break;
  }
}

SQuark& SQuark::roComplexDivUpdate(const SQuark& in_rOther) {
  SQuark a, b, c, d;
  a.roSetPartView(*this, true);
  b.roSetPartView(*this, false);
  c.roSetPartView(in_rOther, true);
  d.roSetPartView(in_rOther, false);
  return roComplexKernel(*this, in_rOther, 3,
                         [&](SQuark& re, SQuark& im, const UQuarkHead& h, ulong* pu) {
                           SQuark r = sTemp(h, pu, 0), den = sTemp(h, pu, 1), t = sTemp(h, pu, 2);
                           if (c.bIsAbsGreater(d)) {
                             // r = d/c, den = c + d·r, re = (a + b·r)/den, im = (b − a·r)/den
                             r.roAssign(d).roDivUpdate(c);
                             t.roAssign(d).roMultUpdate(r);
                             den.roAssign(c).roAddUpdate(t);
                             t.roAssign(b).roMultUpdate(r);
                             re.roAssign(a).roAddUpdate(t).roDivUpdate(den);
                             t.roAssign(a).roMultUpdate(r);
                             im.roAssign(b).roSubtrUpdate(t).roDivUpdate(den);
                           } else {
                             // r = c/d, den = c·r + d, re = (a·r + b)/den, im = (b·r − a)/den
                             r.roAssign(c).roDivUpdate(d);
                             den.roAssign(c).roMultUpdate(r).roAddUpdate(d);
                             re.roAssign(a).roMultUpdate(r).roAddUpdate(b).roDivUpdate(den);
                             im.roAssign(b).roMultUpdate(r).roSubtrUpdate(a).roDivUpdate(den);
                           }
                         });
}

SQuark& SQuark::roComplexDivRevUpdate(const SQuark& in_rOther) {
  SQuark a, b;
  a.roSetPartView(*this, true);
  b.roSetPartView(*this, false);
  const SQuark& x = in_rOther;
  return roComplexKernel(*this, in_rOther, 2,
                         [&](SQuark& re, SQuark& im, const UQuarkHead& h, ulong* pu) {
                           SQuark r = sTemp(h, pu, 0), den = sTemp(h, pu, 1);
                           if (a.bIsAbsGreater(b)) {
                             // r = b/a, den = a + b·r, re = x/den, im = −(x·r)/den
                             r.roAssign(b).roDivUpdate(a);
                             im.roAssign(b).roMultUpdate(r);
                             den.roAssign(a).roAddUpdate(im);
                             re.roAssign(x).roDivUpdate(den);
                             im.roAssign(x).roMultUpdate(r).roDivUpdate(den).roNegateUpdate();
                           } else {
                             // r = a/b, den = a·r + b, re = (x·r)/den, im = −x/den
                             r.roAssign(a).roDivUpdate(b);
                             den.roAssign(a).roMultUpdate(r).roAddUpdate(b);
                             re.roAssign(x).roMultUpdate(r).roDivUpdate(den);
                             im.roAssign(x).roDivUpdate(den).roNegateUpdate();
                           }
                         });
}

SQuark& SQuark::roComplexMultRealUpdate(const SQuark& in_rOther) {
  SQuark part;
  part.roSetPartView(*this, false).roMultUpdate(in_rOther);
  part.roSetPartView(*this, true).roMultUpdate(in_rOther);
  return *this;
}

SQuark& SQuark::roComplexConjMultRealUpdate(const SQuark& in_rOther) {
  SQuark part;
  part.roSetPartView(*this, false).roNegateUpdate().roMultUpdate(in_rOther);
  part.roSetPartView(*this, true).roMultUpdate(in_rOther);
  return *this;
}

SQuark& SQuark::roComplexDivRealUpdate(const SQuark& in_rOther) {
  SQuark part;
  part.roSetPartView(*this, false).roDivUpdate(in_rOther);
  part.roSetPartView(*this, true).roDivUpdate(in_rOther);
  return *this;
}

}  // namespace velmora
