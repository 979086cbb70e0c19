// The built Hilbert driver, run as the user runs it: in a fresh directory, the answers on standard
// input, HILBERT_RHS.TXT beside it. Every printed number is read back as a rational and compared
// with the exact solution from the closed-form inverse (GMP).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/driver/hilbert_oracle.h"
#include "tests/text_files.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

const std::string kPrompts =
    "ENTER DIMENSION OF HILBERT MATRIX: "
    "ENTER EXPONENT LENGTH (IN 32-BIT WORDS) OF ELEMENT OF MATRIX : "
    "ENTER MANTISSA LENGTH (IN 32-BIT WORDS) OF ELEMENT OF MATRIX : ";
const std::string kTitle = "MAX ELEMENT IN EUCLIDIAN NORM OF RESIDUAL VECTOR IS";
const std::string kErrorJump = "THE ERROR JUMP. SEE HILBERT_SOL.LOG!";
const std::string kShippedExample = "137/60\n29/20\n153/140\n743/840\n1879/2520\n";
const std::string kOne = "+1.00000000000000000000000000000E+0000000000";

struct SDriverRun {
  int iExitStatus = -1;  // -1: the driver did not exit normally
  std::string sConsole;
  std::optional<std::string> osSolution;  // HILBERT_SOL.TXT
  std::optional<std::string> osLog;       // HILBERT_SOL.LOG
  bool bOtherFiles = false;               // anything else left in the directory
};

// Runs the driver in a fresh directory holding HILBERT_RHS.TXT (unless none is given), and a
// directory in the way of HILBERT_SOL.TXT when asked.
SDriverRun RunDriver(const std::string& in_sAnswers, const std::optional<std::string>& in_osRhs,
                     bool in_bSolutionBlocked = false) {
  SDriverRun run;
  std::string sDirectory = (fs::temp_directory_path() / "velmora_hilbert_XXXXXX").string();
  if (::mkdtemp(sDirectory.data()) == nullptr) {
    ADD_FAILURE() << "no scratch directory";
    return run;
  }
  const fs::path directory(sDirectory);
  if (in_osRhs) std::ofstream(directory / "HILBERT_RHS.TXT", std::ios::binary) << *in_osRhs;
  if (in_bSolutionBlocked) fs::create_directory(directory / "HILBERT_SOL.TXT");

  int aiInput[2], aiOutput[2];
  if (::pipe(aiInput) != 0 || ::pipe(aiOutput) != 0) {
    ADD_FAILURE() << "no pipes";
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(aiInput[0], 0);
    ::dup2(aiOutput[1], 1);
    for (int fd : {aiInput[0], aiInput[1], aiOutput[0], aiOutput[1]}) ::close(fd);
    if (::chdir(sDirectory.c_str()) == 0) ::execl(VELMORA_HILBERT_DRIVER, "hilbert", nullptr);
    ::_exit(127);
  }
  ::close(aiInput[0]);
  ::close(aiOutput[1]);
  // The answers are a few bytes: the pipe takes them whole before the driver reads.
  EXPECT_EQ(::write(aiInput[1], in_sAnswers.data(), in_sAnswers.size()),
            static_cast<ssize_t>(in_sAnswers.size()));
  ::close(aiInput[1]);
  char acChunk[4096];
  for (ssize_t got; (got = ::read(aiOutput[0], acChunk, sizeof acChunk)) > 0;)
    run.sConsole.append(acChunk, static_cast<std::size_t>(got));
  ::close(aiOutput[0]);
  int iWait = 0;
  ::waitpid(pid, &iWait, 0);
  if (WIFEXITED(iWait)) run.iExitStatus = WEXITSTATUS(iWait);

  run.osSolution = osReadFile(directory / "HILBERT_SOL.TXT");
  run.osLog = osReadFile(directory / "HILBERT_SOL.LOG");
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name != "HILBERT_RHS.TXT" && name != "HILBERT_SOL.TXT" && name != "HILBERT_SOL.LOG")
      run.bOtherFiles = true;
  }
  fs::remove_all(directory);
  return run;
}

std::string sAnswers(int n, int nexp, int nmnt) {
  return std::to_string(n) + "\n" + std::to_string(nexp) + "\n" + std::to_string(nmnt) + "\n";
}

// The banners (their date and time vary) around the given error lines.
void ExpectLog(const std::optional<std::string>& in_osLog,
               const std::vector<std::string>& in_ErrorLines) {
  ASSERT_TRUE(in_osLog) << "no HILBERT_SOL.LOG";
  const std::string sRule(50, '=');
  const std::string sStamp = R"( \d\d/\d\d/\d\d AT \d\d:\d\d:\d\d\.)";
  const std::vector<std::string> lines = Lines(*in_osLog);
  ASSERT_EQ(lines.size(), in_ErrorLines.size() + 5) << *in_osLog;
  EXPECT_EQ(lines.front(), sRule);
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("VELMORA 1\\.02 WORKING SESSION IS STARTED " +
                                                    sStamp)))
      << lines[1];
  for (std::size_t k = 0; k < in_ErrorLines.size(); ++k) EXPECT_EQ(lines[2 + k], in_ErrorLines[k]);
  EXPECT_EQ(lines[lines.size() - 3], "");
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 2],
                               std::regex("VELMORA 1\\.02 WORKING SESSION IS FINISHED" + sStamp)))
      << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), sRule);
}

// One printed record: the 44-character number and 16 blanks.
std::optional<SPrinted> ReadRecord(const std::string& in_sRecord) {
  if (in_sRecord.size() != 60 || in_sRecord.substr(44) != std::string(16, ' ')) return std::nullopt;
  return ReadPrinted(in_sRecord.substr(0, 44));
}

std::string sDecimal(const mpq_class& in_q) {
  std::ostringstream text;
  text << in_q.get_d();
  return text.str();
}

// A run that solved H x = b: the records' layout, every element within n kappa u max|x| of the exact
// solution (plus half a unit of its 30th digit), the residual within 4 n u ||H|| ||x||, the console
// showing the residual record, the log nothing but the banners. Returns the solution's records.
std::vector<std::string> ExpectSolved(const SDriverRun& in_run, int n, int nexp, int nmnt,
                                      const std::vector<mpq_class>& in_b) {
  EXPECT_EQ(in_run.iExitStatus, 0) << in_run.sConsole;
  EXPECT_FALSE(in_run.bOtherFiles);
  ExpectLog(in_run.osLog, {});
  if (!in_run.osSolution) {
    ADD_FAILURE() << "no HILBERT_SOL.TXT; console: " << in_run.sConsole;
    return {};
  }
  EXPECT_EQ(in_run.osSolution->back(), '\n');
  const std::vector<std::string> lines = Lines(*in_run.osSolution);
  if (lines.size() != static_cast<std::size_t>(n) + 3) {
    ADD_FAILURE() << "HILBERT_SOL.TXT:\n" << *in_run.osSolution;
    return {};
  }
  EXPECT_EQ(lines[0], " RESULT VECTOR ");
  EXPECT_EQ(lines[n + 1], kTitle);
  EXPECT_EQ(in_run.sConsole, kPrompts + "\n " + kTitle + " \n" + lines[n + 2] + "\n");

  const std::vector<mpq_class> x = HilbertSolution(in_b);
  const mpq_class u = UnitRoundoff(nexp, nmnt);
  mpq_class max_x = 0, max_printed = 0;
  for (const mpq_class& xi : x) max_x = std::max(max_x, mpq_class(abs(xi)));
  const mpq_class bound = n * HilbertKappa(n) * u * max_x;
  for (int i = 0; i < n; ++i) {
    const std::optional<SPrinted> printed = ReadRecord(lines[1 + i]);
    if (!printed) {
      ADD_FAILURE() << "record " << i + 1 << ": \"" << lines[1 + i] << "\"";
      continue;
    }
    max_printed = std::max(max_printed, mpq_class(abs(printed->value)));
    const mpq_class error = abs(printed->value - x[i]);
    const mpq_class allowed = bound + PowerOfTen(printed->iExponent - 29) / 2;
    EXPECT_LE(error, allowed) << "x(" << i + 1 << ") = " << lines[1 + i] << ", exact "
                              << sDecimal(x[i]) << ", error " << sDecimal(error);
  }
  const std::optional<SPrinted> residual = ReadRecord(lines[n + 2]);
  if (!residual) {
    ADD_FAILURE() << "residual record: \"" << lines[n + 2] << "\"";
  } else {
    const mpq_class residual_bound = 4 * n * u * HilbertNorm(n) * max_printed;
    EXPECT_LE(abs(residual->value), residual_bound)
        << lines[n + 2] << " against " << sDecimal(residual_bound);
  }
  return std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + n);
}

const std::vector<mpq_class> kShippedB = {mpq_class(137, 60), mpq_class(29, 20),
                                          mpq_class(153, 140), mpq_class(743, 840),
                                          mpq_class(1879, 2520)};

std::string sOnes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "1\n";
  return s;
}

// --- Systems that the driver solves ---------------------------------------------------------

struct SSolvedCase {
  const char* zName;
  int n, nexp, nmnt;
  bool bShippedExample;  // otherwise b = (1, ..., 1)
};

void PrintTo(const SSolvedCase& in_case, std::ostream* out) { *out << in_case.zName; }

class HilbertDriverSolves : public ::testing::TestWithParam<SSolvedCase> {};

TEST_P(HilbertDriverSolves, WithinTheConditionBound) {
  const SSolvedCase& c = GetParam();
  const std::string sRhs = c.bShippedExample ? kShippedExample : sOnes(c.n);
  const std::vector<mpq_class> b = c.bShippedExample ? kShippedB : std::vector<mpq_class>(c.n, 1);
  ExpectSolved(RunDriver(sAnswers(c.n, c.nexp, c.nmnt), sRhs), c.n, c.nexp, c.nmnt, b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HilbertDriverSolves,
    ::testing::Values(SSolvedCase{"Example_single", 5, 0, 1, true},
                      SSolvedCase{"Example_double", 5, 0, 2, true},
                      SSolvedCase{"Ones_3_single", 3, 0, 1, false},
                      SSolvedCase{"Ones_30_318_bits", 30, 1, 10, false}),
    [](const ::testing::TestParamInfo<SSolvedCase>& info) { return info.param.zName; });

// The shipped file at 127 bits, as the README shows it: five exact ones and a residual below
// 1E-36. The same system with the lines as other editors and hands write them (carriage returns,
// blank lines, indentation, a quoted value, a trailing remark, a value longer than 60 characters)
// gives the same records: each line is read whole, its first item passed on.
TEST(HilbertDriver, ShippedExamplePrintsTheReadmeRecords) {
  const std::string sLongFirst = "2.28" + std::string(76, '3');  // 137/60 to 78 places
  const std::vector<std::string> files = {
      kShippedExample,
      "\r\n  " + sLongFirst + "\r\n\r\n\t29/20 ! second\r\n   \n'153/140'\n\"743/840\" x\n"
      "1879/2520 is the last value, and this remark runs past the sixtieth column of its line"};
  for (const std::string& sRhs : files) {
    const SDriverRun run = RunDriver(sAnswers(5, 1, 4), sRhs);
    for (const std::string& record : ExpectSolved(run, 5, 1, 4, kShippedB))
      EXPECT_EQ(record, kOne + std::string(16, ' '));
    ASSERT_TRUE(run.osSolution);
    const std::optional<SPrinted> residual = ReadRecord(Lines(*run.osSolution).back());
    ASSERT_TRUE(residual);
    EXPECT_LT(abs(residual->value), PowerOfTen(-36));
  }
}

// --- Too low a precision --------------------------------------------------------------------

TEST(HilbertDriver, IndefiniteMatrixAtSinglePrecision) {
  const SDriverRun run = RunDriver(sAnswers(12, 0, 1), sOnes(12));
  EXPECT_EQ(run.iExitStatus, 1);
  EXPECT_EQ(run.sConsole, kPrompts +
                              "THE MATRIX IS ALGORITHMICALLY INDEFINITE\n"
                              "(INSUFFICIENT WORKING PRECISION)\n");
  EXPECT_FALSE(run.osSolution);
  EXPECT_FALSE(run.bOtherFiles);
  ExpectLog(run.osLog, {});  // 503 is masked
}

// --- Error exits ----------------------------------------------------------------------------

struct SErrorCase {
  const char* zName;
  std::string sAnswers;
  std::optional<std::string> osRhs;
  std::string sConsole;                // the whole console output
  std::optional<std::string> osLogLine;  // the routine's line; none: no session, or banners only
  bool bSession;
  bool bSolutionBlocked = false;
};

void PrintTo(const SErrorCase& in_case, std::ostream* out) { *out << in_case.zName; }

class HilbertDriverFails : public ::testing::TestWithParam<SErrorCase> {};

TEST_P(HilbertDriverFails, EndsTheSessionWithStatus1) {
  const SErrorCase& c = GetParam();
  const SDriverRun run = RunDriver(c.sAnswers, c.osRhs, c.bSolutionBlocked);
  EXPECT_EQ(run.iExitStatus, 1);
  EXPECT_EQ(run.sConsole, c.sConsole);
  EXPECT_FALSE(run.osSolution);
  EXPECT_FALSE(run.bOtherFiles);
  if (!c.bSession) {
    EXPECT_FALSE(run.osLog) << *run.osLog;
  } else if (c.osLogLine) {
    ExpectLog(run.osLog, {*c.osLogLine});
  } else {
    ExpectLog(run.osLog, {});
  }
}

const std::string kFirstPrompt = "ENTER DIMENSION OF HILBERT MATRIX: ";
const std::string kInvalid = "INVALID INPUT: AN INTEGER IS EXPECTED\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, HilbertDriverFails,
    ::testing::Values(
        SErrorCase{"Dimension_0", sAnswers(0, 0, 1), kShippedExample, kPrompts + kErrorJump + "\n",
                   "HMV   : ERROR 106 - INDEX IS OUT OF RANGE: 4 PARAMETER (NDIM < 1)", true},
        SErrorCase{"Negative_exponent_length", sAnswers(5, -1, 1), kShippedExample,
                   kPrompts + kErrorJump + "\n",
                   "HMV   : ERROR 108 - IMPROPER PARAMETER VALUE: 1 PARAMETER (NEXP < 0)", true},
        SErrorCase{"Line_not_a_number", sAnswers(5, 0, 2), "137/60\nabc\n1\n1\n1\n",
                   kPrompts + kErrorJump + "\n",
                   "HUEVT : ERROR 104 - ILLEGAL FORMAT OF INPUT STRING", true},
        SErrorCase{"Missing_file", sAnswers(5, 0, 2), std::nullopt,
                   kPrompts + "CANNOT OPEN HILBERT_RHS.TXT\n", std::nullopt, true},
        SErrorCase{"Short_file", sAnswers(5, 0, 2), "137/60\n\n29/20\n  \n153/140\n",
                   kPrompts + "HILBERT_RHS.TXT HAS FEWER LINES THAN THE DIMENSION\n",
                   std::nullopt, true},
        SErrorCase{"Solution_file_not_writable", sAnswers(5, 0, 2), kShippedExample,
                   kPrompts + "CANNOT OPEN HILBERT_SOL.TXT\n", std::nullopt, true, true},
        SErrorCase{"Console_answer_x", "x\n0\n1\n", kShippedExample, kFirstPrompt + kInvalid,
                   std::nullopt, false},
        SErrorCase{"Console_answer_fraction", "5\n0.5\n1\n", kShippedExample,
                   kFirstPrompt +
                       "ENTER EXPONENT LENGTH (IN 32-BIT WORDS) OF ELEMENT OF MATRIX : " + kInvalid,
                   std::nullopt, false},
        SErrorCase{"No_console_input", "5\n0\n", kShippedExample, kPrompts + kInvalid,
                   std::nullopt, false}),
    [](const ::testing::TestParamInfo<SErrorCase>& info) { return info.param.zName; });

}  // namespace
}  // namespace velmora::test
