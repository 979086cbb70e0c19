#pragma once
// Views of the multi-precision numbers' own words in the multi-precision core's terms. A view
// keeps its own copy of the layout, so it cannot be copied (the copy would point at the
// original's layout).
#include "mpcore/quark_head.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfrealx.h"

namespace velmora {

class CRealXView {
 public:
  explicit CRealXView(const CFRealX& in_rNumber)
      : head(in_rNumber.oHead),
        view(head, const_cast<ulong*>(in_rNumber.puWords())) {}
  CRealXView(const CRealXView&) = delete;
  CRealXView& operator=(const CRealXView&) = delete;

  SQuark& operator*() { return view; }
  SQuark* operator->() { return &view; }

 private:
  UQuarkHead head;
  SQuark view;
};

class CComplexXView {
 public:
  explicit CComplexXView(const CFComplexX& in_rNumber)
      : head(in_rNumber.oHead),
        re(head, const_cast<ulong*>(in_rNumber.puRe())),
        im(head, const_cast<ulong*>(in_rNumber.puIm())) {}
  CComplexXView(const CComplexXView&) = delete;
  CComplexXView& operator=(const CComplexXView&) = delete;

  SQuark& rRe() { return re; }
  SQuark& rIm() { return im; }

 private:
  UQuarkHead head;
  SQuark re;
  SQuark im;
};

}  // namespace velmora
