// The session routines through the C++ header. A process runs one session, so every scenario
// runs in a process of its own (which also makes the suite pass when all tests share one process).
#include "interface/velmora.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "interface/error_protocol.h"
#include "interface/session_banner.h"
#include "runtime/memory.h"
#include "runtime/pool_ref.h"
#include "tests/runtime/fresh_process.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::tm FixedClock() {
  std::tm time{};
  time.tm_year = 102;
  time.tm_mon = 2;
  time.tm_mday = 14;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  return time;
}

const std::string kRule(50, '=');
const std::string kStart =
    kRule + "\nVELMORA 1.02 WORKING SESSION IS STARTED  03/14/02 AT 09:05:07.\n";
const std::string kEnd =
    "\nVELMORA 1.02 WORKING SESSION IS FINISHED 03/14/02 AT 09:05:07.\n" + kRule + "\n";
const std::string kForgedLine = "HSDOBJ: ERROR 101 - INVALID OBJECT HANDLE\n";

// Runs a scenario in a process of its own, in a scratch working directory, with the clock fixed.
void ExpectInOwnProcess(const std::function<void()>& in_scenario) {
  test::RunInFreshProcess([&in_scenario] {
    std::string sDirectory = (fs::temp_directory_path() / "velmora_session_XXXXXX").string();
    ASSERT_NE(::mkdtemp(sDirectory.data()), nullptr);
    ASSERT_EQ(::chdir(sDirectory.c_str()), 0);
    SetLocalTimeSource(&FixedClock);
    in_scenario();
    EXPECT_EQ(::chdir("/"), 0);
    fs::remove_all(sDirectory);
  });
}

std::string sRead(const fs::path& in_path) {
  std::ifstream in(in_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every regular file under the working directory, relative to it.
std::set<std::string> FilesHere() {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator("."))
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(".").string());
  return files;
}

std::int32_t iInit(const std::string& in_sName, std::int32_t in_iMaxMB = 16) {
  return hsinit_(in_sName.data(), &in_iMaxMB, in_sName.size());
}

std::int32_t iLastError() {
  std::int32_t iCode = -1;
  EXPECT_EQ(hsgerr_(&iCode), 0);
  return iCode;
}

void Mask(std::int32_t in_iCode) { EXPECT_EQ(hsmerr_(&in_iCode), 0); }

std::int32_t iDestroy(std::int32_t& io_iHandle) { return hsdobj_(&io_iHandle); }

// An object handed to the calling program, as the routines that make objects hand them out.
std::int32_t iNewObject() {
  void* pvBlock = pvPoolAlloc(*CPoolRef::pCurrent, 32);
  return static_cast<std::int32_t>(CMemory::unExportHandle(pvBlock));
}

TEST(Session, BannersAroundTheSession) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iInit("RUN1"), 0);
    EXPECT_EQ(sRead("RUN1.LOG"), kStart);
    hsfin_();
    EXPECT_EQ(sRead("RUN1.LOG"), kStart + kEnd);
  });
}

TEST(Session, LogFileNamedAfterTheSession) {
  struct CCase {
    std::string sName;
    std::size_t unLength;
    const char* zDirectory;  // made beforehand: the session does not create directories
    const char* zLogFile;
  };
  const CCase cases[] = {
      {"RUN1", 4, nullptr, "RUN1.LOG"},
      {"   RUN1 \t ", 10, nullptr, "RUN1.LOG"},
      {"      ", 6, nullptr, "VELMORA.LOG"},
      {"RUN1", 0, nullptr, "VELMORA.LOG"},
      {"C:\\LOGS\\", 8, "C:/LOGS", "C:/LOGS/VELMORA.LOG"},
      {"A\\B", 3, "A", "A/B.LOG"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE("name \"" + c.sName.substr(0, c.unLength) + "\"");
    ExpectInOwnProcess([&c] {
      if (c.zDirectory != nullptr) fs::create_directories(c.zDirectory);
      std::int32_t iMaxMB = 16;
      EXPECT_EQ(hsinit_(c.sName.data(), &iMaxMB, c.unLength), 0);
      hsfin_();
      EXPECT_EQ(FilesHere(), std::set<std::string>{c.zLogFile});
      EXPECT_EQ(sRead(c.zLogFile), kStart + kEnd);
    });
  }
}

// A log that cannot be opened (a missing directory, a name the platform cannot express) loses its
// lines; the session goes on.
TEST(Session, UnopenableLogDoesNotStopTheSession) {
  const std::string names[] = {"NODIR\\RUN1", std::string("A\0B", 3)};
  for (const std::string& sName : names) {
    ExpectInOwnProcess([&sName] {
      EXPECT_EQ(iInit(sName), 0);
      std::int32_t iHandle = iNewObject();
      std::int32_t iForged = 4242;
      EXPECT_EQ(hsdobj_(&iForged), 1);
      EXPECT_EQ(iLastError(), 101);
      EXPECT_EQ(hsdobj_(&iHandle), 0);
      hsfin_();
      EXPECT_TRUE(FilesHere().empty());
    });
  }
}

TEST(Session, LogIsExtendedNotReplaced) {
  ExpectInOwnProcess([] {
    std::ofstream("RUN1.LOG") << "EARLIER SESSION\n";
    EXPECT_EQ(iInit("RUN1"), 0);
    hsfin_();
    EXPECT_EQ(sRead("RUN1.LOG"), "EARLIER SESSION\n" + kStart + kEnd);
  });
}

TEST(Session, SecondStartDoesNothing) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iInit("S1"), 0);
    Mask(101);
    EXPECT_EQ(iInit("S2", 0), 0);
    EXPECT_FALSE(fs::exists("S2.LOG"));
    EXPECT_EQ(CMemory::unHeapLimit, 16u << 20);
    // The mask set in the session survives the second start.
    std::int32_t iForged = 12345;
    EXPECT_EQ(hsdobj_(&iForged), 1);
    EXPECT_EQ(sRead("S1.LOG"), kStart);
  });
}

TEST(Session, StartSetsTheMemoryLimitInThirtyTwoBits) {
  struct CCase {
    std::int32_t iMaxMB;
    ulong unLimit;
  };
  const CCase cases[] = {{1, 1048576}, {256, 0x10000000}, {4097, 1048576}, {-1, 0xFFF00000}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.iMaxMB);
    ExpectInOwnProcess([&c] {
      EXPECT_EQ(iInit("LIMIT", c.iMaxMB), 0);
      EXPECT_EQ(CMemory::unHeapLimit, c.unLimit);
      EXPECT_NE(CPoolRef::pCurrent, nullptr);
    });
  }
}

// A start that fails lets go of its log, so that a repeated start logs again.
TEST(Session, FailedStartIsLoggedAndCanBeRepeated) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iInit("RUN1", 0), 1);
    EXPECT_EQ(iLastError(), 2);
    EXPECT_EQ(iInit("RUN1", 16), 0);
    EXPECT_EQ(iLastError(), 2);
    hsfin_();
    EXPECT_EQ(sRead("RUN1.LOG"),
              kStart + "HSINIT: ERROR 2 - MAX HEAP SIZE OVERFLOW\n" + kStart + kEnd);
  });
}

TEST(Session, MaskSetBeforeStartCoversTheStartAndIsThenCleared) {
  ExpectInOwnProcess([] {
    Mask(101);
    Mask(503);
    EXPECT_EQ(iInit("RUN1"), 0);
    for (const ulong(&row)[kMaskWordsPerRow] : aunErrorMask)
      for (ulong unWord : row) EXPECT_EQ(unWord, 0u);
    std::int32_t iForged = 777;
    EXPECT_EQ(iDestroy(iForged), 1);
    EXPECT_EQ(sRead("RUN1.LOG"), kStart + kForgedLine);
  });
}

TEST(Session, MaskIgnoresCodesWithoutABit) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iInit("RUN1"), 0);
    for (std::int32_t iCode : {1, 2, 10001, 10005, 200, 197, 100, 1097, 0, -101}) Mask(iCode);
    for (const ulong(&row)[kMaskWordsPerRow] : aunErrorMask)
      for (ulong unWord : row) EXPECT_EQ(unWord, 0u);
    Mask(503);
    EXPECT_TRUE(bIsErrorMasked(503));
    EXPECT_EQ(aunErrorMask[4][0], 0x4u);
    // A masked code is still recorded as the last error.
    Mask(101);
    std::int32_t iForged = 777;
    EXPECT_EQ(iDestroy(iForged), 1);
    EXPECT_EQ(iLastError(), 101);
    EXPECT_EQ(iForged, 777);
    EXPECT_EQ(sRead("RUN1.LOG"), kStart);
  });
}

// With no log open the line has nowhere to go, yet the code is kept as the last error.
TEST(Session, FailureBeforeTheStartIsRecordedButNotLogged) {
  ExpectInOwnProcess([] {
    std::int32_t iForged = 777;
    EXPECT_EQ(iDestroy(iForged), 1);
    EXPECT_EQ(iForged, 777);
    EXPECT_EQ(iLastError(), 101);
    EXPECT_TRUE(FilesHere().empty());
    EXPECT_EQ(iInit("RUN1"), 0);
    EXPECT_EQ(sRead("RUN1.LOG"), kStart);
  });
}

TEST(Session, LastErrorSurvivesSuccessfulCalls) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iLastError(), 0);
    EXPECT_EQ(iInit("RUN1"), 0);
    std::int32_t iForged = 999;
    EXPECT_EQ(iDestroy(iForged), 1);
    EXPECT_EQ(iLastError(), 101);
    std::int32_t iZero = 0;
    EXPECT_EQ(iDestroy(iZero), 0);
    std::int32_t iHandle = iNewObject();
    EXPECT_EQ(iDestroy(iHandle), 0);
    EXPECT_EQ(iInit("RUN2"), 0);
    EXPECT_EQ(iLastError(), 101);
  });
}

TEST(Session, DestroyObject) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iInit("RUN1"), 0);
    const ulong unBlocks = CMemory::unBlockCount;
    std::int32_t iHandle = iNewObject();
    const std::int32_t iCopy = iHandle;
    EXPECT_EQ(CMemory::unBlockCount, unBlocks + 1);

    std::int32_t iZero = 0;
    EXPECT_EQ(iDestroy(iZero), 0);
    EXPECT_EQ(iZero, 0);
    EXPECT_EQ(iLastError(), 0);
    EXPECT_EQ(CMemory::unBlockCount, unBlocks + 1);

    EXPECT_EQ(iDestroy(iHandle), 0);
    EXPECT_EQ(iHandle, 0);
    EXPECT_EQ(CMemory::unBlockCount, unBlocks);
    EXPECT_EQ(iLastError(), 0);
    EXPECT_EQ(sRead("RUN1.LOG"), kStart);

    // A stale copy and forged values: 101, one line each, the handle left as it was.
    for (std::int32_t iBad : {iCopy, iCopy + 1000, -1, 0x7FFFFFFF}) {
      std::int32_t iArgument = iBad;
      EXPECT_EQ(iDestroy(iArgument), 1) << iBad;
      EXPECT_EQ(iArgument, iBad);
      EXPECT_EQ(iLastError(), 101);
    }
    EXPECT_EQ(CMemory::unBlockCount, unBlocks);
    EXPECT_EQ(sRead("RUN1.LOG"), kStart + kForgedLine + kForgedLine + kForgedLine + kForgedLine);
  });
}

// After the end everything is freed: old handles fail cleanly, a second end does nothing, and
// a new start fails with 101 after writing its banner.
TEST(Session, AfterTheEnd) {
  ExpectInOwnProcess([] {
    EXPECT_EQ(iInit("RUN1"), 0);
    std::int32_t iHandle = iNewObject();
    hsfin_();
    hsfin_();
    EXPECT_EQ(sRead("RUN1.LOG"), kStart + kEnd);

    EXPECT_EQ(iDestroy(iHandle), 1);
    EXPECT_EQ(iLastError(), 101);
    EXPECT_NE(iHandle, 0);

    EXPECT_EQ(iInit("AFTER"), 1);
    EXPECT_EQ(iLastError(), 101);
    hsfin_();
    EXPECT_EQ(sRead("AFTER.LOG"), kStart + "HSINIT: ERROR 101 - INVALID OBJECT HANDLE\n");
    EXPECT_EQ(sRead("RUN1.LOG"), kStart + kEnd);
  });
}

}  // namespace
}  // namespace velmora
