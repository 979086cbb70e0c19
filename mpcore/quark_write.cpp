#include <cmath>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>

#include "mpcore/quark_decimal_digits.h"
#include "mpcore/quark_exponent.h"
#include "mpcore/quark_head.h"
#include "mpcore/quark_words.h"

namespace velmora {

namespace {

__extension__ typedef unsigned __int128 uExp128;

using quark::CSigned;
using quark::CWriterStore;
using quark::kLog10Of2;

// log10(2) to double precision, for estimates of moderate exponents.
constexpr double kLog10Of2Double = 0.30102999566398119521;

// Exact digits for exponents of moderate size: |v| = F · 2^s with F the mantissa integer, and the
// n-digit rounding of |v| · 10^m read from one exact integer product or quotient by powers of five.
// Non-negative integers of 64-bit limbs, least significant first, on the stack.
class CLimbs {
 public:
  static constexpr uint64 kCapacity = 160;  // 10,240 bits

  bool bIsZero() const { return n == 0; }
  uint64 unBits() const {
    return n == 0 ? 0 : 64 * (n - 1) + uint64(64 - __builtin_clzll(a[n - 1]));
  }
  void SetMantissa(const SQuark& in_r) {
    const ulong unM = in_r.unMantissaWords();
    const ulong* pm = in_r.puMantissa();
    const auto unWord = [&](ulong k) { return k == 0 ? pm[0] & quark::kMagnitudeMask : pm[k]; };
    n = (unM + 1) / 2;
    for (uint64 i = 0; i < n; ++i) {
      // Limb i: the words M − 1 − 2i (low half) and M − 2 − 2i (high half).
      const ulong lo = unWord(ulong(unM - 1 - 2 * i));
      const ulong hi = 2 * i + 2 <= unM ? unWord(ulong(unM - 2 - 2 * i)) : 0;
      a[i] = (uint64(hi) << 32) | lo;
    }
    Trim();
  }
  void MulSmall(uint64 in_unFactor) {
    uint64 unCarry = 0;
    for (uint64 i = 0; i < n; ++i) {
      const uExp128 t = uExp128(a[i]) * in_unFactor + unCarry;
      a[i] = uint64(t);
      unCarry = uint64(t >> 64);
    }
    if (unCarry) a[n++] = unCarry;
  }
  // this := floor(this / d); returns the remainder.
  uint64 unDivSmall(uint64 in_unDivisor) {
    uint64 unRem = 0;
    for (uint64 i = n; i-- > 0;) {
      const uExp128 t = (uExp128(unRem) << 64) | a[i];
      a[i] = uint64(t / in_unDivisor);
      unRem = uint64(t % in_unDivisor);
    }
    Trim();
    return unRem;
  }
  void MulPowerOf5(uint64 in_unPower) {
    for (; in_unPower >= 27; in_unPower -= 27) MulSmall(kFive27);
    MulSmall(unPowerOf5(in_unPower));
  }
  void DivPowerOf5(uint64 in_unPower) {
    // floor(floor(x / a) / b) = floor(x / (a b)): the powers of five one limb at a time.
    for (; in_unPower >= 27; in_unPower -= 27) unDivSmall(kFive27);
    unDivSmall(unPowerOf5(in_unPower));
  }
  void ShiftLeft(uint64 in_unBits) {
    const uint64 w = in_unBits / 64, b = in_unBits % 64;
    if (n == 0) return;
    a[n + w] = 0;
    for (uint64 i = n; i-- > 0;) {
      a[i + w + 1] |= b ? a[i] >> (64 - b) : 0;
      a[i + w] = a[i] << b;
    }
    for (uint64 i = 0; i < w; ++i) a[i] = 0;
    n += w + 1;
    Trim();
  }
  void ShiftRight(uint64 in_unBits) {
    const uint64 w = in_unBits / 64, b = in_unBits % 64;
    if (w >= n) {
      n = 0;
      return;
    }
    for (uint64 i = w; i < n; ++i)
      a[i - w] = (a[i] >> b) | (b && i + 1 < n ? a[i + 1] << (64 - b) : 0);
    n -= w;
    Trim();
  }
  void AddOne() {
    for (uint64 i = 0; i < n; ++i)
      if (++a[i] != 0) return;
    a[n++] = 1;
  }
  // Decimal digits, most significant first; returns their count.
  uint64 unDecimal(char* out_pc) {
    constexpr uint64 kTen19 = 10000000000000000000ull;
    uint64 aunGroups[kCapacity * 64 / 63 + 1];
    uint64 unGroups = 0;
    while (n > 2 || (n == 2 && a[1] >= kTen19)) aunGroups[unGroups++] = unDivSmall(kTen19);
    // What is left is below 10^38: two groups from 128-bit arithmetic.
    const uExp128 t = n == 0 ? 0 : n == 1 ? a[0] : (uExp128(a[1]) << 64) | a[0];
    aunGroups[unGroups++] = uint64(t % kTen19);
    const uint64 unTop = uint64(t / kTen19);
    if (unTop) aunGroups[unGroups++] = unTop;
    char* pc = out_pc;
    char ac[20];
    int iLen = 0;
    for (uint64 u = aunGroups[unGroups - 1]; u != 0 || iLen == 0; u /= 10)
      ac[iLen++] = char('0' + u % 10);
    while (iLen > 0) *pc++ = ac[--iLen];
    for (uint64 g = unGroups - 1; g-- > 0;) {
      uint64 u = aunGroups[g];
      for (int i = 18; i >= 0; --i, u /= 10) pc[i] = char('0' + u % 10);
      pc += 19;
    }
    return uint64(pc - out_pc);
  }

 private:
  static constexpr uint64 kFive27 = 7450580596923828125ull;  // 5^27 < 2^63
  static uint64 unPowerOf5(uint64 in_unPower) {
    uint64 f = 1;
    while (in_unPower-- > 0) f *= 5;
    return f;
  }
  void Trim() {
    while (n > 0 && a[n - 1] == 0) --n;
  }

  uint64 a[kCapacity + 1];
  uint64 n = 0;
};

// round_half_up(|v| · 10^m) for |v| = F · 2^s, or false when an intermediate would not fit.
bool bScaledRounded(const SQuark& in_rValue, sint64 s, sint64 m, CLimbs& out_n) {
  const uint64 unBudget = 64 * (CLimbs::kCapacity - 2);
  const uint64 unF = 32 * uint64(in_rValue.unMantissaWords());
  out_n.SetMantissa(in_rValue);
  if (m >= 0) {
    // F · 5^m · 2^(s + m)
    const sint64 sh = s + m;
    if (unF + uint64(m) * 7 / 3 + 64 + uint64(sh > 0 ? sh : 0) > unBudget) return false;
    out_n.MulPowerOf5(uint64(m));
    if (sh >= 0) {
      out_n.ShiftLeft(uint64(sh));
    } else {
      // round(Q / 2^r) = floor((floor(Q / 2^(r − 1)) + 1) / 2)
      out_n.ShiftRight(uint64(-sh - 1));
      out_n.AddOne();
      out_n.ShiftRight(1);
    }
    return true;
  }
  // F · 2^(s − μ) / 5^μ with μ = −m: q2 = floor(2 F · 2^(s − μ) / 5^μ), then (q2 + 1) / 2.
  const sint64 sh = s + m + 1;
  if (unF + uint64(sh > 0 ? sh : 0) + 64 > unBudget) return false;
  if (sh >= 0) out_n.ShiftLeft(uint64(sh));
  out_n.DivPowerOf5(uint64(-m));
  if (sh < 0) out_n.ShiftRight(uint64(-sh));
  out_n.AddOne();
  out_n.ShiftRight(1);
  return true;
}

// The digits of DecimalDigits below, exactly, for exponents whose powers of ten stay within a few
// thousand bits; false when the value is beyond them.
bool bExactDigits(const SQuark& in_rValue, uint64 in_unDigits, char* out_pcDigits, sint64& out_k) {
  quark::sExp128 x = 0;
  constexpr sint64 kMaxDecimalExponent = 1200;
  if (in_unDigits > 1000 || !quark::bReadExponent(in_rValue, x) || x > 4000 || x < -4000)
    return false;
  const sint64 s = sint64(x) - (32 * sint64(in_rValue.unMantissaWords()) - 1);
  // Within one of floor(log10 |v|): x log10 2 is exact to far below that for |x| ≤ 4000.
  sint64 k = sint64(std::floor(double(x) * kLog10Of2Double +
                               std::log10(std::fabs(in_rValue.dGetDoubleShort()))));
  const sint64 n = sint64(in_unDigits);
  bool bTriedBelow = false;
  CLimbs scaled;
  for (int iTry = 0; iTry < 6; ++iTry) {
    const sint64 m = n - 1 - k;
    if (m > kMaxDecimalExponent || m < -kMaxDecimalExponent) return false;
    if (!bScaledRounded(in_rValue, s, m, scaled)) return false;
    if (scaled.bIsZero()) {
      --k;
      continue;
    }
    if (scaled.unBits() > uint64(n) * 7 / 2 + 8) {  // far more than n digits: the estimate was off
      ++k;
      continue;
    }
    const uint64 len = scaled.unDecimal(out_pcDigits);
    bool bPowerOfTen = out_pcDigits[0] == '1';
    for (uint64 i = 1; i < len && bPowerOfTen; ++i) bPowerOfTen = out_pcDigits[i] == '0';
    if (len < in_unDigits) {
      --k;
    } else if (len > in_unDigits + 1 || (len == in_unDigits + 1 && !bPowerOfTen)) {
      ++k;
    } else if (len == in_unDigits + 1) {  // rounded up to the next power of ten
      out_k = k + 1;
      return true;
    } else if (bPowerOfTen && !bTriedBelow) {
      // 10^(n−1) may be the rounding of a value just below 10^k: its digits belong to k − 1.
      bTriedBelow = true;
      --k;
    } else {
      out_k = k;
      return true;
    }
  }
  return false;
}


// The characters one at a time into the stream's buffer, as put does each, under one sentry: a
// failed character sets badbit (and throws where the stream asks for that) and ends the output.
void PutEach(std::ostream& io_rStream, const char* in_pc, sint64 in_sCount) {
  const std::ostream::sentry ok(io_rStream);
  if (!ok) return;
  std::streambuf* pBuf = io_rStream.rdbuf();
  for (sint64 i = 0; i < in_sCount; ++i) {
    if (std::ostream::traits_type::eq_int_type(pBuf->sputc(in_pc[i]),
                                               std::ostream::traits_type::eof())) {
      io_rStream.setstate(std::ios_base::badbit);
      return;
    }
  }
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
  if (bIsZero()) {
    ++pc;
    for (sint64 i = 0; i <= d; ++i) *pc++ = '0';
    pcField[w - d - e - 3 + (p >= 1 ? p : 1)] = '.';
    *pc++ = 'E';
    *pc++ = '+';
    for (sint64 i = 0; i < e; ++i) *pc++ = '0';
  } else {
    const uint64 n = uint64(p >= 1 ? d : d + p - 1);
    // The exact digits where the powers of ten stay small; the scaled approximation beyond.
    char* pcDigits = static_cast<char*>(store.pvGet(2 * n + 32));
    sint64 k = 0;
    std::string sDigits;
    CSigned kFar;
    const bool bExact = bExactDigits(*this, n, pcDigits, k);
    if (!bExact) {
      quark::DecimalDigits(*this, n, store, sDigits, kFar);
      pcDigits = sDigits.data();
    }
    *pc++ = bIsPositive() ? '+' : '-';
    if (p >= 1) {
      for (sint64 i = 0; i < p; ++i) *pc++ = pcDigits[i];
      *pc++ = '.';
      for (sint64 i = p; i < d; ++i) *pc++ = pcDigits[i];
    } else {
      *pc++ = '0';
      *pc++ = '.';
      for (sint64 i = 0; i < -p; ++i) *pc++ = '0';
      for (uint64 i = 0; i < n; ++i) *pc++ = pcDigits[i];
    }
    // The printed exponent q = k − (p − 1), in decimal.
    bool bNegative = false;
    std::string sFarExponent;
    char acExponent[24];
    const char* pcExponent = acExponent;
    sint64 sLength = 0;
    if (bExact) {
      const sint64 q = k - (p - 1);  // |k| ≤ 1300 and |p| < 2^31: no overflow
      bNegative = q < 0;
      uint64 u = uint64(bNegative ? -q : q);
      char* pcEnd = acExponent + sizeof acExponent;
      char* pcStart = pcEnd;
      do {
        *--pcStart = char('0' + u % 10);
        u /= 10;
      } while (u != 0);
      pcExponent = pcStart;
      sLength = pcEnd - pcStart;
    } else {
      const CSigned q = kFar - CSigned::FromInt(p - 1);
      bNegative = q.bNegative;
      sFarExponent = quark::sToDecimal(q.magnitude);
      pcExponent = sFarExponent.data();
      sLength = sint64(sFarExponent.size());
    }
    *pc++ = 'E';
    *pc++ = bNegative ? '-' : '+';
    if (sLength > e) {
      for (sint64 i = 0; i < e; ++i) *pc++ = '*';
    } else {
      for (sint64 i = sLength; i < e; ++i) *pc++ = '0';
      for (sint64 i = 0; i < sLength; ++i) *pc++ = pcExponent[i];
    }
  }
  PutEach(io_rStream, pcField, w);
  return io_rStream;
}

}  // namespace velmora
