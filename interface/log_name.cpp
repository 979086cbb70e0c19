/*
 * Turns HSINIT's character argument into a log name, and that name into a path: the first step
 * doubles each backslash, the second makes each run of backslashes one slash.
 */
#include "interface/log_name.h"

namespace velmora {
namespace {

constexpr std::string_view kDefaultLogName = "VELMORA.LOG";
constexpr std::string_view kLogSuffix = ".LOG";

constexpr bool bIsWhite(char in_c) {
  return in_c == ' ' || in_c == '\t' || in_c == '\n' || in_c == '\v' || in_c == '\f' ||
         in_c == '\r';
}

}  // namespace

std::string sDeriveLogName(const char* in_zName, std::size_t in_unLength) {
  // A null name counts as empty, whatever its length, so the loops below never read through it.
  if (in_zName == nullptr) in_unLength = 0;
  std::size_t unFirst = 0;
  std::size_t unEnd = in_unLength;
  while (unFirst < unEnd && bIsWhite(in_zName[unFirst])) ++unFirst;
  while (unEnd > unFirst && bIsWhite(in_zName[unEnd - 1])) --unEnd;
  if (unFirst == unEnd) return std::string(kDefaultLogName);

  std::string sName;
  sName.reserve(2 * (unEnd - unFirst) + kDefaultLogName.size());
  for (std::size_t i = unFirst; i < unEnd; ++i) {
    sName += in_zName[i];
    if (in_zName[i] == '\\') sName += '\\';
  }
  sName += in_zName[unEnd - 1] == '\\' ? kDefaultLogName : kLogSuffix;
  return sName;
}

std::optional<std::string> LogPathFromName(std::string_view in_zLogName) {
  if (in_zLogName.find('\0') != std::string_view::npos) return std::nullopt;
  std::string sPath;
  sPath.reserve(in_zLogName.size());
  for (std::size_t i = 0; i < in_zLogName.size(); ++i) {
    if (in_zLogName[i] != '\\') {
      sPath += in_zLogName[i];
    } else if (i == 0 || in_zLogName[i - 1] != '\\') {
      sPath += '/';
    }
  }
  return sPath;
}

}  // namespace velmora
