#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "runtime/pool_guards.h"
#include "runtime/pool_ref.h"

namespace velmora {

namespace {

using quark::sExp128;
using quark::uExp128;

constexpr double kLog10Of2 = 0.301029995663981;
constexpr double kLog2Of10 = 3.3219280948873623;
// log10(2) as a 128-bit binary fraction (truncated).
constexpr uint64 kLog10Of2High = 0x4D104D427DE7FBCCull;
constexpr uint64 kLog10Of2Low = 0x47C4ACD605BE48BCull;

constinit ulong aunTenWords[2] = {0x80000004u, 0xD0000000u};

// The writer's blocks: from the current pool under one mark, released on every exit; from the heap
// when no pool exists yet.
class CWriterStore {
 public:
  CWriterStore() : pRef(CPoolRef::pCurrent), iUncaught(std::uncaught_exceptions()) {
    if (pRef) guard.emplace(*pRef);
  }
  ~CWriterStore() {
    if (pRef && std::uncaught_exceptions() == iUncaught) pRef->Release(guard->GetMark(), 1);
  }
  CWriterStore(const CWriterStore&) = delete;
  CWriterStore& operator=(const CWriterStore&) = delete;

  void* pvGet(uint64 in_unBytes) {
    if (pRef) return pvPoolAlloc(*pRef, in_unBytes);
    vHeap.emplace_back(in_unBytes);
    return vHeap.back().data();
  }

 private:
  CPoolRef* pRef;
  int iUncaught;
  std::optional<CPoolMarkGuard> guard;
  std::vector<std::vector<unsigned char>> vHeap;
};

// Non-negative integers of any length, 32-bit limbs, least significant first, no leading zeros.
using CBig = std::vector<ulong>;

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

// Decimal digits, most significant first ("0" for zero).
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
  if (s.empty()) s = "0";
  return std::string(s.rbegin(), s.rend());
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
bool bMantissaBit(const SQuark& in_r, sExp128 in_sIndex) {
  if (in_sIndex < 0 || in_sIndex >= sExp128(32) * in_r.unMantissaWords() - 1) return false;
  const uint64 unPos = uint64(in_sIndex) + 1;
  return (in_r.puMantissa()[unPos / 32] >> (31 - unPos % 32)) & 1u;
}

// floor(log10 |v|), possibly one too small or too large, from the exponent and the mantissa.
sExp128 sEstimateDecimalExponent(sExp128 in_x, double in_dMantissa) {
  const uExp128 ax = in_x < 0 ? uExp128(0) - uExp128(in_x) : uExp128(in_x);
  const uint64 a0 = uint64(ax), a1 = uint64(ax >> 64);
  const uExp128 p00 = uExp128(a0) * kLog10Of2Low, p01 = uExp128(a0) * kLog10Of2High;
  const uExp128 p10 = uExp128(a1) * kLog10Of2Low, p11 = uExp128(a1) * kLog10Of2High;
  const uExp128 mid = (p00 >> 64) + uint64(p01) + uint64(p10);
  const uExp128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  const double dFrac = double(uint64(mid)) * 0x1p-64;
  const double dLog = std::log10(in_dMantissa);  // in [-0.302, 0]
  if (in_x >= 0) return sExp128(hi) + sExp128(std::floor(dFrac + dLog));
  return -sExp128(hi) + sExp128(std::floor(dLog - dFrac));
}

// Whether |v| · 10^m is exactly in_rI + 1/2, from the exact binary value of v.
bool bIsExactTie(const SQuark& in_rValue, sExp128 in_x, sExp128 in_m, const CBig& in_rI) {
  const ulong unM = in_rValue.unMantissaWords();
  CBig odd = bMantissaInteger(in_rValue);
  uint64 unZeros = 0;
  while (((odd[unZeros / 32] >> (unZeros % 32)) & 1u) == 0) ++unZeros;
  odd = ShiftRight(odd, unZeros);
  // |v| = odd · 2^(x − 32M + 1 + zeros) and I + 1/2 = (2I + 1) · 2^−1: the powers of two must meet.
  if (in_x + in_m != sExp128(32) * unM - 2 - sExp128(unZeros)) return false;
  CBig twice = in_rI;
  MulAddSmall(twice, 2, 1);
  const uExp128 am = in_m < 0 ? uExp128(0) - uExp128(in_m) : uExp128(in_m);
  // 5^|m| has more than 2|m| bits: beyond that no product can match.
  const uint64 unLimit = (in_m >= 0 ? unBitLength(twice) : unBitLength(odd)) / 2 + 1;
  if (am > unLimit) return false;
  if (in_m >= 0) {
    MulPowerOf5(odd, uint64(am));
  } else {
    MulPowerOf5(twice, uint64(am));
  }
  Trim(odd);
  Trim(twice);
  return odd == twice;
}

// The first in_unDigits significant digits of |v| rounded half up, and the decimal exponent of the
// first digit. The value is scaled by a power of ten at a working precision that bounds the error;
// when the scaled value lies too close to a rounding boundary the precision grows, and an exact
// tie is recognised from the binary value itself.
void DecimalDigits(const SQuark& in_rValue, sExp128 in_x, uint64 in_unDigits, CWriterStore& io_rStore,
                   std::string& out_sDigits, sExp128& out_k) {
  const ulong unE = in_rValue.unExponentWords();
  sExp128 k = sEstimateDecimalExponent(in_x, std::fabs(in_rValue.dGetDoubleShort()));
  const sExp128 n = sExp128(in_unDigits);
  const uint64 unScaledBits = uint64(std::ceil(double(in_unDigits + 1) * kLog2Of10)) + 1;
  uint64 unMargin = 24;
  const SQuark ten(theQuarkHeadM1, aunTenWords);
  for (;;) {
    const sExp128 m = n - 1 - k;
    const uExp128 am = m < 0 ? uExp128(0) - uExp128(m) : uExp128(m);
    uint64 unPowerBits = 0;
    while (unPowerBits < 128 && (am >> unPowerBits) != 0) ++unPowerBits;
    // Relative error of the scaled value: at most 2^(bits + 9) roundings of 2^-(32W - 3) each.
    const uint64 unNeed = unScaledBits + unPowerBits + 9 + 3 + unMargin;
    const ulong unW = ulong(unNeed / 32 + 2);
    const sint64 sGoodBits = sint64(32 * uint64(unW)) - 3 - sint64(unPowerBits) - 9 - sint64(unScaledBits);
    const UQuarkHead head(unE + 1, unW);
    const uint64 unWords = head.unGetWords();
    ulong* pu = static_cast<ulong*>(io_rStore.pvGet(3 * unWords * sizeof(ulong)));
    SQuark y(head, pu), power(head, pu + unWords), base(head, pu + 2 * unWords);
    y.roAssign(in_rValue);
    if (!y.bIsPositive()) y.roNegateUpdate();
    if (am != 0) {
      power.roAssign(theQuarkOne);
      base.roAssign(ten);
      for (uint64 i = 0; i < unPowerBits; ++i) {
        if ((am >> i) & 1u) power.roMultUpdate(base);
        if (i + 1 < unPowerBits) base.roMultUpdate(base);
      }
      if (m > 0) {
        y.roMultUpdate(power);
      } else {
        y.roDivUpdate(power);
      }
    }
    sExp128 ey = 0;
    quark::bReadExponent(y, ey);
    if (ey > sExp128(unScaledBits) + 8) {  // far too large: the estimate was low
      ++k;
      continue;
    }
    // Integer part and the bits after the point.
    CBig integer;
    if (ey > 0) integer = ShiftRight(bMantissaInteger(y), uint64(sExp128(32) * unW - 1 - ey));
    const bool bHalf = bMantissaBit(y, ey);
    bool bDecided = false;
    for (sint64 j = 2; j < sGoodBits && !bDecided; ++j) bDecided = bMantissaBit(y, ey + j - 1) == bHalf;
    CBig rounded = integer;
    if (bDecided) {
      if (bHalf) MulAddSmall(rounded, 1, 1);
    } else if (bIsExactTie(in_rValue, in_x, m, integer)) {
      MulAddSmall(rounded, 1, 1);
    } else {
      unMargin *= 2;
      continue;
    }
    Trim(rounded);
    std::string s = sToDecimal(rounded);
    const sExp128 len = rounded.empty() ? 0 : sExp128(s.size());
    if (len < n) {
      --k;
      continue;
    }
    if (len > n + 1 || (len == n + 1 && s.find_first_not_of('0', 1) != std::string::npos)) {
      ++k;
      continue;
    }
    if (len == n + 1) {  // rounded up to the next power of ten
      s.pop_back();
      ++k;
    }
    out_sDigits = std::move(s);
    out_k = k;
    return;
  }
}

std::string sMagnitudeText(sExp128 in_q) {
  uExp128 a = in_q < 0 ? uExp128(0) - uExp128(in_q) : uExp128(in_q);
  std::string s;
  do {
    s.push_back(char('0' + int(a % 10)));
    a /= 10;
  } while (a != 0);
  return std::string(s.rbegin(), s.rend());
}

}  // namespace

std::ostream& SQuark::Write(std::ostream& io_rStream, int in_iWidth, int in_iBefore, int in_iDigits,
                            int in_iExponentDigits) const {
  sint64 w = in_iWidth, p = in_iBefore, d = in_iDigits, e = in_iExponentDigits;
  if (w == 0 && p == 1 && d == 0 && e == 0) {
    e = sint64(std::ceil(32.0 * unExponentWords() * kLog10Of2));
    d = sint64(std::ceil(32.0 * unMantissaWords() * kLog10Of2));
    w = d + e + 4;
  } else if (w <= 0 || d <= 0 || e <= 0 || d < p || (p < 1 && -p >= d - 1) || w < d + e + 4) {
    // Negative counts are rejected with the rest: the layout cannot hold them.
    for (sint64 i = 0; i < (w > 8 ? w : 8); ++i) io_rStream.put('*');
    return io_rStream;
  }

  CWriterStore store;
  char* pcField = static_cast<char*>(store.pvGet(uint64(w)));
  std::memset(pcField, ' ', size_t(w));
  char* pc = pcField + (w - d - e - 4);
  sExp128 x = 0;
  if (bIsZero()) {
    ++pc;
    for (sint64 i = 0; i <= d; ++i) *pc++ = '0';
    pcField[w - d - e - 3 + (p >= 1 ? p : 1)] = '.';
    *pc++ = 'E';
    *pc++ = '+';
    for (sint64 i = 0; i < e; ++i) *pc++ = '0';
  } else if (!quark::bReadExponent(*this, x)) {
    // An exponent beyond 128 bits is not printed.
    std::memset(pcField, '*', size_t(w));
  } else {
    const uint64 n = uint64(p >= 1 ? d : d + p - 1);
    std::string sDigits;
    sExp128 k = 0;
    DecimalDigits(*this, x, n, store, sDigits, k);
    *pc++ = bIsPositive() ? '+' : '-';
    if (p >= 1) {
      for (sint64 i = 0; i < p; ++i) *pc++ = sDigits[size_t(i)];
      *pc++ = '.';
      for (sint64 i = p; i < d; ++i) *pc++ = sDigits[size_t(i)];
    } else {
      *pc++ = '0';
      *pc++ = '.';
      for (sint64 i = 0; i < -p; ++i) *pc++ = '0';
      for (uint64 i = 0; i < n; ++i) *pc++ = sDigits[i];
    }
    const sExp128 q = k - p + 1;
    *pc++ = 'E';
    *pc++ = q < 0 ? '-' : '+';
    const std::string sExponent = sMagnitudeText(q);
    if (sint64(sExponent.size()) > e) {
      for (sint64 i = 0; i < e; ++i) *pc++ = '*';
    } else {
      for (sint64 i = sint64(sExponent.size()); i < e; ++i) *pc++ = '0';
      for (char c : sExponent) *pc++ = c;
    }
  }
  for (sint64 i = 0; i < w; ++i) io_rStream.put(pcField[i]);
  return io_rStream;
}

}  // namespace velmora
