#include "mpcore/quark_fixed.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_kernels.h"
#include "mpcore/quark_scratch.h"
#include "mpcore/quark_words.h"

namespace velmora {

using namespace quark;

namespace {

// The product of two magnitudes (plain word arrays, sign bits cleared) into Ma + 2 words (Ma the
// result's mantissa words): partial products whose low half falls below the buffer contribute
// their high half only, and those wholly below it are not formed, so carries from below are not
// seen.
// Summed column by column from the bottom: the same words as row-by-row schoolbook multiplication,
// without its serial chain of carries.
void FormProduct(const ulong* a, ulong in_unMa, const ulong* b, ulong in_unMb, ulong* out_puP) {
  const sint64 ma = in_unMa, mb = in_unMb;
  u128 acc = 0;
  // The high halves of the partial products with i + j = Ma + 1 (their low halves lie below).
  for (sint64 i = ma + 2 - mb > 0 ? ma + 2 - mb : 0; i < ma; ++i)
    acc += (uint64(a[i]) * b[ma + 1 - i]) >> 32;
  // Column pos takes the partial products with i + j + 1 = pos; their high halves carry upward.
  for (sint64 pos = ma + 1; pos >= 1; --pos) {
    const sint64 iFirst = pos - mb > 0 ? pos - mb : 0, iLast = pos - 1 < ma - 1 ? pos - 1 : ma - 1;
    for (sint64 i = iFirst; i <= iLast; ++i) acc += uint64(a[i]) * b[pos - 1 - i];
    out_puP[pos] = ulong(acc);
    acc >>= 32;
  }
  out_puP[0] = ulong(acc);
}

// A mantissa's words with the sign bit cleared.
inline void CopyMagnitude(const SQuark& in_r, ulong* out_pu) {
  const ulong* pu = in_r.puMantissa();
  out_pu[0] = pu[0] & kMagnitudeMask;
  for (ulong k = 1; k < in_r.unMantissaWords(); ++k) out_pu[k] = pu[k];
}

template <unsigned M>
[[gnu::always_inline]] inline void MultFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  using F = SFixedLayout<1, M>;
  using U = typename F::U;
  const ulong* px = x.puWords;
  const ulong* py = y.puWords;
  const ulong unSign = ((px[1] ^ py[1]) & kQuarkSignBit) ^ kQuarkSignBit;
  sint64 e = sint64(px[0]) + sint64(py[0]) - 2 * 0x80000000LL;
  U m;
  bool bRound;
  if constexpr (M == 1) {
    // The leading one at bit 61 or 60 of the product: shift by one bit more in the first case.
    const uint64 P = F::Load(px + 1) * F::Load(py + 1);
    const unsigned hb = unsigned(P >> 61);
    m = P >> (30 + hb);
    bRound = (P >> (29 + hb)) & 1;
    e -= 1 - hb;
  } else if constexpr (M == 2) {
    const u128 P = u128(F::Load(px + 1)) * F::Load(py + 1);
    const unsigned hb = unsigned(P >> 125);
    const uint64 hi = uint64(P >> 64), lo = uint64(P);
    m = (hi << (2 - hb)) | (lo >> (62 + hb));
    bRound = ((lo >> (61 + hb)) & 1) != 0;
    e -= 1 - hb;
  } else {
    // Three 64-bit limbs p2:p1:p0 hold the formed product with its leading one at bit 189 or 188.
    // {1,3}: the product buffer is the full product without its lowest word (only one partial
    // product reaches below it), so the full product serves. {1,4}: the buffer has six words and
    // takes the high halves only of A2*B3 and A3*B2; A3*B3 lies wholly below it.
    const U A = F::Load(px + 1), B = F::Load(py + 1);
    const uint64 a1 = uint64(A >> 64), a0 = uint64(A), b1 = uint64(B >> 64), b0 = uint64(B);
    // Summed by columns of 64-bit limbs, each column's carry passed up once.
    const u128 X = u128(a1) * b0, Y = u128(a0) * b1, Z = u128(a1) * b1;
    uint64 p0, p1, p2;
    if constexpr (M == 3) {
      const u128 low = u128(a0) * b0;
      const u128 s1 = (low >> 64) + uint64(X) + uint64(Y);
      p0 = uint64(low);
      p1 = uint64(s1);
      p2 = uint64(Z) + uint64(X >> 64) + uint64(Y >> 64) + uint64(s1 >> 64);
    } else {
      const uint64 a2 = a0 >> 32, a3 = a0 & 0xFFFFFFFFu, b2 = b0 >> 32, b3 = b0 & 0xFFFFFFFFu;
      // At most (2^32 - 1)^2 + 2 (2^32 - 2) < 2^64: no carry is lost.
      const uint64 unLow = a2 * b2 + ((a2 * b3) >> 32) + ((a3 * b2) >> 32);
      const u128 s0 = u128(uint64(X)) + uint64(Y) + unLow;
      const u128 s1 = (X >> 64) + (Y >> 64) + uint64(Z) + (s0 >> 64);
      p0 = uint64(s0);
      p1 = uint64(s1);
      p2 = uint64(Z >> 64) + uint64(s1 >> 64);
    }
    const unsigned hb = unsigned(p2 >> 61) & 1;  // leading one at bit 189
    const unsigned sh = 62 + hb;
    // The mantissa is bits [sh, sh + kBits) of the 192-bit value (for M = 3 the value is the full
    // product, whose leading one is at bit 189 or 188 as well, and sh grows by a word).
    if constexpr (M == 3) {
      const unsigned dn = sh - 32;  // 30 or 31
      m = (u128(p2 >> dn) << 64) | (p2 << (64 - dn)) | (p1 >> dn);
      bRound = ((p1 >> (dn - 1)) & 1) != 0;
    } else {
      const unsigned up = 64 - sh;  // 1 or 2: the shift on 64-bit limbs, no wider
      m = (u128((p2 << up) | (p1 >> sh)) << 64) | ((p1 << up) | (p0 >> sh));
      bRound = ((p0 >> (sh - 1)) & 1) != 0;
    }
    e -= 1 - hb;
  }
  F::StoreRounded(dst, m, bRound, e, unSign);
}

// x * y for the layout {1, M}. Out of line, so that the entries that dispatch to it stay small.
template <unsigned M>
[[gnu::noinline, gnu::hot]] void ProductFixed(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.puWords[1] == 0 || y.puWords[1] == 0) return dst.SetZero();
  MultFixed<M>(dst, x, y);
}

}  // namespace

namespace quark {

void MultGeneric(SQuark& dst, const SQuark& x, const SQuark& y) {
  const ulong unMa = dst.unMantissaWords(), unMb = y.unMantissaWords();
  const ulong unEx = x.unExponentWords(), unEy = y.unExponentWords();
  const ulong n = (unEx > unEy ? unEx : unEy) + 1;
  ulong* pu = theQuarkScratch.puGetWords(2 * unMa + 2 + unMb + n);
  ulong* puA = pu + unMa + 2;
  ulong* puB = puA + unMa;
  const SExponentSum sum{puB + unMb, n};
  sum.Load(x);
  sum.Add(y, false);
  const ulong unSign = unProductSign(x, y);
  CopyMagnitude(x, puA);
  CopyMagnitude(y, puB);
  FormProduct(puA, unMa, puB, unMb, pu);
  const sint64 p = sLeadingBit(pu, unMa + 2);
  const bool bCarry = bRoundInto(SWordRun(pu, unMa + 2), p, dst.puMantissa(), unMa);
  sum.AddSmall(2 - p + bCarry);
  const int iOutcome = sum.iStore(dst.puWords, dst.unExponentWords());
  if (iOutcome != 0) return RaiseRange(iOutcome, dst);
  dst.puMantissa()[0] |= unSign;
}

// dst := x * y with x in dst's mantissa layout; dst may share words with x or y.
void MultiplyInto(SQuark& dst, const SQuark& x, const SQuark& y) {
  if (x.bIsZero() || y.bIsZero()) return dst.SetZero();
  if (bDispatchFixed(dst, x, y, [&]<unsigned M>() { MultFixed<M>(dst, x, y); })) return;
  MultGeneric(dst, x, y);
}

}  // namespace quark

SQuark& SQuark::roMultUpdate(const SQuark& in_rOther) {
  MultiplyInto(*this, *this, in_rOther);
  return *this;
}

SQuark& SQuark::roAssignProduct(const SQuark& in_rFirst, const SQuark& in_rSecond) {
  if (bDispatchFixed(*this, in_rFirst, in_rSecond,
                     [&]<unsigned M>() { ProductFixed<M>(*this, in_rFirst, in_rSecond); }))
    return *this;
  if (in_rFirst.bIsZero() || in_rSecond.bIsZero()) {
    SetZero();
    return *this;
  }
  const bool bFirstLeads = unMantissaWords() == in_rFirst.unMantissaWords();
  const SQuark& f = bFirstLeads ? in_rFirst : in_rSecond;
  const SQuark& s = bFirstLeads ? in_rSecond : in_rFirst;
  if (f.unMantissaWords() == unMantissaWords()) {
    // Copying f into this would be exact: multiply from f in place (s may share this's words).
    const int iOutcome = iExponentFits(f.puWords, f.unExponentWords(), unExponentWords());
    if (iOutcome != 0) {
      RaiseRange(iOutcome, *this);
      return *this;
    }
    MultiplyInto(*this, f, s);
    return *this;
  }
  roAssign(f);
  if (!bIsZero()) MultiplyInto(*this, *this, s);
  return *this;
}

}  // namespace velmora
