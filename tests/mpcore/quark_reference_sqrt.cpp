#include "tests/mpcore/quark_reference.h"

#include <cmath>

#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"
#include "runtime/fp_status.h"

namespace velmora::test {

namespace {

constinit ulong aunThreeWords[2] = {0x80000002u, 0xE0000000u};
constinit const SQuark theQuarkThree(theQuarkHeadM1, aunThreeWords);

// Newton's iteration stops once its correction is within 2^-32M of 1; should rounding keep the
// correction just outside, this cap still ends the loop.
constexpr int kMaxNewtonSteps = 64;

// The exponent words of a view := −floor(x/2) + in_unAdd, x its current exponent. Cannot leave the
// range: |x/2| is far from the bounds of the layout.
void SetHalfNegatedExponent(SQuark& io_r, ulong in_unAdd) {
  const ulong unE = io_r.unExponentWords();
  ulong* pu = io_r.puWords;
  pu[unE - 1] ^= kQuarkSignBit;  // two's complement
  // Arithmetic shift right by one, from the top word down.
  ulong unCarry = (pu[unE - 1] & kQuarkSignBit) ? 1u : 0u;
  for (ulong i = unE; i-- > 0;) {
    const ulong w = pu[i];
    pu[i] = (w >> 1) | (unCarry << 31);
    unCarry = w & 1u;
  }
  // Negate and add: ~h + 1 + add.
  uint64 unSum = uint64(in_unAdd) + 1;
  for (ulong i = 0; i < unE; ++i) {
    unSum += uint64(~pu[i]);
    pu[i] = ulong(unSum);
    unSum >>= 32;
  }
  pu[unE - 1] ^= kQuarkSignBit;
}

}  // namespace

void ReferenceInverseSqrt(SQuark& io_r) {
  if (io_r.bIsZero()) {
    RaiseFpException(2);
    return;
  }
  if (!io_r.bIsPositive()) {
    RaiseFpException(3);
    io_r.SetZero();
    return;
  }
  const ulong unE = io_r.unExponentWords(), unM = io_r.unMantissaWords();
  const bool bOdd = (io_r.puWords[0] & 1u) != 0;  // the bias is even, so the low bit is x's
  // The seed: 1/sqrt of the reduced argument (m, or 2m for an odd exponent) in double arithmetic.
  double dReduced = io_r.dGetDoubleShort();
  if (bOdd) dReduced *= 2.0;
  const double dSeed = dPassDouble(1.0 / std::sqrt(dPassDouble(dReduced)));
  const SQuarkM2 seed(dSeed);

  // The reduced argument and the iterate carry one guard word; their exponents are small.
  const UQuarkHead head(1, unM + 1);
  const ulong unWords = head.unGetWords();
  ulong* pu = theQuarkWideScratch.puGetWords(4 * unWords);
  SQuark y(head, pu), a(head, pu + unWords), t(head, pu + 2 * unWords), c(head, pu + 3 * unWords);
  y.roAssign(seed);
  if (unM >= 2) {
    a.puWords[0] = bOdd ? 0x80000001u : 0x80000000u;
    for (ulong k = 0; k < unM; ++k) a.puWords[1 + k] = io_r.puWords[unE + k];
    a.puWords[1 + unM] = 0;
    for (int i = 0; i < kMaxNewtonSteps; ++i) {
      // c = (3 − a·y²) / 2, y = y·c
      t.roAssign(y).roMultUpdate(y).roMultUpdate(a);
      c.roAssign(theQuarkThree).roSubtrUpdate(t).roScaleUpdate(-1);
      y.roMultUpdate(c);
      if (c.bIsConverged(32 * unM)) break;
    }
  }
  // Round into this mantissa length; the exponent stays small.
  const UQuarkHead headOut(1, unM);
  SQuark out(headOut, pu + 2 * unWords);
  out.roAssign(y);
  const ulong unAdd = out.puWords[0] - 0x80000000u;  // 0, 1 or 2
  for (ulong k = 0; k < unM; ++k) io_r.puWords[unE + k] = out.puWords[1 + k];
  SetHalfNegatedExponent(io_r, unAdd);
}

}  // namespace velmora::test
