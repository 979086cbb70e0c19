// docs/routines.md is written by hand; these tests keep it true to the library: a section for
// every routine that interface/velmora.h declares, and a row of the code table for every code the
// library can log, with its message exactly, and for no other code.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interface/error_protocol.h"
#include "runtime/exceptions.h"
#include "tests/text_files.h"

namespace velmora {
namespace {

const std::string kPage = "docs/routines.md";

using test::Lines;

// The path starts at VELMORA_SOURCE_DIR, so the working directory does not matter. A file that
// cannot be read records a failure but yields empty text, and the caller runs on.
std::string sSourceText(const std::string& in_sRelative) {
  const std::optional<std::string> osText =
      test::osReadFile(std::filesystem::path(VELMORA_SOURCE_DIR) / in_sRelative);
  EXPECT_TRUE(osText.has_value()) << "cannot read " << in_sRelative;
  return osText.value_or("");
}

// Every code the routines can log, with its message: the exception classes' own answers and the
// codes that only the interface raises.
std::map<long, std::string> LibraryCodes() {
  // Should two entries share a code, emplace keeps the first message.
  std::map<long, std::string> codes;
  std::ostringstream stream;
// Only the name is used: code and message are asked of the exception object itself, so the page is
// held to what the object answers, not to the list's own columns.
#define VELMORA_ADD_CODE(name, family, code, message)  \
  {                                                    \
    const zb::AException& e = zb::name(stream);        \
    codes.emplace(e.iCode(), e.zMessage());            \
  }
  VELMORA_EXCEPTIONS(VELMORA_ADD_CODE)
#undef VELMORA_ADD_CODE
  codes.emplace(kInvalidHandleCode, kInvalidHandleMessage);
  codes.emplace(kUnrecognizedTextCode, kUnrecognizedTextMessage);
  codes.emplace(kImproperValueCode, kImproperValueMessage);
  return codes;
}

TEST(RoutinesPage, EveryDeclaredRoutineHasItsSection) {
  const std::string sHeader = sSourceText("interface/velmora.h");
  std::set<std::string> headings;
  // The first word after "## " is the routine's name; without a second space the length runs past
  // the end and substr takes the rest. Other headings leave harmless entries, as only declared
  // names are looked up.
  for (const std::string& sLine : Lines(sSourceText(kPage)))
    if (sLine.rfind("## ", 0) == 0) headings.insert(sLine.substr(3, sLine.find(' ', 3) - 3));
  // Captures the name before "_(", so "hsdobj_(" gives "hsdobj", which is upper-cased to match its
  // heading.
  const std::regex declaration(R"(\b([a-z][a-z0-9]*)_\()");
  int iRoutines = 0;
  for (std::sregex_iterator it(sHeader.begin(), sHeader.end(), declaration), end; it != end; ++it) {
    std::string sName = (*it)[1];
    for (char& c : sName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++iRoutines;
    EXPECT_TRUE(headings.count(sName) == 1)
        << kPage << " has no section \"## " << sName << "\" for " << (*it)[1]
        << "_, declared in interface/velmora.h: add one with its declarations, arguments and "
           "failures";
  }
  // Without this, a header in which nothing matches would pass with no routine checked.
  EXPECT_GT(iRoutines, 0) << "no routine declaration found in interface/velmora.h";
}

TEST(RoutinesPage, CodeTableHoldsEveryCodeWithItsMessageAndNoOther) {
  // The rows "| code | `message` | ... |" of the section "## Error codes".
  std::multimap<long, std::string> rows;
  // A multimap, so that a code listed twice shows up as two rows. Each "## " heading switches the
  // flag; a "### " heading does not, and stays inside the section.
  bool bInTable = false;
  // The first cell must be digits, which skips the title and dash rows. The lazy group drops the
  // blanks after the message.
  const std::regex row(R"(^\|\s*([0-9]+)\s*\|\s*([^|]*?)\s*\|)");
  for (const std::string& sLine : Lines(sSourceText(kPage))) {
    if (sLine.rfind("## ", 0) == 0) bInTable = sLine == "## Error codes";
    std::smatch m;
    if (!bInTable || !std::regex_search(sLine, m, row)) continue;
    std::string sMessage = m[2];
    // The size test keeps a lone backtick from making the length wrap below zero.
    if (sMessage.size() >= 2 && sMessage.front() == '`' && sMessage.back() == '`')
      sMessage = sMessage.substr(1, sMessage.size() - 2);
    rows.emplace(std::stol(m[1]), sMessage);
  }
  // Stops here, so that a lost table gives one failure instead of one for each code.
  ASSERT_FALSE(rows.empty()) << kPage << " has no code table under \"## Error codes\"";

  const std::map<long, std::string> codes = LibraryCodes();
  for (const auto& [lCode, sMessage] : codes) {
    const auto [first, last] = rows.equal_range(lCode);
    const auto n = std::distance(first, last);
    if (n != 1) {
      ADD_FAILURE() << kPage << " has " << n << " rows for code " << lCode
                    << " under \"## Error codes\", not one: the library logs it as \"" << sMessage
                    << "\"; keep one row | " << lCode << " | `" << sMessage
                    << "` | when it arises | reaches a caller |";
      // With no row, first may be the end iterator and must not be read below.
      continue;
    }
    EXPECT_EQ(first->second, sMessage)
        << kPage << ": the row for code " << lCode << " gives the message \"" << first->second
        << "\", the library logs \"" << sMessage << "\"";
  }
  for (const auto& [lCode, sMessage] : rows)
    EXPECT_TRUE(codes.count(lCode) == 1)
        << kPage << " has a row for code " << lCode << " (\"" << sMessage
        << "\"), which the library does not have: remove it";
}

}  // namespace
}  // namespace velmora
