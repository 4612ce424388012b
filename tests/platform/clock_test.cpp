/*
 * Checks DayNumberOf against known serial days, where 30 December 1899 is day 0 and earlier dates
 * count negative, and checks that Today matches the C library's local date.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace platform;

namespace {

TEST(Clock, DayNumbersCountFrom30December1899) {
  const struct {
    int y, m, d;
    int32_t day;
  } cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 31, 1},       {1900, 1, 1, 2},
      {1900, 3, 1, 61},  // 1900 has no 29 February
      {1970, 1, 1, 25569},   {2000, 1, 1, 36526},     {2000, 3, 1, 36586},  // 2000 has one
      {2024, 2, 29, 45351},  {9999, 12, 31, 2958465}, {1800, 1, 1, -36522},
      {1600, 3, 1, -109511}, {1, 1, 1, -693593},
  };
  // 1 March 1900 is 2 + 31 + 28 = 61, since 1 January is day 2 and February has 28 days.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(DayNumberOf(c.y, c.m, c.d), c.day);
  }
}

TEST(Clock, TodayIsTheLocalDate) {
  // Read the local date before and after, in case midnight passes in between.
  const auto local_day = [] {
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    return DayNumberOf(t->tm_year + 1900, t->tm_mon + 1, t->tm_mday);
  };
  const int32_t before = local_day();
  const int32_t today = Today();
  const int32_t after = local_day();
  // Today must equal one of the two samples taken around it.
  EXPECT_TRUE(today == before || today == after) << today;
  // A floor that catches a zero or garbage result.
  EXPECT_GT(today, DayNumberOf(2024, 1, 1));
}

}  // namespace
