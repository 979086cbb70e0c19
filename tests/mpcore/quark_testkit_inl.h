/*
 * Runs randomized cases from reproducible seeds up to the first failure, and collects the status
 * flags a callable leaves.
 */
#pragma once
#include <gtest/gtest.h>

#include "runtime/fp_status.h"

namespace velmora::test {

template <class F>
void ForEachSeed(std::uint64_t in_unSeed, int in_nCases, F&& in_fCase) {
  if (::testing::Test::HasFailure()) return;  // report the first failing seed only
  for (int i = 0; i < in_nCases; ++i) {
    // Neighbouring bases share no seeds up to 1000003 cases: base 2 starts at 2000006, base 3 at
    // 3000009.
    const std::uint64_t unSeed = in_unSeed * 1000003u + static_cast<std::uint64_t>(i);
    SCOPED_TRACE("seed " + std::to_string(unSeed));
    CQuarkSource source(unSeed);
    in_fCase(source);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "first failing seed: " << unSeed;
      return;
    }
  }
}

template <class F>
ulong unFlagsOf(F&& in_f) {
  // Flags still pending from earlier code would otherwise be counted as f's.
  ClearFpStatusStub();
  in_f();
  return uiClearFpStatus();
}

}  // namespace velmora::test
