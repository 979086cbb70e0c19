#pragma once
// GMP as the reference of exact arithmetic in tests: the value of an exact result as a rational,
// and whether the result is in its canonical class (CFInteger4 exactly when the value fits 32
// bits, a CFIntegerX without a zero top limb otherwise, a fraction in lowest terms with the sign
// in the numerator and a denominator of at least 2).
#include <gmp.h>

#include <cstdlib>
#include <string>

#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "numbers/exact/cfintegerx.h"
#include "runtime/exceptions.h"

namespace velmora::test {

class CMpq {
 public:
  CMpq() { mpq_init(q); }
  ~CMpq() { mpq_clear(q); }
  CMpq(const CMpq&) = delete;
  CMpq& operator=(const CMpq&) = delete;
  mpq_t q;
};

inline void SetInteger(mpz_t out, const AFInteger& in_rInteger, std::string& io_sProblems) {
  const ulong unCode = in_rInteger.unTypeCode();
  if (unCode == rClassInfo(EClass::CFInteger4).unTypeCode) {
    mpz_set_si(out, static_cast<const CFInteger4&>(in_rInteger).sValue);
    return;
  }
  const auto& x = static_cast<const CFIntegerX&>(in_rInteger);
  const uint64 unLimbs = CFIntegerX::unLimbs(x.sLimbCount);
  mpz_import(out, unLimbs, -1, 4, 0, 0, x.puLimbs());
  if (x.sLimbCount < 0) mpz_neg(out, out);
  if (x.puLimbs()[unLimbs - 1] == 0) io_sProblems += " zero top limb;";
  if (mpz_fits_sint_p(out)) io_sProblems += " CFIntegerX that fits 32 bits;";
}

// The value of an exact result as a reduced GMP rational, and what is wrong with its form.
inline std::string sCheckExact(const ANumber& in_rN, mpq_t out) {
  std::string sProblems;
  const ulong unCode = in_rN.unTypeCode();
  if (unCode == rClassInfo(EClass::CFFractional).unTypeCode) {
    const auto& f = static_cast<const CFFractional&>(in_rN);
    SetInteger(mpq_numref(out), f.rNumerator(), sProblems);
    SetInteger(mpq_denref(out), f.rDenominator(), sProblems);
    if (mpz_cmp_ui(mpq_denref(out), 2) < 0) sProblems += " denominator below 2;";
    CMpq reduced;
    mpq_set(reduced.q, out);
    mpq_canonicalize(reduced.q);
    if (!mpq_equal(reduced.q, out)) sProblems += " not in lowest terms;";
  } else if (unCode == rClassInfo(EClass::CFInteger4).unTypeCode ||
             unCode == rClassInfo(EClass::CFIntegerX).unTypeCode) {
    SetInteger(mpq_numref(out), static_cast<const AFInteger&>(in_rN), sProblems);
    mpz_set_ui(mpq_denref(out), 1);
  } else {
    sProblems += std::string(" class ") + in_rN.zClassName() + ";";
  }
  return sProblems;
}

// The expected text of a result: its value, or the kind of failure.
inline std::string sExpectedQuotient(const mpz_t n, const mpz_t d) {
  if (mpz_sgn(d) == 0) return mpz_sgn(n) == 0 ? "throw 601" : "CInfUnsigned";
  CMpq q;
  mpz_set(mpq_numref(q.q), n);
  mpz_set(mpq_denref(q.q), d);
  mpq_canonicalize(q.q);
  char* z = mpq_get_str(nullptr, 10, q.q);
  std::string s(z);
  free(z);
  return s;
}

template <class F>
std::string sOutcome(F in_Call) {
  try {
    const ANumber& r = in_Call();
    if (r.unTypeCode() == rClassInfo(EClass::CInfUnsigned).unTypeCode) return "CInfUnsigned";
    CMpq q;
    const std::string sProblems = sCheckExact(r, q.q);
    char* z = mpq_get_str(nullptr, 10, q.q);
    std::string s(z);
    free(z);
    return s + sProblems;
  } catch (const zb::AException& e) {
    return "throw " + std::to_string(e.iCode());
  }
}

inline std::string sText(const mpz_t in_z) {
  char* z = mpz_get_str(nullptr, 10, in_z);
  std::string s(z);
  free(z);
  return s;
}

}  // namespace velmora::test
