#pragma once
// The session log's file name, derived from HSINIT's character argument, and the path it opens on
// this platform.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Trims the six white-space characters, writes every backslash twice and appends ".LOG", or
// "VELMORA.LOG" for an empty or blank name and for a name ending in a backslash (a directory).
// Reads exactly in_unLength characters; a length of 0 is an empty name.
std::string sDeriveLogName(const char* in_zName, std::size_t in_unLength);

// The file to open for a derived name: a backslash, single or doubled, separates directories.
// A name the platform cannot express (an embedded NUL) has no path.
std::optional<std::string> LogPathFromName(std::string_view in_zLogName);

}  // namespace velmora
