// A fraction as a float or double. Operands of machine size are divided in double precision and
// rounded once; longer ones go through the multi-precision format, which rounds twice. Range
// trouble shows only in the processor's flags and a 0 result; the caller reads the status (the
// conversion for element types widens on it).
#include "mpcore/quark_head.h"
#include "numbers/exact/cffractional.h"
#include "numbers/exact/cfinteger4.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

constexpr int kUnderflow = 0;

bool bIsInteger4(const AFInteger& in_rInteger) {
  return in_rInteger.unTypeCode() == rClassInfo(EClass::CFInteger4).unTypeCode;
}

bool bIsFiniteNonZero(double in_d) { return in_d != 0.0 && in_d - in_d == 0.0; }

// The machine format and its working layout.
template <class T>
struct SFormat;
template <>
struct SFormat<float> {
  static constexpr uint64 kunDirectBits = 128;
  static double dValueOf(AFInteger& in_r) { return in_r.fGetFloat(); }
  static float fRound(double in_d) { return fNarrowed(dPassDouble(in_d)); }
  static bool bIsWild(float in_f) { return bIsWildFloat(&in_f); }
  static float fNarrow(const SQuark& in_r) { return fPassFloat(in_r.fGetFloat()); }
  using SWorking = SQuarkM1;
};
template <>
struct SFormat<double> {
  static constexpr uint64 kunDirectBits = 1024;
  static double dValueOf(AFInteger& in_r) { return in_r.dGetDouble(); }
  static double fRound(double in_d) { return dPassDouble(in_d); }
  static bool bIsWild(double in_d) { return bIsWildDouble(&in_d); }
  static double fNarrow(const SQuark& in_r) { return dPassDouble(in_r.dGetDouble()); }
  using SWorking = SQuarkM2;
};

template <class T>
T tValueOf(CFFractional& in_rFraction) {
  using F = SFormat<T>;
  AFInteger& rP = in_rFraction.roNumerator();
  AFInteger& rQ = in_rFraction.roDenominator();
  if (rP.unBitLength() > F::kunDirectBits || rQ.unBitLength() > F::kunDirectBits) {
    typename F::SWorking w;
    w.roAssign(in_rFraction);
    return F::fNarrow(w);
  }
  const double dP = dPassDouble(F::dValueOf(rP));
  const double dQ = dPassDouble(bIsInteger4(rQ) ? rQ.dGetDouble() : F::dValueOf(rQ));
  const T t = F::fRound(dP / dQ);
  if (!F::bIsWild(t) && t != 0) return t;
  // The fraction is never zero: a finite quotient that comes out zero or denormal from two machine
  // values in range has lost the value below the normal range, which the flag must not hide.
  if (bIsFiniteNonZero(dP) && bIsFiniteNonZero(dQ) && t - t == 0) RaiseFpException(kUnderflow);
  return 0;
}

}  // namespace

float CFFractional::fGetFloat() { return tValueOf<float>(*this); }
double CFFractional::dGetDouble() { return tValueOf<double>(*this); }

}  // namespace velmora
