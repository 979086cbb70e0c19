/*
 * Compares the start and end banners, character for character, with the text expected for two
 * fixed times.
 */
#include "interface/session_banner.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SessionBanner, ExactText) {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so 102 and 2 print as 03/14/02.
  time.tm_year = 102;
  time.tm_mon = 2;
  time.tm_mday = 14;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  const std::string sRule(50, '=');
  EXPECT_EQ(sStartBanner(time),
            sRule + "\nVELMORA 1.02 WORKING SESSION IS STARTED  03/14/02 AT 09:05:07.\n");
  time.tm_year = 126;
  time.tm_mon = 11;
  time.tm_mday = 31;
  time.tm_hour = 23;
  time.tm_min = 59;
  time.tm_sec = 58;
  EXPECT_EQ(sEndBanner(time),
            "\nVELMORA 1.02 WORKING SESSION IS FINISHED 12/31/26 AT 23:59:58.\n" + sRule + "\n");
}

}  // namespace
}  // namespace velmora
