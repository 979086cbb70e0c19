#pragma once
// Element data for the LU tests: values given as doubles (parts interleaved for complex types)
// in any element type, and read back (the multi-precision ones through MPFR); a fixture making
// factors and operands from them.
#include <mpfr.h>

#include <cstring>
#include <string>
#include <vector>

#include "decomp/aucompletelu.h"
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

// Factors, operands and their values in any element type.
class LUSolveTest : public ContainerTest {
 protected:
  AUCompleteLU& rGenLU(const SLUType& t, ulong n, const std::vector<double>& a) {
    CIsotopCopy type = t.sIsotop();
    return AUMatrixSqGen::roMake(*type, n, vLUData(t, a).data(), *ref).roLUDecomposition();
  }
  // From the packed upper triangle.
  AUCompleteLU& rHermLU(const SLUType& t, ulong n, const std::vector<double>& packed, slong K) {
    CIsotopCopy type = t.sIsotop();
    return AUMatrixSqHerm::roMake(*type, n, vLUData(t, packed).data(), K, true, *ref)
        .roLUDecomposition();
  }
  AUVector& rVector(const SLUType& t, const std::vector<double>& v) {
    CIsotopCopy type = t.sIsotop();
    return AUVector::roMake(*type, static_cast<ulong>(v.size() / (t.bComplex() ? 2 : 1)),
                            vLUData(t, v).data(), *ref);
  }
  AUMatrix& rMatrix(const SLUType& t, ulong r, ulong c, const std::vector<double>& m) {
    CIsotopCopy type = t.sIsotop();
    return AUMatrix::roMake(*type, r, c, vLUData(t, m).data(), *ref);
  }
  static std::vector<double> vOf(const SLUType& t, const AUVector& v) {
    return vLUValues(t, v.pvElements(), v.unGetDim() * (t.bComplex() ? 2u : 1u));
  }
  static std::vector<double> vOf(const SLUType& t, const AUMatrix& m) {
    return vLUValues(t, m.pvElements(), m.unGetCount() * (t.bComplex() ? 2u : 1u));
  }
  static std::string Name(const SLUType& t) {
    return std::to_string(t.unCode) + " {" + std::to_string(t.unE) + ", " +
           std::to_string(t.unM) + "}";
  }
};

}  // namespace velmora::test
