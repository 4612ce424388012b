/*
 * Today's day number; SYSTEMTIME already holds full years and one-based months.
 */
#include <windows.h>

#include "platform/clock.h"

namespace platform {

int32_t Today() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return DayNumberOf(local.wYear, local.wMonth, local.wDay);
}

}  // namespace platform
