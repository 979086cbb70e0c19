#include "mpcore/quark_decimal_digits.h"

#include <algorithm>
#include <cmath>

#include "mpcore/quark_words.h"

namespace velmora::quark {

namespace {

__extension__ typedef unsigned __int128 uExp128;

constexpr double kLog2Of10 = 3.3219280948873623;
// log10(2) as a 128-bit binary fraction (truncated).
constexpr uint64 kLog10Of2High = 0x4D104D427DE7FBCCull;
constexpr uint64 kLog10Of2Low = 0x47C4ACD605BE48BCull;

constinit ulong aunTenWords[2] = {0x80000004u, 0xD0000000u};

void Trim(CBig& io_r) {
  while (!io_r.empty() && io_r.back() == 0) io_r.pop_back();
}

void MulAddSmall(CBig& io_r, ulong in_unFactor, ulong in_unAdd) {
  uint64 unCarry = in_unAdd;
  for (ulong& w : io_r) {
    const uint64 t = uint64(w) * in_unFactor + unCarry;
    w = ulong(t);
    unCarry = t >> 32;
  }
  if (unCarry) io_r.push_back(ulong(unCarry));
}

uint64 unBitLength(const CBig& in_r) {
  if (in_r.empty()) return 0;
  return 32 * uint64(in_r.size() - 1) + uint64(32 - __builtin_clz(in_r.back()));
}

void MulPowerOf5(CBig& io_r, uint64 in_unPower) {
  constexpr ulong kFive13 = 1220703125u;  // 5^13
  for (; in_unPower >= 13; in_unPower -= 13) MulAddSmall(io_r, kFive13, 0);
  ulong f = 1;
  while (in_unPower-- > 0) f *= 5;
  MulAddSmall(io_r, f, 0);
}

CBig ShiftRight(const CBig& in_r, uint64 in_unBits) {
  const uint64 unWords = in_unBits / 32;
  const unsigned unShift = unsigned(in_unBits % 32);
  CBig out;
  for (uint64 i = unWords; i < in_r.size(); ++i) {
    uint64 w = in_r[i] >> unShift;
    if (unShift && i + 1 < in_r.size()) w |= uint64(in_r[i + 1]) << (32 - unShift);
    out.push_back(ulong(w));
  }
  Trim(out);
  return out;
}

// The magnitude of a mantissa as an integer (the value is that times 2^(x − 32M + 1)).
CBig bMantissaInteger(const SQuark& in_r) {
  const ulong unM = in_r.unMantissaWords();
  CBig out(unM);
  for (ulong k = 0; k < unM; ++k) out[unM - 1 - k] = in_r.puMantissa()[k];
  out[unM - 1] &= 0x7FFFFFFFu;
  Trim(out);
  return out;
}

// Mantissa bit in_sIndex (0 = the leading bit 30 of the first word); 0 outside the mantissa.
bool bMantissaBit(const SQuark& in_r, sint64 in_sIndex) {
  if (in_sIndex < 0 || in_sIndex >= sint64(32) * in_r.unMantissaWords() - 1) return false;
  const uint64 unPos = uint64(in_sIndex) + 1;
  return (in_r.puMantissa()[unPos / 32] >> (31 - unPos % 32)) & 1u;
}

int iCompareMagnitudes(const CBig& in_rA, const CBig& in_rB) {
  if (in_rA.size() != in_rB.size()) return in_rA.size() < in_rB.size() ? -1 : 1;
  for (size_t i = in_rA.size(); i-- > 0;)
    if (in_rA[i] != in_rB[i]) return in_rA[i] < in_rB[i] ? -1 : 1;
  return 0;
}

CBig AddMagnitudes(const CBig& in_rA, const CBig& in_rB) {
  CBig out(std::max(in_rA.size(), in_rB.size()) + 1, 0);
  uint64 unCarry = 0;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    unCarry += uint64(i < in_rA.size() ? in_rA[i] : 0) + (i < in_rB.size() ? in_rB[i] : 0);
    out[i] = ulong(unCarry);
    unCarry >>= 32;
  }
  out.back() = ulong(unCarry);
  Trim(out);
  return out;
}

// a − b for a ≥ b.
CBig SubtractMagnitudes(const CBig& in_rA, const CBig& in_rB) {
  CBig out(in_rA.size(), 0);
  sint64 sBorrow = 0;
  for (size_t i = 0; i < in_rA.size(); ++i) {
    const sint64 t = sint64(in_rA[i]) - (i < in_rB.size() ? sint64(in_rB[i]) : 0) - sBorrow;
    out[i] = ulong(uint64(t));
    sBorrow = t < 0 ? 1 : 0;
  }
  Trim(out);
  return out;
}

}  // namespace

std::string sToDecimal(CBig in_r) {
  std::string s;
  while (!in_r.empty()) {
    uint64 unRem = 0;
    for (size_t i = in_r.size(); i-- > 0;) {
      const uint64 t = (unRem << 32) | in_r[i];
      in_r[i] = ulong(t / 1000000000u);
      unRem = t % 1000000000u;
    }
    Trim(in_r);
    for (int j = 0; j < 9; ++j) {
      s.push_back(char('0' + unRem % 10));
      unRem /= 10;
      if (in_r.empty() && unRem == 0) break;
    }
  }
  if (s.empty()) s.push_back('0');
  return std::string(s.rbegin(), s.rend());
}

CSigned CSigned::FromInt(sint64 in_s) {
  CSigned r;
  r.bNegative = in_s < 0;
  const uint64 u = in_s < 0 ? uint64(0) - uint64(in_s) : uint64(in_s);
  r.magnitude = {ulong(u), ulong(u >> 32)};
  Trim(r.magnitude);
  return r;
}

CSigned CSigned::FromExponent(const SQuark& in_r) {
  const ulong unE = in_r.unExponentWords();
  CSigned r;
  r.magnitude.assign(in_r.puWords, in_r.puWords + unE);
  r.magnitude[unE - 1] ^= kQuarkSignBit;
  r.bNegative = (r.magnitude[unE - 1] & kQuarkSignBit) != 0;
  if (r.bNegative) NegateWords(r.magnitude.data(), r.magnitude.size());
  Trim(r.magnitude);
  return r;
}

CSigned CSigned::operator-() const {
  CSigned r = *this;
  r.bNegative = !r.bNegative && !r.bIsZero();
  return r;
}

CSigned CSigned::operator+(const CSigned& in_rOther) const {
  CSigned r;
  if (bNegative == in_rOther.bNegative) {
    r.bNegative = bNegative;
    r.magnitude = AddMagnitudes(magnitude, in_rOther.magnitude);
  } else if (iCompareMagnitudes(magnitude, in_rOther.magnitude) >= 0) {
    r.bNegative = bNegative;
    r.magnitude = SubtractMagnitudes(magnitude, in_rOther.magnitude);
  } else {
    r.bNegative = in_rOther.bNegative;
    r.magnitude = SubtractMagnitudes(in_rOther.magnitude, magnitude);
  }
  if (r.bIsZero()) r.bNegative = false;
  return r;
}

int CSigned::iCompare(const CSigned& in_rOther) const {
  if (bNegative != in_rOther.bNegative) return bNegative ? -1 : 1;
  const int i = iCompareMagnitudes(magnitude, in_rOther.magnitude);
  return bNegative ? -i : i;
}

bool CSigned::bFits(sint64& out_s) const {
  if (unBitLength(magnitude) > 62) return false;
  uint64 u = 0;
  for (size_t i = magnitude.size(); i-- > 0;) u = (u << 32) | magnitude[i];
  out_s = bNegative ? -sint64(u) : sint64(u);
  return true;
}

namespace {

// floor(log10 |v|) for |v| = f · 2^x, f the mantissa in [1/2, 1]. Within one of the truth when
// |x| < 2^127 (log10 2 is taken to 128 bits); beyond that a first approximation to about 2^-50
// relative, which the caller refines.
CSigned sEstimateDecimalExponent(const CSigned& in_x, double in_dMantissa) {
  const uint64 unBits = unBitLength(in_x.magnitude);
  const double dLog = std::log10(in_dMantissa);  // in [-0.302, 0]
  if (unBits > 127) {
    const uint64 unShift = unBits - 64;
    const CBig top = ShiftRight(in_x.magnitude, unShift);
    const uint64 unTop = (uint64(top.size() > 1 ? top[1] : 0) << 32) | (top.empty() ? 0 : top[0]);
    const uint64 unProduct = uint64(double(unTop) * kLog10Of2);
    CSigned r;
    r.bNegative = in_x.bNegative;
    r.magnitude.assign(unShift / 32, 0);
    r.magnitude.push_back(ulong(unProduct));
    r.magnitude.push_back(ulong(unProduct >> 32));
    r.magnitude.push_back(0);
    for (unsigned i = 0; i < unShift % 32; ++i) MulAddSmall(r.magnitude, 2, 0);  // at most 31 bits more
    Trim(r.magnitude);
    return r;
  }
  uExp128 ax = 0;
  for (size_t i = in_x.magnitude.size(); i-- > 0;) ax = (ax << 32) | in_x.magnitude[i];
  const uint64 a0 = uint64(ax), a1 = uint64(ax >> 64);
  const uExp128 p00 = uExp128(a0) * kLog10Of2Low, p01 = uExp128(a0) * kLog10Of2High;
  const uExp128 p10 = uExp128(a1) * kLog10Of2Low, p11 = uExp128(a1) * kLog10Of2High;
  const uExp128 mid = (p00 >> 64) + uint64(p01) + uint64(p10);
  const uExp128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  const double dFrac = double(uint64(mid)) * 0x1p-64;
  CSigned r;
  r.magnitude = {ulong(hi), ulong(hi >> 32), ulong(hi >> 64), ulong(hi >> 96)};
  Trim(r.magnitude);
  if (!in_x.bNegative) return r + CSigned::FromInt(sint64(std::floor(dFrac + dLog)));
  return -r + CSigned::FromInt(sint64(std::floor(dLog - dFrac)));
}

// Whether |v| · 10^m is exactly in_rI + 1/2, from the exact binary value of v.
bool bIsExactTie(const SQuark& in_rValue, const CSigned& in_x, const CSigned& in_m, const CBig& in_rI) {
  const ulong unM = in_rValue.unMantissaWords();
  CBig odd = bMantissaInteger(in_rValue);
  uint64 unZeros = 0;
  while (((odd[unZeros / 32] >> (unZeros % 32)) & 1u) == 0) ++unZeros;
  odd = ShiftRight(odd, unZeros);
  // |v| = odd · 2^(x − 32M + 1 + zeros) and I + 1/2 = (2I + 1) · 2^−1: the powers of two must meet.
  if ((in_x + in_m).iCompare(CSigned::FromInt(sint64(32) * unM - 2 - sint64(unZeros))) != 0) return false;
  CBig twice = in_rI;
  MulAddSmall(twice, 2, 1);
  // 5^|m| has more than 2|m| bits: beyond that no product can match.
  const uint64 unLimit = (in_m.bNegative ? unBitLength(odd) : unBitLength(twice)) / 2 + 1;
  sint64 sM = 0;
  if (!in_m.bFits(sM) || uint64(sM < 0 ? -sM : sM) > unLimit) return false;
  if (sM >= 0) {
    MulPowerOf5(odd, uint64(sM));
  } else {
    MulPowerOf5(twice, uint64(-sM));
  }
  Trim(odd);
  Trim(twice);
  return odd == twice;
}

}  // namespace

// The first in_unDigits significant digits of |v| rounded half up, and the decimal exponent of the
// first digit. The value is scaled by a power of ten at a working precision that bounds the error;
// when the scaled value lies too close to a rounding boundary the precision grows, and an exact
// tie is recognised from the binary value itself.
void DecimalDigits(const SQuark& in_rValue, uint64 in_unDigits, CWriterStore& io_rStore,
                   std::string& out_sDigits, CSigned& out_k) {
  const ulong unE = in_rValue.unExponentWords();
  const CSigned x = CSigned::FromExponent(in_rValue);
  CSigned k = sEstimateDecimalExponent(x, std::fabs(in_rValue.dGetDoubleShort()));
  const CSigned nMinus1 = CSigned::FromInt(sint64(in_unDigits) - 1);
  const CSigned one = CSigned::FromInt(1);
  const uint64 unScaledBits = uint64(std::ceil(double(in_unDigits + 1) * kLog2Of10)) + 1;
  uint64 unMargin = 24;
  const SQuark ten(theQuarkHeadM1, aunTenWords);
  // The working words of a retry are taken anew only when they must grow.
  ulong* pu = nullptr;
  uint64 unHave = 0;
  bool bTriedBelow = false;
  for (;;) {
    const CSigned m = nMinus1 - k;
    const uint64 unPowerBits = unBitLength(m.magnitude);
    // Relative error of the scaled value: at most 2^(bits + 9) roundings of 2^-(32W - 3) each.
    const uint64 unNeed = unScaledBits + unPowerBits + 9 + 3 + unMargin;
    const ulong unW = ulong(unNeed / 32 + 2);
    const sint64 sGoodBits = sint64(32 * uint64(unW)) - 3 - sint64(unPowerBits) - 9 - sint64(unScaledBits);
    const UQuarkHead head(unE + 1, unW);
    const uint64 unWords = head.unGetWords();
    if (3 * unWords > unHave) {
      unHave = 3 * unWords;
      pu = static_cast<ulong*>(io_rStore.pvGet(unHave * sizeof(ulong)));
    }
    SQuark y(head, pu), power(head, pu + unWords), base(head, pu + 2 * unWords);
    y.roAssign(in_rValue);
    if (!y.bIsPositive()) y.roNegateUpdate();
    ulong aunExact[4] = {};
    const SQuark exact(theQuarkHeadM3, aunExact);
    const SQuark* pScale = nullptr;
    sint64 sSmallPower = 0;
    if (unPowerBits != 0 && m.bFits(sSmallPower) && sSmallPower >= -40 && sSmallPower <= 40) {
      // 10^|m| = 5^|m| · 2^|m| is exact in {1,3} up to |m| = 40: one rounding instead of a chain.
      const ulong unPower = ulong(sSmallPower < 0 ? -sSmallPower : sSmallPower);
      uExp128 f = 1;
      for (ulong i = 0; i < unPower; ++i) f *= 5;
      int iBits = 0;
      while (iBits < 128 && (f >> iBits) != 0) ++iBits;
      f <<= 95 - iBits;
      aunExact[0] = 0x80000000u + ulong(iBits) + unPower;
      aunExact[1] = ulong(f >> 64) | kQuarkSignBit;
      aunExact[2] = ulong(f >> 32);
      aunExact[3] = ulong(f);
      pScale = &exact;
    } else if (unPowerBits != 0) {
      power.roAssign(theQuarkOne);
      base.roAssign(ten);
      for (uint64 i = 0; i < unPowerBits; ++i) {
        if ((m.magnitude[i / 32] >> (i % 32)) & 1u) power.roMultUpdate(base);
        if (i + 1 < unPowerBits) base.roMultUpdate(base);
      }
      pScale = &power;
    }
    if (pScale != nullptr && m.bNegative) y.roDivUpdate(*pScale);
    if (pScale != nullptr && !m.bNegative) y.roMultUpdate(*pScale);
    // A scaled value far from n digits: the estimate was rough; move it by the scaled value's own.
    sint64 ey = 0;
    const CSigned yExponent = CSigned::FromExponent(y);
    if (!yExponent.bFits(ey) || ey > sint64(unScaledBits) + 8 || ey < -8) {
      k = k + sEstimateDecimalExponent(yExponent, std::fabs(y.dGetDoubleShort())) - nMinus1;
      continue;
    }
    // Integer part and the bits after the point.
    CBig integer;
    if (ey > 0) integer = ShiftRight(bMantissaInteger(y), uint64(sint64(32) * unW - 1 - ey));
    const bool bHalf = bMantissaBit(y, ey);
    // Decided unless the bits after the half bit, as far as they are good, all lean toward it.
    const bool bDecided = !bMantissaRunIs(y, ey + 1, ey + sGoodBits - 1, !bHalf);
    if (!bDecided && !bIsExactTie(in_rValue, x, m, integer)) {
      unMargin *= 2;
      continue;
    }
    // An undecided value that is an exact tie rounds up, as half up does.
    CBig rounded = integer;
    if (!bDecided || bHalf) MulAddSmall(rounded, 1, 1);
    Trim(rounded);
    std::string s = sToDecimal(rounded);
    const uint64 len = rounded.empty() ? 0 : uint64(s.size());
    if (len < in_unDigits) {
      k = k - one;
      continue;
    }
    if (len > in_unDigits + 1 ||
        (len == in_unDigits + 1 && s.find_first_not_of('0', 1) != std::string::npos)) {
      k = k + one;
      continue;
    }
    if (len == in_unDigits + 1) {  // rounded up to the next power of ten
      s.pop_back();
      k = k + one;
    } else if (!bTriedBelow && s[0] == '1' && s.find_first_not_of('0', 1) == std::string::npos) {
      // 10^(n−1) may be the rounding of a value just below 10^k: its digits belong to k − 1.
      bTriedBelow = true;
      k = k - one;
      continue;
    }
    out_sDigits = std::move(s);
    out_k = k;
    return;
  }
}

}  // namespace velmora::quark
