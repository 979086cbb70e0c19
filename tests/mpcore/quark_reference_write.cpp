/*
 * Builds a decimal field of fixed width in a buffer and then puts it out. The width and the digit
 * counts are settled first, the field is blanked, and sign, digits and exponent are laid in from a
 * right-justified start. Digits of non-zero values and their decimal exponent come from
 * quark::DecimalDigits, which is handed the same store as the field.
 */
#include "tests/mpcore/quark_reference.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "mpcore/quark_decimal_digits.h"
#include "mpcore/quark_head.h"

namespace velmora::test {

using quark::CSigned;
using quark::CWriterStore;
using quark::kLog10Of2;

// The writer before its exact digits and its single sentry: every value through the scaled digits,
// every character through put.
std::ostream& ReferenceWrite(const SQuark& in_r, std::ostream& io_rStream, int in_iWidth,
                             int in_iBefore, int in_iDigits, int in_iExponentDigits) {
  sint64 w = in_iWidth, p = in_iBefore, d = in_iDigits, e = in_iExponentDigits;
  if (w == 0 && p == 1 && d == 0 && e == 0) {
    e = sint64(std::ceil(32.0 * in_r.unExponentWords() * kLog10Of2));
    d = sint64(std::ceil(32.0 * in_r.unMantissaWords() * kLog10Of2));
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
  if (in_r.bIsZero()) {
    ++pc;
    for (sint64 i = 0; i <= d; ++i) *pc++ = '0';
    // The loop wrote d + 1 zeros and the point replaces one of them, so d digits remain; the sign
    // column stays blank.
    pcField[w - d - e - 3 + (p >= 1 ? p : 1)] = '.';
    *pc++ = 'E';
    *pc++ = '+';
    for (sint64 i = 0; i < e; ++i) *pc++ = '0';
  } else {
    // With p < 1 the field shows "0." and −p zeros, which use up 1 − p of the d digits: d = 5, p =
    // −1 leaves n = 3, as 0.0ddd.
    const uint64 n = uint64(p >= 1 ? d : d + p - 1);
    std::string sDigits;
    CSigned k;
    quark::DecimalDigits(in_r, n, store, sDigits, k);
    *pc++ = in_r.bIsPositive() ? '+' : '-';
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
    // k belongs to the first digit, so p digits before the point lower the exponent by p − 1: k =
    // 5, p = 3 writes an exponent of 3.
    const CSigned q = k - CSigned::FromInt(p - 1);
    *pc++ = 'E';
    *pc++ = q.bNegative ? '-' : '+';
    const std::string sExponent = quark::sToDecimal(q.magnitude);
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

}  // namespace velmora::test
