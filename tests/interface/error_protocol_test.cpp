/*
 * Pins down how a routine's failure reaches its caller: a return value of 1, a code in unLastError
 * and a line in the log, which the error mask can suppress. One test checks the mapping from code
 * to mask bit by itself. The others run small bodies through iRunRoutine, or call iRejectArgument,
 * and then compare unLastError and the log text. Mask, last error and log stream outlive a single
 * test, so the fixture resets them before and after each one.
 */
#include "interface/error_protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "interface/log_stream.h"
#include "runtime/exceptions.h"

namespace velmora {
namespace {

TEST(ErrorMask, CodeToBitRule) {
  struct CCase {
    sint64 sCode;
    bool bHasBit;
    int iRow, iWord;
    ulong unBit;
  };
  // The hundreds pick the row and the last two digits, less one, the bit: 503 gives row 4 and
  // index 2, so word 0, bit 0x4; 196 gives index 95, so word 2, bit 31. Endings 00 and 97 lie
  // outside the three words. 4294967397 is 2^32 + 101 and would pass for 101 if the code were cut
  // to 32 bits.
  const CCase cases[] = {
      {101, true, 0, 0, 0x1},          {132, true, 0, 0, 0x80000000},
      {133, true, 0, 1, 0x1},          {196, true, 0, 2, 0x80000000},
      {503, true, 4, 0, 0x4},          {1001, true, 9, 0, 0x1},
      {1096, true, 9, 2, 0x80000000},  {1, false, 0, 0, 0},
      {2, false, 0, 0, 0},             {100, false, 0, 0, 0},
      {197, false, 0, 0, 0},           {200, false, 0, 0, 0},
      {1097, false, 0, 0, 0},          {1100, false, 0, 0, 0},
      {1101, false, 0, 0, 0},          {10001, false, 0, 0, 0},
      {10005, false, 0, 0, 0},         {-101, false, 0, 0, 0},
      {0, false, 0, 0, 0},             {4294967397, false, 0, 0, 0},
  };
  for (const CCase& c : cases) {
    SMaskBit bit{-1, -1, 0};
    ASSERT_EQ(bGetMaskBit(c.sCode, bit), c.bHasBit) << c.sCode;
    if (!c.bHasBit) continue;
    EXPECT_EQ(bit.iRow, c.iRow) << c.sCode;
    EXPECT_EQ(bit.iWord, c.iWord) << c.sCode;
    EXPECT_EQ(bit.unBit, c.unBit) << c.sCode;
  }
}

// The common handler and the logging of argument checks, with the log open on a scratch file.
class ErrorProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorMask();
    unLastError = 0;
    // The process id keeps test processes running at the same time off each other's file.
    path = std::filesystem::temp_directory_path() /
           ("velmora_protocol_" + std::to_string(::getpid()) + ".LOG");
    // The log is opened for appending, so a leftover file would put old lines ahead of the
    // expected text.
    std::filesystem::remove(path);
    LogStream().open(path, std::ios::out | std::ios::app);
    ASSERT_TRUE(LogStream().is_open());
  }
  void TearDown() override {
    LogStream().close();
    std::filesystem::remove(path);
    ClearErrorMask();
    unLastError = 0;
  }
  // Reads through a second stream while the log is still open, so a line shows up here only once
  // the log stream has been flushed.
  std::string sLog() const {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path path;
};

TEST_F(ErrorProtocol, ExceptionsBecomeCodesAndLines) {
  // The explicit int return type is needed because a body that only throws would be deduced as
  // void.
  EXPECT_EQ(iRunRoutine(logname::HUCLU, []() -> int { zb::Throw<zb::CFloatOverflow>("X::Y"); }), 1);
  EXPECT_EQ(unLastError, 202u);
  EXPECT_EQ(iRunRoutine(logname::HMV, []() -> int { throw std::out_of_range("bad handle"); }), 1);
  EXPECT_EQ(unLastError, 101u);
  // A thrown int is no std::exception, yet it must end as code 101 too, like the out_of_range
  // above.
  EXPECT_EQ(iRunRoutine(logname::HAXF, []() -> int { throw 7; }), 1);
  EXPECT_EQ(unLastError, 101u);
  EXPECT_EQ(iRunRoutine(logname::HGVG2, []() -> int { zb::Throw<zb::CInvalidArg>("X"); }), 1);
  EXPECT_EQ(unLastError, 10001u);
  EXPECT_EQ(sLog(),
            "HUCLU : ERROR 202 - FLOATING POINT OVERFLOW\n"
            "HMV   : ERROR 101 - INVALID OBJECT HANDLE\n"
            "HAXF  : ERROR 101 - INVALID OBJECT HANDLE\n"
            "HGVG2 : ERROR 10001 - INVALID FUNCTION ARGUMENT\n");
}

TEST_F(ErrorProtocol, SuccessKeepsTheLastErrorAndTheBodysResult) {
  iRunRoutine(logname::HSDOBJ, []() -> int { zb::Throw<zb::CSingularMatrix>("X"); });
  // A successful run returns the body's 0 but leaves 502 from the previous call in place and adds
  // no log line.
  EXPECT_EQ(iRunRoutine(logname::HSDOBJ, [] { return 0; }), 0);
  EXPECT_EQ(unLastError, 502u);
  EXPECT_EQ(sLog(), "HSDOBJ: ERROR 502 - SINGULAR MATRIX\n");
}

TEST_F(ErrorProtocol, ArgumentChecksLogComposedMessages) {
  EXPECT_EQ(iRunRoutine(logname::HUSHH,
                        [] {
                          // The rejection returns 1, which iRunRoutine passes on; the log below
                          // holds one line for it, so a nonzero result is not logged a second
                          // time.
                          return iRejectArgument(logname::HUSHH, 102, "ILLEGAL TYPE OF OPERAND", 3,
                                                 " PARAMETER IS NOT HANDLE TO A VECTOR");
                        }),
            1);
  EXPECT_EQ(unLastError, 102u);
  EXPECT_EQ(iRejectArgument(logname::HMV, kImproperValueCode, kImproperValueMessage, 1,
                            " PARAMETER (NEXP < 0)"),
            1);
  EXPECT_EQ(unLastError, 108u);
  EXPECT_EQ(sLog(),
            "HUSHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 3 PARAMETER IS NOT HANDLE TO A VECTOR\n"
            "HMV   : ERROR 108 - IMPROPER PARAMETER VALUE: 1 PARAMETER (NEXP < 0)\n");
}

TEST_F(ErrorProtocol, MaskedCodesAreRecordedButNotLogged) {
  // Only 503 and 101 have a mask bit; for the other five codes the call must have no effect.
  for (sint64 sCode : {503, 101, 1, 2, 10001, 200, 197}) MaskErrorCode(sCode);
  iRunRoutine(logname::HUCLU, []() -> int { zb::Throw<zb::CIndefiniteMatrix>("X"); });
  EXPECT_EQ(unLastError, 503u);
  iRunRoutine(logname::HSDOBJ, []() -> int { throw std::runtime_error("stale"); });
  EXPECT_EQ(unLastError, 101u);
  // Codes without a mask bit are always logged.
  iRunRoutine(logname::HMV, []() -> int { zb::Throw<zb::CHeapOverflow>("X"); });
  iRunRoutine(logname::HMV, []() -> int { zb::Throw<zb::CMallocFail>("X"); });
  iRunRoutine(logname::HMV, []() -> int { zb::Throw<zb::CInvalidArg>("X"); });
  // Without a suffix argument the line ends after the parameter number.
  iRejectArgument(logname::HMV, 200, "X", 1);
  iRejectArgument(logname::HMV, 197, "Y", 2);
  EXPECT_EQ(unLastError, 197u);
  EXPECT_EQ(sLog(),
            "HMV   : ERROR 2 - MAX HEAP SIZE OVERFLOW\n"
            "HMV   : ERROR 1 - HEAP MEMORY ALLOCATION FAILURE\n"
            "HMV   : ERROR 10001 - INVALID FUNCTION ARGUMENT\n"
            "HMV   : ERROR 200 - X: 1\n"
            "HMV   : ERROR 197 - Y: 2\n");
  ClearErrorMask();
  iRunRoutine(logname::HUCLU, []() -> int { zb::Throw<zb::CIndefiniteMatrix>("X"); });
  // Searches instead of comparing everything, since the earlier lines are still in the file.
  EXPECT_NE(sLog().find("HUCLU : ERROR 503 - INDEFINITE HERMITIAN MATRIX\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora
