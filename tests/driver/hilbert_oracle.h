#pragma once
// Exact answers for the Hilbert driver's runs, computed with GMP: the inverse of the N x N Hilbert
// matrix from its closed form, the exact solution of H x = b, the condition number in the maximum
// norm, and the numbers the driver prints, read back exactly as rationals.
#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

// (H^-1)(i, j) = (-1)^(i+j) (i+j-1) C(n+i-1, n-j) C(n+j-1, n-i) C(i+j-2, i-1)^2, 1-based.
inline mpz_class HilbertInverseEntry(std::uint32_t n, std::uint32_t i, std::uint32_t j) {
  mpz_class z = i + j - 1, c;
  mpz_bin_uiui(c.get_mpz_t(), n + i - 1, n - j);
  z *= c;
  mpz_bin_uiui(c.get_mpz_t(), n + j - 1, n - i);
  z *= c;
  mpz_bin_uiui(c.get_mpz_t(), i + j - 2, i - 1);
  z *= c * c;
  return (i + j) % 2 == 0 ? z : mpz_class(-z);
}

inline std::vector<mpq_class> HilbertSolution(const std::vector<mpq_class>& in_b) {
  const std::uint32_t n = static_cast<std::uint32_t>(in_b.size());
  std::vector<mpq_class> x(n);
  for (std::uint32_t i = 1; i <= n; ++i)
    for (std::uint32_t j = 1; j <= n; ++j) x[i - 1] += HilbertInverseEntry(n, i, j) * in_b[j - 1];
  return x;
}

// ||H||_inf: the first row's sum, 1 + 1/2 + ... + 1/n.
inline mpq_class HilbertNorm(std::uint32_t n) {
  mpq_class s = 0;
  for (std::uint32_t j = 1; j <= n; ++j) s += mpq_class(1, j);
  return s;
}

inline mpq_class HilbertKappa(std::uint32_t n) {
  mpz_class inverse_norm = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    mpz_class row = 0;
    for (std::uint32_t j = 1; j <= n; ++j) row += abs(HilbertInverseEntry(n, i, j));
    if (row > inverse_norm) inverse_norm = row;
  }
  return HilbertNorm(n) * inverse_norm;
}

// The unit roundoff of the element type the driver asks for with (NEXP, NMNT).
inline mpq_class UnitRoundoff(int in_iNexp, int in_iNmnt) {
  int bits = 32 * in_iNmnt - 2;
  if (in_iNexp == 0 && in_iNmnt == 1) bits = 24;
  if (in_iNexp == 0 && in_iNmnt == 2) bits = 53;
  mpq_class u = 1;
  mpq_div_2exp(u.get_mpq_t(), u.get_mpq_t(), bits);
  return u;
}

inline mpq_class PowerOfTen(long in_iExponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(in_iExponent < 0 ? -in_iExponent
                                                                                 : in_iExponent));
  return in_iExponent < 0 ? mpq_class(1, p) : mpq_class(p);
}

// A number as the driver prints it: 44 characters, a sign (a blank for zero), one digit, the
// point, 29 digits, "E", the exponent's sign and 10 digits.
struct SPrinted {
  mpq_class value;
  long iExponent;  // the decimal exponent of the first digit
};

inline std::optional<SPrinted> ReadPrinted(const std::string& in_sField) {
  auto bDigits = [&in_sField](std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count; ++k)
      if (in_sField[k] < '0' || in_sField[k] > '9') return false;
    return true;
  };
  if (in_sField.size() != 44 || in_sField[2] != '.' || in_sField[32] != 'E') return std::nullopt;
  if (!bDigits(1, 1) || !bDigits(3, 29) || !bDigits(34, 10)) return std::nullopt;
  if (in_sField[33] != '+' && in_sField[33] != '-') return std::nullopt;
  const std::string sDigits = in_sField.substr(1, 1) + in_sField.substr(3, 29);
  const long iExponent = (in_sField[33] == '-' ? -1 : 1) * std::stol(in_sField.substr(34));
  const mpz_class mantissa(sDigits, 10);
  if (mantissa == 0) {
    // Zero has no sign character and only zeros after it.
    if (in_sField[0] != ' ' || in_sField.substr(33) != "+0000000000") return std::nullopt;
    return SPrinted{0, 0};
  }
  if (in_sField[0] != '+' && in_sField[0] != '-') return std::nullopt;
  if (in_sField[1] == '0') return std::nullopt;
  mpq_class value = mpq_class(mantissa) * PowerOfTen(iExponent - 29);
  if (in_sField[0] == '-') value = -value;
  return SPrinted{value, iExponent};
}

}  // namespace velmora::test
