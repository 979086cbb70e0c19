#pragma once
// Text files the tests read whole: a program's output, a page of the documentation.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::test {

// The file's bytes, or nothing when there is no regular file at the path.
inline std::optional<std::string> osReadFile(const std::filesystem::path& in_path) {
  if (!std::filesystem::is_regular_file(in_path)) return std::nullopt;
  std::ifstream in(in_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& in_sText) {
  std::vector<std::string> lines;
  std::istringstream in(in_sText);
  for (std::string sLine; std::getline(in, sLine);) lines.push_back(sLine);
  return lines;
}

}  // namespace velmora::test
