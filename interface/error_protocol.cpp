#include "interface/error_protocol.h"

#include <exception>
#include <ostream>

#include "interface/log_stream.h"
#include "runtime/exceptions.h"
#include "runtime/startup_anchor.h"

namespace velmora {

constinit ulong unLastError = 0;
constinit ulong aunErrorMask[kMaskRows][kMaskWordsPerRow] = {};

bool bGetMaskBit(sint64 in_sCode, SMaskBit& out_bit) {
  if (in_sCode < 101 || in_sCode > 1096) return false;
  const sint64 sLow = in_sCode % 100;
  if (sLow < 1 || sLow > 96) return false;
  out_bit.iRow = static_cast<int>(in_sCode / 100 - 1);
  out_bit.iWord = static_cast<int>((sLow - 1) / 32);
  out_bit.unBit = ulong{1} << ((sLow - 1) % 32);
  return true;
}

void MaskErrorCode(sint64 in_sCode) {
  SMaskBit bit;
  if (bGetMaskBit(in_sCode, bit)) aunErrorMask[bit.iRow][bit.iWord] |= bit.unBit;
}

bool bIsErrorMasked(sint64 in_sCode) {
  SMaskBit bit;
  return bGetMaskBit(in_sCode, bit) && (aunErrorMask[bit.iRow][bit.iWord] & bit.unBit) != 0;
}

void ClearErrorMask() {
  for (auto& row : aunErrorMask)
    for (ulong& word : row) word = 0;
}

int iFailRoutine(const char* in_zName, ulong in_unCode, std::string_view in_zMessage) noexcept {
  unLastError = in_unCode;
  if (!bIsErrorMasked(in_unCode)) {
    // A log that is closed or failed swallows the line; the stream reports no exceptions.
    LogStream() << in_zName << ": ERROR " << in_unCode << " - " << in_zMessage << std::endl;
  }
  return 1;
}

int iFailFromCurrentException(const char* in_zName) noexcept {
  try {
    throw;
  } catch (const zb::AException& error) {
    return iFailRoutine(in_zName, static_cast<ulong>(error.iCode()), error.zMessage());
  } catch (...) {
    // Anything that is not one of the library's exceptions: a handle that designates no object,
    // a request for memory after the session end, the platform's own failures.
    return iFailRoutine(in_zName, kInvalidHandleCode, kInvalidHandleMessage);
  }
}

}  // namespace velmora
