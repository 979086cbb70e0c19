/*
 * Checks the two steps from a caller's run name to a log file: sDeriveLogName builds the log name
 * from a counted character buffer, and LogPathFromName turns such a name into the path to open.
 * The first doubles backslashes, and the second folds each run of them into one forward slash.
 */
#include "interface/log_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace velmora {
namespace {

// The name is handed over in storage of exactly its declared length, with no terminator, so that
// a read past the length shows under the address sanitizer.
std::string sDerive(const std::string& in_sStorage, std::size_t in_unLength) {
  auto aStorage = std::make_unique<char[]>(in_sStorage.size());
  std::memcpy(aStorage.get(), in_sStorage.data(), in_sStorage.size());
  return sDeriveLogName(aStorage.get(), in_unLength);
}

TEST(LogName, DerivationCases) {
  struct CCase {
    std::string sStorage;
    std::size_t unLength;
    const char* zExpected;
  };
  // Outer white space is trimmed and inner blanks stay. A name that is empty or ends in a
  // backslash gets VELMORA, and .LOG is added even after an existing .LOG.
  const CCase cases[] = {
      {"RUN1", 4, "RUN1.LOG"},
      {"  RUN1  ", 8, "RUN1.LOG"},
      {" \t\n\v\f\rRUN1\r\f\v\n\t ", 16, "RUN1.LOG"},
      {"        ", 8, "VELMORA.LOG"},
      {"RUN1", 0, "VELMORA.LOG"},
      {"RUN1XYZ", 4, "RUN1.LOG"},
      {"C:\\LOGS\\", 8, "C:\\\\LOGS\\\\VELMORA.LOG"},
      {"A\\B", 3, "A\\\\B.LOG"},
      {"  \\  ", 5, "\\\\VELMORA.LOG"},
      {"MY RUN", 6, "MY RUN.LOG"},
      {"OLD.LOG", 7, "OLD.LOG.LOG"},
      {"/tmp/run", 8, "/tmp/run.LOG"},
  };
  for (const CCase& c : cases)
    EXPECT_EQ(sDerive(c.sStorage, c.unLength), c.zExpected)
        << "name \"" << c.sStorage.substr(0, c.unLength) << "\"";
  EXPECT_EQ(sDeriveLogName(nullptr, 0), "VELMORA.LOG");
}

TEST(LogName, BackslashesSeparateDirectoriesWhenOpening) {
  struct CCase {
    std::string sName;
    std::optional<std::string> path;
  };
  // One, two or four backslashes give the same single slash. The last case passes its length, 7,
  // because a plain literal would stop at the embedded null; such a name yields no path.
  const CCase cases[] = {
      {"RUN1.LOG", "RUN1.LOG"},
      {"C:\\\\LOGS\\\\VELMORA.LOG", "C:/LOGS/VELMORA.LOG"},
      {"A\\\\B.LOG", "A/B.LOG"},
      {"A\\B.LOG", "A/B.LOG"},
      {"A\\\\\\\\B.LOG", "A/B.LOG"},
      {"\\\\VELMORA.LOG", "/VELMORA.LOG"},
      {"/var/log/x/RUN.LOG", "/var/log/x/RUN.LOG"},
      {std::string("A\0B.LOG", 7), std::nullopt},
  };
  for (const CCase& c : cases) EXPECT_EQ(LogPathFromName(c.sName), c.path) << c.sName;
}

}  // namespace
}  // namespace velmora
