#pragma once
// Scratch of the complex kernels and the complex square root. Their temporaries live apart from
// theQuarkScratch (used by the real kernels they call) and theQuarkWideScratch (used by the
// reversed division and the inverse square root they call).
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "runtime/word_buffer.h"

namespace velmora {

extern constinit CWordBuffer theQuarkComplexScratch;

namespace quark {

// Complex terms c := c ± a·b, or c ± conj(a)·b, with a and c of one layout {1, M}, M <= 32, and b
// of that layout or of {1, Mb}, Mb < M, given by their words (real part, then imaginary part),
// for the loops that take many in a row: the words, the flags and unLastFpStatus of t := a,
// t.roComplexMultUpdate(b) (roComplexConjMultUpdate), then c's imaginary part, then its real
// part, ± t's by roAddUpdate or roSubtrUpdate, with t a temporary of a's layout. c may share words
// with a or b. {1, M <= 4} with b of the same layout take the fixed kernels on the stack, any other
// the product's general steps on the stack.
//
// A term whose parts (of a, b and c) are each zero or have an exponent within the middle half of
// the range raises nothing in any step, so that the product's status protocol (the status read
// and cleared, the pending flags raised again) is all that touches the status. After two such
// terms in a row that protocol has settled: the status it reads is the one it raises, so later
// terms leave it out. bTerm answers false for any other term, touching nothing; the caller then
// takes the steps themselves, and the run settles anew.
struct SComplexTermRun {
  using FTerm = bool (*)(SComplexTermRun&, ulong*, const ulong*, const ulong*);

  // A run for a and c of layout in_rHead and b of *in_pHeadB (null: the same); bTerm serves only
  // when bServes().
  SComplexTermRun(const UQuarkHead& in_rHead, bool in_bConj, bool in_bSubtract,
                  const UQuarkHead* in_pHeadB = nullptr);
  bool bServes() const { return pfTerm != nullptr; }
  bool bTerm(ulong* io_puC, const ulong* in_puA, const ulong* in_puB) {
    return pfTerm(*this, io_puC, in_puA, in_puB);
  }

  static constexpr ulong kMaxMantissaWords = 32;

  UQuarkHead head, headB;
  FTerm pfTerm = nullptr;
  // The product's second terms of the fixed layouts {1, M <= 4}, chosen once.
  FMultAccumulateTerm pfRe = nullptr, pfIm = nullptr;
  // Protocols run since the last term the run did not take (2: settled).
  int iSettled = 0;
};

}  // namespace quark
}  // namespace velmora
