#pragma once
// Runs a test body in a fresh process of its own. The memory manager, the pool table and the
// handle counter are process-wide and CMemory::ReleaseAll runs once per process, so tests that
// depend on a clean start, or that end the memory manager, must not share a process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace velmora::test {

// The child's failures are recorded but not printed; the parent shows the child's error output.
inline int iReportChildFailures() {
  const ::testing::TestResult* pResult =
      ::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < pResult->total_part_count(); ++i) {
    const ::testing::TestPartResult& part = pResult->GetTestPartResult(i);
    if (part.failed())
      std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?",
                   part.line_number(), part.message());
  }
  return ::testing::Test::HasFailure() ? 1 : 0;
}

template <class Body>
void RunInFreshProcess(Body in_Body) {
  // "threadsafe" re-executes the test program for the child, so its globals start from scratch.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        in_Body();
        std::exit(iReportChildFailures());
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace velmora::test
