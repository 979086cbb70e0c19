// The row-norm tables of single- and double-precision elements. The double table keeps each
// weight as w·2^c: a row sum that overflows is summed again scaled by 2^-32, a reciprocal that
// fails is taken of the scaled weight, and pivot products that leave the range are rescaled by
// 2^±1056 (ldexp: 2^1056 is no double) and compared with their exponents. An operation whose
// flags a status read judges takes its operands through pFormed after the clear and its value
// through pFormed before the read: otherwise the compiler may compute it ahead of the clear, or
// move it into the branch that uses it, past the read, and the trouble goes unseen.
#include <cfloat>
#include <cmath>
#include <new>
#include <type_traits>
#include <utility>

#include "decomp/aoctahednorm.h"
#include "decomp/octahed_norm_x.h"
#include "elements/kernels/machine_values.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {

namespace {

using machine::pFormed;

// Calls f(|re|, |im|) for the m elements of a machine run (im 0 for real runs), in walking order.
template <class C, class F>
void ForEachMachineElement(AIsotop& in_rRun, ulong in_unCount, F&& in_f) {
  C& r = static_cast<C&>(in_rRun);
  using P = std::conditional_t<C::kElementType == kElementReal4 || C::kElementType == kElementCompl4,
                               float, double>;
  const P* p = static_cast<const P*>(r.pvCurrent);
  sint64 sStride = r.sStride;
  for (ulong k = 0; k < in_unCount; ++k) {
    const double re = std::fabs(static_cast<double>(p[0]));
    const double im = C::kUnit == 2 ? std::fabs(static_cast<double>(p[1])) : 0.0;
    in_f(re, im);
    p += sStride;
    sStride += r.sIncrement;
  }
}
template <class F>
void ForEachElement(AIsotop& in_rRun, ulong in_unCount, F&& in_f) {
  switch (in_rRun.unElementType()) {
    case kElementReal4: return ForEachMachineElement<CIsotopReal4>(in_rRun, in_unCount, in_f);
    case kElementReal8: return ForEachMachineElement<CIsotopReal8>(in_rRun, in_unCount, in_f);
    case kElementCompl4: return ForEachMachineElement<CIsotopCompl4>(in_rRun, in_unCount, in_f);
    default: return ForEachMachineElement<CIsotopCompl8>(in_rRun, in_unCount, in_f);
  }
}

// The pending status set aside, and raised again on the way out (a zero-divide as invalid).
class CSavedStatus {
 public:
  CSavedStatus() {
    ReadFpStatus();
    unSaved = unLastFpStatus;
  }
  ~CSavedStatus() {
    uiClearFpStatus();
    RaisePendingFpStatus(unSaved);
  }
  CSavedStatus(const CSavedStatus&) = delete;
  CSavedStatus& operator=(const CSavedStatus&) = delete;

 private:
  ulong unSaved = 0;
};

const double kTwoToMinus32 = std::ldexp(1.0, -32);

// Writes a tolerance into the real part of a machine target: float targets take the float.
void StoreTolerance(AIsotop& io_rTarget, double in_dValue, double in_dMax) {
  const ulong unCode = io_rTarget.unElementType();
  void* pv = pvCurrentElement(io_rTarget);
  in_dValue = pFormed(in_dValue);
  if (unCode == kElementReal4 || unCode == kElementCompl4) {
    const float f = pFormed(static_cast<float>(in_dValue));
    const ulong unStatus = uiClearFpStatus();
    *static_cast<float*>(pv) = (unStatus & kFpOverflow) != 0 || in_dMax != 0 ? FLT_MAX
                               : (unStatus & (kFpUnderflow | kFpDenormal)) != 0 ? 0.0f : f;
    return;
  }
  const ulong unStatus = uiClearFpStatus();
  *static_cast<double*>(pv) = (unStatus & kFpOverflow) != 0 || in_dMax != 0 ? DBL_MAX
                              : (unStatus & (kFpUnderflow | kFpDenormal)) != 0 ? 0.0 : in_dValue;
}

}  // namespace

// Weights as doubles, summed without scaling.
class COctahedNorm4 final : public AOctahedNorm {
 public:
  static constexpr uint64 kHeader = unRoundToBlock(8 + 4 + 2);
  explicit COctahedNorm4(ulong in_unRows) : AOctahedNorm(in_unRows) {
    for (ulong i = 0; i < in_unRows; ++i) pdWeights()[i] = 0.0;
  }
  static uint64 unBytes(ulong n) { return kHeader + 8 * uint64{n}; }
  uint64 unSizeOf() const override { return unBytes(unRows); }
  const char* zClassName() const override { return "COctahedNorm4"; }

  bool SetRowNorm(ulong in_unCount, ulong in_unRow, AIsotop& in_rRun) override {
    double& w = pdWeights()[in_unRow];
    if (in_unCount == 0) return w == 0.0;
    double acc = w;
    ForEachElement(in_rRun, in_unCount, [&acc](double re, double im) { acc = acc + (re + im); });
    w = acc;
    return acc == 0.0;
  }
  bool bInvert() override {
    bZeroRow = 0;
    for (ulong i = 0; i < unRows; ++i) {
      double& w = pdWeights()[i];
      if (w == 0.0) {
        bZeroRow = 1;
        w = DBL_MAX;
      } else {
        w = 1.0 / w;
      }
    }
    bInverted = 1;
    return bZeroRow != 0;
  }
  void SwapRows(ulong in_unI, ulong in_unJ) override {
    std::swap(pdWeights()[in_unI], pdWeights()[in_unJ]);
  }
  ulong unFindPivot(ulong in_unFirst, ulong in_unLast, AIsotop& in_rRun) override {
    if (in_unFirst == in_unLast) return in_unFirst;
    double dBest = 0.0;
    ulong unBest = in_unFirst, r = in_unFirst;
    ForEachElement(in_rRun, in_unLast - in_unFirst + 1, [&](double re, double im) {
      const double v = (re + im) * pdWeights()[r];
      if (dBest < v) {
        dBest = v;
        unBest = r;
      }
      ++r;
    });
    return unBest;
  }
  void roRowTolerance(ulong in_unRow, AIsotop& io_rTarget) override {
    CSavedStatus saved;
    const double w = pdWeights()[in_unRow];
    // A zero weight takes the largest value, as an overflow does.
    StoreTolerance(io_rTarget, w == 0.0 ? 0.0 : 8388608.0 / pFormed(w), w == 0.0 ? 1.0 : 0.0);
  }

 private:
  double* pdWeights() const {
    return reinterpret_cast<double*>(reinterpret_cast<unsigned char*>(const_cast<COctahedNorm4*>(this)) + kHeader);
  }
};

// Weights w·2^c as a double and a counter.
class COctahedNorm8 final : public AOctahedNorm {
 public:
  static constexpr uint64 kHeader = COctahedNorm4::kHeader;
  explicit COctahedNorm8(ulong in_unRows) : AOctahedNorm(in_unRows) {
    for (ulong i = 0; i < in_unRows; ++i) {
      pdWeights()[i] = 0.0;
      psCounters()[i] = 0;
    }
  }
  static uint64 unBytes(ulong n) { return unRoundToBlock(kHeader + 12 * uint64{n}); }
  uint64 unSizeOf() const override { return unBytes(unRows); }
  const char* zClassName() const override { return "COctahedNorm8"; }

  bool SetRowNorm(ulong in_unCount, ulong in_unRow, AIsotop& in_rRun) override {
    double& w = pdWeights()[in_unRow];
    slong& c = psCounters()[in_unRow];
    if (in_unCount == 0) return w == 0.0;
    CSavedStatus saved;
    double acc = w;
    bool bScaled = c != 0;
    if (!bScaled) {
      ForEachElement(in_rRun, in_unCount, [&acc](double re, double im) { acc = acc + (re + im); });
      acc = pFormed(acc);
      if ((uiClearFpStatus() & kFpOverflow) != 0) {
        // Summed again from the first element, scaled; a row is rescaled once at most.
        c += 32;
        acc = kTwoToMinus32 * w;
        bScaled = true;
      }
    }
    if (bScaled)
      ForEachElement(in_rRun, in_unCount, [&acc](double re, double im) {
        acc = acc + (std::fabs(kTwoToMinus32 * re) + std::fabs(kTwoToMinus32 * im));
      });
    w = acc;
    return acc == 0.0;
  }
  bool bInvert() override {
    CSavedStatus saved;
    bZeroRow = 0;
    for (ulong i = 0; i < unRows; ++i) {
      double& w = pdWeights()[i];
      slong& c = psCounters()[i];
      if (w == 0.0) {
        bZeroRow = 1;
        w = DBL_MAX;
        c = 1056;
        continue;
      }
      uiClearFpStatus();
      const double t = pFormed(1.0 / pFormed(w));
      if (uiClearFpStatus() != 0) {
        w = 1.0 / (kTwoToMinus32 * w);
        c = -(c + 32);
      } else {
        w = t;
        c = -c;
      }
    }
    bInverted = 1;
    return bZeroRow != 0;
  }
  void SwapRows(ulong in_unI, ulong in_unJ) override {
    std::swap(pdWeights()[in_unI], pdWeights()[in_unJ]);
    std::swap(psCounters()[in_unI], psCounters()[in_unJ]);
  }
  ulong unFindPivot(ulong in_unFirst, ulong in_unLast, AIsotop& in_rRun) override {
    if (in_unFirst == in_unLast) return in_unFirst;
    CSavedStatus saved;
    double b = 0.0;
    slong t = 0;
    ulong unBest = in_unFirst, r = in_unFirst;
    uiClearFpStatus();
    ForEachElement(in_rRun, in_unLast - in_unFirst + 1, [&](double re, double im) {
      slong s = psCounters()[r];
      re = pFormed(re);
      im = pFormed(im);
      const double w = pFormed(pdWeights()[r]);
      double a = pFormed(re + im);
      if (uiClearFpStatus() != 0) {
        a = 0.5 * re + 0.5 * im;
        s += 1;
      }
      double v = pFormed(a * w);
      const ulong unStatus = uiClearFpStatus();
      if ((unStatus & kFpOverflow) != 0) {
        v = w > a ? std::ldexp(w, -1056) * a : std::ldexp(a, -1056) * w;
        s += 1056;
      } else if ((unStatus & (kFpUnderflow | kFpDenormal)) != 0) {
        v = w < a ? std::ldexp(w, 1056) * a : std::ldexp(a, 1056) * w;
        s -= 1056;
      }
      bool bTake;
      if (b == 0.0) bTake = true;
      else if (t < s) bTake = std::ldexp(b, t - s) < v;
      else if (t > s) bTake = std::ldexp(v, s - t) > b;
      else bTake = b < v;
      if (bTake) {
        b = v;
        t = s;
        unBest = r;
      }
      uiClearFpStatus();
      ++r;
    });
    return unBest;
  }
  void roRowTolerance(ulong in_unRow, AIsotop& io_rTarget) override {
    CSavedStatus saved;
    const double w = pdWeights()[in_unRow];
    const double dScale = psCounters()[in_unRow] == 0 ? 4503599627370496.0 : 1048576.0;
    StoreTolerance(io_rTarget, w == 0.0 ? 0.0 : dScale / pFormed(w), w == 0.0 ? 1.0 : 0.0);
  }

 private:
  double* pdWeights() const {
    return reinterpret_cast<double*>(reinterpret_cast<unsigned char*>(const_cast<COctahedNorm8*>(this)) + kHeader);
  }
  slong* psCounters() const { return reinterpret_cast<slong*>(pdWeights() + unRows); }
};

AOctahedNorm& AOctahedNorm::roMake(AIsotop& in_rIsotop, ulong in_unRows, CPoolRef& in_rPoolRef) {
  switch (in_rIsotop.unElementType()) {
    case kElementReal4:
    case kElementCompl4:
      return *::new (pvAllocObjectBlock(in_rPoolRef, COctahedNorm4::unBytes(in_unRows)))
          COctahedNorm4(in_unRows);
    case kElementReal8:
    case kElementCompl8:
      return *::new (pvAllocObjectBlock(in_rPoolRef, COctahedNorm8::unBytes(in_unRows)))
          COctahedNorm8(in_unRows);
    case kElementRealX:
    case kElementComplX: {
      const UQuarkHead layout = sLayoutOf(in_rIsotop);
      return *::new (pvAllocObjectBlock(in_rPoolRef,
                                        COctahedNormX::unBytes(in_unRows, layout.unExponentWords,
                                                               layout.unMantissaWords)))
          COctahedNormX(in_unRows, layout.unExponentWords, layout.unMantissaWords);
    }
    default:
      return *::new (pvAllocObjectBlock(in_rPoolRef, COctahedNorm4::unBytes(0))) COctahedNorm4(0);
  }
}

}  // namespace velmora
