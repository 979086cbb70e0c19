#include "runtime/fp_status.h"

#include <bit>
#include <limits>

#include "runtime/startup_anchor.h"

namespace velmora {

constinit ulong unLastFpStatus = 0;
constinit ulong unSavedFpControl = 0;
constinit ulong unWorkingFpControl = 0;

constinit const float fPlusInfinity = std::numeric_limits<float>::infinity();
constinit const float fMinusInfinity = -std::numeric_limits<float>::infinity();
constinit const double dPlusInfinity = std::numeric_limits<double>::infinity();
constinit const double dMinusInfinity = -std::numeric_limits<double>::infinity();

namespace {

// MXCSR layout: status flags in bits 0-5, their masks seven bits higher.
constexpr ulong kMxInvalid = 0x01, kMxDenormal = 0x02, kMxZeroDivide = 0x04, kMxOverflow = 0x08,
                kMxUnderflow = 0x10, kMxInexact = 0x20, kMxFlags = 0x3F, kMaskShift = 7;

struct CFlagPair {
  ulong unMx;
  ulong unLib;
};
constexpr CFlagPair kFlagMap[] = {{kMxInexact, kFpInexact},       {kMxUnderflow, kFpUnderflow},
                                  {kMxOverflow, kFpOverflow},     {kMxZeroDivide, kFpZeroDivide},
                                  {kMxInvalid, kFpInvalid},       {kMxDenormal, kFpDenormal}};

constexpr ulong FromMx(ulong in_unMx) {
  ulong unLib = 0;
  for (const CFlagPair& pair : kFlagMap)
    if (in_unMx & pair.unMx) unLib |= pair.unLib;
  return unLib;
}

constexpr ulong ToMx(ulong in_unLib) {
  ulong unMx = 0;
  for (const CFlagPair& pair : kFlagMap)
    if (in_unLib & pair.unLib) unMx |= pair.unMx;
  return unMx;
}

// Volatile asm with a memory clobber: the compiler keeps these in program order with respect to
// each other and to memory, so a status read cannot be moved ahead of a stored result.
inline ulong ReadMxcsr() {
  ulong unCsr;
  asm volatile("stmxcsr %0" : "=m"(unCsr) : : "memory");
  return unCsr;
}

inline void WriteMxcsr(ulong in_unCsr) { asm volatile("ldmxcsr %0" : : "m"(in_unCsr) : "memory"); }

void RaiseDenormalFlag() { WriteMxcsr(ReadMxcsr() | kMxDenormal); }

// The exception masks of MXCSR, read and written in the library's flag values.
ulong unReadMasks() { return FromMx((ReadMxcsr() >> kMaskShift) & kMxFlags); }

void WriteMasks(ulong in_unMasks) {
  const ulong unCsr = ReadMxcsr() & ~(kMxFlags << kMaskShift);
  WriteMxcsr(unCsr | (ToMx(in_unMasks & kFpAllFlags) << kMaskShift));
}

// The bit layout of an IEEE binary format, for the tests of wild values.
template <class T>
struct SIeeeBits;
template <>
struct SIeeeBits<float> {
  using U = std::uint32_t;
  static constexpr U kExponent = 0x7F800000, kFraction = 0x7FFFFF;
};
template <>
struct SIeeeBits<double> {
  using U = uint64;
  static constexpr U kExponent = 0x7FF0000000000000ull, kFraction = 0xFFFFFFFFFFFFFull;
};

template <class T>
bool bIsDenormal(T in_v) {
  using B = SIeeeBits<T>;
  const auto unBits = std::bit_cast<typename B::U>(in_v);
  return (unBits & B::kExponent) == 0 && (unBits & B::kFraction) != 0;
}

// Infinity, NaN or denormal.
template <class T>
bool bIsWild(T in_v) {
  using B = SIeeeBits<T>;
  return (std::bit_cast<typename B::U>(in_v) & B::kExponent) == B::kExponent || bIsDenormal(in_v);
}

template <class T>
bool bHasWild(const T* in_pValues, uint64 in_unCount) {
  for (uint64 i = 0; i < in_unCount; ++i)
    if (bIsWild(in_pValues[i])) return true;
  return false;
}

// Keeps the value in a register at this point of the program, then shows a denormal as the
// denormal flag.
template <class T>
T PassValue(T in_v) {
  in_v = pFormed(in_v);
  if (bIsDenormal(in_v)) RaiseDenormalFlag();
  return in_v;
}

// Operands of the flag-raising operations live in memory the compiler may not read ahead of time,
// so the divisions happen at run time.
constinit volatile double vdSmallestNormal = 2.2250738585072014e-308;
constinit volatile double vdThree = 3.0;
constinit volatile double vdLargest = 1.7976931348623157e+308;
constinit volatile double vdPointThree = 0.3;
constinit volatile double vdOne = 1.0;
constinit volatile double vdZero = 0.0;
constinit volatile double vdSink = 0.0;

}  // namespace

// Writing the register is what costs (it waits for the arithmetic in flight): a status with no
// flag up is left as it is, which is the same register.
void ClearFpStatusStub() {
  const ulong unCsr = ReadMxcsr();
  if ((unCsr & kMxFlags) != 0) WriteMxcsr(unCsr & ~kMxFlags);
}

ulong uiClearFpStatus() {
  const ulong unCsr = ReadMxcsr();
  if ((unCsr & kMxFlags) == 0) return 0;
  WriteMxcsr(unCsr & ~kMxFlags);
  return FromMx(unCsr & kMxFlags) & unFpStatusMask;
}

double dMakeFpException(int in_iKind) {
  switch (in_iKind) {
    case 0: return vdSmallestNormal / vdThree;
    case 1: return vdLargest / vdPointThree;
    case 2: return vdOne / vdZero;
    case 3: return vdZero / vdZero;
    default: return 0.0;
  }
}

void RaiseFpException(int in_iKind) { vdSink = dMakeFpException(in_iKind); }

void MaskFpExceptions(ulong in_unBits) {
  WriteMasks(unWorkingFpControl | in_unBits);
  SaveWorkingFpControlWord();
}

void RestoreFpControlWord() {
  WriteMasks(unSavedFpControl);
  SaveWorkingFpControlWord();
}

void SaveFpControlWord() { unSavedFpControl = unReadMasks(); }

void SaveWorkingFpControlWord() { unWorkingFpControl = unReadMasks(); }

void ReadFpStatusAtStartup() { ReadFpStatus(); }

void ReadFpStatus() { unLastFpStatus = uiClearFpStatus(); }

void RaisePendingFpStatus(ulong in_unStatus) {
  if (in_unStatus & kFpOverflow) RaiseFpException(1);
  if (in_unStatus & (kFpUnderflow | kFpDenormal)) RaiseFpException(0);
  if (in_unStatus & (kFpZeroDivide | kFpInvalid)) RaiseFpException(3);
}

int iDecodeFpStatus(ulong in_unStatus) {
  if (in_unStatus & kFpOverflow) return 202;
  if (in_unStatus & (kFpUnderflow | kFpDenormal)) return 201;
  if (in_unStatus & (kFpZeroDivide | kFpInvalid)) return 203;
  return 0;
}

bool bIsWildFloat(const float* in_pfWildFloat) { return bIsWild(*in_pfWildFloat); }

bool bIsWildDouble(const double* in_pdWildDouble) { return bIsWild(*in_pdWildDouble); }

bool bHasWildFloat(const float* in_pfValues, uint64 in_unCount) {
  return bHasWild(in_pfValues, in_unCount);
}

bool bHasWildDouble(const double* in_pdValues, uint64 in_unCount) {
  return bHasWild(in_pdValues, in_unCount);
}

float fPassFloat(float in_fValue) { return PassValue(in_fValue); }

double dPassDouble(double in_dValue) { return PassValue(in_dValue); }

}  // namespace velmora
