#pragma once
// Shared pieces of the multi-precision real class and of the second stages that meet it: views of
// a number's words, exact working values of machine integers, the in-place status protocol and
// multi-word integers rounded into the format.
#include "mpcore/quark_head.h"
#include "numbers/complex/cfcomplexx.h"
#include "numbers/real/cfrealx.h"
#include "numbers/float_status_throw.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"
#include "runtime/word_buffer.h"

namespace velmora {

// A view with its own copy of the layout, over words that live elsewhere (a number's words, one
// part of a complex number, scratch words). Not copyable: the view points at its own head.
class SQuarkOver : public SQuark {
 public:
  SQuarkOver(ulong in_unExponentWords, ulong in_unMantissaWords, ulong* in_puWords)
      : head(in_unExponentWords, in_unMantissaWords) {
    pHead = &head;
    puWords = in_puWords;
  }
  SQuarkOver(const UQuarkHead& in_rHead, ulong* in_puWords) : head(in_rHead) {
    pHead = &head;
    puWords = in_puWords;
  }
  SQuarkOver(const SQuarkOver&) = delete;
  SQuarkOver& operator=(const SQuarkOver&) = delete;

  UQuarkHead head;
};

inline UQuarkHead LayoutOf(const CFRealX& in_r) {
  return UQuarkHead(in_r.oHead);
}
inline UQuarkHead LayoutOf(const CFComplexX& in_r) {
  return UQuarkHead(in_r.oHead);
}

// The value of a multi-precision real; the real or imaginary part of a multi-precision complex.
class SQuarkOfX : public SQuarkOver {
 public:
  explicit SQuarkOfX(CFRealX& in_r)
      : SQuarkOver(in_r.oHead, in_r.puWords()) {}
  // Views the const number's words; the kernels never write their operands.
  explicit SQuarkOfX(const CFRealX& in_r)
      : SQuarkOver(in_r.oHead,
                   const_cast<ulong*>(in_r.puWords())) {}
  SQuarkOfX(CFComplexX& in_r, bool in_bRealPart)
      : SQuarkOver(in_r.oHead,
                   in_bRealPart ? in_r.puRe() : in_r.puIm()) {}
};

// The exact working value of a machine integer: layout {1, 1}, or {1, 2} for an odd unsigned value
// of 32 significant bits.
class SQuarkOfInteger : public SQuarkOver {
 public:
  explicit SQuarkOfInteger(slong in_sValue);
  explicit SQuarkOfInteger(ulong in_unValue);
  SQuarkOfInteger(const SQuarkOfInteger&) = delete;

  ulong aunWords[3] = {0, 0, 0};
};

// A value of the given layout over words of the operand scratch buffer; the words stay valid until
// the next request to that buffer.
class SQuarkScratch : public SQuarkOver {
 public:
  explicit SQuarkScratch(const UQuarkHead& in_rHead);
};

// x·2^n in place for a value of any layout, the exponent words read as one unsigned number of 32E
// bits: a carry out of the top word raises overflow, a borrow out of it underflow, and the value
// becomes zero. A zero value is left alone. The status is left for the caller.
void ScaleExponentWords(SQuark& io_r, slong in_sPower);

// The mantissa words that hold a multi-word integer exactly, bounded.
ulong unIntegerWordsBounded(const CFIntegerX& in_rInteger, ulong in_unBound);

// A new multi-precision real of the layout from the pool reference, value not yet written.
CFRealX& roAllocateRealX(CPoolRef& in_rPoolRef, const UQuarkHead& in_rHead);
CFComplexX& roAllocateComplexX(CPoolRef& in_rPoolRef, const UQuarkHead& in_rHead);

// Word buffer from which callers build operands and working values for the core's kernels.
extern constinit CWordBuffer theRealXOperandScratch;

}  // namespace velmora
