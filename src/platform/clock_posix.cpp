/*
 * Turns the local calendar date into a day number, undoing tm's years since 1900 and zero-based
 * month.
 */
#include <time.h>

#include "platform/clock.h"

namespace platform {

int32_t Today() {
  const time_t now = ::time(nullptr);
  struct tm local;
  ::localtime_r(&now, &local);
  return DayNumberOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace platform
