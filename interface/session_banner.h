#pragma once
// The session banners and the local clock they read.
#include <ctime>
#include <string>

namespace velmora {

using PLocalTime = std::tm (*)();

// The clock the banners read; tests install a fixed one. Returns the one it replaced.
PLocalTime SetLocalTimeSource(PLocalTime in_pSource);
std::tm LocalTimeNow();

// The banners as written to the log, each line ended by '\n'.
std::string sStartBanner(const std::tm& in_time);
std::string sEndBanner(const std::tm& in_time);

}  // namespace velmora
