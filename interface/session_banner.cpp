/*
 * Formats the session's start and end banners from a time the caller passes in, and supplies that
 * time through a replaceable clock function; the formatting itself reads no clock.
 */
#include "interface/session_banner.h"

#include <cstdio>

namespace velmora {
namespace {

std::tm SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

constinit PLocalTime pLocalTimeSource = &SystemLocalTime;

constexpr const char* kRule = "==================================================";

// "MM/DD/YY AT HH:MM:SS." without the locale's say in it.
std::string sStamp(const std::tm& in_time) {
  char aText[64];
  // tm_mon counts from 0 and tm_year from 1900, so 2025 is stored as 125 and prints as 25. Adding
  // 100 keeps years before 1900 non-negative: -1 gives 99.
  std::snprintf(aText, sizeof aText, "%02d/%02d/%02d AT %02d:%02d:%02d.",
                (in_time.tm_mon + 1) % 100, in_time.tm_mday % 100,
                ((in_time.tm_year % 100) + 100) % 100, in_time.tm_hour % 100,
                in_time.tm_min % 100, in_time.tm_sec % 100);
  return aText;
}

}  // namespace

PLocalTime SetLocalTimeSource(PLocalTime in_pSource) {
  const PLocalTime pOld = pLocalTimeSource;
  // Null reinstates the system clock, so LocalTimeNow always has a function to call.
  pLocalTimeSource = in_pSource != nullptr ? in_pSource : &SystemLocalTime;
  return pOld;
}

std::tm LocalTimeNow() { return pLocalTimeSource(); }

std::string sStartBanner(const std::tm& in_time) {
  return std::string(kRule) + "\nVELMORA 1.02 WORKING SESSION IS STARTED  " + sStamp(in_time) +
         "\n";
}

std::string sEndBanner(const std::tm& in_time) {
  return "\nVELMORA 1.02 WORKING SESSION IS FINISHED " + sStamp(in_time) + "\n" + kRule + "\n";
}

}  // namespace velmora
