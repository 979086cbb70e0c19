#pragma once
// Last error, error mask and the routines' common handler: the one place where exceptions become
// return codes and log lines.
#include <cstddef>
#include <sstream>
#include <string_view>
#include <utility>

#include "runtime/types.h"

namespace velmora {

// Code of the last failure of any routine; never reset by a successful call.
extern constinit ulong unLastError;

// Ten rows of 96 bits; row r stands for the codes 100 * (r + 1) + 1 to 100 * (r + 1) + 96.
inline constexpr int kMaskRows = 10;
inline constexpr int kMaskWordsPerRow = 3;
extern constinit ulong aunErrorMask[kMaskRows][kMaskWordsPerRow];

// Codes raised only by the interface.
inline constexpr ulong kInvalidHandleCode = 101;
inline constexpr const char* kInvalidHandleMessage = "INVALID OBJECT HANDLE";
inline constexpr ulong kUnrecognizedTextCode = 103;
inline constexpr const char* kUnrecognizedTextMessage = "UNRECOGNIZED TEXT SPECIFIER";
inline constexpr ulong kImproperValueCode = 108;
inline constexpr const char* kImproperValueMessage = "IMPROPER PARAMETER VALUE";

// The routines' names as logged, padded to six characters.
namespace logname {
inline constexpr const char* HSINIT = "HSINIT";
inline constexpr const char* HSDOBJ = "HSDOBJ";
inline constexpr const char* HMV = "HMV   ";
inline constexpr const char* HMMS = "HMMS  ";
inline constexpr const char* HAXF = "HAXF  ";
inline constexpr const char* HUEVT = "HUEVT ";
inline constexpr const char* HUEMN = "HUEMN ";
inline constexpr const char* HGVG2 = "HGVG2 ";
inline constexpr const char* HACPYH = "HACPYH";
inline constexpr const char* HUSHH = "HUSHH ";
inline constexpr const char* HUMHH = "HUMHH ";
inline constexpr const char* HUCLU = "HUCLU ";
inline constexpr const char* HETNX = "HETNX ";
inline constexpr const char* HETEV = "HETEV ";
}  // namespace logname

// Where a code's mask bit lives. Only the codes 101 to 1096 whose last two digits are 01 to 96
// have one.
struct SMaskBit {
  int iRow;
  int iWord;
  ulong unBit;
};
bool bGetMaskBit(sint64 in_sCode, SMaskBit& out_bit);

void MaskErrorCode(sint64 in_sCode);
bool bIsErrorMasked(sint64 in_sCode);
void ClearErrorMask();

// Records a failure as the last error, writes its line to the session log unless the code is
// masked, and returns the routines' failure result 1.
int iFailRoutine(const char* in_zName, ulong in_unCode, std::string_view in_zMessage) noexcept;

// An argument rejected by a routine's own check: the code's message, ": " and the parts that name
// the argument, e.g. ("ILLEGAL TYPE OF OPERAND", 3, " PARAMETER IS NOT HANDLE TO A VECTOR").
template <class... Parts>
int iRejectArgument(const char* in_zName, ulong in_unCode, std::string_view in_zMessage,
                    const Parts&... in_parts) noexcept {
  try {
    std::ostringstream text;
    text << in_zMessage << ": ";
    (text << ... << in_parts);
    return iFailRoutine(in_zName, in_unCode, std::move(text).str());
  } catch (...) {
    // Composing the text ran out of memory: the code still counts, with its bare message.
    return iFailRoutine(in_zName, in_unCode, in_zMessage);
  }
}

// Called from inside a catch block: classifies the exception being handled.
int iFailFromCurrentException(const char* in_zName) noexcept;

// Runs a routine's body under the common handler. The body returns the routine's result (0, or 1
// from an argument check); an exception becomes a code, a log line and the result 1.
template <class F>
int iRunRoutine(const char* in_zName, F&& in_body) noexcept {
  try {
    return std::forward<F>(in_body)();
  } catch (...) {
    return iFailFromCurrentException(in_zName);
  }
}

}  // namespace velmora
