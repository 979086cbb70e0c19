#pragma once
// Element data for the LU tests: values given as doubles (parts interleaved for complex types)
// in any element type, and read back; the multi-precision ones through MPFR.
#include <mpfr.h>

#include <cstring>
#include <vector>

#include "tests/containers/container_fixture.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {

// An element type: its code and, for multi-precision, its layout.
struct SLUType {
  ulong unCode;
  ulong unE = 1, unM = 1;
  CIsotopCopy sIsotop() const { return sIsotopOf(unCode, unE, unM); }
  bool bMulti() const { return unCode == kElementRealX || unCode == kElementComplX; }
  bool bComplex() const {
    return unCode == kElementCompl4 || unCode == kElementCompl8 || unCode == kElementComplX;
  }
};

// The parts as the type stores them (a multi-precision part rounded to nearest).
inline std::vector<ulong> vLUData(const SLUType& in_t, const std::vector<double>& in_parts) {
  std::vector<ulong> out;
  for (double d : in_parts) {
    if (in_t.unCode == kElementReal4 || in_t.unCode == kElementCompl4) {
      const float f = static_cast<float>(d);
      ulong w;
      std::memcpy(&w, &f, 4);
      out.push_back(w);
    } else if (in_t.unCode == kElementReal8 || in_t.unCode == kElementCompl8) {
      ulong w[2];
      std::memcpy(w, &d, 8);
      out.insert(out.end(), w, w + 2);
    } else {
      CMp v(64);
      mpfr_set_d(v.v, d, MPFR_RNDN);
      const auto words =
          FromExpected(RoundFirstBit(v.v, 0, in_t.unE, in_t.unM), in_t.unE, in_t.unM).vWords;
      out.insert(out.end(), words.begin(), words.end());
    }
  }
  return out;
}

// in_unParts parts from in_pv, each rounded to a double.
inline std::vector<double> vLUValues(const SLUType& in_t, const void* in_pv, uint64 in_unParts) {
  std::vector<double> out;
  const auto* pWords = static_cast<const ulong*>(in_pv);
  for (uint64 k = 0; k < in_unParts; ++k) {
    if (in_t.unCode == kElementReal4 || in_t.unCode == kElementCompl4) {
      float f;
      std::memcpy(&f, pWords + k, 4);
      out.push_back(f);
    } else if (in_t.unCode == kElementReal8 || in_t.unCode == kElementCompl8) {
      double d;
      std::memcpy(&d, pWords + 2 * k, 8);
      out.push_back(d);
    } else {
      const ulong unWords = in_t.unE + in_t.unM;
      CQuarkValue v(in_t.unE, in_t.unM);
      v.vWords.assign(pWords + k * unWords, pWords + (k + 1) * unWords);
      if (v.bIsZero()) {
        out.push_back(0.0);
        continue;
      }
      CMp f;
      GetMantissa(v, f.v);
      mpfr_mul_2si(f.v, f.v, static_cast<long>(sGetExponent(v)), MPFR_RNDN);
      out.push_back(mpfr_get_d(f.v, MPFR_RNDN));
    }
  }
  return out;
}

}  // namespace velmora::test
