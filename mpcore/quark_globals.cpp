/*
 * Defines the shared layout heads, word buffers and constant one of the number format, and the
 * views that carry their own words. The namespace-scope objects are constant-initialised, so
 * static constructors elsewhere can already use them.
 */
#include "mpcore/quark_head.h"
#include "mpcore/quark_scratch.h"
#include "runtime/startup_anchor.h"

namespace velmora {

constinit const UQuarkHead theQuarkHeadM1(1, 1);
constinit const UQuarkHead theQuarkHeadM2(1, 2);
constinit const UQuarkHead theQuarkHeadM3(1, 3);
constinit const UQuarkHead theQuarkHeadM4(1, 4);

constinit CWordBuffer theQuarkScratch(0);
constinit CWordBuffer theQuarkWideScratch(0);
constinit CWordBuffer theQuarkTermScratch(0);

namespace {
// 1 is held as 1/2 * 2^1: exponent word 2^31 + 1, mantissa word sign bit (positive) plus leading
// one.
constinit ulong aunQuarkOneWords[2] = {0x80000001u, 0xC0000000u};
}
constinit const SQuark theQuarkOne(theQuarkHeadM1, aunQuarkOneWords);

SQuarkM1::SQuarkM1() : SQuark(theQuarkHeadM1, aunWords), aunWords{0, 0} {}
SQuarkM1::SQuarkM1(const SQuarkM1& in_rOther)
    : SQuark(theQuarkHeadM1, aunWords), aunWords{in_rOther.aunWords[0], in_rOther.aunWords[1]} {}
// Copies the words only, so the inherited pointer stays on this object's own storage.
SQuarkM1& SQuarkM1::operator=(const SQuarkM1& in_rOther) {
  aunWords[0] = in_rOther.aunWords[0];
  aunWords[1] = in_rOther.aunWords[1];
  return *this;
}

SQuarkM2::SQuarkM2() : SQuark(theQuarkHeadM2, aunWords), aunWords{0, 0, 0} {}
SQuarkM2::SQuarkM2(const SQuarkM2& in_rOther)
    : SQuark(theQuarkHeadM2, aunWords),
      aunWords{in_rOther.aunWords[0], in_rOther.aunWords[1], in_rOther.aunWords[2]} {}
SQuarkM2& SQuarkM2::operator=(const SQuarkM2& in_rOther) {
  for (int i = 0; i < 3; ++i) aunWords[i] = in_rOther.aunWords[i];
  return *this;
}

// Shares the words without copying; the imaginary part directly follows the real one, at word 3
// for layout {1, 2}.
SQuark& SQuark::roSetPartView(const SQuark& in_rComplex, bool in_bRealPart) {
  pHead = in_rComplex.pHead;
  puWords = in_bRealPart ? in_rComplex.puWords : in_rComplex.puWords + pHead->unGetWords();
  return *this;
}

}  // namespace velmora
