#include "platform/clock.h"

namespace platform {

// Days since 1 January 1970 of a proleptic Gregorian date, counting years from March so
// that the leap day falls at the end of the year (H. Hinnant's days_from_civil).
int32_t DayNumberOf(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                                             // [0, 399]
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                     // [0, 146096]
  const int64_t days_since_1970 = era * 146097 + doe - 719468;
  // 1 January 1970 is day 25569 counted from 30 December 1899.
  return static_cast<int32_t>(days_since_1970 + 25569);
}

}  // namespace platform
