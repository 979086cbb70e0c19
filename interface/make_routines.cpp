// HMV, HMMS and HAXF: the routines that make objects for the calling program. New objects go to
// the current pool reference in its current class, without a mark, and leave as handles.
#include <bit>
#include <cstdint>

#include "containers/aumatrix.h"
#include "containers/auvector.h"
#include "interface/error_protocol.h"
#include "interface/routine_support.h"
#include "interface/velmora.h"
#include "numbers/afreal_exact.h"
#include "numbers/object_block.h"
#include "runtime/exceptions.h"
#include "runtime/fp_status.h"

namespace velmora {
namespace {

static_assert(std::endian::native == std::endian::little,
              "LREAL's lowest byte is read as the byte at its address");

struct SPrecisionBits {
  ulong unExponent;
  ulong unMantissa;
};

// Words to bits. The calling program counts words; the factories count bits, which must fit 32
// bits: a larger count is refused rather than wrapped into a narrower type.
ulong unBitsOfWords(std::int32_t in_iWords) {
  const uint64 unBits = uint64{32} * static_cast<uint64>(in_iWords);
  if (unBits > UINT32_MAX) zb::Throw<zb::CHeapOverflow>("precision of ", in_iWords, " words");
  return static_cast<ulong>(unBits);
}

SPrecisionBits sPrecisionBits(std::int32_t in_iExponentWords, std::int32_t in_iMantissaWords) {
  if (in_iExponentWords == 0 && in_iMantissaWords == 1) return {1, 24};
  if (in_iExponentWords == 0 && in_iMantissaWords == 2) return {1, 53};
  return {unBitsOfWords(in_iExponentWords), unBitsOfWords(in_iMantissaWords)};
}

bool bRealFlag(const std::int32_t* in_piLogical) {
  return *reinterpret_cast<const unsigned char*>(in_piLogical) != 0;
}

// The checks both makers run before the handler; 0 when all pass.
int iCheckSizes(const char* in_zName, std::int32_t in_iExponentWords, std::int32_t in_iMantissaWords,
                std::int32_t in_iCount, const char* in_zCountCheck) {
  if (in_iExponentWords < 0)
    return iRejectArgument(in_zName, kImproperValueCode, kImproperValueMessage,
                           "1 PARAMETER (NEXP < 0)");
  if (in_iMantissaWords < 0)
    return iRejectArgument(in_zName, kImproperValueCode, kImproperValueMessage,
                           "2 PARAMETER (NMNT < 0)");
  if (in_iCount < 1)
    return iRejectArgument(in_zName, kIndexOutOfRangeCode, kIndexOutOfRangeMessage, in_zCountCheck);
  return 0;
}

}  // namespace

// The entries have C linkage: they are the same functions that velmora.h declares globally.
extern "C" {

std::int32_t hmv_(const std::int32_t* nexp, const std::int32_t* nmnt, const std::int32_t* lreal,
                  const std::int32_t* ndim, std::int32_t* h) {
  ClearFpStatusStub();
  if (iCheckSizes(logname::HMV, *nexp, *nmnt, *ndim, "4 PARAMETER (NDIM < 1)") != 0) return 1;
  return iRunRoutine(logname::HMV, [&] {
    const SPrecisionBits bits = sPrecisionBits(*nexp, *nmnt);
    const AUVector& v = AUVector::roMake(bits.unExponent, bits.unMantissa, bRealFlag(lreal),
                                         static_cast<ulong>(*ndim), nullptr, rCurrentPoolRef());
    *h = iHandleOf(v);
    return 0;
  });
}

std::int32_t hmms_(const std::int32_t* nexp, const std::int32_t* nmnt, const std::int32_t* lreal,
                   const std::int32_t* nrows, const std::int32_t* k, std::int32_t* h) {
  ClearFpStatusStub();
  if (iCheckSizes(logname::HMMS, *nexp, *nmnt, *nrows, "4 PARAMETER (NROWS < 1)") != 0) return 1;
  return iRunRoutine(logname::HMMS, [&] {
    const SPrecisionBits bits = sPrecisionBits(*nexp, *nmnt);
    const AUMatrixSqHerm& m =
        AUMatrixSqHerm::roMake(bits.unExponent, bits.unMantissa, bRealFlag(lreal),
                               static_cast<ulong>(*nrows), nullptr, *k, true, rCurrentPoolRef());
    *h = iHandleOf(m);
    return 0;
  });
}

std::int32_t haxf_(const std::int32_t* num, const std::int32_t* den, std::int32_t* h) {
  ClearFpStatusStub();
  return iRunRoutine(logname::HAXF, [&] {
    // Magnitudes in unsigned arithmetic, so that -2^31 needs no signed negation.
    const auto unMagnitude = [](std::int32_t in_i) {
      const auto un = static_cast<ulong>(in_i);
      return in_i < 0 ? ulong{0} - un : un;
    };
    const ANumber& x = AFRealExact::roMake(unMagnitude(*num), unMagnitude(*den),
                                           (*num >= 0) == (*den >= 0), rCurrentPoolRef());
    *h = iHandleOf(x);
    return 0;
  });
}

}  // extern "C"

}  // namespace velmora
