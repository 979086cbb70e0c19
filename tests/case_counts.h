#pragma once
// Case counts of the randomised tests: the sanitizer build, several times slower, runs fewer.

namespace velmora::test {

constexpr int nCasesOf(int in_iFull, int in_iSanitized) {
#if defined(__SANITIZE_ADDRESS__)
  (void)in_iFull;
  return in_iSanitized;
#else
  (void)in_iSanitized;
  return in_iFull;
#endif
}

}  // namespace velmora::test
