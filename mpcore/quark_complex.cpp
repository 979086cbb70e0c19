#include "mpcore/quark_complex.h"

#include "mpcore/quark_head.h"
#include "runtime/fp_status.h"

namespace velmora {

constinit CWordBuffer theQuarkComplexScratch(0);

namespace {

// The status protocol of the complex products and quotients: the pending flags are set aside, the
// parts are computed at the larger layout of both operands, and when a step overflowed,
// underflowed or divided by zero the computation is done once more with one more exponent word.
// in_Compute(re, im, temporaries) writes the two results; the caller's parts are read through the
// part views, which the scratch words never overlap.
template <class Compute>
SQuark& roComplexKernel(SQuark& io_rThis, const SQuark& in_rOther, ulong in_unTemps,
                        Compute in_Compute) {
  ReadFpStatus();
  const ulong unSaved = unLastFpStatus;
  UQuarkHead head(*io_rThis.pHead, *in_rOther.pHead);
  for (int iPass = 0;; ++iPass) {
    const ulong unWords = head.unGetWords();
    ulong* pu = theQuarkComplexScratch.puGetWords(ulong((2 + in_unTemps) * uint64(unWords)));
    SQuark re(head, pu), im(head, pu + unWords);
    in_Compute(re, im, head, pu + 2 * unWords);
    if (iPass == 0) {
      const ulong unStatus = uiClearFpStatus();
      ClearFpStatusStub();
      RaisePendingFpStatus(unSaved);
      if (unStatus != 0) {
        ++head.unExponentWords;
        continue;
      }
    }
    SQuark part;
    part.roSetPartView(io_rThis, true).roAssign(re);
    part.roSetPartView(io_rThis, false).roAssign(im);
    return io_rThis;
  }
}

// The n-th temporary of the scratch run that follows the two results.
SQuark sTemp(const UQuarkHead& in_rHead, ulong* in_pu, ulong in_unIndex) {
  return SQuark(in_rHead, in_pu + in_unIndex * in_rHead.unGetWords());
}

// (a + ib)(c + id), or with in_bConj the left factor conjugated: (a − ib)(c + id).
SQuark& roComplexProduct(SQuark& io_rThis, const SQuark& in_rOther, bool in_bConj) {
  SQuark a, b, c, d;
  a.roSetPartView(io_rThis, true);
  b.roSetPartView(io_rThis, false);
  c.roSetPartView(in_rOther, true);
  d.roSetPartView(in_rOther, false);
  using POperation = SQuark& (SQuark::*)(const SQuark&);
  const POperation pReal = in_bConj ? &SQuark::roAddUpdate : &SQuark::roSubtrUpdate;
  const POperation pImag = in_bConj ? &SQuark::roSubtrUpdate : &SQuark::roAddUpdate;
  return roComplexKernel(io_rThis, in_rOther, 1,
                         [&](SQuark& re, SQuark& im, const UQuarkHead& h, ulong* pu) {
                           SQuark t = sTemp(h, pu, 0);
                           re.roAssign(a).roMultUpdate(c);
                           t.roAssign(b).roMultUpdate(d);
                           (re.*pReal)(t);
                           im.roAssign(a).roMultUpdate(d);
                           t.roAssign(b).roMultUpdate(c);
                           (im.*pImag)(t);
                         });
}

}  // namespace

SQuark& SQuark::roComplexMultUpdate(const SQuark& in_rOther) {
  return roComplexProduct(*this, in_rOther, false);
}

SQuark& SQuark::roComplexConjMultUpdate(const SQuark& in_rOther) {
  return roComplexProduct(*this, in_rOther, true);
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
